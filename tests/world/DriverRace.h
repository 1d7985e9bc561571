#pragma once
// A race for the driver and pursuit tests: a ring of road built in memory, the
// player's car in racer slot 0, opponents on demand, the six pursuers of a race
// (slot 1 motorbike, 2 helicopter, 3 cop car, 4..6 patrol cars, all inactive) and
// a fake race view that dispatches through the world's rules. Test helper.
#include <memory>

#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/MotionRing.h"
#include "tests/world/TestCar.h"
#include "world/Car.h"
#include "world/PursuerDispatch.h"
#include "world/RaceCarList.h"

struct DispatchingRace : FakeRace {
    int32_t laps = 3;
    int32_t dispatches = 0;
    int32_t lastUnit = 0;
    bool forward = true;  // send through the world's rules, else only record

    int32_t raceLaps() const override { return laps; }
    bool dispatchPursuer(Car* target, int32_t segmentsBehind, int32_t unit) override {
        ++dispatches;
        lastUnit = unit;
        return forward && track && cars &&
               dispatchPursuerIn(*cars, *track, type, target, segmentsBehind, unit);
    }
};

struct DriverRace {
    static constexpr int32_t kSide = 20;  // segments of each straight
    TestDataFolder empty{TestDataFolder::kEmpty};
    DispatchingRace race;
    std::unique_ptr<Track> track;
    std::unique_ptr<Car> racers[RaceCarList::kRacerSlots];
    std::unique_ptr<Car> pursuers[RaceCarList::kPursuerSlots];
    RaceCarList cars{racers, RaceCarList::kRacerSlots, pursuers, RaceCarList::kPursuerSlots};

    explicit DriverRace(bool withPursuers = true) : track(motionring::ring(kSide)) {
        race.track = track.get();
        race.cars = &cars;
        racers[0] = testcar::make(kCarPlayer, 40);
        place(*racers[0], 5, 2048);
        if (!withPursuers) return;
        const int32_t units[RaceCarList::kPursuerSlots] = {0, 2, 4, 3, 1, 1, 1};
        for (int i = 1; i < RaceCarList::kPursuerSlots; ++i) {
            pursuers[i] = testcar::make(kCarInactive, 40);
            pursuers[i]->police = 1;
            pursuers[i]->policeUnit = units[i];
        }
    }
    Car& player() { return *racers[0]; }
    Car& opponent(int i, int s, int32_t f = 2048) {
        racers[i] = testcar::make(0, 40);
        racers[i]->gridIndex = i;
        racers[i]->racePosition = i + 1;
        place(*racers[i], s, f);
        return *racers[i];
    }
    // On the first straight, section s at fraction f, across from the centre line,
    // driving along it.
    void place(Car& c, int s, int32_t f, int32_t across = 0) {
        c.headingAngle = motionring::kAlongFirstStraight;
        c.rebuildOrientation();
        c.position = motionring::onFirstStraight(s, f, across);
        c.prevPosition = c.position;
        c.segment = s;
        c.alongFraction = f;
    }
    // The pursuer of a unit (the last of its slots, as the dispatch picks).
    Car* pursuerOf(int32_t unit) {
        Car* found = nullptr;
        for (auto& p : pursuers)
            if (p && p->policeUnit == unit) found = p.get();
        return found;
    }
};

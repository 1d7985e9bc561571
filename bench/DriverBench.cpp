// The computer drivers on the first built city with a full field and traffic: one
// driver's decision (DriverDecision: Car::chooseAiInput, what driveAi does before
// the update it ends with), the pull toward the player's pace (MatchPlayerSpeed),
// and one pursuer step (PursuitGround, PursuitHelicopter: drivePursuit with
// updateChaseVehicle). The field stands spread over the lap behind and ahead of the
// player's car, the traffic placed around it. bench/callgrind-drivers.sh counts
// the instructions per call in korvaneMeasured*.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDataFolder.h"
#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "world/Car.h"
#include "world/PursuerDispatch.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

// Acts as the active race for the cars it owns: the constructor loads the track, fills the racer
// and pursuer slots and registers itself, and the destructor withdraws it. Each benchmark makes
// its own and asks ready() before the loop, as a failed load leaves slots empty. The measured
// functions then call one part of a driver's step on a chosen car, without the full car update.
// The loops therefore do by hand what keeps the work alike from pass to pass: they advance step
// counters or put back velocities and chase states.
struct BenchRace : RaceView {
    std::unique_ptr<Track> track;
    std::unique_ptr<Car> racers[RaceCarList::kRacerSlots];
    std::unique_ptr<Car> pursuers[RaceCarList::kPursuerSlots];
    RaceCarList cars{racers, RaceCarList::kRacerSlots, pursuers, RaceCarList::kPursuerSlots};

    BenchRace() {
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
        track = std::make_unique<Track>(0, 8, 1, false);
        // build() reads the track's segments, so it is run only on a track that loaded.
        if (track->loaded()) build();
        ArchiveIndex::discard();
        host::setDataRoot("");
        setActive(this);
    }
    // Withdrawing the view here keeps the active race from pointing at a destroyed object once the
    // benchmark returns.
    ~BenchRace() override { clearActive(this); }

    Track* raceTrack() const override { return track.get(); }
    const RaceCarList* raceCars() const override { return &cars; }
    int32_t raceLaps() const override { return 3; }

    // Gives null when the car cannot be created. The flags are added with OR, so those the car set
    // for itself remain.
    std::unique_ptr<Car> make(const char* name, const char* file, uint32_t flags) {
        Car::Params p;
        p.modelName = name;
        p.carFilePath = file;
        p.lowDetail = true;
        p.active = (flags & kCarInactive) == 0;
        std::unique_ptr<Car> c = Car::create(nullptr, p);
        if (c) c->flags |= flags;
        return c;
    }
    // The order counts: the segment and the fraction along it are set before the car is placed,
    // the orientation is rebuilt from the new heading, and the previous position is copied last,
    // so the car does not seem to have jumped. Speed is set although velocity is zero.
    void put(Car& c, int32_t segment, int32_t lateral) {
        c.segment = track->wrapSegment(segment);
        c.alongFraction = 2048;
        c.placeOnTrack(lateral, *track, cars);
        const Vec3 d = c.segmentDirection(*track);
        c.headingAngle = angleOf(d.z, d.x) + kHalfTurn;
        c.rebuildOrientation();
        c.prevPosition = c.position;
        c.velocity.set(0, 0, 0);
        c.speed = 60;
        c.turnCapacity = 40;
    }
    // Returns at the first car that fails, leaving that slot and the later ones empty, which
    // ready() detects.
    void build() {
        const int32_t start = 40;
        for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
            racers[i] = make("Stallard", "cars\\Stallard.cfg", i == 0 ? uint32_t{kCarPlayer} : 0u);
            if (!racers[i]) return;
            racers[i]->gridIndex = i;
            racers[i]->racePosition = i + 1;
            racers[i]->raceSteps = 300 + i;
            // Racers stand three segments apart: slot 0 on segment 31, slot 3 on 40, slot 7 on 52.
            // Odd slots take lateral 1024 and even ones 3072, so neighbours are not in one line.
            put(*racers[i], start + 3 * (i - 3), i % 2 ? 1024 : 3072);
        }
        track->placeTraffic(start - 2, 100, 99);
        struct Unit {
            const char* name;
            const char* file;
            int32_t unit;
        } units[] = {{"Pomoto", "cars\\Pomoto.cfg", kPoliceMotorbike},
                     {"helicopter", "cars\\helicopter.cfg", kPoliceHelicopter},
                     {"cop", "cars\\cop.cfg", kPoliceCopCar},
                     {"police", "cars\\popo.cfg", kPolicePatrolCar}};
        for (int i = 0; i < 4; ++i) {
            // Pursuer slot 0 stays empty; the four units go into slots 1 to 4 and begin inactive.
            pursuers[i + 1] = make(units[i].name, units[i].file, kCarInactive);
            if (!pursuers[i + 1]) return;
            pursuers[i + 1]->police = 1;
            pursuers[i + 1]->policeUnit = units[i].unit;
        }
        // Dispatching waits until all four units are in the list. The motorbike is made but not
        // asked for here.
        for (int32_t unit : {kPoliceHelicopter, kPoliceCopCar, kPolicePatrolCar})
            dispatchPursuerIn(cars, *track, 20, racers[0].get(), 2, unit);
    }
    // Slots are filled in order and filling stops at the first failure, so racer 7 and pursuer 4
    // vouch for those before them.
    bool ready() const { return track->loaded() && racers[7] && pursuers[4]; }
};

}  // namespace

extern "C" __attribute__((noinline)) int32_t korvaneMeasuredDecision(Car& c, BenchRace& r) {
    return c.chooseAiInput(*r.track, r.cars);
}

extern "C" __attribute__((noinline)) void korvaneMeasuredMatch(Car& c, BenchRace& r) {
    c.matchPlayerSpeed(*r.track, r.cars);
}

// One pursuer step is both calls in this order: first the driving decision, then the vehicle's
// update.
extern "C" __attribute__((noinline)) void korvaneMeasuredPursuit(Car& c, BenchRace& r) {
    c.drivePursuit(*r.track, r.cars);
    c.updateChaseVehicle(*r.track, r.cars);
}

static void DriverDecision(benchmark::State& state) {
    BenchRace r;
    if (!r.ready()) {
        state.SkipWithError("the city or its cars did not load: build the data set first");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Takes racers 1 to 7 in turn and leaves out the player in slot 0: i = 6 gives slot 7, and
        // i = 7 gives slot 1 again.
        Car& c = *r.racers[1 + i % 7];
        // No car update runs in this loop, so the step counters are advanced here; otherwise each
        // racer would decide at the same moment of the race for ever.
        ++c.lapSteps;
        ++c.raceSteps;
        ++i;
        benchmark::DoNotOptimize(korvaneMeasuredDecision(c, r));
    }
}
BENCHMARK(DriverDecision)->Apply(benchIterationsFromEnv);

static void MatchPlayerSpeed(benchmark::State& state) {
    BenchRace r;
    if (!r.ready()) {
        state.SkipWithError("the city or its cars did not load: build the data set first");
        return;
    }
    // put() left the player's velocity at zero, so it is given a pace of 60 for the others to be
    // matched against.
    r.racers[0]->velocity.set(0, 0, 60);
    int i = 0;
    for (auto _ : state) {
        Car& c = *r.racers[1 + i % 7];
        ++i;
        // Set anew on every pass, because the measured call may change it and the changes would
        // add up. 58 is just under the player's 60.
        c.desiredVelocity.set(0, 0, 58);
        korvaneMeasuredMatch(c, r);
        benchmark::DoNotOptimize(c.desiredVelocity);
    }
}
BENCHMARK(MatchPlayerSpeed)->Apply(benchIterationsFromEnv);

void pursuitSteps(benchmark::State& state, int32_t unit) {
    BenchRace r;
    if (!r.ready()) {
        state.SkipWithError("the city or its cars did not load: build the data set first");
        return;
    }
    Car* cop = nullptr;
    // Empty slots are passed over. For the units asked for below, ready() has already made sure
    // that one is found, so cop is not null in the loop.
    for (auto& p : r.pursuers)
        if (p && p->policeUnit == unit) cop = p.get();
    // The state that dispatching left, read before the first step can change it.
    const int32_t state0 = cop->chaseState;
    for (auto _ : state) {
        // Keep the chase going: the helicopter circles its states, a ground unit stays
        // in its approach.
        if (cop->flags & kCarInactive) cop->flags &= ~kCarInactive;
        // With the state and the step count put back, each pass times a ground unit at the same
        // stage of its chase.
        if (unit != kPoliceHelicopter) cop->chaseState = state0, cop->chaseSteps = 20;
        korvaneMeasuredPursuit(*cop, r);
        benchmark::DoNotOptimize(cop->desiredVelocity);
    }
}

static void PursuitGround(benchmark::State& state) {
    pursuitSteps(state, kPolicePatrolCar);
}
BENCHMARK(PursuitGround)->Apply(benchIterationsFromEnv);

// The helicopter's state is not put back, so its time is an average over the states it passes
// through, unlike the patrol car's.
static void PursuitHelicopter(benchmark::State& state) {
    pursuitSteps(state, kPoliceHelicopter);
}
BENCHMARK(PursuitHelicopter)->Apply(benchIterationsFromEnv);

#pragma once
// A headless drive over a track of the built data set: a stand-in for the running
// race as the car code sees it (its track, its cars, a clock of 62.5 ms steps, a
// reward table), cars built by the car loader on the race's starting grid, and the
// race's order for the cars in each step (contacts cleared, the drive, the motion).
// A scripted driver makes input bits the way the race makes them from keys. The
// caller keeps a TestDataFolder alive while cars and track load. Test and bench
// support; the contacts and computer drivers extend it. raceStep is the running
// race's order with traffic and every contact (race/RaceSceneStep.cpp's racing
// block without the race rules).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "race/RaceGrid.h"
#include "world/Car.h"
#include "world/RaceCarList.h"
#include "world/RaceEvents.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace drive {

constexpr uint32_t kStepTime = 16000;  // 62.5 ms in frame-time units (1/256 ms)

class DriveRace : public RaceView {
  public:
    // City 0..5, forward or reversed; traffic off unless asked for.
    DriveRace(int city, bool reverse, bool traffic = false)
        : track_(std::make_unique<Track>(city, 8, traffic ? 1 : 0, reverse)) {
        buildEasingTables();
        setActive(this);
    }
    ~DriveRace() override { clearActive(this); }

    bool loaded() const { return track_->loaded(); }
    Track& track() { return *track_; }
    RaceCarList& cars() { return cars_; }

    // Builds model (car file "cars\<file>.cfg") on grid slot `slot`: slot 0 is the
    // player's car, at the track's player index; null when the car does not load.
    Car* addCar(int slot, const std::string& model, const std::string& file) {
        Track& t = *track_;
        const int32_t n = t.segmentCount;
        const int32_t segment =
            static_cast<int32_t>((t.startSegment + race_grid::gridSegmentOffset(slot, 20)) % n);
        const std::string path = "cars\\" + file + ".cfg";
        Car::Params p;
        p.modelName = model.c_str();
        p.carFilePath = path.c_str();
        p.startSegment = segment;
        const TrackSegment& s = t.segments[segment];
        const TrackSegment& next = t.segments[(segment + 1) % n];
        const int point = race_grid::gridPoint(slot);
        p.position = s.points[point];
        p.angles = Vec3(0,
                        (angleOf(next.points[point].z - s.points[point].z,
                                 next.points[point].x - s.points[point].x) +
                         kHalfTurn) &
                            kAngleMask,
                        0);
        p.lowDetail = true;
        p.gridIndex = 8 - slot;
        std::unique_ptr<Car> car = Car::create(nullptr, p);
        if (!car) return nullptr;
        const int index =
            slot == 0 ? t.playerCarIndex : (slot <= t.playerCarIndex ? slot - 1 : slot);
        if (slot == 0) car->flags |= kCarPlayer;
        racers_[index] = std::move(car);
        return racers_[index].get();
    }

    // One simulation step: every car of the list, in list order, gets its bits
    // from driver, drives and moves.
    void step(const std::function<int32_t(Car&)>& driver) {
        for (int i = 0; i < cars_.size(); ++i)
            if (Car* c = cars_.at(i))
                if (c->canBeHit()) c->beginContactStep();
        for (int i = 0; i < cars_.size(); ++i)
            if (Car* c = cars_.at(i)) c->update(driver(*c), *track_, cars_);
        for (int i = 0; i < cars_.size(); ++i)
            if (Car* c = cars_.at(i))
                if (!(c->flags & kCarInactive)) c->stepMotion(*track_);
        clock_ += kStepTime;
    }

    // A driver's answer for a car the computer drives (Car::driveAi).
    static constexpr int32_t kComputerDriven = -1;

    // One step in the running race's order: the traffic placed from the player's
    // segment - 2 (a forward camera at the player's car), every car's controls in
    // list order, the contact state cleared (traffic cars first), car and traffic
    // contacts (resolved quietly behind the player's car), the objects of that
    // camera's window, the motion; then the traffic clock moves on.
    void raceStep(const std::function<int32_t(Car&)>& driver) {
        Track& t = *track_;
        Car* player = nullptr;
        for (int i = 0; i < cars_.size() && !player; ++i)
            if (Car* c = cars_.at(i))
                if (c->isPlayerCar()) player = c;
        if (!player) return;
        Car& p = *player;
        const int32_t at = t.wrapSegment(p.segment);
        t.placeTraffic(t.wrapSegment(int64_t{at} - 2), trafficClock_, prevTrafficClock_);

        for (int i = 0; i < cars_.size(); ++i) {
            Car* c = cars_.at(i);
            if (!c) continue;
            if (c != &p && (c->flags & kCarParkRequest)) {
                c->flags |= kCarInactive;
                continue;
            }
            const int32_t bits = driver(*c);
            if (bits == kComputerDriven)
                c->driveAi(t, cars_);
            else
                c->update(bits, t, cars_);
        }

        const SegmentWindow window = t.segmentWindow(at, false);
        for (auto& traffic : t.trafficCars)
            if (traffic) traffic->beginContactStep();
        for (int i = 0; i < cars_.size(); ++i)
            if (Car* c = cars_.at(i))
                if (c->canBeHit()) c->beginContactStep();

        Vec3 ahead;
        p.forwardVector(ahead);
        for (int i = 0; i < cars_.size(); ++i) {
            Car* a = cars_.at(i);
            if (!a || !a->canBeHit()) continue;
            const int64_t dot = (int64_t{a->position.x} - p.position.x) * ahead.x +
                                (int64_t{a->position.y} - p.position.y) * ahead.y +
                                (int64_t{a->position.z} - p.position.z) * ahead.z;
            const bool seen = a == &p || dot > 0;
            for (int j = i + 1; j < cars_.size(); ++j) {
                Car* b = cars_.at(j);
                if (b && b->canBeHit()) a->collideWithCar(*b, seen);
            }
            if (t.trafficEnabled) a->collideWithTraffic(t, seen);
        }
        t.collideObjects(cars_, window.objectFrom, window.objectTo);

        for (int i = 0; i < cars_.size(); ++i) {
            Car* c = cars_.at(i);
            if (!c) continue;
            if (c != &p && (c->flags & kCarParkRequest))
                c->flags |= kCarInactive;
            else if (c == &p || !(c->flags & kCarInactive))
                c->stepMotion(t);
        }
        clock_ += kStepTime;
        ++steps_;
        prevTrafficClock_ = trafficClock_;
        trafficClock_ = static_cast<int32_t>(static_cast<uint32_t>(trafficClock_) + 256u);
    }
    int32_t trafficClock() const { return trafficClock_; }

    // --- RaceView
    Track* raceTrack() const override { return track_.get(); }
    const RaceCarList* raceCars() const override { return &cars_; }
    uint32_t frameTime() const override { return clock_; }
    RaceEvents* raceEvents() const override { return const_cast<RaceEvents*>(&events_); }
    int32_t raceStepCount() const override { return steps_; }

  private:
    std::unique_ptr<Track> track_;
    std::unique_ptr<Car> racers_[RaceCarList::kRacerSlots];
    RaceCarList cars_{racers_, RaceCarList::kRacerSlots, nullptr, 0};
    RaceEvents events_;
    uint32_t clock_ = 0x10000;
    int32_t steps_ = 0;
    int32_t trafficClock_ = 0, prevTrafficClock_ = 0;
};

// The scripted driver of one car: full throttle; steers at the lane ahead; brakes
// into turns too sharp for its speed and its turn rate; nitro on long straights;
// the drift keys into drift zones; reverses out when stuck (a motorbike cannot: the
// wall turn of the motion step frees it).
class ScriptedDriver {
  public:
    int32_t operator()(Car& c, const Track& t) {
        const int32_t n = t.segmentCount;
        const int32_t s = t.wrapSegment(c.segment);
        // Stuck: barely moving for a second while not reversing out.
        if (reverseSteps_ > 0) {
            reverseSteps_ -= 1;
            return kInputReverse | (steerSign_ > 0 ? kInputRight : kInputLeft);
        }
        stillSteps_ = c.speed < 4 && !c.isCrashing() ? stillSteps_ + 1 : 0;
        if (stillSteps_ > 16 && !c.isMotorbike()) {
            stillSteps_ = 0;
            reverseSteps_ = 12;
            return kInputReverse;
        }

        // Aim at the lane a few segments ahead, farther the faster, but only where
        // the straight line there stays clear of the walls of the sections between.
        int ahead = 2 + std::min(6, c.speed / 40);
        while (ahead > 1 && !clearTo(c, t, s, ahead)) ahead -= 1;
        const TrackSegment& a = t.segments[t.wrapSegment(int64_t{s} + ahead)];
        const int lane = (a.laneBlocked & 2) ? 5 : 4;
        const Vec3& aim = a.points[lane];
        const int32_t want =
            (angleOf(aim.z - c.position.z, aim.x - c.position.x) + kHalfTurn) & kAngleMask;
        int32_t e = ((want - c.headingAngle + kHalfTurn) & kAngleMask) - kHalfTurn;
        steerSign_ = e >= 0 ? 1 : -1;
        const int32_t wantSteer = std::clamp(e * 256, -kFracOne, kFracOne);
        int32_t bits = 0;
        if (wantSteer > c.steering + 256)
            bits |= kInputLeft;
        else if (wantSteer < c.steering - 256)
            bits |= kInputRight;

        // The speed the turns ahead allow at the car's turn rate, with room to brake.
        const double rate = std::max(1, c.gears[std::max(0, c.gear - 1)].turnRate) * 0.8 *
                            (2 * M_PI / kFullTurn);  // radians a step
        double dist = 0, allowed = 1e9, straight = 0;
        for (int j = 0; j < 14; ++j) {
            const TrackSegment& g = t.segments[t.wrapSegment(int64_t{s} + j)];
            const double turn = std::acos(std::min(1.0, std::fabs(g.turn) / 4096.0));
            if (j < 12) straight += turn;
            if (turn > 1e-3) {
                const double corner = rate * std::max(1, g.length) / turn;
                allowed = std::min(allowed, std::sqrt(corner * corner + 2 * kBraking * dist));
            }
            dist += g.length;
        }
        const bool zone = Car::isInDriftZone(t, s) && !c.drifting;
        if (zone && c.speed > 85 && !c.isMotorbike()) {
            const int32_t bias = c.turnSteerBias(t);
            if (bias > 0) return kInputDriftLeft | kInputLeft | kInputThrottle;
            if (bias < 0) return kInputDriftRight | kInputRight | kInputThrottle;
        }
        if (c.speed > allowed && c.driveSpeed > 0) {
            bits |= kInputBrake;
        } else {
            bits |= kInputThrottle;
            if (straight < 0.15 && !c.boosting() && c.speed > 60 && c.nitroReserve >= 512)
                bits |= kInputNitro;
        }
        (void)n;
        return bits;
    }

  private:
    // Whether the line from the car to the aim point of segment s + k crosses the
    // section lines of s .. s + k - 1 well inside their lane points 2 and 6.
    static bool clearTo(const Car& c, const Track& t, int32_t s, int k) {
        const TrackSegment& a = t.segments[t.wrapSegment(int64_t{s} + k)];
        const Vec3& aim = a.points[(a.laneBlocked & 2) ? 5 : 4];
        const double cx = c.position.x, cz = c.position.z;
        const double dx = aim.x - cx, dz = aim.z - cz;
        for (int j = 0; j < k; ++j) {
            const TrackSegment& g = t.segments[t.wrapSegment(int64_t{s} + j)];
            const double ax = g.points[2].x, az = g.points[2].z;
            const double bx = g.points[6].x - ax, bz = g.points[6].z - az;
            const double den = dx * bz - dz * bx;
            if (std::fabs(den) < 1e-9) return false;
            const double u = (dx * (cz - az) - dz * (cx - ax)) / den;  // along the section
            const double v = (bx * (cz - az) - bz * (cx - ax)) / den;  // along the aim line
            if (v < 0 || v > 1 || u < 0.1 || u > 0.9) return false;
        }
        return true;
    }

    static constexpr double kBraking = 1.0;  // units a step, per step
    int stillSteps_ = 0;
    int reverseSteps_ = 0;
    int steerSign_ = 1;
};

// What a drive measured for one car.
struct CarRecord {
    int32_t lapSteps[8] = {};
    int laps = 0;
    int32_t topSpeed = 0;     // internal units
    int32_t to100Steps = -1;  // steps from the start to 100 km/h
    int crashes = 0;
    int32_t longestStill = 0;  // most steps in a row below 4 units
    bool gearsInRange = true;
};

// FNV-1a over the state of every car, step after step.
class StateHash {
  public:
    void add(const Car& c) {
        const int32_t v[] = {
            c.position.x, c.position.y, c.position.z,   c.velocity.x,
            c.velocity.y, c.velocity.z, c.headingAngle, c.gear,
            c.engine,     c.driveSpeed, c.steering,     c.slideAngle,
            c.segment,    c.laps,       c.nitroReserve, static_cast<int32_t>(c.flags),
            c.crashFrame};
        for (int32_t x : v)
            for (int b = 0; b < 4; ++b) {
                h_ ^= (static_cast<uint32_t>(x) >> (8 * b)) & 0xff;
                h_ *= 0x100000001b3ull;
            }
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace drive

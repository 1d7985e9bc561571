// Car::update, the driving step, on a ring of road built in memory under a fake
// race: the standing and reversing rules, the turn rate of a gear, drifts and
// their rewards, leaving the road, the surfaces, the end of a crash and the bust.
#include <gtest/gtest.h>

#include <functional>

#include "app/Game.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/MotionRing.h"
#include "tests/world/TestCar.h"
#include "world/Car.h"
#include "world/RaceCarList.h"

namespace {

using motionring::kAlongFirstStraight;
using motionring::onFirstStraight;

// The fixture holds one player's car in slot 0 and one computer car in slot 1. The order of the
// members matters: cars is built over racers and must come after it. The list is made while the
// slots are empty, and the constructor fills them afterwards.
struct Driving : ::testing::Test {
    TestDataFolder empty{TestDataFolder::kEmpty};
    FakeRace race;
    std::unique_ptr<Track> track;
    std::unique_ptr<Car> racers[2];
    RaceCarList cars{racers, 2, nullptr, 0};

    Driving() {
        buildEasingTables();
        // The gap at segment 30 is there for the test of leaving the road; the other tests stay
        // away from it.
        track = motionring::ring(10, nullptr, [](int s) {
            return s == 30 ? motionring::kNoRoadLook : motionring::kRoadLook;
        });
        race.track = track.get();
        race.cars = &cars;
        racers[0] = testcar::make(kCarPlayer);
        racers[1] = testcar::make();
        for (auto& c : racers) {
            // Entry 0 has to be filled too, because gear 1 takes its turn rate from it.
            c->gears[0] = {0, 1, 0, 0, 8};
            c->gears[1] = {60, 1000, 500, 900, 16};
            c->gears[2] = {120, 1000, 600, 1000, 24};
            c->topGear = 2;
            c->topSpeed = 120;
            c->steerRate = 400;
        }
        // The player waits far off on the other side of the ring.
        place(*racers[0], 3, 2048);
        // Only the coordinates move, the segment stays 3. The distance matters for the crash
        // tests: a crashed computer car does not come back while the player is near.
        racers[0]->position.x += 20000;
    }
    Car& player() { return *racers[0]; }
    Car& other() { return *racers[1]; }
    void place(Car& c, int s, int32_t f, int32_t across = 0) {
        c.headingAngle = kAlongFirstStraight;
        c.rebuildOrientation();
        // Setting both positions alike keeps the jump from being taken for motion. Speed, gear,
        // engine and flags are left as they were, so tests that place a car again set those
        // themselves.
        c.position = c.prevPosition = onFirstStraight(s, f, across);
        c.segment = s;
        c.alongFraction = f;
    }
    // The race's order for one car: contacts cleared, the drive, the motion.
    void step(Car& c, int32_t input) {
        c.beginContactStep();
        c.update(input, *track, cars);
        c.stepMotion(*track);
    }
};

// Left and brake are held together with the throttle to show that a car at rest ignores them. In
// reverse the engine still counts up from 0 to 16; the direction shows in the flag and in the
// negative driveSpeed.
TEST_F(Driving, StandingStillOnlyThrottleAndReverseAct) {
    Car& c = player();
    place(c, 3, 2048);
    c.update(kInputLeft | kInputBrake | kInputThrottle, *track, cars);
    EXPECT_EQ(c.steering, 0);
    EXPECT_EQ(c.brakeForce, 0);
    EXPECT_EQ(c.engine, 16);
    EXPECT_FALSE(c.flags & kCarReversing);
    c.engine = 0;
    c.update(kInputReverse, *track, cars);
    EXPECT_TRUE(c.flags & kCarReversing);
    EXPECT_EQ(c.engine, 16);
    EXPECT_LT(c.driveSpeed, 0);
}

// speed holds the size of the motion and driveSpeed its sign, so both are set to make the car roll
// back. The throttle then acts as a brake, and its force comes off the engine: 500 - 2 = 498.
TEST_F(Driving, ThrottleWhileRollingBackwardsBrakes) {
    Car& c = player();
    place(c, 3, 2048);
    c.driveSpeed = -10;
    c.speed = 10;
    c.gear = 1;
    c.engine = 500;
    c.brakeRate = 16;
    c.update(kInputThrottle, *track, cars);
    EXPECT_TRUE(c.flags & kCarReversing);
    EXPECT_EQ(c.brakeForce, 2);
    EXPECT_EQ(c.engine, 498);
}

// A steerRate of 0 keeps the steering at the full kFracOne set here, so the heading changes by the
// whole turn rate and the entry it came from can be read off: gears[0] for gear 1, gears[1] for
// gear 2.
TEST_F(Driving, AGearTurnsWithTheRateOfTheEntryBelow) {
    for (int g : {1, 2}) {
        Car& c = other();
        place(c, 3, 2048);
        c.gear = g;
        c.engine = 500;
        c.speed = 30;
        c.steerRate = 0;
        c.steering = kFracOne;
        c.update(kInputLeft | kInputThrottle, *track, cars);
        EXPECT_EQ(c.headingChange, c.gears[g - 1].turnRate) << "gear " << g;
        EXPECT_EQ(c.headingAngle, kAlongFirstStraight + c.gears[g - 1].turnRate);
    }
}

TEST_F(Driving, DriveForwardOnTheStraight) {
    // Full throttle: the car gathers speed along the track, shifts within its gears
    // and stays on the straight's line.
    Car& c = other();
    c.gears[1].range = c.gears[2].range = 200;
    place(c, 1, 100);
    int32_t top = 0;
    for (int i = 0; i < 60; ++i) {
        step(c, kInputThrottle);
        top = std::max(top, c.speed);
        ASSERT_GE(c.gear, 1);
        ASSERT_LE(c.gear, c.topGear);
    }
    EXPECT_EQ(c.gear, 2);
    EXPECT_GT(top, 100);
    // The top speed is 120, and the bound leaves one unit for the car to run over it.
    EXPECT_LE(top, 121);
    EXPECT_EQ(c.position.x, 0);
    EXPECT_GT(c.segment, 5);
}

TEST_F(Driving, DriftsEarnTheirEventsByDurationAndLanes) {
    // A drift zone over the first turn; the drift starts there and ends on the
    // straight after it, its length measured on the frame time.
    track->driftZoneCount = 1;
    track->driftZones.reset(new DriftZone[1]);
    track->driftZones[0] = {9, 15};
    struct Case {
        const char* what;
        // The clock runs 256000 units a second: 2.5 s is 640000, 3.5 s is 896000 and 7 s is
        // 1792000. Each limit belongs to the longer class, and from 7 s on there is no duration
        // event.
        uint32_t duration;
        int32_t laneMin, laneMax;
        int32_t durationEvent, laneEvent;
    } cases[] = {
        {"just under 2.5 s", 639999, 0, 0, kEventDriftShort, -1},
        {"2.5 s", 640000, 0, 0, kEventDriftMedium, -1},
        {"3.5 s", 895999, 0, 0, kEventDriftMedium, -1},
        {"just over 3.5 s", 896000, 0, 0, kEventDriftLong, -1},
        {"7 s", 1791999, 0, 0, kEventDriftLong, -1},
        {"longer", 1792000, 0, 0, -1, -1},
        {"inner and outer lanes", 100, 3, 12, kEventDriftShort, kEventDriftBothLanes},
        {"inner lane only", 100, 3, 8, kEventDriftShort, kEventDriftOneLane},
        {"outer lane only", 100, 6, 12, kEventDriftShort, kEventDriftOneLane},
    };
    race.events.rows[kEventDriftOneLane].money = 100;
    for (int32_t& w : race.events.wantedThresholds) w = INT32_MAX;  // no pursuit's doubling
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Car& p = player();
        p.score.clear();
        p.drifting = 0;
        p.slideAngle = 0;
        place(p, 10, 2048);
        p.speed = 100;
        const int32_t bias = p.turnSteerBias(*track);
        // The bias tells which hand the turn needs, and a bias of 0 would give no hand to drift
        // with.
        ASSERT_NE(bias, 0);
        const int32_t drift =
            bias > 0 ? kInputDriftLeft | kInputLeft : kInputDriftRight | kInputRight;
        race.time = 0xfffff000u;  // the duration is counted across the clock's wrap
        p.updateDrift(drift | kInputBrake, *track);
        ASSERT_TRUE(p.drifting);
        EXPECT_EQ(p.driftPhase, 1);
        // A laneMin of 0 in the table means that no inner lane was reached and is written as 18.
        // In the cases a minimum of 3 earns the inner lane and 6 does not; a maximum of 12 earns
        // the outer lane and 8 does not.
        p.driftLaneMin = c.laneMin ? c.laneMin : 18;
        p.driftLaneMax = c.laneMax;
        // Out of the zone.
        place(p, 20, 2048);
        // For 640000 the sum wraps to 635904, yet the unsigned difference from the start is still
        // 640000. A signed or wider subtraction would break this.
        race.time = 0xfffff000u + c.duration;
        p.updateDrift(0, *track);
        EXPECT_EQ(p.driftPhase, 3);
        for (int id = kEventDriftShort; id <= kEventDriftLong; ++id)
            EXPECT_EQ(p.score.eventCounts[id], id == c.durationEvent ? 1 : 0) << id;
        EXPECT_EQ(p.score.eventCounts[kEventDriftBothLanes], c.laneEvent == kEventDriftBothLanes);
        EXPECT_EQ(p.score.eventCounts[kEventDriftOneLane], c.laneEvent == kEventDriftOneLane);
        if (c.laneEvent == kEventDriftOneLane) {
            EXPECT_EQ(p.score.money, 200);  // doubled for that award alone
            // The doubling must be undone after the award, or later events would pay double as
            // well.
            EXPECT_EQ(race.events.moneyMultiplier, 1);
        }
        // The exit phase runs ten steps and ends with its own event.
        for (int i = 0; i < 9; ++i) p.updateDrift(0, *track);
        // The call that entered phase 3 is not one of the ten: nine more leave the car drifting,
        // and the tenth ends it.
        EXPECT_TRUE(p.drifting);
        EXPECT_EQ(p.score.eventCounts[kEventDriftExit], 0);
        p.updateDrift(0, *track);
        EXPECT_FALSE(p.drifting);
        EXPECT_EQ(p.slideAngle, 0);
        EXPECT_EQ(p.score.eventCounts[kEventDriftExit], 1);
    }
}

TEST_F(Driving, ADriftNeedsTheZoneSpeedAndTheTurnsHand) {
    track->driftZoneCount = 2;
    track->driftZones.reset(new DriftZone[2]);
    track->driftZones[0] = {9, 15};
    track->driftZones[1] = {23, 29};
    // Zones are the segments from the first's first to the last's last, less the
    // gaps from a zone's last (included) to the next's first.
    EXPECT_FALSE(Car::isInDriftZone(*track, 8));
    EXPECT_TRUE(Car::isInDriftZone(*track, 9));
    EXPECT_FALSE(Car::isInDriftZone(*track, 15));
    EXPECT_FALSE(Car::isInDriftZone(*track, 22));
    EXPECT_TRUE(Car::isInDriftZone(*track, 23));
    EXPECT_TRUE(Car::isInDriftZone(*track, 29));
    EXPECT_FALSE(Car::isInDriftZone(*track, 30));
    Car& p = player();
    place(p, 10, 2048);
    const int32_t bias = p.turnSteerBias(*track);
    const int32_t withTurn = bias > 0 ? kInputDriftLeft : kInputDriftRight;
    const int32_t against = bias > 0 ? kInputDriftRight : kInputDriftLeft;
    // Each refused row breaks one condition and keeps the others. The speed has to be above 80, so
    // 81 starts a drift and 80 does not.
    struct Case {
        const char* what;
        int segment;
        int32_t speed, input;
        uint32_t flags;
        bool starts;
    } cases[] = {
        {"in the zone, fast, with the turn", 10, 81, withTurn, 0, true},
        {"at 80", 10, 80, withTurn, 0, false},
        {"against the turn", 10, 100, against, 0, false},
        {"outside the zone", 5, 100, withTurn, 0, false},
        {"moving backwards", 10, 100, withTurn, kCarMovingBackwards, false},
    };
    for (const Case& c : cases) {
        p.drifting = 0;
        p.flags = kCarPlayer | c.flags;
        place(p, c.segment, 2048);
        p.speed = c.speed;
        // Set again for each row, since a drift that starts clears it.
        p.boostTimer = 5;
        p.updateDrift(c.input, *track);
        EXPECT_EQ(p.drifting != 0, c.starts) << c.what;
        if (c.starts) {
            EXPECT_EQ(p.boostTimer, 0) << "a drift stops the boost";
        }
    }
}

// Five checks in a row are allowed and the sixth crashes the car, moves it on to segment 32, whose
// neighbour 31 has road, and clears the count. A single check on the road also clears it, so the
// steps have to follow one another.
TEST_F(Driving, TheSixthStepOffTheRoadCrashes) {
    // Segment 31's previous segment, 30, has no road strip.
    Car& c = player();
    place(c, 3, 2048);
    for (int i = 0; i < 5; ++i) {
        c.segment = 31;
        c.checkOffRoad(*track);
        EXPECT_FALSE(c.isCrashing());
    }
    c.checkOffRoad(*track);
    EXPECT_TRUE(c.isCrashing());
    EXPECT_EQ(c.flags & 0x8c0u, 0x8c0u);
    EXPECT_EQ(c.segment, 32);
    EXPECT_EQ(c.offRoadSteps, 0);
    // On the road or in the air the count starts again.
    c.offRoadSteps = 4;
    c.segment = 5;
    c.checkOffRoad(*track);
    EXPECT_EQ(c.offRoadSteps, 0);
}

// The three losses differ so that the result names its zone: band and wall together give 7, not 5
// or the sum 12. Touching the road as well cancels the loss, and so do a low speed and a gear
// shift under way.
TEST_F(Driving, SurfacesSlowThePlayerByTheFirstZoneTouched) {
    track->surfaceBytes[0] = 5;
    track->surfaceBytes[1] = 7;
    track->surfaceBytes[2] = 9;
    struct Case {
        const char* what;
        int32_t contact, speed, shift;
        int32_t loss;
    } cases[] = {
        {"outer band and wall: the band only", WorldObject::kPastBandEdge | WorldObject::kAtWall,
         50, 0, 7},
        {"wall zone", WorldObject::kAtWall, 50, 0, 5},
        {"inner band", WorldObject::kPastRoadEdge, 50, 0, 9},
        {"on the road as well", WorldObject::kOnRoad | WorldObject::kPastRoadEdge, 50, 0, 0},
        {"slow", WorldObject::kPastRoadEdge, 27, 0, 0},
        {"shifting", WorldObject::kPastRoadEdge, 50, 2, 0},
    };
    for (const Case& c : cases) {
        Car& p = player();
        p.contactWord = c.contact;
        p.speed = c.speed;
        p.shiftCountdown = c.shift;
        p.engine = 500;
        p.applySurface(*track);
        EXPECT_EQ(p.surfaceLoss, c.loss) << c.what;
        EXPECT_EQ(p.engine, 500 - c.loss) << c.what;
    }
}

TEST_F(Driving, AComputerRacerIsPutBackOnItsCrashSegmentStanding) {
    Car& c = other();
    place(c, 6, 2048, 300);
    c.startCrashAnimation(nullptr);
    ASSERT_TRUE(c.isCrashing());
    // The crash segment is set apart from 6, where the car crashed, so that being put back can be
    // told from staying there.
    c.crashSegment = 4;
    // The guard ends the loop if the crash never finishes; the assertion after it then reports the
    // failure.
    int guard = 0;
    while (c.isCrashing() && guard++ < 400) step(c, kInputThrottle);
    ASSERT_FALSE(c.isCrashing());
    EXPECT_EQ(c.segment, 4);
    EXPECT_EQ(c.gear, 1);
    EXPECT_EQ(c.headingAngle, kAlongFirstStraight);
    EXPECT_EQ(c.flags & kCarCrashed, 0u);
    EXPECT_GE(c.nitroReserve, 768);
    // The jump back to the road is not taken as speed.
    step(c, 0);
    EXPECT_LT(c.speed, 3);
}

// The player is about 150 units away, (3000 - 2048) * 640 / 4096. Other crashes here are over
// within 400 steps, so still crashing after 400 is due to the player being near. The wait has run
// out by then, and one update is enough once he is far.
TEST_F(Driving, ACrashedComputerCarWaitsNearThePlayer) {
    Car& c = other();
    place(c, 6, 2048);
    place(player(), 6, 3000);
    c.startCrashAnimation(nullptr);
    for (int i = 0; i < 400; ++i) c.update(0, *track, cars);
    EXPECT_TRUE(c.isCrashing());
    // Once the player is far off it comes back.
    player().position.x += 20000;
    c.update(0, *track, cars);
    EXPECT_FALSE(c.isCrashing());
}

// A police car is not put back on the road like a racer; the end of its crash takes it out of the
// race.
TEST_F(Driving, AComputerPoliceCarGoesInactiveAfterItsCrash) {
    Car& c = other();
    c.police = 1;
    c.policeUnit = kPolicePatrolCar;
    place(c, 6, 2048);
    c.startCrashAnimation(nullptr);
    int guard = 0;
    while (c.isCrashing() && guard++ < 400) c.update(0, *track, cars);
    EXPECT_TRUE(c.flags & kCarInactive);
}

// The timer of 3 holds the car for two updates with the throttle ignored. The third releases it,
// turns it from 100 to the track's direction and already lets the throttle act, so the engine is
// above 0 in that same update.
TEST_F(Driving, ABustedCarIsHeldThenReleasedAlongTheTrack) {
    Car& c = player();
    place(c, 3, 2048);
    c.headingAngle = 100;
    c.flags |= kCarBusted;
    c.stateTimer = 3;
    c.engine = 700;
    c.velocity.set(0, 0, 30);
    c.update(kInputThrottle, *track, cars);
    EXPECT_EQ(c.engine, 0);
    EXPECT_EQ(c.stateTimer, 2);
    c.update(kInputThrottle, *track, cars);
    EXPECT_TRUE(c.flags & kCarBusted);
    EXPECT_EQ(c.engine, 0);
    c.update(kInputThrottle, *track, cars);
    EXPECT_FALSE(c.flags & kCarBusted);
    EXPECT_EQ(c.headingAngle, kAlongFirstStraight);
    EXPECT_GT(c.engine, 0);
}

TEST_F(Driving, ThePlayersDriftPostsEveryStep) {
    track->driftZoneCount = 1;
    track->driftZones.reset(new DriftZone[1]);
    track->driftZones[0] = {9, 15};
    Car& p = player();
    place(p, 10, 2048);
    p.speed = 100;
    const int32_t bias = p.turnSteerBias(*track);
    const int32_t drift = bias > 0 ? kInputLeft : kInputRight;
    p.update(drift | kInputBrake, *track, cars);
    ASSERT_TRUE(p.drifting);
    p.update(drift, *track, cars);
    // The update that starts the drift posts the event too, so two updates give two.
    EXPECT_EQ(p.score.eventCounts[kEventDrift], 2);
    // Nothing once the race is over.
    race.over = true;
    p.update(drift, *track, cars);
    EXPECT_EQ(p.score.eventCounts[kEventDrift], 2);
}

}  // namespace

// The police: which unit a new wanted level sends, the dispatch rules over the
// race's pursuer slots, placing a pursuer behind its target, the chase states of the
// ground units with the bust and the giving up, the leash, the helicopter's flight
// and the bust itself; and the vector rejection the chase aims with.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/Texture.h"
#include "tests/world/DriverRace.h"
#include "world/PursuerDispatch.h"

namespace {

// The result is the part of v at right angles to n, so the length of n must not matter: (0, 0, 7)
// removes z just as a unit vector would.
TEST(RejectFromVector, RemovesTheProjectionEvenForHugeVectors) {
    struct Case {
        Vec3 v, n, expected;
    } cases[] = {
        {{3, 4, 0}, {1, 0, 0}, {0, 4, 0}},
        {{3, 4, 5}, {0, 0, 7}, {3, 4, 0}},
        {{10, 10, 0}, {1, 1, 0}, {0, 0, 0}},
        {{3, 4, 5}, {0, 0, 0}, {3, 4, 5}},  // no direction: v as it is
        // Products past 32 bits: halved first, still the component across n.
        {{1000000, 1000000, 0}, {2000000, 0, 0}, {0, 1000000, 0}},
        {{-900000, 50000, 0}, {-3000000, 0, 0}, {0, 50000, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 r = rejectFromVector(c.v, c.n);
        // The halving keeps a large result to a thousandth of the vector.
        const double slack = std::max(2.0, length3DSafe(c.v) / 1000.0);
        // Small vectors get a slack of 2 units. For (1000000, 1000000, 0) the length is about
        // 1414214, which allows about 1414.
        EXPECT_NEAR(r.x, c.expected.x, slack) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(r.y, c.expected.y, slack) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(r.z, c.expected.z, slack) << c.v.x << "," << c.v.y;
    }
}

// A bust puts the target itself into state 6 with a hold of 96 steps, wipes its wanted level and
// points, and posts the event once.
TEST(CarBust, HoldsTheTargetAndClearsItsWanted) {
    DriverRace r;
    Car& p = r.player();
    p.score.wantedLevel = 4;
    p.score.wantedPoints = 900;
    p.bust();
    EXPECT_EQ(p.chaseState, 6);
    EXPECT_EQ(p.stateTimer, 96);
    EXPECT_TRUE(p.flags & kCarBusted);
    EXPECT_EQ(p.score.wantedLevel, 0);
    EXPECT_EQ(p.score.wantedPoints, 0);
    EXPECT_EQ(p.score.eventCounts[kEventBusted], 1);

    // In a crash tumble the hold is already over; after the finish nothing happens.
    DriverRace crashed;
    // The separate races give each variant a car without the busted flag or events of the one
    // before.
    crashed.player().crashFrame = 3;
    crashed.player().bust();
    EXPECT_EQ(crashed.player().stateTimer, 0);
    DriverRace done;
    // A finished car returns untouched, which the kept wanted level of 2 shows.
    done.player().finished = 1;
    done.player().score.wantedLevel = 2;
    done.player().bust();
    EXPECT_FALSE(done.player().flags & kCarBusted);
    EXPECT_EQ(done.player().score.wantedLevel, 2);
}

// Levels 1 and 2 send a helicopter for one companion value each, 2 and -1, and that dispatch also
// doubles the money multiplier. Levels 3 to 6 ignore the companion in these cases, and levels
// outside 1 to 6 send nothing. A unit of 0 in the table means no dispatch.
TEST(CarWantedLevel, SendsTheUnitOfEachLevel) {
    struct Case {
        int32_t level, companion, unit;
        bool doubled;
    } cases[] = {
        {1, 2, kPoliceHelicopter, true},
        {1, 0, 0, false},
        {2, 2, 0, false},
        {2, -1, kPoliceHelicopter, true},
        {3, 2, kPoliceMotorbike, false},
        {3, 1, kPoliceMotorbike, false},
        {4, 0, kPolicePatrolCar, false},
        {5, 2, kPolicePatrolCar, false},
        {6, 0, kPoliceCopCar, false},
        {7, 0, 0, false},
        {0, 2, 0, false},
    };
    for (const Case& c : cases) {
        DriverRace r;
        r.race.forward = false;
        r.race.companionValue = c.companion;
        r.player().onWantedLevelUp(c.level);
        // What is checked is the request the race recorded, not whether a pursuer found a slot;
        // the slot rules have their own test below.
        EXPECT_EQ(r.race.dispatches, c.unit ? 1 : 0) << c.level << " " << c.companion;
        EXPECT_EQ(r.race.lastUnit, c.unit) << c.level << " " << c.companion;
        EXPECT_EQ(r.race.events.moneyMultiplier, c.doubled ? 2 : 1) << c.level;
    }
}

// A refusal comes in two kinds. When the unit is out or the target is crashing or busted, the unit
// is kept in pendingPursuer for later; a wrong target, a police race, a cover or an unknown unit
// leaves that at 0. Patrol car and motorbike replace each other, while the cop car has no
// replacement and also waits while the helicopter is out.
TEST(PursuerDispatch, FollowsTheRulesOfTheSlots) {
    enum Target { kPlayer, kOpponent, kPoliceCar, kCrashing, kBusted };
    struct Case {
        const char* name;
        int32_t unit;
        Target target;
        int32_t raceType;
        int32_t busyUnits;  // bits 1 << unit: every pursuer of the unit already out
        bool coveredHere;   // a cover on the target's segment
        bool sent;
        int32_t sentUnit;  // the unit of the pursuer that went
        int32_t pending;
    } cases[] = {
        {"patrol car", kPolicePatrolCar, kPlayer, 20, 0, false, true, kPolicePatrolCar, 0},
        {"motorbike", kPoliceMotorbike, kPlayer, 20, 0, false, true, kPoliceMotorbike, 0},
        {"cop car", kPoliceCopCar, kPlayer, 20, 0, false, true, kPoliceCopCar, 0},
        {"helicopter", kPoliceHelicopter, kPlayer, 20, 0, false, true, kPoliceHelicopter, 0},
        {"motorbike out: a patrol car", kPoliceMotorbike, kPlayer, 20, 1 << 2, false, true,
         kPolicePatrolCar, 0},
        {"patrol cars out: the motorbike", kPolicePatrolCar, kPlayer, 20, 1 << 1, false, true,
         kPoliceMotorbike, 0},
        {"both out: kept", kPolicePatrolCar, kPlayer, 20, (1 << 1) | (1 << 2), false, false, 0,
         kPolicePatrolCar},
        {"cop car out: kept", kPoliceCopCar, kPlayer, 20, 1 << 3, false, false, 0, kPoliceCopCar},
        {"cop car under the helicopter: kept", kPoliceCopCar, kPlayer, 20, 1 << 4, false, false, 0,
         kPoliceCopCar},
        {"not the player's car", kPolicePatrolCar, kOpponent, 20, 0, false, false, 0, 0},
        {"a police car", kPolicePatrolCar, kPoliceCar, 20, 0, false, false, 0, 0},
        {"police race", kPolicePatrolCar, kPlayer, kPoliceRaceType, 0, false, false, 0, 0},
        {"target crashing: kept", kPolicePatrolCar, kCrashing, 20, 0, false, false, 0,
         kPolicePatrolCar},
        {"target busted: kept", kPoliceMotorbike, kBusted, 20, 0, false, false, 0,
         kPoliceMotorbike},
        {"helicopter under a cover", kPoliceHelicopter, kPlayer, 20, 0, true, false, 0, 0},
        {"motorbike under a cover", kPoliceMotorbike, kPlayer, 20, 0, true, false, 0, 0},
        {"patrol car under a cover", kPolicePatrolCar, kPlayer, 20, 0, true, true, kPolicePatrolCar,
         0},
        {"no such unit", 5, kPlayer, 20, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        DriverRace r;
        Texture roof;
        if (c.coveredHere) {
            // A spare segment type becomes a copy of type 0 with a roof, so the cover lies on the
            // target's segment alone and the rest of the ring stays open.
            r.track->segmentTypes[motionring::kNoRoadLook] = r.track->segmentTypes[0];
            r.track->segmentTypes[motionring::kNoRoadLook].coverTexture = &roof;
            r.track->segments[r.player().segment].type = motionring::kNoRoadLook;
        }
        Car* target = &r.player();
        if (c.target == kOpponent) target = &r.opponent(1, 8);
        if (c.target == kPoliceCar) target->police = 1;
        if (c.target == kCrashing) target->crashFrame = 2;
        if (c.target == kBusted) target->flags |= kCarBusted;
        // A pursuer counts as out when it is not inactive. The bit is 1 << unit, so 1 << 1 takes
        // every patrol car out at once; empty slots are skipped.
        for (auto& p : r.pursuers)
            if (p && (c.busyUnits & (1 << p->policeUnit))) p->flags &= ~kCarInactive;
        bool sent = dispatchPursuerIn(r.cars, *r.track, c.raceType, target, 1, c.unit);
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(target->pendingPursuer, c.pending) << c.name;
        int active = 0;
        // Units made busy above have not been given this target, so comparing chaseTarget leaves
        // them out and counts just the pursuer that was sent.
        for (auto& p : r.pursuers)
            if (p && !(p->flags & kCarInactive) && p->chaseTarget == target) {
                ++active;
                EXPECT_EQ(p->policeUnit, c.sentUnit) << c.name;
            }
        EXPECT_EQ(active, c.sent ? 1 : 0) << c.name;
    }
}

// The distance is given in segments: 2 behind segment 12 is segment 10, at the same fraction of
// the stretch. Heading and pitch are copied from the target, so the pursuer starts off in line
// with it.
TEST(PursuerDispatch, PlacesThePursuerBehindItsTarget) {
    DriverRace r;
    Car& p = r.player();
    r.place(p, 12, 1000);
    p.pitch = 3;
    ASSERT_TRUE(dispatchPursuerIn(r.cars, *r.track, 20, &p, 2, kPolicePatrolCar));
    Car& cop = *r.pursuerOf(kPolicePatrolCar);
    EXPECT_FALSE(cop.flags & kCarInactive);
    EXPECT_EQ(cop.chaseTarget, &p);
    EXPECT_EQ(cop.chaseState, 1);
    EXPECT_EQ(cop.hoverHeight, 1000);
    EXPECT_EQ(cop.segment, 10);
    EXPECT_EQ(cop.alongFraction, 1000);
    EXPECT_EQ(cop.headingAngle, p.headingAngle);
    EXPECT_EQ(cop.pitch, 3);
    EXPECT_LT(cop.position.z, p.position.z);
    // Driving the wrong way, the target has it ahead; the helicopter starts arriving.
    p.flags |= kCarWrongWay;
    // The patrol car is still out and does not hold the helicopter back. Facing the wrong way
    // turns the offset round, 12 + 2 = 14.
    ASSERT_TRUE(dispatchPursuerIn(r.cars, *r.track, 20, &p, 2, kPoliceHelicopter));
    EXPECT_EQ(r.pursuerOf(kPoliceHelicopter)->segment, 14);
    EXPECT_EQ(r.pursuerOf(kPoliceHelicopter)->chaseState, 0);
}

// One step of a ground pursuer chasing the player's car from a gap along the first
// straight (units; > 0 behind).
struct Chase {
    DriverRace r;
    Car* cop = nullptr;
    // Activates the pursuer by hand instead of dispatching it, so state, gap and age of the chase
    // are free to choose. The default of 20 steps is old enough for a bust and too young for
    // giving up.
    explicit Chase(int32_t unit, int32_t state, int32_t gap, int32_t steps = 20) {
        Car& p = r.player();
        r.place(p, 17, 2048);
        cop = r.pursuerOf(unit);
        cop->flags &= ~kCarInactive;
        cop->chaseTarget = &p;
        cop->chaseState = state;
        cop->chaseSteps = steps;
        // The player stands halfway along the stretch into segment 17, which is 16.5 stretches
        // from the start. A gap of 0 gives that same segment and fraction 2048 back. A negative
        // gap puts the pursuer ahead; a gap beyond 16.5 stretches would make z negative and the
        // segment wrong.
        const int32_t z = 16 * motionring::kStretch + motionring::kStretch / 2 - gap;
        r.place(*cop, z / motionring::kStretch + 1,
                (z % motionring::kStretch) * 4096 / motionring::kStretch);
    }
    // Sets the velocity vectors and leaves the speed fields alone; tests of the leash must set
    // those as well.
    void setSpeeds(int32_t target, int32_t own) {
        r.player().velocity.set(0, 0, target);
        cop->velocity.set(0, 0, own);
    }
    // Takes the decision alone: the cars are not moved and the leash is not applied, so the gap
    // stays as it was set.
    void step() { cop->drivePursuit(*r.track, r.cars); }
};

// As the cases use them, state 1 approaches, 2 stays close behind, 3 is the motorbike cutting in,
// 4 runs beside, 5 rams and 7 has given up. A bust needs a slow target, a pursuer at 15 or less, a
// short gap and a chase that is not too young: 16, a gap of 450 and 7 steps each prevent it.
TEST(CarPursuit, StatesBustsAndGivingUp) {
    struct Case {
        const char* name;
        int32_t unit, state, timer, gap, steps;
        int32_t targetSpeed, ownSpeed;
        int32_t targetBoostLevel;  // -1 none
        bool contactWithTarget;
        int32_t nextState;
        bool busted, gaveUp;
    } cases[] = {
        {"approach closes in", kPolicePatrolCar, 1, 5, 300, 20, 60, 60, -1, false, 2, false, false},
        {"approach far", kPolicePatrolCar, 1, 5, 600, 20, 60, 60, -1, false, 1, false, false},
        {"the motorbike cuts in", kPoliceMotorbike, 2, 33, 100, 50, 60, 60, -1, false, 3, false,
         false},
        {"close behind stays a while", kPolicePatrolCar, 2, 20, 100, 50, 60, 60, -1, false, 2,
         false, false},
        {"beside, then the ram", kPolicePatrolCar, 4, 31, 100, 50, 60, 60, -1, false, 5, false,
         false},
        {"rammed: beside again", kPolicePatrolCar, 5, 41, 100, 50, 60, 60, -1, true, 4, false,
         false},
        {"ram dropped behind", kPoliceCopCar, 5, 10, 300, 50, 60, 60, -1, false, 1, false, false},
        {"bust: target still", kPolicePatrolCar, 2, 3, 150, 20, 0, 0, -1, false, 2, true, false},
        {"bust: pursuer creeping", kPolicePatrolCar, 2, 3, 150, 20, 9, 15, -1, false, 2, true,
         false},
        {"no bust: pursuer too fast", kPolicePatrolCar, 2, 3, 150, 20, 0, 16, -1, false, 2, false,
         false},
        {"no bust: chase too young", kPolicePatrolCar, 2, 3, 150, 7, 0, 0, -1, false, 2, false,
         false},
        {"no bust: gap too long", kPolicePatrolCar, 1, 3, 450, 20, 0, 0, -1, false, 1, false,
         false},
        {"patrol car gives up at boost 1", kPolicePatrolCar, 2, 3, 700, 65, 60, 60, 1, false, 7,
         false, false},
        {"patrol car holds at boost 0", kPolicePatrolCar, 1, 3, 700, 65, 60, 60, 0, false, 1, false,
         false},
        {"motorbike gives up at any boost", kPoliceMotorbike, 1, 3, 700, 65, 60, 60, 0, false, 7,
         false, false},
        {"cop car holds at boost 1", kPoliceCopCar, 1, 3, 700, 65, 60, 60, 1, false, 1, false,
         false},
        {"cop car gives up at boost 2", kPoliceCopCar, 1, 3, 700, 65, 60, 60, 2, false, 7, false,
         false},
        {"not before 64 steps", kPolicePatrolCar, 1, 3, 700, 63, 60, 60, 2, false, 1, false, false},
        {"far behind: gone", kPolicePatrolCar, 1, 3, 15 * 640 + 40, 30, 60, 60, -1, false, 1, false,
         true},
    };
    for (const Case& c : cases) {
        Chase ch(c.unit, c.state, c.gap, c.steps);
        // Starts one short of the case's timer, so the listed value is the count that the step
        // itself reaches.
        ch.cop->stateTimer = c.timer - 1;
        ch.setSpeeds(c.targetSpeed, c.ownSpeed);
        Car& p = ch.r.player();
        // Level 0 is still a running boost, since boostTimer is set too; -1 leaves the target
        // without one. The level needed for giving up depends on the unit: 0 is enough for the
        // motorbike, the patrol car goes at 1 and the cop car at 2.
        if (c.targetBoostLevel >= 0) {
            p.boostTimer = 10;
            p.nitroLevel = c.targetBoostLevel;
        }
        if (c.contactWithTarget) {
            ch.cop->contactPartner = &p;
            ch.cop->stateTimer = c.timer - 1;
        }
        ch.step();
        EXPECT_EQ(ch.cop->chaseState, c.nextState) << c.name;
        EXPECT_EQ((p.flags & kCarBusted) != 0, c.busted) << c.name;
        // Leaving the race is not the same as state 7. A pursuer that gives up in state 7 is still
        // active and posts nothing, while one too far behind goes inactive and posts the lost
        // chase.
        EXPECT_EQ((ch.cop->flags & kCarInactive) != 0, c.gaveUp) << c.name;
        EXPECT_EQ(p.score.eventCounts[kEventChaseLost], c.gaveUp ? 1 : 0) << c.name;
    }
}

TEST(CarPursuit, AimsAlongsideAndBrakesWhenOvertaken) {
    // Close behind: it closes in, no faster than the target's pace plus its step.
    Chase close(kPolicePatrolCar, 1, 600);
    close.setSpeeds(60, 60);
    close.step();
    EXPECT_GT(close.cop->desiredVelocity.z, 55);
    EXPECT_LE(length3D(close.cop->desiredVelocity), 69);
    EXPECT_EQ(close.cop->grip, 4096);

    // Overtaken by more than 500: brakes by 5 and starts over.
    Chase ahead(kPolicePatrolCar, 4, -600);
    // The negative gap has put the pursuer 600 ahead. Braking starts from its own pace, so 40 - 5
    // = 35 is wanted next.
    ahead.setSpeeds(40, 40);
    ahead.step();
    EXPECT_EQ(ahead.cop->chaseState, 1);
    EXPECT_EQ(ahead.cop->desiredVelocity.z, 35);
    EXPECT_TRUE(ahead.cop->flags & kCarBrakeLights);

    // Given up and far behind: it stops.
    Chase given(kPolicePatrolCar, 7, 700);
    given.setSpeeds(60, 60);
    given.step();
    EXPECT_EQ(given.cop->desiredVelocity, Vec3());
}

// Follows the release in order: the first step busts the standing target, the second moves the
// pursuer to state 6, where it waits, and the flag must be cleared before a further step sends it
// away.
TEST(CarPursuit, BustedTargetReleasesThePursuer) {
    Chase ch(kPolicePatrolCar, 2, 150);
    ch.setSpeeds(0, 0);
    ch.step();
    ASSERT_TRUE(ch.r.player().flags & kCarBusted);
    ch.step();
    EXPECT_EQ(ch.cop->chaseState, 6);
    EXPECT_FALSE(ch.cop->flags & kCarInactive);
    // Once the target drives on, the pursuer stands down.
    ch.r.player().flags &= ~kCarBusted;
    ch.step();
    EXPECT_TRUE(ch.cop->flags & kCarInactive);
    EXPECT_EQ(ch.cop->desiredVelocity, Vec3());
}

TEST(CarPursuit, LeashKeepsAGroundUnitNearAndLetsAFastTargetGo) {
    Chase ch(kPolicePatrolCar, 1, 3000);
    ch.setSpeeds(50, 50);
    // The leash works with the speed fields, which setSpeeds does not touch.
    ch.r.player().speed = 50;
    ch.cop->speed = 50;
    // topSpeedWithNitro of the test car is its top gear's 100 x 100 / 144 = 69.
    ch.cop->updateChaseVehicle(*ch.r.track, ch.r.cars);
    // Both cars are on the first straight, where the track runs along z, so the difference in z is
    // the whole gap. The call has pulled the pursuer in from 3000.
    const int32_t gap = ch.r.player().position.z - ch.cop->position.z;
    EXPECT_NEAR(gap, 750, 2);  // 1000 less min(10 x 50, 5 x 50), straight behind
    EXPECT_EQ(ch.cop->velocity, ch.r.player().velocity);
    EXPECT_EQ(ch.cop->chaseState, 1);

    // A target a third faster than the pursuer can go: left behind for good.
    Chase fast(kPolicePatrolCar, 1, 6000);
    // A third above 69 is 92, so 93 is just past the limit. The target's speed alone decides here,
    // as the velocities were not set.
    fast.r.player().speed = 93;
    fast.cop->updateChaseVehicle(*fast.r.track, fast.r.cars);
    EXPECT_EQ(fast.cop->chaseState, 7);
    // In state 7 the leash lets go.
    const Vec3 before = fast.cop->position;
    fast.cop->updateChaseVehicle(*fast.r.track, fast.r.cars);
    // The position is taken after the call that switched to state 7, so this shows that a later
    // call no longer drags the pursuer along, however large the gap is.
    EXPECT_EQ(fast.cop->position, before);
}

// The flight needs both calls in each step, drivePursuit first and then updateChaseVehicle. It
// starts in state 0 from the dispatch and counts as hovering once it reaches state 2.
TEST(CarChase, HelicopterArrivesSwoopsHoversAndClimbsOverCovers) {
    DriverRace r;
    Car& p = r.player();
    r.place(p, 8, 0);
    ASSERT_TRUE(dispatchPursuerIn(r.cars, *r.track, 20, &p, 1, kPoliceHelicopter));
    Car& h = *r.pursuerOf(kPoliceHelicopter);
    int reachedTwo = -1;
    // The limit of 200 ends the loop if state 2 is never reached; reachedTwo then stays -1 and the
    // check below fails.
    for (int step = 1; step <= 200 && reachedTwo < 0; ++step) {
        h.prevPosition = h.position;
        h.drivePursuit(*r.track, r.cars);
        h.updateChaseVehicle(*r.track, r.cars);
        // The helicopter does not ask for a driving velocity as the ground units do, so this stays
        // zero throughout the flight.
        EXPECT_EQ(h.desiredVelocity, Vec3());
        if (h.chaseState == 2) reachedTwo = step;
    }
    EXPECT_EQ(reachedTwo, 160);
    // Hovering: above the target, never far from it.
    EXPECT_GT(h.position.y, p.position.y + 150);
    EXPECT_LT(std::abs(h.position.z - p.position.z), 1600);

    // A cover near the target's road: it climbs, and comes back down by state 1.
    Texture roof;
    r.track->segmentTypes[motionring::kNoRoadLook] = r.track->segmentTypes[0];
    r.track->segmentTypes[motionring::kNoRoadLook].coverTexture = &roof;
    // The roof goes over the helicopter's own segment, and a single update is enough to switch it
    // to the climb, state 8.
    r.track->segments[h.segment].type = motionring::kNoRoadLook;
    h.updateChaseVehicle(*r.track, r.cars);
    EXPECT_EQ(h.chaseState, 8);
    // Setting the timer by hand jumps into the climb: at 20 the height lies between 300 and 1200,
    // and at 48 the climb is complete.
    h.stateTimer = 20;
    h.updateChaseVehicle(*r.track, r.cars);
    EXPECT_GT(h.hoverHeight, 300);
    EXPECT_LT(h.hoverHeight, 1200);
    h.stateTimer = 48;
    h.updateChaseVehicle(*r.track, r.cars);
    EXPECT_EQ(h.hoverHeight, 1200);
    // Giving every segment type 0 again takes the roof away, and the next update leaves the climb
    // for state 1.
    for (int s = 0; s < r.track->segmentCount; ++s) r.track->segments[s].type = 0;
    h.updateChaseVehicle(*r.track, r.cars);
    EXPECT_EQ(h.chaseState, 1);

    // A crash of its target sends it home and takes back the doubled reward.
    r.race.events.moneyMultiplier = 2;
    // The pursuer was dispatched directly and not through a wanted level, so the test had to set
    // the doubled multiplier itself. The crashed flag alone is enough to end the chase.
    p.flags |= kCarCrashed;
    h.drivePursuit(*r.track, r.cars);
    EXPECT_TRUE(h.flags & kCarInactive);
    EXPECT_EQ(r.race.events.moneyMultiplier, 1);
}

// The range counts on both sides and includes its ends: with the cover on segment 10 and a range
// of 3, segments 7 to 13 are covered and 6 and 14 are not.
TEST(TrackCover, NearACoverOrTheFinishOnTheLastLap) {
    DriverRace r;
    Texture roof;
    r.track->segmentTypes[motionring::kNoRoadLook] = r.track->segmentTypes[0];
    r.track->segmentTypes[motionring::kNoRoadLook].coverTexture = &roof;
    r.track->segments[10].type = motionring::kNoRoadLook;
    const Track& t = *r.track;
    Car& p = r.player();
    p.segment = 50;
    for (int s : {7, 10, 13}) EXPECT_TRUE(t.isCoveredNear(s, &p, 3)) << s;
    for (int s : {6, 14, 50}) EXPECT_FALSE(t.isCoveredNear(s, &p, 3)) << s;
    // The finish line ahead on the last lap counts as covered.
    const int n = t.segmentCount;
    // The finish rule looks at the car's own segment, not the one asked about, since 50 has no
    // cover near it. Two segments before the end is inside the range of 3, while exactly three,
    // tested last, is not.
    p.segment = n - 2;
    p.laps = 2;
    EXPECT_TRUE(t.isCoveredNear(50, &p, 3));
    p.laps = 1;
    EXPECT_FALSE(t.isCoveredNear(50, &p, 3));
    p.laps = 2;
    p.segment = n - 3;
    EXPECT_FALSE(t.isCoveredNear(50, &p, 3));
}

}  // namespace

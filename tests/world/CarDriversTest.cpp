// The computer drivers' decision of one step on a ring of road built in memory:
// the catch-up class, lanes (drawn, dodging a car, blocked), the speed adjustment
// and target speed, throttle and brake, steering to the aim point, the wrong way,
// the held inactive car and the stuck put-back; and the pull that keeps the field
// near the player's car.
#include <gtest/gtest.h>

#include "tests/world/DriverRace.h"
#include "world/TrafficCar.h"

namespace {

// The opponents are placed relative to this section, from kAt - 8 = 2 up to kAt + 24 = 34, so
// these sums need no wrapping as long as the ring has at least 35 segments.
constexpr int32_t kAt = 10;  // the player's car's segment

// Where a car must be to lie `gap` along the first straight ahead of the player's
// car at section kAt, fraction 2048 (negative: behind).
void placeAhead(DriverRace& r, Car& c, int32_t gap, int32_t across = 0) {
    // Section numbers along the straight start at 1 for z = 0, hence kAt - 1 here and + 1 below.
    // With gap 0, z is nine and a half stretches, which gives section 10 and fraction 2048. A gap
    // must not take z below 0: C++ division rounds toward zero, so the section would be wrong and
    // the fraction negative.
    const int32_t z = (kAt - 1) * motionring::kStretch + motionring::kStretch / 2 + gap;
    r.place(c, z / motionring::kStretch + 1,
            (z % motionring::kStretch) * 4096 / motionring::kStretch, across);
}

// The race and the shorthand the fixtures share. The order of the members matters: p is bound to a
// car that r owns, so r must be built first. The constructor puts the player's car in the middle
// of section kAt, the point from which placeAhead measures its gaps.
struct Field {
    DriverRace r{false};
    Car& p = r.player();
    Field() { r.place(p, kAt, 2048); }
    int32_t decide(Car& c) { return c.chooseAiInput(*r.track, r.cars); }
};

// Googletest builds a new fixture for each TEST_F, so changes to the track, the seed or the
// player's car last only until the end of one test. Within a test's loop over cases they stay,
// which is why several loops undo them by hand.
struct Drivers : ::testing::Test, Field {};

TEST_F(Drivers, CatchUpClassByPlaceAndGap) {
    struct Case {
        const char* name;
        // Race position decides whether the opponent counts as ahead or behind; the segments then
        // give the distance. Ahead, 10 segments is still class 5 and 11 is class 6. A difference
        // in laps goes straight to the outer class, 6 or 1, even when both cars are on the same
        // segment.
        int32_t segment, laps, position;  // the opponent's; the player's car is 2nd
        int32_t cls;
    } cases[] = {
        {"same segment", kAt, 0, 3, 4},        {"ahead, far", kAt + 11, 0, 1, 6},
        {"ahead, near", kAt + 10, 0, 1, 5},    {"behind by 2", kAt - 2, 0, 3, 3},
        {"behind by 3", kAt - 3, 0, 3, 2},     {"behind by 5", kAt + 5, 0, 3, 2},
        {"behind by 6", kAt - 6, 0, 3, 1},     {"a lap apart, ahead", kAt, 1, 1, 6},
        {"a lap apart, behind", kAt, 1, 3, 1},
    };
    p.racePosition = 2;
    // Measured against itself the player's car gets class 1, although an opponent on the same
    // segment and lap gets 4.
    EXPECT_EQ(p.catchUpClass(p), 1);
    for (const Case& c : cases) {
        Car& o = r.opponent(1, c.segment);
        o.laps = c.laps;
        o.racePosition = c.position;
        EXPECT_EQ(o.catchUpClass(p), c.cls) << c.name;
    }
}

TEST_F(Drivers, WithoutTrafficALaneIsDrawnEveryCycle) {
    Car& o = r.opponent(1, kAt + 20);  // alone: nobody near
    r.track->laneRng.seed = 12345;
    for (int32_t lapSteps = 0; lapSteps < 200; ++lapSteps) {
        o.lapSteps = lapSteps;
        // Put back to the centre each round, so that a lane drawn in one step cannot pass for the
        // result of the next.
        o.lane = 0;
        // Comparing the seed before and after shows that a draw steps the generator exactly once,
        // and that a step without a draw leaves it alone. Over these 200 steps the draws fall at
        // lapSteps 47, 111 and 175.
        const uint32_t before = r.track->laneRng.seed;
        decide(o);
        // Index 1 in the list: the draw comes when lapSteps + 16 ends in 63.
        if (((lapSteps + 16) & 63) == 63) {
            const uint32_t seed = Lcg::step(before);
            // Two bits of the seed give 0 to 3, less 1 gives -1 to 2, and the 2 is folded onto -1.
            // Lane -1 therefore has two of the four outcomes, and lanes 0 and +1 have one each.
            const int32_t draw = static_cast<int32_t>((seed >> 16) & 3) - 1;
            EXPECT_EQ(o.lane, draw == 2 ? -1 : draw) << lapSteps;
            EXPECT_EQ(r.track->laneRng.seed, seed);
        } else {
            EXPECT_EQ(o.lane, 0) << lapSteps;
            EXPECT_EQ(r.track->laneRng.seed, before);
        }
    }
    // The player's car never keeps the centre lane.
    p.lane = 0;
    decide(p);
    EXPECT_EQ(p.lane, -1);
}

// The lane a draw of the race's generator gives, and the generator stepped.
int32_t nextDraw(Track& t) {
    // The generator is stepped first and the lane read from the new seed; reading before the step
    // would predict the wrong lane.
    t.laneRng.seed = Lcg::step(t.laneRng.seed);
    const int32_t d = static_cast<int32_t>((t.laneRng.seed >> 16) & 3) - 1;
    return d == 2 ? -1 : d;
}

TEST_F(Drivers, WithTrafficTheLaneDodgesWhatLiesAhead) {
    enum { kNone = 99 };
    struct Traffic {
        int32_t ahead;  // segments ahead of the opponent; kNone for no car
        bool against;
    };
    struct Case {
        const char* name;
        int32_t segment, lane;
        Traffic a, b;
        // From the centre only traffic 0 or 1 segments ahead counts, and an empty view leads to a
        // draw. From +1 a car four ahead still counts and one five ahead does not, and an empty
        // view keeps the lane. Traffic both with and against the flow sends an outer lane to the
        // centre.
        int32_t expected;  // kNone: a drawn lane
    } cases[] = {
        {"centre, with the flow: +1", 15, 0, {1, false}, {kNone, false}, 1},
        {"centre, against: -1", 15, 0, {0, true}, {kNone, false}, -1},
        {"centre, both: stays", 15, 0, {1, false}, {1, true}, 0},
        {"centre, nothing: drawn", 15, 0, {kNone, false}, {kNone, false}, kNone},
        {"centre sees one ahead only", 15, 0, {2, true}, {kNone, false}, kNone},
        {"+1, both: centre", 15, 1, {4, false}, {3, true}, 0},
        {"+1, against four ahead: -1", 15, 1, {4, true}, {kNone, false}, -1},
        {"+1, with the flow: stays", 15, 1, {2, false}, {kNone, false}, 1},
        {"+1, five ahead: unseen", 15, 1, {5, true}, {kNone, false}, 1},
        {"-1, both: centre", 15, -1, {0, false}, {1, true}, 0},
        {"-1, with the flow: +1", 15, -1, {1, false}, {kNone, false}, 1},
        {"-1, against: stays", 15, -1, {1, true}, {kNone, false}, -1},
        {"across the start line", -2, 1, {3, true}, {kNone, false}, -1},
    };
    r.track->trafficEnabled = 1;
    r.track->trafficModelCount = 1;
    const int32_t n = r.track->segmentCount;
    for (const Case& c : cases) {
        // New cars in every slot, so no flag or segment from the previous case is left over.
        for (auto& t : r.track->trafficCars) t = std::make_unique<TrafficCar>();
        int slot = 0;
        for (const Traffic& t : {c.a, c.b}) {
            if (t.ahead == kNone) continue;
            TrafficCar& car = *r.track->trafficCars[slot++];
            car.trafficFlags = t.against ? TrafficCar::kAgainst : 0;
            // Adding n before the remainder handles the case that starts at segment -2: 3 ahead
            // gives (-2 + 3 + n) % n = 1, past the start line, while the opponent itself stands at
            // n - 2.
            car.segment = (c.segment + t.ahead + n) % n;
        }
        // A parked traffic car in the way is not seen.
        r.track->trafficCars[15]->segment = (c.segment + n) % n;
        Car& o = r.opponent(1, (c.segment + n) % n);
        o.lane = c.lane;
        // A timer at 0 makes the driver choose a lane in this very step.
        o.laneTimer = 0;
        r.track->laneRng.seed = 777;
        // The expected draw is worked out on a separate track with the same seed, so the
        // prediction does not step the generator that decide is about to use.
        Track copy;
        copy.laneRng.seed = 777;
        const int32_t drawn = nextDraw(copy);
        decide(o);
        EXPECT_EQ(o.lane, c.expected == kNone ? drawn : c.expected) << c.name;
        // The timer restarts at 5 whether the choice changed the lane, kept it or drew one.
        EXPECT_EQ(o.laneTimer, 5) << c.name;
    }
    // While the timer runs the lane stays; it restarts at 12 for the player's car.
    Car& o = r.opponent(1, 15);
    o.lane = 0;
    o.laneTimer = 3;
    const uint32_t seed = r.track->laneRng.seed;
    decide(o);
    EXPECT_EQ(o.laneTimer, 2);
    EXPECT_EQ(o.lane, 0);
    EXPECT_EQ(r.track->laneRng.seed, seed);
    p.laneTimer = 0;
    decide(p);
    EXPECT_EQ(p.laneTimer, 12);
}

TEST_F(Drivers, ANearCarMakesRoomAndSetsThePace) {
    struct Case {
        const char* name;
        int32_t gap;  // segments from the opponent to the other car
        int32_t otherLane, ownLane, otherGrid;
        int32_t lane, bias;
    } cases[] = {
        {"alongside in its lane, -1", 1, -1, -1, 5, 0, 16},
        {"alongside in its lane, 0", -1, 0, 0, 5, 1, 16},
        {"alongside in its lane, +1", 0, 1, 1, 0, 0, 14},
        {"alongside, another lane", 1, 1, 0, 5, 0, 16},
        {"three ahead: only the pace", 3, 0, 0, 0, 0, 14},
        {"four ahead: nobody near", 4, 0, 0, 5, 0, 14},
    };
    for (const Case& c : cases) {
        Car& o = r.opponent(1, kAt + 20);
        o.gridIndex = 2;
        o.lane = c.ownLane;
        // The bias moves by one per decision. An other car with a higher grid index than this
        // one's 2 raises it to 16, a lower one brings it to 14. With nobody near it also falls to
        // 14, so the last case, whose other car has index 5, would give 16 if a car four ahead
        // still counted.
        o.speedBias = 15;
        Car& other = r.opponent(2, kAt + 20 + c.gap);
        other.gridIndex = c.otherGrid;
        other.lane = c.otherLane;
        decide(o);
        EXPECT_EQ(o.lane, c.lane) << c.name;
        EXPECT_EQ(o.speedBias, c.bias) << c.name;
        // Slot 2 is emptied after each case, so the other car is gone before the next one is set
        // up.
        r.racers[2].reset();
    }
}

TEST_F(Drivers, BlockedLanesAreLeft) {
    struct Case {
        // laneBlocked holds one bit per lane: 1 for lane -1, 2 for lane 0 and 4 for lane +1. For
        // example 6 blocks 0 and +1, so a car in either goes to -1, while 3 leaves a car in +1
        // where it is. From a blocked centre with both sides free the choice is +1.
        int32_t lane, blocked, expected;
    } cases[] = {
        {-1, 1, 0}, {-1, 3, 1}, {0, 2, 1}, {0, 1, 0}, {1, 4, 0}, {1, 6, -1}, {0, 6, -1}, {1, 3, 1},
    };
    for (const Case& c : cases) {
        Car& o = r.opponent(1, kAt + 20);
        r.track->segments[o.segment].laneBlocked = static_cast<int16_t>(c.blocked);
        o.lane = c.lane;
        decide(o);
        EXPECT_EQ(o.lane, c.expected) << c.lane << " " << c.blocked;
        // Cleared because the next case uses the same segment.
        r.track->segments[o.segment].laneBlocked = 0;
    }
    // The player's car keeps its lane until it has finished.
    r.track->segments[kAt].laneBlocked = 1;
    p.lane = -1;
    decide(p);
    EXPECT_EQ(p.lane, -1);
    p.finished = 1;
    decide(p);
    EXPECT_EQ(p.lane, 0);
}

TEST_F(Drivers, SpeedAdjustAndTargetSpeedByClass) {
    struct Case {
        const char* name;
        int32_t segment, position;  // the player's car is 2nd
        bool playerHurt;
        int32_t speed, adjust;
        // The adjustment moves one step at a time toward a limit that depends on the class: up to
        // 220 when behind a hurt player, down to 10 when just ahead and down to -15 when far
        // ahead. At rest it hovers around 20, so 25 falls to 24 and 20 goes up to 21.
        int32_t expectedAdjust, base;
    } cases[] = {
        {"behind, player hurt: presses on", kAt - 8, 3, true, 60, 100, 101, 220},
        {"behind, capped", kAt - 8, 3, true, 60, 220, 220, 220},
        {"behind, resting above", kAt - 8, 3, false, 60, 25, 24, 220},
        {"behind, alternating at rest", kAt - 8, 3, false, 60, 20, 21, 220},
        {"same segment", kAt, 3, true, 60, 30, 29, 220},
        {"just ahead: falls", kAt + 4, 1, false, 60, 12, 11, 100},
        {"just ahead: to the floor", kAt + 4, 1, false, 60, 10, 10, 100},
        {"just ahead, slow: holds", kAt + 4, 1, false, 20, 12, 12, 100},
        {"just ahead, player hurt: rests", kAt + 4, 1, true, 60, 12, 13, 100},
        {"far ahead: falls", kAt + 15, 1, true, 60, -14, -15, 100},
        {"far ahead: to the floor", kAt + 15, 1, true, 60, -15, -15, 100},
    };
    p.racePosition = 2;
    p.speed = 30;
    for (const Case& c : cases) {
        Car& o = r.opponent(1, c.segment);
        o.racePosition = c.position;
        o.speed = c.speed;
        o.speedAdjust = c.adjust;
        o.gridSkill = 100;
        // The two values sit on either side of the limit: 101 counts as hurt, 100 does not.
        p.damage = c.playerHurt ? 101 : 100;
        // A turn value below 4096 lowers the target speed in proportion, so 3500 leaves about 85
        // percent of the pace.
        r.track->segments[o.segment].turn = 3500;
        decide(o);
        EXPECT_EQ(o.speedAdjust, c.expectedAdjust) << c.name;
        // Base 220 gives 22000 / 144 = 152 and base 100 gives 69, both in whole numbers and both
        // above the minimum of 30. The bias and adjustment are read after the decision, because
        // the target speed is built from their updated values.
        const int64_t pace =
            std::max<int64_t>(30, c.base * 100 / 144) + o.speedBias + o.speedAdjust;
        EXPECT_EQ(o.targetSpeed, 3500 * pace / 4096) << c.name;
        r.track->segments[o.segment].turn = 4096;
    }
}

TEST_F(Drivers, ThrottleAndBrakeBeforeSharpTurns) {
    struct Case {
        const char* name;
        int32_t segment, position;
        int32_t speed, nextTurn, shifting;
        // Bit 0x4 is the throttle and 0x8 the brake. For the same sharp turn at speed 40, the cars
        // far behind or far ahead brake, while those on the player's segment or just ahead keep
        // the throttle on. At speed 20 even the car far behind does not brake.
        int32_t input;
        bool brakeLights;
    } cases[] = {
        {"below target: throttle", kAt - 8, 3, 40, 4096, 0, 0x4, false},
        {"shifting: no throttle", kAt - 8, 3, 40, 4096, 2, 0, false},
        {"above target: coasting", kAt - 8, 3, 200, 4096, 0, 0, false},
        {"sharp turn next: brake", kAt - 8, 3, 40, 3000, 0, 0x8, true},
        {"sharp turn, slow: throttle", kAt - 8, 3, 20, 3000, 0, 0x4, false},
        {"sharp turn, same segment: no brake", kAt, 3, 40, 3000, 0, 0x4, false},
        {"sharp turn, just ahead: no brake", kAt + 4, 1, 40, 3000, 0, 0x4, false},
        {"sharp turn, far ahead: brake", kAt + 15, 1, 40, 3000, 0, 0x8, true},
    };
    p.racePosition = 2;
    for (const Case& c : cases) {
        Car& o = r.opponent(1, c.segment);
        o.racePosition = c.position;
        o.speed = c.speed;
        o.shiftCountdown = c.shifting;
        // The sharp turn is put on the segment after the car's own, since the driver has to brake
        // before reaching it. It is set back to 4096 below, because several cases share a segment.
        r.track->segments[o.segment + 1].turn = static_cast<int16_t>(c.nextTurn);
        EXPECT_EQ(decide(o) & 0xc, c.input) << c.name;
        EXPECT_EQ((o.flags & kCarBrakeLights) != 0, c.brakeLights) << c.name;
        r.track->segments[o.segment + 1].turn = 4096;
    }
    // The player's car brakes once it has finished.
    p.finished = 1;
    // Speed 10 is lower than the 20 at which an opponent still accelerated before a sharp turn, so
    // the brake here comes from having finished and not from the speed.
    p.speed = 10;
    EXPECT_EQ(decide(p) & 0xc, 0x8);
    EXPECT_TRUE(p.flags & kCarBrakeLights);
}

TEST_F(Drivers, SteersToItsLaneAndOffTheWrongWay) {
    struct Case {
        const char* name;
        bool player;
        int32_t across, lane, headingChange;
        uint32_t flags;
        Vec3 wallDirection;
        // Bits 0x1 and 0x2 are the two steering directions. In the last case the offset of -300
        // alone would give 0x1, as in the first case, so the expected 0x2 shows that the wall's
        // direction overrides the lane when going the wrong way.
        int32_t steer;
    } cases[] = {
        {"right of its lane", false, -300, 0, 0, 0, {}, 0x1},
        {"left of its lane", false, 300, 0, 0, 0, {}, 0x2},
        {"on its lane, turning", false, 0, 0, 5, 0, {}, 0x2},
        {"on its lane, straight", false, 0, 0, 0, 0, {}, 0},
        {"player, inside the dead zone", true, -100, -1, 0, 0, {}, 0},
        {"player, right of its lane", true, -500, -1, 0, 0, {}, 0x1},
        {"airborne: no steering", false, -300, 0, 0, kCarAirborne, {}, 0},
        {"wrong way, wall on one side", false, 0, 0, 0, kCarWrongWay, {4096, 0, 0}, 0x1},
        {"wrong way, wall on the other", false, -300, 0, 0, kCarWrongWay, {-4096, 0, 0}, 0x2},
    };
    for (const Case& c : cases) {
        Car& o = c.player ? p : r.opponent(1, kAt + 8);
        r.place(o, c.player ? kAt : kAt + 8, 2048, c.across);
        o.lane = c.lane;
        o.turnCapacity = 128;
        // A heading that is still changing calls for steering even when the car is on its lane: 5
        // gives 0x2, 0 gives nothing.
        o.headingChange = c.headingChange;
        // Only the player bit is kept, so a flag such as airborne from one case does not reach the
        // next.
        o.flags = (o.flags & kCarPlayer) | c.flags;
        o.contactDirection = c.wallDirection;
        EXPECT_EQ(decide(o) & 0x3, c.steer) << c.name;
    }
}

TEST_F(Drivers, StuckFarFromThePlayerIsPutBack) {
    struct Case {
        const char* name;
        // The check runs when raceSteps is a multiple of 64: 192 is 3 * 64, and 193 is not. At
        // 128, also a multiple, it is still too early for a put-back.
        int32_t segment, raceSteps;
        bool moved;
        int32_t putBacks;
    } cases[] = {
        {"stuck far away", kAt + 9, 192, false, 1},
        {"stuck near the player", kAt + 4, 192, false, 0},
        {"not a check step", kAt + 9, 193, false, 0},
        {"too early", kAt + 9, 128, false, 0},
        {"moving", kAt + 9, 192, true, 0},
    };
    for (const Case& c : cases) {
        Car& o = r.opponent(1, c.segment, 1000);
        o.raceSteps = c.raceSteps;
        o.lastCheckPosition = o.position;
        // Shifting the remembered position by 150 has the same effect as the car having driven
        // that far since the last check.
        if (c.moved) o.lastCheckPosition.z -= 150;
        // A heading and a velocity that a put-back must replace, so that the checks below cannot
        // pass by chance.
        o.headingAngle = 300;
        o.velocity.set(0, 0, 3);
        decide(o);
        EXPECT_EQ(o.putBacks, c.putBacks) << c.name;
        if (c.putBacks) {
            EXPECT_EQ(o.headingAngle, motionring::kAlongFirstStraight) << c.name;
            EXPECT_EQ(o.velocity, Vec3()) << c.name;
        }
        // The position is remembered at every multiple of 64, whether or not the car is put back.
        // After a put-back it must be the new place, or the next check would measure from the old
        // one.
        if (c.raceSteps % 64 == 0) {
            EXPECT_EQ(o.lastCheckPosition, o.position) << c.name;
        }
    }
}

TEST_F(Drivers, InactiveCarsRideAlongWithThePlayer) {
    const int32_t n = r.track->segmentCount;
    struct Case {
        int32_t playerSegment, playerLaps, offset;
        // The lap changes between segments 0 and 1, so segment 0 still belongs to the lap that is
        // ending. From segment 10 on lap 1, an offset of -10 lands on 0 with lap 0; from n - 2, an
        // offset of 2 lands on 0 with lap 1 and an offset of 3 on segment 1 with lap 2.
        int32_t segment, laps;
    } cases[] = {
        {kAt, 1, -3, kAt - 3, 1}, {kAt, 1, -kAt, n - 0, 0}, {kAt, 1, -kAt - 2, n - 2, 0},
        {n - 2, 1, 3, 1, 2},      {n - 2, 1, 2, 0, 1},      {kAt, 1, 0, kAt, 1},
    };
    for (const Case& c : cases) {
        r.place(p, 5, 0);
        // Only the segment number and the laps are overwritten; the player's car keeps its
        // position at section 5. The opponent must therefore take its place from the track's
        // centre point and not from the player's coordinates.
        p.segment = c.playerSegment;
        p.laps = c.playerLaps;
        Car& o = r.opponent(1, kAt + 20);
        o.flags |= kCarInactive;
        o.shadowOffset = c.offset;
        o.velocity.set(5, 0, 5);
        // -1 means that no decision was made for the car, unlike 0, which is a decision with no
        // input pressed.
        EXPECT_EQ(decide(o), -1);
        EXPECT_EQ(o.segment, c.segment % n) << c.offset;
        EXPECT_EQ(o.laps, c.laps) << c.offset;
        EXPECT_EQ(o.position, r.track->segments[o.segment].points[kCentrePoint]) << c.offset;
        EXPECT_EQ(o.velocity, Vec3());
    }
    // A waiting pursuer stays where it is; one on the chase takes no input.
    Car& cop = r.opponent(2, 30);
    cop.police = 1;
    cop.flags |= kCarInactive;
    EXPECT_EQ(decide(cop), -1);
    EXPECT_EQ(cop.segment, 30);
    cop.flags &= ~kCarInactive;
    EXPECT_EQ(decide(cop), 0);
}

// A leading player's car at speed 60 and a second-placed opponent at 68 that wants only 50. A pull
// from behind shows as a change from 50, and a rest or a refusal leaves 50 in place.
struct Pull : Field {
    Car* a = nullptr;
    Pull() {
        p.racePosition = 1;
        p.speed = 60;
        p.velocity.set(0, 0, 60);
        a = &r.opponent(1, kAt);
        a->racePosition = 2;
        a->speed = 68;
        a->desiredVelocity.set(0, 0, 50);
    }
    void match() { a->matchPlayerSpeed(*r.track, r.cars); }
};

TEST(MatchPlayerSpeed, WindowAroundThePlayerByPlace) {
    struct Case {
        const char* name;
        int32_t racePosition, catchUpBase, gap;
        bool pulled;
    } cases[] = {
        // Second place: the full factor, 2000 ahead and 5000 behind.
        {"2nd, inside ahead", 2, -10, 1900, true},
        {"2nd, outside ahead", 2, -10, 2100, false},
        {"2nd, inside behind", 2, -10, -4900, true},
        {"2nd, outside behind", 2, -10, -5100, false},
        // Tenth with no base: none, 5000 ahead and 2000 behind.
        {"10th, inside ahead", 10, 0, 4900, true},
        {"10th, outside ahead", 10, 0, 5100, false},
        {"10th, inside behind", 10, 0, -1900, true},
        {"10th, outside behind", 10, 0, -2100, false},
    };
    for (const Case& c : cases) {
        // A new race for each case, since a match changes the desired velocity and the timer.
        Pull t;
        t.a->racePosition = c.racePosition;
        t.a->catchUpBase = c.catchUpBase;
        placeAhead(t.r, *t.a, c.gap);
        // The timer tells the outcomes apart: a pulled car counts on from 7 to 8, and one outside
        // the window goes back to 0.
        t.a->catchUpTimer = 7;
        t.match();
        EXPECT_EQ(t.a->catchUpTimer, c.pulled ? 8 : 0) << c.name;
    }
}

TEST(MatchPlayerSpeed, SlowsAheadPullsFromBehindAndRests) {
    // Ahead past the wandering gap and faster than the player's pace: eased off.
    Pull ahead;
    ahead.a->racePosition = 10;
    placeAhead(ahead.r, *ahead.a, 1000);
    // The wanted speed starts above the player's 60, so easing off has room to show. The two
    // limits below accept any value between 39 and 68 instead of fixing an exact one.
    ahead.a->desiredVelocity.set(0, 0, 68);
    ahead.match();
    EXPECT_LT(ahead.a->desiredVelocity.z, 68);
    EXPECT_GT(ahead.a->desiredVelocity.z, 39);
    // No slower than the player's pace allows: untouched.
    Pull slow;
    slow.a->racePosition = 10;
    slow.a->speed = 30;
    placeAhead(slow.r, *slow.a, 1000);
    slow.a->desiredVelocity.set(0, 0, 68);
    slow.match();
    EXPECT_EQ(slow.a->desiredVelocity.z, 68);

    // Behind: pulled toward the player's velocity, cut to its top speed with nitro.
    Pull behind;
    placeAhead(behind.r, *behind.a, -1000);
    behind.match();
    EXPECT_EQ(behind.a->desiredVelocity, Vec3(0, 0, behind.a->topSpeedWithNitro()));

    // The player's car on the other leg of a hairpin, travelling the other way in
    // the world: its pace pulls, its direction does not turn the car round.
    for (const Vec3& v : {Vec3(0, 0, -60), Vec3(60, 0, 0)}) {
        // Both velocities have the same length as the usual (0, 0, 60), so the result must equal
        // the one for the straight road above; only the direction differs.
        Pull hairpin;
        hairpin.p.velocity = v;
        placeAhead(hairpin.r, *hairpin.a, -1000);
        hairpin.match();
        EXPECT_EQ(hairpin.a->desiredVelocity, Vec3(0, 0, hairpin.a->topSpeedWithNitro()))
            << v.x << " " << v.z;
    }

    // After 400 steps of pulling it rests for 80.
    Pull rest;
    placeAhead(rest.r, *rest.a, -1000);
    // At 400 the timer still counts, to 401, but the wanted speed stays at 50. The rest ends when
    // the count would reach 480, so 479 goes to 0 and pulling can start again.
    rest.a->catchUpTimer = 400;
    rest.match();
    EXPECT_EQ(rest.a->desiredVelocity.z, 50);
    EXPECT_EQ(rest.a->catchUpTimer, 401);
    rest.a->catchUpTimer = 479;
    rest.match();
    EXPECT_EQ(rest.a->catchUpTimer, 0);

    // Nothing while the player's car is slow, crashed, busted or going backwards.
    for (uint32_t f :
         {0u, uint32_t{kCarCrashed}, uint32_t{kCarBusted}, uint32_t{kCarMovingBackwards}}) {
        Pull off;
        placeAhead(off.r, *off.a, -1000);
        // With the pull switched off the timer must drop from 9 to 0, not merely stop, so that the
        // next pull starts with its full 400 steps.
        off.a->catchUpTimer = 9;
        // The 0 in the list stands for the case without a flag, where the player's car is slowed
        // to 51 instead. That is too slow for a pull, while the 60 set up by Pull is enough.
        if (f)
            off.p.flags |= f;
        else
            off.p.speed = 51;
        off.match();
        EXPECT_EQ(off.a->catchUpTimer, 0) << f;
        EXPECT_EQ(off.a->desiredVelocity.z, 50) << f;
    }
}

}  // namespace

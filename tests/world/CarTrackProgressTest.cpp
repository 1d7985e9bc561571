// Where a car is along the track: laps, the distance between cars, the road's
// direction and turn at the car, and putting a car back on the road.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/MotionRing.h"
#include "tests/world/TestCar.h"
#include "tests/world/TestWorldObject.h"
#include "world/Car.h"
#include "world/RaceCarList.h"
#include "world/TrafficCar.h"

namespace {

using motionring::onFirstStraight;

// Each case sets a fresh car on the listed segments in turn and calls updateLapProgress once per
// visit, with no driving in between. Only the order of the quarters matters: a lap needs 1, 2, 3
// and then 0, while 0 to 3 crosses the start line backwards.
TEST(CarLaps, QuartersAndLaps) {
    // A ring of 32 segments: quarters start at segments 0, 8, 16 and 24.
    struct Visit {
        int32_t segment;
        int32_t lapSteps = 0;  // the lap's time when the car gets there
    };
    // lapMark keeps a debt of backward crossings. Going from segment 0 to 31 takes it to -1, and
    // crossing forward again repays it without counting a lap. A car driven all the way round
    // backwards ends in quarter 0 still at -1.
    struct Case {
        const char* name;
        bool player;
        // Place 1 is the leader. A leading opponent's lap adds 768: 768 becomes 1536, while 2000
        // would become 2768 and is held at 2304, three times 768.
        int32_t place, nitro;
        std::vector<Visit> visits;
        int32_t laps, lapMark, bestLap, lastLap, nitroAfter;
        // One entry per counted lap, true when it beat the best so far: 100, 120 and 90 give true,
        // false, true. The first lap is a best one although bestLapSteps is still 0.
        std::vector<bool> bestLaps;
    } cases[] = {
        {"a lap counts", false, 3, 768, {{8}, {16}, {24}, {0, 100}}, 1, 0, 100, 100, 768, {true}},
        {"back over the start line and forward again does not",
         false,
         3,
         768,
         {{31}, {0}},
         0,
         0,
         0,
         0,
         768,
         {}},
        {"a lap driven backwards counts nothing",
         false,
         3,
         768,
         {{31}, {24}, {16}, {8}, {0}},
         0,
         -1,
         0,
         0,
         768,
         {}},
        {"a full lap after going back counts",
         false,
         3,
         768,
         {{31}, {0}, {8}, {16}, {24}, {0, 90}},
         1,
         0,
         90,
         90,
         768,
         {true}},
        {"the best lap and its byte",
         true,
         3,
         768,
         {{8}, {16}, {24}, {0, 100}, {8}, {16}, {24}, {0, 120}, {8}, {16}, {24}, {0, 90}},
         3,
         0,
         90,
         90,
         768,
         {true, false, true}},
        {"a leading opponent gets 768 nitro",
         false,
         1,
         768,
         {{8}, {16}, {24}, {0, 100}},
         1,
         0,
         100,
         100,
         1536,
         {true}},
        {"within the reserve",
         false,
         1,
         2000,
         {{8}, {16}, {24}, {0, 100}},
         1,
         0,
         100,
         100,
         2304,
         {true}},
        {"the leading player gets none",
         true,
         1,
         768,
         {{8}, {16}, {24}, {0, 100}},
         1,
         0,
         100,
         100,
         768,
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder empty(TestDataFolder::kEmpty);
        FakeRace race;
        auto track = motionring::ring(4);
        // The visits are written for quarters of 8 segments, so another ring size would make the
        // cases meaningless. The sizes used in these tests follow 4 * n + 16: ring(4) has 32
        // segments, ring(10) 56 and ring(21) 100.
        ASSERT_EQ(track->segmentCount, 32);
        auto car = testcar::make(c.player ? kCarPlayer : 0u);
        car->racePosition = c.place;
        car->nitroReserve = c.nitro;
        for (const Visit& v : c.visits) {
            car->lapSteps = v.lapSteps;
            car->segment = v.segment;
            car->updateLapProgress(*track);
        }
        EXPECT_EQ(car->laps, c.laps);
        EXPECT_EQ(car->lapMark, c.lapMark);
        EXPECT_EQ(car->bestLapSteps, c.bestLap);
        EXPECT_EQ(car->lastLapSteps, c.lastLap);
        EXPECT_EQ(car->nitroReserve, c.nitroAfter);
        EXPECT_EQ(race.bestLaps, c.bestLaps);
        if (c.laps > 0) {
            EXPECT_EQ(car->lapSteps, 0);
        }
    }
}

// Quarters are counted from startSegment and wrap at the ring's end. With the line at 30, segment
// 6 is 6 - 30 + 32 = 8 segments on and opens quarter 1. Segment 30 is quarter 0, though counted
// from segment 0 it would be in quarter 3.
TEST(CarLaps, TheStartLineIsTheTracksStartSegment) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto track = motionring::ring(4);
    track->startSegment = 30;
    auto car = testcar::make();
    for (int32_t s : {6, 14, 22, 30}) {
        car->segment = s;
        car->updateLapProgress(*track);
    }
    EXPECT_EQ(car->laps, 1);
    EXPECT_EQ(car->lapQuarter, 0);
}

// The opponent has to go first on the shared track: the player's lap sets the counters of the 'N'
// objects to 0, and after that they could no longer show that an opponent's lap leaves them alone.
TEST(CarLaps, NitroPickupsComeBackForThePlayer) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto track = motionring::ring(4);
    track->objectCount = 3;
    track->objects.reset(new TrackObject[3]);
    const int32_t types[3] = {'N', 'Q', 'N'};
    for (int i = 0; i < 3; ++i) {
        track->objects[i].type = types[i];
        track->objects[i].counter = 1;  // taken
    }
    auto lap = [&](Car& car) {
        for (int32_t s : {8, 16, 24, 0}) {
            car.segment = s;
            car.updateLapProgress(*track);
        }
    };
    auto opponent = testcar::make();
    lap(*opponent);
    EXPECT_EQ(track->objects[0].counter, 1);
    auto player = testcar::make(kCarPlayer);
    lap(*player);
    EXPECT_EQ(track->objects[0].counter, 0);
    EXPECT_EQ(track->objects[1].counter, 1);  // cash stays taken
    EXPECT_EQ(track->objects[2].counter, 0);
}

// The result is positive when this car is ahead. Far apart, it is the segments between the cars
// times the length of this car's segment, plus the difference of the fractions as a share of that
// length. Near, it comes from the coordinates.
TEST(CarTrackDistance, AcrossTheStartLineAndAlongTheSegment) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto track = motionring::ring(21);
    ASSERT_EQ(track->segmentCount, 100);
    ASSERT_EQ(track->segments[1].length, 640);
    ASSERT_EQ(track->segments[10].length, 640);
    ASSERT_EQ(track->segments[99].length, 617);  // it closes the ring
    struct Case {
        const char* name;
        // From 99 and 3072 to 1 and 1024 it is 2 * 640 + (1024 - 3072) * 640 / 4096 = 1280 - 320 =
        // 960. One unit of fraction behind is about -0.16 and floors to -1. At exactly half a
        // ring, 10 - 60 stays -50 and does not become 50.
        int32_t segment, fraction, otherSegment, otherFraction;
        Vec3 offset;  // of this car from the other's place, which is at its segment
        int32_t distance;
    } cases[] = {
        // Far apart: by segments, the short way round.
        {"from 99 to 1 of 100 is 2 segments", 1, 0, 99, 0, {0, 9000, 0}, 2 * 640},
        {"from 1 back to 99 is -2", 99, 0, 1, 0, {0, 9000, 0}, -2 * 617},  // 99 is this car's
                                                                           // segment
        {"the fractions count on this car's segment",
         1,
         1024,
         99,
         3072,
         {0, 9000, 0},
         2 * 640 - 320},
        {"a fraction behind floors", 1, 0, 1, 1, {0, 9000, 0}, -1},
        {"half way round keeps its side", 10, 0, 60, 0, {0, 9000, 0}, -50 * 640},
        {"by coordinates 5001 apart", 12, 0, 4, 0, {5001, 0, 0}, 8 * 640},
        // Near: along the other car's segment.
        {"100 ahead", 5, 0, 5, 2048, {0, 0, 100}, 100},
        {"100 behind", 5, 0, 5, 2048, {0, 0, -100}, -100},
        {"beside it", 5, 0, 5, 2048, {300, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto car = testcar::make(), other = testcar::make();
        other->segment = c.otherSegment;
        other->alongFraction = c.otherFraction;
        // The other car stands in the middle of segment 5 whatever its segment says, so in the far
        // cases the offset only selects the count by segments. In the near cases the fractions
        // alone would give -2048 * 640 / 4096 = -320, so the expected 100 must come from the
        // coordinates.
        other->position = onFirstStraight(5, 2048, 0);
        car->segment = c.segment;
        car->alongFraction = c.fraction;
        car->position.set(other->position.x + c.offset.x, other->position.y + c.offset.y,
                          other->position.z + c.offset.z);
        EXPECT_EQ(car->trackDistanceTo(*other, *track), c.distance);
    }
}

// Six centres worked by hand (not a drivable road): the measures read only the
// centres, the turns and the car's fraction; the last stretch has no length.
std::unique_ptr<Track> handRing() {
    auto t = std::make_unique<Track>();
    t->segmentCount = 6;
    t->segments.reset(new TrackSegment[6]);
    const Vec3 centres[6] = {{0, 0, 0},     {-1, 0, 100},  {-2, 0, 200},
                             {100, 0, 300}, {200, 0, 300}, {200, 0, 300}};
    // The bend of a turn is the turn less 4096 when positive, and plus 4096 when zero or negative.
    // A turn of 0 therefore bends by 4096, not -4096.
    const int16_t turns[6] = {4096, 3000, -3500, 0, -4096, 100};
    for (int i = 0; i < 6; ++i) {
        t->segments[i].points[kCentrePoint] = centres[i];
        t->segments[i].turn = turns[i];
    }
    return t;
}

TEST(CarTrackMeasures, AgainstAHandWorkedRing) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto track = handRing();
    auto car = testcar::make();
    struct Ahead {
        int32_t segment, fraction;
        Vec3 direction;
    } ahead[] = {
        // a = P3 - (P1 + P2) / 2 = (101, 0, 150) (the half of -3 truncates to -1),
        // b = P4 - (P2 + P3) / 2 = (151, 0, 50).
        {2, 0, {101, 0, 150}},
        {2, 2048, {126, 0, 100}},
        {2, 1000, {113, 0, 125}},
        // Round the ring: a = P0 - P4 = (-200, 0, -300), b = P1 - (P5 + P0) / 2 =
        // (-101, 0, -50); the blend truncates toward zero.
        {5, 1000, {-175, 0, -238}},
    };
    // The weighted sum is divided once, at the end. For fraction 1000, z is (150 * 3096 + 50 *
    // 1000) / 4096 = 125.6 and gives 125; truncating the change by itself, 150 - 24, would give
    // 126.
    for (const Ahead& a : ahead) {
        car->segment = a.segment;
        car->alongFraction = a.fraction;
        EXPECT_EQ(car->trackDirectionAhead(*track), a.direction) << a.segment << " " << a.fraction;
    }
    // The bend of each turn: 0 straight (4096), -1096 (3000), 596 (-3500), 4096 (0),
    // 0 (-4096), -3996 (100).
    struct Bias {
        int32_t segment;
        bool wrongWay;
        int32_t bias;
    } biases[] = {{1, false, -1096 + 596}, {1, true, 1096},  {5, false, -3996},
                  {0, true, 3996},         {3, false, 4096}, {2, true, -(596 - 1096)}};
    // The bias adds the bends of the car's segment and the next one in its direction of travel,
    // and changes sign for the wrong way. Segment 1 takes bends 1 and 2 forward, but 1 and 0 the
    // wrong way: -(-1096 + 0) = 1096.
    for (const Bias& b : biases) {
        car->segment = b.segment;
        car->flags = b.wrongWay ? kCarWrongWay : 0u;
        EXPECT_EQ(car->turnSteerBias(*track), b.bias) << b.segment << " " << b.wrongWay;
    }
    car->flags = 0;
    car->segment = 1;
    // A segment's stretch runs from the previous segment's centre to its own, here P1 - P0, and
    // keeps its length.
    EXPECT_EQ(car->segmentDirection(*track), Vec3(-1, 0, 100));
    // Along the stretch from P3 to P4 (+x): 50 past P3, and 10 short of it.
    car->segment = 4;
    car->position.set(150, 0, 290);
    EXPECT_EQ(car->distanceIntoSegment(*track), 50);
    car->position.set(90, 0, 310);
    EXPECT_EQ(car->distanceIntoSegment(*track), -10);
    // A stretch without length gives no direction and no distance.
    car->segment = 5;
    EXPECT_EQ(car->segmentDirection(*track), Vec3());
    EXPECT_EQ(car->distanceIntoSegment(*track), 0);
    auto other = testcar::make();
    other->segment = 5;
    other->position.set(200, 0, 300);
    car->position.set(210, 0, 350);
    // The cars are near, so the measure runs along the other car's stretch; without a length it
    // has to give 0 rather than divide by it.
    EXPECT_EQ(car->trackDistanceTo(*other, *track), 0);
}

TEST(CarPlacement, StepsBackPastTakenPlaces) {
    // Ring of 56: sections 0..9 on the first straight. The car asks for segment 8
    // at half its fraction: lane point 6 lies at x 328, lane point 2 at -328.
    constexpr int32_t kFront = 100;
    // A place needs a road strip on its segment and on both neighbours: with strip 7 missing, 8, 7
    // and 6 are refused and 5 is taken. A refusal steps back one segment, but the sixth, after 8
    // down to 3, goes on at 7 with the lanes swapped. With no road at all, 7, 6, 5 and 4 are
    // refused next, and the tenth refusal leaves the car at 4.
    struct Case {
        const char* name;
        // The lateral is a share of 4096 between the two lane points: 1024 gives 328 - 656 * 1024
        // / 4096 = 164.
        int32_t lateral;
        std::function<int16_t(int)> look;
        // Blockers: traffic (true) or cars, placed at (segment, lateral side 0 or 4096).
        std::vector<std::pair<int, int32_t>> cars;
        bool traffic, inactive;
        int32_t segment;
        Vec3 position;
    } cases[] = {
        {"a free place", 0, nullptr, {}, false, false, 8, {328, 0, 7 * 640 + 320}},
        {"the lateral mixes the lanes", 1024, nullptr, {}, false, false, 8, {164, 0, 4800}},
        {"no road strip ahead refuses",
         0,
         [](int s) { return s == 9 ? motionring::kNoRoadLook : motionring::kRoadLook; },
         {},
         false,
         false,
         7,
         {328, 0, 6 * 640 + 320}},
        {"no road strip behind refuses",
         0,
         [](int s) { return s == 7 ? motionring::kNoRoadLook : motionring::kRoadLook; },
         {},
         false,
         false,
         5,
         {328, 0, 4 * 640 + 320}},
        {"a traffic car in the place refuses",
         0,
         nullptr,
         {{8, 0}},
         true,
         false,
         7,
         {328, 0, 6 * 640 + 320}},
        {"another car in the place refuses",
         0,
         nullptr,
         {{8, 0}},
         false,
         false,
         7,
         {328, 0, 6 * 640 + 320}},
        {"an inactive car does not", 0, nullptr, {{8, 0}}, false, true, 8, {328, 0, 7 * 640 + 320}},
        {"a car on the other lane does not",
         0,
         nullptr,
         {{8, 4096}},
         false,
         false,
         8,
         {328, 0, 7 * 640 + 320}},
        {"the sixth refusal jumps ahead with the lanes swapped",
         0,
         nullptr,
         {{8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}},
         false,
         false,
         7,
         {-328, 0, 6 * 640 + 320}},
        {"after ten refusals the last place tried stays",
         0,
         [](int) { return motionring::kNoRoadLook; },
         {},
         false,
         false,
         4,
         {-328, 0, 3 * 640 + 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder empty(TestDataFolder::kEmpty);
        auto track = motionring::ring(10, nullptr, c.look);
        std::unique_ptr<Car> racers[RaceCarList::kRacerSlots];
        racers[0] = testcar::make(0, kFront);
        Car& car = *racers[0];
        // The list is made while the blockers' slots are still empty, so it has to read the slots
        // when placeOnTrack asks. Slot 0 is the car itself, which must not block its own place.
        RaceCarList list(racers, RaceCarList::kRacerSlots, nullptr, 0);
        auto placeOf = [](int s, int32_t lateral) {
            return onFirstStraight(s, 2048, lateral == 0 ? 328 : -328);
        };
        for (size_t i = 0; i < c.cars.size(); ++i) {
            const Vec3 at = placeOf(c.cars[i].first, c.cars[i].second);
            if (c.traffic) {
                auto t = std::make_unique<TrafficCar>();
                t->trafficFlags = 0;  // placed on the road
                t->model.reset(new Mesh);
                t->model->bounds[0] = 50;
                t->position = at;
                track->trafficCars[i] = std::move(t);
            } else {
                racers[i + 1] = testcar::make(c.inactive ? kCarInactive : 0u, kFront);
                racers[i + 1]->position = at;
            }
        }
        car.segment = 8;
        car.alongFraction = 2048;
        car.placeOnTrack(c.lateral, *track, list);
        EXPECT_EQ(car.segment, c.segment);
        EXPECT_EQ(car.position, c.position);
        // The expected segments, 4 to 8, are all in quarter 0: 8 * 4 / 56 truncates to 0.
        EXPECT_EQ(car.lapQuarter, c.segment * 4 / 56);
    }
}

// The blocker stands at the same z as the wanted place, so x decides. Two fronts of 100 reach 200:
// at 200 the place is free, at 199 it is refused and the car goes to segment 7, clear of the
// blocker in z.
TEST(CarPlacement, JustOutOfReachIsFree) {
    // Reach: both front extents, in x and in z.
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto track = motionring::ring(10);
    std::unique_ptr<Car> racers[2] = {testcar::make(0, 100), testcar::make(0, 100)};
    RaceCarList list(racers, 2, nullptr, 0);
    for (const auto& [dx, segment] : {std::pair<int32_t, int32_t>{200, 8}, {199, 7}}) {
        // placeOnTrack overwrites the segment, so the wish is set again for each distance.
        racers[0]->segment = 8;
        racers[0]->alongFraction = 2048;
        racers[1]->position = onFirstStraight(8, 2048, 328 + dx);
        racers[0]->placeOnTrack(0, *track, list);
        EXPECT_EQ(racers[0]->segment, segment) << dx;
    }
}

}  // namespace

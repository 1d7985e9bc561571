// The traffic pattern over rings built in memory: the spawn tables, the scrolling
// by direction mode and table, the ten placed segments, the clock of a long race,
// and the swerves and crashes the placement plays back.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/TestDataFolder.h"
#include "tests/world/TrafficFixture.h"
#include "world/CrashAnimation.h"

namespace {

using namespace trafficfixture;
using namespace TrafficSpawn;

int32_t wrap(int64_t s, int32_t n) {
    return static_cast<int32_t>(((s % n) + n) % n);
}

TrafficCar& carNumber(Track& t, uint32_t number) {
    return *t.trafficCars[number - 1];
}

// A track of n segments with only what the spawn tables read.
std::unique_ptr<Track> spawnRing(int32_t n, int32_t spacing, int32_t seed) {
    auto t = std::make_unique<Track>();
    t->segmentCount = n;
    t->spawnSpacing = spacing;
    t->trafficSeed = seed;
    t->distributeTrafficSpawns();
    return t;
}

TEST(TrafficSpawns, SpacingOnePacksEightCarsThenWaitsForTheFirst) {
    auto t = spawnRing(60, 1, 9);
    // Car numbers 1..8 on consecutive segments; number 1 comes back ten after its first use.
    for (int32_t p = 0; p < 60; ++p) {
        const uint32_t expected = (p < 50 && p % 10 < 8) ? static_cast<uint32_t>(p % 10 + 1) : 0;
        EXPECT_EQ(t->spawnTables[0][p], expected) << p;
    }
}

TEST(TrafficSpawns, NumbersKeepTheirDistanceAndTheLastTenStayEmpty) {
    const int32_t n = 4000;
    for (int32_t spacing : {1, 3, 7, 12}) {
        auto t = spawnRing(n, spacing, 31337);
        double meanGap[2] = {};
        for (int table = 0; table < 2; ++table) {
            const uint32_t first = table == 0 ? 1 : 9;
            const int32_t widest = std::max(spacing * (table == 0 ? 1 : 5), 3);
            int32_t lastUse[17];
            std::fill(lastUse, lastUse + 17, -1000);
            int32_t previous = -1, count = 0, span = 0;
            for (int32_t p = 0; p < n; ++p) {
                const uint32_t e = t->spawnTables[table][p];
                if (e == 0) continue;
                ASSERT_GE(e, first) << spacing;
                ASSERT_LT(e, first + 8) << spacing;
                EXPECT_GE(p - lastUse[e], 10) << "number " << e << " at " << p;
                lastUse[e] = p;
                EXPECT_LT(p, n - 10);
                if (previous >= 0) {
                    EXPECT_LE(p - previous, widest) << spacing << " table " << table;
                    span += p - previous;
                    ++count;
                }
                previous = p;
            }
            ASSERT_GT(count, 0);
            meanGap[table] = double(span) / count;
        }
        // The second table is five times sparser (while the reuse rule does not bind).
        if (spacing >= 7) {
            EXPECT_GT(meanGap[1] / meanGap[0], 4.0) << spacing;
            EXPECT_LT(meanGap[1] / meanGap[0], 6.0) << spacing;
        }
    }
}

TEST(TrafficSpawns, TheSeedMakesThePattern) {
    auto a = spawnRing(500, 4, 1234), b = spawnRing(500, 4, 1234), c = spawnRing(500, 4, 1235);
    EXPECT_EQ(a->spawnTables[0], b->spawnTables[0]);
    EXPECT_EQ(a->spawnTables[1], b->spawnTables[1]);
    EXPECT_NE(a->spawnTables[0], c->spawnTables[0]);
}

class TrafficPlacement : public ::testing::Test {
  protected:
    TestDataFolder data_{TestDataFolder::kEmpty};
};

TEST_F(TrafficPlacement, ScrollsByModeAndTable) {
    const int32_t n = 24;
    struct Row {
        int mode, table;
        bool against;     // faces against the segment direction
        int direction;    // +1 forward along the ring, -1 backward
        int32_t advance;  // fraction of a segment per step at speed 256, in 4096ths
        bool inside;      // drives on the point-0 half of the road (the right of travel)
    } rows[] = {
        {0, 0, false, 1, 256, true},  {0, 1, true, -1, 64, false},   {1, 0, false, 1, 256, true},
        {1, 1, false, 1, 256, false}, {2, 0, true, -1, 64, false},   {2, 1, true, -1, 64, true},
        {3, 0, false, -1, 256, true}, {3, 1, false, -1, 256, false},
    };
    for (const Row& r : rows) {
        for (int32_t speed : {256, 4096}) {
            auto t = circle(n);
            setUpTraffic(*t, r.mode, speed);
            const uint32_t number = r.table == 0 ? 1 : 9;
            const int32_t entry = 12;
            t->spawnTables[r.table][entry] = number;
            const int64_t advance = int64_t{r.advance} * speed / 256;
            Vec3 before;
            for (int step = 0; step < 40; ++step) {
                const int64_t offset = advance * step;
                const int32_t s = wrap(entry + r.direction * (offset / 4096), n);
                const int32_t fraction = static_cast<int32_t>(offset % 4096);
                t->placeTraffic(wrap(s - 4, n), 256 * step, 256 * (step - 1));
                const TrafficCar& c = carNumber(*t, number);
                const std::string what = "mode " + std::to_string(r.mode) + " table " +
                                         std::to_string(r.table) + " speed " +
                                         std::to_string(speed) + " step " + std::to_string(step);
                ASSERT_FALSE(c.inactive()) << what;
                EXPECT_EQ(c.segment, s) << what;
                EXPECT_EQ(c.alongFraction, fraction) << what;
                EXPECT_EQ(c.spawnIndex, entry) << what;
                EXPECT_EQ(c.spawnTableIndex, r.table) << what;
                EXPECT_EQ(c.spawnEntry, &t->spawnTables[r.table][entry]) << what;
                const Vec3& p = t->segments[s].points[4];
                const Vec3& q = t->segments[wrap(s + 1, n)].points[4];
                const int64_t along =
                    int64_t{c.forwardX} * (q.x - p.x) + int64_t{c.forwardZ} * (q.z - p.z);
                EXPECT_EQ(along < 0, r.against) << what;
                EXPECT_EQ(radiusOf(c.position) < kRadius, r.inside) << what;
                // The velocity is the step's move, also in the step that crosses into
                // the next segment (not a jump back along the new one). Mode 3 runs each
                // segment forward while its pattern scrolls back: its crossing is a jump.
                if (speed == 256 && step > 0 && (fraction != 0 || r.mode != 3)) {
                    EXPECT_EQ(c.velocity, Vec3(c.position.x - before.x, c.position.y - before.y,
                                               c.position.z - before.z))
                        << what;
                }
                before = c.position;
            }
        }
    }
}

TEST_F(TrafficPlacement, OnlyTheEntriesOfTheTenSegmentsArePlaced) {
    const int32_t n = 60;
    auto t = circle(n);
    setUpTraffic(*t, 0, 256, 1);
    t->distributeTrafficSpawns();
    for (int32_t start : {0, 7, 45, 55}) {
        std::set<uint32_t> expected;
        for (int i = 0; i < 10; ++i) {
            for (int table = 0; table < 2; ++table) {
                const uint32_t e = t->spawnTables[table][wrap(start + i, n)] & kCarMask;
                if (e) expected.insert(e);
            }
        }
        t->placeTraffic(start, 0, 0);
        for (uint32_t number = 1; number <= 16; ++number) {
            const TrafficCar& c = carNumber(*t, number);
            EXPECT_EQ(!c.inactive(), expected.count(number) == 1) << start << " car " << number;
            if (!c.inactive()) {
                EXPECT_LT(wrap(c.segment - start, n), 10);
            }
        }
    }
    // Traffic off places nothing.
    t->trafficEnabled = 0;
    t->placeTraffic(0, 0, 0);
    for (auto& c : t->trafficCars) EXPECT_TRUE(c->inactive());
}

TEST_F(TrafficPlacement, AnHourOfClockOnARingShorterThanTheStretch) {
    const int32_t n = 6;
    auto t = circle(n);
    setUpTraffic(*t, 0, 4096);
    t->spawnTables[0][2] = 1;
    t->spawnTables[1][4] = 9;
    // An hour of steps and a little more: the clock times the speed passes 32 bits.
    const int32_t clock = 256 * 57601 + 5;
    t->placeTraffic(4, clock, clock - 256);
    const int64_t forward = int64_t{clock} * 4096 >> 8, backward = int64_t{clock} * 4096 >> 10;
    const TrafficCar& a = carNumber(*t, 1);
    const TrafficCar& b = carNumber(*t, 9);
    ASSERT_FALSE(a.inactive());
    ASSERT_FALSE(b.inactive());
    EXPECT_EQ(a.segment, wrap(2 + forward / 4096, n));
    EXPECT_EQ(a.alongFraction, forward % 4096);
    EXPECT_EQ(b.segment, wrap(4 - backward / 4096, n));
    EXPECT_EQ(b.alongFraction, backward % 4096);
    EXPECT_EQ(a.alongFraction, 80);
}

// A car standing still on a one-way ring, with the reaction in its entry.
struct Standing {
    std::unique_ptr<Track> track = circle(24);
    uint32_t* entry = nullptr;
    TrafficCar* car = nullptr;
    Vec3 lane;  // where it stands without a reaction

    explicit Standing(int32_t speed = 0) {
        setUpTraffic(*track, 1, speed);
        entry = &track->spawnTables[0][5];
        *entry = 1;
        car = &carNumber(*track, 1);
        track->placeTraffic(2, 0, 0);
        lane = car->position;
    }
};

TEST_F(TrafficPlacement, ASwerveGoesOutAndBackOverFortyFiveSteps) {
    Standing s;
    // The offsets of the lane geometry at the timers that bound the swerve.
    TrafficCar& c = *s.car;
    c.forwardX = 4096, c.forwardZ = 0;
    const Vec3 a(0, 0, 0), b(1000, 0, 0);
    const struct { int32_t timer, k; } bounds[] = {{0, 0}, {14, 28}, {15, 30}, {44, 1}};
    for (const auto& w : bounds) {
        const Vec3 p = c.lanePosition(0, kSwerving | kSideA, w.timer, a, a, b, b, 0);
        EXPECT_EQ(p, Vec3(0, 0, 8 * w.k)) << w.timer;
        const Vec3 q = c.lanePosition(0, kSwerving | kAlongA, w.timer, a, a, b, b, 0);
        EXPECT_EQ(q, Vec3(-4 * w.k, 0, 0)) << w.timer;
    }
    // Played back: timers 1..44 one per placement, then the reaction ends.
    *s.entry |= (kSwerving | kSideA | kKept) << kReactionShift;
    for (int32_t step = 1; step <= 45; ++step) {
        s.track->placeTraffic(2, 0, 0);
        const int32_t timer = static_cast<int32_t>((*s.entry & kTimerMask) >> kTimerShift);
        const int64_t dx = c.position.x - s.lane.x, dz = c.position.z - s.lane.z;
        const int32_t offset =
            static_cast<int32_t>(std::llround(std::sqrt(double(dx * dx + dz * dz)) / 8));
        if (step < 45) {
            EXPECT_EQ(timer, step);
            EXPECT_EQ(offset, step < 15 ? 2 * step : 45 - step) << step;
        } else {
            EXPECT_EQ(timer, 0);
            EXPECT_EQ(offset, 0);
            EXPECT_EQ(*s.entry & kReactionMask, kKept << kReactionShift);
        }
    }
}

TEST_F(TrafficPlacement, ACrashPlaysItsTumbleThenTheCarStaysHidden) {
    Standing s(256);
    const int32_t id = 5;
    const int32_t frames = crashAnimationTable()[id].frameCount;
    ASSERT_GT(frames, 2);
    *s.entry |= ((kCrashing | kSideA) << kReactionShift) | (uint32_t{id} << kCrashIdShift) |
                kCrashMirrored | (4u << kStrengthShift);
    TrafficCar& c = *s.car;
    int32_t step = 1;
    for (int32_t frame = 0; frame < frames - 1; ++frame, ++step) {
        s.track->placeTraffic(wrap(c.segment - 3, 24), 256 * step, 256 * (step - 1));
        ASSERT_FALSE(c.inactive()) << frame;
        EXPECT_EQ(c.crashFrame, frame);
        EXPECT_EQ(c.crashAnimation, id);
        EXPECT_EQ(c.crashSide, 1);
        EXPECT_FALSE(c.canBeHit());
        EXPECT_EQ(c.position.y,
                  c.roadHeight + crashAnimationTable()[id].frames[frame].offset.y * 3 / 4);
    }
    const int32_t last = c.segment;
    s.track->placeTraffic(wrap(last - 3, 24), 256 * step, 256 * (step - 1));
    EXPECT_TRUE(c.inactive());
    EXPECT_EQ(*s.entry & (kHidden << kReactionShift), kHidden << kReactionShift);
    // Two laps of the pattern later the entry has come round many times: never placed again.
    for (int32_t k = 1; k <= 2 * 24 * 16; ++k) {
        const int32_t clock = 256 * (step + k);
        const int32_t at = wrap(5 + (clock / 256) / 16, 24);
        s.track->placeTraffic(wrap(at - 3, 24), clock, clock - 256);
        ASSERT_TRUE(c.inactive()) << k;
    }
}

TEST_F(TrafficPlacement, TheCrashPushGrowsFastThenLevelsOff) {
    Standing s;
    TrafficCar& c = *s.car;
    c.forwardX = 4096, c.forwardZ = 0;  // its side points along +z
    c.crashAnimation = 3;
    const int32_t frames = crashAnimationTable()[3].frameCount;
    const Vec3 a(0, 0, 0);
    std::vector<int32_t> pushed;
    for (int32_t timer = 0; timer <= frames; ++timer) {
        const Vec3 p = c.lanePosition(0, kCrashing | kSideA, timer, a, a, a, a, 7);
        EXPECT_EQ(p.x, 0);
        EXPECT_LE(p.z, 0);  // away from the side vector
        pushed.push_back(-p.z);
    }
    EXPECT_EQ(pushed.front(), 0);
    for (size_t i = 1; i < pushed.size(); ++i) EXPECT_GE(pushed[i], pushed[i - 1]) << i;
    const int32_t firstGain = pushed[1] - pushed[0];
    const int32_t lastGain = pushed[frames] - pushed[frames - 1];
    EXPECT_GT(firstGain, 4 * std::max(lastGain, 1));
    // Strength 7 at the end: (7 x 3200 / 144) x frames / 2.
    EXPECT_NEAR(pushed[frames], 155 * frames / 2, 2);
    // Strength 0 and no side or direction bit push nothing.
    EXPECT_EQ(c.lanePosition(0, kCrashing | kSideA, frames / 2, a, a, a, a, 0), a);
    EXPECT_EQ(c.lanePosition(0, kCrashing, frames / 2, a, a, a, a, 7), a);
}

}  // namespace

// By-hand measure of how the built cities' corners balance a race at the easiest
// AI record: the racing driver races the first circuit of a city (car 7, the
// career's first car) over several seeds, and a table line per race gives its
// place, the lead of the best other car at its finish (segments; negative: it
// led), its mean speed, the field's mean braking steps, and per track the
// joints the computer brakes before. Run with
//   --gtest_also_run_disabled_tests --gtest_filter='Tracks/CornerBalance.*'
// (KORVANE_CORNER_SEEDS=n for n seeds, 10 by default). Lines also go to
// corner-balance.txt in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "race/RaceScene.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/race/harness/RacingDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/CityMap.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

constexpr int32_t kSharpTurn = 3192;  // the computer brakes before a |turn| below it
constexpr int kCareerCar = 7;
constexpr int kMaxTicks = 60000;

int64_t progressOf(const Car& c, const Track& t) {
    return int64_t{c.laps} * t.segmentCount + t.wrapSegment(int64_t{c.segment} - t.startSegment);
}

struct RaceLine {
    int place = 0;
    int64_t lead = 0;  // best other car's progress less the player's at its finish
    int64_t speedSum = 0, steps = 0, braking = 0, opponents = 0;
};

// The joints of a track: how many the computer brakes before, the sharpest, and
// how many turn more than 20 degrees.
std::string jointsOf(const Track& t) {
    int sharp = 0, over20 = 0, minTurn = 4096;
    for (int j = 0; j < t.segmentCount; ++j) {
        const int a = std::abs(int32_t{t.segments[j].turn});
        if (a < kSharpTurn) ++sharp;
        if (a < 3849) ++over20;  // cos 20 degrees
        minTurn = std::min(minTurn, a);
    }
    char text[128];
    std::snprintf(text, sizeof text,
                  "segments %d, joints > 20 deg %d, braking joints %d, min |turn| %d",
                  t.segmentCount, over20, sharp, minTurn);
    return text;
}

class CornerBalance : public ::testing::TestWithParam<int> {};

TEST_P(CornerBalance, DISABLED_FirstCircuitAtRecordZero) {
    const int k = GetParam();
    const int city = k / 2;
    const bool reversed = k % 2 == 1;
    const char* env = std::getenv("KORVANE_CORNER_SEEDS");
    const int seeds = env ? std::max(1, std::atoi(env)) : 10;
    FILE* out = std::fopen((std::string(KORVANE_BINARY_DIR) + "/corner-balance.txt").c_str(), "a");
    int wins = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        TestDataFolder data;
        RaceHarness::Options o;
        o.dataFolder = data.path();
        o.seed = static_cast<uint32_t>(seed);
        o.soundOn = false;
        RaceHarness h(o);
        ASSERT_TRUE(h.startUp());
        RaceHarness::RaceChoice choice;
        choice.city = city;
        choice.car = kCareerCar;
        choice.reversed = reversed;
        choice.difficulty = 0;
        ASSERT_TRUE(h.loadRace(choice));
        const RaceScene* race = h.race();
        ASSERT_NE(race, nullptr);
        if (seed == 1) {
            const std::string joints = jointsOf(*race->track);
            std::printf("city %d %s: %s\n", city, reversed ? "reverse" : "forward", joints.c_str());
            if (out)
                std::fprintf(out, "city %d %s: %s\n", city, reversed ? "reverse" : "forward",
                             joints.c_str());
        }
        RaceLine line;
        bool done = false;
        RaceHarness::Driver driver = racingDriver(RacingDriverOptions{});
        h.setDriver([&](const RaceScene& r, const Game& g) {
            const Car* p = r.playerCar();
            const Track& t = *r.track;
            if (p && !done && r.raceSteps >= RaceScene::kRunningStep) {
                ++line.steps;
                line.speedSum += p->speed;
                int64_t best = INT64_MIN;
                for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
                    const Car* c = r.racers[i].get();
                    if (!c || c == p) continue;
                    ++line.opponents;
                    if (c->flags & kCarBrakeLights) ++line.braking;
                    best = std::max(best, progressOf(*c, t));
                }
                if (p->finished || r.raceOver) {
                    done = true;
                    line.place = p->racePosition;
                    line.lead = best - progressOf(*p, t);
                }
            }
            return driver(r, g);
        });
        h.runUntil([&](const RaceHarness& hh) { return done || hh.race() != race; }, kMaxTicks);
        const int64_t others =
            std::max<int64_t>(1, line.opponents / std::max<int64_t>(1, line.steps));
        char text[200];
        std::snprintf(
            text, sizeof text,
            "city %d %s seed %2d: place %d lead %+4lld mean speed %3lld field braking %4lld "
            "steps/car of %lld",
            city, reversed ? "reverse" : "forward", seed, line.place,
            static_cast<long long>(line.lead),
            static_cast<long long>(line.speedSum / std::max<int64_t>(1, line.steps)),
            static_cast<long long>(line.braking / others), static_cast<long long>(line.steps));
        std::printf("%s\n", text);
        if (out) std::fprintf(out, "%s\n", text);
        EXPECT_TRUE(done) << text;
        if (line.place >= 1 && line.place <= 3) ++wins;
    }
    std::printf("city %d %s: won %d of %d\n", city, reversed ? "reverse" : "forward", wins, seeds);
    if (out) {
        std::fprintf(out, "city %d %s: won %d of %d\n", city, reversed ? "reverse" : "forward",
                     wins, seeds);
        std::fclose(out);
    }
}

// The corners as the player sees them: the first lap of seed 1, a frame as the
// player's car comes within a segment of each joint the computer brakes before
// (corner-<track>-<segment>.png) and the track's map (corner-map-<track>.png).
TEST_P(CornerBalance, DISABLED_FramesAtTheBrakingJoints) {
    const int k = GetParam();
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.soundOn = false;
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    RaceHarness::RaceChoice choice;
    choice.city = k / 2;
    choice.car = kCareerCar;
    choice.reversed = k % 2 == 1;
    choice.difficulty = 0;
    ASSERT_TRUE(h.loadRace(choice));
    const RaceScene* race = h.race();
    ASSERT_NE(race, nullptr);
    const Track& t = *race->track;
    const std::string folder = std::string(KORVANE_BINARY_DIR) + "/";
    citymap::draw(t).writePng(folder + "corner-map-" + std::to_string(k) + ".png");
    // Segment s's turn is the joint at the end of segment s + 1.
    std::vector<bool> wanted(t.segmentCount, false);
    for (int s = 0; s < t.segmentCount; ++s)
        if (std::abs(int32_t{t.segments[s].turn}) < kSharpTurn) wanted[t.wrapSegment(s)] = true;
    h.setDriver(racingDriver(RacingDriverOptions{}));
    int last = -1;
    h.runUntil(
        [&](const RaceHarness& hh) {
            const RaceScene* r = hh.race();
            if (r != race) return true;
            const Car* p = r->playerCar();
            if (!p || r->raceSteps < RaceScene::kRunningStep) return false;
            if (p->laps >= 1) return true;
            if (p->segment != last && wanted[t.wrapSegment(p->segment)])
                hh.writeFramePng(folder + "corner-" + std::to_string(k) + "-" +
                                 std::to_string(p->segment) + ".png");
            last = p->segment;
            return false;
        },
        kMaxTicks);
}

INSTANTIATE_TEST_SUITE_P(Tracks, CornerBalance, ::testing::Range(0, 12));

}  // namespace

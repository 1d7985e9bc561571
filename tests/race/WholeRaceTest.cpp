// Whole races of every type run headless through the harness, the player's car
// raced by the test driver with the player's keys, each to its end and the state
// after it; the same race gives the same digest twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "app/Game.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"

namespace {

struct WholeRace {
    const char* name;
    int city, event;
    int laps;         // -1: the race table's
    bool wins;        // the test driver's race ends in the results (else the question)
    uint64_t digest;  // the stored reference race's digest, 0 for the others
};

void PrintTo(const WholeRace& w, std::ostream* os) {
    *os << w.name;
}

struct Outcome {
    int32_t result = -2;
    int32_t standing = 0;
    int32_t laps = 0;
    bool results = false;   // left for the results screen
    bool question = false;  // the lost-race question opened
    uint64_t digest = 0;
};

Outcome runRace(const TestDataFolder& data, const WholeRace& w) {
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 7;
    RaceHarness h(o);
    Outcome out;
    if (!h.startUp()) return out;
    h.setDriver(lapDriver());
    RaceHarness::RaceChoice c;
    c.city = w.city;
    c.event = w.event;
    c.laps = w.laps;
    if (!h.loadRace(c)) return out;
    h.resetDigest();
    RaceScene* race = h.race();
    // Until the results are due or the question is up (at most 20 minutes of race);
    // the race is read while it lives.
    h.runUntil(
        [race, &out](const RaceHarness& hh) {
            if (hh.race() != race) return true;
            out.result = race->result;
            out.standing = race->finalStanding;
            out.laps = race->playerCar() ? race->playerCar()->laps : 0;
            out.question = race->endMenu != nullptr;
            return out.question || hh.game()->leaveRace != 0;
        },
        20 * 60 * 1000 / 16);
    out.results = h.game()->afterRaceState == kStateProgress;
    out.digest = h.digest();
    return out;
}

class WholeRaces : public ::testing::TestWithParam<WholeRace> {};

TEST_P(WholeRaces, RunToTheirEndTheSameTwice) {
    TestDataFolder data;
    const WholeRace& w = GetParam();
    const Outcome a = runRace(data, w);
    ASSERT_NE(a.result, -2) << "the race did not start";
    EXPECT_GE(a.result, 0) << "the race did not end";
    EXPECT_NE(a.results, a.question) << "results screen or the question, one of them";
    EXPECT_EQ(a.results, a.result == 1);
    EXPECT_EQ(a.results, w.wins);
    std::printf("%s: result %d, standing %d, laps %d, %s\n", w.name, a.result, a.standing, a.laps,
                a.results ? "results" : "question");
    const Outcome b = runRace(data, w);
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_EQ(a.standing, b.standing);
    // A change that alters the race on purpose takes the new digest, saying why.
    if (w.digest != 0) {
        EXPECT_EQ(a.digest, w.digest) << "0x" << std::hex << a.digest;
    }
}

// One race of each type: city 0's four and the money race of city 1.
INSTANTIATE_TEST_SUITE_P(
    EveryRaceType, WholeRaces,
    ::testing::Values(WholeRace{"circuit", 0, 0, 1, false, 0xad75c5a4a3c6a2b1ull},
                      WholeRace{"takedowns", 0, 1, 1, false, 0},
                      WholeRace{"police", 0, 2, 1, false, 0}, WholeRace{"duel", 0, 3, -1, false, 0},
                      WholeRace{"money", 1, 2, 1, false, 0}),
    [](const ::testing::TestParamInfo<WholeRace>& i) { return std::string(i.param.name); });

}  // namespace

// Loading a race through the real Game over a data folder of the test's own,
// one load step per tick.
#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "tests/race/RaceTestData.h"
#include "tests/race/harness/RaceHarness.h"
#include "world/Track.h"

namespace {

using racetest::addFixtureTrack;
using racetest::removeTracks;

RaceHarness::Options options(const TestDataFolder& data) {
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 5;
    return o;
}

TEST(RaceLoad, WithoutTheTrackTheLoadFailsAndTheGameStaysInTheMenus) {
    TestDataFolder data;
    removeTracks(data);
    RaceHarness h(options(data));
    EXPECT_FALSE(h.startUp(3000));
    Game& g = *h.game();
    EXPECT_EQ(g.state, kStateMenu);
    EXPECT_EQ(g.raceScene, nullptr);  // each half-built race dropped at once
    EXPECT_EQ(h.racesMade(), Game::kMaxLoadFailures);
}

TEST(RaceLoad, TheTrackStepLoadsTheChosenCityOneStepPerTick) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness h(options(data));
    ASSERT_TRUE(h.launch());
    // From the first start: the attract race's load, one step per tick.
    std::vector<int> steps;
    ASSERT_TRUE(h.runUntil(
        [&](const RaceHarness& r) {
            const Game& g = *r.game();
            if (g.state == kStateLoading && g.loadStepCount != 0) steps.push_back(g.loadStep);
            return g.state == kStateRace && r.race();
        },
        20000));
    // Steps 1 to 5 in a tick each, then the end of the load.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const Track direct(0, 8, 1, false);
    ASSERT_TRUE(direct.loaded());
    {
        const RaceScene& race = *h.race();
        ASSERT_NE(race.track, nullptr);
        EXPECT_EQ(race.track->segmentCount, direct.segmentCount);
        EXPECT_EQ(race.track->racerCount, 8);
        EXPECT_EQ(race.raceTrack(), race.track.get());
        EXPECT_EQ(h.game()->currentAiRecord, h.game()->aiRecords[h.game()->profile.aiEntry]);
    }

    // The duel of city 0, reversed, at the easiest difficulty: two racers, no traffic.
    ASSERT_EQ(eventTableRow(0, 3).raceType, kRaceDuel);
    RaceHarness::RaceChoice duel;
    duel.event = 3;
    duel.reversed = true;
    duel.difficulty = 0;
    ASSERT_TRUE(h.loadRace(duel));
    const RaceScene& race = *h.race();
    EXPECT_EQ(race.raceType, kRaceDuel);
    EXPECT_EQ(race.track->racerCount, 2);
    EXPECT_EQ(race.track->trafficEnabled, 0);
    EXPECT_EQ(race.track->reversedLayout, 1);
    EXPECT_EQ(h.game()->currentAiRecord, h.game()->aiRecords[0]);
    EXPECT_EQ(h.racesMade(), 2);
}

}  // namespace

// Loading a race through the real Game over a data folder of the test's own,
// one load step per tick.
#include <gtest/gtest.h>

#include <cstring>

#include <vector>

#include "app/Game.h"
#include "gfx/Mesh.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "tests/race/RaceTestData.h"
#include "tests/race/harness/RaceHarness.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

using racetest::addFixtureTrack;
using racetest::removeTracks;

// Loads whole races through the real Game and checks the scene that results: track, grid, models,
// paints, pursuers and the chosen AI record. A test fills a TestDataFolder, builds a RaceHarness
// on it, brings it up to the first race and may then load others from a RaceChoice. A further load
// makes a new race, so the tests fetch the race again after loadRace. The folder is declared
// before the harness and is therefore destroyed after it, which keeps the files in place while the
// game runs. The fixed seed keeps runs repeatable; gridOf replaces it with its own.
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
    // A failed load is tried again until kMaxLoadFailures races have been made, which racesMade
    // confirms below.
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
    // The predicate does two jobs: it notes loadStep while the game is loading and ends the run
    // once the race is up. A step that took two ticks would appear twice in the list.
    ASSERT_TRUE(h.runUntil(
        [&](const RaceHarness& r) {
            const Game& g = *r.game();
            if (g.state == kStateLoading && g.loadStepCount != 0) steps.push_back(g.loadStep);
            return g.state == kStateRace && r.race();
        },
        20000));
    // Steps 1 to 5 in a tick each, then the end of the load.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A track built directly for the same city and eight racers gives the segment count to expect.
    const Track direct(0, 8, 1, false);
    ASSERT_TRUE(direct.loaded());
    {
        // The block ends this reference before the duel's load makes a new race.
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
    // Difficulty 0 picks record 0, whereas the first race took the record named by the profile's
    // aiEntry.
    EXPECT_EQ(h.game()->currentAiRecord, h.game()->aiRecords[0]);
    EXPECT_EQ(h.racesMade(), 2);
}

}  // namespace

namespace {

using racetest::addFixtureTrack;

// Where grid slot g must stand: a point of a segment ahead of the start.
void expectOnGrid(const RaceScene& race, int g, int32_t segmentsAhead, int point) {
    SCOPED_TRACE(testing::Message() << "grid slot " << g);
    const Track& t = *race.track;
    const Car* car = race.racers[g].get();
    // An ASSERT in a helper leaves only the helper, so it protects the reads below but does not
    // stop the calling test.
    ASSERT_NE(car, nullptr);
    // The grid may run past the end of the segment list and wraps: with 60 segments and the start
    // at 58, four ahead is segment 2.
    const int32_t s = (t.startSegment + segmentsAhead) % t.segmentCount;
    EXPECT_EQ(car->segment, s);
    EXPECT_EQ(car->position.x, t.segments[s].points[point].x);
    EXPECT_EQ(car->position.z, t.segments[s].points[point].z);
    // The index falls towards the front: with 8 racers, slot 0, the player, has 8, slot 1 has 7
    // and slot 7 has 1.
    EXPECT_EQ(car->gridIndex, g == 0 ? t.racerCount : t.racerCount - g);
}

void expectPursuers(const RaceScene& race, bool present) {
    EXPECT_EQ(race.pursuers[0], nullptr);
    // Indexed by pursuer slot, with a filler for the empty slot 0. If kPursuerSlots grows, this
    // list must grow too, or the loop reads past its end.
    const int32_t units[] = {0,
                             kPoliceMotorbike,
                             kPoliceHelicopter,
                             kPoliceCopCar,
                             kPolicePatrolCar,
                             kPolicePatrolCar,
                             kPolicePatrolCar};
    for (int i = 1; i < RaceCarList::kPursuerSlots; ++i) {
        SCOPED_TRACE(testing::Message() << "pursuer " << i);
        const Car* p = race.pursuers[i].get();
        if (!present) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        // Pursuers are made together with the race but wait inactive at segment 0.
        EXPECT_TRUE(p->flags & kCarInactive);
        EXPECT_EQ(p->police, 1);
        EXPECT_EQ(p->policeUnit, units[i]);
        EXPECT_EQ(p->segment, 0);
    }
}

TEST(RaceLoad, GridAndPursuersInEveryCityBothWays) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness h(options(data));
    ASSERT_TRUE(h.startUp());
    int loaded = 0;
    for (int city = 0; city < kCityCount; ++city) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "city " << city << (reversed ? " reversed" : ""));
            // A city whose track does not load is passed over; the count at the end keeps the test
            // from succeeding with nothing loaded.
            if (!Track(city, 8, 1, reversed).loaded()) continue;
            ++loaded;
            RaceHarness::RaceChoice c;
            c.city = city;
            c.car = 2;
            c.paint = 1;
            c.reversed = reversed;
            ASSERT_TRUE(h.loadRace(c));
            const RaceScene& race = *h.race();
            ASSERT_EQ(race.raceType, kRaceCircuit);
            ASSERT_EQ(race.track->racerCount, 8);
            EXPECT_EQ(race.track->reversedLayout, reversed ? 1 : 0);
            expectOnGrid(race, 0, 0, 4);
            EXPECT_TRUE(race.racers[0]->flags & kCarPlayer);
            EXPECT_EQ(race.racers[0]->modelName, h.game()->carNames[2]);
            // Paint choice 1 is stored as 2 in racerPaints.
            EXPECT_EQ(race.racerPaints[0], 2);
            for (int g = 1; g < 8; ++g) {
                // Opponents stand in pairs: slots 1 and 2 one segment ahead, 3 and 4 two, up to
                // slot 7 alone at four. Odd slots take point 3 and lane -1, even ones point 5 and
                // lane 1.
                expectOnGrid(race, g, (g + 1) / 2, (g & 1) ? 3 : 5);
                EXPECT_EQ(race.racers[g]->lane, (g & 1) ? -1 : 1);
                EXPECT_FALSE(race.racers[g]->flags & kCarPlayer);
                // None of the player's model wears his paint.
                if (race.racers[g]->modelName == race.racers[0]->modelName) {
                    EXPECT_NE(race.racerPaints[g], race.racerPaints[0]);
                }
            }
            expectPursuers(race, true);
        }
    }
    EXPECT_GE(loaded, 2);  // at least the fixture city both ways
}

TEST(RaceLoad, DuelRivalAheadAndPoliceRaceWithoutPursuers) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness h(options(data));
    ASSERT_TRUE(h.startUp());
    ASSERT_EQ(eventTableRow(0, 3).raceType, kRaceDuel);
    ASSERT_EQ(eventTableRow(0, 2).raceType, kRacePolice);

    RaceHarness::RaceChoice duel;
    duel.event = 3;
    duel.car = 4;
    ASSERT_TRUE(h.loadRace(duel));
    {
        const RaceScene& race = *h.race();
        expectOnGrid(race, 0, 0, 4);
        // The rival starts twelve segments ahead, not one as slot 1 does in a circuit race.
        expectOnGrid(race, 1, 12, 3);
        EXPECT_EQ(race.racers[1]->modelName, race.racers[0]->modelName);
        EXPECT_NE(race.racerPaints[1], race.racerPaints[0]);
        for (int g = 2; g < 8; ++g) EXPECT_EQ(race.racers[g], nullptr);
        expectPursuers(race, true);
    }

    RaceHarness::RaceChoice police;
    police.event = 2;
    ASSERT_TRUE(h.loadRace(police));
    const RaceScene& race = *h.race();
    expectOnGrid(race, 0, 0, 4);
    // Same pairs as in the circuit race but three segments apart, so slots 1 and 2 stand at 3 and
    // slot 7 at 12.
    for (int g = 1; g < 8; ++g) expectOnGrid(race, g, 3 * ((g + 1) / 2), (g & 1) ? 3 : 5);
    EXPECT_EQ(race.racers[0]->police, 1);
    expectPursuers(race, false);
}

// What a seed decides at the start of a race: names, models, paints, places.
struct Grid {
    std::vector<int32_t> names;
    std::vector<std::string> models;
    std::vector<int32_t> paints;
    std::vector<int32_t> xs;
    bool operator==(const Grid& o) const {
        return names == o.names && models == o.models && paints == o.paints && xs == o.xs;
    }
};

// Runs a whole start-up in a folder and harness of its own and returns copies, because the race
// ends with the harness. An empty slot adds "-" and 0, so models and positions stay in step with
// the slots.
Grid gridOf(uint32_t seed) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness::Options o = options(data);
    o.seed = seed;
    RaceHarness h(o);
    Grid grid;
    if (!h.startUp()) {
        // ASSERT cannot be used in a function that returns a value, hence the recorded failure and
        // the early return of an empty grid.
        ADD_FAILURE() << "no attract race";
        return grid;
    }
    const RaceScene& race = *h.race();
    for (int i = 0; i < 8; ++i) {
        grid.names.push_back(h.game()->racerSlots[i]);
        const Car* car = race.racers[i].get();
        grid.models.push_back(car ? car->modelName : "-");
        grid.paints.push_back(race.racerPaints[i]);
        grid.xs.push_back(car ? car->position.x : 0);
    }
    return grid;
}

TEST(RaceLoad, TheSeedDecidesTheGrid) {
    // Seed 21 runs twice to show that nothing outside the seed affects the grid. Seed 22 must
    // change the names themselves, not just paints or places.
    const Grid a = gridOf(21), b = gridOf(21), c = gridOf(22);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_NE(a.names, c.names);
}

TEST(RaceLoad, MiniModeQuartersTheCarsOnly) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness h(options(data));
    ASSERT_TRUE(h.startUp());
    RaceHarness::RaceChoice c;
    c.car = 3;
    ASSERT_TRUE(h.loadRace(c));
    ASSERT_EQ(h.race()->miniMode, 0);
    // Copied by value, since the race it comes from is replaced by the next load.
    const Vec3 full = h.race()->racers[0]->boundsMax;
    ASSERT_GT(full.z, 40);
    // Z, S and 0 held while the race is made.
    for (uint32_t vk : {'Z', 'S', '0'}) h.host().postKey(true, vk);
    // No key release is posted before this load, so the three keys still count as down when the
    // race is made.
    ASSERT_TRUE(h.loadRace(c));
    const RaceScene& race = *h.race();
    EXPECT_EQ(race.miniMode, 1);
    // The tolerance of 2 absorbs integer rounding. With a full size above 40 it cannot mistake an
    // unscaled car for a quartered one.
    EXPECT_NEAR(race.racers[0]->boundsMax.z, full.z / 4, 2);
    // The quarter size is a global switch and must be off again after the load, or meshes loaded
    // later would shrink too.
    EXPECT_FALSE(meshQuarterSize());
}

TEST(RaceLoad, ACarThatCannotLoad) {
    TestDataFolder data;
    addFixtureTrack(data);
    RaceHarness h(options(data));
    ASSERT_TRUE(h.startUp());
    Game& g = *h.game();
    RaceHarness::RaceChoice c;
    c.car = 1;  // raced by models 1 and 7

    // An opponents' model without its car file: its slots stay empty, the race runs.
    std::strcpy(g.carNames[7], "nosuchcar");
    ASSERT_TRUE(h.loadRace(c));
    int empty = 0;
    for (int i = 1; i < 8; ++i) empty += h.race()->racers[i] == nullptr;
    // Models 1 and 7 share the seven opponents' slots; the three that drew model 7 stay null.
    EXPECT_EQ(empty, 3);
    ASSERT_NE(h.race()->racers[0], nullptr);

    // The player's car without its file: no race is left, the game goes back to the menus.
    std::strcpy(g.carNames[1], "nosuchcar");
    // Slot 0 uses model 1, and without the player's car the load as a whole fails, unlike with a
    // missing opponent.
    EXPECT_FALSE(h.loadRace(c, 400));
    EXPECT_EQ(h.race(), nullptr);
    EXPECT_NE(g.state, kStateRace);
}

}  // namespace

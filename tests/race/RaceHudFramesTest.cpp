// A one-lap race raced with the player's keys through the harness, the HUD over
// the race frame at its start, in the middle of the lap and after the finish,
// kept as the hashes of pictures a person has looked at (hud-race-*.png in the
// build folder). New HUD, car or city art, or a change in how the cars drive,
// changes them: look again, then take the new hashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"

namespace {

uint64_t shot(const std::string& name) {
    const uint16_t* px = gPlatform.backBuffer;
    testpng::write565(std::string(KORVANE_BINARY_DIR) + "/hud-race-" + name + ".png", px, 240, 320,
                      1);
    return RaceHarness::fold(1469598103934665603ull, px, 240 * 320 * sizeof(uint16_t));
}

TEST(RaceHudFrames, StartMidLapAndFinishOfARaceWithThePlayersKeys) {
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 3;
    o.tickMs = 63;  // one step and one frame a tick: each shot is the frame of its step
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    h.setDriver(lapDriver());
    RaceHarness::RaceChoice c;
    c.city = 0;
    c.laps = 1;
    ASSERT_TRUE(h.loadRace(c));
    RaceScene* race = h.race();
    auto live = [race](const RaceHarness& hh) { return hh.race() == race; };

    std::vector<std::pair<std::string, uint64_t>> shots;
    // The countdown's first number, the fly-by ended by the driver's key.
    ASSERT_TRUE(h.runUntil([&](const RaceHarness& hh) {
        return !live(hh) || (!race->introFlyby && race->raceSteps >= 4);
    }));
    ASSERT_TRUE(live(h));
    shots.push_back({"start", shot("start")});

    // Half the lap behind the player's car.
    Car* p = race->playerCar();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(h.runUntil([&](const RaceHarness& hh) {
        return !live(hh) || (race->raceSteps > race->kRunningStep && p->lapQuarter == 2);
    }));
    ASSERT_TRUE(live(h));
    EXPECT_EQ(race->lapsDone, 0);
    shots.push_back({"mid-lap", shot("mid-lap")});

    // A second after the end: the result over the race.
    ASSERT_TRUE(
        h.runUntil([&](const RaceHarness& hh) { return !live(hh) || race->stepsSinceEnd >= 16; }));
    ASSERT_TRUE(live(h));
    EXPECT_NE(race->raceOver, 0);
    shots.push_back({"finish", shot("finish")});

    const std::pair<const char*, uint64_t> looked[] = {
        {"start", 0x8a6042024235ec99ull},
        {"mid-lap", 0xa3863472bf923561ull},
        {"finish", 0x862bcfd0ee665543ull},
    };
    ASSERT_EQ(shots.size(), std::size(looked));
    for (size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(shots[i].second, looked[i].second)
            << shots[i].first << " 0x" << std::hex << shots[i].second;
}

}  // namespace

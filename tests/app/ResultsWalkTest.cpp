// The real game, headless, through a won race of a stand-in race: the race's end
// opens the results screen, which books the race and saves at once; its rows,
// the level panel and the way back to the garage's menus, with the save
// holding the booked career; and the last gold of a career near its end, to the
// closing panel at 100 %. A PNG of each phase as the player sees it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Profile.h"
#include "core/Platform.h"
#include "frontend/ProgressScreen.h"
#include "platform/headless/HeadlessHost.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"

namespace {

// A race without a track whose player wins at a chosen step with a score of its
// own, and ends as a won race ends: the results screen, then the race leaves.
class WinningRace : public RaceScene {
  public:
    explicit WinningRace(Game& g) : RaceScene(g) {}
    bool loadTrack() override { return true; }
    bool spawnCars() override {
        CarFile f;
        f.gears = {{0, 10, 0, 0, 0}, {100, 10, 0, 0, 0}};
        Car::Params p;
        p.modelName = "x";
        p.lowDetail = true;
        racers[0] = std::make_unique<Car>(nullptr, p, f);
        return true;
    }
    bool loadHud() override { return true; }
    int step(Game& g) override {
        const int r = RaceScene::step(g);
        if (g.attractRace || stepsRun != winAtStep) return r;
        Car& car = *racers[0];
        car.racePosition = 1;
        car.score.money = 4200;
        car.score.eventCounts[12] = 2;
        car.score.eventCounts[0] = 5;
        finishRace(1);
        finalStanding = 1;
        g.openProgressScreen();
        g.leaveRace = 1;
        g.afterRaceState = kStateProgress;
        return r;
    }
    void render(Scene*, Game& g) override {
        if (g.platform->backBuffer)
            std::fill(g.platform->backBuffer, g.platform->backBuffer + 240 * 320, 0x18E3);
    }
    int32_t winAtStep = 40;
};

class ResultsWalk : public ::testing::Test {
  protected:
    ResultsWalk() : harness_(options()) {}
    RaceHarness::Options options() {
        RaceHarness::Options o;
        o.dataFolder = data_.path();
        o.raceFactory = [](Game& g) { return new WinningRace(g); };
        return o;
    }
    Game& game() { return *harness_.game(); }
    void key(uint32_t vk) {
        harness_.host().postKey(true, vk);
        harness_.tick();
        harness_.host().postKey(false, vk);
        harness_.tick();
    }
    void shot(const std::string& name) {
        harness_.writeFramePng(::testing::TempDir() + "korvane-results-walk-" + name + ".png");
    }

    TestDataFolder data_;
    RaceHarness harness_;
};

TEST_F(ResultsWalk, WonRaceBooksTheCareerShowsTheResultsAndGoesBackToTheTitle) {
    ASSERT_TRUE(harness_.startUp());
    const int32_t cashBefore = game().profile.cash;
    const int32_t prize = game().placePrizes[0];
    ASSERT_TRUE(harness_.loadRace({0, 0}));
    ASSERT_EQ(game().raceType, kRaceCircuit);
    ASSERT_TRUE(harness_.runUntil(
        [](const RaceHarness& h) { return h.game()->state == kStateProgress; }, 20000));
    ASSERT_NE(game().progressScreen, nullptr);
    const ProgressScreen& s = *game().progressScreen;
    const int32_t earned = 4200 + prize;
    EXPECT_EQ(s.raceCash, earned);
    EXPECT_EQ(game().profile.cash, cashBefore + earned);
    EXPECT_EQ(game().profile.bestPlace[0][0], 1);

    // Saved before the first frame: the file already holds the booked career.
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(game().carCatalogue());
    EXPECT_EQ(saved.cash, cashBefore + earned);
    EXPECT_EQ(saved.bestPrize[0][0], earned);

    harness_.runFor(32 * 5 * 16);
    shot("rows");
    key(host::VkDelete);  // every row at its full amount
    EXPECT_EQ(game().progressScreen->phase, 0);
    key(host::VkDelete);
    EXPECT_EQ(game().progressScreen->phase, 1);
    harness_.runFor(600);
    shot("level-panel");
    key(host::VkReturn);
    EXPECT_EQ(game().progressScreen, nullptr);
    // A race from the garage goes back to the garage's menus.
    ASSERT_TRUE(
        harness_.runUntil([](const RaceHarness& h) { return h.game()->state == kStateMenu; }, 200));
    EXPECT_EQ(game().attractPending, 0);
    EXPECT_EQ(game().raceScene, nullptr);
}

TEST_F(ResultsWalk, LastGoldOfTheCareerEndsOnTheClosingPanel) {
    ASSERT_TRUE(harness_.startUp());
    // A career near its end: level 25, every race gold but one, cash a little below the
    // last threshold; saved as the game saves it.
    Profile& p = game().profile;
    for (auto& city : p.bestPlace)
        for (uint8_t& place : city) place = 1;
    p.bestPlace[4][0] = 2;
    p.careerLevel = 25;
    p.cash = game().careerThresholds[26] - 1000;
    ASSERT_TRUE(game().saveProfile(false));
    ASSERT_TRUE(harness_.loadRace({4, 0}));
    ASSERT_TRUE(harness_.runUntil(
        [](const RaceHarness& h) { return h.game()->state == kStateProgress; }, 20000));
    const ProgressScreen& s = *game().progressScreen;
    EXPECT_EQ(p.careerLevel, 26);
    EXPECT_EQ(s.levelUp, 1);
    EXPECT_EQ(s.careerMilestone, 1);
    EXPECT_EQ(game().completionPercent(), 100);
    key(host::VkDelete);
    key(host::VkDelete);
    ASSERT_EQ(game().progressScreen->phase, 1);
    harness_.runFor(300);
    shot("last-level");
    key(host::VkDelete);
    ASSERT_EQ(game().progressScreen->phase, 2);
    harness_.runFor(300);
    shot("career-complete");
    key(host::VkDelete);
    EXPECT_EQ(game().progressScreen, nullptr);

    // The save holds the finished career.
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(game().carCatalogue());
    EXPECT_EQ(saved.careerLevel, 26);
    EXPECT_EQ(saved.bestPlace[4][0], 1);
}

}  // namespace

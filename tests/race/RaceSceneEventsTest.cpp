// The race object as the car code's view of the race: the reward events of a car
// reach the Game's table, the HUD's money pop-ups and pick-up icon; a bust reads
// the profile's companion; nothing is posted once the race is over.
#include <gtest/gtest.h>

#include <memory>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "race/RaceScene.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/MotionRing.h"
#include "tests/world/TestCar.h"
#include "world/RaceEvents.h"

namespace {

class RaceSceneEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        game_->raceEvents = std::make_unique<RaceEvents>();
        game_->raceEvents->rows[kEventTrafficHit] = {100, 0, 0, 1};
        race_ = std::make_unique<RaceScene>(*game_);
        race_->attach(*game_);
        ASSERT_TRUE(race_->resetRace());
        player_ = testcar::make(kCarPlayer);
    }
    void TearDown() override {
        player_.reset();
        race_.reset();
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    TestDataFolder data_;
    Game* game_ = nullptr;
    std::unique_ptr<RaceScene> race_;
    std::unique_ptr<Car> player_;
};

TEST_F(RaceSceneEvents, AwardsReachTheHud) {
    RaceScene& race = *race_;
    ASSERT_NE(race.hud.moneyPopups, nullptr);
    postRaceEvent(*player_, kEventTrafficHit, EventMoney::kDoubled);
    EXPECT_EQ(player_->score.money, 200);
    EXPECT_EQ(game_->raceEvents->moneyMultiplier, 1);
    ASSERT_EQ(race.hud.moneyPopups->count, 1);
    EXPECT_EQ(race.hud.moneyPopups->slot(0).amount, 100);
    EXPECT_EQ(race.hud.moneyPopups->slot(0).multiplier, 2);
    postRaceEvent(*player_, kEventNitroPickup);
    EXPECT_EQ(race.hud.n2oIconTimer, 30);
    // The bust costs a quarter with the profile's companion 1.
    game_->profile.companion = 1;
    postRaceEvent(*player_, kEventBusted);
    EXPECT_EQ(player_->score.money, 150);
    // The crash start posts through the car; once the race is over nothing does.
    race.raceOver = 1;
    player_->startCrashAnimation(nullptr);
    postRaceEvent(*player_, kEventTrafficHit);
    EXPECT_EQ(player_->score.eventCounts[kEventCrash], 0);
    EXPECT_EQ(player_->score.money, 150);
}

TEST_F(RaceSceneEvents, TheCarReadsTheTimeScaleAndItsLapsSetTheBestLapByte) {
    RaceScene& race = *race_;
    race.timeScale = RaceScene::kSlowTimeScale;
    EXPECT_EQ(player_->raceTimeScale(), RaceScene::kSlowTimeScale);
    auto track = motionring::ring(4);
    for (int32_t steps : {100, 120}) {
        for (int32_t s : {8, 16, 24, 0}) {
            player_->lapSteps = steps;
            player_->segment = s;
            player_->updateLapProgress(*track);
        }
        EXPECT_EQ(race.newBestLap, steps == 100 ? 1 : 0);
    }
}

}  // namespace

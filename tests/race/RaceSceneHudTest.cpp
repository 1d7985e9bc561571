// The race object's HUD on a Game of its own over the built data and the fixture
// circuit: load step 4 makes the resources and the minimap's road, the reset makes the
// pop-ups, the reward events' money reaches them, the HUD draws, and the release frees
// all but the minimap.
#include <gtest/gtest.h>

#include <memory>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "race/RaceScene.h"
#include "tests/race/RaceTestData.h"
#include "world/Car.h"
#include "world/RaceView.h"
#include "world/Track.h"

namespace {

class RaceSceneHud : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        racetest::addFixtureTrack(data_);
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        game_->initScene();
        game_->raceLoadTrack = 0;
        race_ = std::make_unique<RaceScene>(*game_);
        race_->attach(*game_);
    }
    void TearDown() override {
        race_.reset();
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    TestDataFolder data_;
    Game* game_ = nullptr;
    std::unique_ptr<RaceScene> race_;
};

TEST_F(RaceSceneHud, LoadResetPushDrawAndRelease) {
    RaceScene& race = *race_;
    ASSERT_NE(race.hud.minimap, nullptr);  // made with the race
    EXPECT_EQ(race.hud.minimap->dotColour, 0x07E0);
    ASSERT_TRUE(race.loadTrack());
    ASSERT_TRUE(race.loadHud());
    ASSERT_NE(race.hud.rpmBank, nullptr);
    EXPECT_GE(race.hud.rpmBank->frameCount, 16);
    EXPECT_EQ(race.hud.rpmBank->letterSpacing, -2);
    ASSERT_NE(race.hud.turnSigns[1], nullptr);
    EXPECT_EQ(race.hud.turnSigns[1]->width, 48);
    // The minimap walks the track's own outer edges.
    ASSERT_EQ(race.hud.minimap->segmentCount(), race.track->segmentCount);
    EXPECT_EQ(race.hud.minimap->edges[7][0], race.track->segments[7].points[0]);
    EXPECT_EQ(race.hud.minimap->edges[7][1], race.track->segments[7].points[6]);
    // The character maps send every unlisted byte to the last frame.
    EXPECT_EQ(race.hud.actionWordsFont.charMap['A'], 10);
    EXPECT_EQ(race.hud.actionWordsFont.charMap['?'], 38);
    EXPECT_EQ(race.hud.actionWordsFont.charMap['a'], 39);
    EXPECT_EQ(race.hud.chaseTextFont.charMap[':'], 26);
    EXPECT_EQ(race.hud.chaseTextFont.charMap['0'], 27);

    ASSERT_TRUE(race.resetRace());
    ASSERT_NE(race.hud.moneyPopups, nullptr);
    EXPECT_EQ(race.hud.moneyPopups->count, 0);
    RaceView::active()->pushMoneyPopup(500, 2);
    EXPECT_EQ(race.hud.moneyPopups->count, 1);
    EXPECT_EQ(race.hud.moneyPopups->slot(0).multiplier, 2);

    Surface& s = *game_->surface;
    std::fill(s.pixels, s.pixels + s.width * s.height, 0x1234);
    race.raceSteps = 100;
    race.lapTimePopup = 50;
    race.splitFlash = 3;
    race.drawHud(*game_->scene, *game_);
    EXPECT_EQ(race.lapTimePopup, 49);  // the HUD's counters go back to the race
    EXPECT_EQ(race.splitFlash, 2);
    int drawn = 0;
    for (int i = 0; i < s.width * s.height; ++i) drawn += s.pixels[i] != 0x1234;
    EXPECT_GT(drawn, 1000);

    race.releaseAssets();
    EXPECT_EQ(race.hud.rpmBank, nullptr);
    EXPECT_EQ(race.hud.moneyPopups, nullptr);
    EXPECT_EQ(race.hud.turnSigns[0], nullptr);
    EXPECT_NE(race.hud.minimap, nullptr);
    RaceView::active()->pushMoneyPopup(100, 1);  // nothing to push to: nothing happens
}

TEST_F(RaceSceneHud, TheViewReadsTheCarsOfTheRace) {
    RaceScene& race = *race_;
    ASSERT_TRUE(race.loadTrack());
    std::unique_ptr<Car>(&racers)[8] = race.racers;
    std::unique_ptr<Car>(&pursuers)[7] = race.pursuers;
    Car::Params params;
    params.modelName = "police";
    params.carFilePath = "cars\\popo.cfg";
    racers[0] = Car::create(game_, params);
    racers[3] = Car::create(game_, params);
    pursuers[2] = Car::create(game_, params);
    ASSERT_TRUE(racers[0] && racers[3] && pursuers[2]);
    Car& p = *racers[0];
    p.position = Vec3(10, 20, 30);
    p.headingAngle = 300;
    p.segment = 5;
    p.flags = kCarWrongWay;
    p.racePosition = 4;
    p.lastLapSteps = 1234;
    p.enginePitch = 6100;
    p.speed = 77;
    p.topSpeed = 150;
    p.ratedTopSpeed = 230;
    p.nitroReserve = 2000;
    p.nitroGauge = 1500;
    p.boostTimer = 12;
    p.nitroLevel = 2;
    p.finished = 1;
    p.score.wantedLevel = 3;
    p.score.wantedPoints = 333;
    p.score.money = 4500;
    p.takedowns = 6;
    race.lapsDone = 2;
    racers[3]->racePosition = 2;
    racers[3]->crashFrame = 4;
    pursuers[2]->chaseState = 6;
    pursuers[2]->policeUnit = kPoliceCopCar;
    pursuers[2]->position = Vec3(-5, 0, 99);

    const HudView v = race.hudView(*game_->scene, *game_);
    const HudPlayer& h = v.player;
    EXPECT_EQ(h.position, Vec3(10, 20, 30));
    EXPECT_EQ(h.heading, 300);
    EXPECT_EQ(h.segment, 5);
    EXPECT_EQ(h.place, 4);
    EXPECT_EQ(h.lapsDone, 2);  // the race's count for the HUD
    EXPECT_EQ(h.lastLapTime, 1234);
    EXPECT_EQ(h.rpm, 6100);
    EXPECT_EQ(h.speed, 77);
    EXPECT_EQ(h.topSpeed, 150);
    EXPECT_EQ(h.shownTopSpeed, 230);
    EXPECT_EQ(h.nitro, 1500);  // the shown gauge, not the reserve
    EXPECT_EQ(h.boostTimer, 12);
    EXPECT_EQ(h.boostLevel, 2);
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(h.wantedLevel, 3);
    EXPECT_EQ(h.wantedPoints, 333);
    EXPECT_EQ(h.money, 4500);
    EXPECT_EQ(h.hits, 6);
    // Driving the wrong way the turns are read backwards from the car's segment.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.turns[i], race.track->segments[5 - i].turn) << i;
    EXPECT_TRUE(v.racers[0].present);
    EXPECT_FALSE(v.racers[1].present);
    EXPECT_EQ(v.racers[3].place, 2);
    EXPECT_TRUE(v.racers[3].crashing);
    EXPECT_TRUE(v.pursuers[2].present);
    EXPECT_EQ(v.pursuers[2].chaseState, 6);
    EXPECT_EQ(v.pursuers[2].policeUnit, kPoliceCopCar);
    EXPECT_EQ(v.pursuers[2].position, Vec3(-5, 0, 99));
    EXPECT_FALSE(v.pursuers[0].present);
}

}  // namespace

// The race's choice of camera view each step, over a Game of its own: the view
// cycle, looking back while reversing, the overhead switch, the crash, busted and
// takedown shots, the filming helicopter, the trackside view of a held car, the
// way back to the player's view, the end orbit, and P in slow motion.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "race/RaceScene.h"
#include "tests/race/CameraFixture.h"
#include "tests/support/TestDataFolder.h"

namespace {

class CameraModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        race_ = std::make_unique<RaceScene>(*game_);
        race_->attach(*game_);
        race_->track = camerafixture::road();
        race_->racers[0] = camerafixture::car();
        player().flags |= kCarPlayer;
    }
    void TearDown() override {
        race_.reset();
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    Car& player() { return *race_->racers[0]; }
    Camera& camera() { return race_->camera; }
    // One simulation step's camera with P held (or not) in this step's drain.
    void step(int32_t request, bool pDown = false) {
        KeyState& k = gPlatform.keys;
        k.prevDown = k.down;
        k.down = pDown ? 1u << kKeyP : 0;
        race_->updateCamera(request);
    }

    TestDataFolder data_;
    Game* game_ = nullptr;
    std::unique_ptr<RaceScene> race_;
};

using Prepare = std::function<void(RaceScene&, Car&)>;

TEST_F(CameraModeTest, RequestsAndRaceEventsChooseTheView) {
    struct Step {
        Prepare setup;  // before the step (may be empty)
        int32_t request;
        bool pDown;
        int32_t mode;
        int32_t focal = -1;  // checked when not -1
    };
    struct Scenario {
        const char* name;
        int32_t startView;
        std::vector<Step> steps;
    };
    const Prepare none;
    const Prepare reverse = [](RaceScene&, Car& c) { c.flags |= kCarReversing; };
    const Prepare forward = [](RaceScene&, Car& c) { c.flags &= ~kCarReversing; };
    const Prepare crash = [](RaceScene&, Car& c) { c.flags |= kCarCrashed; };
    const Prepare busted = [](RaceScene&, Car& c) { c.flags |= kCarBusted; };
    const Prepare recover = [](RaceScene&, Car& c) { c.flags &= ~(kCarCrashed | kCarBusted); };
    const Prepare zoomed = [](RaceScene& r, Car&) { r.camera.focalLength = 200; };
    const Prepare helicopter = [](RaceScene& r, Car&) {
        r.pursuers[2] = camerafixture::car(5);
        r.pursuers[2]->policeUnit = kPoliceHelicopter;
        r.pursuers[2]->chaseState = 0;
        r.camera.focalLength = 200;
    };
    const Prepare helicopterChases = [](RaceScene& r, Car&) { r.pursuers[2]->chaseState = 1; };
    const Prepare helicopterParked = [](RaceScene& r, Car&) {
        r.pursuers[2]->flags |= kCarInactive;
    };
    const Prepare hang = [](RaceScene&, Car& c) { c.hangSteps = 3; };
    const Prepare respawn = [](RaceScene&, Car& c) { c.hangSteps = 0, c.respawnHold = 8; };
    const Prepare land = [](RaceScene&, Car& c) { c.hangSteps = c.respawnHold = 0; };
    const Prepare noPaths = [](RaceScene& r, Car& c) {
        r.camera.pathCount = 0;
        c.flags |= kCarCrashed;
    };
    const Scenario scenarios[] = {
        {"next from the far chase gives the cockpit, for good",
         3,
         {{none, 1, false, 0}, {none, 0, false, 0}, {none, 0, false, 0}}},
        {"previous from the cockpit gives the far chase, for good",
         0,
         {{none, 2, false, 3}, {none, 0, false, 3}, {none, 1, false, 0}}},
        {"next and previous walk the four views",
         1,
         {{none, 1, false, 2}, {none, 1, false, 3}, {none, 2, false, 2}, {none, 2, false, 1}}},
        {"reversing in the middle chase looks back until released",
         2,
         {{reverse, 0, false, 6},
          {none, 0, false, 6},
          {none, 1, false, 6},
          {forward, 0, false, 2}}},
        {"reversing in the cockpit looks back",
         0,
         {{reverse, 0, false, 4}, {forward, 0, false, 0}}},
        {"the overhead switch swallows view keys; after it the view stays till a key",
         3,
         {{none, 0, true, 22},
          {none, 1, true, 22},
          {none, 2, false, 22},
          {none, 0, true, 22},  // switched off
          {none, 0, false, 22},
          {none, 0, false, 22},
          {none, 1, false, 0}}},
        {"previous after the overhead view gives the far chase",
         1,
         {{none, 0, true, 22}, {none, 0, false, 22}, {none, 0, true, 22}, {none, 2, false, 3}}},
        {"a crash plays a path; then back to the player's view at 260",
         1,
         {{crash, 0, false, 24}, {zoomed, 1, false, 24}, {recover, 0, false, 1, 260}}},
        {"busted plays a path", 3, {{busted, 0, false, 24}, {recover, 0, false, 3}}},
        {"without paths a crash is seen from the player's view", 2, {{noPaths, 0, false, 2}}},
        {"a filming helicopter takes the view while it films",
         3,
         {{helicopter, 1, false, 42},
          {none, 0, false, 42},
          {helicopterChases, 0, false, 3, 260},  // the view key in mode 42 did nothing
          {[](RaceScene& r, Car&) { r.pursuers[2]->chaseState = 0; }, 0, false, 42},
          {helicopterParked, 0, false, 3}}},
        {"a hanging or respawning car is seen from the trackside",
         3,
         {{hang, 0, false, 20}, {respawn, 1, false, 20}, {land, 0, false, 3}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        TearDown();  // a fresh race and Game for each
        SetUp();
        camera().mode = camera().lastPlayerView = s.startView;
        int n = 0;
        for (const Step& st : s.steps) {
            ++n;
            if (st.setup) st.setup(*race_, player());
            step(st.request, st.pDown);
            EXPECT_EQ(camera().mode, st.mode) << "step " << n;
            if (st.focal >= 0) {
                EXPECT_EQ(camera().focalLength, st.focal) << "step " << n;
            }
            // The mode an update ends in is the one the next step starts from.
            EXPECT_EQ(camera().previousMode, camera().mode);
        }
    }
}

TEST_F(CameraModeTest, TheTakedownCameraFollowsTheVictimWhileTheCaptionRuns) {
    race_->racers[1] = camerafixture::car(6);
    Car& victim = *race_->racers[1];
    player().takedownVictim = &victim;
    race_->captionTimer = 32;
    race_->takedownCamera = 1;
    step(0);
    EXPECT_EQ(camera().mode, kCameraPath);
    EXPECT_EQ(camera().segment, victim.segment);
    auto distance2 = [&](const Car& c) {
        const int64_t dx = int64_t{camera().position.x} - c.position.x;
        const int64_t dz = int64_t{camera().position.z} - c.position.z;
        return dx * dx + dz * dz;
    };
    EXPECT_LE(distance2(victim), 600 * 600);
    EXPECT_GT(distance2(player()), distance2(victim));
    race_->captionTimer = 0;
    step(0);
    EXPECT_EQ(camera().mode, kCameraChaseFar);
    EXPECT_EQ(camera().segment, player().segment);
}

TEST_F(CameraModeTest, TheTracksideCameraKeepsItsSegmentAndMovesOnAtTheNextEntry) {
    player().hangSteps = 5;
    step(0);
    ASSERT_EQ(camera().mode, kCameraTrackside);
    const int32_t first = camera().segment;
    const int32_t side = camera().tracksidePoint;
    EXPECT_EQ(first, player().segment + 1);
    const Vec3 eye = camera().position;
    EXPECT_EQ(eye, Vec3(race_->track->segments[first].points[side].x,
                        race_->track->segments[first].points[side].y + 150,
                        race_->track->segments[first].points[side].z));
    // The car moves on three segments: the camera stays where it stands.
    for (int32_t s = 4; s <= 6; ++s) {
        player().position = geometryfixture::straightPoint(s, 2048, 0);
        player().segment = s;
        step(0);
        EXPECT_EQ(camera().segment, first);
        EXPECT_EQ(camera().position, eye);
    }
    EXPECT_EQ(camera().looksBack, 0);  // the car has passed it
    player().hangSteps = 0;
    step(0);
    EXPECT_EQ(camera().mode, kCameraChaseFar);
    player().respawnHold = 2;
    step(0);
    EXPECT_EQ(camera().segment, 7);  // one on from the car, on the other side
    EXPECT_EQ(camera().tracksidePoint, side == 2 ? 6 : 2);
    EXPECT_EQ(camera().looksBack, 1);  // it looks back at the coming car
}

TEST_F(CameraModeTest, AfterTheEndTheNearChaseOrbitsFifteenUnitsAStep) {
    race_->raceOver = 1;
    for (int32_t sense : {1, -1}) {
        SCOPED_TRACE(sense);
        race_->orbitDirection = sense;
        int32_t before = 0;
        for (int32_t k = 1; k <= 200; ++k) {
            race_->stepsSinceEnd = k;
            step(k % 7 == 0 ? 1 : 0);  // view keys change nothing now
            ASSERT_EQ(camera().mode, kCameraChaseNear);
            ASSERT_GE(camera().yaw, 0);
            ASSERT_LE(camera().yaw, 2048);
            if (k > 1) {
                EXPECT_EQ((camera().yaw - before) & kAngleMask, (15 * sense) & kAngleMask) << k;
            }
            before = camera().yaw;
        }
    }
}

TEST_F(CameraModeTest, OnePressOfPInSlowMotionFlipsTheSwitchOnce) {
    race_->timeScale = RaceScene::kSlowTimeScale;
    auto tick = [&]() {
        gPlatform.tick += 2 * RaceScene::kPeriod;  // one simulation step and one idle step
        race_->update(*game_);
    };
    gPlatform.keys.onKey(true, 'P');
    tick();
    EXPECT_EQ(game_->overheadCamera, 1);
    EXPECT_EQ(camera().mode, kCameraOverhead);
    tick();  // still held
    EXPECT_EQ(game_->overheadCamera, 1);
    gPlatform.keys.onKey(false, 'P');
    tick();
    gPlatform.keys.onKey(true, 'P');
    tick();
    EXPECT_EQ(game_->overheadCamera, 0);
    EXPECT_EQ(race_->stepsRun, 4);
}

TEST_F(CameraModeTest, TheStartFlybyIsLeftToTheRaceStep) {
    // The race step sets mode 23 and runs the camera once a step; the view choice
    // neither takes the mode back (which would restart the fly-by) nor runs it again.
    // P still flips the switch, which shows once the fly-by has ended.
    for (int n = 0; n < 40; ++n) {
        camera().mode = kCameraStartFlyby;
        camera().update(*race_->track, player(), 0, 0, 0);
        step(0, n == 20);
        race_->idleStep();
        EXPECT_EQ(camera().mode, kCameraStartFlyby);
        EXPECT_EQ(camera().flybyFrame, n);
    }
    EXPECT_EQ(game_->overheadCamera, 1);
    camera().mode = camera().lastPlayerView = kCameraChaseFar;  // the step ends the fly-by
    step(0);
    EXPECT_EQ(camera().mode, kCameraOverhead);
}

TEST_F(CameraModeTest, ThePauseMenuPicksAPlayerViewForTheNextStep) {
    camera().setPlayerView(2);
    EXPECT_EQ(camera().viewMode(), 2);
    EXPECT_EQ(camera().mode, kCameraChaseFar);  // shown from the next step on
    step(0);
    EXPECT_EQ(camera().mode, 2);
    camera().setPlayerView(5);
    step(0);
    EXPECT_EQ(camera().mode, 1);  // not reversing: the forward view of its pair
    EXPECT_EQ(camera().viewMode(), 1);
    for (int32_t v : {23, 24, 20, 42, -1, 8})
        camera().setPlayerView(v);  // not the player's to pick
    step(0);
    EXPECT_EQ(camera().mode, 1);
    // During a crash shot the menu shows and picks the view the camera goes back to.
    player().flags |= kCarCrashed;
    step(0);
    ASSERT_EQ(camera().mode, kCameraPath);
    EXPECT_EQ(camera().viewMode(), 1);
    camera().setPlayerView(0);
    step(0);
    EXPECT_EQ(camera().mode, kCameraPath);  // the shot goes on
    player().flags &= ~kCarCrashed;
    step(0);
    EXPECT_EQ(camera().mode, 0);
}

}  // namespace

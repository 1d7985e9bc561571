// Every camera view through the harness over a built track, kept as the hashes
// of pictures a person has looked at: view-*.png in the build folder show them
// (the crash shots as four frames each). New track or car art changes them:
// look again, then take the new hashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "platform/Host.h"
#include "race/Camera.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

class CameraViewStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        RaceHarness::Options o;
        o.dataFolder = data_.path();
        o.seed = 7;
        harness_ = std::make_unique<RaceHarness>(o);
        ASSERT_TRUE(harness_->startUp());
    }

    // A race in the dusk city on the grid, still in the fly-over (nothing moves).
    void load(int car) {
        RaceHarness::RaceChoice c;
        c.city = 1;
        c.car = car;
        ASSERT_TRUE(harness_->loadRace(c));
        ASSERT_TRUE(harness_->runSteps(20));
    }

    RaceScene& race() { return *harness_->race(); }

    // The view as the camera's own update places it after a few updates in it.
    void pose(int32_t mode, int updates = 30) {
        Camera& c = race().camera;
        c.focalLength = Camera::kDefaultFocalLength;
        c.fade = 0;
        c.mode = mode;
        c.segment = -1;
        for (int i = 0; i < updates; ++i) c.update(*race().track, *race().playerCar(), 0, 0, 0);
    }

    void shoot(const std::string& name) {
        Game& g = *harness_->game();
        race().render(g.scene, g);
        const uint16_t* px = gPlatform.backBuffer;
        testpng::write565(std::string(KORVANE_BINARY_DIR) + "/view-" + name + ".png", px, 240, 320,
                          1);
        shots_.push_back(
            {name, RaceHarness::fold(1469598103934665603ull, px, 240 * 320 * sizeof(uint16_t))});
    }

    void expectLookedAt(const std::vector<std::pair<std::string, uint64_t>>& looked) {
        ASSERT_EQ(shots_.size(), looked.size());
        for (size_t i = 0; i < shots_.size(); ++i) {
            EXPECT_EQ(shots_[i].first, looked[i].first);
            EXPECT_EQ(shots_[i].second, looked[i].second)
                << shots_[i].first << " 0x" << std::hex << shots_[i].second;
        }
    }

    TestDataFolder data_;
    std::unique_ptr<RaceHarness> harness_;
    std::vector<std::pair<std::string, uint64_t>> shots_;
    bool heliSent_ = false;
};

TEST_F(CameraViewStrip, PlayerViewsTracksideOverheadAndTheHelicopterChase) {
    load(4);
    Car& p = *race().playerCar();
    const struct {
        const char* name;
        int32_t mode;
        bool reversing;  // the looking-back views are the forward ones while reversing
    } views[] = {
        {"cockpit", kCameraCockpit, false},
        {"chase-near", kCameraChaseNear, false},
        {"chase-middle", kCameraChaseMiddle, false},
        {"chase-far", kCameraChaseFar, false},
        {"cockpit-back", kCameraCockpit, true},
        {"chase-near-back", kCameraChaseNear, true},
        {"chase-middle-back", kCameraChaseMiddle, true},
        {"chase-far-back", kCameraChaseFar, true},
        {"trackside", kCameraTrackside, false},
        {"car-side", kCameraCarSide, false},
        {"overhead", kCameraOverhead, false},
        {"helicopter-chase", kCameraHelicopter, false},
    };
    for (const auto& v : views) {
        // The filming helicopter over the car, as the wanted level sends it.
        if (v.mode == kCameraHelicopter)
            heliSent_ = race().dispatchPursuer(&p, 2, kPoliceHelicopter);
        if (v.reversing) p.flags |= kCarReversing;
        pose(v.mode);
        EXPECT_EQ(race().camera.mode, v.mode + (v.reversing ? 4 : 0)) << v.name;
        shoot(v.name);
        p.flags &= ~kCarReversing;
    }
    expectLookedAt({
        {"cockpit", 0xffd53efe5b270f2cull},
        {"chase-near", 0x0db3b4b07d28b361ull},
        {"chase-middle", 0x2b1c55c78044cb61ull},
        {"chase-far", 0x9b8781bdaac3ff0bull},
        {"cockpit-back", 0x60c65fca24a88cfull},
        {"chase-near-back", 0x95932c3df8ef2b98ull},
        {"chase-middle-back", 0x95932c3df8ef2b98ull},
        {"chase-far-back", 0x95932c3df8ef2b98ull},
        {"trackside", 0xc8897aa6a9e840a8ull},
        {"car-side", 0xe7533233aebf7d47ull},
        {"overhead", 0x112289736d20f1cdull},
        {"helicopter-chase", 0xa0a40c2a61f8087bull},
    });
    EXPECT_TRUE(heliSent_);
}

TEST_F(CameraViewStrip, TheStartFlybyAsTheRaceStepPlaysIt) {
    load(4);
    // Steps since the load: the fly-over, its fade to black, the side pass, the
    // closing shot, then the far chase the race starts in.
    const int at[] = {40, 100, 140, 180, 216, 240};
    int done = 20;
    for (int s : at) {
        ASSERT_TRUE(harness_->runSteps(s - done));
        done = s;
        shoot("flyby-" + std::to_string(s));
    }
    EXPECT_EQ(race().camera.mode, kCameraChaseFar);
    expectLookedAt({
        {"flyby-40", 0xe4d8f68d6a05aaf6ull},
        {"flyby-100", 0x254a4347a6ab5b31ull},
        {"flyby-140", 0x395221b5566a2ec8ull},
        {"flyby-180", 0x7c32a50c39cb4a72ull},
        {"flyby-216", 0x118adf3f6f835bc2ull},
        {"flyby-240", 0x8a12a8223c87b8c5ull},
    });
}

TEST_F(CameraViewStrip, AKeyInTheFlyOverStartsTheRaceInTheChaseLens) {
    load(4);
    ASSERT_EQ(race().camera.focalLength, 460);  // the fly-over's long lens
    const int32_t at = static_cast<int32_t>(harness_->raceStepsRun());
    harness_->setKeyScript({{at, host::VkReturn, true}, {at + 1, host::VkReturn, false}});
    ASSERT_TRUE(harness_->runSteps(8));
    EXPECT_EQ(race().introFlyby, 0);
    EXPECT_EQ(race().camera.mode, kCameraChaseFar);
    EXPECT_EQ(race().camera.focalLength, Camera::kDefaultFocalLength);
    shoot("flyby-skipped");
    expectLookedAt({{"flyby-skipped", 0xcfce4ea9b3eec289ull}});
}

TEST_F(CameraViewStrip, EachCrashPathPlaysOnTheCrashedCar) {
    // One crash at speed, the same for each path: the shot plays while the car
    // tumbles (then the race goes back to the player's view).
    auto crash = [this](int path, const std::vector<int>& at) {
        load(4);
        Camera& c = race().camera;
        Car& p = *race().playerCar();
        p.speed = 180;
        p.startCrashAnimation(nullptr);
        c.fade = 0;
        c.mode = c.previousMode = kCameraPath;
        c.animators[Camera::kPathAnimator].setPath(*c.paths[path]);
        int update = 0;
        for (size_t i = 0; p.isCrashing(); ++update) {
            if (i < at.size() && update == at[i]) {
                shoot("path" + std::to_string(path) + "-" + std::to_string(update));
                ++i;
            }
            c.update(*race().track, p, 0, 0, 0);
            p.advanceCrashFrame();
            ++p.crashCounter;
        }
        return update;
    };
    const int tumble = crash(0, {});
    ASSERT_GT(tumble, 12);
    ASSERT_EQ(race().camera.pathCount, 5);
    for (int path = 0; path < 5; ++path) crash(path, {1, tumble / 3, 2 * tumble / 3, tumble - 1});
    expectLookedAt({
        {"path0-1", 0x4a8b8ddcdada49a9ull},  {"path0-16", 0x820e3ca1ee2ab11aull},
        {"path0-32", 0xe188d9e3e6b15e22ull}, {"path0-48", 0x84d217b78f99883bull},
        {"path1-1", 0xc8d7000a386969e1ull},  {"path1-16", 0x8e50fd8e848b06d4ull},
        {"path1-32", 0xc1239a42772018b6ull},  {"path1-48", 0x83e3013de466207dull},
        {"path2-1", 0x076fc4bd5834b958ull},  {"path2-16", 0x2e83c8f532571c99ull},
        {"path2-32", 0xb73ebe2fa2c78d21ull}, {"path2-48", 0x49b25c1e6ee4df87ull},
        {"path3-1", 0x4e00f19648cc3478ull},  {"path3-16", 0xbe2fe9e5b990388aull},
        {"path3-32", 0x4a5f16f6867568b3ull}, {"path3-48", 0x3956844269401a8cull},
        {"path4-1", 0xa8f6081ba16555cfull},  {"path4-16", 0xd3852386e3a139b7ull},
        {"path4-32", 0xa8c34f65cc687aaaull}, {"path4-48", 0x2eb54d265a2c6d5dull},
    });
}

}  // namespace

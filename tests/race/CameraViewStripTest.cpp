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
        {"cockpit", 0x80f67f485ad8065cull},
        {"chase-near", 0x8473a7bdfd4ec575ull},
        {"chase-middle", 0x333d161079c9f791ull},
        {"chase-far", 0x47b30a0f1ab839a2ull},
        {"cockpit-back", 0x60c65fca24a88cfull},
        {"chase-near-back", 0x3759845e55ee9031ull},
        {"chase-middle-back", 0x3759845e55ee9031ull},
        {"chase-far-back", 0x3759845e55ee9031ull},
        {"trackside", 0x5123261c31c2a213ull},
        {"car-side", 0xc3234aafe4fb0c41ull},
        {"overhead", 0xd031dfb2ae00946dull},
        {"helicopter-chase", 0x1d82fef7243166cfull},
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
        {"flyby-40", 0x9983156a59d3c2a1ull},
        {"flyby-100", 0x8658d6e9c48ad564ull},
        {"flyby-140", 0xb0c3d314d9463160ull},
        {"flyby-180", 0x757db215b59a2176ull},
        {"flyby-216", 0xb8fd96224657d0b3ull},
        {"flyby-240", 0x8affba3bca65fcafull},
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
    expectLookedAt({{"flyby-skipped", 0xf1f5abc299d0d07bull}});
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
        {"path0-1", 0xdd01b9ad501f132aull},  {"path0-16", 0x799cc00c094cd269ull},
        {"path0-32", 0x4f244c103f726815ull}, {"path0-48", 0x782e7b77de9828c8ull},
        {"path1-1", 0x722c6e8231ad87e6ull},  {"path1-16", 0xad6ae1679f0d2fcdull},
        {"path1-32", 0x2c8985728f2cf30dull}, {"path1-48", 0x45e59611011f347ull},
        {"path2-1", 0xea21ab56964b476full},  {"path2-16", 0xb3e2da47f0260850ull},
        {"path2-32", 0xd6cb07adce44fe6dull}, {"path2-48", 0xfe9232d0dc2d3d24ull},
        {"path3-1", 0xac82bcacc21ec7a0ull},  {"path3-16", 0xbec919d2977d01cdull},
        {"path3-32", 0x34f56d0016d9fa18ull}, {"path3-48", 0xafc78209d29aa01dull},
        {"path4-1", 0x5dc7f09098b2361eull},  {"path4-16", 0x51f17198e1a84750ull},
        {"path4-32", 0x1f2dcd9cc74c5d3full}, {"path4-48", 0xa2022916778e9c2ull},
    });
}

}  // namespace

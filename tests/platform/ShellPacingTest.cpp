// The main loop paced to the display: one tick and one presentation per frame period,
// waits between them that end at once for input, and the Game's timing unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "app/Shell.h"
#include "core/Platform.h"
#include "platform/headless/HeadlessHost.h"
#include "race/RaceScene.h"
#include "tests/support/TestDataFolder.h"

namespace {

constexpr uint32_t kFrameMs = 16;

// A race that loads at once and runs for ever (the states around it are what counts).
class StandInRace : public RaceScene {
  public:
    using RaceScene::RaceScene;
    int update(Game&) override { return 0; }
    void releaseAssets() override {}
    bool loadTrack() override { return true; }
    bool spawnCars() override { return true; }
    bool loadHud() override { return true; }
    bool resetRace() override { return true; }
};

class ShellPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.frameInterval = kFrameMs;
        host_.setTime(1000);
        host::setCurrent(&host_);
        int code = 0;
        ASSERT_EQ(shellStartup(code), StartupResult::Run);
        gPlatform.game->raceFactory = [](Game& g) { return new StandInRace(g); };
        trace_.push_back(gPlatform.game->state);
    }
    void TearDown() override {
        if (gPlatform.game) shellShutdown();
        host::setCurrent(nullptr);
    }
    // One pass; records each state change.
    void pass() {
        shellPass();
        const int state = gPlatform.game->state;
        if (trace_.back() != state) trace_.push_back(state);
    }
    void passUntil(int state) {
        for (int i = 0; i < 100000 && gPlatform.game->state != state; ++i) pass();
        ASSERT_EQ(gPlatform.game->state, state);
    }
    // Passes until the next frame is presented.
    void nextFrame() {
        const size_t frames = host_.framesPresented();
        for (int i = 0; i < 1000 && host_.framesPresented() == frames; ++i) pass();
    }

    TestDataFolder data_;
    HeadlessHost host_;
    std::vector<int> trace_;
};

TEST_F(ShellPacing, FirstStartRunsItsStatesOnePerFrameWithTheLogoThreeSeconds) {
    const uint32_t start = host_.time();
    uint32_t logoLeft = 0;
    for (int i = 0; i < 100000 && gPlatform.game->state != kStateSoundQuestion; ++i) {
        const bool holding = gPlatform.game->state == kStateHoldLogo;
        pass();
        if (holding && !logoLeft && gPlatform.game->state != kStateHoldLogo)
            logoLeft = gPlatform.tick;
    }
    const std::vector<int> expected = {0, 3, 4, 19, 5, 6, 2, 7, 10, 11, 8};
    EXPECT_EQ(trace_, expected);
    // The logo's three seconds are counted in time, not in passes.
    const uint32_t held = (logoLeft - gPlatform.game->logoStart) >> 8;
    EXPECT_GT(held, 3000u);
    EXPECT_LE(held, 3000u + kFrameMs);
    // About one presentation per frame period (a few states present once more in
    // their tick), no millisecond sleeps, and the time between frames spent waiting.
    const uint32_t elapsed = host_.time() - start;
    EXPECT_LE(host_.framesPresented(), elapsed / kFrameMs + 8);
    EXPECT_GE(host_.framesPresented(), elapsed / kFrameMs);
    EXPECT_EQ(host_.totalSlept(), 0u);
    EXPECT_GE(host_.totalWaited(), elapsed - elapsed / 8);
}

TEST_F(ShellPacing, AKeyBetweenTwoFramesIsSeenByTheNextTick) {
    passUntil(kStateSoundQuestion);
    nextFrame();
    const uint32_t frame = host_.time();
    host_.postAt(frame + 5, {host::MessageType::KeyDown, host::VkPageDown, 0});  // no sound
    host_.postAt(frame + 6, {host::MessageType::KeyUp, host::VkPageDown, 0});
    uint32_t arrived = 0;
    const size_t frames = host_.framesPresented();
    while (host_.framesPresented() == frames) {
        pass();
        const KeyState& keys = gPlatform.keys;
        if (!arrived && keys.writeIndex != keys.readIndex) arrived = host_.time();
    }
    EXPECT_EQ(arrived, frame + 5);  // the wait ended when the key came
    EXPECT_EQ(host_.time(), frame + kFrameMs);
    EXPECT_EQ(gPlatform.game->state, kStateSoundQuestionDone);
    EXPECT_EQ(gPlatform.game->profile.volume, 0);
}

TEST_F(ShellPacing, AfterAStallTheNextFrameComesOnePeriodLater) {
    nextFrame();
    host_.advance(500);  // a long load step or a stopped process
    nextFrame();
    const uint32_t resumed = host_.time();
    nextFrame();
    EXPECT_EQ(host_.time() - resumed, kFrameMs);  // no burst of frames to catch up
}

}  // namespace

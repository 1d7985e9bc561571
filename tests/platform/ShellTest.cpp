// The real start-up, main loop and shutdown, driven through the headless host.
#include "app/Shell.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "platform/HostFiles.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestDataFolder.h"
#include "tools/BarWriter.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::setCurrent(&host_);
        int code = 0;
        ASSERT_EQ(shellStartup(code), StartupResult::Run);
        ASSERT_NE(gPlatform.game, nullptr);
    }
    void TearDown() override {
        if (gPlatform.game) shellShutdown();
        host::setCurrent(nullptr);
    }
    // Runs passes until the message queue is empty (message passes never tick).
    void drainMessages() {
        while (host_.hasPendingMessages() && !gPlatform.quitRequested) shellPass();
    }
    TestDataFolder data_;
    HeadlessHost host_;
};

TEST_F(ShellTest, CornerTapsGiveSoftKeysInOneMessage) {
    struct Case {
        int x, y;
        int key;  // GameKey expected, 0 for none
    } cases[] = {
        {20, 310, kKeySoftLeft}, {220, 300, kKeySoftRight}, {0, 320, kKeySoftLeft},
        {240, 320, kKeySoftRight}, {41, 310, 0}, {199, 310, 0}, {20, 299, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap " << c.x << "," << c.y);
        KeyState& keys = gPlatform.keys;
        keys.clear();
        host_.post({host::MessageType::StylusDown, 0, host::packPoint(c.x, c.y)});
        shellPass();  // one message: both events land in the ring
        uint8_t pending = static_cast<uint8_t>((keys.writeIndex - keys.readIndex) & 15);
        if (c.key == 0) {
            EXPECT_EQ(pending, 0);
            continue;
        }
        ASSERT_EQ(pending, 2);
        keys.update();
        EXPECT_TRUE(keys.wasPressed(c.key));
        keys.update();
        EXPECT_FALSE(keys.down & (1u << c.key));
    }
}

TEST_F(ShellTest, EscapeQuitsBeforeTheGameSeesTheKey) {
    size_t frames = host_.framesPresented();
    host_.postKey(true, host::VkEscape);
    host_.postKey(true, 'F');
    shellPass();
    EXPECT_TRUE(gPlatform.quitRequested);
    // The loop ends before the next pass: no tick ran and the later key stays queued.
    EXPECT_EQ(host_.framesPresented(), frames);
    EXPECT_TRUE(host_.hasPendingMessages());
}

TEST_F(ShellTest, OutOfFocusNothingTicksAndFocusResumes) {
    size_t before = host_.framesPresented();
    shellPass();
    EXPECT_EQ(host_.framesPresented(), before + 1);
    host_.postFocus(false);
    drainMessages();
    EXPECT_TRUE(shellOutOfFocus());
    host_.setScreenSize(320, 240);  // not even looked at while out of focus
    for (int i = 0; i < 5; ++i) shellPass();
    EXPECT_EQ(host_.framesPresented(), before + 1);
    EXPECT_EQ(host_.warningsDrawn(), 0);
    host_.setScreenSize(240, 320);
    int fullScreen = host_.fullScreenCalls();
    host_.postFocus(true);
    drainMessages();
    EXPECT_FALSE(shellOutOfFocus());
    EXPECT_EQ(host_.fullScreenCalls(), fullScreen + 1);
    shellPass();
    EXPECT_EQ(host_.framesPresented(), before + 2);
}

TEST_F(ShellTest, LandscapeShowsTheWarningOnceAndPortraitResumes) {
    shellPass();
    size_t frames = host_.framesPresented();
    host_.setScreenSize(320, 240);
    for (int i = 0; i < 4; ++i) shellPass();
    EXPECT_TRUE(shellLandscapeWarning());
    EXPECT_EQ(host_.warningsDrawn(), 1);
    EXPECT_EQ(host_.lastWarningText(), landscapeWarningText(0));
    EXPECT_EQ(host_.framesPresented(), frames);  // no tick, no presentation
    host_.setScreenSize(240, 320);
    shellPass();
    EXPECT_FALSE(shellLandscapeWarning());
    EXPECT_EQ(host_.framesPresented(), frames + 1);
}

TEST(LandscapeWarning, TextsByLanguage) {
    EXPECT_STREQ(landscapeWarningText(0),
                 "This game cannot run in\nlandscape mode.\nPlease switch your screen\nback to "
                 "portrait mode.");
    for (int lang = 1; lang <= 4; ++lang) EXPECT_NE(landscapeWarningText(lang), nullptr);
    // Accents reach the host's text drawing as UTF-8.
    EXPECT_NE(std::strstr(landscapeWarningText(1), "\xC3\xA9" "cran"), nullptr);
    EXPECT_NE(std::strstr(landscapeWarningText(4), "modalit\xC3\xA0"), nullptr);
    EXPECT_EQ(landscapeWarningText(5), nullptr);
    EXPECT_EQ(landscapeWarningText(6), nullptr);
}

TEST_F(ShellTest, WrappedTickCountSkipsExactlyOneIdlePass) {
    host_.setTime(0xFFFFFFF0u);
    shellPass();
    size_t frames = host_.framesPresented();
    uint32_t slept = host_.totalSlept();
    host_.setTime(5);  // the counter wrapped
    shellPass();
    EXPECT_EQ(host_.framesPresented(), frames);  // skipped, without sleeping
    EXPECT_EQ(host_.totalSlept(), slept);
    shellPass();
    EXPECT_EQ(host_.framesPresented(), frames + 1);
    EXPECT_EQ(gPlatform.tick, 5u << 8);
}

TEST_F(ShellTest, CloseAndQuitEndTheLoop) {
    host_.postClose();
    shellPass();
    EXPECT_TRUE(gPlatform.quitRequested);
    EXPECT_EQ(shellShutdown(), 0);
    EXPECT_EQ(gPlatform.game, nullptr);
}

// A service that records what it could still reach while the context deleted it.
struct ProbeService : AppService {
    static inline bool sawLaterServiceAlive = false;
    static inline int deleted = 0;
    ~ProbeService() override { ++deleted; }
};

struct GameProbe : AppService {
    ~GameProbe() override {
        ProbeService::sawLaterServiceAlive = AppContext::existingService(kSlotFontRegistry) != nullptr &&
                                             ProbeService::deleted == 0;
    }
};

TEST(AppContextTest, DeletesInSlotOrderGameFirst) {
    AppContext::destroy();
    ProbeService::deleted = 0;
    AppContext::setService(kSlotFontRegistry, new ProbeService);
    AppContext::setService(kSlotGame, new GameProbe);
    AppContext::destroy();
    EXPECT_TRUE(ProbeService::sawLaterServiceAlive);
    EXPECT_EQ(ProbeService::deleted, 1);
    EXPECT_EQ(appContext, nullptr);
}

// A second start finds the first window and exits with 0; the running loop answers it
// (brings its window forward) within a frame, also while the game is held still.
TEST(ShellStartup, SecondStartIsAnsweredByTheRunningLoopAtOnce) {
    enum Hold { kRunning, kOutOfFocus, kLandscape };
    for (Hold hold : {kRunning, kOutOfFocus, kLandscape}) {
        SCOPED_TRACE(hold);
        TestDataFolder data;
        HeadlessHost first, second;
        first.frameInterval = 16;
        host::setCurrent(&first);
        int code = -1;
        ASSERT_EQ(shellStartup(code), StartupResult::Run);
        if (hold == kOutOfFocus) first.postFocus(false);
        if (hold == kLandscape) first.setScreenSize(320, 240);
        for (int i = 0; i < 40; ++i) shellPass();
        const uint32_t asked = first.time();

        host::setCurrent(&second);
        EXPECT_EQ(winMain(), 0);
        EXPECT_FALSE(second.windowExists());
        host::setCurrent(&first);
        for (int i = 0; i < 100 && first.activations() == 0; ++i) shellPass();
        EXPECT_EQ(first.activations(), 1);
        EXPECT_LE(first.time() - asked, 16u);
        shellShutdown();
        host::setCurrent(nullptr);
    }
}

TEST(ShellStartup, QuitMessageCodeIsTheExitCode) {
    TestDataFolder data;
    HeadlessHost h;
    host::setCurrent(&h);
    h.postQuit(3);
    EXPECT_EQ(winMain(), 3);
    host::setCurrent(nullptr);
}

}  // namespace

namespace {

// Without a readable main archive the shell makes no Game: it names the folder on
// standard error and in the window, and exits non-zero at a key, a tap or a close.
TEST(ShellStartup, WithoutTheDataSetSaysWhereItLookedAndExitsNonZero) {
    using host::MessageType;
    struct Case {
        const char* what;
        std::vector<uint8_t> mainBar;  // empty: no file
        bool folderExists;
        std::vector<host::Message> messages;  // the last one ends the wait
    } cases[] = {
        {"empty folder, a key", {}, true, {{MessageType::KeyDown, 'F', 0}}},
        {"no folder, a close", {}, false, {{MessageType::Close, 0, 0}}},
        {"damaged archive, a tap after other messages",
         {1, 2, 3, 4},
         true,
         {{MessageType::FocusGained, 0, 0},
          {MessageType::KeyUp, 'F', 0},
          {MessageType::Size, 0, 0},
          {MessageType::StylusDown, 0, host::packPoint(120, 160)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDataFolder data(TestDataFolder::kEmpty);
        if (!c.mainBar.empty()) data.put("main.bar", c.mainBar);
        const std::string folder = c.folderExists ? data.path() : data.path() + "/nowhere";
        host::setDataRoot(folder);
        HeadlessHost h;
        for (const host::Message& m : c.messages) h.post(m);
        host::setCurrent(&h);
        ::testing::internal::CaptureStderr();
        const int code = winMain();
        const std::string err = ::testing::internal::GetCapturedStderr();
        host::setCurrent(nullptr);

        EXPECT_EQ(code, kNoDataExitCode);
        EXPECT_FALSE(h.hasPendingMessages());
        EXPECT_EQ(err, missingDataLine(folder) + "\n");
        EXPECT_NE(err.find("KORVANE_DATA"), std::string::npos);
        EXPECT_EQ(h.warningsDrawn(), 1);
        EXPECT_EQ(h.lastWarningText(), missingDataScreen(folder));
        EXPECT_EQ(h.framesPresented(), 0u);  // no Game, no black frames
        EXPECT_FALSE(h.windowExists());
        EXPECT_EQ(gPlatform.game, nullptr);
        EXPECT_FALSE(data.exists("user.dat"));
    }
}

// The whole program, headless, for some seconds of fake time over the data root.
int runHeadless(int passes, HeadlessHost& h) {
    host::setCurrent(&h);
    int code = 0;
    int state = -1;
    if (shellStartup(code) == StartupResult::Run) {
        for (int i = 0; i < passes && !gPlatform.quitRequested; ++i) shellPass();
        state = gPlatform.game ? gPlatform.game->state : -1;
        shellShutdown();
    }
    host::setCurrent(nullptr);
    return state;
}

TEST(HeadlessRun, WalksTheStatesWithAnEmptyMainArchive) {
    HeadlessHost h;
    TestDataFolder empty(TestDataFolder::kEmpty);
    empty.put("main.bar", writeBar({}));
    int state = runHeadless(6000, h);
    // Past the logo: in the menus, at the sound question or in the attract race.
    EXPECT_TRUE(state == kStateMenu || state == kStateSoundQuestion || state == kStateRace) << state;
    EXPECT_GT(h.framesPresented(), 1000u);
}

TEST(HeadlessRun, WalksTheStatesWithTheBuiltDataSet) {
    HeadlessHost h;
    TestDataFolder data;
    int state = runHeadless(6000, h);
    EXPECT_TRUE(state == kStateMenu || state == kStateSoundQuestion || state == kStateRace) << state;
    h.writeLastFramePng(::testing::TempDir() + "korvane-headless-last.png");
}

}  // namespace

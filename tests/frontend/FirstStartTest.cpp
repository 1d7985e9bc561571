// A first start of the whole program, headless, over the built data set: the logo,
// the attract race's loading splash, the sound question, the title menu over the
// race, its idle spell, and a walk through the options, the language, the help,
// the about page and the exit; once with a stand-in race through the shell and once
// with the real race object in the race harness. A PNG of each step goes to the
// temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Game.h"
#include "app/Profile.h"
#include "app/Shell.h"
#include "core/Platform.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "platform/Host.h"
#include "platform/headless/HeadlessHost.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/RaceTestData.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"

namespace {

// The race until its track loads: it loads in its five steps, hands the title menu
// the keys of each simulation step (the race object's own update) and draws the
// splash and the menu over each frame.
class StandInRace : public RaceScene {
  public:
    explicit StandInRace(Game& g) : RaceScene(g), splash_("textures\\splash.bsp") {}
    bool loadTrack() override { return true; }
    bool spawnCars() override { return true; }
    bool loadHud() override {
        // As the HUD's load does: the small menu font in its race colours.
        if (Font* sub = AppContext::fontRegistry()->find("submenufont"))
            sub->setColours(0xFFFF, 0xF000, false);
        return RaceScene::loadHud();
    }
    void render(Scene*, Game& g) override {
        ++framesRendered;
        g.surface->setBuffer(g.platform->backBuffer, g.width, g.height);
        splash_.drawSprite(*g.surface, 0, 0, 0);
        if (g.attractRace) g.drawTitleMenu();
    }

  private:
    SpriteBank splash_;
};

Game* game() {
    return gPlatform.game;
}
SharedMenu& menu() {
    return *AppContext::sharedMenu();
}

// The walk's view of the program it drives: one pass of the main loop after some
// fake time, keys through the host's queue, the frame it presented.
class Runner {
  public:
    virtual ~Runner() = default;
    virtual void pass() = 0;
    virtual HeadlessHost& host() = 0;
    // Whether the driver answers the sound question itself (the race harness does).
    virtual bool answersSoundQuestion() const = 0;

    // Passes until ms have gone by (or the program quits).
    void run(uint32_t ms) {
        const uint32_t end = host().time() + ms;
        while (host().time() < end && !gPlatform.quitRequested) pass();
    }
    void runUntilState(int state, uint32_t limitMs = 20000) {
        const uint32_t end = host().time() + limitMs;
        while (game()->state != state && host().time() < end && !gPlatform.quitRequested) pass();
        ASSERT_EQ(game()->state, state);
    }
    // A key pressed and let go, then time for the menu to act on it (and to blink).
    void key(uint32_t vk, uint32_t thenMs = 700) {
        host().postKey(true, vk);
        run(40);
        host().postKey(false, vk);
        run(thenMs);
    }
    void picture(const std::string& name) {
        char file[128];
        std::snprintf(file, sizeof file, "korvane-first-start-%s-%02d-%s-2x.png", kind.c_str(),
                      ++pictures, name.c_str());
        ASSERT_FALSE(host().frames().empty());
        testpng::write565(::testing::TempDir() + file, host().frames().back().data(), kScreenWidth,
                          kScreenHeight, 2);
    }

    std::string kind;
    int pictures = 0;
};

// The shell over the headless host, about 16 ms a pass, with the stand-in race.
class ShellRunner : public Runner {
  public:
    ShellRunner() {
        kind = "stand-in";
        host::setCurrent(&host_);
        host_.setTime(100000);
        int code = 0;
        EXPECT_EQ(shellStartup(code), StartupResult::Run);
        if (game()) game()->raceFactory = [](Game& g) { return new StandInRace(g); };
    }
    ~ShellRunner() override {
        if (gPlatform.game) shellShutdown();
        host::setCurrent(nullptr);
    }
    void pass() override {
        host_.advance(15);
        shellPass();
    }
    HeadlessHost& host() override { return host_; }
    bool answersSoundQuestion() const override { return false; }

  private:
    TestDataFolder data_;
    HeadlessHost host_;
};

// The race harness with the real race object over the fixture circuit.
class HarnessRunner : public Runner {
  public:
    HarnessRunner() : harness_(options(data_)) {
        kind = "race";
        EXPECT_TRUE(harness_.launch());
    }
    void pass() override { harness_.tick(); }
    HeadlessHost& host() override { return harness_.host(); }
    bool answersSoundQuestion() const override { return true; }

  private:
    static RaceHarness::Options options(TestDataFolder& data) {
        racetest::addFixtureTrack(data);
        RaceHarness::Options o;
        o.dataFolder = data.path();
        return o;
    }
    TestDataFolder data_;
    RaceHarness harness_;
};

void walkFromTheLogoToTheExit(Runner& r) {
    r.pass();
    r.picture("logo");
    r.runUntilState(kStateLoading);
    r.pass();
    EXPECT_FALSE(game()->loadingWaitsForKey());
    r.picture("loading");
    r.runUntilState(kStateSoundQuestion);
    r.picture("sound-question");
    if (r.answersSoundQuestion())
        r.run(700);
    else
        r.key(host::VkDelete);  // yes
    ASSERT_EQ(game()->state, kStateRace);
    EXPECT_EQ(game()->profile.volume, 100);
    EXPECT_TRUE(game()->sound.isPlaying(kSoundMusicTitle));
    EXPECT_TRUE(game()->attractRace);
    r.picture("title");

    // Thirty seconds without a key, and the menu slides away (the count grows with
    // every check of the frame time): only the logo is left.
    r.run(29900);
    EXPECT_FALSE(menu().attractDue());
    r.run(500);
    EXPECT_GT(game()->attractTimerMs, 0);
    EXPECT_LT(game()->attractTimerMs, SharedMenu::kAttractSlideMs);
    r.picture("sliding");
    for (int i = 0; i < 40 && !menu().attractDue(); ++i) r.run(500);
    EXPECT_TRUE(menu().attractDue());
    r.picture("logo-only");
    r.key(host::VkDown, 300);  // brings the menu back and does nothing else
    EXPECT_FALSE(menu().attractDue());
    EXPECT_EQ(menu().rootSelection, 0);
    EXPECT_EQ(menu().page, kTitleRoot);
    r.picture("title-again");

    r.key(host::VkDown);
    r.key(host::VkDown);
    r.key(host::VkSpace);
    ASSERT_EQ(menu().page, kTitleOptions);
    r.picture("options");
    r.key(host::VkDown);
    r.key('F');  // keypad 5 confirms too
    ASSERT_EQ(menu().page, kTitleSettings);
    r.picture("settings");
    r.key(host::VkPageDown);
    r.key(host::VkDown);
    r.key(host::VkSpace);
    ASSERT_EQ(menu().page, kTitleLanguage);
    r.picture("language");
    r.key(host::VkDown);  // Français
    r.key(host::VkSpace);
    ASSERT_EQ(menu().page, kTitleOptions);
    EXPECT_EQ(game()->profile.language, 1);
    r.picture("options-fr");
    r.key(host::VkPageDown);
    ASSERT_EQ(menu().page, kTitleRoot);
    r.picture("title-fr");

    r.key(host::VkDown);
    r.key(host::VkSpace);
    ASSERT_EQ(menu().page, kTitleHelp);
    r.picture("help-fr");
    r.key(host::VkRight);
    EXPECT_EQ(menu().help->pageNumber, 1);
    r.picture("help-fr-page-2");
    r.key(host::VkPageDown);
    r.key(host::VkDown);
    r.key(host::VkSpace);
    ASSERT_EQ(menu().page, kTitleAbout);
    r.run(3000);
    r.picture("about-fr");
    r.key(host::VkPageDown);
    r.key(host::VkPageDown);
    ASSERT_EQ(menu().page, kTitleExit);
    r.picture("exit-fr");
    r.key(host::VkDelete);
    EXPECT_TRUE(gPlatform.quitRequested);
    EXPECT_EQ(shellShutdown(), 0);

    // The save holds the new language and the sound.
    Profile saved;
    ASSERT_TRUE(saved.readFile("user.dat"));
    saved.parseBlock(CarCatalogue{});
    EXPECT_EQ(saved.language, 1);
    EXPECT_EQ(saved.volume, 100);
}

TEST(FirstStart, FromTheLogoThroughTheTitleMenuToTheExitWithTheStandInRace) {
    ShellRunner r;
    walkFromTheLogoToTheExit(r);
}

TEST(FirstStart, FromTheLogoThroughTheTitleMenuToTheExitOverTheRealAttractRace) {
    HarnessRunner r;
    walkFromTheLogoToTheExit(r);
}

}  // namespace

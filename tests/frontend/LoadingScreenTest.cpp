// The loading screen: the attract race's splash and a chosen race's tip page through
// the Game's staged loading, the tips from one screen to the next, the progress
// bar, the cached picture and the key names of the tips.
#include "frontend/LoadingScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/frontend/TitleTestSupport.h"
#include "tests/support/TestDataFolder.h"

namespace {

class QuietRace : public RaceScene {
  public:
    explicit QuietRace(Game& g) : RaceScene(g) {}
    int update(Game&) override { return 0; }
    void releaseAssets() override {}
    bool loadTrack() override { return true; }
    bool spawnCars() override { return true; }
};

class LoadingThroughTheGame : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        game = new Game(gPlatform);
        gPlatform.game = game;
        game->raceFactory = [](Game& g) { return new QuietRace(g); };
    }
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    void tick() {
        gPlatform.tick += 1u << 8;
        game->tick();
    }
    void press(uint32_t vk) {
        gPlatform.keys.onKey(true, vk);
        gPlatform.keys.onKey(false, vk);
    }
    // How many of the bar's 120 pixels are filled.
    static int barFill() {
        int n = 0;
        for (int x = 0; x < kScreenWidth; ++x)
            n += backBuffer[(kScreenHeight - 8) * kScreenWidth + x] == 0xA441;
        return n;
    }
    static std::vector<uint16_t> promptArea() {
        return std::vector<uint16_t>(backBuffer + (kScreenHeight - 24) * kScreenWidth,
                                     backBuffer + kScreenHeight * kScreenWidth);
    }

    TestDataFolder data;
    Game* game = nullptr;
};

TEST_F(LoadingThroughTheGame, AttractSplashNeverWaitsAChosenRaceWaitsForAKey) {
    // First start: the attract race loads behind the plain splash with no key.
    int fills = -1;
    bool barGrew = true;
    for (int i = 0; i < 10000 && game->state != kStateSoundQuestion; ++i) {
        tick();
        if (game->state == kStateLoading && game->loadStep > 1) {
            EXPECT_FALSE(game->loadingWaitsForKey());
            barGrew &= barFill() >= fills;
            fills = barFill();
        }
    }
    ASSERT_EQ(game->state, kStateSoundQuestion);
    EXPECT_TRUE(barGrew);
    EXPECT_EQ(game->loadingScreen, nullptr);
    press(host::VkDelete);
    for (int i = 0; i < 5 && game->state != kStateRace; ++i) tick();
    ASSERT_EQ(game->state, kStateRace);

    // A race chosen as the garage does: tips, the bar, then the pulsing prompt.
    game->attractRace = 0;
    game->startRace(-1, -1, nullptr, nullptr);
    game->state = kStateLoading;
    ASSERT_TRUE(game->loadingWaitsForKey());
    std::vector<int> bar;
    for (int i = 0; i < 6; ++i) {
        tick();
        bar.push_back(barFill());
    }
    EXPECT_EQ(bar.back(), LoadingScreen::kBarWidth);
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]);
    std::vector<std::vector<uint16_t>> prompts;
    for (int i = 0; i < 40; ++i) {
        tick();
        ASSERT_EQ(game->state, kStateLoading) << "left the loading screen without a key";
        EXPECT_EQ(barFill(), 0);  // the prompt replaces the bar
        prompts.push_back(promptArea());
    }
    // The prompt pulses: it fades out and back.
    EXPECT_NE(prompts[0], prompts[10]);
    EXPECT_EQ(prompts[0], prompts[31]);
    press('X');
    tick();
    tick();
    EXPECT_EQ(game->state, kStateRace);
    EXPECT_EQ(game->loadingScreen, nullptr);
    EXPECT_EQ(game->loadingTip, 1);  // the next tip page shows the next tip
}

TEST_F(LoadingThroughTheGame, TipsFollowOneAnotherAndWrapAfterTen) {
    std::vector<int> shown;
    for (int race = 0; race < 11; ++race) {
        // An attract race between the chosen ones keeps the tip.
        game->createLoadingScreen();
        game->setLoadingWaitsForKey(false);
        game->closeLoadingScreen();
        game->createLoadingScreen();
        game->setLoadingWaitsForKey(true);
        shown.push_back(game->loadingScreen->tipIndex);
        game->closeLoadingScreen();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST(LoadingScreen, ProgressBarFromEmptyToFull) {
    struct Case {
        int step, lastStep, fill;
    } cases[] = {{0, 5, 0},   {1, 5, 24}, {2, 5, 48}, {5, 5, 120},
                 {7, 5, 120}, {3, -1, 0}, {0, 2, 0}};
    std::vector<uint16_t> px(240 * 320);
    Surface s(px.data(), 240, 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << "/" << c.lastStep);
        std::fill(px.begin(), px.end(), 0);
        LoadingScreen screen(0);
        screen.drawProgressBar(s, c.step, c.lastStep);
        int fill = 0, track = 0;
        for (int x = 0; x < 240; ++x) {
            const uint16_t top = px[312 * 240 + x], low = px[313 * 240 + x];
            if (top == 0xA441 && low == 0x9421) ++fill;
            if (top != 0) ++track;
            if (x < 60 || x >= 180) {
                EXPECT_EQ(top, 0) << x;  // 120 wide, centred
            }
        }
        EXPECT_EQ(fill, c.fill);
        EXPECT_EQ(track, 120);
    }
}

TEST(LoadingScreen, ThePictureIsRenderedOncePerScreen) {
    titletest::TitleGame t;
    Game& g = *t.game;
    uint16_t* cache = g.scene->rasterizer->colourBuffer;
    for (bool tips : {false, true}) {
        SCOPED_TRACE(tips);
        LoadingScreen screen(0);
        screen.setTipMode(tips);
        screen.drawStep(*g.surface, 1, 5);
        // Whatever the cache holds is what later steps show: nothing is drawn again.
        cache[100 * kScreenWidth + 100] = 0x07E0;
        screen.drawStep(*g.surface, 2, 5);
        EXPECT_EQ(backBuffer[100 * kScreenWidth + 100], 0x07E0);
    }
    // Without a scene the picture is drawn at every step.
    g.surface->scene = nullptr;
    Scene* scene = g.scene;
    g.scene = nullptr;
    LoadingScreen screen(0);
    screen.drawStep(*g.surface, 1, 5);
    const uint16_t drawn = backBuffer[100 * kScreenWidth + 100];
    backBuffer[100 * kScreenWidth + 100] = drawn ^ 0xFFFF;
    screen.drawStep(*g.surface, 2, 5);
    EXPECT_EQ(backBuffer[100 * kScreenWidth + 100], drawn);
    g.scene = scene;
}

TEST(LoadingScreen, TipsNameTheBoundKeys) {
    for (int language : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(language);
        titletest::TitleGame t(language);
        Game& g = *t.game;
        for (int tip = 0; tip < LoadingScreen::kTipCount; ++tip) {
            LoadingScreen screen(tip);
            EXPECT_EQ(std::strstr(screen.tipText, "[K"), nullptr) << tip << ": " << screen.tipText;
        }
        // The nitro tip names the key of action 1; with nothing bound, the no-key text.
        EXPECT_NE(std::strstr(LoadingScreen(2).tipText, getText(203 + 3)), nullptr);
        g.profile.keyBindings[0][1] = 0;
        EXPECT_NE(std::strstr(LoadingScreen(2).tipText, getText(1604)), nullptr);
    }
}

}  // namespace

// The real game, headless, in races of a test race that paints a street of its own:
// the pause menu on the left soft key's release (not in the attract race) and on a
// lost focus, the sound page, back to the race, a restart, resume, leaving to the
// title, the lost-race question, and a quit whose save first fails, then ends the
// program with the file written. A PNG of every pop-up as the player sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "frontend/ConfirmPage.h"
#include "frontend/HelpScreen.h"
#include "frontend/OptionsPage.h"
#include "frontend/PauseMenuPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuestionPage.h"
#include "frontend/QuitConfirmPage.h"
#include "frontend/SharedMenu.h"
#include "race/RaceScene.h"
#include "tests/frontend/WidgetTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"

namespace {

uint16_t rgb(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A race without a track: its picture is a street at dusk whose centre line moves
// with the steps, so a frozen picture shows; it loses when told to.
class WalkRace : public RaceScene {
  public:
    explicit WalkRace(Game& g) : RaceScene(g), picture(240 * 320) {}
    bool loadTrack() override { return true; }
    bool spawnCars() override { return true; }
    bool loadHud() override { return true; }
    int step(Game& g) override {
        if (stepsRun == loseAtStep) openLostRaceQuestion(g);
        return RaceScene::step(g);
    }
    const uint16_t* racePicture(Game&) const override { return picture.data(); }
    void render(Scene*, Game& g) override {
        ++framesRendered;
        paint();
        if (!presentPopup(g) && g.platform->backBuffer)
            std::copy(picture.begin(), picture.end(), g.platform->backBuffer);
    }

    std::vector<uint16_t> picture;
    int32_t loseAtStep = -1;

  private:
    void paint() {
        const int horizon = 130;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) {
                uint16_t c;
                if (y < horizon) {
                    const int t = y * 255 / horizon;
                    c = rgb(30 + t * 3 / 4, 40 + t / 3, 110 - t / 3);
                    // A skyline with lit windows.
                    const int block = x / 20, top = horizon - 30 - (block * 37 % 50);
                    if (y > top) {
                        const bool window = (x % 20) > 3 && (x % 20) < 16 && (x % 4) < 2 &&
                                            (y % 6) < 3 && ((x / 4 + y / 6 + block) % 3) == 0;
                        c = window ? rgb(250, 210, 110) : rgb(28, 26, 40);
                    }
                } else {
                    const int d = y - horizon;  // rows below the horizon
                    const int half = 10 + d * 110 / (320 - horizon);
                    const int dx = x - 120;
                    if (dx < -half || dx > half) {
                        c = rgb(30, 60 + (d % 8 < 4 ? 6 : 0), 36);
                    } else if (dx < -half + 3 || dx > half - 3) {
                        c = rgb(230, 230, 220);
                    } else if (std::abs(dx) <= 1 + d / 60 && ((d + stepsRun * 6) / 16) % 2 == 0) {
                        c = rgb(240, 200, 60);
                    } else {
                        c = rgb(72, 72, 82);
                    }
                }
                picture[y * 240 + x] = c;
            }
        }
        // The player's car: a red body, dark glass, black wheels.
        auto box = [&](int x0, int y0, int x1, int y1, uint16_t c) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) picture[y * 240 + x] = c;
        };
        box(92, 262, 104, 300, rgb(12, 12, 14));
        box(136, 262, 148, 300, rgb(12, 12, 14));
        box(98, 250, 142, 296, rgb(200, 30, 30));
        box(104, 256, 136, 270, rgb(40, 50, 70));
        box(100, 290, 112, 294, rgb(255, 240, 180));
        box(128, 290, 140, 294, rgb(255, 240, 180));
    }
};

class RacePopupsWalk : public ::testing::Test {
  protected:
    RacePopupsWalk() : harness_(options()) {}
    RaceHarness::Options options() {
        RaceHarness::Options o;
        o.dataFolder = data_.path();
        o.raceFactory = [](Game& g) { return new WalkRace(g); };
        return o;
    }
    Game& game() { return *harness_.game(); }
    WalkRace* race() { return static_cast<WalkRace*>(harness_.race()); }
    PopupFrame* menu() { return race() ? race()->overlay.get() : nullptr; }
    MenuPage* top() { return menu() ? menu()->topPage() : nullptr; }
    // A key pressed and released, and time for the race to take both.
    void key(uint32_t vk) {
        harness_.host().postKey(true, vk);
        harness_.host().postKey(false, vk);
        ASSERT_TRUE(harness_.runSteps(3));
    }
    // Held until the condition holds (one volume step per simulation step).
    void holdUntil(uint32_t vk, const std::function<bool()>& done) {
        harness_.host().postKey(true, vk);
        ASSERT_TRUE(harness_.runUntil([&](const RaceHarness&) { return done(); }, 20000));
        harness_.host().postKey(false, vk);
        ASSERT_TRUE(harness_.runSteps(3));  // the label catches up
    }
    void loseFocusFor(uint32_t ms) {
        harness_.host().postFocus(false);
        harness_.runFor(ms);
        EXPECT_EQ(game().state, kStatePaused);
        harness_.host().postFocus(true);
        ASSERT_TRUE(harness_.runSteps(1));
    }
    // A race made after the first `made` runs (the attract race or not).
    bool nextRaceRuns(int made, bool attract) {
        return harness_.runUntil(
            [&](const RaceHarness& h) {
                return h.racesMade() > made && h.race() && h.game()->state == kStateRace &&
                       h.game()->attractRace == (attract ? 1 : 0);
            },
            20000);
    }
    const std::vector<uint16_t>& frame() { return harness_.host().frames().back(); }
    // Writes the last presented frame and keeps its hash.
    void stop(const std::string& name) {
        testpng::write565(::testing::TempDir() + "korvane-popups-" + name + "-2x.png",
                          frame().data(), 240, 320, 2);
        stops_.push_back({name, widgettest::hash565(frame())});
    }
    int focusedId() {
        const Widget* f = top() ? top()->focusedChild() : nullptr;
        return f ? f->id : -1;
    }

    TestDataFolder data_;
    RaceHarness harness_;
    std::vector<std::pair<std::string, uint64_t>> stops_;
};

TEST_F(RacePopupsWalk, PauseSoundRestartResumeLeaveQuestionAndQuit) {
    using namespace host;
    ASSERT_TRUE(harness_.startUp());
    ASSERT_EQ(game().attractRace, 1);
    // The attract race has no pause menu: the key is the title menu's (its confirm,
    // taken back here before the quick race it would start).
    key(VkDelete);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(AppContext::sharedMenu()->pendingAction, 0);
    AppContext::sharedMenu()->resetRoot();

    ASSERT_TRUE(harness_.loadRace({}));
    ASSERT_TRUE(harness_.runSteps(10));
    harness_.host().postKey(true, VkDelete);
    ASSERT_TRUE(harness_.runSteps(2));
    EXPECT_EQ(menu(), nullptr);  // the press alone does nothing
    harness_.host().postKey(false, VkDelete);
    ASSERT_TRUE(harness_.runSteps(1));
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(dynamic_cast<PauseMenuPage*>(top()), nullptr);
    ASSERT_TRUE(harness_.runSteps(2));
    const uint64_t frozen = widgettest::hash565(frame());
    ASSERT_TRUE(harness_.runSteps(5));  // the race's picture moves on; the menu shows its own
    EXPECT_EQ(widgettest::hash565(frame()), frozen);
    stop("pause");

    // The sound page: down, select; held left and right move the volume.
    key(VkDown);
    key(VkReturn);
    auto* options = dynamic_cast<OptionsPage*>(top());
    ASSERT_NE(options, nullptr);
    holdUntil(VkLeft, [&] { return game().profile.volume <= 50; });
    EXPECT_EQ(game().profile.volume, 50);
    stop("volume-50");
    holdUntil(VkLeft, [&] { return game().profile.volume == 0; });
    stop("volume-0");
    holdUntil(VkRight, [&] { return game().profile.volume == 100; });
    stop("volume-100");
    EXPECT_EQ(game().sound.mixer().masterVolume(), 200);
    EXPECT_FALSE(data_.exists("user.dat"));
    key(VkReturn);  // kept and saved with the message
    EXPECT_TRUE(data_.exists("user.dat"));
    EXPECT_NE(dynamic_cast<PauseMenuPage*>(top()), nullptr);

    // Back: the race again, with its moving picture.
    key(VkPageDown);
    EXPECT_EQ(menu(), nullptr);
    const uint64_t running = widgettest::hash565(frame());
    ASSERT_TRUE(harness_.runSteps(2));
    EXPECT_NE(widgettest::hash565(frame()), running);

    // A lost focus opens the menu at the first step after it comes back.
    loseFocusFor(200);
    ASSERT_NE(menu(), nullptr);
    // Restart: the question sits on no when the focus has just come back.
    key(VkDown);
    key(VkDown);
    key(VkReturn);
    ASSERT_NE(dynamic_cast<ConfirmPage*>(top()), nullptr);
    EXPECT_EQ(focusedId(), ConfirmPage::kYes);
    stop("restart");
    loseFocusFor(200);
    EXPECT_EQ(focusedId(), ConfirmPage::kNo);
    key(VkUp);
    EXPECT_EQ(focusedId(), ConfirmPage::kYes);
    int made = harness_.racesMade();
    key(VkReturn);  // yes: the same race loads again
    ASSERT_TRUE(nextRaceRuns(made, false));
    EXPECT_EQ(harness_.racesMade(), made + 1);

    // Resume closes the menu; leaving goes to the title over a new attract race.
    key(VkDelete);
    ASSERT_NE(menu(), nullptr);
    key(VkReturn);
    EXPECT_EQ(menu(), nullptr);
    key(VkDelete);
    for (int i = 0; i < 5; ++i) key(VkDown);
    EXPECT_EQ(focusedId(), PauseMenuPage::kLeave);
    key(VkReturn);
    made = harness_.racesMade();
    key(VkReturn);
    ASSERT_TRUE(nextRaceRuns(made, true));

    // A lost race asks; a retry loads it again.
    ASSERT_TRUE(harness_.loadRace({}));
    race()->loseAtStep = race()->stepsRun + 12;
    ASSERT_TRUE(harness_.runSteps(14));
    ASSERT_NE(race()->endMenu, nullptr);
    EXPECT_NE(dynamic_cast<QuestionPage*>(race()->endMenu->topPage()), nullptr);
    stop("question");
    key(VkPageDown);  // back does nothing
    ASSERT_NE(race()->endMenu, nullptr);
    made = harness_.racesMade();
    key(VkReturn);
    ASSERT_TRUE(nextRaceRuns(made, false));

    // Quit: a save that fails asks again, flashing; no, then a working save ends it all.
    key(VkDelete);
    key(VkUp);
    EXPECT_EQ(focusedId(), PauseMenuPage::kQuit);
    std::filesystem::create_directory(data_.file("user.dat.tmp"));
    key(VkReturn);
    key(VkReturn);
    auto* failed = dynamic_cast<SaveFailedPage*>(top());
    ASSERT_NE(failed, nullptr);
    for (int32_t colour : {0xFF00, 0xF800}) {
        // Just turned, so the next frame shows it too.
        ASSERT_TRUE(harness_.runUntil(
            [&](const RaceHarness&) {
                return failed->messageLabel->baseStyle.textColour.value == colour &&
                       (failed->blinkCounter & 7) == 1;
            },
            2000));
        ASSERT_TRUE(harness_.runSteps(1));
        stop(colour == 0xFF00 ? "save-failed-bright" : "save-failed-dark");
    }
    key(VkDown);
    key(VkReturn);
    EXPECT_NE(dynamic_cast<PauseMenuPage*>(top()), nullptr);
    std::filesystem::remove(data_.file("user.dat.tmp"));
    const std::vector<uint8_t> before = data_.read("user.dat");
    game().profile.cash = 4242;
    key(VkReturn);
    harness_.host().postKey(true, VkReturn);
    harness_.host().postKey(false, VkReturn);
    EXPECT_FALSE(harness_.runSteps(50));  // the program ends
    EXPECT_EQ(gPlatform.quitRequested, 1);
    EXPECT_NE(data_.read("user.dat"), before);

    // The hashes of the pictures as they were looked at (the camera item shows the
    // race camera's starting view, the far chase).
    const std::vector<std::pair<std::string, uint64_t>> looked = {
        {"pause", 0x22d1f37a109356ddull},
        {"volume-50", 0x9dca02d2d496ce7full},
        {"volume-0", 0x1e57a3ed748f1319ull},
        {"volume-100", 0x388e27aed96edd61ull},
        {"restart", 0xe5fc3dd9a8c1132cull},
        {"question", 0x0f189da529e2c55aull},
        {"save-failed-bright", 0x7013acb1c0796655ull},
        {"save-failed-dark", 0x61818081bf216bb5ull},
    };
    ASSERT_EQ(stops_.size(), looked.size());
    for (size_t i = 0; i < stops_.size(); ++i)
        EXPECT_EQ(stops_[i].second, looked[i].second)
            << stops_[i].first << " " << std::hex << stops_[i].second;
}

TEST_F(RacePopupsWalk, HelpPagesTurnOverTheFrozenRaceAndBackReturnsToTheMenu) {
    using namespace host;
    ASSERT_TRUE(harness_.startUp());
    ASSERT_TRUE(harness_.loadRace({}));
    ASSERT_TRUE(harness_.runSteps(10));
    key(VkDelete);
    ASSERT_NE(menu(), nullptr);
    for (int i = 0; i < 3; ++i) key(VkDown);
    EXPECT_EQ(focusedId(), PauseMenuPage::kHelp);
    key(VkReturn);
    ASSERT_NE(dynamic_cast<HelpScreen*>(top()), nullptr);
    ASSERT_TRUE(harness_.runSteps(4));  // the push has settled
    stop("help");
    const int page = AppContext::sharedMenu()->help->pageNumber;
    key(VkRight);
    EXPECT_EQ(AppContext::sharedMenu()->help->pageNumber, page + 1);
    ASSERT_TRUE(harness_.runSteps(2));
    stop("help-next-page");
    key(VkPageDown);
    ASSERT_TRUE(harness_.runSteps(4));
    EXPECT_NE(dynamic_cast<PauseMenuPage*>(top()), nullptr);
    EXPECT_EQ(AppContext::sharedMenu()->help, nullptr);  // freed with its page
    key(VkPageDown);
    EXPECT_EQ(menu(), nullptr);

    const std::vector<std::pair<std::string, uint64_t>> looked = {
        {"help", 0x3423f7e1cd4d3a7eull},
        {"help-next-page", 0x4ce43cc342324133ull},
    };
    ASSERT_EQ(stops_.size(), looked.size());
    for (size_t i = 0; i < stops_.size(); ++i)
        EXPECT_EQ(stops_[i].second, looked[i].second)
            << stops_[i].first << " " << std::hex << stops_[i].second;
}

}  // namespace

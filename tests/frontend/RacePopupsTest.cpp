// The in-race pop-ups' pages on a Game of their own: the pause menu's choices and
// keys, the camera view, the restart and leave answers, the sound page, quitting
// over every state of the save file, and the lost-race question.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ChampionData.h"
#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "frontend/HelpScreen.h"
#include "frontend/OptionsPage.h"
#include "frontend/PauseMenuPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuestionPage.h"
#include "frontend/QuitConfirmPage.h"
#include "frontend/SharedMenu.h"
#include "frontend/Slider.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/frontend/MenuTestSupport.h"

namespace {

using menutest::MenuGameTest;

int focusedId(const MenuPage* page) {
    const Widget* f = page ? page->focusedChild() : nullptr;
    return f ? f->id : -1;
}

void focus(PopupPage* page, int32_t choiceId) {
    for (int i = 0; i < page->choiceCount; ++i)
        if (page->choices[i]->id == choiceId) page->select(page->choices[i]);
}

// One key press as the Game hands it to the frame, then the frame's update.
int press(PopupFrame& frame, int action) {
    const int used = frame.handleInput(action);
    frame.update();
    return used;
}

class RacePopups : public MenuGameTest {
  protected:
    // A pause menu opened by a race of the Game (so a save finds it), or by nobody.
    PopupFrame& pauseMenu(bool inRace = true) {
        std::unique_ptr<PopupFrame>* owner = &unowned_;
        if (inRace) {
            if (!game->raceScene) game->raceScene.reset(new RaceScene(*game));
            owner = &game->raceScene->overlay;
        }
        *owner = openPauseMenuPopup(nullptr);
        menu = dynamic_cast<PauseMenuPage*>((*owner)->topPage());
        EXPECT_NE(menu, nullptr);
        return **owner;
    }
    // Opens a sub-page of the pause menu by its choice.
    MenuPage* open(PopupFrame& frame, int32_t choiceId) {
        focus(menu, choiceId);
        press(frame, kMenuSelect);
        return frame.topPage();
    }
    KeyState& keys() { return game->platform->keys; }

    PauseMenuPage* menu = nullptr;

  private:
    std::unique_ptr<PopupFrame> unowned_;
};

TEST_F(RacePopups, PauseMenuListsItsChoicesStartsOnResumeAndUsesUpEveryDirection) {
    PopupFrame* frame = &pauseMenu(false);
    EXPECT_EQ(menu->titleLabel->text, getText(627));
    // Without a race the camera choice names the far chase.
    const std::pair<int, int32_t> want[] = {{629, 3},  {631, 2},     {630, 4}, {1239, 8},
                                            {1572, 7}, {1158, 4242}, {1103, 6}};
    ASSERT_EQ(menu->choiceCount, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(menu->choices[i]->text, getText(want[i].first)) << i;
        EXPECT_EQ(menu->choices[i]->id, want[i].second) << i;
    }
    EXPECT_EQ(menu->viewChoice, menu->choices[4]);
    EXPECT_EQ(focusedId(menu), PauseMenuPage::kResume);

    struct Step {
        int action;
        int32_t focusAfter;
        bool moveSound;
    } steps[] = {
        {kMenuUp, PauseMenuPage::kQuit, true},      // wraps to the last
        {kMenuDown, PauseMenuPage::kResume, true},  // and back to the first
        {kMenuDown, PauseMenuPage::kVolume, true},   {kMenuLeft, PauseMenuPage::kVolume, false},
        {kMenuRight, PauseMenuPage::kVolume, false},
    };
    for (const Step& s : steps) {
        silence();
        EXPECT_EQ(press(*frame, s.action), 1) << s.action;
        EXPECT_EQ(focusedId(menu), s.focusAfter) << s.action;
        EXPECT_EQ(playing(kSoundMove), s.moveSound) << s.action;
    }
    frame->navSound = 0;
    silence();
    EXPECT_EQ(press(*frame, kMenuDown), 1);
    EXPECT_FALSE(playing(kSoundMove));
    EXPECT_EQ(frame->id, -1);
}

TEST_F(RacePopups, BackClosesWithoutTouchingTheKeysAndResumeClearsThem) {
    for (bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "resume" : "back");
        PopupFrame* frame = &pauseMenu();
        keys().clear();
        keys().onKey(true, host::VkUp);
        keys().update();                  // up is held
        keys().onKey(false, host::VkUp);  // its release waits in the ring
        press(*frame, resume ? kMenuSelect : kMenuBack);
        EXPECT_EQ(frame->id, 1);
        EXPECT_TRUE(frame->pages.empty());
        EXPECT_EQ((keys().down >> kKeyUp) & 1, resume ? 0u : 1u);
        EXPECT_EQ(keys().readIndex == keys().writeIndex, resume);
    }
}

TEST_F(RacePopups, CameraViewCyclesWithinItsGroupAndTheMenuStaysOpen) {
    game->raceScene.reset(new RaceScene(*game));
    const struct { int32_t from, to; } cases[] = {{0, 1}, {3, 0}, {4, 5}, {7, 4}, {22, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        game->raceScene->setCameraViewMode(c.from);
        PopupFrame* frame = &pauseMenu();
        EXPECT_EQ(menu->viewChoice->text, getText(PauseMenuPage::viewText(c.from)));
        EXPECT_EQ(open(*frame, PauseMenuPage::kCameraView), menu);
        EXPECT_EQ(game->raceScene->cameraViewMode(), c.to);
        EXPECT_EQ(menu->viewChoice->text, getText(1569 + c.to % 4));
        EXPECT_EQ(frame->id, -1);
    }
    EXPECT_EQ(getText(PauseMenuPage::viewText(22)), getText(1572));  // shown as view 3
    EXPECT_EQ(getText(PauseMenuPage::viewText(-1)), getText(1572));
    // A view the player does not pick is refused; the menu goes on from the last one.
    game->raceScene->setCameraViewMode(24);
    EXPECT_EQ(game->raceScene->cameraViewMode(), 0);

    // Without a race the choice does nothing.
    game->raceScene.reset();
    PopupFrame* frame = &pauseMenu(false);
    const std::string before = menu->viewChoice->text;
    EXPECT_EQ(open(*frame, PauseMenuPage::kCameraView), menu);
    EXPECT_EQ(menu->viewChoice->text, before);
}

TEST_F(RacePopups, RestartAndLeaveEndTheRaceOnYesAndComeBackOnNo) {
    game->state = kStateRace;  // the frames' cues sound in a race
    const struct {
        int32_t kind;
        uint8_t nextRace, attractPending;
    } cases[] = {{PauseMenuPage::kRestart, 1, 0}, {PauseMenuPage::kLeave, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game->quitRaceOnClose = game->nextRace = game->attractPending = 0;
        PopupFrame* frame = &pauseMenu();
        auto* question = dynamic_cast<ConfirmPage*>(open(*frame, c.kind));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->id, c.kind);
        EXPECT_EQ(question->messageLabel->text, getText(553));
        // No: the pause menu again, on the same choice, nothing set.
        press(*frame, kMenuDown);
        press(*frame, kMenuSelect);
        EXPECT_EQ(frame->topPage(), menu);
        EXPECT_EQ(focusedId(menu), c.kind);
        EXPECT_EQ(game->quitRaceOnClose, 0);

        // Yes: every sound stops, the frame closes, the flags tell the Game what follows.
        open(*frame, c.kind);
        game->sound.play(kSoundMove, true);
        press(*frame, kMenuSelect);
        for (int id : {kSoundMove, kSoundBack, kSoundConfirm}) EXPECT_FALSE(playing(id)) << id;
        EXPECT_EQ(frame->id, 1);
        EXPECT_EQ(game->quitRaceOnClose, 1);
        EXPECT_EQ(game->nextRace, c.nextRace);
        EXPECT_EQ(game->attractPending, c.attractPending);
    }
}

TEST_F(RacePopups, SoundPageMovesTheVolumeWhileHeldAndSavesOnSelect) {
    game->championData = loadChampionConfig();
    ASSERT_NE(game->championData, nullptr);
    game->setVolume(97);
    PopupFrame* frame = &pauseMenu();
    auto* options = dynamic_cast<OptionsPage*>(open(*frame, PauseMenuPage::kVolume));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->titleLabel->text, getText(618));
    EXPECT_TRUE(menu->visible);  // dimmed behind the page
    EXPECT_TRUE(frame->leftKeyLabel->visible);
    EXPECT_FALSE(frame->rightKeyLabel->visible);
    EXPECT_FALSE(frame->rightKeyImage->visible);
    EXPECT_EQ(options->volumeLabel->text, "97%");

    // Right held: one up per update to 100, the label one update behind.
    game->savePending = 0;
    keys().down |= 1u << kKeyRight;
    const struct {
        int volume;
        const char* label;
    } held[] = {{98, "97%"}, {99, "98%"}, {100, "99%"}, {100, "100%"}, {100, "100%"}};
    for (const auto& h : held) {
        frame->update();
        EXPECT_EQ(game->profile.volume, h.volume);
        EXPECT_EQ(game->sound.mixer().masterVolume(), 2 * h.volume);
        EXPECT_EQ(options->volumeBar->value, h.volume);
        EXPECT_EQ(options->volumeLabel->text, h.label);
    }
    EXPECT_EQ(game->savePending, 1);
    keys().down = 0;

    // Left and right keys only mark the save; back does nothing.
    for (int action : {kMenuLeft, kMenuRight}) {
        game->savePending = 0;
        EXPECT_EQ(frame->handleInput(action), 0);
        EXPECT_EQ(game->savePending, 1);
    }
    EXPECT_EQ(press(*frame, kMenuBack), 1);
    EXPECT_EQ(frame->topPage(), options);

    // Select: the bar's value, the save with its message on this frame, closed.
    options->volumeBar->value = 40;
    std::fill(backBuffer, backBuffer + 240 * 320, 0);
    EXPECT_FALSE(data.exists("user.dat"));
    frame->handleInput(kMenuSelect);
    EXPECT_EQ(game->profile.volume, 40);
    EXPECT_EQ(game->sound.mixer().masterVolume(), 80);
    EXPECT_TRUE(data.exists("user.dat"));
    EXPECT_NE(backBuffer[5 * 240 + 5], 0);        // the saving message dimmed the screen
    ASSERT_EQ(frame->pendingDeletes.size(), 2u);  // the message and the page
    frame->update();
    EXPECT_EQ(frame->topPage(), menu);
    EXPECT_TRUE(frame->rightKeyLabel->visible);
    EXPECT_TRUE(frame->rightKeyImage->visible);
}

TEST_F(RacePopups, HelpTurnsPagesWithTheMoveCueAndFreesItsTextOnClose) {
    PopupFrame& frame = pauseMenu();
    frame.navSound = 0;  // the help page plays its cue anyway
    auto* help = dynamic_cast<HelpScreen*>(open(frame, PauseMenuPage::kHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->titleLabel->text, getText(1239));
    SharedMenu* shared = AppContext::sharedMenu();
    ASSERT_NE(shared->help, nullptr);
    ASSERT_GT(shared->help->shownPageCount, 2);
    const struct {
        int action, page;
    } turns[] = {{kMenuRight, 1}, {kMenuSelect, 2}, {kMenuLeft, 1}, {kMenuLeft, 0}};
    for (const auto& t : turns) {
        silence();
        EXPECT_EQ(press(frame, t.action), 1) << t.action;
        EXPECT_EQ(shared->help->pageNumber, t.page) << t.action;
        EXPECT_TRUE(playing(kSoundMove)) << t.action;
    }
    for (int i = 0; i < 10; ++i) frame.update();  // the push's tween is over
    press(frame, kMenuBack);
    for (int i = 0; i < 10; ++i) frame.update();
    EXPECT_EQ(frame.topPage(), menu);
    EXPECT_EQ(shared->help, nullptr);
}

TEST_F(RacePopups, QuitSavesOverAGoodSaveFileOnlyAndAFailedSaveAsksAgain) {
    game->championData = loadChampionConfig();
    ASSERT_NE(game->championData, nullptr);
    ASSERT_TRUE(game->writeProfile());
    const std::vector<uint8_t> good = data.read("user.dat");
    ASSERT_EQ(good.size(), 4100u);
    std::vector<uint8_t> damaged = good;
    damaged[100] ^= 0x55;

    enum class Save { Good, GoodButFailing, Missing, Damaged };
    const struct {
        const char* name;
        Save save;
        bool written;
    } cases[] = {{"good", Save::Good, true},
                 {"failing", Save::GoodButFailing, false},
                 {"missing", Save::Missing, false},
                 {"damaged", Save::Damaged, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data.file("user.dat.tmp"));
        std::filesystem::remove(data.file("user.dat"));
        if (c.save == Save::Damaged) data.put("user.dat", damaged);
        if (c.save == Save::Good || c.save == Save::GoodButFailing) data.put("user.dat", good);
        // The save writes a temporary file first: a folder in its place makes it fail.
        if (c.save == Save::GoodButFailing)
            std::filesystem::create_directory(data.file("user.dat.tmp"));
        const std::vector<uint8_t> before = data.read("user.dat");
        game->state = kStateRace;
        game->profile.cash = 4321;  // what a save would write

        PopupFrame* frame = &pauseMenu();
        auto* quit = dynamic_cast<QuitConfirmPage*>(open(*frame, PauseMenuPage::kQuit));
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->id, -1);
        press(*frame, kMenuSelect);  // yes
        const std::vector<uint8_t> after = data.read("user.dat");
        EXPECT_EQ(after != before, c.written);
        if (c.save != Save::GoodButFailing) {
            EXPECT_EQ(game->state, kStateQuit);
            PopupPage* farewell = dynamic_cast<PopupPage*>(frame->topPage());
            ASSERT_NE(farewell, nullptr);
            EXPECT_EQ(farewell->messageLabel->text, getText(1102));
            continue;
        }

        // The failure page: its message flashes bright and dark red, eight updates each.
        EXPECT_EQ(game->state, kStateRace);
        auto* failed = dynamic_cast<SaveFailedPage*>(frame->topPage());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->titleLabel->text, getText(885));
        EXPECT_NE(failed->messageLabel->text.find(getText(192)), std::string::npos);
        std::vector<int32_t> colours;
        for (int i = 0; i < 24; ++i) {
            frame->update();
            colours.push_back(failed->messageLabel->baseStyle.textColour.value);
            if (i > 0 && colours[i] != colours[i - 1]) {
                EXPECT_EQ(failed->blinkCounter % 8, 0) << i;
            }
        }
        EXPECT_NE(std::count(colours.begin(), colours.end(), 0xFF00), 0);
        EXPECT_NE(std::count(colours.begin(), colours.end(), 0xF800), 0);
        // No: back to the pause menu; asked again, yes quits without a save.
        press(*frame, kMenuDown);
        press(*frame, kMenuSelect);
        EXPECT_EQ(frame->topPage(), menu);
        open(*frame, PauseMenuPage::kQuit);
        press(*frame, kMenuSelect);
        ASSERT_NE(dynamic_cast<SaveFailedPage*>(frame->topPage()), nullptr);
        press(*frame, kMenuSelect);
        EXPECT_EQ(game->state, kStateQuit);
        EXPECT_EQ(data.read("user.dat"), before);
    }
}

TEST_F(RacePopups, QuestionRetriesOrGivesUpAndPaysALostStake) {
    {
        auto frame = openQuestionPopup(nullptr);
        auto* q = dynamic_cast<QuestionPage*>(frame->topPage());
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->titleLabel->text, getText(1466));
        EXPECT_FALSE(q->messageLabel->text.empty());
        EXPECT_EQ(focusedId(q), QuestionPage::kRetry);
        EXPECT_TRUE(frame->leftKeyLabel->visible);
        EXPECT_FALSE(frame->rightKeyLabel->visible);
        EXPECT_FALSE(frame->rightKeyImage->visible);
        EXPECT_EQ(press(*frame, kMenuBack), 0);  // one of the answers must be chosen
        EXPECT_EQ(frame->topPage(), q);
        game->nextRace = 0;
        press(*frame, kMenuSelect);
        EXPECT_EQ(frame->id, 1);
        EXPECT_EQ(game->quitRaceOnClose, 1);
        EXPECT_EQ(game->nextRace, 1);
    }
    const struct {
        int32_t type, stake, cash, cashAfter;
    } giveUps[] = {
        {23, 300, 1000, 700},   // the duel's stake is paid
        {23, 2000, 0, 0},       // never below nothing
        {23, -1, 1000, 1000},   // no stake
        {20, 300, 1000, 1000},  // not a duel
    };
    for (const auto& c : giveUps) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.stake << " " << c.cash);
        game->raceType = c.type;
        game->raceStake = c.stake;
        game->profile.cash = c.cash;
        game->nextRace = 1;
        game->quitRaceOnClose = 0;
        auto frame = openQuestionPopup(nullptr);
        press(*frame, kMenuDown);
        press(*frame, kMenuSelect);
        EXPECT_EQ(frame->id, 1);
        EXPECT_EQ(game->quitRaceOnClose, 1);
        EXPECT_EQ(game->nextRace, 0);
        EXPECT_EQ(game->profile.cash, c.cashAfter);
    }
}

}  // namespace

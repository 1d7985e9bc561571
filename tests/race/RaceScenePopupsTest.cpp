// The race's side of its pop-ups: when the pause menu may open, the pause check,
// running and ending both pop-ups, the present, and where the saving message goes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/PauseMenuPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuestionPage.h"
#include "frontend/RootFrame.h"
#include "race/RaceScene.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/frontend/WidgetTestSupport.h"

namespace {

// A race whose picture is a pattern of its own.
class PictureRace : public RaceScene {
  public:
    // The picture holds one full 240 by 320 screen of 16-bit pixels and is painted before anyone
    // can ask for it.
    explicit PictureRace(Game& g) : RaceScene(g), picture(240 * 320) { paint(0); }
    // Hands out the vector's own storage, not a copy. A later paint therefore changes what this
    // pointer shows, which is how the tests tell a frozen picture from a live one.
    const uint16_t* racePicture(Game&) const override { return picture.data(); }
    // Another seed shifts every pixel by the same amount, modulo 65536: pixel 2 is 62 with seed 0
    // and 69 with seed 7.
    void paint(uint16_t seed) {
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint16_t>(i * 31 + seed);
    }
    std::vector<uint16_t> picture;
};

// Puts a PictureRace into the game. The game's raceScene owns it; the fixture's pointer only gives
// access to it as the derived type.
class RaceScenePopups : public menutest::MenuGameTest {
  protected:
    void SetUp() override {
        MenuGameTest::SetUp();
        game->state = kStateRace;
        race = new PictureRace(*game);
        game->raceScene.reset(race);
        race->attach(*game);
    }
    // Reduces the whole back buffer to one number, so two presented screens can be compared
    // without keeping both.
    uint64_t backBufferHash() {
        return widgettest::hash565(std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320));
    }
    PictureRace* race = nullptr;
};

// Each row sets up both pop-ups and the attract flag from scratch, so the rows don't depend on
// their order.
TEST_F(RaceScenePopups, PauseMenuOpensOnlyWithNoPopupOpenAndNotInTheAttractRace) {
    const struct {
        const char* name;
        bool overlay, endMenu, attract, opens;
    } cases[] = {{"race", false, false, false, true},
                 {"pause menu open", true, false, false, false},
                 {"question open", false, true, false, false},
                 {"attract race", false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame built on a null picture is enough to count as an open pop-up.
        race->overlay.reset(c.overlay ? new PopupFrame(nullptr) : nullptr);
        race->endMenu.reset(c.endMenu ? new PopupFrame(nullptr) : nullptr);
        // A refusal must leave the overlay as it was: the same frame in the "pause menu open" row,
        // null in the other refused rows.
        PopupFrame* before = race->overlay.get();
        game->attractRace = c.attract ? 1 : 0;
        // Started in every row, so that both outcomes can be heard: silence after opening, still
        // playing after a refusal.
        game->sound.play(kSoundMove, true);
        EXPECT_EQ(race->openPauseMenu(*game), c.opens);
        EXPECT_EQ(playing(kSoundMove), !c.opens);  // opening stops every sound first
        if (c.opens) {
            ASSERT_NE(race->overlay, nullptr);
            EXPECT_FALSE(race->overlay->pages.empty());
        } else {
            EXPECT_EQ(race->overlay.get(), before);
        }
    }
    game->attractRace = 0;
    race->overlay.reset();
    race->endMenu.reset();
    game->sound.play(kSoundMove, true);
    // With false as the second argument the menu opens without stopping the sounds.
    EXPECT_TRUE(race->openPauseMenu(*game, false));  // as in the start fly-by
    EXPECT_TRUE(playing(kSoundMove));
}

// The key state is written directly, so each row is exactly one pair of previous and current key
// bits.
TEST_F(RaceScenePopups, PauseCheckOpensOnTheSoftKeysReleaseOrARequest) {
    const uint32_t key = 1u << kKeySoftLeft;
    const struct {
        const char* name;
        uint32_t prevDown, down;
        uint8_t request;
        bool opens;
    } cases[] = {{"released", key, 0, 0, true},
                 {"pressed", 0, key, 0, false},
                 {"held", key, key, 0, false},
                 {"requested", 0, 0, 1, true},
                 {"nothing", 0, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A menu left open by the row before would make this row's opening fail.
        race->overlay.reset();
        KeyState& keys = game->platform->keys;
        // A release is the bit set in prevDown and clear in down. The same bit in both is a held
        // key, and only in down a fresh press.
        keys.prevDown = c.prevDown;
        keys.down = c.down;
        race->pauseRequest = c.request;
        EXPECT_EQ(race->checkPause(*game), c.opens);
        EXPECT_EQ(race->overlay != nullptr, c.opens);
        // The request is gone after one check whatever came of it, so it can't open a second menu
        // later.
        EXPECT_EQ(race->pauseRequest, 0);
    }
    // A request in the attract race is used up without a menu.
    race->overlay.reset();
    game->attractRace = 1;
    race->pauseRequest = 1;
    EXPECT_FALSE(race->checkPause(*game));
    EXPECT_EQ(race->pauseRequest, 0);
}

TEST_F(RaceScenePopups, ClosedPopupsAreDeletedAndEndTheRaceAsTheirAnswersSay) {
    game->platform->keys.clear();
    // Resumed: deleted, the race goes on.
    race->openPauseMenu(*game);
    // Popping the page closes the menu without asking to quit. runPauseMenu then deletes the frame
    // and returns 0, which lets the race go on.
    race->overlay->popPage(true);
    EXPECT_EQ(race->runPauseMenu(*game), 0);
    EXPECT_EQ(race->overlay, nullptr);
    // Closed with the quit-race flag: the race ends and the flag is used up.
    race->openPauseMenu(*game);
    EXPECT_EQ(race->runPauseMenu(*game), 0);  // still open
    EXPECT_NE(race->overlay, nullptr);
    race->overlay->popPage(false);
    // Stands for the quit answer. runPauseMenu has to clear it as well as return 1, or the flag
    // would still be set for the next menu that closes.
    game->quitRaceOnClose = 1;
    EXPECT_EQ(race->runPauseMenu(*game), 1);
    EXPECT_EQ(race->overlay, nullptr);
    EXPECT_EQ(game->quitRaceOnClose, 0);
    // In the attract race an open pause menu goes at once.
    race->openPauseMenu(*game);
    // Set only after opening, because openPauseMenu refuses in the attract race.
    game->attractRace = 1;
    EXPECT_EQ(race->runPauseMenu(*game), 0);
    EXPECT_EQ(race->overlay, nullptr);
    game->attractRace = 0;

    // The question: once answered the loading screen begins and the race ends.
    race->openLostRaceQuestion(*game);
    ASSERT_NE(race->endMenu, nullptr);
    PopupFrame* question = race->endMenu.get();
    race->openLostRaceQuestion(*game);
    EXPECT_EQ(race->endMenu.get(), question);  // one question at a time
    EXPECT_EQ(race->runLostRaceQuestion(*game), 0);
    // Both start at 3 so that their return to 0 shows that loading was begun anew.
    game->loadStep = game->loadStepCount = 3;
    // The answer goes through the frame's own input handling, which sets quitRaceOnClose;
    // runLostRaceQuestion acts on that flag in the next call.
    race->endMenu->handleInput(kMenuSelect);
    EXPECT_EQ(game->quitRaceOnClose, 1);
    EXPECT_EQ(race->runLostRaceQuestion(*game), 1);
    EXPECT_EQ(race->endMenu, nullptr);
    EXPECT_EQ(game->quitRaceOnClose, 0);
    EXPECT_EQ(game->loadStep, 0);
    EXPECT_EQ(game->loadStepCount, 0);
}

TEST_F(RaceScenePopups, ThePauseMenuElseTheQuestionPresentsTheRacePictureItFroze) {
    // A marker value: with no pop-up open, presentPopup returns false and leaves the back buffer
    // alone.
    std::fill(backBuffer, backBuffer + 240 * 320, 0x1234);
    EXPECT_FALSE(race->presentPopup(*game));
    EXPECT_EQ(backBuffer[0], 0x1234);

    // The question freezes the seed 0 picture and the pause menu below gets the seed 7 one, so
    // their backgrounds differ too. The menu is built directly because openPauseMenu refuses while
    // a question is open.
    race->openLostRaceQuestion(*game);
    race->paint(7);  // the picture moves on; the pop-ups keep theirs
    race->overlay = openPauseMenuPopup(race->picture.data());  // never both in a race
    ASSERT_TRUE(race->presentPopup(*game));
    const uint64_t both = backBufferHash();
    // Drawing the pause menu alone over the presented screen changes nothing, so it was the menu
    // that was presented.
    race->overlay->draw(game->surface.get());
    EXPECT_EQ(backBufferHash(), both);
    race->endMenu->draw(game->surface.get());
    const uint64_t question = backBufferHash();
    EXPECT_NE(question, both);
    race->overlay.reset();
    ASSERT_TRUE(race->presentPopup(*game));
    EXPECT_EQ(backBufferHash(), question);
    // It froze the picture of its moment: one made now looks different.
    openQuestionPopup(race->picture.data())->draw(game->surface.get());
    EXPECT_NE(backBufferHash(), question);
}

// The message is looked for in each frame's pendingDeletes.
TEST_F(RaceScenePopups, SavingMessageGoesToTheRootFrameElseThePauseMenuElseTheQuestion) {
    // The pause menu has to come first, since it would not open over the question.
    race->openPauseMenu(*game);
    race->openLostRaceQuestion(*game);
    const struct {
        const char* name;
        bool root, overlay, endMenu;
    } cases[] = {{"root frame", true, true, true},
                 {"pause menu", false, true, true},
                 {"question", false, false, true},
                 {"none", false, false, false}};
    // The rows only take frames away: the root frame, then the pause menu, then the question. No
    // row puts back a pop-up that an earlier one removed, so their order matters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.root) game->deleteRootFrame();
        if (c.root && !game->rootFrame) game->rootFrame = new RootFrame(*game);
        if (!c.overlay) race->overlay.reset();
        if (!c.endMenu) race->endMenu.reset();
        // Updates the frames before saving, so that what is found in pendingDeletes afterwards
        // comes from the save and not from opening them.
        for (MenuFrame* f :
             std::vector<MenuFrame*>{game->rootFrame, race->overlay.get(), race->endMenu.get()})
            if (f) f->update();
        EXPECT_TRUE(game->saveProfile(true));  // no championship data: nothing written
        // Spells out the expected precedence. In the last row there is no frame at all, so only
        // the result of saveProfile is tested.
        const MenuFrame* want = c.root      ? static_cast<MenuFrame*>(game->rootFrame)
                                : c.overlay ? race->overlay.get()
                                : c.endMenu ? race->endMenu.get()
                                            : nullptr;
        for (MenuFrame* f :
             std::vector<MenuFrame*>{game->rootFrame, race->overlay.get(), race->endMenu.get()})
            if (f) {
                // Checks both directions: the chosen frame got the message, and no other frame
                // did.
                EXPECT_EQ(!f->pendingDeletes.empty(), f == want);
            }
    }
}

}  // namespace

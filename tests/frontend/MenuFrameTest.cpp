// Frames and pop-up pages: the page stack, labels, cues, pop-up layout and
// confirmation, and the frozen picture of a pop-up frame.
#include "frontend/MenuFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "frontend/ConfirmPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/RootFrame.h"
#include "gfx/Surface.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/frontend/WidgetTestSupport.h"

namespace {

using menutest::MenuGameTest;

// The fixture adds nothing to its base, which gives each test its own Game, back buffer and
// English texts. A frame held as a local of a test body is destroyed before TearDown destroys the
// Game.
class Frames : public MenuGameTest {};

TEST_F(Frames, APushWithoutAnimationHidesThePageBelow) {
    MenuFrame frame;
    MenuPage* first = new MenuPage(&frame);
    MenuPage* second = new MenuPage(&frame);
    frame.pushPage(first, false);
    frame.pushPage(second, false);
    EXPECT_FALSE(first->visible);
    EXPECT_TRUE(second->visible);
    EXPECT_EQ(frame.inputTarget(), second);
    // A pop returns the page it uncovers, not the one it removes, so the result here is the first
    // page.
    EXPECT_EQ(frame.popPage(false), first);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(second->visible);
    frame.update();
    EXPECT_FALSE(frame.hasChild(second));  // deleted by the update after the pop
    EXPECT_EQ(frame.pages.size(), 1u);
}

TEST_F(Frames, AnAnimatedPopupOverAPopupKeepsItVisibleAndDrawsAbove) {
    RootFrame frame(*game);
    PopupPage* under = new PopupPage("Under", &frame);
    frame.pushPage(under, true);
    PopupPage* over = new PopupPage("Over", &frame);
    frame.pushPage(over, true);
    EXPECT_TRUE(under->visible);
    EXPECT_TRUE(over->visible);
    const auto& c = frame.children;
    // Children later in the list are painted later, so the upper pop-up has to stand behind the
    // lower one in this order.
    EXPECT_LT(std::find(c.begin(), c.end(), under), std::find(c.begin(), c.end(), over));
    frame.popPage(true);  // popped with animation, it stays visible until deleted
    EXPECT_TRUE(over->visible);
    EXPECT_TRUE(under->visible);
}

TEST_F(Frames, APopRestoresTheLabelsOfWhenThePageWasMade) {
    RootFrame frame(*game);
    frame.setLeftLabel("L0");
    frame.setRightLabel("R0");
    // L0 and R0 are in place before the page is made and pushed, so the pop has them to go back
    // to. The labels set afterwards belong to the page's own time on the stack.
    MenuPage* page = new MenuPage(&frame);
    frame.pushPage(page, false);
    frame.setLeftLabel("L1");
    frame.setRightLabel("");
    EXPECT_FALSE(frame.rightKeyImage->visible);
    frame.popPage(false);
    EXPECT_EQ(frame.leftLabel(), "L0");
    EXPECT_EQ(frame.rightLabel(), "R0");
    EXPECT_EQ(frame.leftLabelWidget->text, "L0");
    EXPECT_TRUE(frame.rightKeyImage->visible);
    EXPECT_EQ(frame.popPage(true), nullptr);  // an empty stack: nothing happens
    EXPECT_EQ(frame.leftLabel(), "L0");
}

TEST_F(Frames, KeyImagesShowExactlyWhileTheirLabelHasAText) {
    RootFrame frame(*game);
    EXPECT_EQ(frame.leftLabel(), "");
    EXPECT_FALSE(frame.leftKeyImage->visible);
    EXPECT_FALSE(frame.rightKeyImage->visible);
    frame.setLeftLabel("Select");
    EXPECT_TRUE(frame.leftKeyImage->visible);
    EXPECT_FALSE(frame.rightKeyImage->visible);
    frame.showSoftKeyLabels(false);
    EXPECT_FALSE(frame.leftLabelWidget->visible);
    EXPECT_TRUE(frame.leftKeyImage->visible);  // the images follow the texts only
    // The right label becomes visible although its text is still empty: a label's visibility is a
    // switch of its own, while a key image depends on the text.
    frame.setSoftKeysVisible(false, true);
    EXPECT_TRUE(frame.rightLabelWidget->visible);
    frame.setLeftLabel("");
    EXPECT_FALSE(frame.leftKeyImage->visible);
    EXPECT_EQ(game->classListIndex, 10);
    // The key pictures sit in the corners, the labels beside them.
    EXPECT_EQ(frame.leftKeyImage->rect.x0, 2);
    EXPECT_EQ(frame.leftKeyImage->rect.y1, 318);
    // 238 and 318 leave two pixels to the right and bottom edges of the 240 x 320 screen, the same
    // margin as the 2 on the left.
    EXPECT_EQ(frame.rightKeyImage->rect.x1, 238);
    EXPECT_EQ(frame.leftLabelWidget->rect.x0, frame.leftKeyImage->rect.x1);
    EXPECT_EQ(frame.leftLabelWidget->rect.y0, 309);
}

TEST_F(Frames, CuesSoundOnlyInARaceAndNotForThePopThatClosesAPopupFrame) {
    struct Case {
        const char* name;
        int state;
        bool popupFrame;
        bool navSound;
        // The expected cues belong to the second push and the two pops after it. The first push
        // goes unchecked, because its cue is stopped before anything is read.
        bool confirmOnPush, backOnFirstPop, backOnLastPop;
    } cases[] = {
        {"front end: silent", kStateMenu, false, true, false, false, false},
        {"race: confirm and back", kStateRace, false, true, true, true, true},
        {"race without the root's nav sound: silent", kStateRace, false, false, false, false,
         false},
        {"pop-up frame: the last pop is silent", kStateRace, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->state = c.state;
        std::unique_ptr<MenuFrame> frame;
        if (c.popupFrame) {
            frame = std::make_unique<PopupFrame>(nullptr);
        } else {
            frame = std::make_unique<RootFrame>(*game);
        }
        frame->navSound = c.navSound;
        frame->pushPage(new PopupPage("one", frame.get()), true);
        // The cues are loaded as long samples, so one started by an earlier step would still be
        // playing at the next check. Each step that is checked therefore starts from silence.
        silence();
        frame->pushPage(new PopupPage("two", frame.get()), true);
        EXPECT_EQ(playing(kSoundConfirm), c.confirmOnPush);
        if (c.confirmOnPush) {
            EXPECT_EQ(volumeOf(kSoundConfirm), game->sound.mixer().masterVolume());
        }
        silence();
        frame->popPage(true);
        EXPECT_EQ(playing(kSoundBack), c.backOnFirstPop);
        silence();
        // This pop empties the stack. In a pop-up frame that closes the frame itself, which is the
        // one case in a race with navSound on where no back cue may start.
        frame->popPage(true);
        EXPECT_EQ(playing(kSoundBack), c.backOnLastPop);
        EXPECT_EQ(frame->id, c.popupFrame ? 1 : -1);
        frame->update();
        EXPECT_EQ(frame->pages.size(), 0u);
    }
}

TEST_F(Frames, PopupPageCentresItsContentInTheBox) {
    RootFrame frame(*game);
    PopupPage* page = new PopupPage("", &frame);
    ASSERT_NE(page->addChoice("Yes", 2), nullptr);
    ASSERT_NE(page->addChoice("No", 3), nullptr);
    page->layout();
    auto boxIs = [&](int x0, int y0, int x1, int y1) {
        const ClipRect& b = page->box->rect;
        return b.x0 == x0 && b.y0 == y0 && b.x1 == x1 && b.y1 == y1;
    };
    // Two choices of 13 rows between the gaps: 52 rows of content, centred.
    EXPECT_TRUE(boxIs(33, 134, 207, 186)) << page->box->rect.y0 << " " << page->box->rect.y1;
    // An update after the explicit layout must leave the box where it was. If a pass built on the
    // result of the one before, the box would grow or drift from tick to tick.
    page->update();
    EXPECT_TRUE(boxIs(33, 134, 207, 186));
    // The choices: 6 pixels below the top gap, centred by the first one's width.
    EXPECT_EQ(page->choices[0]->rect.y0, 134 + 10 + 6);
    // 161 is the width of the choice image, so the left edge is 79 / 2, cut to 39.
    EXPECT_EQ(page->choices[0]->rect.x0, (240 - 161) / 2);
    EXPECT_EQ(page->choices[1]->rect.y0, 134 + 10 + 6 + 13);
    EXPECT_FALSE(page->fullScreen);

    // Two choices exist already and i runs from 2 to 9, which fills the page to its limit of ten.
    // The eleventh is refused with a null pointer and leaves the count alone.
    for (int i = 2; i < 10; ++i) EXPECT_NE(page->addChoice("more", i), nullptr);
    EXPECT_EQ(page->addChoice("eleventh", 11), nullptr);
    EXPECT_EQ(page->choiceCount, 10);
}

TEST_F(Frames, PopupPageMessagesWrapAndGrowTheBox) {
    RootFrame frame(*game);
    PopupPage* page = new PopupPage(
        "Your progress could not be saved. Check the storage card and try again.", &frame);
    EXPECT_NE(page->messageLabel->text.find('\n'), std::string::npos);
    EXPECT_GT(page->messageLabel->fixedHeight, 20);
    page->update();
    const ClipRect& b = page->box->rect;
    EXPECT_EQ(b.x0, 33);
    EXPECT_EQ(b.x1, 240 - 33);
    // Without choices the box is only the message between two gaps of 10 rows; the extra 6 rows
    // that stand above a first choice are not added.
    EXPECT_EQ(b.height, 10 + page->messageLabel->fixedHeight + 10);
    EXPECT_EQ((b.y0 + b.y1) / 2, 160);
}

// Records each answer and, at the moment of the call, whether the frame still had pages. The kind
// is the number handed to the ConfirmPage, the choice is the id of the selected entry: 2 for yes,
// 3 for no.
struct Answers : ConfirmHandler {
    void onConfirmed(int32_t kind, int32_t choice) override {
        got.push_back({kind, choice});
        stillStacked = frame && !frame->pages.empty();
    }
    std::vector<std::pair<int32_t, int32_t>> got;
    // Must be set before the page can answer: with a null frame stillStacked turns false whatever
    // the stack holds, and the check of the order would prove nothing.
    MenuFrame* frame = nullptr;
    bool stillStacked = true;
};

TEST_F(Frames, ConfirmPageReportsAfterItsPopAndBackNeverCalls) {
    struct Case {
        const char* name;
        std::vector<int> actions;
        std::vector<std::pair<int32_t, int32_t>> got;
    } cases[] = {
        {"yes", {kMenuSelect}, {{77, 2}}},
        {"no", {kMenuDown, kMenuSelect}, {{77, 3}}},
        {"down and up again: yes", {kMenuDown, kMenuUp, kMenuSelect}, {{77, 2}}},
        {"back closes without an answer", {kMenuBack}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootFrame frame(*game);
        Answers answers;
        answers.frame = &frame;
        ConfirmPage* page = new ConfirmPage("Leave the race?", &frame, &answers, 77);
        frame.pushPage(page, true);
        EXPECT_EQ(page->focusedChild(), page->choices[0]);
        for (int a : c.actions) EXPECT_EQ(frame.handleInput(a), 1);
        EXPECT_EQ(answers.got, c.got);
        if (!c.got.empty()) {
            // The page has left the stack before the handler runs. If the pop came after the call,
            // it would take away a page the handler had just pushed instead of the question.
            EXPECT_FALSE(answers.stillStacked);
        }
        EXPECT_TRUE(frame.pages.empty());
    }
}

TEST_F(Frames, ConfirmPageRightAfterAResumeSitsOnNo) {
    RootFrame frame(*game);
    ConfirmPage* page = new ConfirmPage("Quit?", &frame, nullptr, 1);
    frame.pushPage(page, true);
    page->update();
    EXPECT_EQ(page->focusedChild()->id, ConfirmPage::kYes);
    // While this is set, an update moves the focus from yes to no, so a select pressed right then
    // does not confirm the question.
    game->restartTiming = 1;
    page->update();
    EXPECT_EQ(page->focusedChild()->id, ConfirmPage::kNo);
    game->restartTiming = 0;
    EXPECT_EQ(frame.handleInput(kMenuSelect), 1);  // without a handler it only closes
    EXPECT_TRUE(frame.pages.empty());

    ConfirmPage* lost = new ConfirmPage("", &frame, nullptr, 1);
    frame.pushPage(lost, false);
    // The focus is taken away by hand and onSelect called directly, to reach the case where there
    // is no choice to report. The page must then stay on the stack.
    lost->unfocusAll();
    EXPECT_EQ(lost->onSelect(), 1);  // nothing focused: the key is used up
    EXPECT_EQ(frame.pages.size(), 1u);
}

TEST_F(Frames, AMessageMadeWhileTheFrameWalksIsDrawnQueuedAndDeletedOnce) {
    // A page whose first update saves the profile, so that the save's message page is created
    // while the frame is still going through its children.
    struct Saving : MenuPage {
        using MenuPage::MenuPage;
        void update() override {
            if (saveNext) {
                // Cleared before the call, so an update of this page reached from inside the save
                // would not start a second one.
                saveNext = false;
                saved = game->saveProfile(true);
            }
            MenuPage::update();
        }
        bool saveNext = true;
        bool saved = false;
    };
    game->rootFrame = new RootFrame(*game);
    RootFrame& frame = *game->rootFrame;
    Saving* page = new Saving(&frame);
    frame.pushPage(page, false);
    // The test never calls draw itself, so on a zeroed buffer a pixel that is set afterwards must
    // have been drawn during the update.
    std::fill(backBuffer, backBuffer + 240 * 320, 0);
    frame.update();                         // the save runs inside the frame's walk
    EXPECT_TRUE(page->saved);               // no championship data: nothing written, success
    EXPECT_NE(backBuffer[5 * 240 + 5], 0);  // the message page dimmed the screen
    // One background, two keys, two labels and the page make six. The message page is already
    // gone, and the empty queues below show that no addition or deletion is left over for a later
    // update.
    EXPECT_EQ(frame.children.size(), 6u);   // background, keys, labels and the page
    EXPECT_TRUE(frame.pendingAdds.empty());
    EXPECT_TRUE(frame.pendingDeletes.empty());
    game->deleteRootFrame();
}

TEST_F(Frames, PopupFrameDrawsItsSnapshotAndTreeToTheBackBuffer) {
    std::vector<uint16_t> picture(240 * 320);
    // The factor is odd, so any 65536 pixels in a row hold different values. A picture copied with
    // an offset would not match.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 40503u);
    PopupFrame frame(picture.data());
    const std::vector<uint16_t> atCreation = picture;
    std::fill(picture.begin(), picture.end(), 0xFFFF);  // later changes do not show

    // The race points the Game's surface (the fonts' too) at its own picture.
    std::vector<uint16_t> racePixels(240 * 320);
    Surface& surface = *game->surface;
    surface.setBuffer(racePixels.data(), 240, 320);
    // A value foreign to the picture, so that the comparison of whole buffers below shows the draw
    // also reached the back buffer.
    std::fill(backBuffer, backBuffer + 240 * 320, 0x1234);
    frame.draw(&surface);
    // The pixel at (120, 160) lies clear of the corner keys, so the snapshot has to show there
    // unchanged.
    const size_t middle = 160 * 240 + 120;
    EXPECT_EQ(racePixels[middle], atCreation[middle]);
    EXPECT_EQ(std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320), racePixels);
    EXPECT_NE(racePixels, atCreation);  // the corner keys are drawn over it

    frame.pushPage(new PopupPage("Paused", &frame), true);
    frame.update();
    frame.draw(&surface);
    EXPECT_NE(racePixels[5 * 240 + 5], atCreation[5 * 240 + 5]);  // dimmed
    EXPECT_EQ(std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320), racePixels);

    // Drawn on the back buffer itself, nothing is copied onto itself.
    surface.setBuffer(backBuffer, 240, 320);
    frame.draw(&surface);
    // racePixels still holds the draw before this one. Equality also means that drawing again
    // starts from the snapshot, since dimming the already dimmed screen would give darker pixels.
    EXPECT_EQ(std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320), racePixels);

    PopupFrame black(nullptr);
    black.draw(&surface);
    EXPECT_EQ(backBuffer[middle], 0);
    // The corner keys by the soft-key placement: left bottom, right bottom.
    EXPECT_EQ(black.leftKeyImage->rect.x0, 1);
    // A pop-up frame keeps one pixel to the edges, 319 and 239, where the root frame keeps two.
    EXPECT_EQ(black.leftKeyImage->rect.y1, 319);
    EXPECT_EQ(black.rightKeyImage->rect.x1, 239);
    EXPECT_EQ(black.leftKeyLabel->baseStyle.get(&WidgetStyle::vAlign), 2);
    EXPECT_EQ(black.rightKeyLabel->baseStyle.get(&WidgetStyle::hAlign), 1);
}

TEST_F(Frames, PopupFrameCornersFollowTheSoftKeyPlacement) {
    // Bit 1 stands for left, 2 for right and 4 for top. The values must be set before the frame is
    // made, as the positions are read straight after construction; the fixture's SetUp resets them
    // for the next test.
    gPlatform.softKeyPlacement[0] = 1 | 4;  // left key top left
    gPlatform.softKeyPlacement[1] = 2 | 4;  // right key top right
    PopupFrame frame(nullptr);
    EXPECT_EQ(frame.leftKeyImage->rect.y0, 1);
    EXPECT_EQ(frame.rightKeyImage->rect.y0, 1);
    EXPECT_EQ(frame.leftKeyImage->baseStyle.image.value->name, "ui\\menu\\skey_top_left.bmp");
    EXPECT_EQ(frame.rightKeyImage->baseStyle.image.value->name, "ui\\menu\\skey_top_right.bmp");
    EXPECT_EQ(frame.leftKeyLabel->baseStyle.get(&WidgetStyle::vAlign), 0);
    // Unlike showSoftKeyLabels on a RootFrame, this hides the key's image together with its label.
    frame.setSoftKeysVisible(false, true);
    EXPECT_FALSE(frame.leftKeyImage->visible);
    EXPECT_FALSE(frame.leftKeyLabel->visible);
    EXPECT_TRUE(frame.rightKeyLabel->visible);
    frame.setLeftLabel("changed");  // the label setters leave the widgets alone
    EXPECT_EQ(frame.leftKeyLabel->text, "Select");
}

}  // namespace

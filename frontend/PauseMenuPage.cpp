/*
 * Runs the pause menu: the constructor fills the choices, and onSelect() acts on the focused
 * choice's id. Resume pops the page, the camera choice changes the race in place, and the others
 * push a further page on the same frame. Restart and leave come back through the confirm handler,
 * which sets flags on the Game and closes the menu.
 */
#include "frontend/PauseMenuPage.h"

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/HelpScreen.h"
#include "frontend/MenuGame.h"
#include "frontend/OptionsPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuitConfirmPage.h"
#include "race/RaceScene.h"
#include "sound/SoundManager.h"

namespace {

constexpr int32_t kTextTitle = 627;
constexpr int32_t kTextAreYouSure = 553;
constexpr int32_t kTextFirstView = 1569;
// A mode outside the player's eight views is shown and cycled as the far chase.
constexpr int32_t kOtherViews = 3;

RaceScene* currentRace() {
    Game* g = menuGame();
    return g ? g->raceScene.get() : nullptr;
}

int32_t playerView(int32_t mode) {
    return mode >= 0 && mode <= 7 ? mode : kOtherViews;
}

}  // namespace

void PauseConfirmHandler::onConfirmed(int32_t kind, int32_t choiceId) {
    if (choiceId == ConfirmPage::kNo) return;
    if (SoundManager* s = menuSound()) s->stopAll();
    if (Game* g = menuGame()) {
        // The race is not ended here: these flags are left for the Game to act on.
        g->quitRaceOnClose = 1;
        if (kind == PauseMenuPage::kRestart) g->nextRace = 1;
        if (kind == PauseMenuPage::kLeave) g->attractPending = 1;
    }
    // The confirmation has gone: this closes the frame.
    if (MenuFrame* f = owner.frame()) f->popPage(false);
}

PauseMenuPage::PauseMenuPage(MenuFrame* f) : PopupPage("", f), confirmHandler(*this) {
    titleLabel->setText(getText(kTextTitle), false);
    titleLabel->fixedHeight = 18;
    RaceScene* race = currentRace();
    // Without a race the text is that of view 3, number 1572.
    const int32_t view = viewText(race ? race->cameraViewMode() : kOtherViews);
    const std::pair<int32_t, int32_t> table[] = {
        {629, kResume},      {631, kVolume}, {630, kRestart}, {1239, kHelp},
        {view, kCameraView}, {1158, kLeave}, {1103, kQuit},
    };
    for (auto [text, choiceId] : table) {
        // The seven entries fit the page's ten slots, so addChoice() does not return null here.
        Widget* c = addChoice(getText(text), choiceId);
        if (choiceId == kCameraView) viewChoice = c;
    }
    select(choices[0]);
}

int32_t PauseMenuPage::nextViewMode(int32_t mode) {
    const int32_t v = playerView(mode);
    // Mode 5 gives 6, 7 goes back to 4, and 12 counts as 3 and so gives 0.
    return v == 3 ? 0 : v == 7 ? 4 : v + 1;
}

int32_t PauseMenuPage::viewText(int32_t mode) {
    // The two groups share four texts: modes 2 and 6 both give 1571.
    return kTextFirstView + (playerView(mode) & 3);
}

int PauseMenuPage::onUp() {
    // The list's own result is dropped so that the key always counts as handled.
    ItemList::onUp();
    return 1;
}

int PauseMenuPage::onDown() {
    ItemList::onDown();
    return 1;
}

void PauseMenuPage::cycleCameraView() {
    RaceScene* race = currentRace();
    if (!race) return;
    const int32_t mode = nextViewMode(race->cameraViewMode());
    race->setCameraViewMode(mode);
    if (viewChoice) viewChoice->setText(getText(viewText(mode)), false);
}

int PauseMenuPage::onSelect() {
    Widget* choice = focusedChild();
    MenuFrame* f = frame();
    if (!choice || !f) return 1;
    switch (choice->id) {
        case kResume:
            // The pause key's release must not open the menu again.
            (game ? game->platform->keys : gPlatform.keys).clear();
            f->popPage(true);
            break;
        case kVolume:
            f->pushPage(new OptionsPage(f), true);
            break;
        case kRestart:
        case kLeave:
            // The choice id travels as the kind and returns in onConfirmed(). The handler is a
            // member of this page, so the page has to outlive the confirmation.
            f->pushPage(new ConfirmPage(getText(kTextAreYouSure), f, &confirmHandler, choice->id),
                        true);
            break;
        case kHelp:
            f->pushPage(new HelpScreen(f), true);
            break;
        case kCameraView:
            cycleCameraView();
            break;
        case kQuit:
            f->pushPage(new QuitConfirmPage(f), true);
            break;
        default:
            break;
    }
    return 1;
}

std::unique_ptr<PopupFrame> openPauseMenuPopup(const uint16_t* picture) {
    auto frame = std::make_unique<PopupFrame>(picture);
    // The frame must exist first, because the page becomes its child and reads its labels.
    PauseMenuPage* page = new PauseMenuPage(frame.get());
    page->update();
    page->update();
    frame->pushPage(page, true);
    return frame;
}

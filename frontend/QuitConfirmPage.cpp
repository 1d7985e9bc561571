/*
 * Handles the answers to the quit question and to the warning that follows a failed save. A yes
 * tries the save, closes the page and then pushes either the farewell, which also sets the quit
 * state, or the warning page; a yes there goes straight to the farewell. A no just closes the
 * page.
 */
#include "frontend/QuitConfirmPage.h"

#include <string>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "app/ProfileFormat.h"
#include "frontend/MenuFrame.h"

namespace {

constexpr int32_t kTextAreYouSure = 553;
constexpr int32_t kTextFarewell = 1102;
constexpr int32_t kTextSaveFailed = 885;
constexpr int32_t kTextNotSaved = 1148;
constexpr int32_t kTextFolderFull = 914;
constexpr int32_t kTextQuitAnyway = 192;

// The last page: the program ends at the next tick.
void pushFarewellAndQuit(MenuFrame& f, Game* game) {
    f.pushPage(new PopupPage(getText(kTextFarewell), &f), true);
    if (game) game->state = kStateQuit;
}

}  // namespace

QuitConfirmPage::QuitConfirmPage(MenuFrame* f)
    : ConfirmPage(getText(kTextAreYouSure), f, nullptr, -1) {}

int QuitConfirmPage::onSelect() {
    Widget* choice = focusedChild();
    if (!choice) return 1;
    // Fetched before close(), because the next page is pushed on this frame after the present one
    // has closed.
    MenuFrame* f = frame();
    if (choice->id != kYes) return close();
    // Only a save file that reads whole is written over; without one the Game's
    // save at shutdown still runs.
    bool saved = true;
    if (game && game->profile.readFile(profile_format::kSaveName)) saved = game->saveProfile(false);
    close();
    if (!f) return 1;
    if (saved) {
        pushFarewellAndQuit(*f, game);
    } else {
        f->pushPage(new SaveFailedPage(f), true);
    }
    return 1;
}

SaveFailedPage::SaveFailedPage(MenuFrame* f)
    : ConfirmPage(getText(kTextAreYouSure), f, nullptr, -1) {
    titleLabel->setText(getText(kTextSaveFailed), false);
    titleLabel->fixedHeight = 18;
    setMessage(std::string(getText(kTextNotSaved)) + ".\n" + getText(kTextFolderFull) + ".\n" +
               getText(kTextQuitAnyway));
}

void SaveFailedPage::update() {
    ++blinkCounter;
    // Bit 3 of the counter picks the colour. It starts at 8 and is raised first, so counts 9 to 15
    // give 0xFF00, 16 to 23 give 0xF800, and so on.
    messageLabel->baseStyle.textColour.set((blinkCounter & 8) ? 0xFF00 : 0xF800);
    ConfirmPage::update();
}

int SaveFailedPage::onSelect() {
    Widget* choice = focusedChild();
    if (!choice) return 1;
    MenuFrame* f = frame();
    close();
    if (choice->id == kYes && f) pushFarewellAndQuit(*f, game);
    return 1;
}

/*
 * Shows the shared menu's help pages inside a titled page. The constructor loads the help and the
 * destructor frees it, while left and right turn the pages in between.
 */
#include "frontend/HelpScreen.h"

#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "frontend/MenuFrame.h"
#include "frontend/MenuGame.h"
#include "frontend/SharedMenu.h"
#include "sound/SoundManager.h"

namespace {
constexpr int32_t kTextTitle = 1239;
}  // namespace

HelpScreen::HelpScreen(MenuFrame* f) : TitledListPage(f) {
    if (SharedMenu* m = AppContext::sharedMenu()) m->loadHelp();
    titleLabel->setText(getText(kTextTitle), false);
    baseStyle.setFont("submenufont");
}

HelpScreen::~HelpScreen() {
    // Looked up again rather than kept from the constructor, and skipped when there is no shared
    // menu.
    if (SharedMenu* m = AppContext::sharedMenu()) m->freeHelp();
}

// The page turns with the move cue whatever the menus' sound setting says.
int HelpScreen::turn(int step) {
    if (SharedMenu* m = AppContext::sharedMenu()) m->turnHelpPage(step);
    if (SoundManager* s = menuSound()) s->play(kSoundMove, false);
    return 1;
}

int HelpScreen::onLeft() {
    return turn(-1);
}

int HelpScreen::onRight() {
    return turn(1);
}

void HelpScreen::draw(Surface* surface) {
    // The page is drawn first so that the help text lies over it.
    TitledListPage::draw(surface);
    if (!surface) return;
    if (SharedMenu* m = AppContext::sharedMenu()) m->drawHelp(*surface, true);
}

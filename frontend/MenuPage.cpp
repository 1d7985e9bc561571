/*
 * Links a page to the frame that is its parent: construction saves that frame's labels, and
 * closing pops the frame's top page.
 */
#include "frontend/MenuPage.h"

#include "app/Game.h"
#include "frontend/MenuFrame.h"
#include "frontend/MenuGame.h"

namespace {
// The screen of trees made without a Game.
int32_t gDefaultWidth = 240;
int32_t gDefaultHeight = 320;
}  // namespace

MenuPage::MenuPage(MenuFrame* f) : ItemList(f, nullptr) {
    if (f) {
        savedLeftLabel = f->leftLabel();
        savedRightLabel = f->rightLabel();
    }
    arrowsOn = 0;
    game = menuGame();
    // Pointers rather than copies, so a later change of the Game's size reaches the page.
    screenWidth = game ? &game->width : &gDefaultWidth;
    screenHeight = game ? &game->height : &gDefaultHeight;
}

MenuFrame* MenuPage::frame() const {
    return dynamic_cast<MenuFrame*>(parent);
}

int MenuPage::close() {
    if (MenuFrame* f = frame()) f->popPage(true);
    return 1;
}

void MenuPage::draw(Surface* surface) {
    if (!visible) return;
    drawChildren(surface);
}

void MenuPage::onTransition(bool, bool, bool, bool show) {
    setVisible(show ? 1 : 0);
}

/*
 * Keeps a stack of menu pages in which the last one gets the input and pause calls. Pushing and
 * popping change the stack, page visibility and soft key labels; the transition forms first tell
 * both pages involved, then do the plain push or pop.
 */
#include "frontend/MenuFrame.h"

#include <algorithm>

#include "app/Game.h"
#include "frontend/MenuGame.h"
#include "frontend/MenuPage.h"
#include "sound/SoundId.h"
#include "sound/SoundManager.h"

namespace {

// The frames' push and pop cues sound only in a race, at volume 128.
void playFrameCue(const Widget& frame, int sound) {
    if (!frame.rootNavSound() || menuGameState() != kStateRace) return;
    if (SoundManager* s = menuSound()) {
        s->play(sound, false);
        s->setVolume(sound, 128);
    }
}

}  // namespace

MenuFrame::MenuFrame() : Widget("", nullptr, nullptr, true) {
    rect = clipRectOf(0, 0, screenWidth(), screenHeight());
    autoSize = 0;
}

MenuFrame::~MenuFrame() {
    // The list holds plain pointers, so clearing it deletes no page.
    pages.clear();
}

int MenuFrame::handleInput(int action) {
    MenuPage* top = topPage();
    return top ? top->handleInput(action) : 0;
}

int MenuFrame::onPause(bool paused) {
    MenuPage* top = topPage();
    return top ? top->onPause(paused) : 0;
}

Widget* MenuFrame::inputTarget() {
    return topPage();
}

void MenuFrame::pushPage(MenuPage* page, bool animated) {
    if (!page) return;
    if (!pages.empty()) {
        if (!animated) {
            // Only an unanimated push hides the covered page at once; an animated one leaves it
            // visible.
            pages.back()->setVisible(0);
        } else {
            playFrameCue(*this, kSoundConfirm);
        }
    }
    pages.push_back(page);
}

MenuPage* MenuFrame::popPage(bool animated) {
    if (pages.empty()) return nullptr;
    MenuPage* top = pages.back();
    // The labels saved in the leaving page are put back while it is still at hand.
    setRightLabel(top->savedRightLabel);
    setLeftLabel(top->savedLeftLabel);
    if (!animated) top->setVisible(0);
    deleteLater(top);
    pages.pop_back();
    if (animated) playFrameCue(*this, kSoundBack);
    if (pages.empty()) return nullptr;
    pages.back()->setVisible(1);
    return pages.back();
}

void MenuFrame::pushWithTransition(MenuPage* page, bool animated) {
    if (!page) return;
    const bool flag = page->fullScreen != 0;
    // The old page must be told before the push, while topPage still returns it. The last two
    // arguments are true for a push and true for the arriving page.
    if (MenuPage* old = topPage()) old->onTransition(animated, flag, true, false);
    page->onTransition(animated, flag, true, true);
    MenuFrame::pushPage(page, animated);
}

MenuPage* MenuFrame::popWithTransition(bool animated) {
    if (pages.empty()) return nullptr;
    MenuPage* top = pages.back();
    const bool flag = top->fullScreen != 0;
    top->onTransition(animated, flag, false, false);
    if (pages.size() >= 2) pages[pages.size() - 2]->onTransition(animated, flag, false, true);
    return MenuFrame::popPage(animated);
}

void MenuFrame::willDeleteChild(Widget* child) {
    // Drops a page that is deleted while still stacked, which would otherwise leave a dangling
    // pointer; for a popped page this finds nothing.
    pages.erase(std::remove(pages.begin(), pages.end(), child), pages.end());
}

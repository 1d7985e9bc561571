/*
 * Direction keys run through moveFocus, which searches for an eligible child and hands it to
 * select; select clears the old focus, sets the new one and scrolls to it. The focus is stored in
 * the children's own flags, so it is looked up again whenever it is needed. Each update first
 * repairs the focus, then updates the children, and lays them out last, so positions follow from
 * the children's sizes after their update.
 */
#include "frontend/ItemList.h"

#include "frontend/MenuGame.h"
#include "gfx/FixedMath.h"
#include "sound/SoundId.h"
#include "sound/SoundManager.h"

ItemList::ItemList(Widget* parent, const ClipRect* rect) : Widget("", parent, rect, true) {
    baseStyle.paddingLeft.set(2);
}

int ItemList::focusedIndex() const {
    // Searching from the back makes the last one win if several children are focused.
    for (size_t i = children.size(); i-- > 0;)
        if (children[i]->focused) return static_cast<int>(i);
    return -1;
}

Widget* ItemList::focusedChild() const {
    const int i = focusedIndex();
    return i < 0 ? nullptr : children[static_cast<size_t>(i)];
}

void ItemList::unfocusAll() {
    for (Widget* c : children) c->setFocused(false);
}

int ItemList::moveFocus(bool backwards) {
    const int n = static_cast<int>(children.size());
    if (n < 2) return 0;
    int c = focusedIndex();
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: with n = 4, going backwards from 0
        // gives 3. Without a focus c is -1, so going forwards starts at child 0. The n-th step
        // from a focused child comes back to that child, which may then be selected again and
        // counts as a move.
        c = backwards ? (n + c - 1) % n : (n + c + 1) % n;
        Widget* w = children[static_cast<size_t>(c)];
        if (w->selectable && w->visible && w->enabled) {
            select(w);
            return 1;
        }
    }
    return 0;
}

int ItemList::moveWithSound(bool backwards) {
    if (!moveFocus(backwards)) return 0;
    if (rootNavSound()) {
        if (SoundManager* sound = menuSound()) sound->play(kSoundMove, false);
    }
    return 1;
}

int ItemList::onUp() {
    return direction == 0 ? moveWithSound(true) : 0;
}
int ItemList::onDown() {
    return direction == 0 ? moveWithSound(false) : 0;
}
int ItemList::onLeft() {
    return direction == 1 ? moveWithSound(true) : 0;
}
int ItemList::onRight() {
    return direction == 1 ? moveWithSound(false) : 0;
}

Widget* ItemList::inputTarget() {
    return focusedChild();
}

void ItemList::select(Widget* child) {
    unfocusAll();
    // A null child is a valid way to leave the list without a focus.
    if (!child) return;
    child->setFocused(true);
    if (autoScroll) scrollToChild(child, direction == 0);
}

void ItemList::fixFocus() {
    const bool sound = rootNavSound();
    // onDown and onRight go through moveWithSound, so the root's sound flag is switched off around
    // them and then put back as it was.
    setRootNavSound(false);
    Widget* f = focusedChild();
    if (f && !f->selectable) {
        if (direction == 0) {
            onDown();
        } else {
            onRight();
        }
    }
    setRootNavSound(sound);
}

void ItemList::update() {
    fixFocus();
    Widget::update();
    layout();
}

int32_t ItemList::contentHeight() {
    // The sum is kept in 64 bits and saturated at the end, so large offsets or sizes cannot wrap.
    int64_t sum = 0;
    int32_t tallest = 0;
    for (Widget* c : children) {
        if (!c->autoSize) continue;
        const int32_t h = c->preferredHeight();
        sum += int64_t{c->offsetY()} + h;
        if (h > tallest) tallest = h;
    }
    return direction == 0 ? saturate32(sum) : tallest;
}

int32_t ItemList::contentWidth() {
    int64_t sum = 0;
    int32_t widest = 0;
    for (Widget* c : children) {
        if (!c->autoSize) continue;
        const int32_t w = c->preferredWidth();
        sum += int64_t{c->offsetX()} + w;
        if (w > widest) widest = w;
    }
    return direction == 1 ? saturate32(sum) : widest;
}

// An offset moves the cursor and so all later children too, while an inset shifts only its own
// child. Two children in a vertical list, each with offsetY 4 and height 20, span 4 to 24 and 28
// to 48; an insetY of 3 on the first changes only its span, to 7 to 27. Children without autoSize
// keep their rect and take no room.
void ItemList::layout() {
    if (!visible) return;
    int64_t cursor = 0;
    for (Widget* c : children) {
        if (!c->autoSize) continue;
        const int32_t w = c->preferredWidth();
        const int32_t h = c->preferredHeight();
        int32_t x0, y0;
        if (direction == 0) {
            cursor += c->offsetY();
            x0 = saturate32(int64_t{c->offsetX()} + c->insetX());
            y0 = saturate32(cursor + c->insetY());
            cursor += h;
        } else {
            cursor += c->offsetX();
            x0 = saturate32(cursor + c->insetX());
            y0 = saturate32(int64_t{c->offsetY()} + c->insetY());
            cursor += w;
        }
        c->rect = clipRectOf(x0, y0, saturate32(int64_t{x0} + w), saturate32(int64_t{y0} + h));
    }
}

/*
 * Builds the fixed widgets of the menu's root, pushes the first page and draws the whole tree off
 * screen. The label setters keep text and key image in step, while the visibility setters touch
 * the labels alone. Drawing borrows the caller's surface: it is pointed at the frame's own buffer
 * for the widgets and handed back on the back buffer.
 */
#include "frontend/RootFrame.h"

#include <algorithm>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/MenuPage.h"
#include "gfx/Surface.h"

RootFrame::RootFrame(Game& g) : game(&g) {
    const int32_t w = g.width, h = g.height;
    frameBuffer.assign(static_cast<size_t>(w) * h, 0);

    background = new Widget("", this, &rect, true);
    background->normalStyle.fillColour.set(0xF000);
    background->setSortKey(1);

    baseStyle.setFont("submenufont");
    baseStyle.textColour.set(0xFFFF);
    baseStyle.textBackColour.set(0xF000);
    baseStyle.letterSpacing.set(-1);
    setSortKey(100);

    rightKeyImage = new Widget("", this, &rect, true);
    rightKeyImage->setImage("ui\\menu\\skey_right.bmp");
    // The size is read only after setImage, since the place in the corner, 2 pixels from both
    // edges, is worked out from it.
    const int32_t rw = rightKeyImage->rect.width, rh = rightKeyImage->rect.height;
    rightKeyImage->rect = clipRectOf(w - rw - 2, h - rh - 2, w - 2, h - 2);
    rightKeyImage->setSortKey(901);
    leftKeyImage = new Widget("", this, &rect, true);
    leftKeyImage->setImage("ui\\menu\\skey_left.bmp");
    const int32_t lw = leftKeyImage->rect.width, lh = leftKeyImage->rect.height;
    leftKeyImage->rect = clipRectOf(2, h - lh - 2, 2 + lw, h - 2);
    leftKeyImage->setSortKey(901);

    // Both labels share one strip between the keys and are told apart by hAlign. A left key 20
    // pixels wide gives d = 22, so on a 240 pixel screen the strip runs from 22 to 218.
    const int32_t d = leftKeyImage->rect.x1;
    const ClipRect labels = clipRectOf(d, h - 11, w - d, h);
    leftLabelWidget = new Widget(getText(605), this, &labels, false);
    rightLabelWidget = new Widget(getText(551), this, &labels, false);
    for (Widget* label : {leftLabelWidget, rightLabelWidget}) {
        label->baseStyle.vAlign.set(2);
        label->baseStyle.opacity.set(4);
        label->setSortKey(1000);
    }
    leftLabelWidget->baseStyle.hAlign.set(0);
    rightLabelWidget->baseStyle.hAlign.set(1);

    // Empties both labels and hides the key images. It has to come after the widgets exist and
    // before the first page is pushed, or it would wipe the labels that page sets.
    setLeftLabel("");
    setRightLabel("");
    g.classListIndex = 10;

    if (g.frontEndPageFactory) {
        if (MenuPage* first = g.frontEndPageFactory(*this)) pushPage(first, true);
    }
}

RootFrame::~RootFrame() = default;

void RootFrame::setRightLabel(const std::string& t) {
    rightLabelText = t;
    rightLabelWidget->setText(t, false);
    rightKeyImage->setVisible(t.empty() ? 0 : 1);
}

void RootFrame::setLeftLabel(const std::string& t) {
    leftLabelText = t;
    leftLabelWidget->setText(t, false);
    leftKeyImage->setVisible(t.empty() ? 0 : 1);
}

void RootFrame::showSoftKeyLabels(bool show) {
    leftLabelWidget->setVisible(show ? 1 : 0);
    rightLabelWidget->setVisible(show ? 1 : 0);
}

void RootFrame::setSoftKeysVisible(bool left, bool right) {
    leftLabelWidget->setVisible(left ? 1 : 0);
    rightLabelWidget->setVisible(right ? 1 : 0);
}

void RootFrame::draw(Surface* surface) {
    if (!surface) return;
    const int32_t w = game->width, h = game->height;
    uint16_t* back = game->platform ? game->platform->backBuffer : surface->pixels;
    // The buffer got its size in the constructor, so the Game's width and height must still be the
    // same here.
    surface->setBuffer(frameBuffer.data(), w, h);
    Widget::draw(surface);
    if (back) copyPixels565(back, frameBuffer.data(), frameBuffer.size());
    surface->setBuffer(back, w, h);
}

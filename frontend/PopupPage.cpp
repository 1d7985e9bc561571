/*
 * Builds a pop-up as a vertical list: a top gap, title, message, ten choice slots and a bottom
 * gap, with a dimming layer and a box behind them. Unused parts have height 0. layout() measures
 * from the top gap to the bottom gap to centre the content and fit the box.
 */
#include "frontend/PopupPage.h"

#include "gfx/Font.h"

PopupPage::PopupPage(const std::string& message, MenuFrame* f) : MenuPage(f) {
    const int32_t w = *screenWidth, h = *screenHeight;
    // On a 240 x 320 screen a is 33 and b is 120, a first guess that layout() then corrects.
    const int32_t a = (w - kBoxWidth) / 2, b = (h - 80) / 2;
    rect = clipRectOf(0, 0, w, h);
    autoSize = 1;
    baseStyle.setFont("submenufont");
    baseStyle.letterSpacing.set(-1);
    baseStyle.textBackColour.set(0xF000);
    baseStyle.textColour.set(0xFFFF);
    baseStyle.hAlign.set(2);

    dim = new Widget("", this, &rect, false);
    dim->baseStyle.fillColour.set(0x8011);  // half-transparent dark teal over the picture
    const ClipRect boxRect = clipRectOf(a, b, w - a, h - b);
    box = new Widget("", this, &boxRect, false);
    box->baseStyle.fillColour.set(0xD000);
    box->baseStyle.hasBorder.set(1);
    box->baseStyle.borderColour.set(0xFFA0);

    topGap = new Widget("", this, nullptr, false);
    topGap->yOffset = b;
    topGap->fixedHeight = 10;

    titleLabel = new Widget("", this, nullptr, false);
    titleLabel->fixedWidth = kBoxWidth;
    titleLabel->fixedHeight = 0;  // until a subclass gives it a text and a height
    titleLabel->xOffset = a;
    titleLabel->baseStyle.setFont("menufont");
    titleLabel->baseStyle.letterSpacing.set(1);
    titleLabel->baseStyle.hAlign.set(2);
    titleLabel->baseStyle.vAlign.set(1);

    messageLabel = new Widget("", this, nullptr, false);
    messageLabel->fixedWidth = kBoxWidth;
    messageLabel->xOffset = a;
    if (!message.empty()) {
        setMessage(message);
    } else {
        messageLabel->fixedHeight = 0;
    }

    // All slots are made now so that they come before the bottom gap; addChoice() only fills them
    // in order.
    for (Widget*& choice : choices) {
        choice = new Widget("", this, nullptr, false);
        choice->fixedHeight = 0;
        choice->baseStyle.textColour.set(0xFFFF);
        choice->baseStyle.textBackColour.set(0xF000);
        choice->baseStyle.paddingTop.set(0);
    }

    bottomGap = new Widget("", this, nullptr, false);
    bottomGap->fixedHeight = 10;

    fullScreen = 0;
    // Called from a constructor, this runs PopupPage's version even if a subclass overrides it.
    layout();
}

void PopupPage::setMessage(const std::string& t) {
    std::string wrapped = t;
    if (Font* f = messageLabel->activeStyle().applyFont()) {
        f->wrapText(wrapped, 165);
        messageLabel->setText(wrapped, false);
        messageLabel->fixedHeight = f->textHeight(wrapped.c_str());
    } else {
        messageLabel->setText(wrapped, false);
        // Without a font the height cannot be measured, so the message takes no room.
        messageLabel->fixedHeight = 0;
    }
}

Widget* PopupPage::addChoice(const std::string& t, int32_t choiceId) {
    if (choiceCount >= kMaxChoices) return nullptr;
    Widget* c = choices[choiceCount];
    c->setText(t, false);
    c->id = choiceId;
    c->setImage("ui\\menu\\popup_sel_off.bmp");
    loadWidgetImage(c->focusedStyle, "ui\\menu\\popup_sel_on.bmp");
    c->setSelectable(true);
    // Every choice is centred by the first one's width.
    c->xOffset = (*screenWidth - choices[0]->preferredWidth()) / 2;
    choices[0]->yOffset = 6;
    ++choiceCount;
    return c;
}

void PopupPage::layout() {
    ItemList::layout();
    const int32_t w = *screenWidth, h = *screenHeight;
    // Half of the free space above and below: content from 120 to 220 on a height of 320 gives
    // 110, and a box from 110 to 210.
    const int32_t n = (topGap->rect.y0 + h - bottomGap->rect.y1) / 2;
    // The list has already been placed, so the new offset moves the content only in a later pass.
    topGap->yOffset = n;
    const int32_t l = (w - kBoxWidth) / 2;
    box->rect = clipRectOf(l, n, w - l, h - n);
}

void PopupPage::onTransition(bool animated, bool, bool, bool show) {
    if (!animated) {
        setVisible(show ? 1 : 0);
        return;
    }
    if (show) {
        // Two updates, because the first one's offset is needed by the second.
        update();
        update();
    }
}

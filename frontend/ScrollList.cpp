/*
 * Assembles a list box from two arrow images and an inner ItemList, passes up and down on to that
 * list, and gives every added item its bars, fonts and colours. Items are children of the inner
 * list, not of the box itself.
 */
#include "frontend/ScrollList.h"

#include "gfx/Font.h"

ScrollList::ScrollList(Widget* parent, const ClipRect& r, bool centred)
    : Widget("", parent, &r, false) {
    const ClipRect at = clipRectOf(26, 0, 26, 0);
    upArrow = new Widget("", this, &at, false);
    upArrow->setImage("ui\\menu\\arrow_up.bmp");
    upArrow->setSortKey(2000);
    downArrow = new Widget("", this, &at, false);
    downArrow->setImage("ui\\menu\\arrow_down.bmp");
    downArrow->setSortKey(2000);
    // Placed only now because the arrow's height, needed to sit it on the bottom edge, comes from
    // its image.
    downArrow->rect =
        clipRectOf(26, r.height - downArrow->rect.height, 26 + downArrow->rect.width, r.height);

    // Eight rows at the top and at the bottom stay outside the inner list.
    ClipRect inner = clipRectOf(0, 8, r.width, r.height - 8);
    if (centred) {
        ImageRef bar;
        bar.adopt(getTgaImage(selectedBar));
        const int32_t w = bar ? bar->width : 0;
        // In a box 100 wide, a bar of 80 gives a list from 10 to 90.
        inner = clipRectOf((r.width - w) / 2, 8, (r.width + w) / 2, r.height - 8);
    }
    items = new ItemList(this, &inner);
    items->setSelectable(false);
    items->smoothScroll = 1;
    arrowsOn = 1;
}

int ScrollList::onUp() {
    items->onUp();
    return 1;
}

int ScrollList::onDown() {
    items->onDown();
    return 1;
}

void ScrollList::update() {
    Widget::update();
    // Set on each update, so a change of arrowsOn takes effect at the next one.
    upArrow->setVisible(arrowsOn ? 1 : 0);
    downArrow->setVisible(arrowsOn ? 1 : 0);
}

Widget* ScrollList::addItem(const std::string& t) {
    Widget* item = new Widget(t, items, nullptr, true);
    if (Font* f = item->activeStyle().applyFont()) f->ellipsize(item->text, rect.width - 4);
    styleItem(item, 2);
    item->id = 0;
    return item;
}

void ScrollList::styleItem(Widget* item, int32_t p) {
    if (!item) return;
    item->setImage(selectedBar);
    loadWidgetImage(item->focusedStyle, selectedBar);
    loadWidgetImage(item->normalStyle, normalBar);
    loadWidgetImage(item->disabledStyle, disabledBar);

    item->baseStyle.letterSpacing.set(-1);
    item->baseStyle.paddingTop.set(0);
    item->baseStyle.vAlign.set(1);
    item->baseStyle.textColour.set(0xFFFF);
    item->baseStyle.textBackColour.set(0xF000);

    item->normalStyle.setFont("submenufont");
    item->normalStyle.textColour.set(0xFFFB);
    item->normalStyle.textBackColour.set(0xF000);
    item->normalStyle.paddingLeft.set(p);

    item->focusedStyle.setFont("submenufont");
    // The focused text sits 2 pixels further right: addItem passes 2, so it moves from 2 to 4 when
    // the focus arrives.
    item->focusedStyle.paddingLeft.set(p + 2);

    item->disabledStyle.setFont("submenufont");
    item->disabledStyle.textColour.set(0xF999);
    item->disabledStyle.textBackColour.set(0xF000);
    item->disabledStyle.paddingLeft.set(p);
}

/*
 * Builds a page that fills the screen, with a title label along the top and a scroll list from y =
 * 30 to the bottom edge.
 */
#include "frontend/TitledListPage.h"

TitledListPage::TitledListPage(MenuFrame* f) : MenuPage(f) {
    const int32_t w = *screenWidth, h = *screenHeight;
    fullScreen = 1;
    rect = clipRectOf(0, 0, w, h);

    const ClipRect bar = clipRectOf(0, 0, w, 16);
    titleLabel = new Widget("TITLE", this, &bar, false);  // every page names itself
    titleLabel->baseStyle.setFont("menufont");
    titleLabel->baseStyle.letterSpacing.set(1);
    titleLabel->baseStyle.paddingTop.set(1);
    // An image that loads replaces the bar's width and height with its own.
    titleLabel->setImage("ui\\menu\\toptitlebar.bmp");

    list = new ScrollList(this, clipRectOf(0, 30, w, h), false);
    list->arrowsOn = 0;
}

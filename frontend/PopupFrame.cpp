/*
 * Shows menu pages over a stored picture. The constructor copies the picture and builds two
 * soft-key images with their labels; draw() puts the picture down first, then the widgets, then
 * brings the result to the back buffer if the surface is a different one. Popping the last page
 * sets the id that marks the frame as closed.
 */
#include "frontend/PopupFrame.h"

#include <algorithm>

#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/MenuGame.h"
#include "frontend/MenuPage.h"
#include "gfx/Surface.h"
#include "sound/SoundId.h"
#include "sound/SoundManager.h"

namespace {

enum CornerBits : int32_t { kLeftEdge = 1, kRightEdge = 2, kTopEdge = 4, kBottomEdge = 8 };

}  // namespace

PopupFrame::PopupFrame(const uint16_t* pixels)
    : snapshot(static_cast<size_t>(kSnapshotWidth) * kSnapshotHeight, 0) {
    baseStyle.setFont("submenufont");
    baseStyle.textColour.set(0xFFFF);
    baseStyle.textBackColour.set(0xF000);
    baseStyle.letterSpacing.set(-1);
    baseStyle.opacity.set(15);
    // Reads 240 x 320 = 76800 pixels, so the caller's block must hold at least that many.
    if (pixels) std::copy(pixels, pixels + snapshot.size(), snapshot.begin());
    // Has to come before the loop below, which uses the four widgets it makes.
    createCornerKeys();
    for (Widget* w : {leftKeyImage, leftKeyLabel, rightKeyImage, rightKeyLabel}) w->setVisible(1);
}

PopupFrame::~PopupFrame() = default;

void PopupFrame::createCornerKeys() {
    const int32_t w = screenWidth(), h = screenHeight();
    const int32_t texts[2] = {605, 551};
    for (int key = 0; key < 2; ++key) {
        const int32_t code = gPlatform.softKeyPlacement[key];
        // Without the right bit a key goes left, and without the top bit it goes to the bottom.
        const bool right = (code & kRightEdge) != 0;
        const bool top = (code & kTopEdge) != 0;
        const char* name =
            right ? (top ? "ui\\menu\\skey_top_right.bmp" : "ui\\menu\\skey_bottom_right.bmp")
                  : (top ? "ui\\menu\\skey_top_left.bmp" : "ui\\menu\\skey_bottom_left.bmp");
        Widget* image = new Widget("", this, &rect, true);
        image->autoSize = 0;
        // A missing picture leaves the corner empty and the label in its place.
        Image* picture = loadWidgetImage(image->baseStyle, name);
        const int32_t iw = picture ? picture->width : 0, ih = picture ? picture->height : 0;
        image->fixedWidth = iw;
        image->fixedHeight = ih;
        // One pixel is kept free at the edges: a 40 x 20 picture at the bottom right of a 240 x
        // 320 screen starts at (199, 299).
        const int32_t x0 = right ? w - iw - 1 : 1, y0 = top ? 1 : h - ih - 1;
        image->rect = clipRectOf(x0, y0, x0 + iw, y0 + ih);
        image->setSortKey(900);

        const int32_t lw = image->preferredWidth();
        // Inset on both sides by the picture's width plus two, so the text stands beside the
        // picture whichever side it is aligned to.
        const ClipRect at = clipRectOf(lw + 2, -2, w - (lw + 2), h + 1);
        Widget* label = new Widget(getText(texts[key]), this, &at, false);
        label->baseStyle.hAlign.set(right ? 1 : 0);
        label->baseStyle.vAlign.set(top ? 0 : 2);
        label->baseStyle.opacity.set(8);
        label->setSortKey(900);
        // Left and right name the key's index, not its place: key 0 fills the left members even
        // when its placement is on the right.
        if (key == 0) {
            leftKeyImage = image;
            leftKeyLabel = label;
        } else {
            rightKeyImage = image;
            rightKeyLabel = label;
        }
    }
}

void PopupFrame::setSoftKeysVisible(bool left, bool right) {
    leftKeyLabel->setVisible(left ? 1 : 0);
    leftKeyImage->setVisible(left ? 1 : 0);
    rightKeyLabel->setVisible(right ? 1 : 0);
    rightKeyImage->setVisible(right ? 1 : 0);
}

MenuPage* PopupFrame::popPage(bool animated) {
    if (pages.empty()) return nullptr;
    MenuPage* top = popWithTransition(animated);
    // Tested again after the pop, since only the page just removed can have emptied the stack.
    if (pages.empty()) {
        // Closing the last page makes no sound.
        if (SoundManager* s = menuSound()) s->stop(kSoundBack);
        id = 1;
    }
    return top;
}

void PopupFrame::draw(Surface* surface) {
    if (!surface || !surface->pixels) return;
    const size_t pixels = static_cast<size_t>(surface->width) * surface->height;
    // Copied as one run without regard to rows, so the picture lines up on a surface 240 pixels
    // wide. The smaller count keeps both buffers within bounds.
    copyPixels565(surface->pixels, snapshot.data(), std::min(pixels, snapshot.size()));
    Widget::draw(surface);
    uint16_t* back = gPlatform.backBuffer;
    // Drawn straight on the back buffer, there is nothing to copy.
    if (back && back != surface->pixels) {
        const size_t screen = static_cast<size_t>(kScreenWidth) * kScreenHeight;
        copyPixels565(back, surface->pixels, std::min(pixels, screen));
    }
}

/*
 * Draws the question in the middle of a dimmed background and the two answers where the soft keys
 * sit. The constructor prepares the fonts and shared sheets; draw repaints the whole picture on
 * each call.
 */
#include "frontend/ConfirmOverlay.h"

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

namespace {
constexpr int kTextQuestion = 1225, kTextYes = 622, kTextNo = 608;
}  // namespace

ConfirmOverlay::ConfirmOverlay()
    : font(std::make_unique<SpriteFont>("textures\\font_arial_12pt_outline_bold.bsp")) {
    if (SharedMenu* menu = AppContext::sharedMenu()) menu->loadSheets();
    // These colours stay for the font's later users.
    if (Font* sub = AppContext::fontRegistry()->find("submenufont"))
        sub->setColours(0xFFFF, 0xF001, false);
}

ConfirmOverlay::~ConfirmOverlay() = default;

void ConfirmOverlay::draw(Surface& surface) {
    const int w = surface.width, h = surface.height;
    if (Game* g = AppContext::game()) g->drawFrontEndBackground(true);
    // Darkening comes before the texts, so they keep full brightness.
    surface.darkenHalf();
    SpriteBank& b = *font->bank;
    b.drawText(surface, w / 2, h / 2, getText(kTextQuestion), kSpriteCentreX | kSpriteCentreY);
    const int labels[2] = {kTextYes, kTextNo};
    for (int i = 0; i < 2; ++i) {
        // Bits 1, 2, 4 and 8 mean left, right, top and bottom: 9 puts yes at the lower left, 10
        // puts no at the lower right.
        const int c = gPlatform.softKeyPlacement[i];
        int x = 0, y = 0, flags = 0;
        if (c & 1) x = 6;
        if (c & 2) x = w - 6, flags |= kSpriteRight;
        if (c & 4) y = 6;
        if (c & 8) y = h - 6, flags |= kSpriteBottom;
        b.drawText(surface, x, y, getText(labels[i]), flags);
    }
}

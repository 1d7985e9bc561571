/*
 * Draws the list of languages and turns key presses into a choice, which is reported only after a
 * short blink. handleKeys moves row and counts the blink down, and draw reads both to place the
 * highlight. selfContained decides who owns the art: it is set by lendArt and consulted whenever
 * art is loaded or freed. Since draw calls loadArt each time, a self-contained chooser gets its
 * art on its first draw, and again on a draw after freeArt.
 */
#include "frontend/LanguageMenu.h"

#include <new>

#include "app/Game.h"
#include "core/KeyState.h"
#include "frontend/SharedMenu.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

namespace {
// Language names, rows 0..6 (the last two are never drawn).
constexpr int kRowTexts[LanguageMenu::kRows] = {11, 12, 13, 14, 15, 17, 18};
}  // namespace

LanguageMenu* AppContext::languageMenu() {
    if (auto* m = static_cast<LanguageMenu*>(service(kSlotLanguageMenu))) return m;
    auto* m = new (std::nothrow) LanguageMenu;
    // The service slot is filled only on success, so after a failed allocation the next call tries
    // again.
    if (m) setService(kSlotLanguageMenu, m);
    return m;
}

LanguageMenu::LanguageMenu() = default;

LanguageMenu::~LanguageMenu() {
    freeArt();
    AppContext::clearService(kSlotLanguageMenu, this);
}

void LanguageMenu::lendArt(SpriteBank* selection, SpriteFont* bigFont) {
    // This must run before selfContained changes, because the old value tells whether the present
    // art is deleted or just forgotten.
    freeArt();
    // Without a font to borrow the chooser runs on its own art.
    selfContained = bigFont ? 0 : 1;
    if (!selfContained) {
        selectionBank = selection;
        font = bigFont;
    }
}

void LanguageMenu::loadArt() {
    if (!selfContained) return;
    if (!menuBank) menuBank = new SpriteBank("textures\\menu.bsp");
    if (!selectionBank) selectionBank = new SpriteBank("textures\\selection.bsp");
    if (!font) {
        font = new SpriteFont("textures\\font_big.bsp");
        font->bank->letterSpacing = -1;
    }
}

void LanguageMenu::freeArt() {
    if (selfContained) {
        delete menuBank;
        delete selectionBank;
        delete font;
    }
    // Clearing the pointers in both forms makes a second call harmless and lets loadArt see what
    // it has to load.
    menuBank = nullptr;
    selectionBank = nullptr;
    font = nullptr;
}

bool LanguageMenu::handleKeys(KeyState& keys) {
    // While a choice blinks, keys are not looked at, so row cannot change before it is reported.
    if (blink != -1) {
        if (--blinkCount > 0) return false;
        if (selfContained) freeArt();
        blink = -1;
        return true;
    }
    if (newlyPressed(keys) & kConfirmKeys) {
        blink = 42;
        // Starting from 8, the next seven calls return false and the eighth returns true. Draws at
        // counts 7, 6, 3 and 2 leave the row out, its selection bar included.
        blinkCount = kBlinkSteps;
        if (!selfContained) {
            if (Game* g = AppContext::game()) g->sound.play(kSoundConfirm, false);
        }
        return false;
    }
    int step = keys.wasDownPressed() ? 1 : keys.wasUpPressed() ? -1 : 0;
    if (step != 0) {
        // The next offered row that way, wrapping; never the same row.
        int r = row;
        // Adding kRows keeps the remainder from going negative. Going up from row 0 passes 6 and
        // 5, which are not offered, and stops at 4; going down from 4 wraps to 0 the same way.
        do r = (r + step + kRows) % kRows;
        while (!rowOffered(r) && r != row);
        row = r;
        if (!selfContained) {
            if (Game* g = AppContext::game()) g->sound.play(kSoundMove, false);
        }
    }
    clearKeyMasks(keys);
    return false;
}

void LanguageMenu::draw(Surface& surface) {
    const int w = surface.width, h = surface.height;
    if (selfContained) surface.fillRectBlend(0, 0, w, h, 0, 9);
    loadArt();
    if (!font) return;
    SpriteBank& b = *font->bank;
    for (int i = 0; i < kRows; ++i) {
        const int y = 98 + 27 * i;
        int palette = 0;
        if (i == row) {
            // While a choice blinks, the row is hidden on two steps of every four.
            if (blink != -1 && blinkCount % 4 > 1) continue;
            if (selectionBank) selectionBank->drawSprite(surface, w / 2, y, 0);
            palette = 2;
        }
        if (!rowOffered(i)) continue;  // the two Chinese names are never drawn
        const char* text = getText(kRowTexts[i]);
        // The name is drawn first in palette 1, one pixel right and down, then over it in the
        // row's own palette, which gives it a shadow.
        b.currentPalette = 1;
        b.drawText(surface, w / 2 + 1, y - 7, text, kSpriteCentreX);
        b.currentPalette = static_cast<int16_t>(palette);
        b.drawText(surface, w / 2, y - 8, text, kSpriteCentreX);
    }
    if (SharedMenu* menu = AppContext::sharedMenu())
        menu->drawSoftKeys(surface, true, !selfContained, 1);
}

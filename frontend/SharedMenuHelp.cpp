// The title menu's about and help pages, and the help page's boxed form that the
// pause menu shows: the documents are read when their page opens and freed when
// it is left.
#include <cstdio>
#include <vector>

#include "app/Game.h"
#include "core/DataFiles.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/HelpTextFormat.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

namespace {

constexpr int kTextAboutTitle = 610, kTextHelpTitle = 1239, kTextPage = 1261;
constexpr int kWindowTop = 80;
constexpr int kWindowBottomMargin = 28;  // the window ends 28 rows above the screen's bottom
// A line lower than this never reaches into the window from above.
constexpr int kTallestLine = 32;

std::vector<uint8_t> readDocument(const char* base) {
    const Game* g = AppContext::game();
    // The documents follow the language of the loaded texts (English when a
    // language has no files of its own).
    const int language = g ? g->texts.language : 0;
    std::vector<uint8_t> bytes;
    readDataFile(helpFileName(base, language).c_str(), kOpenDataFile, bytes, kHelpFileMaxBytes);
    return bytes;
}

// A line of a glyph-sheet font centred on x, its top at y, in a box of its own size.
void drawCentred(Font& font, int x, int y, const char* text) {
    const int w = font.textWidth(text), h = font.textHeight(text);
    const int left = x - w / 2;
    font.drawInBox(clipRectOf(left, y, left + w, y + h), text);
}

void setSpriteClip(Surface& s, int x, int y, int w, int h) {
    s.spriteClip = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                    static_cast<int16_t>(h)};
}

}  // namespace

// --- about

void SharedMenu::loadAbout() {
    const std::vector<uint8_t> bytes = readDocument(helpformat::kAboutBase);
    about = std::make_unique<AboutText>();
    about->parse(bytes.data(), bytes.size(), height());
}

void SharedMenu::updateAbout(KeyState& keys) {
    if (newlyPressed(keys) & kBackKey) {
        freeAbout();
        page = kTitleRoot;
        if (Game* g = AppContext::game()) g->sound.play(kSoundBack, false);
        return;
    }
    if (!about) return;
    const int32_t move = keys.isDownHeld() ? 512 : keys.isUpHeld() ? -256 : 256;
    about->scroll += move;
    // Past the end the text starts again from below the window.
    if (about->scroll < 0 || about->scroll > about->scrollEnd) about->scroll = 0;
}

void SharedMenu::drawAbout(Surface& surface) {
    loadSheets();
    const int W = width(), H = height();
    dimScreen(surface, true);
    drawFittedText(surface, 120, 40, getText(kTextAboutTitle), kTextCentred, 0, 10);
    setSpriteClip(surface, 0, kWindowTop, W, H - 108);
    Font* menuFont = AppContext::fontRegistry()->find("menufont");
    if (menuFont) {
        menuFont->letterSpacing = 1;
        menuFont->clipBox = clipRectOf(0, kWindowTop, W, H - kWindowBottomMargin);
    }
    if (about) {
        const int base = H - kWindowBottomMargin - (about->scroll >> 8);
        for (const TextLine& line : about->lines) {
            const int y = base + line.y;
            if (y >= H - kWindowBottomMargin || y + kTallestLine <= kWindowTop) continue;
            if (line.isTitle)
                fontBold->drawFitted(surface, 120, y, line.text.c_str(), W - 4, kSpriteCentreX);
            else if (menuFont)
                drawCentred(*menuFont, 120, y, line.text.c_str());
        }
    }
    surface.spriteClip.x = -1;
    drawSoftKeys(surface, false, true, 1);
}

// --- help

void SharedMenu::loadHelp() {
    const std::vector<uint8_t> bytes = readDocument(helpformat::kHelpBase);
    help = std::make_unique<HelpText>();
    help->parse(bytes.data(), bytes.size());
    // Key names after the portrait binding table, the one in use on this screen.
    const Game* g = AppContext::game();
    if (g) help->putKeyNames(g->texts, g->profile.keyBindings[0]);
    help->page = help->pageNumber = 0;
    turnHelpPage(0);
}

void SharedMenu::turnHelpPage(int step) {
    if (help) help->turn(step);
}

void SharedMenu::updateHelp(KeyState& keys) {
    Game* g = AppContext::game();
    if (newlyPressed(keys) & kBackKey) {
        freeHelp();
        page = kTitleRoot;
        if (g) g->sound.play(kSoundBack, false);
        return;
    }
    int step = 0;
    if (keys.wasLeftPressed())
        step = -1;
    else if (keys.wasRightPressed() || (keys.down & kLeftSoftKey))
        step = 1;
    if (step != 0 && help && help->hasPageToShow()) {
        turnHelpPage(step);
        if (g) g->sound.play(kSoundMove, false);
    }
    // A held key turns one page only.
    clearKeyMasks(keys);
}

void SharedMenu::drawHelp(Surface& surface, bool widgetMode) {
    loadSheets();
    const int W = width(), H = height();
    const int shown = help ? help->shownPageCount : 0;
    const int number = help ? help->pageNumber + 1 : 1;
    char header[160];
    if (!widgetMode) {
        dimScreen(surface, true);
        drawFittedText(surface, 120, 20, getText(kTextHelpTitle), kTextCentred, 0, 10);
        if (shown > 1) {
            std::snprintf(header, sizeof header, "%s %d/%d", getText(kTextPage), number, shown);
            SpriteBank& big = *fontBig->bank;
            big.currentPalette = 1;
            big.drawText(surface, 120, 40, header, kSpriteCentreX);
            arrowSheet->drawSprite(surface, 120 - 65, 44, 2);
            arrowSheet->drawSprite(surface, 120 + 65, 44, 5);
        }
    }
    setSpriteClip(surface, 0, kWindowTop, W, H - 108);
    FontRegistry* fonts = AppContext::fontRegistry();
    Font* sub = fonts->find("submenufont");
    Font* menuFont = fonts->find("menufont");
    if (sub) sub->letterSpacing = -1;
    if (menuFont) menuFont->letterSpacing = 1;
    const int top = widgetMode ? 40 : kWindowTop;
    const int bottom = H - kWindowBottomMargin;
    if (widgetMode) {
        surface.drawRect(1, 40, W - 2, bottom - 40, 0, 0xF500);
        if (menuFont) {
            std::snprintf(header, sizeof header, "< %s %d/%d >", getText(kTextPage), number, shown);
            menuFont->clipBox = clipRectOf(0, 0, W, H);
            // The header in the ramp colours; the font then goes back to its sheet's own.
            if (menuFont->mode != kFontRamp) {
                menuFont->mode = kFontRamp;
                menuFont->setColours(menuFont->lastForeground, menuFont->lastBackground, true);
            }
            menuFont->setColours(0x0FFF, 0x000F, false);
            drawCentred(*menuFont, 120, 45, header);
            menuFont->mode = kFontSheet;
            menuFont->setColours(menuFont->lastForeground, menuFont->lastBackground, true);
            menuFont->clipBox = clipRectOf(0, 0, surface.width, surface.height);
            menuFont->clipToTextBox = 0;
        }
    }
    if (sub) sub->clipBox = clipRectOf(0, top, W, bottom);
    if (menuFont) menuFont->clipBox = clipRectOf(0, top, W, bottom);
    const int first = help && help->hasPageToShow() ? help->firstLine() : 0;
    const int end = help && help->hasPageToShow() ? help->endLine() : 0;
    // A page without lines has no last line to centre on: nothing is drawn.
    if (end > first) {
        const int lastY = help->lines[end - 1].y;
        const int y0 = kWindowTop + ((H - 118 - lastY) * 6) / 16;
        for (int i = first; i < end; ++i) {
            const TextLine& line = help->lines[i];
            const int y = y0 + line.y;
            const char* text = line.text.c_str();
            if (!line.isTitle) {
                if (sub) drawCentred(*sub, 120, y, text);
            } else if (widgetMode) {
                if (menuFont) drawCentred(*menuFont, 120, y, text);
            } else {
                fontBold->drawFitted(surface, 120, y, text, W - 4, kSpriteCentreX);
            }
        }
    }
    surface.spriteClip.x = -1;
    if (!widgetMode) drawSoftKeys(surface, true, true, 1);
}

// The race HUD's fonts: the sprite font of the countdown, warnings, results,
// messages and captions, and the four strip fonts of money and action words.
//
// - "font_ingame_yellow.bsp": every letter of the five languages in both cases, a
//   condensed bold with a 2-pixel outline so that it stays legible at the letter
//   spacing of -3 the messages use; palette 0 yellow (countdown, warnings, results),
//   palette 1 white (messages and captions).
// - Strips, frames of equal width side by side with rows stored bottom-up:
//   "moneyfontsmall" 17 frames of 8 x 9 (digits, '$', '-', '+', 'x', an unused
//   frame, '.', ','), the pop-ups' rows being 9 apart; "moneyfont" 11 frames of
//   12 x 16 (digits and '$'); "font_actionwords" 40 frames of 22 x 22 for
//   "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'!? "; "font_chasehudtext" 28 frames of
//   12 x 12 for "ABCDEFGHIJKLMNOPQRSTUVWXYZ: ". Each glyph is centred in its frame;
//   a space is an empty frame.
#include <cmath>
#include <string>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/gen/HudArt.h"
#include "tools/gen/SpriteFontBanks.h"

using namespace hudart;

namespace {

// One glyph centred in a w x h frame, its capitals centred vertically.
Canvas stripGlyph(const char* font, int size, char c, int w, int h, const Fill& fill,
                  float outline) {
    if (c == ' ') return Canvas(w, h);
    const float adv = advanceOf(font, size, static_cast<unsigned char>(c));
    const float cap = capHeightOf(font, size);
    return glyphCell(font, size, static_cast<unsigned char>(c), w, h, (w - adv) / 2,
                     std::round((h + cap) / 2), fill, outline);
}

std::vector<uint8_t> stripFont(const char* font, int size, const std::string& chars, int w, int h,
                               const Fill& fill, float outline) {
    std::vector<Canvas> frames;
    for (char c : chars) frames.push_back(stripGlyph(font, size, c, w, h, fill, outline));
    return stripRle(frames);
}

BspBank yellowFont() {
    return makeSpriteFont(
        {kBoldFont, 13, 2, {{{31, 28, 6}, {1, 1, 0}}, {{31, 31, 30}, {0, 1, 3}}}});
}

}  // namespace

KORVANE_GENERATOR(hudFonts) {
    out.add("textures\\font_ingame_yellow.bsp", writeBsp(yellowFont()));
    const Fill money = vertical(kMoneyLight, kMoneyGreen, 1, 8);
    // 0..9, '$', '-', '+', 'x', unused, '.', ','.
    out.add("textures\\interf\\hud\\moneyfontsmall.rle",
            stripFont(kBoldFont, 10, "0123456789$-+x .,", 8, 9, money, 1.0f));
    out.add("textures\\interf\\hud\\moneyfont.rle",
            stripFont(kBoldFont, 16, "0123456789$", 12, 16,
                      vertical(kMoneyLight, kMoneyGreen, 2, 14), 1.3f));
    out.add("textures\\interf\\hud\\font_actionwords.rle",
            stripFont(kBoldObliqueFont, 21, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'!? ", 22, 22,
                      vertical(kWhite, kAmber, 4, 19), 2.0f));
    out.add("textures\\interf\\hud\\font_chasehudtext.rle",
            stripFont(kBoldFont, 11, "ABCDEFGHIJKLMNOPQRSTUVWXYZ: ", 12, 12,
                      vertical(kWhite, kSilver, 2, 10), 1.0f));
}

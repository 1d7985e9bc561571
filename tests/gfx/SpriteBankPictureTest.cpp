// Draws the built sprite fonts and the maker's logo screen into screen-sized
// buffers and writes them out as PNG for a person to look at; checks only what a
// glance would: the text is inside its measured box, the logo is centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "tests/gfx/TestPng.h"
#include "tools/gen/FrontEndBanks.h"
#include "tools/gen/LogoBank.h"
#include "tools/gen/SpriteFontBanks.h"

namespace {

constexpr int kW = 240, kH = 320;

// The bank a generator of the data builder makes, as the game loads it.
std::unique_ptr<SpriteBank> built(const BspBank& b) {
    const std::vector<uint8_t> bytes = writeBsp(b);
    auto bank = std::make_unique<SpriteBank>();
    EXPECT_TRUE(bank->loadFromBytes(bytes.data(), bytes.size()));
    return bank;
}

}  // namespace

TEST(SpriteBankPicture, BuiltFontsReadWell) {
    std::vector<uint16_t> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            // Black at the top, then a sky-like gradient and a light band, as the menus have.
            px[y * kW + x] =
                y < 100   ? 0
                : y < 250 ? static_cast<uint16_t>(((y - 100) / 10) << 11 | ((x / 8) << 5) | 12)
                          : 0xC618;
    Surface s(px.data(), kW, kH);
    SpriteFont outline(built(makeOutlineFont(false)));
    SpriteFont bold(built(makeOutlineFont(true)));
    ASSERT_EQ(outline.bank->spriteCount, 1);
    ASSERT_GE(outline.bank->paletteCount, 3);

    int y = 2;
    for (SpriteFont* f : {&outline, &bold}) {
        SpriteBank& b = *f->bank;
        for (int pal = 0; pal < b.paletteCount; ++pal) {
            b.currentPalette = static_cast<int16_t>(pal);
            b.drawText(s, 3, y, "Race 3: $12,500 - 1st!", 0);
            y += b.lineHeight() - 2;
        }
        b.currentPalette = 0;
        b.drawText(s, 3, y, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0);
        y += b.lineHeight() - 2;
        b.drawText(s, 3, y, "abcdefghijklmnopqrstuvwxyz", 0);
        y += b.lineHeight() - 2;
        b.drawText(s, 3, y, "0123456789 .,:;!?'\"()[]+-*/=%&@#$", 0);
        y += b.lineHeight() - 2;
    }
    const char* latin =
        "\xC0\xC2\xC4\xC7\xC8\xC9\xCA\xCB\xCE\xCF\xD4\xD6\xD9\xDB\xDC\xD1\xDF\x8C\xA1\xBF"
        "\n\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xF1\xFF\x9C\xE1\xED\xF3\xFA"
        "\xEC\xF2"
        "\n\xA9 \x99 \xB0 \xBA \x92";
    bold.bank->currentPalette = 2;
    bold.bank->drawText(s, 3, y, latin, 0);
    bold.bank->currentPalette = 0;
    outline.bank->letterSpacing = -1;
    y += 3 * (bold.bank->lineHeight() - 2) + 2;
    outline.bank->letterSpacing = -1;
    outline.drawWrapped(s, 3, y,
                        "\xC9t\xE9 \xE0 No\xEBl, Gr\xFC\xDF"
                        "e aus M\xFCnchen! \xBFQui\xE9n gana? Citt\xE0 di notte.",
                        234, false, 0);
    outline.bank->letterSpacing = 0;
    y += 2 * (outline.bank->lineHeight() - 1) + 2;
    bold.drawFitted(s, 120, y, "SQUEEZED INTO 150 PIXELS", 150, kSpriteCentreX);
    y += bold.bank->lineHeight();
    bold.bank->drawText(s, 237, y, "Right-aligned", kSpriteRight);
    outline.bank->currentPalette = 2;
    outline.bank->drawText(s, 120, 318, "\xA9 2026 Drenmoor. Version 1.0",
                           kSpriteCentreX | kSpriteBottom);

    const std::string dir = KORVANE_BINARY_DIR;
    ASSERT_TRUE(testpng::write565(dir + "/sprite_fonts_1x.png", px.data(), kW, kH, 1));
    ASSERT_TRUE(testpng::write565(dir + "/sprite_fonts_3x.png", px.data(), kW, kH, 3));
    // A capital and a small letter fit the line; the line holds the descenders.
    SpriteBank& b = *bold.bank;
    b.measureText("Hg", nullptr);
    EXPECT_GE(b.lineHeight(), 12);
    EXPECT_LE(b.lineHeight(), 16);
    EXPECT_GT(b.measuredWidth, 10);
}

TEST(SpriteBankPicture, MakersLogoIsCentredOnBlack) {
    std::vector<uint16_t> px(kW * kH, 0x1234);
    Surface s(px.data(), kW, kH);
    auto logo = built(makeMakerLogo());
    ASSERT_GE(logo->spriteCount, 1);
    // The logo frame of the start-up.
    s.drawRect(0, 0, kW, kH, 0, kNoColour);
    logo->drawSprite(s, kW / 2, kH / 2, 0);
    const std::string dir = KORVANE_BINARY_DIR;
    ASSERT_TRUE(testpng::write565(dir + "/logo_1x.png", px.data(), kW, kH, 1));
    ASSERT_TRUE(testpng::write565(dir + "/logo_3x.png", px.data(), kW, kH, 3));
    // The lit area is centred within a pixel or two both ways and well inside the screen.
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[y * kW + x] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0);
    EXPECT_LE(std::abs((x0 + x1) - (kW - 1)), 3);
    EXPECT_LE(std::abs((y0 + y1) - (kH - 1)), 3);
    EXPECT_GT(x0, 20);
    EXPECT_GT(y0, 60);
}

TEST(SpriteBankPicture, FrontEndBackground) {
    std::vector<uint16_t> px(kW * kH, 0x1234);
    Surface s(px.data(), kW, kH);
    auto splash = built(makeSplashBank());
    auto menu = built(makeMenuBank());
    SpriteFont outline(built(makeOutlineFont(false)));
    ASSERT_EQ(splash->spriteCount, 1);
    ASSERT_EQ(menu->spriteCount, 2);
    // As the Game draws it: splash, top logo at (120, 11), the bottom line of text.
    splash->drawSprite(s, 0, 0, 0);
    for (uint16_t p : px) ASSERT_NE(p, 0x1234);  // the splash covers the screen
    menu->drawSprite(s, 120, 11, 0);
    menu->drawSprite(s, 120, 317, 1);
    outline.bank->currentPalette = 2;
    outline.bank->drawText(s, kW / 2, kH - 2, "\xA9 2026 Drenmoor", kSpriteCentreX | kSpriteBottom);
    const std::string dir = KORVANE_BINARY_DIR;
    ASSERT_TRUE(testpng::write565(dir + "/front_end_1x.png", px.data(), kW, kH, 1));
    ASSERT_TRUE(testpng::write565(dir + "/front_end_3x.png", px.data(), kW, kH, 3));
    // The logos fit the screen's width.
    EXPECT_LE(menu->frames[0].width, kW - 8);
    EXPECT_EQ(menu->sprites[0].parts[0].x, -(menu->frames[0].width / 2));
}

TEST(SpriteBankPicture, FontGeneratorCoversTheCharacterMap) {
    // Plain (no outline) and outlined forms of one face.
    const BspBank plain = makeSpriteFont({"DejaVuSans.ttf", 13, 0, {{{31, 31, 31}, {0, 0, 0}}}});
    const BspBank outlined = makeOutlineFont(false);
    for (const BspBank* b : {&plain, &outlined}) {
        ASSERT_EQ(b->sprites.size(), 1u);
        ASSERT_EQ(b->sprites[0].parts.size(), 178u);
        // Every character of the map has a glyph of its own; the unused parts show the space.
        for (int c = 0x21; c <= 0xFF; ++c) {
            const int part = spritefont::kMapA[c];
            if (part == 0 || c == 0x7F) continue;
            EXPECT_NE(b->sprites[0].parts[part].frame, 0) << "code " << c;
        }
        EXPECT_EQ(b->sprites[0].parts[100].frame, 0);
    }
    // Plain glyphs are all fill colour, shaped by their alpha alone.
    const BspFrame& a = plain.frames[plain.sprites[0].parts[spritefont::kMapA['A']].frame];
    for (uint8_t i : a.indices) EXPECT_EQ(i, 15);
    int inked = 0;
    for (uint8_t v : a.alpha) inked += v > 0;
    EXPECT_GT(inked, 10);
    // Outlined glyphs carry both ends of the ramp: the fill and the outline.
    const BspFrame& o = outlined.frames[outlined.sprites[0].parts[spritefont::kMapA['O']].frame];
    bool fill = false, edge = false;
    for (size_t i = 0; i < o.indices.size(); ++i) {
        fill |= o.indices[i] == 15 && o.alpha[i] == 15;
        edge |= o.indices[i] == 0 && o.alpha[i] > 8;
    }
    EXPECT_TRUE(fill);
    EXPECT_TRUE(edge);
}

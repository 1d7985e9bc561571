// Draws every primitive and the built small font into a screen-sized buffer and
// writes it out as PNG (1x and 3x) for a person to look at; checks only that the
// drawing stayed inside the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/RawImage.h"
#include "gfx/RawImageLines.h"
#include "gfx/Surface.h"
#include "tests/gfx/TestPng.h"
#include "tools/gen/SmallFont.h"

namespace {

// kGuard is how many extra pixels lie on each side of the picture; they must still hold their
// starting value once the drawing is done.
constexpr int kW = 240, kH = 320, kGuard = 64;

}  // namespace

TEST(SurfacePicture, EveryPrimitiveAndTheSmallFont) {
    // One allocation holds guard, picture, guard. px skips the first 64 entries, so px[-1] and
    // px[kW * kH] are guard pixels, which the loop near the end inspects.
    std::vector<uint16_t> mem(kW * kH + 2 * kGuard, 0xBEEF);
    uint16_t* px = mem.data() + kGuard;
    // Red climbs down the picture from 0 to 30 (319 * 31 / 320) and green across it from 0 to 19,
    // over a constant blue of 4, so blends meet a different background from place to place.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            px[y * kW + x] =
                static_cast<uint16_t>(((y * 31 / kH) << 11) | ((x * 20 / kW) << 5) | 4);

    Surface s(px, kW, kH);
    auto font = std::make_unique<BitmapFont>();
    std::vector<uint8_t> bytes = writeFnt(makeSmallFont());
    ASSERT_TRUE(font->loadFromBytes(bytes.data(), bytes.size()));
    s.setFont(std::move(font));

    // The character set, 16 codes a row, from the space on.
    s.drawRect(0, 0, kW, 92, 0x0000, 0xFFFF);
    // The character set: ASCII from the space on, then Latin-1 from 0xA0, 8 x 7 cells.
    for (int k = 0; k < 12 * 16; ++k) {
        // k = 95 gives code 127 and k = 96 jumps to 160, leaving out codes 128 to 159; k = 191
        // ends at 255.
        const int c = k < 96 ? 32 + k : 160 + (k - 96);
        const char one[2] = {static_cast<char>(c), 0};
        s.drawText(3 + (k % 16) * 8, 3 + (k / 16) * 7, one, k < 96 ? 0xFFFF : 0xFFE0, kAlignLeft);
    }
    s.drawText(134, 4, "THE QUICK BROWN", 0xFFE0, kAlignLeft);
    s.drawText(134, 11, "FOX JUMPS OVER", 0xFFE0, kAlignLeft);
    s.drawText(134, 18, "the lazy dog.", 0xFFE0, kAlignLeft);
    s.drawText(134, 27, "Lap 2/3  1:07.45", 0x07FF, kAlignLeft);
    s.drawText(134, 34, "$12,500  x4  98%", 0x07FF, kAlignLeft);
    // A hex escape swallows the hex digits that follow it, so \xE7 directly before an "a" would be
    // read as one escape too large for a char; splitting the literal ends the escape.
    s.drawText(134, 43,
               "\xC9t\xE9 \xE0 No\xEB"
               "l, \xE7"
               "a!",
               0xF81F, kAlignLeft);
    s.drawText(134, 50,
               "Gr\xFC\xDF"
               "e \xC4rger \xD6l",
               0xF81F, kAlignLeft);
    s.drawText(134, 57,
               "\xBF"
               "Ma\xF1"
               "ana? \xA1S\xED!",
               0xF81F, kAlignLeft);
    s.drawText(134, 64, "Citt\xE0 pi\xF9 perch\xE9", 0xF81F, kAlignLeft);
    s.drawText(236, 74, "right aligned", 0xFFFF, kAlignRight);
    s.drawText(180, 82, "centred", 0xFFFF, kAlignCentre);

    // Rectangles and blends.
    s.drawRect(4, 96, 40, 24, 0xF800, kNoColour);
    s.drawRect(48, 96, 40, 24, 0x001F, 0xFFFF);
    s.drawRect(92, 96, 40, 24, kNoColour, 0xFFE0);
    // Covers x 20 to 79 and y 104 to 133, so the half-strength white lies over both solid
    // rectangles, the gap between them and the gradient below.
    s.fillRectBlend(20, 104, 60, 30, 0xFFFF, 8);
    s.drawBoxArgb(136, 96, 50, 30, 0x80F0, 0xFFFF);
    s.drawBoxArgb(-10, 124, 30, 10, 0xC00F, 0xF0F0);
    s.drawBoxArgb(190, 96, 46, 1, 0xF000, 0xFF00);

    // Lines: blended, opaque, a fan of both.
    for (int k = 0; k <= 8; ++k) {
        s.drawLineBlend(60, 200, 4 + k * 14, 140, 0x8FFF);
        // This call takes plain RGB565, so 0xF000 is red, while drawLineBlend above reads
        // ARGB4444, where 0x8FFF is white at weight 8 of 16.
        s.drawClippedLine(180, 200, 124 + k * 14, 140, 0xF000);
    }
    s.drawClippedLine(-50, 205, 300, 215, 0x07E0);

    // Arrows in four directions and the four half triangles.
    s.drawArrow(10, 220, 15, 15, 0xFFE0, 0);
    s.drawArrow(30, 220, 15, 15, 0xFFE0, 1);
    s.drawArrow(50, 220, 15, 15, 0xFFE0, 2);
    s.drawArrow(70, 220, 15, 15, 0xFFE0, 3);
    for (int m = 0; m < 4; ++m) s.fillHalfTriangle(100 + m * 20, 220, 15, 15, m, 0x07FF);

    // Raw-image blits and the anti-aliased lines.
    RawImage screen(px, kW, kH);
    // Pixels outside the shape stay 0. Row 0 is 16 wide and row 11 only runs from x = 5 to 10, so
    // a vertical flip is visible.
    std::vector<uint16_t> sprite(16 * 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (x >= y / 2 && x < 16 - y / 2)
                sprite[y * 16 + x] = static_cast<uint16_t>(0xF800 | (y * 5 << 5));
    RawImage spr(sprite.data(), 16, 12);
    screen.blitKeyed(spr, 4, 244);
    screen.blitKeyedMirrored(spr, 24, 244);
    screen.blitKeyedFlippedV(spr, 44, 244);
    screen.blitBlendFlippedV(spr, 64, 244, -1, -1, 7);
    screen.blitAdditive(spr, 84, 244);
    screen.blitKeyedFlippedV(spr, 110, kH - 4);
    const Point2D lo{0, 260}, hi{kW - 1, kH - 1};
    for (int k = 0; k < 6; ++k) {
        // At k = 5 the far end is at y = 322, below the last row of hi, 319.
        drawLineAA(screen, {4, 270 + k * 8}, {116, 262 + k * 12}, lo, hi, 0x0FFF);
    }
    const uint16_t sparks[] = {0x8000, 0xF800, 0xFC00, 0xFFE0, 0xFFFF};
    for (int k = 0; k < 6; ++k) {
        drawGradientLineAdditive(screen, {124, 270 + k * 8}, {236, 300 - k * 6}, lo, hi, sparks, 5);
    }
    s.drawText(4, 312, "darkened half:", 0xFFFF, kAlignLeft);
    const std::string dir = KORVANE_BINARY_DIR;

    // The character set alone, large enough to judge every glyph.
    std::vector<uint16_t> sheet(132 * 88, 0);
    Surface sheetSurface(sheet.data(), 132, 88);
    // Takes the font away from s. Text needs a font, so every label meant for s has to be drawn
    // before this line.
    sheetSurface.font = std::move(s.font);
    for (int k = 0; k < 12 * 16; ++k) {
        const int c = k < 96 ? 32 + k : 160 + (k - 96);
        const char one[2] = {static_cast<char>(c), 0};
        sheetSurface.drawText(2 + (k % 16) * 8, 2 + (k / 16) * 7, one, 0xFFFF, kAlignLeft);
    }
    ASSERT_TRUE(testpng::write565(dir + "/small_font_5x.png", sheet.data(), 132, 88, 5));

    // A changed guard pixel ends the test here, before the full pictures are written; the font
    // sheet has been saved by then.
    for (int i = 0; i < kGuard; ++i) {
        ASSERT_EQ(mem[i], 0xBEEF);
        ASSERT_EQ(mem[kGuard + kW * kH + i], 0xBEEF);
    }
    ASSERT_TRUE(testpng::write565(dir + "/surface_1x.png", px, kW, kH, 1));
    ASSERT_TRUE(testpng::write565(dir + "/surface_3x.png", px, kW, kH, 3));
    // Darkens px in place, so it has to come after the 1x and 3x pictures are saved.
    s.darkenHalf();
    ASSERT_TRUE(testpng::write565(dir + "/surface_dark.png", px, kW, kH, 1));
}

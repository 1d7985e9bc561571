/*
 * Checks the RGB565 blend arithmetic on known values, then the Surface drawing operations built on
 * it. Each Surface test draws into a GuardedCanvas through surfaceOver and reads the result back
 * as single pixels, a list of changed pixels or a text picture. Simple shapes are compared with
 * hand-worked results, while translucent boxes, clipped shapes and long lines are compared with a
 * second calculation: a per-pixel blend, the same drawing shifted into a larger canvas, or a full
 * step-by-step walk. Text tests share a tiny font that is written to bytes and loaded again. A
 * Surface draws straight into its canvas, so the canvas has to live as long as the Surface does.
 */
#include "gfx/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gfx/SurfaceBlend.h"
#include "tests/gfx/SurfaceTestCanvas.h"
#include "tools/FntWriter.h"

using blend565::blend;

TEST(SurfaceBlend, WideningWeightsAndBlends) {
    // Widening drops alpha and shifts each four-bit channel up without filling the low bits, so 15
    // becomes 30 in red and blue and 60 in green. For 0x1234 the channels 2, 3, 4 become 4, 12, 8,
    // which pack to 0x2188.
    struct {
        uint16_t argb, rgb565;
    } widen[] = {{0x0FFF, 0xF79E}, {0xFFFF, 0xF79E}, {0x0F00, 0xF000}, {0x00F0, 0x0780},
                 {0x000F, 0x001E}, {0x1234, 0x2188}, {0x0000, 0x0000}};
    for (auto& c : widen) EXPECT_EQ(blend565::widen4444(c.argb), c.rgb565) << std::hex << c.argb;

    // Weights are sixteenths. Alphas 0 to 8 map to themselves and 9 to 15 gain one, so alpha 15
    // reaches 16, a full copy, and weight 9 does not occur.
    const int weights[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
    for (int a = 0; a < 16; ++a) EXPECT_EQ(blend565::weightOf(a), weights[a]) << a;

    struct {
        uint16_t s, d;
        int w;
        uint16_t out;
    } blends[] = {
        {0xFFFF, 0x0000, 8, 0x7BEF},   // half of every channel, truncated
        {0x1234, 0xBEEF, 16, 0x1234},  // full copy
        {0x1234, 0xBEEF, 0, 0xBEEF},   // nothing
        {0xF800, 0x001F, 10, 0x980B},  // red 310/16 = 19, blue 186/16 = 11
        {0x07E0, 0x0000, 1, 0x0060},   // green 63/16 = 3
    };
    for (auto& b : blends) EXPECT_EQ(blend(b.s, b.d, b.w), b.out) << std::hex << b.s << " " << b.d;

    EXPECT_EQ(blend565::halve(0xFFFF), 0x7BEF);
    // Channels saturate on their own: red 31 + 31 stays 31 and carries nothing into its
    // neighbours.
    EXPECT_EQ(blend565::addClamped(0xF800, 0xF800), 0xF800);
    // The channels 16, 32, 16 double to 32, 64, 32, each one past its maximum, so all three clamp.
    EXPECT_EQ(blend565::addClamped(0x8410, 0x8410), 0xFFFF);
    EXPECT_EQ(blend565::addClamped(0x0841, 0x0841), 0x1082);
}

namespace {

// A font of three glyphs: 'A' three pixels wide, 'W' wider than a byte, 'C' eight
// wide; 'B' has no advance. Two rows per byte of width.
std::unique_ptr<BitmapFont> testFont() {
    FntFont f;
    f.rowFactorA = 2;
    f.rowFactorB = 1;
    f.advance['A'] = 3;
    // 0x40 sets the second bit from the left, so the lower row of 'A' is ".#.".
    f.rows['A'] = {0xFF, 0x40};  // only the top three bits count
    f.advance['C'] = 8;
    f.rows['C'] = {0xFF, 0x81};
    f.advance['W'] = 10;  // four rows of at most eight pixels
    f.rows['W'] = {0x80, 0x01, 0xFF, 0x00};
    auto font = std::make_unique<BitmapFont>();
    std::vector<uint8_t> bytes = writeFnt(f);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns the font.
    EXPECT_TRUE(font->loadFromBytes(bytes.data(), bytes.size()));
    return font;
}

Surface surfaceOver(GuardedCanvas& c) {
    return Surface(c.pixels(), c.width, c.height);
}

}  // namespace

TEST(Surface, SetBufferLeavesOneFullClipRectAndKeepsTheSpriteClip) {
    GuardedCanvas a(8, 6), b(5, 4);
    Surface s(a.pixels(), 8, 6);
    EXPECT_EQ(s.spriteClip.x, -1);
    s.spriteClip = {1, 2, 3, 4};
    // x1 and y1 are exclusive: this rectangle covers one pixel, and its width and height are 1.
    // With it the stack holds two entries, which setBuffer must cut back to one.
    s.clipStack.push_back({1, 1, 2, 2, 1, 1});
    s.setBuffer(b.pixels(), 5, 4);
    ASSERT_EQ(s.clipStack.size(), 1u);
    const ClipRect& r = s.clipRect();
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.y1, 4);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(s.spriteClip.x, 1);
    EXPECT_EQ(s.spriteClip.h, 4);
}

TEST(Surface, DrawRectFillBorderAndNone) {
    GuardedCanvas c(6, 5, 7);
    Surface s = surfaceOver(c);
    // The rectangle covers x 1 to 4 and y 1 to 3, so the one-pixel border leaves an interior of
    // just (2, 2) and (3, 2).
    s.drawRect(1, 1, 4, 3, 0x1111, 0x2222);
    EXPECT_EQ(c.at(1, 1), 0x2222);
    EXPECT_EQ(c.at(4, 3), 0x2222);
    EXPECT_EQ(c.at(2, 2), 0x1111);
    EXPECT_EQ(c.at(3, 2), 0x1111);
    EXPECT_EQ(c.at(0, 0), 7);
    EXPECT_EQ(c.at(5, 4), 7);

    GuardedCanvas frame(6, 5, 7);
    Surface f = surfaceOver(frame);
    f.drawRect(1, 1, 4, 3, kNoColour, 0x2222);  // only the frame
    EXPECT_EQ(frame.art(7),
              (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));

    GuardedCanvas solid(6, 5, 7);
    Surface o = surfaceOver(solid);
    o.drawRect(1, 1, 4, 3, 0x3333, kNoColour);  // the fill covers every pixel
    EXPECT_EQ(solid.changed(7).size(), 12u);
    EXPECT_EQ(solid.at(1, 1), 0x3333);

    // Whole rows (a caption's bars) fill as one block: those rows and no others.
    GuardedCanvas bars(6, 5, 7);
    Surface b = surfaceOver(bars);
    // Spans x -2 to 7 and y 3 to 6, of which rows 3 and 4 are on the canvas. The background is 7,
    // so a fill of 0 still counts as a change.
    b.drawRect(-2, 3, 10, 4, 0, kNoColour);
    b.drawRect(0, 0, 6, 1, 0, kNoColour);
    EXPECT_EQ(bars.art(7),
              (std::vector<std::string>{"######", "......", "......", "######", "######"}));
}

TEST(Surface, FillRectBlendWeightsAndScreenClip) {
    GuardedCanvas c(8, 4, 0x0000);
    Surface s = surfaceOver(c);
    // The last argument is an alpha from 0 to 15, not a weight: 15 becomes weight 16 and gives
    // pure white, where a weight of 15 would leave 29 in red.
    s.fillRectBlend(0, 0, 2, 1, 0xFFFF, 15);
    EXPECT_EQ(c.at(0, 0), 0xFFFF);
    // Alpha 0 leaves the row alone, so the only changed pixels are still the two from the call
    // above.
    s.fillRectBlend(0, 1, 8, 1, 0xFFFF, 0);
    EXPECT_TRUE(c.changed(0).size() == 2u);
    s.fillRectBlend(-3, 2, 5, 1, 0xFFFF, 8);  // starts at x = -3: only columns 0 and 1
    EXPECT_EQ(c.at(0, 2), 0x7BEF);
    EXPECT_EQ(c.at(1, 2), 0x7BEF);
    EXPECT_EQ(c.at(2, 2), 0x0000);

    // The Game's screen size bounds the fill, never more than the buffer.
    int screenW = 4, screenH = 100;
    // The Surface keeps pointers to these variables, so they must stay alive while it draws. The
    // smaller limit wins on each axis: 4 columns from the screen, 4 rows from the buffer.
    s.screenWidth = &screenW;
    s.screenHeight = &screenH;
    s.fillRectBlend(0, 3, 8, 5, 0xFFFF, 15);
    EXPECT_EQ(c.at(3, 3), 0xFFFF);
    EXPECT_EQ(c.at(4, 3), 0x0000);
    EXPECT_TRUE(c.guardsIntact());
}

TEST(Surface, DrawBoxArgbBordersLieOnTheClippedBox) {
    GuardedCanvas c(8, 6, 0x0000);
    Surface s = surfaceOver(c);
    // The border follows the visible part of the box. drawRect differs: its border stays at the
    // unclipped position and disappears when that is outside, as the shifted-canvas test below
    // requires of it.
    s.drawBoxArgb(-2, 1, 6, 4, 0xF00F, 0xFF00);  // fill blue, border red, both opaque
    EXPECT_EQ(c.at(0, 2), 0xF000);               // the left border moved to column 0
    EXPECT_EQ(c.at(3, 2), 0xF000);
    EXPECT_EQ(c.at(1, 2), 0x001E);
    EXPECT_EQ(c.at(2, 3), 0x001E);
    EXPECT_EQ(c.at(1, 1), 0xF000);
    EXPECT_EQ(c.at(1, 4), 0xF000);
    EXPECT_EQ(c.at(4, 2), 0x0000);

    GuardedCanvas one(8, 3, 0x0000);
    Surface o = surfaceOver(one);
    o.drawBoxArgb(1, 1, 5, 1, 0xF00F, 0xFF00);  // one row high: that row, border colour
    EXPECT_EQ(one.changed(0).size(), 5u);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(one.at(x, 1), 0xF000);

    GuardedCanvas half(4, 3, 0xFFFF);
    Surface h = surfaceOver(half);
    // Alpha 8 black halves white to 0x7BEF, while the border's alpha of 0 leaves the edge pixels
    // as they were. The fill must not show through on the edge.
    h.drawBoxArgb(0, 0, 4, 3, 0x8000, 0x0000);  // half-black fill, invisible border
    EXPECT_EQ(half.at(1, 1), 0x7BEF);
    EXPECT_EQ(half.at(0, 1), 0xFFFF);
}

TEST(Surface, DrawBoxArgbStoresOpaqueColoursAsTheBlendWould) {
    // Every alpha, opaque ones stored directly, against the blend of each pixel.
    for (uint16_t alphaFill : {0x0, 0x8, 0x9, 0xE, 0xF}) {
        for (uint16_t alphaBorder : {0x0, 0x7, 0xF}) {
            SCOPED_TRACE(::testing::Message() << alphaFill << " " << alphaBorder);
            const uint16_t fill = static_cast<uint16_t>(alphaFill << 12 | 0x3C5);
            const uint16_t border = static_cast<uint16_t>(alphaBorder << 12 | 0xA1F);
            GuardedCanvas c(9, 7, 0);
            // The unsigned product wraps and the cast keeps 16 bits, giving a scattered but
            // repeatable background, so an error in how the old pixel enters the blend shows up.
            for (int i = 0; i < 9 * 7; ++i)
                c.pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
            // Copied before drawing, since the expected blend needs the original pixels.
            std::vector<uint16_t> expected(c.pixels(), c.pixels() + 9 * 7);
            for (int y = 1; y < 6; ++y) {
                for (int x = 2; x < 8; ++x) {
                    // The box covers x 2 to 7 and y 1 to 5. A corner belongs to two sides but is
                    // blended once here, so with border alpha 7 a corner drawn twice would fail.
                    const bool edge = y == 1 || y == 5 || x == 2 || x == 7;
                    const uint16_t colour = edge ? border : fill;
                    uint16_t& p = expected[y * 9 + x];
                    // With alpha 15 the weight is 16 and the blend returns the widened colour
                    // itself, which is why storing it directly must give the same pixel.
                    p = blend565::blend(blend565::widen4444(colour), p,
                                        blend565::weightOf(blend565::alphaNibble(colour)));
                }
            }
            Surface s = surfaceOver(c);
            s.drawBoxArgb(2, 1, 6, 5, fill, border);
            // Comparing the whole buffer also shows that pixels around the box kept their values.
            EXPECT_EQ(std::vector<uint16_t>(c.pixels(), c.pixels() + 9 * 7), expected);
            EXPECT_TRUE(c.guardsIntact());
        }
    }
}

TEST(Surface, LinesWalkBothEndsIncluded) {
    GuardedCanvas c(8, 8, 0);
    Surface s = surfaceOver(c);
    s.drawClippedLine(0, 0, 5, 2, 0xF000);
    // changed lists pixels row by row, so this checks which pixels were hit and not the order in
    // which they were drawn.
    EXPECT_EQ(c.changed(0),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    GuardedCanvas v(8, 8, 0);
    Surface sv = surfaceOver(v);
    sv.drawClippedLine(2, 5, 0, 0, 0xF000);  // steep, walked from its first end
    EXPECT_EQ(v.changed(0),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
    EXPECT_EQ(v.at(2, 5), 0xF000);

    GuardedCanvas b(8, 8, 0xFFFF);
    Surface sb = surfaceOver(b);
    sb.drawLineBlend(0, 0, 7, 7, 0x0F00);  // alpha 0: nothing
    EXPECT_TRUE(b.changed(0xFFFF).empty());
    sb.drawLineBlend(0, 3, 3, 3, 0x8000);  // half black
    EXPECT_EQ(b.at(0, 3), 0x7BEF);
    EXPECT_EQ(b.at(3, 3), 0x7BEF);
    EXPECT_EQ(b.at(4, 3), 0xFFFF);
    // Both ends are the same, yet one pixel is still drawn. Alpha 15 copies fully, but widened
    // white is 30, 60, 30, hence 0xF79E and not 0xFFFF.
    sb.drawLineBlend(5, 5, 5, 5, 0xFFFF);  // a point, opaque white widened
    EXPECT_EQ(b.at(5, 5), 0xF79E);
}

TEST(Surface, DarkenHalfHalvesTheScreenArea) {
    GuardedCanvas c(4, 3, 0xFFFF);
    Surface s = surfaceOver(c);
    s.darkenHalf();
    // Lists each pixel that is not exactly half of white; with no screen size set, the whole
    // canvas must be halved.
    for (auto& p : c.changed(0x7BEF)) ADD_FAILURE() << p.first << "," << p.second;
    int screenW = 2, screenH = 2;
    s.screenWidth = &screenW;
    s.screenHeight = &screenH;
    s.darkenHalf();
    // This pixel was halved twice: 31, 63, 31 became 15, 31, 15 and then 7, 15, 7, which packs to
    // 0x39E7. Its neighbours outside the 2 x 2 screen keep the first result.
    EXPECT_EQ(c.at(1, 1), 0x39E7);
    EXPECT_EQ(c.at(2, 1), 0x7BEF);
    EXPECT_EQ(c.at(1, 2), 0x7BEF);
}

TEST(Surface, ArrowsAndHalfTriangles) {
    GuardedCanvas c(5, 3, 0);
    Surface s = surfaceOver(c);
    s.drawArrow(0, 0, 5, 3, 1, 0);  // halves three wide at 0 and 2, sharing the middle
    EXPECT_EQ(c.art(0), (std::vector<std::string>{"..#..", ".###.", "#####"}));

    // The right angle sits at the bottom left, top left, bottom right and top right for modes 0 to
    // 3.
    const std::vector<std::string> modes[4] = {
        {"#...", "##..", "###.", "####"},
        {"####", "###.", "##..", "#..."},
        {"...#", "..##", ".###", "####"},
        {"####", ".###", "..##", "...#"},
    };
    for (int m = 0; m < 4; ++m) {
        GuardedCanvas t(4, 4, 0);
        Surface st = surfaceOver(t);
        st.fillHalfTriangle(0, 0, 4, 4, m, 1);
        EXPECT_EQ(t.art(0), modes[m]) << "mode " << m;
    }
    // The tip points up, down, left and right for directions 0 to 3; any direction beyond them,
    // such as 4 below, must draw nothing.
    const std::vector<std::string> arrows[4] = {
        {"..#..", ".###.", "#####"},
        {"#####", ".###.", "..#.."},
        {"....#", "..###", "....#"},  // left: two halves of two rows sharing the middle row
        {"#....", "###..", "#...."},
    };
    for (int d = 0; d < 4; ++d) {
        GuardedCanvas t(5, 3, 0);
        Surface st = surfaceOver(t);
        st.drawArrow(0, 0, 5, 3, 1, d);
        EXPECT_EQ(t.art(0), arrows[d]) << "direction " << d;
    }
    GuardedCanvas none(5, 3, 0);
    Surface sn = surfaceOver(none);
    sn.drawArrow(0, 0, 5, 3, 1, 4);
    EXPECT_TRUE(none.changed(0).empty());
}

TEST(Surface, DrawTextAlignsAndSkipsCharactersWithoutAdvance) {
    GuardedCanvas c(24, 4, 0);
    Surface s = surfaceOver(c);
    s.drawText(0, 0, "AC", 9, kAlignLeft);  // nothing without a font
    EXPECT_TRUE(c.changed(0).empty());
    s.setFont(testFont());
    // 11 / 2 truncates to 5, so 'A' takes columns 5 to 7 and 'C' columns 8 to 15.
    s.drawText(10, 0, "AC", 9, kAlignCentre);  // advances 3 + 8 = 11: starts 5 left of x
    EXPECT_EQ(c.art(0)[0], ".....###########........");
    EXPECT_EQ(c.art(0)[1], "......#.#......#........");

    GuardedCanvas r(24, 4, 0);
    Surface sr = surfaceOver(r);
    sr.setFont(testFont());
    // The text is 3 + 0 + 3 = 6 wide and fills columns 14 to 19, so for right alignment x is the
    // first column after the text.
    sr.drawText(20, 0, "ABA", 9, kAlignRight);  // 'B' draws nothing and does not move the pen
    EXPECT_EQ(r.art(0)[0], "..............######....");

    GuardedCanvas w(24, 4, 0);
    Surface sw = surfaceOver(w);
    sw.setFont(testFont());
    // 'W' draws columns 0 to 7 while its advance is 10, so columns 8 and 9 stay empty and 'A'
    // starts at 10.
    sw.drawText(0, 0, "WA", 9, kAlignLeft);  // ten wide: four rows of eight, pen moves 10
    EXPECT_EQ(w.art(0),
              (std::vector<std::string>{"#.........###...........", ".......#...#............",
                                        "########................", "........................"}));
}

// Draws the same operation into a small canvas and, shifted, into a large one: the
// small one must show exactly the large one's window (clipping changes nothing inside),
// and nothing may land outside the small one.
TEST(Surface, ClippedOutputMatchesUnclippedDrawing) {
    using Op = std::function<void(Surface&, int dx, int dy)>;
    const std::vector<std::pair<const char*, Op>> ops = {
        {"rect",
         [](Surface& s, int dx, int dy) { s.drawRect(dx - 3, dy - 2, 9, 20, 0x1234, kNoColour); }},
        {"frame",
         [](Surface& s, int dx, int dy) { s.drawRect(dx + 10, dy + 5, 12, 3, kNoColour, 0x00FF); }},
        {"rect+frame",
         [](Surface& s, int dx, int dy) { s.drawRect(dx - 4, dy - 4, 30, 30, 0x1234, 0x00FF); }},
        {"line", [](Surface& s, int dx,
                    int dy) { s.drawClippedLine(dx - 7, dy - 3, dx + 25, dy + 19, 0xF000); }},
        {"blend line", [](Surface& s, int dx,
                          int dy) { s.drawLineBlend(dx + 20, dy - 9, dx - 5, dy + 14, 0x8F0F); }},
        {"long line",
         [](Surface& s, int dx, int dy) {
             // The line runs far past both canvases, so each walk enters at a different point and
             // they must still agree. Skipping ahead involves products such as 100003 * 2 * 60008,
             // which do not fit in 32 bits.
             s.drawClippedLine(dx - 100003, dy - 30001, dx + 99991, dy + 30007, 0xF000);
         }},
        {"long steep line",
         [](Surface& s, int dx, int dy) {
             s.drawLineBlend(dx + 70001, dy + 200001, dx - 69997, dy - 199999, 0xF000);
         }},
        {"text", [](Surface& s, int dx,
                    int dy) { s.drawText(dx - 2, dy - 1, "ACWACWAC", 0x5555, kAlignLeft); }},
        {"text right", [](Surface& s, int dx,
                          int dy) { s.drawText(dx + 3, dy + 10, "WCA", 0x5555, kAlignRight); }},
        {"arrow up",
         [](Surface& s, int dx, int dy) { s.drawArrow(dx - 5, dy - 5, 15, 13, 0x7777, 0); }},
        {"arrow right",
         [](Surface& s, int dx, int dy) { s.drawArrow(dx + 8, dy + 4, 15, 13, 0x7777, 3); }},
        {"triangle",
         [](Surface& s, int dx, int dy) { s.fillHalfTriangle(dx + 12, dy - 6, 9, 20, 3, 0x3333); }},
        {"blend fill",
         [](Surface& s, int dx, int dy) { s.fillRectBlend(dx - 6, dy + 3, 40, 4, 0xF800, 9); }},
    };
    // The large canvas is 64 x 60, with a margin of 24 pixels on every side of the window that is
    // compared.
    constexpr int kSmallW = 16, kSmallH = 12, kShift = 24;
    for (auto& [name, op] : ops) {
        GuardedCanvas small(kSmallW, kSmallH, 0x0841);
        GuardedCanvas large(kSmallW + 2 * kShift, kSmallH + 2 * kShift, 0x0841);
        Surface ss = surfaceOver(small), sl = surfaceOver(large);
        ss.setFont(testFont());
        sl.setFont(testFont());
        op(ss, 0, 0);
        op(sl, kShift, kShift);
        EXPECT_TRUE(small.guardsIntact()) << name;
        // Without this, an operation that drew nothing in either canvas would pass the comparison.
        EXPECT_FALSE(small.changed(0x0841).empty()) << name;
        for (int y = 0; y < kSmallH; ++y)
            for (int x = 0; x < kSmallW; ++x)
                ASSERT_EQ(small.at(x, y), large.at(x + kShift, y + kShift))
                    << name << " " << x << "," << y;
    }
}

// Every operation, wholly and partly outside the buffer and a smaller clip rectangle,
// with extreme arguments: nothing outside the clip rectangle changes.
TEST(Surface, NothingIsWrittenOutsideTheClipRectangle) {
    const int kFar = INT_MAX / 2;
    struct Place {
        int x, y, w, h;
    };
    // The table mixes places wholly outside, partly outside and inside with a negative size, a
    // one-row box and coordinates near the integer limits, where x + w must not wrap round.
    const Place places[] = {{-20, -20, 10, 10},
                            {-5, -5, 12, 12},
                            {10, 7, 30, 30},
                            {30, 30, 5, 5},
                            {-kFar, 3, 5, 5},
                            {3, kFar, 5, 5},
                            {-3, -3, INT_MAX, INT_MAX},
                            {5, 5, -4, -4},
                            {INT_MIN, INT_MIN, 4, 4},
                            {2, 2, 9, 1}};
    // Adds in 64 bits and clamps, so the test itself does not overflow: -3 - INT_MAX is below
    // INT_MIN and becomes INT_MIN.
    auto plus = [](int a, int b) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
    };
    for (const Place& p : places) {
        for (int op = 0; op < 11; ++op) {
            GuardedCanvas c(16, 12, 0xFFFF);
            Surface s = surfaceOver(c);
            s.setFont(testFont());
            // Replaces the full clip rectangle with columns 3 to 11 and rows 2 to 8, so there are
            // buffer pixels on all four sides that must stay white.
            s.clipStack.back() = {3, 2, 12, 9, 9, 7};
            switch (op) {
                case 0:
                    s.drawRect(p.x, p.y, p.w, p.h, 0x1234, kNoColour);
                    break;
                case 1:
                    s.drawRect(p.x, p.y, p.w, p.h, 0x1234, 0x4321);
                    break;
                case 2:
                    s.fillRectBlend(p.x, p.y, p.w, p.h, 0x0000, 8);
                    break;
                case 3:
                    s.drawBoxArgb(p.x, p.y, p.w, p.h, 0x8000, 0xF000);
                    break;
                case 4:
                    s.drawLineBlend(p.x, p.y, plus(p.x, p.w), plus(p.y, p.h), 0xF000);
                    break;
                case 5:
                    s.drawClippedLine(plus(p.x, p.w), p.y, p.x, plus(p.y, -p.h), 0x0000);
                    break;
                case 6:
                    s.darkenHalf();
                    break;
                case 7:
                    // The remainder bounds the size but keeps its sign: INT_MAX becomes 4095 and
                    // -4 stays -4. The position keeps its extreme value.
                    for (int d = 0; d < 4; ++d) s.drawArrow(p.x, p.y, p.w % 4096, p.h % 4096, 0, d);
                    break;
                case 8:
                    for (int m = 0; m < 4; ++m)
                        s.fillHalfTriangle(p.x, p.y, p.w % 4096, p.h % 4096, m, 0);
                    break;
                case 9:
                    // The low two bits of the width choose the alignment, so the table covers 0 to
                    // 3: 12 gives 0, 5 gives 1, 10 gives 2 and INT_MAX gives 3.
                    s.drawText(p.x, p.y, "WACWAC", 0x0000, p.w & 3);
                    break;
                case 10:
                    // Codes above 127 are negative where char is signed, so they must be made
                    // unsigned before they can index the font's tables.
                    s.drawText(p.x, p.y, "\xFF\x80 W", 0x0000, kAlignCentre);
                    break;
            }
            EXPECT_TRUE(c.guardsIntact()) << op;
            for (auto& [x, y] : c.changed(0xFFFF)) {
                ASSERT_TRUE(s.clipRect().contains(x, y))
                    << "op " << op << " at " << x << "," << y << " place " << p.x << "," << p.y;
            }
        }
    }
}

// The clipped walk starts part-way along long lines; it must hit the very pixels the
// whole walk, step by step from the first end, would draw.
TEST(Surface, ClippedWalkMatchesTheWholeWalk) {
    // The fixed seed makes the 400 lines the same on each run, and unsigned arithmetic makes the
    // wrap in the generator well defined.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        // Gives -range to range inclusive: for 40 the remainder is 0 to 80 before the subtraction.
        // The shift drops the low bits, which vary least in this kind of generator.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    };
    for (int trial = 0; trial < 400; ++trial) {
        // The first 200 lines stay near the 20 x 14 canvas; the rest may start thousands of steps
        // away, so the clipped walk has much to skip.
        const int range = trial < 200 ? 40 : 3000;
        const int x0 = next(range), y0 = next(range), x1 = next(range), y1 = next(range);
        GuardedCanvas c(20, 14, 0);
        Surface s = surfaceOver(c);
        s.drawClippedLine(x0, y0, x1, y1, 1);
        std::vector<std::string> want(14, std::string(20, '.'));
        const int dx = x1 - x0, dy = y1 - y0, ax = std::abs(dx), ay = std::abs(dy);
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        int x = x0, y = y0;
        // Tests each point on its own while the walk goes on outside the canvas, so clipping
        // cannot disturb the error term.
        auto plot = [&] {
            if (x >= 0 && x < 20 && y >= 0 && y < 14) want[y][x] = '#';
        };
        plot();
        if (ay < ax) {
            // For (0, 0) to (5, 2) e starts at -1 and then runs 3, -3, 1, -5, so y rises on the
            // second and fourth steps.
            for (int e = 2 * ay - ax; x != x1;) {
                x += sx;
                // A tie moves y, so the direction matters: (0, 0) to (2, 1) passes through (1, 1),
                // but the reverse passes through (1, 0). Swapping the ends to simplify clipping
                // would therefore change pixels.
                if (e >= 0) {
                    y += sy;
                    e -= 2 * ax;
                }
                e += 2 * ay;
                plot();
            }
        } else {
            // Exact diagonals come here too. For a single point y already equals y1, so only the
            // first plot draws.
            for (int e = 2 * ax - ay; y != y1;) {
                if (e >= 0) {
                    x += sx;
                    e -= 2 * ay;
                }
                e += 2 * ax;
                y += sy;
                plot();
            }
        }
        // Compares the whole picture, so a missing pixel fails as surely as an extra one.
        ASSERT_EQ(c.art(0), want) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

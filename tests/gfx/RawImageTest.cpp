/*
 * Checks pixel by pixel what RawImage's blits and line routines write, how they clip, and how an
 * image is loaded from an archive. Most tests wrap a GuardedCanvas in a RawImage, draw through the
 * image, then read the result back from the canvas, which also tells whether anything was written
 * around its edges. Expected values are worked out by hand for small pictures; for larger sweeps,
 * one drawing is compared with another that must agree, such as a bigger canvas, another span form
 * or the general line routine. The random sweeps use fixed seeds, so a failing trial comes back on
 * the next run.
 */
#include "gfx/RawImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "gfx/Random.h"
#include "gfx/RawImageLines.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SurfaceBlend.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tests/gfx/SurfaceTestCanvas.h"
#include "tools/BarWriter.h"
#include "tools/TextureWriter.h"

using blend565::blend;

namespace {

// The image shares the canvas's pixels rather than copying them, so drawing shows up in c.at() at
// once and the canvas has to outlive the image.
RawImage imageOver(GuardedCanvas& c) {
    return RawImage(c.pixels(), c.width, c.height);
}

}  // namespace

TEST(RawImage, KeyedBlitsSkipZeroAndPlaceRows) {
    std::vector<uint16_t> px = {1, 0, 2,  //
                                0, 3, 0};
    RawImage src(px.data(), 3, 2);

    // The background 9 occurs nowhere in the source, so changed(9) lists exactly the pixels that
    // were written.
    GuardedCanvas c(6, 4, 9);
    RawImage dst = imageOver(c);
    dst.blitKeyed(src, 1, 1);
    EXPECT_EQ(c.at(1, 1), 1);
    EXPECT_EQ(c.at(2, 1), 9);
    EXPECT_EQ(c.at(3, 1), 2);
    EXPECT_EQ(c.at(2, 2), 3);
    // Three of the six source pixels are non-zero; the zero ones leave the 9 in place.
    EXPECT_EQ(c.changed(9).size(), 3u);
    dst.blitKeyed(src, 3, 3);  // the second row falls below and is dropped
    EXPECT_EQ(c.at(3, 3), 1);
    EXPECT_EQ(c.at(5, 3), 2);

    GuardedCanvas m(6, 4, 9);
    RawImage dm = imageOver(m);
    // Source column i lands on x + 2 - i, so the 1 in column 0 goes to column 3 and the 2 in
    // column 2 goes to column 1. The 3 sits in the middle column and does not move.
    dm.blitKeyedMirrored(src, 1, 1);
    EXPECT_EQ(m.at(3, 1), 1);
    EXPECT_EQ(m.at(1, 1), 2);
    EXPECT_EQ(m.at(2, 2), 3);
    EXPECT_EQ(m.changed(9).size(), 3u);
}

TEST(RawImage, FlippedBlitsKeepTheLastStoredRows) {
    std::vector<uint16_t> px(2 * 10);
    // Stored row i holds i + 1 in both columns, so a drawn value names the row it came from.
    for (int i = 0; i < 10; ++i) px[i * 2] = px[i * 2 + 1] = static_cast<uint16_t>(i + 1);
    RawImage src(px.data(), 2, 10);

    GuardedCanvas c(4, 8, 0);
    RawImage dst = imageOver(c);
    // Drawing at y 4 in a canvas 8 high leaves room for four rows. Target row 4 + k takes stored
    // row 9 - k, giving the values 10, 9, 8, 7 downwards.
    dst.blitKeyedFlippedV(src, 1, 8 - 4);  // the last four stored rows, upside down
    for (int y = 0; y < 4; ++y) EXPECT_EQ(c.at(1, y), 0);
    EXPECT_EQ(c.at(1, 4), 10);
    EXPECT_EQ(c.at(2, 5), 9);
    EXPECT_EQ(c.at(1, 6), 8);
    EXPECT_EQ(c.at(2, 7), 7);
    EXPECT_EQ(c.changed(0).size(), 8u);

    std::vector<uint16_t> pic = {0xFFFF, 0x0000,  //
                                 0x0000, 0xFFFF,  //
                                 0xFFFF, 0xFFFF};
    RawImage p(pic.data(), 2, 3);
    GuardedCanvas b(2, 3, 0x0000);
    RawImage db = imageOver(b);
    // A width and row count of -1 take the source's own size, and alpha 15 gives the source pixel
    // unchanged.
    db.blitBlendFlippedV(p, 0, 0, -1, -1, 15);  // whole picture upside down
    EXPECT_EQ(b.art(0), (std::vector<std::string>{"##", ".#", "#."}));

    GuardedCanvas h(2, 3, 0x0000);
    RawImage dh = imageOver(h);
    dh.blitBlendFlippedV(p, 0, 1, 2, 2, 8);  // the last two stored rows, half weight
    // White is 31, 63, 31 by channel; half of that over black, rounded down, is 15, 31, 15, which
    // packs to 0x7BEF.
    EXPECT_EQ(h.at(0, 1), 0x7BEF);
    EXPECT_EQ(h.at(1, 1), 0x7BEF);
    EXPECT_EQ(h.at(0, 2), 0x0000);  // a zero source pixel is the key
    EXPECT_EQ(h.at(1, 2), 0x7BEF);
    EXPECT_EQ(h.changed(0).size(), 3u);
}

TEST(RawImage, AdditiveBlitSaturatesEachChannel) {
    // By column: red alone at its maximum, each channel just over half, small values that fit, and
    // a zero that adds nothing.
    std::vector<uint16_t> px = {0xF800, 0x8410, 0x0841, 0x0000};
    RawImage src(px.data(), 4, 1);
    GuardedCanvas c(4, 1, 0);
    c.at(0, 0) = 0xF800;
    c.at(1, 0) = 0x8410;
    c.at(2, 0) = 0x0841;
    c.at(3, 0) = 0x1234;
    RawImage dst = imageOver(c);
    dst.blitAdditive(src, 0, 0);
    EXPECT_EQ(c.at(0, 0), 0xF800);
    // 0x8410 is 16, 32, 16; doubled it is 32, 64, 32, one past each channel's limit, so each is
    // held at 31, 63, 31. No carry may reach the neighbouring channel.
    EXPECT_EQ(c.at(1, 0), 0xFFFF);
    // 1, 2, 1 doubled is 2, 4, 2, with nothing to clamp.
    EXPECT_EQ(c.at(2, 0), 0x1082);
    EXPECT_EQ(c.at(3, 0), 0x1234);
}

TEST(RawImage, EmptyImagesDrawNothing) {
    RawImage none;
    EXPECT_TRUE(none.empty());
    GuardedCanvas c(4, 4, 5);
    RawImage dst = imageOver(c);
    dst.blitKeyed(none, 0, 0);
    dst.blitAdditive(none, 0, 0);
    dst.blitBlendFlippedV(none, 0, 0, -1, -1, 15);
    // The empty image is the target here, so both directions have to cope with an image without
    // pixels.
    none.blitKeyed(dst, 0, 0);
    EXPECT_TRUE(c.changed(5).empty());
}

// Each blit into a small image must show exactly the window of the same blit into a
// large one, and write nothing outside the small one, wherever the source lands.
TEST(RawImage, BlitsClipExactlyAndStayInside) {
    std::vector<uint16_t> px(7 * 5);
    // Every fourth pixel is a key and so is column 0, where i % 7 is 0; the other columns hold
    // 0x1111 times their number, so a sideways shift shows.
    for (int i = 0; i < 7 * 5; ++i) px[i] = static_cast<uint16_t>(i % 4 ? 0x1111 * (i % 7) : 0);
    RawImage src(px.data(), 7, 5);
    using Blit = std::function<void(RawImage&, int, int)>;
    // The position in this list matters: index 2, the keyed vertical flip, is treated apart in the
    // loop below.
    const std::vector<Blit> blits = {
        [&](RawImage& d, int x, int y) { d.blitKeyed(src, x, y); },
        [&](RawImage& d, int x, int y) { d.blitKeyedMirrored(src, x, y); },
        [&](RawImage& d, int x, int y) { d.blitKeyedFlippedV(src, x, y); },
        [&](RawImage& d, int x, int y) { d.blitBlendFlippedV(src, x, y, -1, 3, 6); },
        [&](RawImage& d, int x, int y) { d.blitBlendFlippedV(src, x, y, 5, -1, 15); },
        [&](RawImage& d, int x, int y) { d.blitAdditive(src, x, y); },
    };
    // The margin of 10 is enough for the 7 x 5 source to lie wholly inside the large image at the
    // tested offsets: x runs from -8 to 10, which becomes 2 to 20, and y from -7 to 9, which
    // becomes 3 to 19. The large drawing is therefore an unclipped reference.
    constexpr int kW = 10, kH = 8, kShift = 10;
    for (size_t b = 0; b < blits.size(); ++b) {
        for (int y = -7; y <= kH + 1; y += 2) {
            for (int x = -8; x <= kW + 1; x += 3) {
                GuardedCanvas small(kW, kH, 0x0841),
                    large(kW + 2 * kShift, kH + 2 * kShift, 0x0841);
                RawImage ds = imageOver(small), dl = imageOver(large);
                blits[b](ds, x, y);
                // The flipped blit keeps rows by this image's height: give the large one
                // the same bottom edge.
                blits[b](dl, x + kShift, b == 2 ? y : y + kShift);
                ASSERT_TRUE(small.guardsIntact()) << b;
                // Which stored rows this blit keeps depends on the target's height, 8 here against
                // 28, so its pixels are not compared and only the guards count.
                if (b == 2) continue;
                for (int yy = 0; yy < kH; ++yy)
                    for (int xx = 0; xx < kW; ++xx)
                        ASSERT_EQ(small.at(xx, yy), large.at(xx + kShift, yy + kShift))
                            << "blit " << b << " at " << x << "," << y;
            }
        }
        // Near the integer limits a plain x + width wraps: INT_MAX - 3 plus 7 columns no longer
        // fits in 32 bits. A wrapped sum could pass for a visible position, so the canvas must
        // stay wholly unchanged.
        for (int far : {INT_MIN, INT_MIN + 3, -100000, 100000, INT_MAX - 3, INT_MAX}) {
            GuardedCanvas c(kW, kH, 0x0841);
            RawImage d = imageOver(c);
            blits[b](d, far, 2);
            blits[b](d, 2, far);
            blits[b](d, far, far);
            ASSERT_TRUE(c.guardsIntact()) << b;
            EXPECT_TRUE(c.changed(0x0841).empty()) << b << " " << far;
        }
    }
    // A caller's width and row count never read past the source.
    GuardedCanvas c(20, 20, 0);
    RawImage d = imageOver(c);
    d.blitBlendFlippedV(src, 0, 0, 50, 50, 15);
    EXPECT_TRUE(c.guardsIntact());
    // Upside down, target row 4 shows stored row 0. Column 6 is the last one the source has, with
    // 0x6666, and column 7 must keep the background although a width of 50 was asked for.
    EXPECT_EQ(c.at(6, 4), px[0 * 7 + 6]);
    EXPECT_EQ(c.at(7, 4), 0);
}

// The blended blit goes sixteen pixels a step with the AVX2 forms: random pictures with
// keyed pixels, narrower and wider than sixteen, at places cut on every side and against
// the target's last pixels, at every alpha, give the pixels of the plain walk.
TEST(RawImage, BlendedBlitsDrawTheSameWithEitherForm) {
    // The span form is a setting shared beyond this test, so it is remembered here and put back at
    // the end.
    const SpanIsa before = spanIsaInUse();
    Lcg rng{0xB1E7u};
    for (int trial = 0; trial < 400; ++trial) {
        const int sw = 1 + static_cast<int>(rng.nextBelow(40)),
                  sh = 1 + static_cast<int>(rng.nextBelow(12));
        std::vector<uint16_t> px(static_cast<size_t>(sw * sh));
        for (uint16_t& p : px)
            p = rng.nextBelow(4) == 0 ? 0 : static_cast<uint16_t>(rng.nextBelow(65536));
        const RawImage src(px.data(), sw, sh);
        constexpr int kW = 48, kH = 20;
        // x runs from -sw to kW + sw - 1, so the source may lie just outside, be cut by an edge or
        // fit whole; y works the same way.
        const int x = static_cast<int>(rng.nextBelow(kW + 2 * sw)) - sw;
        const int y = static_cast<int>(rng.nextBelow(kH + 2 * sh)) - sh;
        // One time in three the width is left to the source; otherwise it runs from 0 to sw + 2,
        // which includes nothing at all and more than the source has.
        const int w = rng.nextBelow(3) == 0 ? -1 : static_cast<int>(rng.nextBelow(sw + 3));
        const int rows = rng.nextBelow(3) == 0 ? -1 : static_cast<int>(rng.nextBelow(sh + 3));
        // Alpha runs from -1 to 16, so one value below zero and one above the full weight of 15
        // are drawn too.
        const int alpha = static_cast<int>(rng.nextBelow(18)) - 1;
        std::vector<uint16_t> want;
        for (SpanIsa isa : {SpanIsa::Sse2, SpanIsa::Avx2}) {
            // A form the machine lacks is passed over. The first one that runs fills want and
            // later ones are compared with it, so with a single form nothing is compared.
            if (!useSpanIsa(isa)) continue;
            std::vector<uint16_t> out(kW * kH);
            // The odd multiplier gives the 960 background pixels different values, so blending
            // with the wrong target pixel shows up.
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint16_t>(i * 40503u);
            RawImage dst(out.data(), kW, kH);
            dst.blitBlendFlippedV(src, x, y, w, rows, alpha);
            if (want.empty()) {
                want = out;
            } else {
                ASSERT_EQ(out, want)
                    << "trial " << trial << ": " << sw << " x " << sh << " at " << x << "," << y
                    << " w " << w << " rows " << rows << " alpha " << alpha;
            }
        }
    }
    useSpanIsa(before);
}

using RawImageFileTest = ArchiveTestFolder;

TEST_F(RawImageFileTest, LoadsAnOwnedCopyOfATexture) {
    // Loaded before the archive is written: a name that cannot be found leaves an empty image of
    // size 0 x 0.
    RawImage missing("textures\\none.rle");
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.height, 0);

    std::vector<uint16_t> texels(8 * 4);
    // The first row is zero and the rest count up from 0xF808 to 0xF81F, so the checks on the
    // first and last pixel would also notice rows stored upside down.
    for (int i = 0; i < 8 * 4; ++i) texels[i] = static_cast<uint16_t>(i < 8 ? 0 : 0xF800 + i);
    put("main.bar", writeBar({{"textures\\pic.rle", writeRleTexels(texels, 8, 4)}}));
    RawImage img("textures\\pic.rle");
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.owned, 1);
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 4);
    EXPECT_EQ(img.pixels[0], 0);
    EXPECT_EQ(img.pixels[8 * 4 - 1], texels[8 * 4 - 1]);
}

TEST(RawImageLines, OutcodesAndSegmentClipping) {
    const Point2D lo{0, 0}, hi{10, 10};
    // The code is a sum of bits: 1 for y above hi, 2 for y below lo, 4 for x above hi, 8 for x
    // below lo. The limits themselves count as inside, and a corner region adds two bits, such as
    // 4 + 1 = 5.
    struct {
        Point2D p;
        int code;
    } codes[] = {{{5, 5}, 0},  {{10, 10}, 0}, {{5, 11}, 1},  {{5, -1}, 2},
                 {{11, 5}, 4}, {{-1, 5}, 8},  {{11, 11}, 5}, {{-1, -1}, 10}};
    for (auto& c : codes) EXPECT_EQ(computeOutcode(c.p, lo, hi), c.code) << c.p.x << "," << c.p.y;

    // Both ends carry the bit for left, so no part of the segment can reach the rectangle.
    Point2D a{-9, 2}, b{-1, 8};
    EXPECT_FALSE(clipSegment(a, b, lo, hi));  // wholly left

    // The ends are cut in place, the first one first; the second cut then starts from the already
    // shortened segment, (0, 3) to (14, 8).
    Point2D c{-4, 2}, d{14, 8};
    ASSERT_TRUE(clipSegment(c, d, lo, hi));
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 3);  // 2 + 6 * 4 / 18, truncated
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 6);  // 3 + 5 * 10 / 14

    // The ends lie 2^32 - 1 apart on each axis, which only fits in wider arithmetic.
    Point2D e{INT_MIN, INT_MIN}, f{INT_MAX, INT_MAX};  // no overflow on the way
    ASSERT_TRUE(clipSegment(e, f, lo, hi));
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 10);
}

TEST(RawImageLines, AntiAliasedLine) {
    const Point2D lo{0, 0}, hi{63, 63};
    GuardedCanvas c(64, 64, 0);
    RawImage img = imageOver(c);
    EXPECT_EQ(drawLineAA(img, {9, 50}, {20, 50}, lo, hi, 0x0FFF), 1);
    // Columns 9 to 19 are drawn; the end at 20 is left out, so lines joined end to end do not draw
    // the shared pixel twice.
    EXPECT_EQ(c.changed(0).size(), 11u);
    EXPECT_EQ(c.at(9, 50), 0x0FFF);
    EXPECT_EQ(c.at(19, 50), 0x0FFF);
    EXPECT_EQ(c.at(20, 50), 0);

    GuardedCanvas v(8, 12, 0);
    RawImage iv = imageOver(v);
    drawLineAA(iv, {3, 9}, {3, 2}, lo, hi, 7);  // from the upper end, the lower one left out
    drawLineAA(iv, {5, 1}, {1, 5}, lo, hi, 7);  // exact diagonal
    // Seven pixels of the vertical line and four of the diagonal share (3, 3), which makes ten,
    // listed row by row.
    EXPECT_EQ(v.changed(0),
              (std::vector<std::pair<int, int>>{
                  {5, 1}, {3, 2}, {4, 2}, {3, 3}, {2, 4}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}}));

    GuardedCanvas s(6, 6, 0);
    RawImage is = imageOver(s);
    drawLineAA(is, {4, 1}, {0, 0}, lo, hi, 0xFFFF);  // x-major, walked from the left
    // The line falls a quarter pixel per column, so the fraction f is 0, 4, 8, 12 of 16. The upper
    // pixel is weighted 16 - f and the lower one f + 1, so even at f = 0 the lower pixel is
    // touched and all eight pixels change.
    const int weights[4][2] = {{16, 1}, {12, 5}, {8, 9}, {4, 13}};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(s.at(x, 0), blend(0xFFFF, 0, weights[x][0])) << x;
        EXPECT_EQ(s.at(x, 1), blend(0xFFFF, 0, weights[x][1])) << x;
    }
    EXPECT_EQ(s.changed(0).size(), 8u);

    GuardedCanvas y(6, 6, 0);
    RawImage iy = imageOver(y);
    drawLineAA(iy, {0, 0}, {1, 4}, lo, hi, 0xFFFF);  // y-major: the second pixel to the right
    // Halfway down f is 8, giving weights 8 and 9 by the same rule, now split between columns.
    EXPECT_EQ(y.at(0, 2), blend(0xFFFF, 0, 8));
    EXPECT_EQ(y.at(1, 2), blend(0xFFFF, 0, 9));
    EXPECT_EQ(y.at(0, 4), 0);

    EXPECT_EQ(drawLineAA(img, {-9, 2}, {-1, 8}, lo, hi, 1), 0);  // nothing remains
}

// The form for a rectangle inside the image draws drawLineAA's pixels and gives its
// result: random lines, short ones inside and long ones with far ends, over a
// background that differs at every pixel; rectangles against the image's edges go
// the general way.
TEST(RawImageLines, InsideFormDrawsTheGeneralLinesPixels) {
    Lcg rng{0x11E5u};
    // On the 64 x 48 image, the first box reaches below the bottom, the second starts in the top
    // left corner and stops one short of the last column and row, the third ends exactly on them,
    // and the fourth is a single column wide.
    const struct {
        Point2D lo, hi;
    } boxes[] = {{{9, 45}, {50, 86}}, {{0, 0}, {62, 46}}, {{3, 2}, {63, 47}}, {{20, 10}, {20, 30}}};
    int drawn = 0;
    for (const auto& box : boxes) {
        for (int i = 0; i < 400; ++i) {
            // A quarter of the lines have ends up to 200000 away and a quarter up to 90; the rest
            // stay within 6 pixels or, for i % 8 == 2, within 1.
            const int reach = i % 4 == 0 ? 200000 : i % 4 == 1 ? 90 : i % 8 == 2 ? 1 : 6;
            auto end = [&](Point2D near) {
                return Point2D{near.x + static_cast<int32_t>(rng.nextBelow(2 * reach + 1)) - reach,
                               near.y + static_cast<int32_t>(rng.nextBelow(2 * reach + 1)) - reach};
            };
            const Point2D centre{(box.lo.x + box.hi.x) / 2, (box.lo.y + box.hi.y) / 2};
            // When i % 8 is 3 both ends coincide, a line of no length. Otherwise b is picked
            // around a, or around the centre when i is a multiple of 3.
            const Point2D a = end(centre), b = i % 8 == 3 ? a : end(i % 3 ? a : centre);
            GuardedCanvas general(64, 48, 0), inside(64, 48, 0);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    general.pixels()[y * 64 + x] = inside.pixels()[y * 64 + x] =
                        static_cast<uint16_t>(x * 977 + y * 31);
            RawImage ig = imageOver(general), ii = imageOver(inside);
            const int want = drawLineAA(ig, a, b, box.lo, box.hi, 0x0FFF);
            ASSERT_EQ(drawLineAAInside(ii, a, b, box.lo, box.hi, 0x0FFF), want)
                << a.x << "," << a.y << " " << b.x << "," << b.y;
            ASSERT_TRUE(inside.guardsIntact());
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(inside.at(x, y), general.at(x, y))
                        << x << "," << y << " of " << a.x << "," << a.y << " " << b.x << "," << b.y;
            // Each result is 0 or 1, so the sum counts the lines that reached their box and shows
            // that the comparison was not mostly between untouched images.
            drawn += want;
        }
    }
    EXPECT_GT(drawn, 600);  // of 1,600: about half the lines reach their box
}

TEST(RawImageLines, GradientAdditiveLine) {
    const Point2D lo{0, 0}, hi{15, 15};
    const uint16_t two[] = {0x0800, 0x1000};
    GuardedCanvas c(16, 6, 0);
    RawImage img = imageOver(c);
    // The line is given from right to left, but its colours run from the left end: four pixels
    // share two colours, two each, and column 6 is left out.
    EXPECT_EQ(drawGradientLineAdditive(img, {6, 3}, {2, 3}, lo, hi, two, 2), 1);
    EXPECT_EQ(c.at(2, 3), 0x0800);
    EXPECT_EQ(c.at(3, 3), 0x0800);
    EXPECT_EQ(c.at(4, 3), 0x1000);
    EXPECT_EQ(c.at(5, 3), 0x1000);
    EXPECT_EQ(c.changed(0).size(), 4u);

    // An overflowing channel keeps its wrapped value with its top four bits on.
    GuardedCanvas o(4, 1, 0);
    o.at(0, 0) = 0xF800;
    o.at(1, 0) = 0x07E0;
    o.at(2, 0) = 0x001F;
    RawImage io = imageOver(o);
    // This adds 1 to each channel. A full red of 31 becomes 32, wraps to 0 and then gets its top
    // four bits, which makes 30 rather than the 31 that blitAdditive would keep.
    const uint16_t ones[] = {0x0821};
    drawGradientLineAdditive(io, {0, 0}, {3, 0}, lo, hi, ones, 1);
    EXPECT_EQ(o.at(0, 0), 0xF000 | 0x0020 | 0x0001);
    EXPECT_EQ(o.at(1, 0), 0x0800 | 0x0780 | 0x0001);
    EXPECT_EQ(o.at(2, 0), 0x0800 | 0x0020 | 0x001E);

    // Split pixels add the colour scaled by 15 - f and f.
    GuardedCanvas s(6, 3, 0);
    RawImage is = imageOver(s);
    const uint16_t white[] = {0xFFFF};
    drawGradientLineAdditive(is, {0, 0}, {4, 1}, lo, hi, white, 1);
    // 31 * 15 / 16 is 29 and 63 * 15 / 16 is 59, so a split pixel never gets the whole colour. In
    // the next column, 11 and 4 give 21, 43, 21 and 7, 15, 7.
    EXPECT_EQ(s.at(0, 0), 0xEF7D);  // weight 15: 29, 59, 29
    EXPECT_EQ(s.at(0, 1), 0x0000);  // weight 0
    EXPECT_EQ(s.at(1, 0), 0xAD75);  // weight 11
    EXPECT_EQ(s.at(1, 1), 0x39E7);  // weight 4

    GuardedCanvas n(6, 3, 0);
    RawImage in = imageOver(n);
    // With no colours nothing is drawn, yet the result is 1: it reports that part of the line lies
    // in the rectangle, not that pixels changed.
    EXPECT_EQ(drawGradientLineAdditive(in, {0, 0}, {4, 1}, lo, hi, white, 0), 1);
    EXPECT_EQ(drawGradientLineAdditive(in, {20, 0}, {24, 1}, lo, hi, white, 1), 0);
    EXPECT_TRUE(n.changed(0).empty());
}

// Lines whose rectangle is larger than the image, with far-away ends, never write
// outside it and draw inside exactly what the same line draws into a larger image.
TEST(RawImageLines, LinesStayInsideTheImage) {
    // This rectangle cuts nothing away, so only the image's own bounds can keep the writes inside.
    const Point2D huge0{INT_MIN, INT_MIN}, huge1{INT_MAX, INT_MAX};
    const uint16_t sparks[] = {0x8000, 0xF800, 0xFFE0};
    const Point2D ends[][2] = {{{-5, -3}, {30, 19}},
                               {{-20, 6}, {40, 6}},
                               {{7, -20}, {7, 40}},
                               {{-10, -10}, {30, 30}},
                               {{3, 40}, {12, -33}},
                               {{-200000, 5}, {200003, 9}},
                               {{INT_MIN, 3}, {INT_MAX, 4}},
                               {{5, INT_MIN}, {6, INT_MAX}},
                               {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}};
    constexpr int kShift = 16;
    for (auto& e : ends) {
        for (int kind = 0; kind < 2; ++kind) {
            GuardedCanvas small(16, 12, 0x0841), large(16 + 2 * kShift, 12 + 2 * kShift, 0x0841);
            RawImage is = imageOver(small), il = imageOver(large);
            // The sum is made in 64 bits because INT_MAX + 16 overflows 32, then held to the range
            // a point can store.
            auto shifted = [&](Point2D p) {
                const int64_t x = int64_t{p.x} + kShift, y = int64_t{p.y} + kShift;
                return Point2D{static_cast<int32_t>(std::clamp<int64_t>(x, INT_MIN, INT_MAX)),
                               static_cast<int32_t>(std::clamp<int64_t>(y, INT_MIN, INT_MAX))};
            };
            if (kind == 0) {
                drawLineAA(is, e[0], e[1], huge0, huge1, 0xFFFF);
                drawLineAA(il, shifted(e[0]), shifted(e[1]), huge0, huge1, 0xFFFF);
            } else {
                drawGradientLineAdditive(is, e[0], e[1], huge0, huge1, sparks, 3);
                drawGradientLineAdditive(il, shifted(e[0]), shifted(e[1]), huge0, huge1, sparks, 3);
            }
            ASSERT_TRUE(small.guardsIntact());
            // Widened before std::abs, since the absolute value of INT_MIN does not fit in 32
            // bits. Ends at 200000 still count as exact.
            const bool exact =
                std::abs(int64_t{e[0].x}) < 1000000 && std::abs(int64_t{e[1].y}) < 1000000;
            if (!exact) continue;  // shifting a clamped end changes the line
            // The two images cut the line at different places, so a match here also means that
            // slope and colour position are not worked out anew from where the image's edge cuts
            // it.
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(small.at(x, y), large.at(x + kShift, y + kShift))
                        << kind << " " << e[0].x << "," << e[0].y;
        }
    }
}

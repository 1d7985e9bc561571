/*
 * Draws text, rectangles, blended boxes, lines and arrows into a 16-bit pixel buffer that it
 * points to but never frees. The drawing methods ask bounds() for the writable area, cut their
 * loops or test their pixels against it, and only then write, so a null buffer simply gives an
 * empty area. Rows are width pixels apart, and coordinates are widened to 64 bits before sums that
 * could overflow an int. Both line methods share walkLine, and arrows are made of two calls to
 * fillHalfTriangle. setBuffer must have run before clipRect() is used, which the constructor takes
 * care of.
 */
#include "gfx/Surface.h"

#include <algorithm>
#include <cstring>

#include "gfx/PixelBlock.h"
#include "gfx/SurfaceBlend.h"

namespace {

int64_t absDiff(int64_t v) {
    return v < 0 ? -v : v;
}

// Saturates, so the midpoints of an arrow placed near the int limits stay at the edge of the range
// and do not wrap to the opposite side.
int32_t clampToInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// n pixels blended with one colour at weight 0..16, exactly as blend565::blend does,
// two pixels at a time: each spread pixel takes 31 bits, so two share a 64-bit word
// and one multiply scales both.
void blendRun565(uint16_t* p, int64_t n, uint16_t colour, int weight) {
    constexpr uint64_t kLowMask = 0x0000F81F0000F81Full, kGreenMask = 0x000007E0000007E0ull;
    // The colour's share is the same for every pixel, so it is scaled once. The two weights add up
    // to 16, so each half's sum stays within 0x7E0F81F0 and never carries into the neighbouring
    // pixel.
    const uint64_t one = blend565::spread(colour) * static_cast<uint64_t>(weight);
    const uint64_t share = one | one << 32;
    const uint64_t rest = static_cast<uint64_t>(16 - weight);
    for (; n >= 2; n -= 2, p += 2) {
        const uint64_t pair = p[0] | uint64_t{p[1]} << 32;
        // Green moves up 16 bits, which leaves free bits above each channel for the product to
        // grow into.
        const uint64_t spread = (pair & kLowMask) | (pair & kGreenMask) << 16;
        const uint64_t sum = share + spread * rest;
        // Shifting by 4 divides by 16, and green also goes back down its 16 bits. The masks drop
        // the fractions that land in a neighbouring field. White over black at weight 8 gives
        // channels 15, 31, 15, or 0x7BEF.
        const uint64_t out = ((sum >> 4) & kLowMask) | ((sum >> 20) & kGreenMask);
        p[0] = static_cast<uint16_t>(out);
        p[1] = static_cast<uint16_t>(out >> 32);
    }
    if (n > 0) *p = blend565::blend(colour, *p, weight);
}

// n pixels of one colour, four to a 64-bit store.
void fill565(uint16_t* p, int64_t n, uint16_t colour) {
    // At most three single pixels bring p to an 8-byte boundary; a short run may end here.
    for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 7) != 0; --n) *p++ = colour;
    // The multiplication repeats the colour in all four 16-bit lanes: 0x1234 becomes
    // 0x1234123412341234.
    const uint64_t four = colour * 0x0001000100010001ull;
    for (; n >= 16; n -= 16, p += 16) {
        std::memcpy(p, &four, sizeof four);
        std::memcpy(p + 4, &four, sizeof four);
        std::memcpy(p + 8, &four, sizeof four);
        std::memcpy(p + 12, &four, sizeof four);
    }
    for (; n >= 4; n -= 4, p += 4) std::memcpy(p, &four, sizeof four);
    for (; n > 0; --n) *p++ = colour;
}

}  // namespace

// The two blocks must be identical or disjoint: the word loop copies forwards, so it could
// overwrite source pixels of an overlapping block before reading them.
void copyPixels565(uint16_t* dst, const uint16_t* src, size_t n) {
    if (dst == src || n == 0) return;
    // Eight-byte words where both line up, so a block copies without a byte loop.
    if (((reinterpret_cast<uintptr_t>(dst) ^ reinterpret_cast<uintptr_t>(src)) & 7) == 0) {
        // Both addresses have the same offset within a word, so the same few steps align the two
        // together.
        for (; n > 0 && (reinterpret_cast<uintptr_t>(dst) & 7) != 0; --n) *dst++ = *src++;
        for (; n >= 16; n -= 16, dst += 16, src += 16) {
            uint64_t w[4];
            std::memcpy(w, src, sizeof w);
            std::memcpy(dst, w, sizeof w);
        }
    }
    // Copies the tail of up to 15 pixels, or the whole block when the alignments differ.
    std::memmove(dst, src, n * sizeof *dst);
}

// The screen size pointers are kept and read again at each use, so the integers must outlive the
// surface. A change of screen size takes effect without a call here.
Surface::Surface(uint16_t* px, int w, int h, Scene* sc, const int* screenW, const int* screenH)
    : scene(sc), screenWidth(screenW), screenHeight(screenH) {
    setBuffer(px, w, h);
}

Surface::~Surface() = default;

// Negative sides become 0. The fields are 16 bits wide, so callers keep sides within 65535, and px
// must hold width times height pixels without padding between rows.
void Surface::setBuffer(uint16_t* px, int w, int h) {
    pixels = px;
    width = static_cast<uint16_t>(w < 0 ? 0 : w);
    height = static_cast<uint16_t>(h < 0 ? 0 : h);
    clipStack.clear();
    clipStack.push_back({0, 0, width, height, width, height});
}

// The ends are exclusive. A null buffer counts as having no columns or rows, which is what keeps
// the callers from touching pixels.
ClipRect Surface::bounds() const {
    ClipRect c = clipStack.empty() ? ClipRect{} : clipStack.back();
    ClipRect b;
    b.x0 = std::max(c.x0, 0);
    b.y0 = std::max(c.y0, 0);
    b.x1 = std::min<int32_t>(c.x1, pixels ? width : 0);
    b.y1 = std::min<int32_t>(c.y1, pixels ? height : 0);
    // A clip rectangle wholly outside becomes empty, not inverted: on a 640-wide buffer, columns
    // 700 to 800 become 700 to 700.
    if (b.x1 < b.x0) b.x1 = b.x0;
    if (b.y1 < b.y0) b.y1 = b.y0;
    b.width = b.x1 - b.x0;
    b.height = b.y1 - b.y0;
    return b;
}

// Clamped to the buffer's width, because a screen wider than the buffer would make a row run into
// the next one.
int Surface::screenW() const {
    int w = screenWidth ? *screenWidth : width;
    return std::clamp(w, 0, static_cast<int>(width));
}

int Surface::screenH() const {
    int h = screenHeight ? *screenHeight : height;
    return std::clamp(h, 0, static_cast<int>(height));
}

// y is the top row of the glyphs. Clear bits leave the picture as it is, so the text has no
// background.
void Surface::drawText(int x, int y, const char* text, uint16_t colour, int align) {
    if (!text || !font || !font->loaded()) return;
    const BitmapFont& f = *font;
    int64_t penX = x;
    if (align == kAlignRight) {
        penX -= f.textWidth(text);
    } else if (align == kAlignCentre) {
        penX -= f.textWidth(text) / 2;
    }
    const ClipRect b = bounds();
    // Read as unsigned so that bytes from 128 up index the glyph tables with positive values.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const uint8_t adv = f.advance[*p];
        const uint16_t rows = f.rowsOf(*p);
        // The loader made sure every glyph lies inside the bits.
        const uint8_t* glyph = f.bits.get() + f.glyphOffset[*p];
        // A glyph row is one byte, so at most eight columns are drawn. An advance of 5 gives stop
        // 0x04 and masks 0x80 down to 0x08, five columns; an advance of 0 draws none.
        const unsigned stop = adv >= 8 ? 0u : (0x80u >> adv);
        for (int64_t i = 0; i < rows; ++i) {
            const int64_t sy = int64_t{y} + i;
            if (sy < b.y0 || sy >= b.y1) continue;
            uint16_t* row = pixels + sy * width;
            const uint8_t bitsRow = glyph[i];
            int64_t sx = penX;
            for (unsigned mask = 0x80; mask > stop; mask >>= 1, ++sx) {
                if ((bitsRow & mask) && sx >= b.x0 && sx < b.x1) row[sx] = colour;
            }
        }
        penX += adv;
    }
}

void Surface::drawRect(int x, int y, int w, int h, uint16_t fill, uint16_t border) {
    if (w <= 0 || h <= 0) return;
    const ClipRect b = bounds();
    const int64_t left = x, top = y;
    const int64_t right = left + w - 1, bottom = top + h - 1;  // inclusive edges
    // The clipped range is kept apart from the true edges, so a side cut off by the clip rectangle
    // gets no border.
    const int64_t cx0 = std::max<int64_t>(left, b.x0), cx1 = std::min<int64_t>(right + 1, b.x1);
    const int64_t cy0 = std::max<int64_t>(top, b.y0), cy1 = std::min<int64_t>(bottom + 1, b.y1);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    if (border == kNoColour) {
        // Whole rows (the captions' bars) are one block.
        if (cx0 == 0 && cx1 == width) {
            // Full-width rows follow each other without a gap: 20 rows of 640 make one run of
            // 12800 pixels.
            fillPixelsWide(pixels + cy0 * width, static_cast<size_t>((cy1 - cy0) * width), fill);
            return;
        }
        for (int64_t yy = cy0; yy < cy1; ++yy)
            fillPixelsWide(pixels + yy * width + cx0, static_cast<size_t>(cx1 - cx0), fill);
        return;
    }
    for (int64_t yy = cy0; yy < cy1; ++yy) {
        uint16_t* row = pixels + yy * width;
        const bool edgeRow = yy == top || yy == bottom;
        for (int64_t xx = cx0; xx < cx1; ++xx) {
            if (edgeRow || xx == left || xx == right) {
                row[xx] = border;
            } else if (fill != kNoColour) {
                row[xx] = fill;
            }
        }
    }
}

void Surface::fillRectBlend(int x, int y, int w, int h, uint16_t colour, int alpha) {
    const int W = screenW(), H = screenH();
    if (x >= W || y >= H) return;
    int64_t rx = x, ry = y, rw = w, rh = h;
    // Cutting off the left part shortens the width by the same amount: x -10 with width 30 becomes
    // x 0 with width 20.
    if (rx < 0) {
        rw += rx;
        rx = 0;
    }
    if (ry < 0) {
        rh += ry;
        ry = 0;
    }
    rw = std::min<int64_t>(rw, W - rx);
    rh = std::min<int64_t>(rh, H - ry);
    if (rw <= 0 || rh <= 0) return;
    // The clip rectangle is the whole target in practice; honour it all the same.
    const ClipRect b = bounds();
    const int64_t x0 = std::max<int64_t>(rx, b.x0), x1 = std::min<int64_t>(rx + rw, b.x1);
    const int64_t y0 = std::max<int64_t>(ry, b.y0), y1 = std::min<int64_t>(ry + rh, b.y1);
    // An alpha out of range is clamped first. Weight 0 would leave each pixel unchanged, so the
    // loop is skipped.
    const int wgt = blend565::weightOf(std::clamp(alpha, 0, 15));
    if (wgt == 0) return;
    for (int64_t yy = y0; yy < y1; ++yy) {
        uint16_t* row = pixels + yy * width;
        for (int64_t xx = x0; xx < x1; ++xx) row[xx] = blend565::blend(colour, row[xx], wgt);
    }
}

// The border follows the clipped box, unlike in drawRect: a box reaching past the clip rectangle
// still shows a closed frame along its edge.
void Surface::drawBoxArgb(int x, int y, int w, int h, uint16_t fill, uint16_t border) {
    const ClipRect b = bounds();
    const int64_t x0 = std::max<int64_t>(x, b.x0), y0 = std::max<int64_t>(y, b.y0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + w, b.x1);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + h, b.y1);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    const uint16_t fillColour = blend565::widen4444(fill);
    const uint16_t borderColour = blend565::widen4444(border);
    const int fillW = blend565::weightOf(blend565::alphaNibble(fill));
    const int borderW = blend565::weightOf(blend565::alphaNibble(border));
    // A full weight blends to the colour itself: such runs are stored directly
    // (the menus' opaque full-screen backgrounds).
    auto run = [](uint16_t* p, int64_t n, uint16_t colour, int weight) {
        // The inner run of a box one or two pixels wide has length -1 or 0.
        if (n <= 0) return;
        if (weight == 16) {
            fill565(p, n, colour);
            return;
        }
        blendRun565(p, n, colour, weight);
    };
    for (int64_t yy = y0; yy < y1; ++yy) {
        uint16_t* row = pixels + yy * width;
        if (yy == y0 || yy == y1 - 1) {
            run(row + x0, x1 - x0, borderColour, borderW);
            continue;
        }
        run(row + x0, 1, borderColour, borderW);
        run(row + x0 + 1, x1 - x0 - 2, fillColour, fillW);
        // In a one-pixel-wide box the left border is also the right one, and blending it twice
        // would make it too strong.
        if (x1 - 1 > x0) run(row + x1 - 1, 1, borderColour, borderW);
    }
}

// Bresenham walk, both ends included, calling plot(x, y) for the points whose major
// coordinate lies inside b (plot checks the minor one). The walk starts at the first
// such step, with the error term it would have reached, so a line with far-away ends
// costs no more than its visible part and draws exactly the same pixels.
template <typename Plot>
void Surface::walkLine(int x0, int y0, int x1, int y1, const ClipRect& b, Plot plot) {
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t ax = absDiff(dx), ay = absDiff(dy);
    // Lines at exactly 45 degrees walk along y.
    const bool xMajor = ay < ax;
    // Major and minor axes: the walk takes `major` steps; after j steps the minor
    // coordinate has moved k(j) = floor((2 minor j + major) / (2 major)) times, and the
    // error term is 2 minor (j + 1) - major - 2 major k(j).
    const int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const int64_t start = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const int64_t step = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // lo and hi are both inclusive here, so an empty rectangle has hi below lo and ends at the
    // jFirst test.
    const int64_t lo = xMajor ? b.x0 : b.y0, hi = (xMajor ? b.x1 : b.y1) - 1;
    int64_t jFirst, jLast;
    if (step > 0) {
        // From -100 over 1000 steps, with columns 0 to 639 visible, the walk covers steps 100 to
        // 739.
        jFirst = std::max<int64_t>(0, lo - start);
        jLast = std::min<int64_t>(major, hi - start);
    } else {
        jFirst = std::max<int64_t>(0, start - hi);
        jLast = std::min<int64_t>(major, start - lo);
    }
    if (jFirst > jLast) return;
    int64_t k = 0;
    int64_t e = 2 * minor - major;
    if (jFirst > 0 && major > 0) {
        // With ends far apart this product can reach about 2 to the 65th, beyond 64 bits.
        const __int128 twoMinorJ = static_cast<__int128>(2 * minor) * jFirst;
        // With major 1000, minor 300 and jFirst 100, k is 61000 / 2000 = 30 and e is -400, so the
        // next step keeps its minor coordinate.
        k = static_cast<int64_t>((twoMinorJ + major) / (2 * major));
        e = static_cast<int64_t>(twoMinorJ + 2 * minor - major -
                                 static_cast<__int128>(2 * major) * k);
    }
    int64_t m = start + step * jFirst, n = minorStart + minorStep * k;
    for (int64_t j = jFirst;;) {
        if (xMajor) {
            plot(m, n);
        } else {
            plot(n, m);
        }
        // Tested after plotting, so the last point is included and a line of zero length draws one
        // pixel.
        if (j == jLast) break;
        ++j;
        m += step;
        if (e >= 0) {
            n += minorStep;
            e -= 2 * major;
        }
        e += 2 * minor;
    }
}

void Surface::drawLineBlend(int x0, int y0, int x1, int y1, uint16_t colour) {
    const int wgt = blend565::weightOf(blend565::alphaNibble(colour));
    if (wgt == 0) return;
    const uint16_t c = blend565::widen4444(colour);
    const ClipRect b = bounds();
    walkLine(x0, y0, x1, y1, b, [&](int64_t x, int64_t y) {
        // The walk visits each point once, so no pixel of the line is blended twice.
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) {
            uint16_t& p = pixels[y * width + x];
            p = blend565::blend(c, p, wgt);
        }
    });
}

void Surface::drawClippedLine(int x0, int y0, int x1, int y1, uint16_t colour) {
    const ClipRect b = bounds();
    walkLine(x0, y0, x1, y1, b, [&](int64_t x, int64_t y) {
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) pixels[y * width + x] = colour;
    });
}

// Works on the picture in place, so a second call darkens it again: 0xFFFF becomes 0x7BEF, then
// 0x3DE7 follows.
void Surface::darkenHalf() {
    const ClipRect b = bounds();
    const int x1 = std::min(screenW(), b.x1), y1 = std::min(screenH(), b.y1);
    for (int y = b.y0; y < y1; ++y) {
        uint16_t* row = pixels + static_cast<int64_t>(y) * width;
        for (int x = b.x0; x < x1; ++x) row[x] = blend565::halve(row[x]);
    }
}

void Surface::drawArrow(int x, int y, int w, int h, uint16_t colour, int direction) {
    // Rounded up so that the halves leave no gap. Width 9 gives two halves of 5 that share the
    // middle column; width 8 gives two of 4 side by side.
    const int halfW = clampToInt((int64_t{w} + 1) / 2);
    const int halfH = clampToInt((int64_t{h} + 1) / 2);
    const int midX = clampToInt(int64_t{x} + w / 2);
    const int midY = clampToInt(int64_t{y} + h / 2);
    switch (direction) {
        // Each half has its straight side on the middle line, so the slopes face outwards.
        case 0:  // point at the top
            fillHalfTriangle(x, y, halfW, h, 2, colour);
            fillHalfTriangle(midX, y, halfW, h, 0, colour);
            break;
        case 1:  // bottom
            fillHalfTriangle(x, y, halfW, h, 3, colour);
            fillHalfTriangle(midX, y, halfW, h, 1, colour);
            break;
        // Both halves lie against the right edge, which forms the base; the upper one grows
        // downwards and the lower one shrinks.
        case 2:  // left
            fillHalfTriangle(x, y, w, halfH, 2, colour);
            fillHalfTriangle(x, midY, w, halfH, 3, colour);
            break;
        case 3:  // right
            fillHalfTriangle(x, y, w, halfH, 0, colour);
            fillHalfTriangle(x, midY, w, halfH, 1, colour);
            break;
        default:
            break;
    }
}

void Surface::fillHalfTriangle(int x, int y, int w, int rows, int mode, uint16_t colour) {
    if (rows <= 0) return;
    const ClipRect b = bounds();
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t sy = int64_t{y} + i;
        if (sy < b.y0 || sy >= b.y1) continue;
        const int64_t step = (mode & 1) ? rows - 1 - i : i;
        // For a positive w the run stays within 1 to w. With w 8 and 4 rows the runs are 1, 3, 5,
        // 7, or the reverse when mode bit 0 is set.
        const int64_t run = int64_t{w} * step / rows + 1;
        const int64_t first = (mode & 2) ? int64_t{w} - run : 0;
        const int64_t c0 = std::max<int64_t>(int64_t{x} + first, b.x0);
        const int64_t c1 = std::min<int64_t>(int64_t{x} + first + run, b.x1);
        uint16_t* row = pixels + sy * width;
        for (int64_t sx = c0; sx < c1; ++sx) row[sx] = colour;
    }
}

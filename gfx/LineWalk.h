#pragma once
// The walk of the anti-aliased lines of gfx/RawImageLines.h, in a header for the
// minimap, whose many short lines in one box inside the screen are drawn inline.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gfx/RawImageLines.h"
#include "gfx/SurfaceBlend.h"

namespace lineaa {

inline int outcode(Point2D p, Point2D min, Point2D max) {
    int code = 0;
    if (p.y > max.y) {
        code = kOutBelow;
    } else if (p.y < min.y) {
        code = kOutAbove;
    }
    if (p.x > max.x) {
        code |= kOutRight;
    } else if (p.x < min.x) {
        code |= kOutLeft;
    }
    return code;
}

inline int64_t floorShift16(int64_t m) {
    return m >= 0 ? m >> 16 : -((-m + 0xFFFF) >> 16);
}
inline int fractionSixteenths(int64_t m) {
    return static_cast<int>((static_cast<uint64_t>(m) >> 12) & 15);
}

// The steps k in [first, last] of a walk whose coordinate start + k * step (step -1,
// 0 or 1) stays inside [0, extent); narrows the range it is given.
inline void keepInside(int64_t start, int64_t step, int64_t extent, int64_t& first, int64_t& last) {
    if (step > 0) {
        first = std::max(first, -start);
        last = std::min(last, extent - 1 - start);
    } else if (step < 0) {
        first = std::max(first, start - (extent - 1));
        last = std::min(last, start);
    } else if (start < 0 || start >= extent) {
        last = first - 1;
    }
}

// Walks a clipped segment the way both anti-aliased lines do. plain(x, y, k) is
// called for the pixels of vertical, horizontal and exact diagonal lines;
// split(x, y, nx, ny, f, k) for the two pixels of every step of the others, (nx, ny)
// being the next pixel along the minor axis and f the fraction in sixteenths.
// k counts the steps from 0. Steps whose pixels all lie outside the w x h target are
// skipped, so far-away ends cost nothing. Returns the number of steps of the whole walk.
// Checked false: the caller knows every pixel of the walk lies inside the target, and
// no step is skipped.
template <bool Checked = true, typename Plain, typename Split>
inline int64_t walkAA(Point2D p0, Point2D p1, int64_t w, int64_t h, Plain plain, Split split) {
    const int64_t dx = int64_t{p1.x} - p0.x, dy = int64_t{p1.y} - p0.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    if (dx == 0 || dy == 0 || ax == ay) {
        const Point2D top = (dy == 0) ? (p0.x <= p1.x ? p0 : p1) : (p0.y <= p1.y ? p0 : p1);
        const Point2D other = (top.x == p0.x && top.y == p0.y) ? p1 : p0;
        const int64_t stepX = dy == 0 ? 1 : (dx == 0 ? 0 : (other.x > top.x ? 1 : -1));
        const int64_t stepY = dy == 0 ? 0 : 1;
        const int64_t n = dy == 0 ? ax : ay;
        int64_t first = 0, last = n - 1;
        if (Checked) {
            keepInside(top.x, stepX, w, first, last);
            keepInside(top.y, stepY, h, first, last);
        }
        for (int64_t k = first; k <= last; ++k) plain(top.x + k * stepX, top.y + k * stepY, k);
        return n;
    }
    const bool xMajor = ax > ay;
    const Point2D s = (xMajor ? p0.x <= p1.x : p0.y <= p1.y) ? p0 : p1;
    const Point2D e = (s.x == p0.x && s.y == p0.y) ? p1 : p0;
    const int64_t major = xMajor ? int64_t{e.x} - s.x : int64_t{e.y} - s.y;
    const int64_t minorDiff = xMajor ? int64_t{e.y} - s.y : int64_t{e.x} - s.x;
    // |slope| < 1.0, so k * slope stays far inside 64 bits.
    const int64_t slope = minorDiff * 65536 / major;
    int64_t first = 0, last = major - 1;
    if (Checked) keepInside(xMajor ? s.x : s.y, 1, xMajor ? w : h, first, last);
    int64_t m = (xMajor ? int64_t{s.y} : int64_t{s.x}) * 65536 + first * slope;
    for (int64_t k = first; k <= last; ++k, m += slope) {
        const int64_t whole = floorShift16(m);
        const int f = fractionSixteenths(m);
        if (xMajor) {
            split(s.x + k, whole, s.x + k, whole + 1, f, k);
        } else {
            split(whole, s.y + k, whole + 1, s.y + k, f, k);
        }
    }
    return major;
}

// drawInBox's lines that clip or step more than one pixel: out of line, so that the
// short ones stay small where they are inlined.
inline __attribute__((noinline)) int drawInBoxWalk(uint16_t* pixels, int64_t stride, Point2D p0,
                                                   Point2D p1, Point2D min, Point2D max,
                                                   uint16_t colour, bool clip) {
    if (clip && !clipSegment(p0, p1, min, max)) return 0;
    walkAA<false>(
        p0, p1, 0, 0, [&](int64_t x, int64_t y, int64_t) { pixels[y * stride + x] = colour; },
        [&](int64_t x, int64_t y, int64_t nx, int64_t ny, int f, int64_t) {
            uint16_t& p = pixels[y * stride + x];
            p = blend565::blend(colour, p, 16 - f);
            uint16_t& q = pixels[ny * stride + nx];
            q = blend565::blend(colour, q, 1 + f);
        });
    return 1;
}

// drawInBox with the ends' outcodes against the rectangle already known.
inline int drawCodedInBox(uint16_t* pixels, int64_t stride, Point2D p0, int c0, Point2D p1, int c1,
                          Point2D min, Point2D max, uint16_t colour) {
    if (c0 & c1) return 0;
    if ((c0 | c1) == 0) {
        // A step of at most one pixel either way (most of the minimap's lines): the walk
        // draws its top end alone, or nothing for a single point.
        const int64_t dx = int64_t{p1.x} - p0.x, dy = int64_t{p1.y} - p0.y;
        if (static_cast<uint64_t>(dx + 1) < 3 && static_cast<uint64_t>(dy + 1) < 3) {
            if (dx != 0 || dy != 0) {
                const Point2D top = dy > 0 || (dy == 0 && dx > 0) ? p0 : p1;
                pixels[top.y * stride + top.x] = colour;
            }
            return 1;
        }
    }
    return drawInBoxWalk(pixels, stride, p0, p1, min, max, colour, (c0 | c1) != 0);
}

// drawLineAAInside's line where the caller knows the rectangle, and one pixel past max
// both ways, lies inside the pixels (stride pixels a row) and min is not negative.
inline int drawInBox(uint16_t* pixels, int64_t stride, Point2D p0, Point2D p1, Point2D min,
                     Point2D max, uint16_t colour) {
    return drawCodedInBox(pixels, stride, p0, outcode(p0, min, max), p1, outcode(p1, min, max), min,
                          max, colour);
}

}  // namespace lineaa

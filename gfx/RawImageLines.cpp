#include "gfx/RawImageLines.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/RawImage.h"
#include "gfx/SurfaceBlend.h"

int computeOutcode(Point2D p, Point2D min, Point2D max) {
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

bool clipSegment(Point2D& p0, Point2D& p1, Point2D min, Point2D max) {
    // Each pass puts one end exactly on an edge, so a few passes always settle; the
    // cap only guards against a rectangle given with min and max swapped.
    for (int pass = 0; pass < 16; ++pass) {
        const int c0 = computeOutcode(p0, min, max);
        const int c1 = computeOutcode(p1, min, max);
        if ((c0 | c1) == 0) return true;
        if (c0 & c1) return false;
        const int code = c0 ? c0 : c1;
        // 64-bit products: the end points may be anywhere in the 32-bit range. The
        // result lies between the two ends, so it fits 32 bits again.
        const int64_t x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
        int64_t x, y;
        if (code & kOutBelow) {
            y = max.y;
            x = x0 + (x1 - x0) * (max.y - y0) / (y1 - y0);
        } else if (code & kOutAbove) {
            y = min.y;
            x = x0 + (x1 - x0) * (min.y - y0) / (y1 - y0);
        } else if (code & kOutRight) {
            x = max.x;
            y = y0 + (y1 - y0) * (max.x - x0) / (x1 - x0);
        } else {
            x = min.x;
            y = y0 + (y1 - y0) * (min.x - x0) / (x1 - x0);
        }
        Point2D& moved = c0 ? p0 : p1;
        moved.x = static_cast<int32_t>(x);
        moved.y = static_cast<int32_t>(y);
    }
    return false;
}

namespace {

int64_t floorShift16(int64_t m) {
    return m >= 0 ? m >> 16 : -((-m + 0xFFFF) >> 16);
}
int fractionSixteenths(int64_t m) {
    return static_cast<int>((static_cast<uint64_t>(m) >> 12) & 15);
}

// The steps k in [first, last] of a walk whose coordinate start + k * step (step -1,
// 0 or 1) stays inside [0, extent); narrows the range it is given.
void keepInside(int64_t start, int64_t step, int64_t extent, int64_t& first, int64_t& last) {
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
int64_t walkAA(Point2D p0, Point2D p1, int64_t w, int64_t h, Plain plain, Split split) {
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

// The number of steps of the walk of a clipped segment.
int64_t walkLength(Point2D p0, Point2D p1) {
    const int64_t ax = std::llabs(int64_t{p1.x} - p0.x), ay = std::llabs(int64_t{p1.y} - p0.y);
    return ax == 0 ? ay : (ay == 0 ? ax : std::max(ax, ay));
}

uint16_t* pixelAt(RawImage& t, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return nullptr;
    return t.pixels + y * t.width + x;
}

// Adds a spread colour to a pixel; a channel that overflows keeps its wrapped value
// with its top four bits forced on.
uint16_t addSpread(uint16_t pixel, uint32_t add) {
    const uint32_t sum = blend565::spread(pixel) + add;
    uint16_t out = blend565::unspread(sum & blend565::kSpreadMask);
    if (sum & 0x00010000u) out |= 0xF000;  // red carried out of bit 15
    if (sum & 0x08000000u) out |= 0x0780;  // green carried out of its field
    if (sum & 0x00000020u) out |= 0x001E;  // blue carried out of bit 4
    return out;
}

}  // namespace

int drawLineAA(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max,
               uint16_t colour) {
    if (!clipSegment(p0, p1, min, max)) return 0;
    if (target.empty()) return 1;
    walkAA(
        p0, p1, target.width, target.height,
        [&](int64_t x, int64_t y, int64_t) {
            if (uint16_t* p = pixelAt(target, x, y)) *p = colour;
        },
        [&](int64_t x, int64_t y, int64_t nx, int64_t ny, int f, int64_t) {
            if (uint16_t* p = pixelAt(target, x, y)) *p = blend565::blend(colour, *p, 16 - f);
            if (uint16_t* p = pixelAt(target, nx, ny)) *p = blend565::blend(colour, *p, 1 + f);
        });
    return 1;
}

int drawLineAAInside(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max,
                     uint16_t colour) {
    // The walk reaches one pixel past max on the minor axis, never before min.
    if (target.empty() || min.x < 0 || min.y < 0 || min.x > max.x || min.y > max.y ||
        max.x >= target.width - 1 || max.y >= target.height - 1)
        return drawLineAA(target, p0, p1, min, max, colour);
    const int c0 = computeOutcode(p0, min, max), c1 = computeOutcode(p1, min, max);
    if (c0 & c1) return 0;
    if ((c0 | c1) != 0 && !clipSegment(p0, p1, min, max)) return 0;
    uint16_t* const pixels = target.pixels;
    const int64_t stride = target.width;
    walkAA<false>(
        p0, p1, target.width, target.height,
        [&](int64_t x, int64_t y, int64_t) { pixels[y * stride + x] = colour; },
        [&](int64_t x, int64_t y, int64_t nx, int64_t ny, int f, int64_t) {
            uint16_t& p = pixels[y * stride + x];
            p = blend565::blend(colour, p, 16 - f);
            uint16_t& q = pixels[ny * stride + nx];
            q = blend565::blend(colour, q, 1 + f);
        });
    return 1;
}

int drawGradientLineAdditive(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max,
                             const uint16_t* colours, int count) {
    if (!clipSegment(p0, p1, min, max)) return 0;
    if (target.empty() || !colours || count <= 0) return 1;
    const int64_t length = walkLength(p0, p1);
    if (length <= 0) return 1;
    const int64_t step = (int64_t{count} << 16) / length;
    auto colourAt = [&](int64_t k) { return colours[(k * step) >> 16]; };
    walkAA(
        p0, p1, target.width, target.height,
        [&](int64_t x, int64_t y, int64_t k) {
            if (uint16_t* p = pixelAt(target, x, y))
                *p = addSpread(*p, blend565::spread(colourAt(k)));
        },
        [&](int64_t x, int64_t y, int64_t nx, int64_t ny, int f, int64_t k) {
            const uint32_t c = blend565::spread(colourAt(k));
            const uint32_t first =
                ((c * static_cast<uint32_t>(15 - f)) >> 4) & blend565::kSpreadMask;
            const uint32_t next = ((c * static_cast<uint32_t>(f)) >> 4) & blend565::kSpreadMask;
            if (uint16_t* p = pixelAt(target, x, y)) *p = addSpread(*p, first);
            if (uint16_t* p = pixelAt(target, nx, ny)) *p = addSpread(*p, next);
        });
    return 1;
}

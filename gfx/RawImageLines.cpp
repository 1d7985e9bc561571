#include "gfx/RawImageLines.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/LineWalk.h"
#include "gfx/RawImage.h"
#include "gfx/SurfaceBlend.h"

int computeOutcode(Point2D p, Point2D min, Point2D max) {
    return lineaa::outcode(p, min, max);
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

using lineaa::walkAA;

namespace {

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
    return lineaa::drawInBox(target.pixels, target.width, p0, p1, min, max, colour);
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

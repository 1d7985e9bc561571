#pragma once
#include <cstdint>

// A pixel (x, y) is inside when x0 <= x < x1 and y0 <= y < y1; width and height
// repeat x1 - x0 and y1 - y0.
struct ClipRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The rectangle with these edges (right and bottom exclusive).
inline ClipRect clipRectOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ClipRect r;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    r.width = x1 - x0;
    r.height = y1 - y0;
    return r;
}

// The overlap of two rectangles (right and bottom edges exclusive), with width and
// height filled in; all zero when they do not overlap.
inline ClipRect intersectRects(const ClipRect& a, const ClipRect& b) {
    ClipRect r;
    const int32_t x0 = a.x0 > b.x0 ? a.x0 : b.x0;
    const int32_t y0 = a.y0 > b.y0 ? a.y0 : b.y0;
    const int32_t x1 = a.x1 < b.x1 ? a.x1 : b.x1;
    const int32_t y1 = a.y1 < b.y1 ? a.y1 : b.y1;
    if (x1 <= x0 || y1 <= y0) return r;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    // In 64 bits: edges more than 2^31 apart must not overflow.
    r.width = static_cast<int32_t>(int64_t{x1} - x0);
    r.height = static_cast<int32_t>(int64_t{y1} - y0);
    return r;
}

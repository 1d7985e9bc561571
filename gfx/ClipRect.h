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

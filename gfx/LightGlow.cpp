/*
 * Draws a glow as a four-cornered shape between a top and a bottom point, adding a symmetric
 * colour ramp across each row. draw sorts the corners by height, steps the left and right edges
 * down in 16.16 fixed point and hands each visible row to drawSpan, which stretches the 16 ramp
 * entries over the full span.
 */
#include "gfx/LightGlow.h"

#include <algorithm>

#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "gfx/SpanFill.h"

namespace {

constexpr int kRampSize = 16;

// Floor of v / 65536, defined for negative v.
int64_t whole(int64_t v) {
    return v >= 0 ? v >> 16 : -((-v + 0xFFFF) >> 16);
}

struct P {
    int64_t x, y;
};

}  // namespace

// Symmetric: entry 15 - i is entry i.
const uint16_t glowRamps[3][16] = {
    {0x0002, 0x0004, 0x0028, 0x0050, 0x007E, 0x217E, 0x427E, 0x8C7E, 0x8C7E, 0x427E, 0x217E, 0x007E,
     0x0050, 0x0028, 0x0004, 0x0002},
    {0x1002, 0x1002, 0x2004, 0x4028, 0x8050, 0x9152, 0xA254, 0xCC78, 0xCC78, 0xA254, 0x9152, 0x8050,
     0x4028, 0x2004, 0x1002, 0x1002},
    {0x1000, 0x2000, 0x4000, 0x8000, 0xF000, 0xF104, 0xF228, 0xFC50, 0xFC50, 0xF228, 0xF104, 0xF000,
     0x8000, 0x4000, 0x2000, 0x1000},
};

int32_t LightGlow::sortKey() const {
    return std::min(topDepth, bottomDepth);
}

const uint16_t* LightGlow::rampFor(int32_t v) {
    // Splits 0..4095 into thirds: 1365 gives ramp 0, 1366 gives 1 and 2731 gives 2; values outside
    // are held at the end ramps.
    int64_t k = (int64_t{v} * 3) >> 12;
    if (k < 0) k = 0;
    if (k > 2) k = 2;
    return glowRamps[k];
}

void LightGlow::drawSpan(uint16_t* row, int width, int64_t a, int64_t b, const uint16_t* ramp) {
    const int64_t start = a < 0x10000 ? 0 : a >> 16;
    const int64_t end = std::min<int64_t>(whole(b), width);
    // A difference of 255 or less would make the divisor below 0.
    if (start >= end || b - a <= 255) return;
    // Ramp entries per pixel in 16.16: a span 10 pixels wide steps by 98304, or 1.5 entries.
    const int64_t step = (int64_t{15} * 65536 * 256) / ((b - a) >> 8);
    // A span cut at the left edge starts further into the ramp, so the glow keeps its shape.
    int64_t pos = (start - whole(a)) * step;
    for (int64_t x = start; x < end; ++x, pos += step) {
        const int64_t i = pos >> 16;
        row[x] = addSaturate565(row[x], ramp[i < 0 ? 0 : (i > kRampSize - 1 ? kRampSize - 1 : i)]);
    }
}

void LightGlow::draw(Scene& scene) {
    Rasterizer& r = *scene.rasterizer;
    if (!r.colourBuffer) return;
    const int w = r.width(), h = r.height();
    const int64_t tw = wide ? topHalfWidth : 0, bw = wide ? bottomHalfWidth : 0;
    P p[4] = {
        {topX - tw, topY}, {topX + tw, topY}, {bottomX - bw, bottomY}, {bottomX + bw, bottomY}};
    // Equal heights are not swapped, so each pair stays left before right, even when the bottom
    // lies above the top.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (p[j].y < p[i].y) std::swap(p[i], p[j]);
        }
    }
    auto slope = [](const P& from, const P& to) {
        const int64_t dy = to.y - from.y;
        // Corners at the same height have no slope; the test avoids dividing by 0.
        return dy == 0 ? int64_t{0} : (to.x - from.x) * 65536 / dy;
    };
    const int64_t leftStep = slope(p[0], p[2]), rightStep = slope(p[1], p[3]);
    int64_t left = p[0].x * 65536, right = p[1].x * 65536;
    int64_t y = p[0].y;
    const int64_t last = std::min<int64_t>(p[2].y, h);
    if (y < 0 && last > y) {
        // Rows above the screen only move the edges.
        const int64_t skipped = std::min<int64_t>(-y, last - y);
        left += leftStep * skipped;
        right += rightStep * skipped;
        y += skipped;
    }
    const uint16_t* ramp = rampFor(colour);
    for (; y < last; ++y, left += leftStep, right += rightStep)
        drawSpan(r.colourBuffer + y * w, w, left, right, ramp);
}

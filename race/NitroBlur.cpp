/*
 * Blurs an RGB565 picture in place by blending each pixel toward its neighbour one step nearer the
 * centre, with a weight that grows with distance and strength. Both forms walk the four quadrants
 * together from the centre outward, so a source pixel has usually been blended already and the
 * smear carries on outward. That makes the visiting order part of the result: the fast form must
 * keep the reference's order to match it. Rows and columns are scaled so that half the height
 * spans 102 units and half the width 88, whatever the picture's size.
 */
#include "race/NitroBlur.h"

#include <algorithm>

#include "app/Game.h"
#include "gfx/FixedMath.h"

namespace nitroblur {

namespace {

constexpr uint32_t kSpreadMask = 0x07E0F81Fu;

// Moves green to the upper half so that each colour field has at least five free bits above it,
// room for a product with a weight up to 32.
inline uint32_t spread(uint32_t x) {
    return (x | x << 16) & kSpreadMask;
}

// Distance for the columns before the first lookup. Inside the picture r stays below 102, so g is
// at most 10201 and the test splits at r = 64. Both blurs write out the same expression, so a
// change here belongs there too.
inline int32_t rowStart(int32_t g) {
    return (g & 0xF000) == 0 ? tableSqrt(g) >> 4 : tableSqrt(g >> 4) >> 1;
}

}  // namespace

// Black toward white at weight 16 gives 0x7BEF, half of each field. At 32 the bits lost at the top
// of the product lie outside the mask, so the result is exactly q.
uint16_t blend(uint16_t p, uint16_t q, int32_t w) {
    const uint32_t ep = spread(p), eq = spread(q);
    // Wrap-around on purpose: the difference of the spread forms borrows across fields.
    const uint32_t r = (ep + (((eq - ep) * static_cast<uint32_t>(w)) >> 5)) & kSpreadMask;
    return static_cast<uint16_t>(r | r >> 16);
}

int32_t distance(int32_t i, int32_t j, int width, int height) {
    const int32_t rowStep = 0xCC000 / height, colStep = 0xB0000 / width;
    const int32_t r = (i * rowStep) >> 12;
    const int32_t g = r * r;
    int32_t d = rowStart(g);
    // Columns with bit 3 set look the distance up; the others keep the last one.
    for (int32_t k = 0; k <= j; ++k) {
        if (k & 8) {
            const int32_t c = (k * colStep) >> 12;
            d = tableSqrt((g + c * c) >> 4);
        }
    }
    return d;
}

}  // namespace nitroblur

void nitroRadialBlurReference(uint16_t* px, int width, int height, int32_t s) {
    if (width < 2 || height < 2) return;
    const int hw = width / 2, hh = height / 2;
    const int32_t rowStep = 0xCC000 / height, colStep = 0xB0000 / width;
    auto at = [&](int x, int y) -> uint16_t& { return px[static_cast<size_t>(y) * width + x]; };
    for (int i = 0; i < hh; ++i) {
        const int32_t r = (i * rowStep) >> 12;
        const int32_t g = r * r;
        int32_t d = (g & 0xF000) == 0 ? tableSqrt(g) >> 4 : tableSqrt(g >> 4) >> 1;
        for (int j = 0; j < hw; ++j) {
            if (j & 8) {
                const int32_t c = (j * colStep) >> 12;
                d = tableSqrt((g + c * c) >> 4);
            }
            int32_t w = static_cast<int32_t>((int64_t{s} * d) >> 8);
            // At strength 300 a distance of 5 gives 1500 >> 8 = 5 and leaves the pixel alone, 6
            // gives 7, and from 28 on the weight is capped at 32, which copies the neighbour
            // outright.
            if (w <= 5) continue;
            w = std::min(w, 32);
            const bool horizontal = ((i + j) & 1) != 0;
            // Upper-left, lower-left, upper-right, lower-right; each toward the centre.
            const int xs[4] = {hw - 1 - j, hw - 1 - j, hw + j, hw + j};
            const int ys[4] = {hh - 1 - i, hh + i, hh - 1 - i, hh + i};
            // The order of the four matters beside the centre lines, where a pixel's neighbour
            // lies in the opposite half: the upper-right one at j = 0 can read the upper-left one
            // just written.
            for (int k = 0; k < 4; ++k) {
                const int x = xs[k], y = ys[k];
                const int qx = horizontal ? (k < 2 ? x + 1 : x - 1) : x;
                const int qy = horizontal ? y : ((k & 1) == 0 ? y + 1 : y - 1);
                at(x, y) = nitroblur::blend(at(x, y), at(qx, qy), w);
            }
        }
    }
}

void nitroRadialBlur(uint16_t* px, int width, int height, int32_t s) {
    if (width < 2 || height < 2 || s <= 0) return;  // no weight reaches 6
    const int hw = width / 2, hh = height / 2;
    const int32_t rowStep = 0xCC000 / height, colStep = 0xB0000 / width;
    for (int i = 0; i < hh; ++i) {
        const int32_t r = (i * rowStep) >> 12;
        const int32_t g = r * r;
        int32_t d = (g & 0xF000) == 0 ? tableSqrt(g) >> 4 : tableSqrt(g >> 4) >> 1;
        // Row pointers of the upper and lower halves, at the centre column.
        uint16_t* up = px + static_cast<size_t>(hh - 1 - i) * width + hw;
        uint16_t* down = px + static_cast<size_t>(hh + i) * width + hw;
        const int toUp = width, toDown = -width;  // the vertical step toward the centre row
        // The weight changes only when d does, so it is computed here and after each lookup
        // instead of for each pixel.
        int32_t w = static_cast<int32_t>((int64_t{s} * d) >> 8);
        for (int j = 0; j < hw; ++j) {
            if (j & 8) {
                const int32_t c = (j * colStep) >> 12;
                d = tableSqrt((g + c * c) >> 4);
                w = static_cast<int32_t>((int64_t{s} * d) >> 8);
            }  // the other columns keep the last weight
            if (w <= 5) continue;
            const int32_t ww = w < 32 ? w : 32;
            uint16_t* ul = up - 1 - j;
            uint16_t* ll = down - 1 - j;
            uint16_t* ur = up + j;
            uint16_t* lr = down + j;
            if ((i + j) & 1) {
                *ul = nitroblur::blend(*ul, ul[1], ww);
                *ll = nitroblur::blend(*ll, ll[1], ww);
                *ur = nitroblur::blend(*ur, ur[-1], ww);
                *lr = nitroblur::blend(*lr, lr[-1], ww);
            } else {
                *ul = nitroblur::blend(*ul, ul[toUp], ww);
                *ll = nitroblur::blend(*ll, ll[toDown], ww);
                *ur = nitroblur::blend(*ur, ur[toUp], ww);
                *lr = nitroblur::blend(*lr, lr[toDown], ww);
            }
        }
    }
}

// The rows must follow each other without padding, since the blur steps from row to row by the
// width alone.
void nitroRadialBlur(uint16_t* pixels, int32_t strength, const Game& game) {
    nitroRadialBlur(pixels, game.width, game.height, strength);
}

#pragma once
// The usual case of Rasterizer::projectPoint, inline for the loops that project
// many points: one reciprocal look-up and 64-bit products. Points whose scale
// needs more than 64 bits are left to projectPoint.
#include <cstdint>

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/Vertex.h"

namespace screenprojection {

// Points far off the screen keep their side but not their distance, so that the
// culling and edge set-up products of screen coordinates stay in 64 bits.
constexpr int64_t kScreenLimit = int64_t{1} << 29;

inline int32_t clampScreen(int64_t v) {
    if (v > kScreenLimit) return static_cast<int32_t>(kScreenLimit);
    if (v < -kScreenLimit) return static_cast<int32_t>(-kScreenLimit);
    return static_cast<int32_t>(v);
}

// Near points scale the depth up before the look-up to keep about 13 bits of
// precision in the reciprocal.
inline int shiftForDepth(int32_t z) {
    if (z >= -63) return 7;
    if (z >= -127) return 6;
    if (z >= -255) return 5;
    if (z >= -511) return 4;
    return 0;  // the far form
}

// Projects as Rasterizer::projectPoint does and returns true, or returns false
// (out untouched) when the products would pass 64 bits.
inline bool project(const Rasterizer& r, int32_t x, int32_t y, int32_t z, Vertex& out,
                    int32_t focal) {
    const int64_t depth = -int64_t{z};
    int64_t px = x, py = y, k;
    if (z < -511) {
        // The far form. Two 32-bit factors: the scale fits 64 bits, and with |k| within
        // 31 bits so do the coordinate products.
        k = (int64_t{focal} * r.recip22At(depth)) >> 6;
        if (k > INT32_MAX || k < -INT32_MAX) return false;
    } else {
        const int shift = shiftForDepth(z);
        k = (int64_t{focal} * r.recip22At(depth * (int64_t{1} << shift))) >> 6;
        // A coordinate (31 bits) times 2^shift (at most 2^7) times k must fit 63 bits.
        if (k >= (int64_t{1} << 25) || k <= -(int64_t{1} << 25)) return false;
        px *= int64_t{1} << shift;
        py *= int64_t{1} << shift;
    }
    out.depth = saturate32(depth);
    out.screenX = clampScreen(r.width() / 2 + ((px * k + 0x8000) >> 16));
    out.screenY = clampScreen(r.height() / 2 - ((k * py + 0x8000) >> 16));
    return true;
}

}  // namespace screenprojection

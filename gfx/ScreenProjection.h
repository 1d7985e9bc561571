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

// project's other points, in 64 bits with the clamps.
inline bool projectWide(const Rasterizer& r, int32_t x, int32_t y, int32_t z, Vertex& out,
                        int32_t focal);

// Projects as Rasterizer::projectPoint does and returns true, or returns false
// (out untouched) when the products would pass 64 bits.
inline __attribute__((always_inline)) bool project(const Rasterizer& r, int32_t x, int32_t y,
                                                   int32_t z, Vertex& out, int32_t focal) {
    // The usual corner of a face: 64..32,667 deep (the depths a drawn face's corners
    // have), |x| and |y| below 2^16 and a focal length below 2^15. The shift then is
    // clz - 19 (4..6) below 512 deep, the index stays inside the table, k below 2^22
    // and every result within +-2^25: no clamp, the same integers as below.
    const uint32_t d = 0u - static_cast<uint32_t>(z);
    if (d - 64u <= 32667u - 64u && static_cast<uint32_t>(focal) < 32768u &&
        ((static_cast<uint32_t>(x) + 0x10000u) | (static_cast<uint32_t>(y) + 0x10000u)) <
            0x20000u) {
        const int shift = d < 512u ? __builtin_clz(d) - 19 : 0;
        const int64_t k = (int64_t{focal} * r.recip22[d << shift]) >> 6;
        const int64_t px = int64_t{x} * (int64_t{1} << shift);
        const int64_t py = int64_t{y} * (int64_t{1} << shift);
        out.depth = static_cast<int32_t>(d);
        out.screenX = static_cast<int32_t>((r.width() >> 1) + ((px * k + 0x8000) >> 16));
        out.screenY = static_cast<int32_t>((r.height() >> 1) - ((k * py + 0x8000) >> 16));
        return true;
    }
    return projectWide(r, x, y, z, out, focal);
}

inline bool projectWide(const Rasterizer& r, int32_t x, int32_t y, int32_t z, Vertex& out,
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

// A face corner: projected once after its transform (depth 0 until then), the
// usual case inline and the rest by projectPoint.
inline __attribute__((always_inline)) void projectCorner(const Rasterizer& r, Vertex& v,
                                                         int32_t focal) {
    if (v.depth == 0 && !project(r, v.cameraX, v.cameraY, v.cameraZ, v, focal))
        r.projectPoint(v.cameraX, v.cameraY, v.cameraZ, v, focal);
}

}  // namespace screenprojection

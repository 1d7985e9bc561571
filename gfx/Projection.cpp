// Perspective projection: screen x = W/2 + x f / depth, screen y = H/2 - y f / depth,
// rounded to whole pixels, with one reciprocal look-up instead of a division.
#include <cstdint>

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"

namespace {

__extension__ typedef __int128 Wide;

// Points far off the screen keep their side but not their distance, so that
// the culling and edge set-up products of screen coordinates stay in 64 bits.
constexpr int64_t kScreenLimit = int64_t{1} << 29;

int32_t clampScreen(Wide v) {
    if (v > kScreenLimit) return static_cast<int32_t>(kScreenLimit);
    if (v < -kScreenLimit) return static_cast<int32_t>(-kScreenLimit);
    return static_cast<int32_t>(v);
}

int32_t clampScreen64(int64_t v) {
    if (v > kScreenLimit) return static_cast<int32_t>(kScreenLimit);
    if (v < -kScreenLimit) return static_cast<int32_t>(-kScreenLimit);
    return static_cast<int32_t>(v);
}

// Near points scale the depth up before the look-up to keep about 13 bits of
// precision in the reciprocal.
int shiftForDepth(int32_t z) {
    if (z >= -63) return 7;
    if (z >= -127) return 6;
    if (z >= -255) return 5;
    if (z >= -511) return 4;
    return 0;  // the far form
}

}  // namespace

void Rasterizer::projectPoint(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal) const {
    const int shift = shiftForDepth(z);
    if (shift == 0) {
        projectPointFar(x, y, z, out, focal);
    } else {
        projectPointShifted(x, y, z, out, focal, shift);
    }
}

void Rasterizer::projectPointShifted(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal,
                                     int shift) const {
    const int64_t depth = -int64_t{z};
    // Both factors are 32-bit: the scale fits 64 bits.
    const int64_t k64 = (int64_t{focal} * recip22At(depth * (int64_t{1} << shift))) >> 6;
    out.depth = saturate32(depth);
    // With |k| < 2^25 a coordinate (31 bits) times 2^shift (at most 2^7) times k fits
    // 63 bits: the usual case, without 128.
    if (shift <= 7 && k64 < (int64_t{1} << 25) && k64 > -(int64_t{1} << 25)) {
        const int64_t s = int64_t{1} << shift;
        out.screenX = clampScreen64(width_ / 2 + ((int64_t{x} * s * k64 + 0x8000) >> 16));
        out.screenY = clampScreen64(height_ / 2 - ((k64 * (int64_t{y} * s) + 0x8000) >> 16));
        return;
    }
    const Wide scale = Wide{1} << shift;
    const Wide k = k64;
    out.screenX = clampScreen(width_ / 2 + ((Wide{x} * scale * k + 0x8000) >> 16));
    out.screenY = clampScreen(height_ / 2 - ((k * (Wide{y} * scale) + 0x8000) >> 16));
}

void Rasterizer::projectPointFar(int32_t x, int32_t y, int32_t z, Vertex& out,
                                 int32_t focal) const {
    const int64_t depth = -int64_t{z};
    // Depths past the table read its last entry rather than wrapping round to a near one.
    // Two 32-bit factors: the scale fits 64 bits.
    const int64_t k = (int64_t{focal} * recip22At(depth)) >> 6;
    out.depth = saturate32(depth);
    if (k <= INT32_MAX && k >= -INT32_MAX) {
        // Then the coordinate products fit 64 bits too: the usual case, without 128.
        out.screenX = clampScreen64(width_ / 2 + ((int64_t{x} * k + 0x8000) >> 16));
        out.screenY = clampScreen64(height_ / 2 - ((k * int64_t{y} + 0x8000) >> 16));
        return;
    }
    out.screenX = clampScreen(width_ / 2 + ((Wide{x} * k + 0x8000) >> 16));
    out.screenY = clampScreen(height_ / 2 - ((Wide{k} * Wide{y} + 0x8000) >> 16));
}

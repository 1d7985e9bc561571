// Perspective projection: screen x = W/2 + x f / depth, screen y = H/2 - y f / depth,
// rounded to whole pixels, with one reciprocal look-up instead of a division.
#include <cstdint>

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/ScreenProjection.h"

namespace {

__extension__ typedef __int128 Wide;

using screenprojection::kScreenLimit;
using screenprojection::shiftForDepth;

int32_t clampScreen(Wide v) {
    if (v > kScreenLimit) return static_cast<int32_t>(kScreenLimit);
    if (v < -kScreenLimit) return static_cast<int32_t>(-kScreenLimit);
    return static_cast<int32_t>(v);
}

int32_t clampScreen64(int64_t v) {
    return screenprojection::clampScreen(v);
}

}  // namespace

void Rasterizer::projectPoint(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal) const {
    if (screenprojection::project(*this, x, y, z, out, focal)) return;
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
    const Wide scale = Wide{1} << shift;
    const Wide k = (Wide{focal} * recip22At(depth * (int64_t{1} << shift))) >> 6;
    out.depth = saturate32(depth);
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

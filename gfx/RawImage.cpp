#include "gfx/RawImage.h"

#include <algorithm>

#include "gfx/SurfaceBlend.h"
#include "gfx/Texture.h"

RawImage::RawImage(const char* path) {
    Texture texture(path, false);
    if (!texture.pixels || texture.width == 0 || texture.height == 0) return;
    const size_t count = size_t{texture.width} * texture.height;
    storage_.reset(new uint16_t[count]);
    for (size_t i = 0; i < count; ++i) storage_[i] = texture.pixels[i];
    owned = 1;
    width = texture.width;
    height = texture.height;
    pixels = storage_.get();
}

void RawImage::wrap(uint16_t* px, int32_t w, int32_t h) {
    storage_.reset();
    owned = 0;
    pixels = px;
    width = px && w > 0 && h > 0 ? w : 0;
    height = px && w > 0 && h > 0 ? h : 0;
}

namespace {

// Calls put(dstRow, dstCol, srcPixel) for every source pixel of stored row srcRow
// whose place in the target lies inside it; mirrored runs the columns right to left.
template <typename Put>
void blitRow(const RawImage& dst, const RawImage& src, int32_t srcRow, int64_t dstRow, int64_t x,
             int32_t count, bool mirrored, Put put) {
    if (dstRow < 0 || dstRow >= dst.height) return;
    const uint16_t* s = src.pixels + static_cast<int64_t>(srcRow) * src.width;
    uint16_t* d = dst.pixels + dstRow * dst.width;
    for (int32_t j = 0; j < count; ++j) {
        const int64_t col = mirrored ? x + src.width - 1 - j : x + j;
        if (col >= 0 && col < dst.width) put(d[col], s[j]);
    }
}

void copyKeyed(uint16_t& d, uint16_t s) {
    if (s) d = s;
}

}  // namespace

void RawImage::blitKeyed(const RawImage& src, int32_t x, int32_t y) {
    if (empty() || src.empty()) return;
    for (int32_t i = 0; i < src.height; ++i)
        blitRow(*this, src, i, int64_t{y} + i, x, src.width, false, copyKeyed);
}

void RawImage::blitKeyedMirrored(const RawImage& src, int32_t x, int32_t y) {
    if (empty() || src.empty()) return;
    for (int32_t i = 0; i < src.height; ++i)
        blitRow(*this, src, i, int64_t{y} + i, x, src.width, true, copyKeyed);
}

void RawImage::blitKeyedFlippedV(const RawImage& src, int32_t x, int32_t y) {
    if (empty() || src.empty()) return;
    const int64_t rows = std::min<int64_t>(src.height, int64_t{height} - y);
    for (int64_t k = 0; k < rows; ++k) {
        blitRow(*this, src, static_cast<int32_t>(src.height - rows + k), y + rows - 1 - k, x,
                src.width, false, copyKeyed);
    }
}

void RawImage::blitBlendFlippedV(const RawImage& src, int32_t x, int32_t y, int32_t w, int32_t rows,
                                 int alpha) {
    if (empty() || src.empty()) return;
    if (w == -1) w = src.width;
    if (rows == -1) rows = src.height;
    // Never read beyond the source, whatever the caller asks for.
    w = std::clamp(w, 0, src.width);
    rows = std::clamp(rows, 0, src.height);
    const int a = std::clamp(alpha, 0, 15);
    const int wgt = blend565::weightOf(a);
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t srcRow = src.height - rows + k;
        const int64_t dstRow = int64_t{y} + rows - 1 - k;
        if (a == 15) {
            blitRow(*this, src, srcRow, dstRow, x, w, false, copyKeyed);
        } else {
            blitRow(*this, src, srcRow, dstRow, x, w, false, [wgt](uint16_t& d, uint16_t s) {
                if (s) d = blend565::blend(s, d, wgt);
            });
        }
    }
}

void RawImage::blitAdditive(const RawImage& src, int32_t x, int32_t y) {
    if (empty() || src.empty()) return;
    for (int32_t i = 0; i < src.height; ++i) {
        blitRow(*this, src, i, int64_t{y} + i, x, src.width, false,
                [](uint16_t& d, uint16_t s) { d = blend565::addClamped(d, s); });
    }
}

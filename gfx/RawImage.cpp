#include "gfx/RawImage.h"

#include <algorithm>

#include "gfx/LeadingLanes.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SurfaceBlend.h"
#include "gfx/SurfaceBlendLanes.h"
#include "gfx/Texture.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_RAW_AVX2 1
#endif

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

#ifdef KORVANE_RAW_AVX2
// blend565::blend(s, d, w) of sixteen pixels, each channel on its own in 16-bit lanes
// (a sum stays below 16 * 64); zero source pixels and the lanes in keep stay d.
inline __attribute__((always_inline, target("avx2"))) void blendBlock16(const uint16_t* src,
                                                                        uint16_t* dst, __m256i ws,
                                                                        __m256i wd, __m256i keep) {
    __m256i* p = reinterpret_cast<__m256i*>(dst);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i d = _mm256_loadu_si256(p);
    const __m256i out = blend565::weighChannels16<4>(s, d, ws, wd);
    const __m256i kept = _mm256_or_si256(keep, _mm256_cmpeq_epi16(s, _mm256_setzero_si256()));
    _mm256_storeu_si256(p, _mm256_blendv_epi8(out, d, kept));
}

// A keyed row of n pixels blended by weight w (16 a copy), sixteen a step: the last
// partial block is the sixteen ending at the row's end, its lanes already drawn kept; a
// row shorter than sixteen reads and writes back sixteen where both buffers hold them,
// else false (the caller draws it pixel by pixel).
__attribute__((target("avx2"))) bool blendRow16(const uint16_t* src, uint16_t* dst, int64_t n,
                                                int w, const uint16_t* srcEnd,
                                                const uint16_t* dstEnd) {
    const __m256i ws = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i wd = _mm256_set1_epi16(static_cast<short>(16 - w));
    if (n < 16) {
        if (srcEnd - src < 16 || dstEnd - dst < 16) return false;
        const __m256i first =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - n));
        blendBlock16(src, dst, ws, wd, _mm256_xor_si256(first, _mm256_set1_epi16(-1)));
        return true;
    }
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) blendBlock16(src + i, dst + i, ws, wd, _mm256_setzero_si256());
    if (i < n)
        blendBlock16(src + n - 16, dst + n - 16, ws, wd,
                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 -
                                                                         (i - (n - 16)))));
    return true;
}
#endif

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
#ifdef KORVANE_RAW_AVX2
    // Each row's columns inside this image, sixteen a step where the AVX2 forms are in use.
    const bool wide = spanIsaInUse() == SpanIsa::Avx2;
    const int64_t j0 = std::max<int64_t>(0, -int64_t{x});
    const int64_t j1 = std::min<int64_t>(w, int64_t{width} - x);
    const uint16_t* srcEnd = src.pixels + int64_t{src.width} * src.height;
    const uint16_t* dstEnd = pixels + int64_t{width} * height;
#endif
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t srcRow = src.height - rows + k;
        const int64_t dstRow = int64_t{y} + rows - 1 - k;
#ifdef KORVANE_RAW_AVX2
        if (wide && (dstRow < 0 || dstRow >= height || j0 >= j1)) continue;
        if (wide && blendRow16(src.pixels + int64_t{srcRow} * src.width + j0,
                               pixels + (dstRow * width + x + j0), j1 - j0, wgt, srcEnd, dstEnd))
            continue;
#endif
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

#include "gfx/SmallFont.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/ByteReader.h"
#include "core/DataFiles.h"
#include "gfx/LeadingLanes.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SurfaceBlend.h"
#include "gfx/SurfaceBlendLanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_STRIP_AVX2 1
#endif

SmallFont::SmallFont(const char* baseName) : sheet((std::string(baseName) + "2.rle").c_str()) {
    std::vector<uint8_t> metrics;
    if (readDataFile((std::string(baseName) + ".fnt").c_str(), kOpenDataFile, metrics))
        loadMetrics(metrics.data(), metrics.size());
}

bool SmallFont::loadMetrics(const uint8_t* data, size_t size) {
    metricsLoaded = false;
    glyphHeight = 0;
    if (size != smallfont::kMetricsSize) return false;
    ByteReader r(data, size);
    const uint32_t height = r.u32();
    SmallGlyph loaded[256];
    for (SmallGlyph& g : loaded) {
        g.x = r.u16();
        g.y = r.u16();
        g.width = r.u32();
    }
    if (!r.ok()) return false;
    // Every glyph must lie inside the sheet: a width or height past it would only draw
    // nothing, for billions of steps.
    const uint64_t sheetW = sheet.empty() ? 0 : static_cast<uint64_t>(sheet.width);
    const uint64_t sheetH = sheet.empty() ? 0 : static_cast<uint64_t>(sheet.height);
    if (height > sheetH) return false;
    for (const SmallGlyph& g : loaded) {
        if (g.width == 0) continue;
        if (uint64_t{g.x} + g.width > sheetW || uint64_t{g.y} + height > sheetH) return false;
    }
    glyphHeight = height;
    std::copy(std::begin(loaded), std::end(loaded), std::begin(glyphs));
    metricsLoaded = true;
    return true;
}

void SmallFont::drawText(RawImage& target, const char* text, int32_t x, int32_t y) const {
    if (!ready() || !text || target.empty()) return;
    const int64_t rowFirst = std::max<int64_t>(0, -int64_t{y});
    const int64_t rowEnd = std::min<int64_t>(glyphHeight, int64_t{target.height} - y);
    if (rowFirst >= rowEnd) return;
    int64_t penX = x;
    for (const char* p = text; *p; ++p) {
        if (penX >= target.width && spacing >= 0) break;  // nothing further can show
        const SmallGlyph& g = glyphs[static_cast<uint8_t>(*p)];
        const int64_t colFirst = std::max<int64_t>(0, -penX);
        const int64_t colEnd = std::min<int64_t>(
            {int64_t{g.width}, int64_t{target.width} - penX, int64_t{sheet.width} - g.x});
        for (int64_t i = rowFirst; i < rowEnd; ++i) {
            const int64_t row = int64_t{sheet.height} - 1 - g.y - i;
            if (row < 0 || row >= sheet.height) continue;
            const int64_t from = row * sheet.width + g.x;
            const int64_t to = (y + i) * target.width + penX;
            for (int64_t c = colFirst; c < colEnd; ++c)
                if (const uint16_t v = sheet.pixels[from + c]) target.pixels[to + c] = v;
        }
        penX += int64_t{g.width} + spacing;
    }
}

uint16_t mix565Eighths(uint16_t s, uint16_t t, int w8) {
    // All three channels in one multiply each: a channel's sum stays below 8 * 64, so
    // none spills into the next, and the shift truncates each as the division would.
    const uint32_t mixed = blend565::spread(s) * static_cast<uint32_t>(w8) +
                           blend565::spread(t) * static_cast<uint32_t>(8 - w8);
    return blend565::unspread((mixed >> 3) & blend565::kSpreadMask);
}

StripImage::StripImage(const char* path, int frameCount) : image(path) {
    frameWidth = frameCount > 0 ? static_cast<int32_t>(static_cast<uint32_t>(image.width) /
                                                       static_cast<uint32_t>(frameCount))
                                : 0;
    height = image.height;
    findLitColumns();
}

void StripImage::findLitColumns() {
    litColumns.clear();
    litPixels = nullptr;
    if (image.empty() || frameWidth <= 0 || frameWidth > 0xFFFF || height <= 0 ||
        height > image.height)
        return;
    const int64_t frames = image.width / frameWidth;
    litColumns.assign(static_cast<size_t>(2 * frames * height), 0);
    for (int64_t f = 0; f < frames; ++f)
        for (int64_t k = 0; k < height; ++k) {
            const uint16_t* src = image.pixels + k * image.width + f * frameWidth;
            int64_t first = 0, past = frameWidth;
            while (first < frameWidth && src[first] == 0) ++first;
            if (first == frameWidth) continue;
            while (src[past - 1] == 0) --past;
            uint16_t* lit = &litColumns[static_cast<size_t>(2 * (f * height + k))];
            lit[0] = static_cast<uint16_t>(first);
            lit[1] = static_cast<uint16_t>(past);
        }
    litPixels = image.pixels;
    litImageWidth = image.width;
    litImageHeight = image.height;
    litFrameWidth = frameWidth;
    litHeight = height;
}

bool StripImage::litColumnsFit() const {
    return litPixels && litPixels == image.pixels && litImageWidth == image.width &&
           litImageHeight == image.height && litFrameWidth == frameWidth && litHeight == height;
}

template <typename Row>
void StripImage::walkRows(RawImage& target, int frame, int32_t x, int32_t y, Row row) const {
    if (image.empty() || target.empty() || frame < 0 || frameWidth <= 0) return;
    int64_t left = static_cast<int64_t>(frame) * frameWidth;
    if (left + frameWidth > image.width) return;
    // The columns on the target, clipped once for every row.
    const int64_t cFirst = std::max<int64_t>(0, -int64_t{x});
    const int64_t cEnd = std::min<int64_t>(frameWidth, int64_t{target.width} - x);
    if (cFirst >= cEnd) return;
    // Each row from its first pixel to its last, where they were found for this strip.
    const uint16_t* lit =
        litColumnsFit() ? litColumns.data() + 2 * static_cast<int64_t>(frame) * height : nullptr;
    for (int32_t k = 0; k < height; ++k) {
        int64_t ty = static_cast<int64_t>(y) + height - 1 - k;  // stored row 0 at the bottom
        if (ty < 0 || ty >= target.height) continue;
        const uint16_t* src = image.pixels + static_cast<int64_t>(k) * image.width + left;
        uint16_t* dst = target.pixels + ty * target.width;
        const int64_t c0 = lit ? std::max<int64_t>(cFirst, lit[2 * k]) : cFirst;
        const int64_t c1 = lit ? std::min<int64_t>(cEnd, lit[2 * k + 1]) : cEnd;
        if (c0 < c1) row(src, dst, c0, c1, k);
    }
}

template <typename Put>
void StripImage::walk(RawImage& target, int frame, int32_t x, int32_t y, Put put) const {
    walkRows(target, frame, x, y,
             [&](const uint16_t* src, uint16_t* dst, int64_t c0, int64_t c1, int32_t k) {
                 for (int64_t c = c0; c < c1; ++c) {
                     if (src[c] == 0) continue;
                     const int64_t tx = x + c;
                     dst[tx] = put(src[c], dst[tx], static_cast<int32_t>(tx), k);
                 }
             });
}

#ifdef KORVANE_STRIP_AVX2
namespace {

// mix565Eighths on sixteen pixels, each channel on its own in 16-bit lanes (a sum
// stays below 8 * 64), the zero source pixels keeping the target's.
inline __attribute__((always_inline, target("avx2"))) __m256i mixEighths16(__m256i s, __m256i t,
                                                                           __m256i ws, __m256i wt,
                                                                           __m256i keep) {
    const __m256i out = blend565::weighChannels16<3>(s, t, ws, wt);
    return _mm256_blendv_epi8(out, t,
                              _mm256_or_si256(keep, _mm256_cmpeq_epi16(s, _mm256_setzero_si256())));
}

// One block of sixteen at dst from src, the lanes in keep left as they are.
inline __attribute__((always_inline, target("avx2"))) void mixBlock16(const uint16_t* src,
                                                                      uint16_t* dst, __m256i ws,
                                                                      __m256i wt, __m256i keep) {
    __m256i* d = reinterpret_cast<__m256i*>(dst);
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    _mm256_storeu_si256(d, mixEighths16(s, _mm256_loadu_si256(d), ws, wt, keep));
}

// Rows' runs of n pixels from src over dst, sixteen a step: a run's last partial block
// is the sixteen ending at its end, its lanes already drawn kept; a run shorter than
// sixteen reads and writes back sixteen where both buffers hold them, else goes pixel
// by pixel.
struct MixRun {
    const uint16_t* src;
    uint16_t* dst;
    int64_t n;
};
__attribute__((target("avx2"))) void mixRuns16(const MixRun* runs, int count, int w8,
                                               const uint16_t* srcEnd, const uint16_t* dstEnd) {
    const __m256i ws = _mm256_set1_epi16(static_cast<short>(w8));
    const __m256i wt = _mm256_set1_epi16(static_cast<short>(8 - w8));
    for (const MixRun* r = runs; r < runs + count; ++r) {
        const uint16_t* src = r->src;
        uint16_t* dst = r->dst;
        const int64_t n = r->n;
        if (n < 16) {
            if (srcEnd - src < 16 || dstEnd - dst < 16) {
                for (int64_t c = 0; c < n; ++c)
                    if (src[c] != 0) dst[c] = w8 == 8 ? src[c] : mix565Eighths(src[c], dst[c], w8);
                continue;
            }
            // Lanes n.. keep.
            const __m256i first =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - n));
            mixBlock16(src, dst, ws, wt, _mm256_xor_si256(first, _mm256_set1_epi16(-1)));
            continue;
        }
        int64_t i = 0;
        for (; i + 16 <= n; i += 16) mixBlock16(src + i, dst + i, ws, wt, _mm256_setzero_si256());
        if (i < n)  // lanes before i - (n - 16) were drawn by the last whole block
            mixBlock16(src + n - 16, dst + n - 16, ws, wt,
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanemask::kLeading16 +
                                                                           16 - (i - (n - 16)))));
    }
}

}  // namespace
#endif

void StripImage::drawFrameBlended(RawImage& target, int frame, int32_t x, int32_t y,
                                  int mode) const {
    static const int kWeights[8] = {0, 2, 3, 4, 5, 6, 7, 8};  // source share in eighths
    if (mode < 1 || mode > 7) return;
    int w8 = kWeights[mode];
    auto put = [w8](uint16_t s, uint16_t t, int32_t, int32_t) {
        return w8 == 8 ? s : mix565Eighths(s, t, w8);
    };
#ifdef KORVANE_STRIP_AVX2
    if (!referenceWalk && spanIsaInUse() == SpanIsa::Avx2) {
        const uint16_t* srcEnd = image.pixels + int64_t{image.width} * image.height;
        const uint16_t* dstEnd = target.pixels + int64_t{target.width} * target.height;
        // The rows' runs gathered, then drawn by one call a batch.
        MixRun runs[64];
        int count = 0;
        walkRows(target, frame, x, y,
                 [&](const uint16_t* src, uint16_t* dst, int64_t c0, int64_t c1, int32_t) {
                     runs[count++] = {src + c0, dst + (x + c0), c1 - c0};
                     if (count == 64) {
                         mixRuns16(runs, count, w8, srcEnd, dstEnd);
                         count = 0;
                     }
                 });
        if (count > 0) mixRuns16(runs, count, w8, srcEnd, dstEnd);
        return;
    }
#endif
    walk(target, frame, x, y, put);
}

void StripImage::drawFrameHighlighted(RawImage& target, int frame, int32_t x, int32_t y,
                                      int32_t bandX) const {
    walk(target, frame, x, y, [bandX](uint16_t s, uint16_t, int32_t tx, int32_t k) -> uint16_t {
        if (!(bandX - k < tx && tx < bandX - k + 7)) return s;
        // White added per channel; an overflowing channel keeps its wrapped value
        // with its top four bits forced on.
        int r = ((s >> 11) & 31) + 31, g = ((s >> 5) & 63) + 63, b = (s & 31) + 31;
        if (r > 31) r = (r & 31) | 0x1E;
        if (g > 63) g = (g & 63) | 0x3C;
        if (b > 31) b = (b & 31) | 0x1E;
        return static_cast<uint16_t>(r << 11 | g << 5 | b);
    });
}

#include "gfx/SpriteBlit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "gfx/LeadingLanes.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteBankFormat.h"
#include "gfx/SurfaceBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_BLIT_AVX2 1
#endif

namespace spriteblit {
namespace {

using detail::kWeights;
using detail::WeightRow;

constexpr uint32_t kRunShift = 30;
constexpr uint32_t kRunLength = (1u << kRunShift) - 1;
constexpr uint32_t kRunClear = 0, kRunOpaque = 1, kRunPartial = 2;
// Runs pay for themselves only when they are long: shorter on average and the frame
// is drawn pixel by pixel (glyphs).
constexpr size_t kMinMeanRun = 6;

void buildRuns(SpriteFrame& f) {
    const size_t w = static_cast<size_t>(f.width), h = static_cast<size_t>(f.height);
    f.alphaRuns.clear();
    f.alphaRowStart.clear();
    for (size_t y = 0; y < h; ++y) {
        f.alphaRowStart.push_back(static_cast<uint32_t>(f.alphaRuns.size()));
        uint32_t kind = 0, length = 0;
        for (size_t x = 0; x < w; ++x) {
            const int a = f.alphaBytes[y * w + x];
            const uint32_t k = a == 0 ? kRunClear : a == 15 ? kRunOpaque : kRunPartial;
            if (length && k != kind) {
                f.alphaRuns.push_back(kind << kRunShift | length);
                length = 0;
            }
            kind = k;
            ++length;
        }
        if (length) f.alphaRuns.push_back(kind << kRunShift | length);
    }
    f.alphaRowStart.push_back(static_cast<uint32_t>(f.alphaRuns.size()));
    if (f.alphaRuns.size() * kMinMeanRun > w * h) {
        f.alphaRuns.clear();
        f.alphaRowStart.clear();
    }
}

// Frames larger than this keep no blocks (menu pictures: the memory would not pay).
constexpr size_t kMaxBlockedPixels = 160 * 160;
constexpr int kBlockLanes = 64;

void buildBlocks(SpriteFrame& f) {
    f.blockLanes.clear();
    f.blockKind.clear();
    f.blockCol.clear();
    f.blockRow.clear();
    f.blockRowStart.clear();
    f.blockReach = 0;
    f.blockFirst = f.width;
    f.blocksReady = 0;
    f.blockAt.clear();
    f.blockAtStride = 0;
    const size_t w = static_cast<size_t>(f.width), h = static_cast<size_t>(f.height);
    if (f.indexed || !f.hasAlpha || w * h > kMaxBlockedPixels) return;
    const detail::WeightRow& weights = kWeights[15];
    for (size_t y = 0; y < h; ++y) {
        f.blockRowStart.push_back(static_cast<uint32_t>(f.blockKind.size()));
        const int first = f.alphaRowSpan[2 * y], past = f.alphaRowSpan[2 * y + 1];
        for (int x = first; x < past; x += 16) {
            // A block that would reach past the frame's right edge starts earlier, its
            // lanes before x (another block's) left alone: frames at least 16 wide keep
            // every block inside their own columns.
            const int from = w >= 16 ? std::min(x, static_cast<int>(w) - 16) : x;
            uint16_t lanes[kBlockLanes] = {};
            int solid = 0, clear = 0;
            for (int i = 0; i < 16; ++i) {
                const int c = from + i;
                const size_t at = y * w + static_cast<size_t>(c);
                const int weight = c >= x && c < past ? weights[f.alphaBytes[at]] : 0;
                const uint16_t colour = weight ? f.pixels[at] : 0;
                lanes[i] = static_cast<uint16_t>((colour >> 11) * weight);
                lanes[16 + i] = static_cast<uint16_t>(((colour >> 5) & 63) * weight);
                lanes[32 + i] = static_cast<uint16_t>((colour & 31) * weight);
                lanes[48 + i] = static_cast<uint16_t>(16 - weight);
                solid += weight == 16;
                clear += weight == 0;
            }
            if (clear == 16) continue;  // draws nothing
            if (solid == 16)
                for (int i = 0; i < 16; ++i)
                    lanes[i] = f.pixels[y * w + static_cast<size_t>(from + i)];
            f.blockKind.push_back(solid == 16 ? 1 : 2);
            f.blockCol.push_back(static_cast<uint16_t>(from));
            f.blockRow.push_back(static_cast<uint16_t>(y));
            f.blockLanes.insert(f.blockLanes.end(), lanes, lanes + kBlockLanes);
            f.blockReach = std::max(f.blockReach, from + 16);
            f.blockFirst = std::min(f.blockFirst, from);
        }
    }
    f.blockRowStart.push_back(static_cast<uint32_t>(f.blockKind.size()));
    f.blocksReady =
        f.pixels.size() >= w * h && f.alphaBytes.size() >= w * h && f.alphaRowSpan.size() == 2 * h;
}

void buildRowSpans(SpriteFrame& f) {
    const size_t w = static_cast<size_t>(f.width), h = static_cast<size_t>(f.height);
    f.alphaRowSpan.assign(2 * h, 0);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* a = f.alphaBytes.data() + y * w;
        size_t first = 0, past = w;
        while (first < w && a[first] == 0) ++first;
        if (first == w) continue;
        while (a[past - 1] == 0) --past;
        f.alphaRowSpan[2 * y] = static_cast<uint16_t>(first);
        f.alphaRowSpan[2 * y + 1] = static_cast<uint16_t>(past);
    }
}

inline uint16_t colourAt(const uint16_t* rgb, const uint8_t* idx, const uint16_t* lut, size_t i) {
    return lut ? lut[idx[i]] : rgb[i];
}

// (s * w + d * (16 - w)) / 16 per channel with s already spread: blend565::blend.
inline uint16_t blendSpread(uint32_t s, uint16_t d, int w) {
    const uint32_t r =
        s * static_cast<uint32_t>(w) + blend565::spread(d) * static_cast<uint32_t>(16 - w);
    return static_cast<uint16_t>(((r >> 4) & 0xF81Fu) | ((r >> 20) & 0x07E0u));
}

// Eight pixels at a time for frames whose pixels are wholly clear or wholly solid (the
// fonts drawn over every frame): one weight for all solid pixels, each channel blended
// in its own 16-bit lane, which is blend565::blend's arithmetic exactly.
using Lanes = uint16_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));

inline Lanes blendLanes(Lanes s, Lanes d, int w) {
    const Lanes wv = Lanes{} + static_cast<uint16_t>(w),
                iv = Lanes{} + static_cast<uint16_t>(16 - w);
    const Lanes r = ((s >> 11) * wv + (d >> 11) * iv) >> 4;
    const Lanes g = (((s >> 5) & 63) * wv + ((d >> 5) & 63) * iv) >> 4;
    const Lanes b = ((s & 31) * wv + (d & 31) * iv) >> 4;
    return (r << 11) | (g << 5) | b;
}

// blendLanes with a weight of its own in each lane (0 keeps d, 16 is s: the blend's
// arithmetic gives both exactly).
inline Lanes blendLanesEach(Lanes s, Lanes d, Lanes wv) {
    const Lanes iv = 16 - wv;
    const Lanes r = ((s >> 11) * wv + (d >> 11) * iv) >> 4;
    const Lanes g = (((s >> 5) & 63) * wv + ((d >> 5) & 63) * iv) >> 4;
    const Lanes b = ((s & 31) * wv + (d & 31) * iv) >> 4;
    return (r << 11) | (g << 5) | b;
}

// Pixels with their own alpha, eight at a time: each lane's weight is weightAt(bankAlpha,
// alpha) computed in the lane (opacity a or (a * bankAlpha) >> 4, at most 15, plus one
// above 8); blocks with no alpha at all are skipped. The last few pixel by pixel.
template <bool kLut>
void blendPixels(uint16_t* out, int n, const uint16_t* rgb, const uint8_t* idx, const uint16_t* lut,
                 const uint32_t* spreadLut, const uint8_t* alpha, int bankAlpha) {
    const WeightRow& w = kWeights[static_cast<size_t>(bankAlpha & 15)];
    const uint16_t bank = static_cast<uint16_t>(bankAlpha & 15);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t any;
        std::memcpy(&any, alpha + i, sizeof any);
        if (!any) continue;
        Bytes8 a8;
        std::memcpy(&a8, alpha + i, sizeof a8);
        const Lanes a = __builtin_convertvector(a8, Lanes);
        const Lanes opacity = bank == 15 ? a : (a * bank) >> 4;
        const Lanes weight = opacity - reinterpret_cast<Lanes>(opacity > 8);
        Lanes s;
        if constexpr (kLut) {
            s = Lanes{lut[idx[i]],     lut[idx[i + 1]], lut[idx[i + 2]], lut[idx[i + 3]],
                      lut[idx[i + 4]], lut[idx[i + 5]], lut[idx[i + 6]], lut[idx[i + 7]]};
        } else {
            std::memcpy(&s, rgb + i, sizeof s);
        }
        Lanes d;
        std::memcpy(&d, out + i, sizeof d);
        d = blendLanesEach(s, d, weight);
        std::memcpy(out + i, &d, sizeof d);
    }
    for (; i < n; ++i) {
        const int weight = w[alpha[i]];
        if (!weight) continue;
        if constexpr (kLut) {
            out[i] = weight == 16 ? lut[idx[i]] : blendSpread(spreadLut[idx[i]], out[i], weight);
        } else {
            out[i] = weight == 16 ? rgb[i] : blend565::blend(rgb[i], out[i], weight);
        }
    }
}

void solidAlphaPixels(uint16_t* out, int n, const uint8_t* idx, const uint16_t* lut,
                      const uint32_t* spreadLut, const uint8_t* alpha, int weight) {
    if (weight == 0) return;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t any;
        std::memcpy(&any, alpha + i, sizeof any);
        if (!any) continue;
        Bytes8 a;
        std::memcpy(&a, alpha + i, sizeof a);
        const Lanes solid = __builtin_convertvector(a, Lanes) != 0;
        const Lanes c = {lut[idx[i]],     lut[idx[i + 1]], lut[idx[i + 2]], lut[idx[i + 3]],
                         lut[idx[i + 4]], lut[idx[i + 5]], lut[idx[i + 6]], lut[idx[i + 7]]};
        Lanes d;
        std::memcpy(&d, out + i, sizeof d);
        const Lanes v = weight == 16 ? c : blendLanes(c, d, weight);
        d = (v & solid) | (d & ~solid);
        std::memcpy(out + i, &d, sizeof d);
    }
    for (; i < n; ++i) {
        if (!alpha[i]) continue;
        out[i] = weight == 16 ? lut[idx[i]] : blendSpread(spreadLut[idx[i]], out[i], weight);
    }
}

// Pixels that are all solid: copies, or one weight for all under the bank alpha.
void solidPixels(uint16_t* out, int n, const uint16_t* rgb, const uint8_t* idx, const uint16_t* lut,
                 int weight) {
    if (weight == 16) {
        if (!lut) {
            std::memcpy(out, rgb, static_cast<size_t>(n) * sizeof(uint16_t));
        } else {
            for (int i = 0; i < n; ++i) out[i] = lut[idx[i]];
        }
    } else if (weight > 0) {
        for (int i = 0; i < n; ++i)
            out[i] =
                blend565::blend(colourAt(rgb, idx, lut, static_cast<size_t>(i)), out[i], weight);
    }
}

#ifdef KORVANE_BLIT_AVX2
// blendPixels<false> sixteen pixels a step where the span forms in use are the AVX2
// ones (only these functions use AVX2). Each lane's weight is computed as there; a
// lane of weight 0 keeps its pixel exactly, so the last 1..15 pixels of a row go as
// sixteen with the lanes past the row cleared, where the sixteen lie inside both the
// frame and the surface; else pixel by pixel.
#define KORVANE_BLIT_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

KORVANE_BLIT_AVX2_INLINE __m256i blendLanes16(__m256i s, __m256i d, __m256i w) {
    const __m256i iv = _mm256_sub_epi16(_mm256_set1_epi16(16), w);
    const __m256i six = _mm256_set1_epi16(63), five = _mm256_set1_epi16(31);
    const __m256i r =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 11), w),
                                           _mm256_mullo_epi16(_mm256_srli_epi16(d, 11), iv)),
                          4);
    const __m256i g = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(s, 5), six), w),
                         _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(d, 5), six), iv)),
        4);
    const __m256i b =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, five), w),
                                           _mm256_mullo_epi16(_mm256_and_si256(d, five), iv)),
                          4);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
}

// The sixteen source colours: the frame's own, or its palette's through the spread
// look-up (which has an entry for every index), spread back.
KORVANE_BLIT_AVX2_INLINE __m256i unspread8(__m256i s) {
    return _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(0xF81F)),
                           _mm256_and_si256(_mm256_srli_epi32(s, 16), _mm256_set1_epi32(0x07E0)));
}
template <bool Lut>
KORVANE_BLIT_AVX2_INLINE __m256i colours16(const uint16_t* rgb, const uint8_t* idx,
                                           const uint32_t* spreadLut) {
    if (!Lut) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgb));
    const __m128i i8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(idx));
    const int* table = reinterpret_cast<const int*>(spreadLut);
    const __m256i lo = unspread8(_mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(i8), 4));
    const __m256i hi =
        unspread8(_mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(_mm_srli_si128(i8, 8)), 4));
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
}

// Sixteen pixels whose alpha lanes outside `keep` count as 0.
template <bool Lut, bool Bank15>
KORVANE_BLIT_AVX2_INLINE void blend16(uint16_t* out, const uint16_t* rgb, const uint8_t* idx,
                                      const uint32_t* spreadLut, const uint8_t* alpha, __m256i keep,
                                      __m256i bank) {
    __m256i a = _mm256_and_si256(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha))), keep);
    if (_mm256_testz_si256(a, a)) return;
    if (!Bank15) a = _mm256_srli_epi16(_mm256_mullo_epi16(a, bank), 4);
    const __m256i w = _mm256_sub_epi16(a, _mm256_cmpgt_epi16(a, _mm256_set1_epi16(8)));
    const __m256i s = colours16<Lut>(rgb, idx, spreadLut);
    __m256i* p = reinterpret_cast<__m256i*>(out);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(w, _mm256_set1_epi16(16))) == -1) {
        _mm256_storeu_si256(p, s);
        return;
    }
    _mm256_storeu_si256(p, blendLanes16(s, _mm256_loadu_si256(p), w));
}

template <bool Lut, bool Bank15>
__attribute__((target("avx2"))) void blendRows16(const SpriteFrame& f, int firstRow, int rowStep,
                                                 int rows, int skip, int n, uint16_t* out,
                                                 ptrdiff_t outStride, const uint16_t* outEnd,
                                                 const uint16_t* lut, const uint32_t* spreadLut,
                                                 int bankAlpha) {
    const __m256i bank = _mm256_set1_epi16(static_cast<short>(bankAlpha & 15));
    const __m256i all = _mm256_set1_epi16(-1);
    const WeightRow& weights = kWeights[static_cast<size_t>(bankAlpha & 15)];
    const ptrdiff_t w = f.width, total = w * f.height;
    const uint16_t* rgbAll = Lut ? nullptr : f.pixels.data();
    const uint8_t* idxAll = Lut ? (f.fourBit ? f.indexBytes.data() : f.indices.data()) : nullptr;
    const uint8_t* alphaAll = f.alphaBytes.data();
    const uint16_t* span = f.alphaRowSpan.data();
    for (int r = 0, row = firstRow; r < rows; ++r, row += rowStep, out += outStride) {
        // The row's columns that have alpha, inside the columns drawn.
        const int c0 = std::max<int>(skip, span[2 * row]);
        const int c1 = std::min<int>(skip + n, span[2 * row + 1]);
        if (c0 >= c1) continue;
        const ptrdiff_t at = row * w + c0;
        const uint16_t* rgb = Lut ? nullptr : rgbAll + at;
        const uint8_t* idx = Lut ? idxAll + at : nullptr;
        const uint8_t* alpha = alphaAll + at;
        uint16_t* o = out + (c0 - skip);
        const int m = c1 - c0;
        int i = 0;
        for (; i + 16 <= m; i += 16)
            blend16<Lut, Bank15>(o + i, Lut ? nullptr : rgb + i, Lut ? idx + i : nullptr, spreadLut,
                                 alpha + i, all, bank);
        if (i == m) continue;
        if (at + i + 16 <= total && outEnd - (o + i) >= 16) {
            const __m256i keep = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - (m - i)));
            blend16<Lut, Bank15>(o + i, Lut ? nullptr : rgb + i, Lut ? idx + i : nullptr, spreadLut,
                                 alpha + i, keep, bank);
            continue;
        }
        for (; i < m; ++i) {
            const int weight = weights[alpha[i]];
            if (!weight) continue;
            if (Lut) {
                o[i] = weight == 16 ? lut[idx[i]] : blendSpread(spreadLut[idx[i]], o[i], weight);
            } else {
                o[i] = weight == 16 ? rgb[i] : blend565::blend(rgb[i], o[i], weight);
            }
        }
    }
}

// A mixed block over the picture d: the picture's channels weighted, the block's added.
KORVANE_BLIT_AVX2_INLINE __m256i weightedBlock(const __m256i* lanes, __m256i d) {
    const __m256i six = _mm256_set1_epi16(63), five = _mm256_set1_epi16(31);
    const __m256i iv = _mm256_loadu_si256(lanes + 3);
    const __m256i red =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 11), iv),
                                           _mm256_loadu_si256(lanes)),
                          4);
    const __m256i green = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(d, 5), six), iv),
                         _mm256_loadu_si256(lanes + 1)),
        4);
    const __m256i blue =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, five), iv),
                                           _mm256_loadu_si256(lanes + 2)),
                          4);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)),
                           blue);
}

// blendRows16<false, true>'s pixels for whole rows of a frame with blocks: each block's
// weighted colours were made at load, so a mixed block only weights the picture and
// adds. The caller checked that every block lies inside the buffer.
__attribute__((target("avx2"))) void blockRows16(const SpriteFrame& f, int firstRow, int rowStep,
                                                 int rows, uint16_t* out, ptrdiff_t outStride) {
    const uint16_t* cols = f.blockCol.data();
    const uint16_t* blockRow = f.blockRow.data();
    const uint8_t* kinds = f.blockKind.data();
    const __m256i* lanesAll = reinterpret_cast<const __m256i*>(f.blockLanes.data());
    // The drawn rows' blocks lie together (rows bottom-up take them in the frame's order
    // too: the blocks of one row never write each other's pixels differently), each
    // placed by its own row.
    const int top = rowStep > 0 ? firstRow : firstRow - rows + 1;
    const ptrdiff_t rowStride = rowStep > 0 ? outStride : -outStride;
    for (uint32_t b = f.blockRowStart[top], end = f.blockRowStart[top + rows]; b < end; ++b) {
        __m256i* o = reinterpret_cast<__m256i*>(
            out + (ptrdiff_t{blockRow[b]} - firstRow) * rowStride + cols[b]);
        const __m256i* lanes = lanesAll + 4 * ptrdiff_t{b};
        _mm256_storeu_si256(o, kinds[b] == 1 ? _mm256_loadu_si256(lanes)
                                             : weightedBlock(lanes, _mm256_loadu_si256(o)));
    }
}

// blockRows16's rows in source order with each block's place made for this stride
// beforehand (blockAt).
__attribute__((target("avx2"))) void blockRowsAt16(const SpriteFrame& f, int firstRow, int rows,
                                                   uint16_t* out, ptrdiff_t outStride) {
    const int32_t* at = f.blockAt.data();
    const uint8_t* kinds = f.blockKind.data();
    const __m256i* lanesAll = reinterpret_cast<const __m256i*>(f.blockLanes.data());
    const ptrdiff_t first = ptrdiff_t{firstRow} * outStride;
    for (uint32_t b = f.blockRowStart[firstRow], end = f.blockRowStart[firstRow + rows]; b < end;
         ++b) {
        __m256i* o = reinterpret_cast<__m256i*>(out + (at[b] - first));
        const __m256i* lanes = lanesAll + 4 * ptrdiff_t{b};
        _mm256_storeu_si256(o, kinds[b] == 1 ? _mm256_loadu_si256(lanes)
                                             : weightedBlock(lanes, _mm256_loadu_si256(o)));
    }
}

// blockRows16 for source columns [skip, skip + n) only: blocks wholly outside are left
// out, and a block the edges cut keeps the pixels outside. The caller checked that
// every block of a drawn row lies inside the buffer, also those reaching before skip.
__attribute__((target("avx2"))) void blockRowsClipped16(const SpriteFrame& f, int firstRow,
                                                        int rowStep, int rows, int skip, int n,
                                                        uint16_t* out, ptrdiff_t outStride) {
    const uint16_t* cols = f.blockCol.data();
    const uint32_t* rowStart = f.blockRowStart.data();
    const uint8_t* kinds = f.blockKind.data();
    const __m256i* lanesAll = reinterpret_cast<const __m256i*>(f.blockLanes.data());
    for (int r = 0, row = firstRow; r < rows; ++r, row += rowStep, out += outStride) {
        for (uint32_t b = rowStart[row], end = rowStart[row + 1]; b < end; ++b) {
            const int col = cols[b];
            uint16_t* o = out + (col - skip);
            const int lo = skip - col, hi = skip + n - col;  // the block's lanes drawn
            if (hi <= 0) break;
            if (lo >= 16) continue;
            const __m256i* lanes = lanesAll + 4 * ptrdiff_t{b};
            __m256i* p = reinterpret_cast<__m256i*>(o);
            const __m256i d = _mm256_loadu_si256(p);
            __m256i v = kinds[b] == 1 ? _mm256_loadu_si256(lanes) : weightedBlock(lanes, d);
            if (lo > 0 || hi < 16) {
                const __m256i from = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - std::max(lo, 0)));
                const __m256i to = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - std::min(hi, 16)));
                v = _mm256_blendv_epi8(d, v, _mm256_andnot_si256(from, to));
            }
            _mm256_storeu_si256(p, v);
        }
    }
}

// Whether blitFrame's rows go by the blocks: a frame with blocks under a bank alpha of
// 15, every block of a drawn row inside the buffer [outBegin, outEnd).
bool blockRows(const SpriteFrame& f, int rows, int skip, const uint16_t* out, ptrdiff_t outStride,
               const uint16_t* outBegin, const uint16_t* outEnd, int bankAlpha) {
    return (bankAlpha & 15) == 15 && rows > 0 && outBegin && outEnd && outStride > 0 &&
           f.blockRowStart.size() == static_cast<size_t>(f.height) + 1 &&
           f.blockLanes.size() == kBlockLanes * f.blockKind.size() &&
           f.blockCol.size() == f.blockKind.size() && f.blockRow.size() == f.blockKind.size() &&
           (out - outBegin) + (f.blockFirst - skip) >= 0 &&
           outEnd - out >= (rows - 1) * outStride + (f.blockReach - skip);
}

// Whether blitFrame's rows of this frame go sixteen pixels a step: frames with alpha,
// their own colours or a palette with its spread look-up.
bool wideRows(const SpriteFrame& f, const uint16_t* lut, const uint32_t* spreadLut,
              const uint16_t* outEnd) {
    const size_t total = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    const size_t sourceSize = !lut        ? f.pixels.size()
                              : f.fourBit ? f.indexBytes.size()
                                          : f.indices.size();
    return f.hasAlpha && outEnd && (!lut || spreadLut) && sourceSize >= total &&
           f.alphaBytes.size() >= total &&
           f.alphaRowSpan.size() == 2 * static_cast<size_t>(f.height) &&
           spanIsaInUse() == SpanIsa::Avx2;
}

// Sixteen source pixels ending at rgb and alpha (the lanes turned round: lane k reads
// rgb[-k]) blended over out by their weights, the lanes in keep left as they are.
KORVANE_BLIT_AVX2_INLINE void mirrored16(uint16_t* out, const uint16_t* rgb, const uint8_t* alpha,
                                         __m128i weights, __m256i keep) {
    const __m256i turnWords =
        _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10,
                         11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    const __m128i turnBytes = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i s = _mm256_shuffle_epi8(
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgb - 15)),
                                 0x4E),
        turnWords);
    const __m128i a = _mm_shuffle_epi8(
        weights,
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha - 15)), turnBytes));
    __m256i* o = reinterpret_cast<__m256i*>(out);
    const __m256i d = _mm256_loadu_si256(o);
    _mm256_storeu_si256(o,
                        _mm256_blendv_epi8(blendLanes16(s, d, _mm256_cvtepu8_epi16(a)), d, keep));
}

// blitPlain<-1>'s pixels sixteen a step for a frame of its own colours with alpha: a
// row's last partial block is the sixteen ending at its end, its lanes already drawn
// kept; a row under sixteen reads sixteen where the frame holds them before its pixels
// and writes back sixteen where the buffer holds them, else goes pixel by pixel. The
// weights are those of blitPlain's table (a weight of 0 keeps, 16 copies).
__attribute__((target("avx2"))) void mirroredRows16(const SpriteFrame& f, int firstRow, int rowStep,
                                                    int rows, int lastCol, int n, uint16_t* out,
                                                    ptrdiff_t outStride, int bankAlpha,
                                                    const uint16_t* outEnd) {
    const WeightRow& w = kWeights[static_cast<size_t>(bankAlpha & 15)];
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()));
    const ptrdiff_t srcStep = rowStep * ptrdiff_t{f.width};
    const __m256i none = _mm256_setzero_si256();
    ptrdiff_t at = firstRow * ptrdiff_t{f.width} + lastCol;  // the row's first source pixel
    for (int r = 0; r < rows; ++r, out += outStride, at += srcStep) {
        const uint16_t* rgb = f.pixels.data() + at;
        const uint8_t* alpha = f.alphaBytes.data() + at;
        if (n >= 16) {
            int i = 0;
            for (; i + 16 <= n; i += 16) mirrored16(out + i, rgb - i, alpha - i, weights, none);
            if (i < n)  // lanes before i - (n - 16) were drawn by the last whole block
                mirrored16(out + n - 16, rgb - (n - 16), alpha - (n - 16), weights,
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                               lanemask::kLeading16 + 16 - (i - (n - 16)))));
            continue;
        }
        if (at >= 15 && outEnd && outEnd - out >= 16) {
            // Lanes n.. keep.
            const __m256i drawn =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - n));
            mirrored16(out, rgb, alpha, weights, _mm256_xor_si256(drawn, _mm256_set1_epi16(-1)));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const int weight = w[alpha[-i]];
            if (!weight) continue;
            out[i] = weight == 16 ? rgb[-i] : blend565::blend(rgb[-i], out[i], weight);
        }
    }
}

template <bool Lut>
void blendRows16(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
                 uint16_t* out, ptrdiff_t outStride, const uint16_t* outEnd, const uint16_t* lut,
                 const uint32_t* spreadLut, int bankAlpha) {
    if ((bankAlpha & 15) == 15) {
        blendRows16<Lut, true>(f, firstRow, rowStep, rows, skip, n, out, outStride, outEnd, lut,
                               spreadLut, bankAlpha);
    } else {
        blendRows16<Lut, false>(f, firstRow, rowStep, rows, skip, n, out, outStride, outEnd, lut,
                                spreadLut, bankAlpha);
    }
}
#endif

// Where a blit's first row starts in a frame's colours (without a palette) or
// palette indices (with one), and in its alpha bytes (null when it has none).
struct FrameSource {
    const uint16_t* rgb;
    const uint8_t* idx;
    const uint8_t* alpha;
};

FrameSource frameSource(const SpriteFrame& f, int firstRow, int skip, const uint16_t* lut) {
    const ptrdiff_t first = firstRow * ptrdiff_t{f.width} + skip;
    return {lut ? nullptr : f.pixels.data() + first,
            lut ? (f.fourBit ? f.indexBytes.data() : f.indices.data()) + first : nullptr,
            f.hasAlpha ? f.alphaBytes.data() + first : nullptr};
}

}  // namespace

void prepareFrame(SpriteFrame& f) {
    const size_t n = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    f.alphaBytes.clear();
    f.indexBytes.clear();
    f.alphaRuns.clear();
    f.alphaRowStart.clear();
    f.alphaRowSpan.clear();  // the blocks are cleared by buildBlocks
    if (f.indexed && f.fourBit) {
        f.indexBytes.resize(n);
        for (size_t i = 0; i < n; ++i) f.indexBytes[i] = bsp::nibbleAt(f.indices.data(), i);
    }
    if (f.hasAlpha) {
        f.alphaBytes.resize(n);
        f.solidAlpha = 1;
        for (size_t i = 0; i < n; ++i) {
            f.alphaBytes[i] = bsp::nibbleAt(f.alphaPlane.data(), i);
            if (f.alphaBytes[i] != 0 && f.alphaBytes[i] != 15) f.solidAlpha = 0;
        }
        buildRuns(f);
        buildRowSpans(f);
    }
    buildBlocks(f);
    f.prepared = 1;
}

bool prepared(const SpriteFrame& f) {
    return f.prepared != 0;
}

bool blitBlocks(const SpriteFrame& f, int firstRow, int rows, int skip, int n, uint16_t* out,
                ptrdiff_t outStride, const uint16_t* outBegin, const uint16_t* outEnd) {
#ifdef KORVANE_BLIT_AVX2
    // blitFrame's conditions for its block rows (blocksReady holds its frame checks).
    if (!f.blocksReady || !f.prepared || f.indexed || !f.hasAlpha || small(f.width, f.height) ||
        rows <= 0 || outStride <= 0 || spanIsaInUse() != SpanIsa::Avx2 ||
        (out - outBegin) + (f.blockFirst - skip) < 0 ||
        outEnd - out < (rows - 1) * outStride + (f.blockReach - skip))
        return false;
    // A blocked frame has at most 160 x 160 pixels and a surface's rows are 16-bit, so
    // the places lie below 2^31.
    if (skip == 0 && n == f.width && outStride <= 0xFFFF) {
        if (f.blockAtStride != outStride || f.blockAt.size() != f.blockKind.size()) {
            f.blockAt.resize(f.blockKind.size());
            for (size_t b = 0; b < f.blockAt.size(); ++b)
                f.blockAt[b] = static_cast<int32_t>(f.blockRow[b] * outStride + f.blockCol[b]);
            f.blockAtStride = static_cast<int32_t>(outStride);
        }
        blockRowsAt16(f, firstRow, rows, out, outStride);
    } else if (skip == 0 && n == f.width) {
        blockRows16(f, firstRow, 1, rows, out, outStride);
    } else {
        blockRowsClipped16(f, firstRow, 1, rows, skip, n, out, outStride);
    }
    return true;
#else
    (void)f, (void)firstRow, (void)rows, (void)skip, (void)n, (void)out, (void)outStride,
        (void)outBegin, (void)outEnd;
    return false;
#endif
}

void blitFrame(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, const uint32_t* spreadLut,
               int bankAlpha, const uint16_t* outEnd, const uint16_t* outBegin) {
#ifdef KORVANE_BLIT_AVX2
    if (!f.indexed) {
        if (wideRows(f, nullptr, nullptr, outEnd)) {
            if (blockRows(f, rows, skip, out, outStride, outBegin, outEnd, bankAlpha)) {
                if (skip == 0 && n == f.width) {
                    blockRows16(f, firstRow, rowStep, rows, out, outStride);
                } else {
                    blockRowsClipped16(f, firstRow, rowStep, rows, skip, n, out, outStride);
                }
                return;
            }
            blendRows16<false>(f, firstRow, rowStep, rows, skip, n, out, outStride, outEnd, nullptr,
                               nullptr, bankAlpha);
            return;
        }
    } else if (lut && wideRows(f, lut, spreadLut, outEnd)) {
        blendRows16<true>(f, firstRow, rowStep, rows, skip, n, out, outStride, outEnd, lut,
                          spreadLut, bankAlpha);
        return;
    }
#else
    (void)outEnd, (void)outBegin;
#endif
    uint32_t spreadOwn[256];
    if (lut && !spreadLut) {
        // A palette made by hand: spread here (indices never pass 255).
        for (int i = 0; i < 256; ++i) spreadOwn[i] = blend565::spread(lut[i]);
        spreadLut = spreadOwn;
    }
    const WeightRow& w = kWeights[static_cast<size_t>(bankAlpha & 15)];
    const ptrdiff_t srcStep = rowStep * ptrdiff_t{f.width};
    if (!f.indexed) lut = nullptr;
    const FrameSource src = frameSource(f, firstRow, skip, lut);
    const uint16_t* rgb = src.rgb;
    const uint8_t* idx = src.idx;
    const uint8_t* alpha = src.alpha;
    auto advance = [&] {
        out += outStride;
        if (rgb) rgb += srcStep;
        if (idx) idx += srcStep;
        if (alpha) alpha += srcStep;
    };
    if (!alpha) {
        for (int r = 0; r < rows; ++r, advance()) solidPixels(out, n, rgb, idx, lut, w[15]);
        return;
    }
    if (f.alphaRuns.empty()) {
        // Small frames (glyphs): pixel by pixel.
        if (lut && f.solidAlpha) {
            for (int r = 0; r < rows; ++r, out += outStride, idx += srcStep, alpha += srcStep)
                solidAlphaPixels(out, n, idx, lut, spreadLut, alpha, w[15]);
        } else if (lut) {
            for (int r = 0; r < rows; ++r, out += outStride, idx += srcStep, alpha += srcStep)
                blendPixels<true>(out, n, nullptr, idx, lut, spreadLut, alpha, bankAlpha);
        } else {
            for (int r = 0; r < rows; ++r, out += outStride, rgb += srcStep, alpha += srcStep)
                blendPixels<false>(out, n, rgb, nullptr, nullptr, nullptr, alpha, bankAlpha);
        }
        return;
    }
    const int stop = skip + n;
    for (int r = 0, row = firstRow; r < rows; ++r, row += rowStep, advance()) {
        const uint32_t* run = f.alphaRuns.data() + f.alphaRowStart[static_cast<size_t>(row)];
        const uint32_t* end = f.alphaRuns.data() + f.alphaRowStart[static_cast<size_t>(row) + 1];
        int col = 0;
        for (; run < end && col < stop; ++run) {
            const int length = static_cast<int>(*run & kRunLength);
            const uint32_t kind = *run >> kRunShift;
            const int s = std::max(col, skip), e = std::min(col + length, stop);
            col += length;
            if (s >= e || kind == kRunClear) continue;
            const int at = s - skip;
            if (kind == kRunOpaque)
                solidPixels(out + at, e - s, rgb ? rgb + at : nullptr, idx ? idx + at : nullptr,
                            lut, w[15]);
            else if (lut)
                blendPixels<true>(out + at, e - s, nullptr, idx + at, lut, spreadLut, alpha + at,
                                  bankAlpha);
            else
                blendPixels<false>(out + at, e - s, rgb + at, nullptr, nullptr, nullptr, alpha + at,
                                   bankAlpha);
        }
    }
}

namespace {

// Pixel by pixel from source column `col` on, stepping Dir columns per pixel
// (-1: the frame mirrored left to right).
template <int Dir>
void blitPlain(const SpriteFrame& f, int firstRow, int rowStep, int rows, int col, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, int bankAlpha) {
    const WeightRow& w = kWeights[static_cast<size_t>(bankAlpha & 15)];
    const ptrdiff_t srcStep = rowStep * ptrdiff_t{f.width};
    if (!f.indexed) lut = nullptr;
    const FrameSource src = frameSource(f, firstRow, col, lut);
    const uint16_t* rgb = src.rgb;
    const uint8_t* idx = src.idx;
    const uint8_t* alpha = src.alpha;
    const int solid = w[15];
    for (int r = 0; r < rows; ++r, out += outStride) {
        for (int i = 0; i < n; ++i) {
            const ptrdiff_t at = Dir * i;
            const int weight = alpha ? w[alpha[at]] : solid;
            if (!weight) continue;
            const uint16_t c = lut ? lut[idx[at]] : rgb[at];
            out[i] = weight == 16 ? c : blend565::blend(c, out[i], weight);
        }
        if (alpha) alpha += srcStep;
        if (lut)
            idx += srcStep;
        else
            rgb += srcStep;
    }
}

}  // namespace

void blitSmall(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, int bankAlpha) {
    blitPlain<1>(f, firstRow, rowStep, rows, skip, n, out, outStride, lut, bankAlpha);
}

void blitMirrored(const SpriteFrame& f, int firstRow, int rowStep, int rows, int lastCol, int n,
                  uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, int bankAlpha,
                  const uint16_t* outEnd) {
#ifdef KORVANE_BLIT_AVX2
    const size_t total = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    if (!f.indexed && f.hasAlpha && f.pixels.size() >= total && f.alphaBytes.size() >= total &&
        spanIsaInUse() == SpanIsa::Avx2) {
        mirroredRows16(f, firstRow, rowStep, rows, lastCol, n, out, outStride, bankAlpha, outEnd);
        return;
    }
#else
    (void)outEnd;
#endif
    blitPlain<-1>(f, firstRow, rowStep, rows, lastCol, n, out, outStride, lut, bankAlpha);
}

bool makeStamp(const SpriteFrame& f, const uint16_t* lut, ptrdiff_t outStride, Stamp& stamp) {
    stamp.width = stamp.height = stamp.count = 0;
    if (!prepared(f) || f.width <= 0 || f.height <= 0 || !small(f.width, f.height) ||
        (f.indexed && !lut))
        return false;
    const uint8_t* idx = f.indexed ? (f.fourBit ? f.indexBytes.data() : f.indices.data()) : nullptr;
    for (int y = 0, i = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x, ++i) {
            const uint8_t a = f.hasAlpha ? f.alphaBytes[static_cast<size_t>(i)] : 15;
            if (!a) continue;
            const uint16_t c = idx ? lut[idx[i]] : f.pixels[static_cast<size_t>(i)];
            stamp.pixels[stamp.count++] = {static_cast<int32_t>(y * outStride + x),
                                           blend565::spread(c), c, a};
        }
    stamp.width = f.width;
    stamp.height = f.height;
    return true;
}

}  // namespace spriteblit

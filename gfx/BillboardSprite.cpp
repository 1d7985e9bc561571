// Screen-aligned sprites: one reciprocal look-up for the scale and 8.8 texture
// stepping, no division per pixel. The texture's last row is drawn at the top.
#include <algorithm>

#include "gfx/Billboard.h"
#include "gfx/LeadingLanes.h"
#include "gfx/Rasterizer.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SpanFillSimd.h"
#include "gfx/Texture.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_SPRITE_AVX2 1
#endif

namespace {

constexpr int kTexelShift = 8;  // sprite texture coordinates are 8.8
constexpr int64_t kTexelOne = 1 << kTexelShift;

bool drawable(const Texture* t) {
    if (!t || !t->pixels || t->width == 0 || t->height == 0) return false;
    return (t->width & (t->width - 1)) == 0 && (t->height & (t->height - 1)) == 0;
}

// The rectangle of a sprite and where its texture walk starts after clipping.
struct SpriteRect {
    int64_t x0, y0, x1, y1;
    int64_t u, v;    // 8.8 texel position of the first drawn pixel
    int64_t du, dv;  // per pixel and per row
};

// Rejects and clamps the rectangle; false when nothing of it is on the screen.
bool clampRect(SpriteRect& s, int width, int height) {
    if (s.x0 >= width || s.x1 <= 0 || s.y0 >= height || s.y1 < 0) return false;
    if (s.x0 < 0) {
        s.u += -s.x0 * s.du;
        s.x0 = 0;
    }
    if (s.y0 < 0) {
        s.v += -s.y0 * s.dv;
        s.y0 = 0;
    }
    s.x1 = std::min<int64_t>(s.x1, width);
    s.y1 = std::min<int64_t>(s.y1, height);
    return s.x0 < s.x1 && s.y0 < s.y1;
}

// One row of a keyed or additive sprite, eight pixels at a time: pixel k reads
// texel ((u + k du) >> 8) & mask. The column needs only the low 32 bits of u
// (mask < 2^16), so the lanes step in 32 bits. Zero texels keep the pixel in both
// modes (an additive 0 adds nothing). The last 1..7 pixels go as eight whose lanes
// past the run add 0 or keep: the pixels after the run are written back as they
// were (the colour buffer's guard holds those past the last row).
template <bool Additive>
void spriteRow(uint16_t* p, int64_t n, const uint16_t* texRow, int64_t u, int64_t du,
               uint32_t mask) {
    using namespace spansimd;
    uint32_t u32 = static_cast<uint32_t>(u);
    const uint32_t du32 = static_cast<uint32_t>(du);
#ifdef __SSE2__
    if (n >= 4) {
        const __m128i m4 = _mm_set1_epi32(static_cast<int>(mask));
        const __m128i d4 = _mm_set1_epi32(static_cast<int>(4 * du32));
        __m128i u0 =
            _mm_setr_epi32(static_cast<int>(u32), static_cast<int>(u32 + du32),
                           static_cast<int>(u32 + 2 * du32), static_cast<int>(u32 + 3 * du32));
        __m128i u1 = _mm_add_epi32(u0, d4);
        const __m128i d8 = _mm_add_epi32(d4, d4);
        const __m128i zero = _mm_setzero_si128();
        for (; n > 0; n -= 8, p += 8) {
            __m128i t = gather8(texRow, _mm_and_si128(_mm_srli_epi32(u0, kTexelShift), m4),
                                _mm_and_si128(_mm_srli_epi32(u1, kTexelShift), m4));
            if (n < 8)
                t = _mm_and_si128(
                    t, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 8 - n)));
            u0 = _mm_add_epi32(u0, d8);
            u1 = _mm_add_epi32(u1, d8);
            const __m128i clear = _mm_cmpeq_epi16(t, zero);
            // A glow's black surround adds nothing: those blocks stay as they are.
            if (Additive && _mm_movemask_epi8(clear) == 0xFFFF) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i out =
                Additive ? addSaturate8(d, t) : _mm_or_si128(_mm_and_si128(clear, d), t);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
        }
        return;
    }
#endif
    for (; n > 0; --n, ++p, u32 += du32) {
        const uint16_t texel = texRow[(u32 >> kTexelShift) & mask];
        if (texel != 0) *p = Additive ? addSaturate565(*p, texel) : texel;
    }
}

#ifdef KORVANE_SPRITE_AVX2
// The same rows sixteen pixels a step with hardware gathers, where the span forms in
// use are the AVX2 ones (only these functions use AVX2). Texels are gathered as 32-bit
// pairs (texels 2k and 2k + 1 of a row at least two wide), so no gather reads past the
// row; a lane's own texel is picked by a shift. The last 1..15 pixels go as sixteen
// whose lanes past the run add 0 or keep, as in spriteRow.
#define KORVANE_SPRITE_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

using lanemask::kLeading16;

// addSaturate8 (gfx/SpanFillSimd.h) on sixteen colours.
KORVANE_SPRITE_AVX2_INLINE __m256i addSaturate16(__m256i a, __m256i b) {
    __m256i s = _mm256_add_epi16(a, b);
    const __m256i x = _mm256_xor_si256(a, b);
    const __m256i c5 = _mm256_and_si256(_mm256_xor_si256(x, s), _mm256_set1_epi16(0x20));
    s = _mm256_sub_epi16(s, c5);
    const __m256i c11 = _mm256_and_si256(_mm256_xor_si256(x, s), _mm256_set1_epi16(0x800));
    s = _mm256_sub_epi16(s, c11);
    const __m256i red = _mm256_add_epi16(_mm256_srli_epi16(a, 11), _mm256_srli_epi16(b, 11));
    const __m256i redTop = _mm256_and_si256(_mm256_cmpgt_epi16(red, _mm256_set1_epi16(31)),
                                            _mm256_set1_epi16(static_cast<short>(0xF000)));
    const __m256i c = _mm256_or_si256(c5, c11);
    return _mm256_or_si256(_mm256_or_si256(s, redTop),
                           _mm256_sub_epi16(c, _mm256_srli_epi16(c, 4)));
}

// The lanes of a sprite's rows, which all step by the same du: lanes a hold the even
// pixels, b the odd ones, so that their texels interleave into pixel order with one
// blend.
struct Lanes16 {
    __m256i offsetA, offsetB, step, pairMask;
};
KORVANE_SPRITE_AVX2_INLINE Lanes16 lanes16(int64_t du, uint32_t mask) {
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(du)));
    const __m256i a = _mm256_mullo_epi32(du8, _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14));
    return {a, _mm256_add_epi32(a, du8), _mm256_slli_epi32(du8, 4),
            _mm256_set1_epi32(static_cast<int>(mask >> 1))};
}

// One row: spriteRow's pixels. u is 8.8: the pair is u >> 9, the half bit 8.
template <bool Additive>
KORVANE_SPRITE_AVX2_INLINE void row16(const Lanes16& l, uint16_t* p, int64_t n,
                                      const uint16_t* texRow, int64_t u, int64_t du,
                                      uint32_t mask) {
    uint32_t u32 = static_cast<uint32_t>(u);
    if (n < 4) {
        for (const uint32_t du32 = static_cast<uint32_t>(du); n > 0; --n, ++p, u32 += du32) {
            const uint16_t texel = texRow[(u32 >> kTexelShift) & mask];
            if (texel != 0) *p = Additive ? addSaturate565(*p, texel) : texel;
        }
        return;
    }
    const __m256i start = _mm256_set1_epi32(static_cast<int>(u32));
    __m256i ua = _mm256_add_epi32(start, l.offsetA);
    __m256i ub = _mm256_add_epi32(start, l.offsetB);
    const __m256i half = _mm256_set1_epi32(16);
    const __m256i zero = _mm256_setzero_si256();
    const int* pairs = reinterpret_cast<const int*>(texRow);
    for (; n > 0; n -= 16, p += 16) {
        const __m256i ga = _mm256_i32gather_epi32(
            pairs, _mm256_and_si256(_mm256_srli_epi32(ua, kTexelShift + 1), l.pairMask), 4);
        const __m256i gb = _mm256_i32gather_epi32(
            pairs, _mm256_and_si256(_mm256_srli_epi32(ub, kTexelShift + 1), l.pairMask), 4);
        const __m256i ta =
            _mm256_srlv_epi32(ga, _mm256_and_si256(_mm256_srli_epi32(ua, kTexelShift - 4), half));
        const __m256i tb = _mm256_sllv_epi32(
            gb, _mm256_andnot_si256(_mm256_srli_epi32(ub, kTexelShift - 4), half));
        __m256i t = _mm256_blend_epi16(ta, tb, 0xAA);
        if (n < 16)
            t = _mm256_and_si256(
                t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLeading16 + 16 - n)));
        ua = _mm256_add_epi32(ua, l.step);
        ub = _mm256_add_epi32(ub, l.step);
        const __m256i clear = _mm256_cmpeq_epi16(t, zero);
        if (Additive && _mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i out = Additive ? addSaturate16(d, t) : _mm256_blendv_epi8(t, d, clear);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
    }
}
#endif

// The keyed and additive rows run eight at a time unless the plain walk is asked for.
struct FastRow {
    bool on;
    bool additive;
    bool run(uint16_t* p, int64_t n, const uint16_t* texRow, int64_t u, int64_t du,
             uint32_t mask) const {
        if (!on) return false;
        if (additive) {
            spriteRow<true>(p, n, texRow, u, du, mask);
        } else {
            spriteRow<false>(p, n, texRow, u, du, mask);
        }
        return true;
    }
};

// Whether the sprite rows of this texture may run sixteen a step.
bool wideRows(const Texture& t) {
#ifdef KORVANE_SPRITE_AVX2
    return t.width >= 2 && spanIsaInUse() == SpanIsa::Avx2;
#else
    (void)t;
    return false;
#endif
}

// Square textures: rows wrap with the width mask too.
template <class Plot>
void walkSprite(const SpriteRect& s, const Texture& t, int width, uint16_t* buffer, Plot plot,
                FastRow fast = {false, false}) {
    const int64_t mask = t.widthMask;
    int64_t v = s.v;
    for (int64_t y = s.y0; y < s.y1; ++y, v += s.dv) {
        const uint16_t* texRow = t.pixels + (((v >> kTexelShift) & mask) << t.widthLog2);
        uint16_t* row = buffer + y * width;
        if (fast.run(row + s.x0, s.x1 - s.x0, texRow, s.u, s.du, static_cast<uint32_t>(mask)))
            continue;
        int64_t u = s.u;
        for (int64_t x = s.x0; x < s.x1; ++x, u += s.du) {
            plot(row[x], texRow[(u >> kTexelShift) & mask], y, y * width + x);
        }
    }
}

// The lit columns of a sprite row (Texture::litSpans): the columns left out hold
// texel 0, which neither the keyed nor the additive sprite draws. The texel column
// rises with x and never wraps (the walk spans less than the texture's side), so
// each row's lit range is one run of pixels, [x0, x1) from u on; false when the
// texture row has no lit texel.
struct LitRow {
    int64_t x0, x1, u;
    const uint16_t* texRow;
};
inline bool litRow(const SpriteRect& s, const Texture& t, int64_t v, LitRow& row) {
    const int64_t r = (v >> kTexelShift) & t.widthMask;
    const uint8_t* lit = t.litSpans.get();
    const int64_t first = lit[2 * r], last = lit[2 * r + 1];
    if (first > last) return false;
    // Pixel x reads column (s.u + (x - x0) du) >> 8: the first reading `first` and
    // the first past `last`.
    const int64_t from = first * kTexelOne - s.u;
    const int64_t to = (last + 1) * kTexelOne - s.u;
    row.x0 = s.x0 + (from > 0 ? (from + s.du - 1) / s.du : 0);
    row.x1 = std::min(s.x1, s.x0 + (to > 0 ? (to + s.du - 1) / s.du : 0));
    row.texRow = t.pixels + (r << t.widthLog2);
    row.u = s.u + (row.x0 - s.x0) * s.du;
    return true;
}

// The walk over only the lit columns of each row.
template <class Plot>
void walkLitSprite(const SpriteRect& s, const Texture& t, int width, uint16_t* buffer, Plot plot,
                   FastRow fast = {false, false}) {
    const int64_t mask = t.widthMask;
    int64_t v = s.v;
    for (int64_t y = s.y0; y < s.y1; ++y, v += s.dv) {
        LitRow l;
        if (!litRow(s, t, v, l)) continue;
        uint16_t* row = buffer + y * width;
        int64_t u = l.u;
        if (l.x0 < l.x1 &&
            fast.run(row + l.x0, l.x1 - l.x0, l.texRow, u, s.du, static_cast<uint32_t>(mask)))
            continue;
        for (int64_t x = l.x0; x < l.x1; ++x, u += s.du)
            plot(row[x], l.texRow[(u >> kTexelShift) & mask], y, y * width + x);
    }
}

#ifdef KORVANE_SPRITE_AVX2
// A whole keyed or additive sprite sixteen pixels a step: walkSprite's rows, or
// walkLitSprite's with Lit.
template <bool Additive, bool Lit>
__attribute__((target("avx2"))) void sprite16(const SpriteRect& s, const Texture& t, int width,
                                              uint16_t* buffer) {
    const uint32_t mask = t.widthMask;
    const Lanes16 lanes = lanes16(s.du, mask);
    int64_t v = s.v;
    for (int64_t y = s.y0; y < s.y1; ++y, v += s.dv) {
        uint16_t* row = buffer + y * width;
        if constexpr (Lit) {
            LitRow l;
            if (!litRow(s, t, v, l) || l.x0 >= l.x1) continue;
            row16<Additive>(lanes, row + l.x0, l.x1 - l.x0, l.texRow, l.u, s.du, mask);
        } else {
            const uint16_t* texRow = t.pixels + (((v >> kTexelShift) & mask) << t.widthLog2);
            row16<Additive>(lanes, row + s.x0, s.x1 - s.x0, texRow, s.u, s.du, mask);
        }
    }
}
#endif

// Draws a keyed or additive sprite sixteen pixels a step where it may (wideRows);
// false where it was not drawn.
template <bool Lit>
bool drawWide(const SpriteRect& s, const Texture& t, int width, uint16_t* buffer, int mode,
              bool fast) {
#ifdef KORVANE_SPRITE_AVX2
    if (!fast || mode == SpriteMode::kDither || !wideRows(t)) return false;
    if (mode == SpriteMode::kAdditive) {
        sprite16<true, Lit>(s, t, width, buffer);
    } else {
        sprite16<false, Lit>(s, t, width, buffer);
    }
    return true;
#else
    (void)s, (void)t, (void)width, (void)buffer, (void)mode, (void)fast;
    return false;
#endif
}

// Keyed, additive and the stretched dither (keyed on 0 too); not the square dither.
void drawLitSpriteMode(const SpriteRect& s, const Texture& t, int width, uint16_t* buffer, int mode,
                       bool fast) {
    if (drawWide<true>(s, t, width, buffer, mode, fast)) return;
    if (mode == SpriteMode::kAdditive) {
        walkLitSprite(s, t, width, buffer,
                      [](uint16_t& p, uint16_t texel, int64_t, int64_t) {
                          if (texel != 0) p = addSaturate565(p, texel);
                      },
                      {fast, true});
    } else if (mode == SpriteMode::kDither) {
        walkLitSprite(s, t, width, buffer,
                      [](uint16_t& p, uint16_t texel, int64_t row, int64_t index) {
                          if (((row ^ index) & 1) == 0 && texel != 0) p = texel;
                      });
    } else {
        walkLitSprite(s, t, width, buffer,
                      [](uint16_t& p, uint16_t texel, int64_t, int64_t) {
                          if (texel != 0) p = texel;
                      },
                      {fast, false});
    }
}

void drawSpriteMode(const SpriteRect& s, const Texture& t, int width, uint16_t* buffer, int mode,
                    bool squareDither, bool fast) {
    if (drawWide<false>(s, t, width, buffer, mode, fast)) return;
    switch (mode) {
        case SpriteMode::kDither:
            walkSprite(s, t, width, buffer,
                       [squareDither](uint16_t& p, uint16_t texel, int64_t row, int64_t index) {
                           if (((row ^ index) & 1) != 0) return;
                           // The square form writes black and skips bright texels; the stretched
                           // form is keyed on 0 like the others.
                           if (squareDither ? (texel & 0xF000) == 0 : texel != 0) p = texel;
                       });
            break;
        case SpriteMode::kAdditive:
            walkSprite(s, t, width, buffer,
                       [](uint16_t& p, uint16_t texel, int64_t, int64_t) {
                           if (texel != 0) p = addSaturate565(p, texel);
                       },
                       {fast, true});
            break;
        default:
            walkSprite(s, t, width, buffer,
                       [](uint16_t& p, uint16_t texel, int64_t, int64_t) {
                           if (texel != 0) p = texel;
                       },
                       {fast, false});
            break;
    }
}

}  // namespace

void Rasterizer::drawSprite(int32_t x, int32_t y, int32_t depth, const Texture* texture,
                            int32_t size, int32_t focal, int mode) {
    if (!drawable(texture) || depth <= 0) return;
    const bool fastSprites = !useReferenceSpans && texture->widthMask <= 0xFFFF;
    const int64_t c = (int64_t{focal} * recip22At(depth) + 31) >> 6;
    const int64_t n = (int64_t{size} * c + 0x7FFF) >> 16;
    if (n <= 0) return;
    const int64_t half = n >> 1;
    const int64_t d = int64_t{texture->height} * kTexelOne / n;
    SpriteRect s{int64_t{x} - half,
                 int64_t{y} - half,
                 int64_t{x} + half,
                 int64_t{y} + half,
                 0,
                 int64_t{texture->height - 1} * kTexelOne,
                 d,
                 -d};
    if (!clampRect(s, width_, height_)) return;
    // The dithered form writes black where the texture is 0: it walks everything.
    if (texture->litSpans && mode != SpriteMode::kDither && d > 0 &&
        texture->width == texture->height) {
        drawLitSpriteMode(s, *texture, width_, colourBuffer, mode, fastSprites);
        return;
    }
    drawSpriteMode(s, *texture, width_, colourBuffer, mode, true, fastSprites);
}

void Rasterizer::drawSpriteStretched(int32_t x, int32_t y, int32_t depth, const Texture* texture,
                                     int32_t width, int32_t height, int32_t focal, int mode,
                                     int32_t u0, int32_t u1) {
    if (!drawable(texture) || depth <= 0) return;
    const bool fastSprites = !useReferenceSpans && texture->widthMask <= 0xFFFF;
    const int64_t c = (int64_t{focal} * recip22At(depth) + 31) >> 6;
    const int64_t nw = (int64_t{width} * c + 0x7FFF) >> 16;
    const int64_t nh = (int64_t{height} * c + 0x7FFF) >> 16;
    if (nw <= 0 || nh <= 0) return;
    const int64_t start = int64_t{u0 & 0xFFFFFF} * kTexelOne;
    const int64_t du = (int64_t{u1 & 0xFFFFFF} - (u0 & 0xFFFFFF)) * kTexelOne / nw;
    const int64_t dv = int64_t{texture->height} * kTexelOne / nh;
    SpriteRect s{int64_t{x} - (nw >> 1),
                 int64_t{y} - (nh >> 1),
                 int64_t{x} + (nw >> 1),
                 int64_t{y} + (nh >> 1),
                 start,
                 int64_t{texture->height - 1} * kTexelOne,
                 du,
                 -dv};
    // The lit columns serve while the texel window runs forward inside one row.
    const bool lit = texture->litSpans && texture->width == texture->height && du > 0 &&
                     start + (s.x1 - s.x0 - 1) * du < int64_t{texture->width} * kTexelOne;
    if (!clampRect(s, width_, height_)) return;
    if (lit) {
        drawLitSpriteMode(s, *texture, width_, colourBuffer, mode, fastSprites);
        return;
    }
    drawSpriteMode(s, *texture, width_, colourBuffer, mode, false, fastSprites);
}

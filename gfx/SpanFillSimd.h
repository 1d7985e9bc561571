#pragma once
// Eight-pixel building blocks of the fast span fillers and sprite walks
// (SSE2): lane set-up, texel gathers and the RGB565 adds on eight colours.
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx/SpanFill.h"

namespace spansimd {

// Kept inline whatever the caller's size: a call would spill the lanes.
#define KORVANE_SIMD_INLINE inline __attribute__((always_inline))

// Eight lanes set, then eight clear: loaded from kLeadingLanes + 8 - n, the first n lanes are set.
inline constexpr uint16_t kLeadingLanes[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                               0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

#ifdef __SSE2__
// The first four values of u and of v along a run, and their steps over four
// pixels, built with vector operations from one (u, v) pair and one step pair.
struct Lanes {
    __m128i u, v, u4, v4;
};
KORVANE_SIMD_INLINE Lanes lanes(uint32_t u, uint32_t du, uint32_t v, uint32_t dv) {
    const __m128i x = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(u)),
                                         _mm_cvtsi32_si128(static_cast<int>(v)));
    const __m128i s = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(du)),
                                         _mm_cvtsi32_si128(static_cast<int>(dv)));
    const __m128i x2 = _mm_unpacklo_epi64(x, x);  // u, v, u, v
    const __m128i s2 = _mm_unpacklo_epi64(s, s);  // du, dv, du, dv
    const __m128i a = _mm_add_epi32(x2, _mm_unpacklo_epi64(_mm_setzero_si128(), s));  // pixels 0, 1
    const __m128i b = _mm_add_epi32(a, _mm_add_epi32(s2, s2));                        // pixels 2, 3
    const __m128i s4 = _mm_slli_epi32(s2, 2);
    return {_mm_castps_si128(
                _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0))),
            _mm_castps_si128(
                _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1))),
            _mm_shuffle_epi32(s4, _MM_SHUFFLE(0, 0, 0, 0)),
            _mm_shuffle_epi32(s4, _MM_SHUFFLE(1, 1, 1, 1))};
}

// Gathers the eight texels whose indices are the low halves of the 32-bit lanes.
KORVANE_SIMD_INLINE __m128i gather8(const uint16_t* tex, __m128i i0, __m128i i1) {
    __m128i t = _mm_cvtsi32_si128(tex[_mm_extract_epi16(i0, 0)]);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i0, 2)], 1);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i0, 4)], 2);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i0, 6)], 3);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i1, 0)], 4);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i1, 2)], 5);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i1, 4)], 6);
    t = _mm_insert_epi16(t, tex[_mm_extract_epi16(i1, 6)], 7);
    return t;
}

// addSaturate565 on eight colours. The blue and green carries are found as in
// the scalar form; the red carry out of 16 bits from the red fields alone,
// which is what is left of it once the lower carries are taken out.
KORVANE_SIMD_INLINE __m128i addSaturate8(__m128i a, __m128i b) {
    __m128i s = _mm_add_epi16(a, b);
    const __m128i x = _mm_xor_si128(a, b);
    const __m128i c5 = _mm_and_si128(_mm_xor_si128(x, s), _mm_set1_epi16(0x20));
    s = _mm_sub_epi16(s, c5);
    const __m128i c11 = _mm_and_si128(_mm_xor_si128(x, s), _mm_set1_epi16(0x800));
    s = _mm_sub_epi16(s, c11);
    const __m128i red = _mm_add_epi16(_mm_srli_epi16(a, 11), _mm_srli_epi16(b, 11));
    const __m128i redTop = _mm_and_si128(_mm_cmpgt_epi16(red, _mm_set1_epi16(31)),
                                         _mm_set1_epi16(static_cast<short>(0xF000)));
    const __m128i c = _mm_or_si128(c5, c11);
    return _mm_or_si128(_mm_or_si128(s, redTop), _mm_sub_epi16(c, _mm_srli_epi16(c, 4)));
}

// Gathers the eight entries whose indices are the eight 16-bit lanes.
KORVANE_SIMD_INLINE __m128i gather8w(const uint16_t* tab, __m128i i) {
    __m128i t = _mm_cvtsi32_si128(tab[_mm_extract_epi16(i, 0)]);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 1)], 1);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 2)], 2);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 3)], 3);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 4)], 4);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 5)], 5);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 6)], 6);
    t = _mm_insert_epi16(t, tab[_mm_extract_epi16(i, 7)], 7);
    return t;
}

// looseAdd565 on eight colours. The 32-bit form's carry into bit 16 is the
// carry out of the top bit, found from the operands and the 16-bit sum.
KORVANE_SIMD_INLINE __m128i looseAdd8(__m128i a, __m128i b) {
    const __m128i s = _mm_add_epi16(a, b);
    const __m128i c = _mm_and_si128(_mm_xor_si128(_mm_xor_si128(a, b), s), _mm_set1_epi16(0x0820));
    const __m128i out = _mm_or_si128(_mm_and_si128(a, b), _mm_andnot_si128(s, _mm_or_si128(a, b)));
    const __m128i top =
        _mm_and_si128(_mm_srai_epi16(out, 15), _mm_set1_epi16(static_cast<short>(0xF000)));
    return _mm_or_si128(_mm_or_si128(s, _mm_sub_epi16(c, _mm_srli_epi16(c, 4))), top);
}
#endif

}  // namespace spansimd

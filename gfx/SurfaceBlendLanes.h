#pragma once
// The 2D blends sixteen pixels at a time, where the AVX2 forms are in use.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace blend565 {

// (x * wx + y * wy) >> kShift in each 16-bit lane.
template <int kShift>
inline __attribute__((always_inline, target("avx2"))) __m256i weighLanes16(__m256i x, __m256i y,
                                                                          __m256i wx,
                                                                          __m256i wy) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(x, wx), _mm256_mullo_epi16(y, wy)), kShift);
}

// weighLanes16 per channel of sixteen RGB565 pixels, each channel on its own in 16-bit
// lanes (the caller's weights keep a sum below 2^16), packed again.
template <int kShift>
inline __attribute__((always_inline, target("avx2"))) __m256i weighChannels16(__m256i a,
                                                                             __m256i b,
                                                                             __m256i wa,
                                                                             __m256i wb) {
    const __m256i six = _mm256_set1_epi16(63), five = _mm256_set1_epi16(31);
    const __m256i red =
        weighLanes16<kShift>(_mm256_srli_epi16(a, 11), _mm256_srli_epi16(b, 11), wa, wb);
    const __m256i green = weighLanes16<kShift>(_mm256_and_si256(_mm256_srli_epi16(a, 5), six),
                                               _mm256_and_si256(_mm256_srli_epi16(b, 5), six),
                                               wa, wb);
    const __m256i blue =
        weighLanes16<kShift>(_mm256_and_si256(a, five), _mm256_and_si256(b, five), wa, wb);
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)), blue);
}

}  // namespace blend565

#endif

#include "gfx/PixelBlock.h"

#include "gfx/SpanFillCommon.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace {

// 32-byte loads and stores, 128 pixels a step.
__attribute__((target("avx2"))) void copyPixelsAvx2(uint16_t* dst, const uint16_t* src, size_t n) {
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m256i* s = reinterpret_cast<const __m256i*>(src + i);
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1),
                      c = _mm256_loadu_si256(s + 2), e = _mm256_loadu_si256(s + 3),
                      f = _mm256_loadu_si256(s + 4), g = _mm256_loadu_si256(s + 5),
                      h = _mm256_loadu_si256(s + 6), k = _mm256_loadu_si256(s + 7);
        _mm256_storeu_si256(d, a);
        _mm256_storeu_si256(d + 1, b);
        _mm256_storeu_si256(d + 2, c);
        _mm256_storeu_si256(d + 3, e);
        _mm256_storeu_si256(d + 4, f);
        _mm256_storeu_si256(d + 5, g);
        _mm256_storeu_si256(d + 6, h);
        _mm256_storeu_si256(d + 7, k);
    }
    copyPixels(dst + i, src + i, n - i);
}

}  // namespace

void copyPixelsWide(uint16_t* dst, const uint16_t* src, size_t n) {
    if (machineHasAvx2()) {
        copyPixelsAvx2(dst, src, n);
    } else {
        copyPixels(dst, src, n);
    }
}

#else

void copyPixelsWide(uint16_t* dst, const uint16_t* src, size_t n) {
    copyPixels(dst, src, n);
}

#endif

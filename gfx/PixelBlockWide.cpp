/*
 * Fills and copies runs of 16-bit pixels, sixteen to a 32-byte store, when built for x86-64 by GCC
 * or Clang; any other build forwards to the inline loops of PixelBlock.h. The Avx2 functions
 * execute their instructions without a test, so their caller must know the machine has them. The
 * Wide functions ask machineHasAvx2 on each call and pick the Avx2 form or the inline one. Both
 * halves of the #if define the same four functions, so callers need no condition of their own.
 */
#include "gfx/PixelBlock.h"

#include "gfx/SpanFillCommon.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// The target attribute permits AVX2 in this function alone, so the rest of the program can still
// run on older machines. The stores are unaligned, so p may be any pixel address. For n = 100: one
// step of 64, two of 16, then 4 single pixels.
__attribute__((target("avx2"))) void fillPixelsAvx2(uint16_t* p, size_t n, uint16_t colour) {
    const __m256i c = _mm256_set1_epi16(static_cast<short>(colour));
    for (; n >= 64; n -= 64, p += 64) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 16), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 48), c);
    }
    for (; n >= 16; n -= 16, p += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), c);
    for (; n > 0; --n) *p++ = colour;
}

// An always_inline function can only go into a caller whose target allows its instructions, so use
// these helpers from AVX2 functions alone.
#define KORVANE_COPY_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

// at counts pixels, not bytes.
KORVANE_COPY_AVX2_INLINE void copy16(uint16_t* dst, const uint16_t* src, size_t at) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at)));
}

// Here s + 1 and d + 1 advance by a whole vector of 16 pixels, so eight of them make 128.
KORVANE_COPY_AVX2_INLINE void copy128(uint16_t* dst, const uint16_t* src) {
    const __m256i* s = reinterpret_cast<const __m256i*>(src);
    __m256i* d = reinterpret_cast<__m256i*>(dst);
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

// For n = 300: one step of 256 leaves 44, which is two blocks and 12 pixels. The closing store
// then covers pixels 284 to 299, of which 284 to 287 were already written.
__attribute__((target("avx2"))) void copyPixelsAvx2(uint16_t* dst, const uint16_t* src, size_t n) {
    const size_t total = n;
    // 256 pixels a step (the present's frame), then the last whole blocks of sixteen in
    // one jump (a sky row is fifteen).
    for (; n >= 256; n -= 256, dst += 256, src += 256) {
        copy128(dst, src);
        copy128(dst + 128, src + 128);
    }
    // n is below 256 here, so blocks is 0 to 15 and the cases cover every value.
    const size_t blocks = n >> 4;
    // Entering at case k copies k blocks, from offset (k - 1) * 16 down to 0; each case relies on
    // falling through to the ones below it.
    switch (blocks) {
        case 15:
            copy16(dst, src, 224);
            [[fallthrough]];
        case 14:
            copy16(dst, src, 208);
            [[fallthrough]];
        case 13:
            copy16(dst, src, 192);
            [[fallthrough]];
        case 12:
            copy16(dst, src, 176);
            [[fallthrough]];
        case 11:
            copy16(dst, src, 160);
            [[fallthrough]];
        case 10:
            copy16(dst, src, 144);
            [[fallthrough]];
        case 9:
            copy16(dst, src, 128);
            [[fallthrough]];
        case 8:
            copy16(dst, src, 112);
            [[fallthrough]];
        case 7:
            copy16(dst, src, 96);
            [[fallthrough]];
        case 6:
            copy16(dst, src, 80);
            [[fallthrough]];
        case 5:
            copy16(dst, src, 64);
            [[fallthrough]];
        case 4:
            copy16(dst, src, 48);
            [[fallthrough]];
        case 3:
            copy16(dst, src, 32);
            [[fallthrough]];
        case 2:
            copy16(dst, src, 16);
            [[fallthrough]];
        case 1:
            copy16(dst, src, 0);
            [[fallthrough]];
        default:
            break;
    }
    // The cases used offsets from unmoved pointers, so the pointers pass the copied blocks only
    // now.
    dst += blocks << 4;
    src += blocks << 4;
    n &= 15;
    if (n == 0) return;
    // The last few pixels by one more store that ends at the last pixel, over pixels just
    // copied (the same values again).
    if (total >= 16) {
        // With n below 16 this starts before dst, which is valid only because at least one whole
        // block precedes it.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 16),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 16)));
        return;
    }
    // The whole run is 8 to 15 pixels: two overlapping stores cover it. For n = 11 they write
    // pixels 0 to 7 and 3 to 10.
    if (n >= 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 8),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 8)));
        return;
    }
    for (; n > 0; --n) *dst++ = *src++;
}

void copyPixelsWide(uint16_t* dst, const uint16_t* src, size_t n) {
    if (machineHasAvx2()) {
        copyPixelsAvx2(dst, src, n);
    } else {
        copyPixels(dst, src, n);
    }
}

void fillPixelsWide(uint16_t* p, size_t n, uint16_t colour) {
    if (machineHasAvx2()) {
        fillPixelsAvx2(p, n, colour);
    } else {
        fillPixels(p, n, colour);
    }
}

#else

// No AVX2 is used in this half, so here the name asks nothing of the machine.
void fillPixelsAvx2(uint16_t* p, size_t n, uint16_t colour) {
    fillPixels(p, n, colour);
}

void copyPixelsAvx2(uint16_t* dst, const uint16_t* src, size_t n) {
    copyPixels(dst, src, n);
}

void copyPixelsWide(uint16_t* dst, const uint16_t* src, size_t n) {
    copyPixels(dst, src, n);
}

void fillPixelsWide(uint16_t* p, size_t n, uint16_t colour) {
    fillPixels(p, n, colour);
}

#endif

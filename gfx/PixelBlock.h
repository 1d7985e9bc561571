#pragma once
// Fills and copies of whole pixel blocks in 16-byte stores: the clears of every
// frame and its present. (A library fill of this size steps byte by byte on some
// machines' string instructions; these loops do not depend on it.)
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// n pixels of colour from p on.
inline void fillPixels(uint16_t* p, size_t n, uint16_t colour) {
#ifdef __SSE2__
    const __m128i c = _mm_set1_epi16(static_cast<short>(colour));
    for (; n >= 32; n -= 32, p += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), c);
    }
    for (; n >= 8; n -= 8, p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
#endif
    for (; n > 0; --n) *p++ = colour;
}

// n bytes of value from p on.
inline void fillBytes(uint8_t* p, size_t n, uint8_t value) {
#ifdef __SSE2__
    const __m128i c = _mm_set1_epi8(static_cast<char>(value));
    for (; n >= 64; n -= 64, p += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48), c);
    }
    for (; n >= 16; n -= 16, p += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
#endif
    for (; n > 0; --n) *p++ = value;
}

// n pixels from src to dst; the blocks do not overlap.
inline void copyPixels(uint16_t* dst, const uint16_t* src, size_t n) {
#ifdef __SSE2__
    for (; n >= 32; n -= 32, dst += 32, src += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 24), d);
    }
    for (; n >= 8; n -= 8, dst += 8, src += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
#endif
    for (; n > 0; --n) *dst++ = *src++;
}

// fillPixels and copyPixels in 32-byte stores, for callers that know the machine has
// AVX2 (machineHasAvx2): the sky's rows and the colour buffer's clear.
void fillPixelsAvx2(uint16_t* p, size_t n, uint16_t colour);
void copyPixelsAvx2(uint16_t* dst, const uint16_t* src, size_t n);
// copyPixels and fillPixels in 32-byte steps where the machine has AVX2 (the present of
// every frame, the captions' bars).
void copyPixelsWide(uint16_t* dst, const uint16_t* src, size_t n);
void fillPixelsWide(uint16_t* p, size_t n, uint16_t colour);

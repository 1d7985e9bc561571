// The fast forms of the span fillers. Each draws exactly the pixels of its
// reference form (SpanFillReference.cpp); the common cases, square textures
// up to 256 wide, run eight pixels at a time with SSE2.
#include <cstring>

#include "gfx/PixelBlock.h"
#include "gfx/RasterMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SpanFillSimd.h"

using namespace rastermath;
using namespace spansimd;

namespace {

// Coordinates are kept shifted so that the texel column is the top LU bits of
// u and the row the top LV bits of v: one shift (and one mask) per index. A
// texture 2^LU wide and 2^LV (LV <= LU) high wraps its rows inside its height.
template <int LU, int LV>
struct Texels {
    // Texel coordinates come in with 16 fraction bits. Shifting left by 16 - LU drops the
    // whole-texel bits above the width, so the wrap at the texture's edge is the plain overflow of
    // 32-bit addition.
    static constexpr int kPreU = 16 - LU;
    static constexpr int kPreV = 16 - LV;
    // Taking the row bits of v straight down to their place above the column leaves fraction bits
    // below them, which this mask removes. For 32 by 16 texels it is 15 << 5, or 0x1E0.
    static constexpr uint32_t kRowMask = ((1u << LV) - 1) << LU;
    static KORVANE_SIMD_INLINE uint32_t index(uint32_t u, uint32_t v) {
        // Both arguments must already be shifted by kPreU and kPreV. For a width of 32, u = 33.5
        // is 0x218000; shifted left by 11 it becomes 0x0C000000 in 32 bits, and shifted right by
        // 27 it gives column 1, which is 33 wrapped at 32.
        return (u >> (32 - LU)) | ((v >> (32 - LU - LV)) & kRowMask);
    }
#ifdef __SSE2__
    static KORVANE_SIMD_INLINE __m128i index4(__m128i u, __m128i v) {
        // The same sum as index, four pixels at once; the two must stay equal, because a run can
        // begin with lanes and end pixel by pixel.
        return _mm_or_si128(_mm_srli_epi32(u, 32 - LU),
                            _mm_and_si128(_mm_srli_epi32(v, 32 - LU - LV),
                                          _mm_set1_epi32(static_cast<int>(kRowMask))));
    }
#endif
};
// With width and height equal, one shift serves both coordinates.
template <int L>
struct SquareTexels : Texels<L, L> {
    static constexpr int kPre = 16 - L;
};

// Keyed copy of n texels along a line of the texture (texel 0 keeps the pixel).
template <int L, int LV = L>
inline __attribute__((always_inline)) void keyedRun(uint16_t* p, int n, const uint16_t* tex,
                                                    uint32_t u, uint32_t du, uint32_t v,
                                                    uint32_t dv) {
    using T = Texels<L, LV>;
    // The steps are shifted along with the positions, so that from here on adding a step moves and
    // wraps in one operation.
    u <<= T::kPreU;
    du <<= T::kPreU;
    v <<= T::kPreV;
    dv <<= T::kPreV;
#ifdef __SSE2__
    // Eight pixels or more are needed here because the tail steps back over pixels of this same
    // run; a shorter run would make it reach before p.
    if (n >= 8) {
        const Lanes l = lanes(u, du, v, dv);
        __m128i u0 = l.u, v0 = l.v;
        const __m128i u4 = l.u4, v4 = l.v4;
        // u0 and v0 hold pixels 0 to 3 of the block, u1 and v1 pixels 4 to 7, each four steps
        // further on.
        __m128i u1 = _mm_add_epi32(u0, u4), v1 = _mm_add_epi32(v0, v4);
        const __m128i u8 = _mm_add_epi32(u4, u4), v8 = _mm_add_epi32(v4, v4);
        const __m128i zero = _mm_setzero_si128();
        // Where the texel is 0 it keeps the pixel; elsewhere t itself is the result.
        auto draw8 = [&](uint16_t * q, __m128i a0, __m128i a1, __m128i b0, __m128i b1)
            __attribute__((always_inline)) {
            const __m128i t = gather8(tex, T::index4(a0, b0), T::index4(a1, b1));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i keep = _mm_and_si128(_mm_cmpeq_epi16(t, zero), d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_or_si128(keep, t));
        };
        for (; n >= 16; n -= 16, p += 16) {
            draw8(p, u0, u1, v0, v1);
            draw8(p + 8, _mm_add_epi32(u0, u8), _mm_add_epi32(u1, u8), _mm_add_epi32(v0, v8),
                  _mm_add_epi32(v1, v8));
            u0 = _mm_add_epi32(u0, _mm_add_epi32(u8, u8));
            u1 = _mm_add_epi32(u1, _mm_add_epi32(u8, u8));
            v0 = _mm_add_epi32(v0, _mm_add_epi32(v8, v8));
            v1 = _mm_add_epi32(v1, _mm_add_epi32(v8, v8));
        }
        if (n >= 8) {
            draw8(p, u0, u1, v0, v1);
            u0 = _mm_add_epi32(u0, u8);
            u1 = _mm_add_epi32(u1, u8);
            v0 = _mm_add_epi32(v0, v8);
            v1 = _mm_add_epi32(v1, v8);
            p += 8;
            n -= 8;
        }
        // With 19 pixels, the loop above draws 16 and leaves n = 3; back is then 5, and the block
        // drawn here covers pixels 11 to 18. The coordinates go back by the same five steps, so
        // each pixel meets its own texel again.
        if (n > 0) {
            // The last few pixels: redraw the eight that end the run. A keyed copy
            // is idempotent, so the pixels drawn twice get the same texels again.
            const int back = 8 - n;
            const __m128i bu = _mm_set1_epi32(static_cast<int>(back * du));
            const __m128i bv = _mm_set1_epi32(static_cast<int>(back * dv));
            draw8(p - back, _mm_sub_epi32(u0, bu), _mm_sub_epi32(u1, bu), _mm_sub_epi32(v0, bv),
                  _mm_sub_epi32(v1, bv));
        }
        return;
    }
    if (n >= 5) {
        // A short run as eight pixels, the lanes past its end keeping their pixels
        // (the colour buffer's guard holds the few past the last row).
        const Lanes l = lanes(u, du, v, dv);
        // Reading the mask table from entry 8 - n puts n set lanes first: a run of 5 starts at
        // entry 3. The lanes after them turn their texel into 0, which the keyed copy below treats
        // as transparent.
        const __m128i valid =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 8 - n));
        const __m128i t =
            _mm_and_si128(gather8(tex, T::index4(l.u, l.v),
                                  T::index4(_mm_add_epi32(l.u, l.u4), _mm_add_epi32(l.v, l.v4))),
                          valid);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i keep = _mm_and_si128(_mm_cmpeq_epi16(t, _mm_setzero_si128()), d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(keep, t));
        return;
    }
#endif
    // With SSE2 only runs of up to four pixels come here; the wider forms above return when they
    // are done.
    for (; n > 0; --n, ++p, u += du, v += dv) {
        const uint16_t t = tex[T::index(u, v)];
        if (t != 0) *p = t;
    }
}

// room: pixels of the same row after the run that may be read and written back.
template <int L>
void additiveRun(uint16_t* p, int n, const uint16_t* tex, uint32_t u, uint32_t du, uint32_t v,
                 uint32_t dv, int room) {
    using T = SquareTexels<L>;
    u <<= T::kPre;
    du <<= T::kPre;
    v <<= T::kPre;
    dv <<= T::kPre;
#ifdef __SSE2__
    // Unlike a keyed copy, an addition must not be done twice on a pixel, so this loop never
    // overlaps blocks and the tail cannot step back as keyedRun does.
    if (n >= 8) {
        const Lanes l = lanes(u, du, v, dv);
        __m128i u0 = l.u, v0 = l.v;
        const __m128i u4 = l.u4, v4 = l.v4;
        __m128i u1 = _mm_add_epi32(u0, u4), v1 = _mm_add_epi32(v0, v4);
        const __m128i u8 = _mm_add_epi32(u4, u4), v8 = _mm_add_epi32(v4, v4);
        do {
            const __m128i t = gather8(tex, T::index4(u0, v0), T::index4(u1, v1));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), addSaturate8(d, t));
            u0 = _mm_add_epi32(u0, u8);
            u1 = _mm_add_epi32(u1, u8);
            v0 = _mm_add_epi32(v0, v8);
            v1 = _mm_add_epi32(v1, v8);
            p += 8;
            n -= 8;
        } while (n >= 8);
        // Three pixels left need a room of 5. Near the right edge, where the row has less, the
        // per-pixel loop below finishes the run instead.
        if (n > 0 && room >= 8 - n) {
            // The last few pixels as eight, the lanes past the end adding 0: the
            // pixels after the run (still in its row) are written back unchanged.
            const __m128i valid =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 8 - n));
            const __m128i t =
                _mm_and_si128(gather8(tex, T::index4(u0, v0), T::index4(u1, v1)), valid);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), addSaturate8(d, t));
            return;
        }
        // Lane 0 holds the position of the next undrawn pixel, already shifted, so the per-pixel
        // loop can carry on from it.
        u = static_cast<uint32_t>(_mm_cvtsi128_si32(u0));
        v = static_cast<uint32_t>(_mm_cvtsi128_si32(v0));
    }
#endif
    for (; n > 0; --n, ++p, u += du, v += dv) *p = addSaturate565(*p, tex[T::index(u, v)]);
}

// The perspective span after its start and guard: whole 16-pixel blocks
// between two exact texel positions, then the remainder.
template <int L, int LV = L>
void perspectiveBlocks(const Rasterizer& r, uint16_t* p, int64_t count, int64_t U, int64_t V,
                       int64_t I, int64_t dU, int64_t dV, int64_t dI) {
    const uint16_t* tex = r.texels.texels;
    const int64_t dU16 = mulw(16, dU), dV16 = mulw(16, dV), dI16 = mulw(16, dI);
    // The reciprocal at the end of one block is that of the next one's start, so it is carried
    // over in z0 and each block costs one look-up.
    int64_t z0 = r.recip22At(I >> 12);
    for (; count >= 16; count -= 16, p += 16) {
        I = addw(I, dI16);
        const int64_t z1 = r.recip22At(I >> 12);
        const int64_t us = mulw(z0, U >> 10), vs = mulw(z0, V >> 10);
        U = addw(U, dU16);
        V = addw(V, dV16);
        const int64_t ue = mulw(z1, U >> 10), ve = mulw(z1, V >> 10);
        // Inside a block the texel moves in a straight line between its two ends. From us = 0 to
        // ue = 0x100000 the step is 0x10000, one texel a pixel. The next block starts from its own
        // computed position, so what the shift by 4 cuts off does not add up along the span.
        keyedRun<L, LV>(p, 16, tex, static_cast<uint32_t>(us),
                        static_cast<uint32_t>(subw(ue, us) >> 4), static_cast<uint32_t>(vs),
                        static_cast<uint32_t>(subw(ve, vs) >> 4));
        z0 = z1;
    }
    if (count >= 2) {
        // For the 2 to 15 pixels left, multiplying by k and shifting right by 8 stands in for
        // dividing by count. The end position is worked out count pixels on, not sixteen, so the
        // reciprocal is not taken far beyond the span's end.
        const int64_t k = r.div256[count];
        const int64_t z1 = r.recip22At(addw(I, mulw(count, dI)) >> 12);
        const int64_t us = mulw(U >> 10, z0), vs = mulw(V >> 10, z0);
        const int64_t ue = mulw(z1, addw(U, mulw(count, dU)) >> 10);
        const int64_t ve = mulw(z1, addw(V, mulw(count, dV)) >> 10);
        keyedRun<L, LV>(p, static_cast<int>(count), tex, static_cast<uint32_t>(us),
                        static_cast<uint32_t>(mulw(subw(ue, us), k) >> 8),
                        static_cast<uint32_t>(vs),
                        static_cast<uint32_t>(mulw(subw(ve, vs), k) >> 8));
    } else if (count == 1 && L >= 5) {
        // A single pixel needs no end position and no step. The condition on L leaves a lone last
        // pixel undrawn for textures narrower than 32, so it decides which pixels appear and is
        // not just a shortcut.
        keyedRun<L, LV>(p, 1, tex, static_cast<uint32_t>(mulw(U >> 10, z0)), 0,
                        static_cast<uint32_t>(mulw(V >> 10, z0)), 0);
    }
}

// The keyed affine span over a texture 2^L wide and 2^LV high.
template <int L, int LV = L>
void affinePlain(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    // Cutting the gradients and positions to 32 bits loses nothing: the shift in keyedRun keeps
    // only the low 16 + L bits anyway.
    const uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    // The start is rounded down here, while perspectiveSpan and additiveSpan add 0x7FFF first. A
    // left edge at 0x18001 starts at pixel 1 in this form and at pixel 2 in those.
    int64_t start = left.x >> 16;
    // A span that begins left of the screen moves its texel position on by the hidden pixels: from
    // start = -3, u and v advance three steps and drawing begins at column 0.
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    const int width = r.width();
    // end is the column after the last pixel, so it may equal the width; a span wholly off either
    // side ends at the test below.
    if (end > width) end = width;
    if (start >= end) return;
    keyedRun<L, LV>(r.target + static_cast<size_t>(row) * width + start,
                    static_cast<int>(end - start), r.texels.texels, u, du, v, dv);
}

// The shade modes over a square texture 2^L wide: the reference form's pixels
// without its per-pixel choices. The caller has checked that no table read can
// leave its table.
template <int L, AffineMode M>
void affineShaded(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    using T = SquareTexels<L>;
    uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    int64_t start = left.x >> 16;
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    const int width = r.width();
    if (end > width) end = width;
    if (start >= end) return;
    u <<= T::kPre;
    du <<= T::kPre;
    v <<= T::kPre;
    dv <<= T::kPre;
    uint16_t* p = r.target + static_cast<size_t>(row) * width + start;
    const uint16_t* tex = r.texels.texels;
    const uint16_t* map = r.reflectionMap;
    // On a picture taller than wide, the colours begin kReflectionRowOffset rows further on.
    // reflectionFiller adds the same base in its size check, so the two must change together.
    const uint16_t* colours =
        r.reflectionColours +
        (width < r.height() ? static_cast<size_t>(Rasterizer::kReflectionRowOffset) * width : 0);
    const uint16_t* env = r.envTexels.texels;
    const uint32_t envBase = envOffsetFor(r.envOffset, r.envTexels);
    // The cap of 0x3FFF keeps every environment index below 16,384, however large the texture's
    // own mask is.
    const uint32_t envMask = r.envTexels.texelMask & 0x3FFF;
    const uint16_t add = static_cast<uint16_t>(r.addColour);
    int64_t n = end - start;
#ifdef __SSE2__
    // Four pixels are enough to begin, since a block of four to seven is drawn as eight with the
    // extra lanes masked.
    if (n >= 4) {
        const Lanes l = lanes(u, du, v, dv);
        __m128i u0 = l.u, v0 = l.v;
        __m128i u1 = _mm_add_epi32(u0, l.u4), v1 = _mm_add_epi32(v0, l.v4);
        const __m128i u8 = _mm_add_epi32(l.u4, l.u4), v8 = _mm_add_epi32(l.v4, l.v4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i envBase4 = _mm_set1_epi32(static_cast<int>(envBase));
        const __m128i envMask4 = _mm_set1_epi32(static_cast<int>(envMask));
        const __m128i add8 = _mm_set1_epi16(static_cast<short>(add));
        // The pixel offset from the reflection colours: a colour read from a pixel
        // this block writes must see it as the per-pixel order leaves it.
        const uintptr_t fromColours =
            (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(colours)) /
            sizeof(uint16_t);
        uintptr_t offset = fromColours;
        // Whole blocks of eight, and the last four to seven pixels as eight whose
        // lanes past the run keep their pixels (inside the colour buffer's guard).
        for (; n >= 4; n -= 8, p += 8, offset += 8) {
            // A run of 13 takes one whole block, then a masked block for the last 5, which leaves
            // n at -3 and nothing for the per-pixel loop. A run of 10 leaves n at 2, and those two
            // pixels go through that loop.
            const __m128i i0 = T::index4(u0, v0), i1 = T::index4(u1, v1);
            const __m128i valid = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(kLeadingLanes + 8 - (n >= 8 ? 8 : n)));
            const __m128i t = _mm_and_si128(gather8(tex, i0, i1), valid);
            __m128i shaded;
            if constexpr (M == AffineMode::Reflection) {
                // The map is read with the texture's own indices, so it needs an entry for every
                // texel.
                const __m128i m = gather8(map, i0, i1);
                // Entries 0..0xFFFF reach the block when it starts at most 0xFFFF
                // pixels after the colours or less than 8 before them; then any
                // entry within 8 of the block's offset (16-bit wrap: a few more
                // than needed) goes on per pixel.
                if (offset <= 0xFFFF) {
                    // The difference is 0 to 7 just when an entry names one of the eight pixels
                    // about to be written; masking with 0xFFF8 then leaves 0. At offset 100, entry
                    // 103 gives 3 and counts as a hit, entry 108 gives 8 and does not.
                    const __m128i from =
                        _mm_sub_epi16(m, _mm_set1_epi16(static_cast<short>(offset)));
                    const __m128i hit = _mm_cmpeq_epi16(
                        _mm_and_si128(from, _mm_set1_epi16(static_cast<short>(0xFFF8))), zero);
                    // Nothing of this block has been stored and its coordinates have not moved, so
                    // the per-pixel loop takes over at its first pixel and draws the whole rest of
                    // the span.
                    if (_mm_movemask_epi8(hit) != 0) break;
                } else if (offset + 8 < 8) {
                    break;
                }
                const __m128i c = gather8w(colours, m);
                // A quarter of each 565 channel: the shift lets low bits of one channel fall into
                // the next, and the mask removes them. White, 0xFFFF, becomes 0x39E7, which is 7,
                // 15 and 7 in red, green and blue.
                const __m128i q = _mm_and_si128(_mm_srli_epi16(c, 2), _mm_set1_epi16(0x39E7));
                // Set where the map entry is 0. Those lanes take the texel as it is; the others
                // get the quarter colour added.
                const __m128i mapped = _mm_cmpeq_epi16(m, zero);
                shaded = _mm_or_si128(_mm_and_si128(mapped, t),
                                      _mm_andnot_si128(mapped, looseAdd8(t, q)));
            } else if constexpr (M == AffineMode::Environment) {
                // The environment texel is picked by the texture index moved by a fixed base, and
                // the mask wraps the sum back into the table.
                const __m128i e0 = _mm_and_si128(_mm_add_epi32(i0, envBase4), envMask4);
                const __m128i e1 = _mm_and_si128(_mm_add_epi32(i1, envBase4), envMask4);
                shaded = looseAdd8(t, gather8(env, e0, e1));
            } else {
                shaded = looseAdd8(t, add8);
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Transparency is judged on the texel and not on the shaded value, which can be
            // nonzero where a colour was added to an empty texel. Lanes past the run had their
            // texel set to 0, so they keep their pixels by the same test.
            const __m128i clear = _mm_cmpeq_epi16(t, zero);
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(p),
                _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, shaded)));
            u0 = _mm_add_epi32(u0, u8);
            u1 = _mm_add_epi32(u1, u8);
            v0 = _mm_add_epi32(v0, v8);
            v1 = _mm_add_epi32(v1, v8);
        }
        // After a break or a short remainder, lane 0 is the next pixel to draw; when the masked
        // block finished the run, n is negative and these values go unused.
        u = static_cast<uint32_t>(_mm_cvtsi128_si32(u0));
        v = static_cast<uint32_t>(_mm_cvtsi128_si32(v0));
    }
#endif
    for (; n > 0; --n, ++p, u += du, v += dv) {
        const uint32_t i = T::index(u, v);
        const uint16_t texel = tex[i];
        if (texel == 0) continue;
        if constexpr (M == AffineMode::Reflection) {
            const uint32_t m = map[i];
            *p = m != 0 ? looseAdd565(texel, quarter565(colours[m])) : texel;
        } else if constexpr (M == AffineMode::Environment) {
            *p = looseAdd565(texel, env[(i + envBase) & envMask]);
        } else {
            *p = looseAdd565(texel, add);
        }
    }
}

// The perspective span's start and guard, then its blocks.
template <int L, int LV = L>
void perspectiveSpan(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    int64_t dU = r.gradientU, dV = r.gradientV, dI = r.gradientI;
    int64_t U = left.u, V = left.v, I = left.i;
    // Rounds to the nearest pixel with an exact half going down: 0x18000 gives 1, 0x18001 gives 2.
    // This is the rounding eachRow uses to decide whether a row is drawn.
    int64_t start = addw(left.x, 0x7FFF) >> 16;
    // start is negative here, so subtracting start times the gradient moves forward: from -3, U
    // gains three steps of dU.
    if (start < 0) {
        U = subw(U, mulw(start, dU));
        V = subw(V, mulw(start, dV));
        I = subw(I, mulw(start, dI));
        start = 0;
    }
    const int width = r.width();
    if (end > width) end = width;
    if (start >= end) return;
    if (I < 0 || I > 0x801FFFF) I = dI = 0;
    perspectiveBlocks<L, LV>(r, r.target + static_cast<size_t>(row) * width + start, end - start, U,
                             V, I, dU, dV, dI);
}

template <int L>
void additiveSpan(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    const uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    int64_t start = addw(left.x, 0x7FFF) >> 16;
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    const int width = r.width();
    if (end > width) end = width;
    if (start >= end) return;
    // The last argument is the number of pixels from the span's end to the right edge, so
    // additiveRun writes back only pixels of this row.
    additiveRun<L>(r.target + static_cast<size_t>(row) * width + start,
                   static_cast<int>(end - start), r.texels.texels, u, du, v, dv,
                   static_cast<int>(width - end));
}

// The reference forms are members of Rasterizer; these wrappers give them the plain function
// signature that the tables and eachRow take.
void affineReference(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    r.spanAffineReference(row, left, end);
}
void perspectiveReference(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    r.spanPerspectiveReference(row, left, end);
}
void additiveReference(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    r.spanAdditiveReference(row, left, end);
}
void shadowReference(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    r.spanShadowReference(row, left, end);
}

// A row filler over a run of rows: F for each row the run draws.
template <Rasterizer::RowSpan F>
void eachRow(Rasterizer& r, SpanRows& s) {
    const int width = r.width();
    for (;;) {
        for (; s.y < s.until; ++s.y) {
            // Both edges round the same way, and the right one is exclusive: edges at 0x18000 and
            // 0x48000 give columns 1 to 3.
            const int64_t leftX = addw(s.left.x, 0x7fff) >> 16;
            const int64_t rightX = addw(s.right, 0x7fff) >> 16;
            // F relies on this test only for skipping rows with nothing to show; clipping to the
            // screen is still its own work.
            if (leftX < width && rightX >= 1 && leftX < rightX)
                F(r, static_cast<int>(s.y), s.left, rightX);
            // The edges step on rows that draw nothing too, otherwise every later row of the
            // triangle would be displaced.
            s.left.x = addw(s.left.x, s.step.x);
            s.left.u = addw(s.left.u, s.step.u);
            s.left.v = addw(s.left.v, s.step.v);
            s.left.i = addw(s.left.i, s.step.i);
            s.right = addw(s.right, s.rightStep);
        }
        // Rows up to until share one set of edge steps. If the run goes on beyond it, turn() is
        // called before the next stretch; otherwise the run is finished.
        if (s.end <= s.until) return;
        s.turn();
    }
}

// A filler chosen for a triangle in both forms.
struct Filler {
    // Both must draw the same pixels: row handles one span for the caller, rows walks a whole run
    // with a single indirect call.
    Rasterizer::RowSpan row;
    Rasterizer::RowsSpan rows;
};
// Builds the pair from one row filler, so its two forms cannot differ.
template <Rasterizer::RowSpan F>
constexpr Filler single() {
    return {F, &eachRow<F>};
}

// Textures 32 to 256 wide and half or a quarter as high (walls and signs): 0 for
// half, 1 for a quarter, else -1 (the reference form draws them).
int rectRowsBelow(const TexelSource& t) {
    if (t.wrapsSquare() || t.widthLog2 < 5 || t.widthLog2 > 8) return -1;
    // Shifting the row mask down gives the height less one. For 128 by 32 it is 0xF80 >> 7 = 31;
    // adding 1 gives 32, whose log is 5, so below is 2 and the answer is 1, a quarter. The result
    // is also the second index into the rectangle tables.
    const int below = t.widthLog2 - __builtin_ctz((t.rowMask >> t.widthLog2) + 1);
    return below == 1 || below == 2 ? below - 1 : -1;
}

// The entries follow the member order of SpanForms, and each table of rows mirrors its table of
// single spans. The plain tables are indexed by the width's log less 5, the square perspective
// ones by the log itself with the reference form at 0. 0xFFFF is the highest colour index a 16-bit
// map entry can ask for.
constexpr SpanForms kSse2Forms = {
    {&affinePlain<5>, &affinePlain<6>, &affinePlain<7>, &affinePlain<8>},
    {{&affinePlain<5, 4>, &affinePlain<5, 3>},
     {&affinePlain<6, 5>, &affinePlain<6, 4>},
     {&affinePlain<7, 6>, &affinePlain<7, 5>},
     {&affinePlain<8, 7>, &affinePlain<8, 6>}},
    {&perspectiveReference, &perspectiveSpan<1>, &perspectiveSpan<2>, &perspectiveSpan<3>,
     &perspectiveSpan<4>, &perspectiveSpan<5>, &perspectiveSpan<6>, &perspectiveSpan<7>,
     &perspectiveSpan<8>},
    {{&perspectiveSpan<5, 4>, &perspectiveSpan<5, 3>},
     {&perspectiveSpan<6, 5>, &perspectiveSpan<6, 4>},
     {&perspectiveSpan<7, 6>, &perspectiveSpan<7, 5>},
     {&perspectiveSpan<8, 7>, &perspectiveSpan<8, 6>}},
    &affineShaded<8, AffineMode::Reflection>,
    0xFFFF,
    {&eachRow<&affinePlain<5>>, &eachRow<&affinePlain<6>>, &eachRow<&affinePlain<7>>,
     &eachRow<&affinePlain<8>>},
    {{&eachRow<&affinePlain<5, 4>>, &eachRow<&affinePlain<5, 3>>},
     {&eachRow<&affinePlain<6, 5>>, &eachRow<&affinePlain<6, 4>>},
     {&eachRow<&affinePlain<7, 6>>, &eachRow<&affinePlain<7, 5>>},
     {&eachRow<&affinePlain<8, 7>>, &eachRow<&affinePlain<8, 6>>}},
    {&eachRow<&perspectiveReference>, &eachRow<&perspectiveSpan<1>>, &eachRow<&perspectiveSpan<2>>,
     &eachRow<&perspectiveSpan<3>>, &eachRow<&perspectiveSpan<4>>, &eachRow<&perspectiveSpan<5>>,
     &eachRow<&perspectiveSpan<6>>, &eachRow<&perspectiveSpan<7>>, &eachRow<&perspectiveSpan<8>>},
    {{&eachRow<&perspectiveSpan<5, 4>>, &eachRow<&perspectiveSpan<5, 3>>},
     {&eachRow<&perspectiveSpan<6, 5>>, &eachRow<&perspectiveSpan<6, 4>>},
     {&eachRow<&perspectiveSpan<7, 6>>, &eachRow<&perspectiveSpan<7, 5>>},
     {&eachRow<&perspectiveSpan<8, 7>>, &eachRow<&perspectiveSpan<8, 6>>}},
    &eachRow<&affineShaded<8, AffineMode::Reflection>>,
    &fillPixels,
};

// Never null: it starts at the SSE2 table, and useSpanIsa replaces it only with a table it has
// found.
const SpanForms* gForms = &kSse2Forms;

const SpanForms* formsFor(SpanIsa isa) {
    // The machine is asked first, so the AVX2 table is handed out only where its instructions can
    // run; null means the choice is not available.
    return isa == SpanIsa::Avx2 && machineHasAvx2() ? avx2SpanForms() : nullptr;
}

bool chooseAtStart() {
    return useSpanIsa(SpanIsa::Avx2);
}

}  // namespace

// A second copy of the plain square forms, kept in step with gForms by useSpanIsa. It is defined
// ahead of gChosenAtStart, whose initialiser may overwrite it.
Rasterizer::RowsSpan Rasterizer::kPlainAffineRows[4] = {
    kSse2Forms.plainRows[0], kSse2Forms.plainRows[1], kSse2Forms.plainRows[2],
    kSse2Forms.plainRows[3]};

namespace {
// The variable exists for its initialiser, which switches to the AVX2 forms during static
// initialisation where possible and otherwise leaves the SSE2 ones in place.
const bool gChosenAtStart = chooseAtStart();
}  // namespace

bool machineHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // A local static is set up on the first call, so the answer is also right when another file's
    // static initialiser asks before this file's have run. The processor data is initialised first
    // for the same reason.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

bool useSpanIsa(SpanIsa isa) {
    const SpanForms* forms = isa == SpanIsa::Sse2 ? &kSse2Forms : formsFor(isa);
    // A refused choice changes nothing, so the forms in use stay as they were.
    if (!forms) return false;
    gForms = forms;
    // Without this copy, users of kPlainAffineRows would go on with the former set while the
    // fillers chosen through gForms used the new one.
    for (int l = 0; l < 4; ++l) Rasterizer::kPlainAffineRows[l] = forms->plainRows[l];
    return true;
}

void fillSpanPixels(uint16_t* p, size_t n, uint16_t colour) {
    gForms->fill(p, n, colour);
}

SpanIsa spanIsaInUse() {
    (void)gChosenAtStart;
    // Any table other than the SSE2 one counts as AVX2. StripImage::drawFrameBlended also goes by
    // this answer, so switching the span forms switches its wide form too.
    return gForms == &kSse2Forms ? SpanIsa::Sse2 : SpanIsa::Avx2;
}

namespace {

// The reflection's forms where every texel has its map entry and every entry its
// colour (no check per pixel), else the reference.
Filler reflectionFiller(const Rasterizer& r, const SpanForms& forms) {
    // Must equal the offset affineShaded adds to the colours, or the size checks below would be
    // made for the wrong place.
    const size_t base = r.width() < r.height()
                            ? static_cast<size_t>(Rasterizer::kReflectionRowOffset) * r.width()
                            : 0;
    // The mask is the highest texel index, so the map needs one entry more than its value.
    if (r.reflectionMap && r.reflectionMapSize >= size_t{r.texels.texelMask} + 1 &&
        r.reflectionColours) {
        // The forms in use may reach further than the SSE2 ones, so a colour table too short for
        // the former is tried with the latter before falling back to the reference. With base 0, a
        // reach of 0xFFFF needs at least 65,536 colours.
        if (base + forms.reflectionReach < r.reflectionColourCount)
            return {forms.reflection, forms.reflectionRows};
        if (base + kSse2Forms.reflectionReach < r.reflectionColourCount)
            return {kSse2Forms.reflection, kSse2Forms.reflectionRows};
    }
    return single<&affineReference>();
}

Filler affineFiller(const Rasterizer& r) {
    const SpanForms& forms = *gForms;
    const TexelSource& texels = r.texels;
    // The plain texture widths 32 to 256, square: the common case takes one test.
    const uint32_t l = static_cast<uint32_t>(texels.squareLog2) - 5;
    // The subtraction is unsigned, so logs below 5 wrap to huge values and fail this one test
    // together with those above 8; a log of 0 gives 0xFFFFFFFB.
    if (l < 4) {
        // Modes 0 and 4 both draw plain texels.
        if ((r.shadeMode & ~4) == 0) return {forms.plain[l], forms.plainRows[l]};
        // The reflective car bodies (256 square) next: most of the faces left.
        if (r.shadeMode == 1 && l == 3) return reflectionFiller(r, forms);
        // The reflection and environment forms exist for 256 wide only, and colour addition for
        // 256 or 64. The choice here therefore relies on affineModeFor naming these modes only for
        // such textures.
        switch (affineModeFor(r.shadeMode, texels, r.envTexels)) {
            case AffineMode::Plain:
                return {forms.plain[l], forms.plainRows[l]};
            case AffineMode::Reflection:
                return reflectionFiller(r, forms);
            case AffineMode::Environment:
                return single<&affineShaded<8, AffineMode::Environment>>();
            case AffineMode::ColourAdd:
                return texels.squareLog2 == 8 ? single<&affineShaded<8, AffineMode::ColourAdd>>()
                                              : single<&affineShaded<6, AffineMode::ColourAdd>>();
            default:
                break;
        }
    } else if (const int below = rectRowsBelow(texels);
               below >= 0 && affineModeFor(r.shadeMode, texels, r.envTexels) == AffineMode::Plain) {
        // Half and quarter height textures have fast forms for plain drawing alone; in any other
        // mode they go to the reference.
        return {forms.plainRect[texels.widthLog2 - 5][below],
                forms.plainRectRows[texels.widthLog2 - 5][below]};
    }
    return single<&affineReference>();
}

Filler perspectiveFiller(const TexelSource& texels) {
    const SpanForms& forms = *gForms;
    if (texels.squareLog2 == 0) {
        const int below = rectRowsBelow(texels);
        if (below >= 0)
            return {forms.perspectiveRect[texels.widthLog2 - 5][below],
                    forms.perspectiveRectRows[texels.widthLog2 - 5][below]};
        return single<&perspectiveReference>();
    }
    // The log is the index itself, so it must not pass 8, the last entry of the table.
    return {forms.perspective[texels.squareLog2], forms.perspectiveRows[texels.squareLog2]};
}

Filler additiveFiller(const TexelSource& texels) {
    // These do not come from gForms, so additive spans are the same whichever instruction set is
    // chosen.
    static constexpr Filler kFillers[9] = {
        single<&additiveReference>(), single<&additiveSpan<1>>(), single<&additiveSpan<2>>(),
        single<&additiveSpan<3>>(),   single<&additiveSpan<4>>(), single<&additiveSpan<5>>(),
        single<&additiveSpan<6>>(),   single<&additiveSpan<7>>(), single<&additiveSpan<8>>()};
    const uint32_t l = static_cast<uint32_t>(texels.widthLog2);
    // Entry 0 serves textures that are not square, are wider than 256 or are one texel wide.
    return texels.wrapsSquare() && l <= 8 ? kFillers[l] : kFillers[0];
}

}  // namespace

Rasterizer::RowSpan Rasterizer::affineRowSpan() const {
    // The filler depends on the texture, the shade mode and the reflection tables as they are now,
    // so it has to be asked for again after any of them changes.
    return affineFiller(*this).row;
}
Rasterizer::RowsSpan Rasterizer::affineRowsSpan() const {
    return affineFiller(*this).rows;
}

Rasterizer::RowSpan Rasterizer::perspectiveRowSpan() const {
    return perspectiveFiller(texels).row;
}
Rasterizer::RowsSpan Rasterizer::perspectiveRowsSpan() const {
    return perspectiveFiller(texels).rows;
}

Rasterizer::RowSpan Rasterizer::additiveRowSpan() const {
    return additiveFiller(texels).row;
}
Rasterizer::RowsSpan Rasterizer::additiveRowsSpan() const {
    return additiveFiller(texels).rows;
}

// Shadows are few and small; the plain form is the fast form.
Rasterizer::RowSpan Rasterizer::shadowRowSpan() const {
    return &shadowReference;
}
Rasterizer::RowsSpan Rasterizer::shadowRowsSpan() const {
    return &eachRow<&shadowReference>;
}

void Rasterizer::spanFlat(int row, const SpanEdge& left, int64_t end) {
    // Rounded down as in affinePlain, so flat and plain textured spans with the same edges begin
    // at the same column.
    int64_t start = left.x >> 16;
    if (start < 0) start = 0;
    if (end > width_) end = width_;
    if (start >= end) return;
    uint16_t* p = target + static_cast<size_t>(row) * width_ + start;
    size_t n = static_cast<size_t>(end - start);
    const uint16_t colour = currentColour;
#ifdef __SSE2__
    if (n >= 8) {
        // Whole 8-pixel stores; the last one overlaps the one before it.
        const __m128i c8 = _mm_set1_epi16(static_cast<short>(colour));
        // For 20 pixels the stores begin at 0, 8 and 12. For exactly 8 the loop does not run and
        // the store at last does it all.
        uint16_t* last = p + n - 8;
        for (; p < last; p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), c8);
        return;
    }
#endif
    // Repeats the colour in all four 16-bit parts: 0x1234 becomes 0x1234123412341234.
    const uint64_t c4 = colour * 0x0001000100010001ull;
    if (n >= 4) {
        std::memcpy(p, &c4, 8);
        std::memcpy(p + n - 4, &c4, 8);
        return;
    }
    for (size_t k = 0; k < n; ++k) p[k] = colour;
}

void Rasterizer::spanAffine(int row, const SpanEdge& left, int64_t end) {
    // The filler is chosen anew on every call here, which suits single rows; a caller with a run
    // of rows can choose once through affineRowsSpan.
    affineRowSpan()(*this, row, left, end);
}

void Rasterizer::spanPerspective(int row, const SpanEdge& left, int64_t end) {
    perspectiveRowSpan()(*this, row, left, end);
}

void Rasterizer::spanAdditive(int row, const SpanEdge& left, int64_t end) {
    additiveRowSpan()(*this, row, left, end);
}

void Rasterizer::spanShadow(int row, const SpanEdge& left, int64_t end) {
    shadowRowSpan()(*this, row, left, end);
}

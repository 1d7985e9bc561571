// AVX2 forms of the hottest span fillers: sixteen pixels a step with hardware
// gathers. Only the functions marked KORVANE_AVX2 use AVX2; everything else in
// this file, and every inline function it instantiates from a header, stays
// plain x86-64 code, so nothing here can reach a machine without AVX2 unless
// the forms were chosen for it (SpanFill.cpp asks the processor once).
// Each form draws exactly the pixels of its SSE2 form and of the reference.
#include "gfx/SpanFillCommon.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include "gfx/LeadingLanes.h"
#include "gfx/PixelBlock.h"
#include "gfx/RasterMath.h"
#include "gfx/Rasterizer.h"

using namespace rastermath;

#define KORVANE_AVX2 __attribute__((target("avx2")))
#define KORVANE_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

namespace spanavx2 {
// Lane constants kept in memory, never written: where the registers run short (a
// run's last partial block) an instruction reads one as its operand, where a
// constant the compiler knows is built anew from an immediate in three.
template <uint32_t V>
alignas(32) uint32_t gLanes[8] = {V, V, V, V, V, V, V, V};
}  // namespace spanavx2

namespace {

using lanemask::kLeading16;

// Eight 32-bit lanes of V (sixteen 16-bit lanes of its halves), read from memory.
template <uint32_t V>
KORVANE_AVX2_INLINE __m256i heldLanes() {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(spanavx2::gLanes<V>));
}

// Sixteen pixels as two sets of eight 32-bit lanes: a holds the even pixels, b
// the odd ones, so that their two 16-bit results interleave into pixel order
// with one blend. u and v are kept shifted as Texels in SpanFill.cpp keeps them:
// the texel column is the top LU bits of u, the row the top LV bits of v.
struct Lanes16 {
    __m256i ua, ub, va, vb;
};

KORVANE_AVX2_INLINE Lanes16 lanes16(uint32_t u, uint32_t du, uint32_t v, uint32_t dv) {
    const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv));
    const __m256i ua =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), _mm256_mullo_epi32(du8, even));
    const __m256i va =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), _mm256_mullo_epi32(dv8, even));
    return {ua, _mm256_add_epi32(ua, du8), va, _mm256_add_epi32(va, dv8)};
}

KORVANE_AVX2_INLINE void advance(Lanes16& l, __m256i du, __m256i dv) {
    l.ua = _mm256_add_epi32(l.ua, du);
    l.ub = _mm256_add_epi32(l.ub, du);
    l.va = _mm256_add_epi32(l.va, dv);
    l.vb = _mm256_add_epi32(l.vb, dv);
}

// Texels are gathered as 32-bit pairs (texels 2k and 2k + 1), so no gather reads
// past a texture's last texel; a lane's own texel is picked by a shift.
template <int LU, int LV>
struct Pairs {
    static constexpr uint32_t kRowMask = (((1u << LV) - 1) << LU) >> 1;
    static KORVANE_AVX2_INLINE __m256i index(__m256i u, __m256i v) {
        return _mm256_or_si256(
            _mm256_srli_epi32(u, 33 - LU),
            _mm256_and_si256(_mm256_srli_epi32(v, 33 - LU - LV), heldLanes<kRowMask>()));
    }
    // 16 where the lane's texel is the pair's upper half, else 0 ...
    static KORVANE_AVX2_INLINE __m256i upper(__m256i u) {
        return _mm256_and_si256(_mm256_srli_epi32(u, 28 - LU), heldLanes<16>());
    }
    // ... and the other way round.
    static KORVANE_AVX2_INLINE __m256i lower(__m256i u) {
        return _mm256_andnot_si256(_mm256_srli_epi32(u, 28 - LU), heldLanes<16>());
    }
};

// The texels of the even lanes moved to the low halves, of the odd ones to the
// high halves, and blended into sixteen 16-bit texels in pixel order.
struct PairIndex {
    __m256i ia, ib, shiftA, shiftB;
};
template <int LU, int LV>
KORVANE_AVX2_INLINE PairIndex pairIndex(const Lanes16& l) {
    using P = Pairs<LU, LV>;
    return {P::index(l.ua, l.va), P::index(l.ub, l.vb), P::upper(l.ua), P::lower(l.ub)};
}
// pairIndex for lanes of 16.16 coordinates as they are (not shifted): the texel's
// column and row masked out of them, the same pairs and halves. The perspective
// blocks' loop keeps these masks in registers: built as constants.
template <int LU, int LV>
KORVANE_AVX2_INLINE __m256i unshiftedPair(__m256i u, __m256i v) {
    const __m256i columns = _mm256_set1_epi32(static_cast<int>(((1u << LU) - 1) >> 1));
    const __m256i rows = _mm256_set1_epi32(static_cast<int>(((1u << LV) - 1) << (LU - 1)));
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 17), columns),
                           _mm256_and_si256(_mm256_srli_epi32(v, 17 - LU), rows));
}
template <int LU, int LV>
KORVANE_AVX2_INLINE PairIndex pairIndexUnshifted(const Lanes16& l) {
    const __m256i sixteen = _mm256_set1_epi32(16);
    return {unshiftedPair<LU, LV>(l.ua, l.va), unshiftedPair<LU, LV>(l.ub, l.vb),
            _mm256_and_si256(_mm256_srli_epi32(l.ua, 12), sixteen),
            _mm256_andnot_si256(_mm256_srli_epi32(l.ub, 12), sixteen)};
}
// pairIndexUnshifted with its masks read from memory, for a run's last block (where
// the registers run short).
template <int LU, int LV>
KORVANE_AVX2_INLINE __m256i unshiftedPairHeld(__m256i u, __m256i v) {
    return _mm256_or_si256(
        _mm256_and_si256(_mm256_srli_epi32(u, 17), heldLanes<(((1u << LU) - 1) >> 1)>()),
        _mm256_and_si256(_mm256_srli_epi32(v, 17 - LU),
                         heldLanes<(((1u << LV) - 1) << (LU - 1))>()));
}
template <int LU, int LV>
KORVANE_AVX2_INLINE PairIndex pairIndexUnshiftedHeld(const Lanes16& l) {
    return {unshiftedPairHeld<LU, LV>(l.ua, l.va), unshiftedPairHeld<LU, LV>(l.ub, l.vb),
            _mm256_and_si256(_mm256_srli_epi32(l.ua, 12), heldLanes<16>()),
            _mm256_andnot_si256(_mm256_srli_epi32(l.ub, 12), heldLanes<16>())};
}
KORVANE_AVX2_INLINE __m256i gather16(const uint16_t* table, const PairIndex& i) {
    const int* base = reinterpret_cast<const int*>(table);
    const __m256i a = _mm256_srlv_epi32(_mm256_i32gather_epi32(base, i.ia, 4), i.shiftA);
    const __m256i b = _mm256_sllv_epi32(_mm256_i32gather_epi32(base, i.ib, 4), i.shiftB);
    return _mm256_blend_epi16(a, b, 0xAA);
}

// Keyed store: where the texel is 0 the pixel stays.
KORVANE_AVX2_INLINE void keyed16(uint16_t* p, __m256i t) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i keep = _mm256_cmpeq_epi16(t, _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(t, d, keep));
}

KORVANE_AVX2_INLINE __m256i leading16(int64_t n) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLeading16 + 16 - n));
}

// looseAdd565 on sixteen colours (as looseAdd8 in SpanFillSimd.h). The carry out of
// the top bit is where the 16-bit sum wrapped below a: three operations, not six.
KORVANE_AVX2_INLINE __m256i looseAdd16(__m256i a, __m256i b) {
    const __m256i s = _mm256_add_epi16(a, b);
    const __m256i c =
        _mm256_and_si256(_mm256_xor_si256(_mm256_xor_si256(a, b), s), heldLanes<0x08200820u>());
    const __m256i top = _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(s, a), s),
                                            heldLanes<0xF000F000u>());
    return _mm256_or_si256(_mm256_or_si256(s, _mm256_sub_epi16(c, _mm256_srli_epi16(c, 4))), top);
}

template <int LU, int LV>
KORVANE_AVX2_INLINE uint32_t texelIndex(uint32_t u, uint32_t v) {
    constexpr uint32_t kRowMask = ((1u << LV) - 1) << LU;
    return (u >> (32 - LU)) | ((v >> (32 - LU - LV)) & kRowMask);
}

// The steps of an affine run as its lanes use them (shifted as the coordinates
// are): made once per run, or once per triangle for all its rows.
struct RunSteps {
    uint32_t du, dv;
    __m256i du8, dv8;      // one pixel's step in every lane
    __m256i evenU, evenV;  // 0, 2, ..., 14 pixels' steps
    __m256i du16, dv16;    // sixteen pixels' steps
};
KORVANE_AVX2_INLINE RunSteps runSteps(uint32_t du, uint32_t dv) {
    const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv));
    return {du,
            dv,
            du8,
            dv8,
            _mm256_mullo_epi32(du8, even),
            _mm256_mullo_epi32(dv8, even),
            _mm256_set1_epi32(static_cast<int>(du << 4)),
            _mm256_set1_epi32(static_cast<int>(dv << 4))};
}
// lanes16 with the steps' lanes made already.
KORVANE_AVX2_INLINE Lanes16 lanesAt(uint32_t u, uint32_t v, const RunSteps& k) {
    const __m256i ua = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), k.evenU);
    const __m256i va = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), k.evenV);
    return {ua, _mm256_add_epi32(ua, k.du8), va, _mm256_add_epi32(va, k.dv8)};
}

// Keyed copy of n texels along a line of a texture 2^LU wide and 2^LV high, u, v
// and their steps shifted. Up to two pixels one by one (keyedFew, which takes up to
// three); from three on one masked step is cheaper (keyedBlocks).
template <int LU, int LV>
KORVANE_AVX2_INLINE void keyedFew(uint16_t* p, int64_t n, const uint16_t* tex, uint32_t u,
                                  uint32_t du, uint32_t v, uint32_t dv) {
    // n <= 3: the pixels one after the other, without a loop.
    if (n <= 0) return;
    const uint16_t t0 = tex[texelIndex<LU, LV>(u, v)];
    if (t0 != 0) p[0] = t0;
    if (n == 1) return;
    const uint16_t t1 = tex[texelIndex<LU, LV>(u + du, v + dv)];
    if (t1 != 0) p[1] = t1;
    if (n == 2) return;
    const uint16_t t2 = tex[texelIndex<LU, LV>(u + 2 * du, v + 2 * dv)];
    if (t2 != 0) p[2] = t2;
}
// keyedBlocks from the run's first lanes.
template <int LU, int LV>
KORVANE_AVX2_INLINE void keyedLanes(uint16_t* p, int64_t n, const uint16_t* tex, Lanes16 l,
                                    const RunSteps& k) {
    if (n < 16) {
        // The lanes past the run keep their pixels (the colour buffer's guard
        // holds the few past the last row).
        keyed16(p, _mm256_and_si256(gather16(tex, pairIndex<LU, LV>(l)), leading16(n)));
        return;
    }
    for (; n >= 16; n -= 16, p += 16) {
        keyed16(p, gather16(tex, pairIndex<LU, LV>(l)));
        advance(l, k.du16, k.dv16);
    }
    // The last few pixels as sixteen whose lanes past the run keep their pixels.
    if (n > 0) keyed16(p, _mm256_and_si256(gather16(tex, pairIndex<LU, LV>(l)), leading16(n)));
}
template <int LU, int LV>
KORVANE_AVX2_INLINE void keyedBlocks(uint16_t* p, int64_t n, const uint16_t* tex, uint32_t u,
                                     uint32_t v, const RunSteps& k) {
    keyedLanes<LU, LV>(p, n, tex, lanesAt(u, v, k), k);
}
template <int LU, int LV>
KORVANE_AVX2_INLINE void keyedRun(uint16_t* p, int64_t n, const uint16_t* tex, uint32_t u,
                                  uint32_t du, uint32_t v, uint32_t dv) {
    u <<= 16 - LU;
    du <<= 16 - LU;
    v <<= 16 - LV;
    dv <<= 16 - LV;
    if (n <= 2) {
        keyedFew<LU, LV>(p, n, tex, u, du, v, dv);
        return;
    }
    keyedBlocks<LU, LV>(p, n, tex, u, v, runSteps(du, dv));
}

template <int LU, int LV>
KORVANE_AVX2 void affinePlain(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    const uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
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
    keyedRun<LU, LV>(r.target + static_cast<size_t>(row) * width + start, end - start,
                     r.texels.texels, u, du, v, dv);
}

// affinePlain over a run of rows: the steps' lanes made once, u and v kept shifted
// as the lanes use them, each row drawn in line. Inside: every rounded x is on the
// screen (SpanRows::inside), so a row is drawn when its left x is below its right x
// and ends at the right x, below the width.
template <int LU, int LV, bool Inside>
KORVANE_AVX2_INLINE void affineRowsOf(Rasterizer& r, SpanRows& s) {
    const uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
    const RunSteps k = runSteps(du << (16 - LU), dv << (16 - LV));
    const int64_t width = r.width();
    const uint16_t* tex = r.texels.texels;
    // The rows are counted by their pointers. The row s.left is at: u and v are stepped
    // in 32 bits, the record's in full at the end.
    int64_t from = s.y, until = s.until;
    int64_t x = s.left.x, right = s.right;
    uint32_t u = static_cast<uint32_t>(s.left.u) << (16 - LU);
    uint32_t v = static_cast<uint32_t>(s.left.v) << (16 - LV);
    const uint32_t stepU = static_cast<uint32_t>(s.step.u) << (16 - LU);
    const uint32_t stepV = static_cast<uint32_t>(s.step.v) << (16 - LV);
    uint16_t* row = r.target + s.y * width;
    uint16_t* rowEnd = r.target + until * width;
    // u and v of the row's even pixels in lanes, stepped a row at a time: a drawn row
    // starting on the screen takes its lanes as they stand, the others lane 0.
    __m256i ua = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), k.evenU);
    __m256i va = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), k.evenV);
    __m256i rowU = _mm256_set1_epi32(static_cast<int>(stepU));
    __m256i rowV = _mm256_set1_epi32(static_cast<int>(stepV));
    for (;;) {
        for (; row < rowEnd; row += width) {
            const int64_t leftX = addw(x, 0x7fff) >> 16;
            const int64_t rightX = addw(right, 0x7fff) >> 16;
            if (Inside ? leftX < rightX : leftX < width && rightX >= 1 && leftX < rightX) {
                // affinePlain's start and end; the run is never empty here (the start is
                // at most the rounded left x or 0, both below the end).
                int64_t start = x >> 16;
                const int64_t end = Inside || rightX < width ? rightX : width;
                if (start >= 0 && end - start > 2) {
                    keyedLanes<LU, LV>(
                        row + start, end - start, tex,
                        {ua, _mm256_add_epi32(ua, k.du8), va, _mm256_add_epi32(va, k.dv8)}, k);
                } else {
                    uint32_t pu = static_cast<uint32_t>(_mm256_cvtsi256_si32(ua));
                    uint32_t pv = static_cast<uint32_t>(_mm256_cvtsi256_si32(va));
                    if (start < 0) {
                        const uint32_t skipped = static_cast<uint32_t>(-start);
                        pu += skipped * k.du;
                        pv += skipped * k.dv;
                        start = 0;
                    }
                    const int64_t n = end - start;
                    if (n <= 2) {
                        keyedFew<LU, LV>(row + start, n, tex, pu, k.du, pv, k.dv);
                    } else {
                        keyedBlocks<LU, LV>(row + start, n, tex, pu, pv, k);
                    }
                }
            }
            // The edges' steps read from the record (see perspectiveRowsOf).
            x = addw(x, s.step.x);
            ua = _mm256_add_epi32(ua, rowU);
            va = _mm256_add_epi32(va, rowV);
            right = addw(right, s.rightStep);
        }
        if (s.end <= until) break;
        if (s.leftTurns) {
            s.left = s.nextLeft;
            s.step = s.nextStep;
            from = until;
            x = s.left.x;
            u = static_cast<uint32_t>(s.left.u) << (16 - LU);
            v = static_cast<uint32_t>(s.left.v) << (16 - LV);
            ua = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)), k.evenU);
            va = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)), k.evenV);
            rowU =
                _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(s.step.u) << (16 - LU)));
            rowV =
                _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(s.step.v) << (16 - LV)));
        } else {
            s.rightStep = s.nextRightStep;
            right = s.nextRight;
        }
        until = s.end;
        rowEnd = r.target + until * width;
    }
    const int64_t rows = until - from;
    s.left.x = x;
    s.left.u = addw(s.left.u, mulw(rows, s.step.u));
    s.left.v = addw(s.left.v, mulw(rows, s.step.v));
    s.right = right;
    s.y = s.until = until;
}
template <int LU, int LV>
KORVANE_AVX2 void affineRows(Rasterizer& r, SpanRows& s) {
    if (s.inside) {
        affineRowsOf<LU, LV, true>(r, s);
    } else {
        affineRowsOf<LU, LV, false>(r, s);
    }
}

// The perspective span: whole 16-pixel blocks between two exact texel
// positions, then the remainder, as perspectiveBlocks in SpanFill.cpp. The run
// starts at p, count > 0 pixels, its inverse depth guarded already.
// Clamped: the inverse depth may leave the table along the run (recip22At clamps
// each look-up); else every look-up is known to be inside it.
template <int LU, int LV, bool Clamped>
KORVANE_AVX2_INLINE void perspectiveRun(const int32_t* table, const int32_t* div256,
                                        const uint16_t* tex, uint16_t* p, int64_t count, int64_t U,
                                        int64_t V, int64_t I, int64_t dU, int64_t dV, int64_t dI,
                                        const int64_t* steps16) {
    // Rasterizer::recip22At (clamped) from the table's pointer, held across the stores.
    auto recip = [table](int64_t i) -> int64_t {
        constexpr int64_t kLast = Rasterizer::kRecip22Size - 1;
        return table[Clamped ? (i <= 0 ? 0 : (i >= kLast ? kLast : i)) : i];
    };
    // A block's texel position at its start is the last one's at its end: each block
    // multiplies only its end.
    const int64_t z0 = recip(I >> 12);
    int64_t us = mulw(z0, U >> 10), vs = mulw(z0, V >> 10);
    for (; count >= 16; count -= 16, p += 16) {
        I = addw(I, steps16[2]);
        const int64_t z1 = recip(I >> 12);
        U = addw(U, steps16[0]);
        V = addw(V, steps16[1]);
        const int64_t ue = mulw(z1, U >> 10), ve = mulw(z1, V >> 10);
        // The lanes unshifted: four shifts a block less for two masks.
        const uint32_t du = static_cast<uint32_t>(subw(ue, us) >> 4);
        const uint32_t dv = static_cast<uint32_t>(subw(ve, vs) >> 4);
        const Lanes16 l = lanes16(static_cast<uint32_t>(us), du, static_cast<uint32_t>(vs), dv);
        keyed16(p, gather16(tex, pairIndexUnshifted<LU, LV>(l)));
        us = ue;
        vs = ve;
        // Kept stepping in registers: else the compiler counts the blocks and
        // multiplies U, V and I out again after the loop.
        asm("" : "+r"(U), "+r"(V), "+r"(I), "+r"(count));
    }
    if (count >= 2) {
        const int64_t k = div256[count];
        const int64_t z1 = recip(addw(I, mulw(count, dI)) >> 12);
        const int64_t ue = mulw(z1, addw(U, mulw(count, dU)) >> 10);
        const int64_t ve = mulw(z1, addw(V, mulw(count, dV)) >> 10);
        // As a block whose lanes past the run keep their pixels (the colour buffer's
        // guard holds the few past the last row).
        const Lanes16 l =
            lanes16(static_cast<uint32_t>(us), static_cast<uint32_t>(mulw(subw(ue, us), k) >> 8),
                    static_cast<uint32_t>(vs), static_cast<uint32_t>(mulw(subw(ve, vs), k) >> 8));
        keyed16(p, _mm256_and_si256(gather16(tex, pairIndexUnshiftedHeld<LU, LV>(l)),
                                    leading16(count)));
    } else if (count == 1 && LU >= 5) {
        keyedRun<LU, LV>(p, 1, tex, static_cast<uint32_t>(us), 0, static_cast<uint32_t>(vs), 0);
    }
}

template <int LU, int LV>
KORVANE_AVX2 void perspectiveSpan(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    int64_t dU = r.gradientU, dV = r.gradientV, dI = r.gradientI;
    int64_t U = left.u, V = left.v, I = left.i;
    int64_t start = addw(left.x, 0x7FFF) >> 16;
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
    const int64_t steps16[3] = {mulw(16, dU), mulw(16, dV), mulw(16, dI)};
    perspectiveRun<LU, LV, true>(r.recip22.get(), r.div256, r.texels.texels,
                                 r.target + static_cast<size_t>(row) * width + start, end - start,
                                 U, V, I, dU, dV, dI, steps16);
}

// perspectiveSpan over a run of rows, each row drawn in line (Inside as affineRowsOf).
template <int LU, int LV, bool Inside>
KORVANE_AVX2_INLINE void perspectiveRowsOf(Rasterizer& r, SpanRows& s) {
    const int64_t dU = r.gradientU, dV = r.gradientV, dI = r.gradientI;
    const int64_t width = r.width();
    const uint16_t* tex = r.texels.texels;
    const int32_t* const table = r.recip22.get();
    // The left edge's x, U, V and I as the four lanes of one vector, stepped by one add a
    // row: as four values they went to the stack and back each row around the blocks.
    static_assert(sizeof(SpanEdge) == 4 * sizeof(int64_t), "an edge is four 64-bit lanes");
    __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&s.left));
    int64_t right = s.right;
    // The rows counted by their pointers, the end held (the stores may alias s). The
    // steps are read from the record each row, where a read is an operand of the add.
    uint16_t* row = r.target + s.y * width;
    uint16_t* const rowEnd = r.target + s.until * width;
    // The blocks' steps over sixteen pixels (the second set for a row whose inverse
    // depth is held at 0), kept in memory and read as operands: the empty asm lets the
    // array escape, so each block reads it again after its store. In registers they
    // left the block loop too few for the row's values, which went to the stack and
    // back each row.
    int64_t held[2][3] = {{mulw(16, dU), mulw(16, dV), mulw(16, dI)},
                          {mulw(16, dU), mulw(16, dV), 0}};
    asm("" : : "r"(held) : "memory");
    for (; row < rowEnd; row += width) {
        const int64_t leftX = addw(_mm256_extract_epi64(left, 0), 0x7fff) >> 16;
        const int64_t rightX = addw(right, 0x7fff) >> 16;
        // perspectiveSpan's start and end: a row is drawn when its run is not empty
        // (the same rows as a left x inside the width, a right x at least 1 and past
        // the left one).
        const int64_t start = Inside || leftX >= 0 ? leftX : 0;
        const int64_t count = (Inside || rightX < width ? rightX : width) - start;
        if (count > 0) {
            int64_t U = _mm256_extract_epi64(left, 1), V = _mm256_extract_epi64(left, 2),
                    I = _mm256_extract_epi64(left, 3);
            if (!Inside && leftX < 0) {
                U = subw(U, mulw(leftX, dU));
                V = subw(V, mulw(leftX, dV));
                I = subw(I, mulw(leftX, dI));
            }
            // The look-ups are at inverse depths from I to the run's end, along a line:
            // with both ends inside the table so is every one. Both at most the last
            // index when their bits joined are (a few rows more than needed take the
            // clamped form, the same pixels: none in most frames).
            const int64_t last = addw(I, mulw(count, dI));
            if ((static_cast<uint64_t>(I) | static_cast<uint64_t>(last)) <= 0x801FFFF) {
                perspectiveRun<LU, LV, false>(table, r.div256, tex, row + start, count, U, V, I, dU,
                                              dV, dI, held[0]);
            } else {
                // A row starting outside the table is drawn at its first entry.
                int64_t rowDI = dI;
                const int64_t* steps16 = held[0];
                if (I < 0 || I > 0x801FFFF) {
                    I = rowDI = 0;
                    steps16 = held[1];
                }
                perspectiveRun<LU, LV, true>(table, r.div256, tex, row + start, count, U, V, I, dU,
                                             dV, rowDI, steps16);
            }
        }
        left =
            _mm256_add_epi64(left, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&s.step)));
        right = addw(right, s.rightStep);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&s.left), left);
    s.right = right;
    s.y = s.until;
}
// The part below the middle corner as a second run of the same loop (one call a
// triangle, the loop's registers as for one run).
template <int LU, int LV>
KORVANE_AVX2 void perspectiveRows(Rasterizer& r, SpanRows& s) {
    for (;;) {
        if (s.inside) {
            perspectiveRowsOf<LU, LV, true>(r, s);
        } else {
            perspectiveRowsOf<LU, LV, false>(r, s);
        }
        if (s.end <= s.until) return;
        s.turn();
    }
}

// Shade mode 1 over a 256 x 256 texture. The chooser has checked that every
// texel has its map entry and that entries 0..0x10000 of the colours exist.
struct ReflectionSource {
    const uint16_t* tex;
    const uint16_t* map;
    const uint16_t* colours;
    uint32_t du, dv;  // not shifted
    RunSteps k;       // shifted
};
KORVANE_AVX2_INLINE ReflectionSource reflectionSource(const Rasterizer& r) {
    const uint32_t du = static_cast<uint32_t>(r.gradientU), dv = static_cast<uint32_t>(r.gradientV);
    const int width = r.width();
    return {r.texels.texels,
            r.reflectionMap,
            r.reflectionColours +
                (width < r.height() ? static_cast<size_t>(Rasterizer::kReflectionRowOffset) * width
                                    : 0),
            du,
            dv,
            runSteps(du << 8, dv << 8)};
}

// One pixel at p, u and v shifted as the lanes use them.
KORVANE_AVX2_INLINE void reflectionPixel(const ReflectionSource& src, uint16_t* p, uint32_t u,
                                         uint32_t v) {
    const uint32_t i = texelIndex<8, 8>(u, v);
    const uint32_t texel = src.tex[i];
    if (texel == 0) return;
    const uint32_t m = src.map[i];
    if (m == 0) {
        *p = static_cast<uint16_t>(texel);
        return;
    }
    // The empty asm hides the quarter's range: else the compiler makes it a second
    // time in 16 bits for half of looseAdd565 (five instructions a pixel more).
    uint32_t q = quarter565(src.colours[m]);
    asm("" : "+r"(q));
    *p = looseAdd565(texel, q);
}

// One block of reflectionRow's sixteen pixels at p, offset16 - 16 pixels from the
// colours; Masked: only the first n (4 to 15) are drawn, the lanes past them keep
// their pixels (inside the colour buffer's guard). False, drawing nothing, where an
// entry may name a pixel of the block: a colour read from a pixel this block writes
// must see it as the per-pixel order leaves it, so the row goes on per pixel.
template <bool Masked>
KORVANE_AVX2_INLINE bool reflectionBlock(const ReflectionSource& src, uint16_t* p,
                                         uintptr_t offset16, const Lanes16& l, int64_t n) {
    const PairIndex i = pairIndex<8, 8>(l);
    const __m256i m = gather16(src.map, i);
    // Entries 0..0xFFFF reach the block when it starts at most 0xFFFF pixels after the
    // colours or less than 16 before them (offset16 at most 0x1000F); then an entry
    // within 16 of the block's offset (16-bit wrap: a few more than needed), where
    // m - offset16 is 0xFFF0 to 0xFFFF, goes on per pixel.
    if (offset16 <= 0x1000F) {
        const __m256i from = _mm256_sub_epi16(m, _mm256_set1_epi16(static_cast<short>(offset16)));
        const __m256i near = heldLanes<0xFFF0FFF0u>();
        const __m256i hit = _mm256_cmpeq_epi16(_mm256_and_si256(from, near), near);
        if (!_mm256_testz_si256(hit, hit)) return false;
    }
    __m256i t = gather16(src.tex, i);
    if (Masked) t = _mm256_and_si256(t, leading16(n));
    // Entry m's colour is the low half of the pair read at m (entry m + 1 exists).
    const int* colourPairs = reinterpret_cast<const int*>(src.colours);
    const __m256i ca =
        _mm256_i32gather_epi32(colourPairs, _mm256_and_si256(m, heldLanes<0xFFFFu>()), 2);
    const __m256i cb = _mm256_i32gather_epi32(colourPairs, _mm256_srli_epi32(m, 16), 2);
    const __m256i c = _mm256_blend_epi16(ca, _mm256_slli_epi32(cb, 16), 0xAA);
    const __m256i q = _mm256_and_si256(_mm256_srli_epi16(c, 2), heldLanes<0x39E739E7u>());
    const __m256i zero = _mm256_setzero_si256();
    const __m256i shaded = _mm256_blendv_epi8(looseAdd16(t, q), t, _mm256_cmpeq_epi16(m, zero));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_blendv_epi8(shaded, d, _mm256_cmpeq_epi16(t, zero)));
    return true;
}

// One row from x (16.16, the start not yet clipped) to end (at most the width,
// past the clipped start).
KORVANE_AVX2_INLINE void reflectionRow(const ReflectionSource& src, uint16_t* row, int64_t x,
                                       uint32_t u, uint32_t v, int64_t end) {
    int64_t start = x >> 16;
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * src.du;
        v += skipped * src.dv;
        start = 0;
    }
    u <<= 8;
    v <<= 8;
    uint16_t* p = row + start;
    const uint16_t* colours = src.colours;
    const RunSteps& k = src.k;
    int64_t n = end - start;
    if (n >= 4) {
        Lanes16 l = lanesAt(u, v, k);
        uintptr_t offset16 =
            (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(colours)) /
                sizeof(uint16_t) +
            16;
        // Whole blocks of sixteen, then the last four to fifteen pixels as one masked
        // block (the mask made only there).
        bool blocks = true;
        for (; n >= 16; n -= 16, p += 16, offset16 += 16) {
            if (!reflectionBlock<false>(src, p, offset16, l, 16)) {
                blocks = false;
                break;
            }
            advance(l, k.du16, k.dv16);
        }
        if (blocks && n >= 4 && reflectionBlock<true>(src, p, offset16, l, n)) n = 0;
        u = static_cast<uint32_t>(_mm256_cvtsi256_si32(l.ua));
        v = static_cast<uint32_t>(_mm256_cvtsi256_si32(l.va));
    }
    // Most rows left here are one to three pixels: those without a loop.
    if (n <= 3) {
        if (n <= 0) return;
        reflectionPixel(src, p, u, v);
        if (n == 1) return;
        reflectionPixel(src, p + 1, u + k.du, v + k.dv);
        if (n == 2) return;
        reflectionPixel(src, p + 2, u + 2 * k.du, v + 2 * k.dv);
        return;
    }
    for (; n > 0; --n, ++p, u += k.du, v += k.dv) reflectionPixel(src, p, u, v);
}

KORVANE_AVX2 void reflection(Rasterizer& r, int row, const SpanEdge& left, int64_t end) {
    const int width = r.width();
    if (end > width) end = width;
    if ((left.x < 0 ? 0 : left.x >> 16) >= end) return;
    reflectionRow(reflectionSource(r), r.target + static_cast<size_t>(row) * width, left.x,
                  static_cast<uint32_t>(left.u), static_cast<uint32_t>(left.v), end);
}

// An edge's x, u and v as the first three 64-bit lanes (xuv set in those), the fourth 0.
KORVANE_AVX2_INLINE __m256i edgeXuv(const SpanEdge& e, __m256i xuv) {
    return _mm256_maskload_epi64(reinterpret_cast<const long long*>(&e), xuv);
}

// reflection over both parts of a triangle in one loop, each row drawn in line
// (Inside as affineRowsOf), the edge that turns at the middle corner swapped in by
// SpanRows::turn.
template <bool Inside>
KORVANE_AVX2_INLINE void reflectionRowsOf(Rasterizer& r, SpanRows& s) {
    const ReflectionSource src = reflectionSource(r);
    const int64_t width = r.width();
    // x, u and v as three 64-bit lanes of one vector, stepped by one add a row and read
    // in their low 32 bits (u, v): as three values they went to the stack and back each
    // row. The fourth lane, i, is neither read nor written (the affine walkers step no i).
    const __m256i xuv = _mm256_setr_epi64x(-1, -1, -1, 0);
    __m256i left = edgeXuv(s.left, xuv), step = edgeXuv(s.step, xuv);
    int64_t right = s.right;
    // The rows counted by their pointers.
    uint16_t* row = r.target + s.y * width;
    uint16_t* rowEnd = r.target + s.until * width;
    for (;;) {
        for (; row < rowEnd; row += width) {
            const int64_t x = _mm256_extract_epi64(left, 0);
            const int64_t leftX = addw(x, 0x7fff) >> 16;
            const int64_t rightX = addw(right, 0x7fff) >> 16;
            // The run is never empty here (its start is at most the rounded left x or 0).
            if (Inside ? leftX < rightX : leftX < width && rightX >= 1 && leftX < rightX)
                reflectionRow(src, row, x, static_cast<uint32_t>(_mm256_extract_epi64(left, 1)),
                              static_cast<uint32_t>(_mm256_extract_epi64(left, 2)),
                              Inside || rightX < width ? rightX : width);
            left = _mm256_add_epi64(left, step);
            right = addw(right, s.rightStep);
        }
        if (s.end <= s.until) break;
        if (s.leftTurns) {
            left = edgeXuv(s.nextLeft, xuv);
            step = edgeXuv(s.nextStep, xuv);
        } else {
            right = s.nextRight;
        }
        s.turn();
        rowEnd = r.target + s.until * width;
    }
    _mm256_maskstore_epi64(reinterpret_cast<long long*>(&s.left), xuv, left);
    s.right = right;
    s.y = s.until;
}
KORVANE_AVX2 void reflectionRows(Rasterizer& r, SpanRows& s) {
    if (s.inside) {
        reflectionRowsOf<true>(r, s);
    } else {
        reflectionRowsOf<false>(r, s);
    }
}

constexpr SpanForms kAvx2Forms = {
    {&affinePlain<5, 5>, &affinePlain<6, 6>, &affinePlain<7, 7>, &affinePlain<8, 8>},
    {{&affinePlain<5, 4>, &affinePlain<5, 3>},
     {&affinePlain<6, 5>, &affinePlain<6, 4>},
     {&affinePlain<7, 6>, &affinePlain<7, 5>},
     {&affinePlain<8, 7>, &affinePlain<8, 6>}},
    {nullptr, &perspectiveSpan<1, 1>, &perspectiveSpan<2, 2>, &perspectiveSpan<3, 3>,
     &perspectiveSpan<4, 4>, &perspectiveSpan<5, 5>, &perspectiveSpan<6, 6>, &perspectiveSpan<7, 7>,
     &perspectiveSpan<8, 8>},
    {{&perspectiveSpan<5, 4>, &perspectiveSpan<5, 3>},
     {&perspectiveSpan<6, 5>, &perspectiveSpan<6, 4>},
     {&perspectiveSpan<7, 6>, &perspectiveSpan<7, 5>},
     {&perspectiveSpan<8, 7>, &perspectiveSpan<8, 6>}},
    &reflection,
    0x10000,
    {&affineRows<5, 5>, &affineRows<6, 6>, &affineRows<7, 7>, &affineRows<8, 8>},
    {{&affineRows<5, 4>, &affineRows<5, 3>},
     {&affineRows<6, 5>, &affineRows<6, 4>},
     {&affineRows<7, 6>, &affineRows<7, 5>},
     {&affineRows<8, 7>, &affineRows<8, 6>}},
    {nullptr, &perspectiveRows<1, 1>, &perspectiveRows<2, 2>, &perspectiveRows<3, 3>,
     &perspectiveRows<4, 4>, &perspectiveRows<5, 5>, &perspectiveRows<6, 6>, &perspectiveRows<7, 7>,
     &perspectiveRows<8, 8>},
    {{&perspectiveRows<5, 4>, &perspectiveRows<5, 3>},
     {&perspectiveRows<6, 5>, &perspectiveRows<6, 4>},
     {&perspectiveRows<7, 6>, &perspectiveRows<7, 5>},
     {&perspectiveRows<8, 7>, &perspectiveRows<8, 6>}},
    &reflectionRows,
    &fillPixelsAvx2,
};

}  // namespace

const SpanForms* avx2SpanForms() {
    return &kAvx2Forms;
}

#else

const SpanForms* avx2SpanForms() {
    return nullptr;
}

#endif

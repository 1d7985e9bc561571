// The swept box test and the sphere test of every object contact.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/CollisionBox.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Kept out of the common path, also from GCC's cloning across calls; clang has
// no such switch, and a plain out-of-line call is what it needs there.
#if defined(__GNUC__) && !defined(__clang__)
#define KORVANE_OUT_OF_LINE __attribute__((noipa))
#else
#define KORVANE_OUT_OF_LINE __attribute__((noinline))
#endif

namespace {

// Axes are unit vectors; a box made from far-apart corners can carry garbage ones,
// so components are held to a range in which no product below can overflow.
constexpr int32_t kAxisLimit = 1 << 15;

inline Vec3 heldToAxisRange(const Vec3& v) {
    auto c = [](int32_t e) {
        return e > kAxisLimit - 1 ? kAxisLimit - 1 : (e < -kAxisLimit ? -kAxisLimit : e);
    };
    return Vec3(c(v.x), c(v.y), c(v.z));
}

inline int64_t abs64(int64_t v) {
    return v < 0 ? -v : v;
}

inline int64_t groundDot(const Vec3& a, const Vec3& b) {
    return (int64_t{a.x} * b.x + int64_t{a.z} * b.z) >> kFracShift;
}

// A component of the weighting: held so that three squares fit 63 bits.
inline int64_t held30(int64_t v) {
    constexpr int64_t kLimit = int64_t{1} << 30;
    return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
}

inline int64_t heldShare(int32_t s) {
    return s < 0 ? 0 : (s > kFracOne ? kFracOne : s);
}

// The corner of box c named by a side code (bit 1: +axisA, bit 8: +axisB).
Vec3 corner(const CollisionBox& c, const Vec3& a, const Vec3& b, int32_t side) {
    const int64_t ha = (side & CollisionBox::kSidePlusA) ? c.halfA : -int64_t{c.halfA};
    const int64_t hb = (side & CollisionBox::kSidePlusB) ? c.halfB : -int64_t{c.halfB};
    return Vec3(saturate32(c.centre.x + ((a.x * ha) >> kFracShift) + ((b.x * hb) >> kFracShift)),
                saturate32(c.centre.y + ((a.y * ha) >> kFracShift) + ((b.y * hb) >> kFracShift)),
                saturate32(c.centre.z + ((a.z * ha) >> kFracShift) + ((b.z * hb) >> kFracShift)));
}

int32_t apart(Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA, int32_t& sideB,
              Vec3& normal) {
    pushA.set(0, 0, 0);
    pushB.set(0, 0, 0);
    contactPoint.set(0, 0, 0);
    normal.set(0, 0, 0);
    sideA = 0;
    sideB = 0;
    return 0;
}

}  // namespace

namespace {

struct Motion {
    int64_t dx, dz;    // B's centre from A's after the step
    int64_t dx0, dz0;  // and before it
    int64_t wx, wy, wz;
    bool moving;
};

// Candidate axis n with its own half size h and the other box's extent x along it:
// its signed push k (0 when the boxes are apart along it, or only meet) and its
// depth, weighted when both boxes moved.
__attribute__((always_inline)) inline int64_t axisDepth(const Vec3& n, int64_t t, const Motion& m,
                                                        int64_t& k) {
    const int64_t u = (n.x * m.dx + n.z * m.dz) >> kFracShift;
    const int64_t r = (n.x * m.dx0 + n.z * m.dz0) >> kFracShift;
    const int64_t hi = u > r ? u : r, lo = u < r ? u : r;
    const int64_t pos = r + t, neg = t - r;
    const bool up = pos < neg;
    k = up ? hi + t : lo - t;
    if (hi + t < 0 || lo - t > 0) k = 0;  // apart
    int64_t depth = up ? pos : neg;
    if (m.moving && k != 0) {
        // Weighted by how far the push along this axis differs from the motion. A
        // product past 63 bits (motions of millions of units a step) saturates.
        const int64_t ex = held30(((k * n.x) >> kFracShift) - m.wx);
        const int64_t ey = held30(((k * n.y) >> kFracShift) - m.wy);
        const int64_t ez = held30(((k * n.z) >> kFracShift) - m.wz);
        const int64_t plain = depth;
        if (__builtin_mul_overflow(plain, ex * ex + ey * ey + ez * ez, &depth))
            depth = plain < 0 ? INT64_MIN : INT64_MAX;
    }
    return depth;
}

inline bool axesInRange(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s) {
    // Every component in -2^15 .. 2^15 - 1 (unit axes are): no bit above 15 once
    // moved up by 2^15.
    auto up = [](int32_t c) { return static_cast<uint32_t>(c) + uint32_t{kAxisLimit}; };
    const uint32_t bits = up(p.x) | up(p.y) | up(p.z) | up(q.x) | up(q.y) | up(q.z) | up(r.x) |
                          up(r.y) | up(r.z) | up(s.x) | up(s.y) | up(s.z);
    return (bits >> 16) == 0;
}

// The side code bits of box "other" for a contact along an axis of this box: +
// for its axis whose dot with the winning axis has the sign of k.
inline int32_t sideFrom(int64_t dotA, int64_t dotB, bool kPositive, bool same) {
    const bool flip = kPositive != same;
    const int64_t eA = flip ? -dotA : dotA, eB = flip ? -dotB : dotB;
    return (eA > 0 ? CollisionBox::kSidePlusA : CollisionBox::kSideMinusA) |
           (eB > 0 ? CollisionBox::kSidePlusB : CollisionBox::kSideMinusB);
}

__attribute__((always_inline)) inline int32_t intersectAlong(
    const CollisionBox& a, const CollisionBox& b, const Vec3& aA, const Vec3& aB, const Vec3& bA,
    const Vec3& bB, const Motion& m, int32_t shareA, int32_t shareB, Vec3& pushA, Vec3& pushB,
    Vec3& contactPoint, int32_t& sideA, int32_t& sideB, Vec3& normal) {
    const int64_t aha = a.halfA, ahb = a.halfB, bha = b.halfA, bhb = b.halfB;
    const int64_t a1b1 = groundDot(aA, bA), a1b2 = groundDot(aA, bB);
    int64_t k;
    int64_t depth =
        axisDepth(aA, aha + ((abs64(bha * a1b1) + abs64(bhb * a1b2)) >> kFracShift), m, k);
    if (k == 0) return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    int64_t bestK = k, bestDepth = depth;
    int winner = 0;
    // A later axis replaces the choice only when its depth is strictly smaller.
    const int64_t a2b1 = groundDot(aB, bA), a2b2 = groundDot(aB, bB);
    depth = axisDepth(aB, ahb + ((abs64(bha * a2b1) + abs64(bhb * a2b2)) >> kFracShift), m, k);
    if (k == 0) return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (depth < bestDepth) bestK = k, bestDepth = depth, winner = 1;
    depth = axisDepth(bA, bha + ((abs64(aha * a1b1) + abs64(ahb * a2b1)) >> kFracShift), m, k);
    if (k == 0) return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (depth < bestDepth) bestK = k, bestDepth = depth, winner = 2;
    depth = axisDepth(bB, bhb + ((abs64(aha * a1b2) + abs64(ahb * a2b2)) >> kFracShift), m, k);
    if (k == 0) return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (depth < bestDepth) bestK = k, winner = 3;

    k = bestK;
    const bool kPositive = k > 0;
    const Vec3* n;
    switch (winner) {
        case 0:
            n = &aA;
            sideA = kPositive ? CollisionBox::kSideMinusA : CollisionBox::kSidePlusA;
            sideB = sideFrom(a1b1, a1b2, kPositive, true);
            break;
        case 1:
            n = &aB;
            sideA = kPositive ? CollisionBox::kSideMinusB : CollisionBox::kSidePlusB;
            sideB = sideFrom(a2b1, a2b2, kPositive, true);
            break;
        case 2:
            n = &bA;
            sideB = kPositive ? CollisionBox::kSidePlusA : CollisionBox::kSideMinusA;
            sideA = sideFrom(a1b1, a2b1, kPositive, false);
            break;
        default:
            n = &bB;
            sideB = kPositive ? CollisionBox::kSidePlusB : CollisionBox::kSideMinusB;
            sideA = sideFrom(a1b2, a2b2, kPositive, false);
            break;
    }
    const int64_t kA = (k * heldShare(shareA)) >> kFracShift;
    const int64_t kB = (k * heldShare(shareB)) >> kFracShift;
    constexpr int64_t kSmallPush = int64_t{1} << 27;
    if (k < kSmallPush && k > -kSmallPush) {
        // Components below 2^15 times shares of a push below 2^27: 32 bits hold them.
        auto part = [](int64_t v) { return static_cast<int32_t>(v >> kFracShift); };
        pushA.set(part(n->x * kA), part(n->y * kA), part(n->z * kA));
        pushB.set(part(-(n->x * kB)), part(-(n->y * kB)), part(-(n->z * kB)));
    } else {
        pushA.set(saturate32((n->x * kA) >> kFracShift), saturate32((n->y * kA) >> kFracShift),
                  saturate32((n->z * kA) >> kFracShift));
        pushB.set(saturate32((-(n->x * kB)) >> kFracShift),
                  saturate32((-(n->y * kB)) >> kFracShift),
                  saturate32((-(n->z * kB)) >> kFracShift));
    }
    if (kPositive)
        normal = *n;
    else
        normal.set(-n->x, -n->y, -n->z);
    contactPoint = winner >= 2 ? corner(a, aA, aB, sideA) : corner(b, bA, bB, sideB);
    return 1;
}

}  // namespace

namespace {

// Any boxes: axes held to the axis range, half sizes of any sign.
KORVANE_OUT_OF_LINE int32_t intersectGeneral(const CollisionBox& a, const Vec3& motionA,
                                                int32_t shareA, const CollisionBox& b,
                                                const Vec3& motionB, int32_t shareB, Vec3& pushA,
                                                Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                                int32_t& sideB, Vec3& normal) {
    Motion m;
    m.dx = int64_t{b.centre.x} - a.centre.x;
    m.dz = int64_t{b.centre.z} - a.centre.z;
    m.dx0 = m.dx + motionA.x - motionB.x;
    m.dz0 = m.dz + motionA.z - motionB.z;
    m.moving = (motionA.x | motionA.y | motionA.z) != 0 && (motionB.x | motionB.y | motionB.z) != 0;
    m.wx = int64_t{motionB.x} - motionA.x;
    m.wy = int64_t{motionB.y} - motionA.y;
    m.wz = int64_t{motionB.z} - motionA.z;
    if (axesInRange(a.axisA, a.axisB, b.axisA, b.axisB))
        return intersectAlong(a, b, a.axisA, a.axisB, b.axisA, b.axisB, m, shareA, shareB, pushA,
                              pushB, contactPoint, sideA, sideB, normal);
    return intersectAlong(a, b, heldToAxisRange(a.axisA), heldToAxisRange(a.axisB),
                          heldToAxisRange(b.axisA), heldToAxisRange(b.axisB), m, shareA, shareB,
                          pushA, pushB, contactPoint, sideA, sideB, normal);
}

}  // namespace

#if defined(__SSE2__)

namespace {

// The usual boxes (every box set() makes from unit axes, near each other): ground
// components of the axes within -8191..8191, half sizes within 0..16383, centres
// within 2^30, motions within 2^29 and B's centre from A's, now and before the
// step, within -8192..8191 on each ground axis. Then every dot, extent and
// projection of the four axes is a sum of two 16-bit products in 32 bits, and the
// four tests run side by side. The arithmetic is that of the general form, so the
// answers are the same; any other pair takes that form (a touch also when a height
// of an axis passes 2^15 or of a centre 2^30).

// The axes and half sizes lie side by side in the record.
static_assert(offsetof(CollisionBox, axisB) == offsetof(CollisionBox, axisA) + 12 &&
                  offsetof(CollisionBox, halfA) == offsetof(CollisionBox, axisB) + 12 &&
                  offsetof(CollisionBox, halfB) == offsetof(CollisionBox, halfA) + 4,
              "box layout");

// The ground components (axisA.x, axisA.z, axisB.x, axisB.z).
inline __m128i groundAxes(const CollisionBox& c) {
    const char* p = reinterpret_cast<const char*>(&c) + offsetof(CollisionBox, axisA);
    const __m128 lo = _mm_loadu_ps(reinterpret_cast<const float*>(p));      // Ax Ay Az Bx
    const __m128 hi = _mm_loadu_ps(reinterpret_cast<const float*>(p + 8));  // Az Bx By Bz
    return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 2, 0)));
}

inline __m128i halves(const CollisionBox& c) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(&c) +
                                                            offsetof(CollisionBox, halfA)));
}

// The ground components of both centres: A.x, A.z, B.x, B.z.
inline __m128i groundCentres(const CollisionBox& a, const CollisionBox& b) {
    const __m128 ca = _mm_loadu_ps(reinterpret_cast<const float*>(&a));  // x y z axisA.x
    const __m128 cb = _mm_loadu_ps(reinterpret_cast<const float*>(&b));
    return _mm_castps_si128(_mm_shuffle_ps(ca, cb, _MM_SHUFFLE(2, 0, 2, 0)));
}

// The ground components of both motions: A.x, A.z, B.x, B.z.
inline __m128i groundMotions(const Vec3& a, const Vec3& b) {
    const __m128i xa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a));  // x y
    const __m128i xb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b));
    const __m128i za = _mm_cvtsi32_si128(a.z), zb = _mm_cvtsi32_si128(b.z);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(xa, za), _mm_unpacklo_epi32(xb, zb));
}

// v negated in the lanes where s is all ones (s is 0 or -1).
inline __m128i negatedWhere(__m128i v, __m128i s) {
    return _mm_sub_epi32(_mm_xor_si128(v, s), s);
}

// The depth weighted by how far the push k along (nx, ny, nz) differs from w, B's
// motion from A's.
inline int64_t weightedDepth(int64_t depth, int64_t k, int64_t nx, int64_t ny, int64_t nz,
                             int64_t wx, int64_t wy, int64_t wz) {
    int64_t ex = ((k * nx) >> kFracShift) - wx;
    int64_t ey = ((k * ny) >> kFracShift) - wy;
    int64_t ez = ((k * nz) >> kFracShift) - wz;
    constexpr int64_t kLimit = int64_t{1} << 30;
    auto lifted = [](int64_t e) { return static_cast<uint64_t>(e + kLimit); };
    if (((lifted(ex) | lifted(ey) | lifted(ez)) >> 31) != 0) {
        ex = held30(ex);
        ey = held30(ey);
        ez = held30(ez);
    }
    int64_t w;
    if (__builtin_mul_overflow(depth, ex * ex + ey * ey + ez * ez, &w))
        w = depth < 0 ? INT64_MIN : INT64_MAX;
    return w;
}

}  // namespace

namespace {

// The answers of a touch, from each axis's push k and plain depth and the axis dots
// (a1b1, a1b2, a2b1, a2b2). Out of line, so the common miss needs few registers.
KORVANE_OUT_OF_LINE int32_t touchAnswers(const CollisionBox& a, const Vec3& motionA,
                                            int32_t shareA, const CollisionBox& b,
                                            const Vec3& motionB, int32_t shareB, Vec3& pushA,
                                            Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                            int32_t& sideB, Vec3& normal, __m128i k4,
                                            __m128i depth4, __m128i dots) {
    // The heights of the axes and centres take part from here on: beyond 2^15 and
    // 2^30 the general form holds them.
    auto liftedY = [](int32_t v) { return static_cast<uint32_t>(v) + uint32_t{kAxisLimit}; };
    auto liftedC = [](int32_t v) { return static_cast<uint32_t>(v) + (uint32_t{1} << 30); };
    if ((((liftedY(a.axisA.y) | liftedY(a.axisB.y) | liftedY(b.axisA.y) | liftedY(b.axisB.y)) >>
          16) |
         ((liftedC(a.centre.y) | liftedC(b.centre.y)) >> 31)) != 0)
        return intersectGeneral(a, motionA, shareA, b, motionB, shareB, pushA, pushB, contactPoint,
                                sideA, sideB, normal);
    alignas(16) int32_t kLane[4], depthLane[4], dotLane[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(kLane), k4);
    _mm_store_si128(reinterpret_cast<__m128i*>(depthLane), depth4);
    _mm_store_si128(reinterpret_cast<__m128i*>(dotLane), dots);

    // A later axis replaces the choice only when its depth is strictly smaller.
    int w = 0;
    if ((motionA.x | motionA.y | motionA.z) != 0 && (motionB.x | motionB.y | motionB.z) != 0) {
        const int64_t wx = int64_t{motionB.x} - motionA.x;
        const int64_t wy = int64_t{motionB.y} - motionA.y;
        const int64_t wz = int64_t{motionB.z} - motionA.z;
        auto weighted = [&](int i, const Vec3& n) {
            return weightedDepth(depthLane[i], kLane[i], n.x, n.y, n.z, wx, wy, wz);
        };
        int64_t best = weighted(0, a.axisA), d = weighted(1, a.axisB);
        if (d < best) best = d, w = 1;
        d = weighted(2, b.axisA);
        if (d < best) best = d, w = 2;
        if (weighted(3, b.axisB) < best) w = 3;
    } else {
        int32_t best = depthLane[0];
        if (depthLane[1] < best) best = depthLane[1], w = 1;
        if (depthLane[2] < best) best = depthLane[2], w = 2;
        if (depthLane[3] < best) w = 3;
    }

    const int64_t k = kLane[w];
    const bool kPositive = k > 0;
    // The winner's own box's side: its face toward or away from the other box.
    static constexpr int8_t kOwnPositive[4] = {CollisionBox::kSideMinusA, CollisionBox::kSideMinusB,
                                               CollisionBox::kSidePlusA, CollisionBox::kSidePlusB};
    static constexpr int8_t kOwnNegative[4] = {CollisionBox::kSidePlusA, CollisionBox::kSidePlusB,
                                               CollisionBox::kSideMinusA,
                                               CollisionBox::kSideMinusB};
    // The other box's side from the dots of its two axes with the winner.
    static constexpr int8_t kDotOfAxisA[4] = {0, 2, 0, 1};
    static constexpr int8_t kDotOfAxisB[4] = {1, 3, 2, 3};
    const bool flip = kPositive != (w < 2);
    const int32_t dA = dotLane[kDotOfAxisA[w]], dB = dotLane[kDotOfAxisB[w]];
    const int32_t other =
        ((flip ? -dA : dA) > 0 ? CollisionBox::kSidePlusA : CollisionBox::kSideMinusA) |
        ((flip ? -dB : dB) > 0 ? CollisionBox::kSidePlusB : CollisionBox::kSideMinusB);
    const int32_t own = kPositive ? kOwnPositive[w] : kOwnNegative[w];
    const bool onA = w >= 2;  // the contact corner is A's
    sideA = onA ? other : own;
    sideB = onA ? own : other;

    const CollisionBox& winnerBox = onA ? b : a;
    const Vec3& n = (w & 1) ? winnerBox.axisB : winnerBox.axisA;
    const int64_t nx = n.x, ny = n.y, nz = n.z;
    // Pushes below 2^20 and components below 2^15: 32 bits hold every part.
    auto part = [](int64_t v) { return static_cast<int32_t>(v >> kFracShift); };
    const int64_t kA = (k * heldShare(shareA)) >> kFracShift;
    const int64_t back = -((k * heldShare(shareB)) >> kFracShift);
    pushA.set(part(nx * kA), part(ny * kA), part(nz * kA));
    pushB.set(part(nx * back), part(ny * back), part(nz * back));
    // The corner of the other box named by its side code (bit 1: +axisA, bit 8:
    // +axisB); centres within 2^30 and reaches below 2^18 fit 32 bits.
    const CollisionBox& o = onA ? a : b;
    const int64_t ha = (other & CollisionBox::kSidePlusA) ? o.halfA : -int64_t{o.halfA};
    const int64_t hb = (other & CollisionBox::kSidePlusB) ? o.halfB : -int64_t{o.halfB};
    auto corner = [ha, hb](int32_t c, int64_t p, int64_t q) {
        return static_cast<int32_t>(c + ((p * ha) >> kFracShift) + ((q * hb) >> kFracShift));
    };
    contactPoint.set(corner(o.centre.x, o.axisA.x, o.axisB.x),
                     corner(o.centre.y, o.axisA.y, o.axisB.y),
                     corner(o.centre.z, o.axisA.z, o.axisB.z));
    if (kPositive)
        normal.set(static_cast<int32_t>(nx), static_cast<int32_t>(ny), static_cast<int32_t>(nz));
    else
        normal.set(static_cast<int32_t>(-nx), static_cast<int32_t>(-ny), static_cast<int32_t>(-nz));
    return 1;
}

}  // namespace

int32_t CollisionBox::intersect(const CollisionBox& a, const Vec3& motionA, int32_t shareA,
                                const CollisionBox& b, const Vec3& motionB, int32_t shareB,
                                Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                int32_t& sideB, Vec3& normal) {
    // Lanes of 16 bits: the four axes' ground components, the half sizes twice.
    const __m128i axes16 = _mm_packs_epi32(groundAxes(a), groundAxes(b));
    const __m128i halves32 = _mm_unpacklo_epi64(halves(a), halves(b));
    const __m128i halves16 = _mm_packs_epi32(halves32, halves32);
    // B's centre from A's after the step (dx, dz) and before it (dx0, dz0), exact
    // in 32 bits for centres within 2^30 and motions within 2^29 once dx and dz
    // are found within 16 bits.
    const __m128i centres = groundCentres(a, b);  // A.x A.z B.x B.z
    const __m128i motions = groundMotions(motionA, motionB);
    const __m128i apart =
        _mm_sub_epi32(_mm_shuffle_epi32(centres, _MM_SHUFFLE(1, 0, 3, 2)), centres);
    const __m128i before = _mm_add_epi32(
        apart, _mm_sub_epi32(motions, _mm_shuffle_epi32(motions, _MM_SHUFFLE(1, 0, 3, 2))));
    const __m128i centres16 = _mm_packs_epi32(_mm_unpacklo_epi64(apart, before), apart);
    // Out of range (saturated values included) when a lane has bit 14 or 15 set,
    // or a centre or motion bit 31 once lifted.
    const __m128i range16 =
        _mm_or_si128(_mm_or_si128(_mm_add_epi16(axes16, _mm_set1_epi16(8192)),
                                  _mm_add_epi16(centres16, _mm_set1_epi16(8192))),
                     halves16);
    const __m128i range = _mm_or_si128(
        _mm_srli_epi16(range16, 14),
        _mm_or_si128(_mm_srli_epi32(_mm_add_epi32(centres, _mm_set1_epi32(1 << 30)), 31),
                     _mm_srli_epi32(_mm_add_epi32(motions, _mm_set1_epi32(1 << 29)), 30)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(range, _mm_setzero_si128())) != 0xffff)
        return intersectGeneral(a, motionA, shareA, b, motionB, shareB, pushA, pushB, contactPoint,
                                sideA, sideB, normal);

    // Axis dots a1b1, a1b2, a2b1, a2b2 (A's axis pairs against B's).
    const __m128i dots =
        _mm_srai_epi32(_mm_madd_epi16(_mm_shuffle_epi32(axes16, _MM_SHUFFLE(1, 1, 0, 0)),
                                      _mm_shuffle_epi32(axes16, _MM_SHUFFLE(3, 2, 3, 2))),
                       kFracShift);
    const __m128i dotSigns = _mm_srai_epi32(dots, 31);
    const __m128i d = negatedWhere(dots, dotSigns);
    // Each axis's extent: its own half size plus the other box's reach along it.
    const __m128i reach = _mm_srai_epi32(
        _mm_madd_epi16(_mm_shuffle_epi32(halves16, _MM_SHUFFLE(0, 0, 1, 1)),
                       _mm_packs_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(3, 1, 2, 0)))),
        kFracShift);
    const __m128i t = _mm_add_epi32(halves32, reach);
    // Projections of B's centre from A's on the four axes, after the step (u) and
    // before it (r).
    const __m128i u = _mm_srai_epi32(
        _mm_madd_epi16(axes16, _mm_shuffle_epi32(centres16, _MM_SHUFFLE(0, 0, 0, 0))), kFracShift);
    const __m128i r = _mm_srai_epi32(
        _mm_madd_epi16(axes16, _mm_shuffle_epi32(centres16, _MM_SHUFFLE(1, 1, 1, 1))), kFracShift);
    // With every extent at least 0, an axis overlaps (is neither apart nor only
    // meeting) when min(u', |r|) < t, u' being u turned to the side r lies on.
    const __m128i rSigns = _mm_srai_epi32(r, 31);
    const __m128i uTurned = negatedWhere(u, rSigns);
    const __m128i rTurned = negatedWhere(r, rSigns);
    const __m128i overlap = _mm_or_si128(_mm_cmpgt_epi32(t, uTurned), _mm_cmpgt_epi32(t, rTurned));
    if (_mm_movemask_epi8(overlap) != 0xffff) {
        pushA.set(0, 0, 0);
        pushB.set(0, 0, 0);
        contactPoint.set(0, 0, 0);
        normal.set(0, 0, 0);
        sideA = 0;
        sideB = 0;
        return 0;
    }
    // Each axis's push k (toward the side r lies on) and plain depth t - |r|.
    const __m128i nearer = _mm_cmpgt_epi32(uTurned, rTurned);
    const __m128i least =
        _mm_xor_si128(uTurned, _mm_and_si128(_mm_xor_si128(uTurned, rTurned), nearer));
    return touchAnswers(a, motionA, shareA, b, motionB, shareB, pushA, pushB, contactPoint, sideA,
                        sideB, normal, negatedWhere(_mm_sub_epi32(least, t), rSigns),
                        _mm_sub_epi32(t, rTurned), dots);
}

#else

int32_t CollisionBox::intersect(const CollisionBox& a, const Vec3& motionA, int32_t shareA,
                                const CollisionBox& b, const Vec3& motionB, int32_t shareB,
                                Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                int32_t& sideB, Vec3& normal) {
    return intersectGeneral(a, motionA, shareA, b, motionB, shareB, pushA, pushB, contactPoint,
                            sideA, sideB, normal);
}

#endif

int32_t spheresOverlap(const Vec3& a, const Vec3& b, int32_t r, int64_t& out) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y, dz = int64_t{b.z} - a.z;
    const int64_t rr = r;
    if (dx > rr || -dx > rr || dz > rr || -dz > rr) return 0;
    const int64_t ground = dx * dx + dz * dz, r2 = rr * rr;
    if (ground > r2 || dy > rr || -dy > rr) return 0;
    const int64_t total = ground + dy * dy;
    if (total > r2) return 0;
    out = total - r2;
    return 1;
}

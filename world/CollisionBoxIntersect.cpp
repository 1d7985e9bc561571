// The swept box test and the sphere test of every object contact.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/CollisionBox.h"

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
__attribute__((noinline)) int32_t intersectGeneral(const CollisionBox& a, const Vec3& motionA,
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

namespace {

// The usual boxes (every box set() makes from unit axes): every axis component
// within the axis range and half sizes of 0..65535. Extents are then never
// negative, which settles half of each axis's apart test beforehand, and no
// component needs holding; the arithmetic is that of the general form, so the
// answers are the same.

// Unsigned lanes: moving a component up wraps, never overflows.
typedef uint32_t Lanes __attribute__((vector_size(16)));

// The axes and half sizes lie side by side in the record: four lanes from axisA.x,
// four from axisB.y.
static_assert(offsetof(CollisionBox, axisB) == offsetof(CollisionBox, axisA) + 12 &&
                  offsetof(CollisionBox, halfA) == offsetof(CollisionBox, axisB) + 12 &&
                  offsetof(CollisionBox, halfB) == offsetof(CollisionBox, halfA) + 4,
              "box layout");

inline bool usualBoxes(const CollisionBox& a, const CollisionBox& b) {
    Lanes a0, a1, b0, b1;
    const char* pa = reinterpret_cast<const char*>(&a) + offsetof(CollisionBox, axisA);
    const char* pb = reinterpret_cast<const char*>(&b) + offsetof(CollisionBox, axisA);
    std::memcpy(&a0, pa, 16);
    std::memcpy(&a1, pa + 16, 16);
    std::memcpy(&b0, pb, 16);
    std::memcpy(&b1, pb + 16, 16);
    // Components moved up by 2^15 (half sizes as they are) must fit 16 bits.
    constexpr uint32_t kLift = kAxisLimit;
    const Lanes lift0 = {kLift, kLift, kLift, kLift};
    const Lanes lift1 = {kLift, kLift, 0, 0};
    const Lanes all = (a0 + lift0) | (a1 + lift1) | (b0 + lift0) | (b1 + lift1);
    const Lanes high = all >> 16;
    uint64_t words[2];
    std::memcpy(words, &high, 16);
    return (words[0] | words[1]) == 0;
}

// Along ground axis (nx, nz) with extent t >= 0: whether the boxes overlap along it
// (not apart, not only meeting); its signed push k and depth t - |r|.
struct Centres {
    int64_t dx, dz;    // B's centre from A's after the step
    int64_t dx0, dz0;  // and before it
};

__attribute__((always_inline)) inline bool overlapAlong(int64_t nx, int64_t nz, int64_t t,
                                                        const Centres& c, int64_t& k,
                                                        int64_t& depth) {
    const int64_t u = (nx * c.dx + nz * c.dz) >> kFracShift;
    const int64_t r = (nx * c.dx0 + nz * c.dz0) >> kFracShift;
    if (r < 0) {
        k = (u > r ? u : r) + t;
        depth = t + r;
        return k > 0;
    }
    k = (u < r ? u : r) - t;
    depth = t - r;
    return k < 0;
}

// The depth weighted by how far the push k along (nx, ny, nz) differs from w, B's
// motion from A's.
__attribute__((always_inline)) inline int64_t weightedDepth(int64_t depth, int64_t k, int64_t nx,
                                                            int64_t ny, int64_t nz, int64_t wx,
                                                            int64_t wy, int64_t wz) {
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

inline int32_t cornerPart(int32_t c, int64_t a, int64_t ha, int64_t b, int64_t hb) {
    return saturate32(c + ((a * ha) >> kFracShift) + ((b * hb) >> kFracShift));
}

}  // namespace

int32_t CollisionBox::intersect(const CollisionBox& a, const Vec3& motionA, int32_t shareA,
                                const CollisionBox& b, const Vec3& motionB, int32_t shareB,
                                Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                int32_t& sideB, Vec3& normal) {
    if (!usualBoxes(a, b))
        return intersectGeneral(a, motionA, shareA, b, motionB, shareB, pushA, pushB, contactPoint,
                                sideA, sideB, normal);
    const int64_t aAx = a.axisA.x, aAz = a.axisA.z, aBx = a.axisB.x, aBz = a.axisB.z;
    const int64_t bAx = b.axisA.x, bAz = b.axisA.z, bBx = b.axisB.x, bBz = b.axisB.z;
    Centres c;
    c.dx = int64_t{b.centre.x} - a.centre.x;
    c.dz = int64_t{b.centre.z} - a.centre.z;
    c.dx0 = c.dx + motionA.x - motionB.x;
    c.dz0 = c.dz + motionA.z - motionB.z;
    const bool moving =
        (motionA.x | motionA.y | motionA.z) != 0 && (motionB.x | motionB.y | motionB.z) != 0;
    const int64_t wx = int64_t{motionB.x} - motionA.x;
    const int64_t wy = int64_t{motionB.y} - motionA.y;
    const int64_t wz = int64_t{motionB.z} - motionA.z;
    const int64_t aha = a.halfA, ahb = a.halfB, bha = b.halfA, bhb = b.halfB;
    const int64_t a1b1 = (aAx * bAx + aAz * bAz) >> kFracShift;
    const int64_t a1b2 = (aAx * bBx + aAz * bBz) >> kFracShift;
    const int64_t a2b1 = (aBx * bAx + aBz * bAz) >> kFracShift;
    const int64_t a2b2 = (aBx * bBx + aBz * bBz) >> kFracShift;
    const int64_t d11 = abs64(a1b1), d12 = abs64(a1b2), d21 = abs64(a2b1), d22 = abs64(a2b2);

    int64_t k, depth;
    if (!overlapAlong(aAx, aAz, aha + ((bha * d11 + bhb * d12) >> kFracShift), c, k, depth))
        return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (moving) depth = weightedDepth(depth, k, aAx, a.axisA.y, aAz, wx, wy, wz);
    int64_t bestK = k, bestDepth = depth;
    int winner = 0;
    // A later axis replaces the choice only when its depth is strictly smaller.
    if (!overlapAlong(aBx, aBz, ahb + ((bha * d21 + bhb * d22) >> kFracShift), c, k, depth))
        return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (moving) depth = weightedDepth(depth, k, aBx, a.axisB.y, aBz, wx, wy, wz);
    if (depth < bestDepth) bestK = k, bestDepth = depth, winner = 1;
    if (!overlapAlong(bAx, bAz, bha + ((aha * d11 + ahb * d21) >> kFracShift), c, k, depth))
        return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (moving) depth = weightedDepth(depth, k, bAx, b.axisA.y, bAz, wx, wy, wz);
    if (depth < bestDepth) bestK = k, bestDepth = depth, winner = 2;
    if (!overlapAlong(bBx, bBz, bhb + ((aha * d12 + ahb * d22) >> kFracShift), c, k, depth))
        return apart(pushA, pushB, contactPoint, sideA, sideB, normal);
    if (moving) depth = weightedDepth(depth, k, bBx, b.axisB.y, bBz, wx, wy, wz);
    if (depth < bestDepth) bestK = k, winner = 3;

    k = bestK;
    const bool kPositive = k > 0;
    const Vec3* n;
    switch (winner) {
        case 0:
            n = &a.axisA;
            sideA = kPositive ? CollisionBox::kSideMinusA : CollisionBox::kSidePlusA;
            sideB = sideFrom(a1b1, a1b2, kPositive, true);
            break;
        case 1:
            n = &a.axisB;
            sideA = kPositive ? CollisionBox::kSideMinusB : CollisionBox::kSidePlusB;
            sideB = sideFrom(a2b1, a2b2, kPositive, true);
            break;
        case 2:
            n = &b.axisA;
            sideB = kPositive ? CollisionBox::kSidePlusA : CollisionBox::kSideMinusA;
            sideA = sideFrom(a1b1, a2b1, kPositive, false);
            break;
        default:
            n = &b.axisB;
            sideB = kPositive ? CollisionBox::kSidePlusB : CollisionBox::kSideMinusB;
            sideA = sideFrom(a1b2, a2b2, kPositive, false);
            break;
    }
    const int64_t nx = n->x, hy = n->y, nz = n->z;
    const int64_t kA = (k * heldShare(shareA)) >> kFracShift;
    const int64_t kB = (k * heldShare(shareB)) >> kFracShift;
    constexpr int64_t kSmallPush = int64_t{1} << 27;
    if (k < kSmallPush && k > -kSmallPush) {
        // Components below 2^15 times shares of a push below 2^27: 32 bits hold them.
        auto part = [](int64_t v) { return static_cast<int32_t>(v >> kFracShift); };
        pushA.set(part(nx * kA), part(hy * kA), part(nz * kA));
        const int64_t back = -kB;
        pushB.set(part(nx * back), part(hy * back), part(nz * back));
    } else {
        pushA.set(saturate32((nx * kA) >> kFracShift), saturate32((hy * kA) >> kFracShift),
                  saturate32((nz * kA) >> kFracShift));
        pushB.set(saturate32((-(nx * kB)) >> kFracShift), saturate32((-(hy * kB)) >> kFracShift),
                  saturate32((-(nz * kB)) >> kFracShift));
    }
    // The corner of the other box named by its side code (bit 1: +axisA, bit 8: +axisB).
    const bool onA = winner >= 2;
    const CollisionBox& o = onA ? a : b;
    const int32_t side = onA ? sideA : sideB;
    const int64_t ha = (side & CollisionBox::kSidePlusA) ? o.halfA : -int64_t{o.halfA};
    const int64_t hb = (side & CollisionBox::kSidePlusB) ? o.halfB : -int64_t{o.halfB};
    Vec3 point;
    // Centres within 2^30 and halves below 2^16: the corner fits 32 bits.
    auto lifted = [](int32_t v) { return static_cast<uint32_t>(v) + (uint32_t{1} << 30); };
    if (((lifted(o.centre.x) | lifted(o.centre.y) | lifted(o.centre.z)) >> 31) == 0) {
        auto part = [ha, hb](int32_t c, int64_t u, int64_t v) {
            return static_cast<int32_t>(c + ((u * ha) >> kFracShift) + ((v * hb) >> kFracShift));
        };
        point.set(part(o.centre.x, o.axisA.x, o.axisB.x), part(o.centre.y, o.axisA.y, o.axisB.y),
                  part(o.centre.z, o.axisA.z, o.axisB.z));
    } else {
        point.set(cornerPart(o.centre.x, o.axisA.x, ha, o.axisB.x, hb),
                  cornerPart(o.centre.y, o.axisA.y, ha, o.axisB.y, hb),
                  cornerPart(o.centre.z, o.axisA.z, ha, o.axisB.z, hb));
    }
    if (kPositive)
        normal.set(static_cast<int32_t>(nx), static_cast<int32_t>(hy), static_cast<int32_t>(nz));
    else
        normal.set(static_cast<int32_t>(-nx), static_cast<int32_t>(-hy), static_cast<int32_t>(-nz));
    contactPoint = point;
    return 1;
}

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

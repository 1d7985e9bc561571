// The swept box test and the sphere test of every object contact.
#include <cstdint>

#include "world/CollisionBox.h"

namespace {

// Axes are unit vectors; a box made from far-apart corners can carry garbage ones,
// so components are held to a range in which no product below can overflow.
constexpr int64_t kAxisLimit = 1 << 15;

struct Axis {
    int64_t x, y, z;
};

Axis unitAxis(const Vec3& v) {
    auto c = [](int32_t e) {
        const int64_t w = e;
        return w > kAxisLimit ? kAxisLimit : (w < -kAxisLimit ? -kAxisLimit : w);
    };
    return {c(v.x), c(v.y), c(v.z)};
}

int64_t abs64(int64_t v) {
    return v < 0 ? -v : v;
}

int64_t groundDot(const Axis& a, const Axis& b) {
    return (a.x * b.x + a.z * b.z) >> kFracShift;
}

// The corner of box c named by a side code (bit 1: +axisA, bit 8: +axisB).
Vec3 corner(const CollisionBox& c, const Axis& a, const Axis& b, int32_t side) {
    const int64_t sa = (side & CollisionBox::kSidePlusA) ? 1 : -1;
    const int64_t sb = (side & CollisionBox::kSidePlusB) ? 1 : -1;
    const int64_t ha = c.halfA, hb = c.halfB;
    return Vec3(
        saturate32(c.centre.x + sa * ((a.x * ha) >> kFracShift) + sb * ((b.x * hb) >> kFracShift)),
        saturate32(c.centre.y + sa * ((a.y * ha) >> kFracShift) + sb * ((b.y * hb) >> kFracShift)),
        saturate32(c.centre.z + sa * ((a.z * ha) >> kFracShift) + sb * ((b.z * hb) >> kFracShift)));
}

}  // namespace

int32_t CollisionBox::intersect(const CollisionBox& a, const Vec3& motionA, int32_t shareA,
                                const CollisionBox& b, const Vec3& motionB, int32_t shareB,
                                Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                                int32_t& sideB, Vec3& normal) {
    pushA.set(0, 0, 0);
    pushB.set(0, 0, 0);
    contactPoint.set(0, 0, 0);
    normal.set(0, 0, 0);
    sideA = 0;
    sideB = 0;

    // Relative position after the motion and before it.
    const int64_t dx = int64_t{b.centre.x} - a.centre.x;
    const int64_t dz = int64_t{b.centre.z} - a.centre.z;
    const int64_t dx0 = dx + motionA.x - motionB.x;
    const int64_t dz0 = dz + motionA.z - motionB.z;
    const bool moving =
        (motionA.x | motionA.y | motionA.z) != 0 && (motionB.x | motionB.y | motionB.z) != 0;
    const int64_t wx = int64_t{motionB.x} - motionA.x, wy = int64_t{motionB.y} - motionA.y,
                  wz = int64_t{motionB.z} - motionA.z;

    const Axis axes[4] = {unitAxis(a.axisA), unitAxis(a.axisB), unitAxis(b.axisA),
                          unitAxis(b.axisB)};
    const int64_t a1b1 = groundDot(axes[0], axes[2]), a1b2 = groundDot(axes[0], axes[3]);
    const int64_t a2b1 = groundDot(axes[1], axes[2]), a2b2 = groundDot(axes[1], axes[3]);
    const int64_t aha = a.halfA, ahb = a.halfB, bha = b.halfA, bhb = b.halfB;
    const int64_t own[4] = {aha, ahb, bha, bhb};
    const int64_t other[4] = {
        (abs64(bha * a1b1) + abs64(bhb * a1b2)) >> kFracShift,
        (abs64(bha * a2b1) + abs64(bhb * a2b2)) >> kFracShift,
        (abs64(aha * a1b1) + abs64(ahb * a2b1)) >> kFracShift,
        (abs64(aha * a1b2) + abs64(ahb * a2b2)) >> kFracShift,
    };

    int best = -1;
    int64_t bestK = 0;
    __int128 bestDepth = 0;  // weighted depths can pass 64 bits at the coordinate limits
    for (int i = 0; i < 4; ++i) {
        const Axis& n = axes[i];
        const int64_t h = own[i], x = other[i];
        const int64_t u = (n.x * dx + n.z * dz) >> kFracShift;
        const int64_t r = (n.x * dx0 + n.z * dz0) >> kFracShift;
        const int64_t hi = u > r ? u : r, lo = u < r ? u : r;
        if (hi + x + h < 0 || lo - x - h > 0) return 0;
        const int64_t pos = r + x + h, neg = h + x - r;
        int64_t k;
        __int128 depth;
        if (pos < neg) {
            k = hi + x + h;
            depth = pos;
        } else {
            k = lo - x - h;
            depth = neg;
        }
        if (k == 0) return 0;
        if (moving) {
            // Weighted by how far the push along this axis differs from the motion.
            const __int128 ex = ((k * n.x) >> kFracShift) - wx;
            const __int128 ey = ((k * n.y) >> kFracShift) - wy;
            const __int128 ez = ((k * n.z) >> kFracShift) - wz;
            depth *= ex * ex + ey * ey + ez * ez;
        }
        if (best < 0 || depth < bestDepth) {
            best = i;
            bestK = k;
            bestDepth = depth;
        }
    }

    const int64_t k = bestK;
    auto sign = [](int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    const int ks = sign(k);
    switch (best) {
        case 0:
            sideA = k < 0 ? kSidePlusA : kSideMinusA;
            sideB = (ks * sign(a1b1) > 0 ? kSidePlusA : kSideMinusA) |
                    (ks * sign(a1b2) > 0 ? kSidePlusB : kSideMinusB);
            break;
        case 1:
            sideA = k < 0 ? kSidePlusB : kSideMinusB;
            sideB = (ks * sign(a2b1) > 0 ? kSidePlusA : kSideMinusA) |
                    (ks * sign(a2b2) > 0 ? kSidePlusB : kSideMinusB);
            break;
        case 2:
            sideB = k > 0 ? kSidePlusA : kSideMinusA;
            sideA = (ks * sign(a1b1) < 0 ? kSidePlusA : kSideMinusA) |
                    (ks * sign(a2b1) < 0 ? kSidePlusB : kSideMinusB);
            break;
        default:
            sideB = k > 0 ? kSidePlusB : kSideMinusB;
            sideA = (ks * sign(a1b2) < 0 ? kSidePlusA : kSideMinusA) |
                    (ks * sign(a2b2) < 0 ? kSidePlusB : kSideMinusB);
            break;
    }

    const Axis& n = axes[best];
    auto share = [](int32_t s) -> int64_t { return s < 0 ? 0 : (s > kFracOne ? kFracOne : s); };
    const int64_t kA = (k * share(shareA)) >> kFracShift, kB = (k * share(shareB)) >> kFracShift;
    pushA.set(saturate32((n.x * kA) >> kFracShift), saturate32((n.y * kA) >> kFracShift),
              saturate32((n.z * kA) >> kFracShift));
    pushB.set(saturate32((-(n.x * kB)) >> kFracShift), saturate32((-(n.y * kB)) >> kFracShift),
              saturate32((-(n.z * kB)) >> kFracShift));
    const int64_t ns = k < 0 ? -1 : 1;
    normal.set(static_cast<int32_t>(ns * n.x), static_cast<int32_t>(ns * n.y),
               static_cast<int32_t>(ns * n.z));
    contactPoint =
        best >= 2 ? corner(a, axes[0], axes[1], sideA) : corner(b, axes[2], axes[3], sideB);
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

/*
 * Turns four corners into a centre, two axes of length 4096 and two half sizes. fromCorners
 * measures the box and hands the result to set, which shrinks the half sizes first and then takes
 * the radius from the shrunk ones.
 */
#include "world/CollisionBox.h"

namespace {

int32_t halfOf(int64_t a, int64_t b) {
    return static_cast<int32_t>((a + b) / 2);
}

uint64_t squared(const Vec3& v) {
    const int64_t x = v.x, y = v.y, z = v.z;
    // Each square can reach 2^62, so three together may pass the signed 64-bit range; the unsigned
    // sum holds them.
    return static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y) +
           static_cast<uint64_t>(z * z);
}

// v scaled to 4096 by its length l (left alone when l is 0).
void unitBy(Vec3& v, int32_t l) {
    if (l == 0) return;
    v.x = static_cast<int32_t>((int64_t{v.x} * kFracOne) / l);
    v.y = static_cast<int32_t>((int64_t{v.y} * kFracOne) / l);
    v.z = static_cast<int32_t>((int64_t{v.z} * kFracOne) / l);
}

}  // namespace

void CollisionBox::fromCorners(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3) {
    const Vec3 c(static_cast<int32_t>((int64_t{c0.x} + c1.x + c2.x + c3.x) / 4),
                 static_cast<int32_t>((int64_t{c0.y} + c1.y + c2.y + c3.y) / 4),
                 static_cast<int32_t>((int64_t{c0.z} + c1.z + c2.z + c3.z) / 4));
    // Runs from the centre to the middle of side c0-c1, so its length, taken before scaling, is
    // the unshrunk half size.
    Vec3 ea(halfOf(c0.x, c1.x) - c.x, halfOf(c0.y, c1.y) - c.y, halfOf(c0.z, c1.z) - c.z);
    Vec3 eb(halfOf(c0.x, c2.x) - c.x, halfOf(c0.y, c2.y) - c.y, halfOf(c0.z, c2.z) - c.z);
    const int32_t la = tableSqrtOfSum(squared(ea));
    const int32_t lb = tableSqrtOfSum(squared(eb));
    unitBy(ea, la);
    unitBy(eb, lb);
    set(c, ea, eb, la, lb);
}

void CollisionBox::set(const Vec3& c, const Vec3& a, const Vec3& b, int32_t lengthA,
                       int32_t lengthB) {
    centre = c;
    axisA = a;
    axisB = b;
    // Lengths of 8 or less end as 1, so a flat box keeps some extent; 38 and 48 give halves 30 and
    // 40, radius about 50.
    const int64_t a8 = int64_t{lengthA} - kShrink, b8 = int64_t{lengthB} - kShrink;
    halfA = a8 > 0 ? static_cast<int32_t>(a8) : 1;
    halfB = b8 > 0 ? static_cast<int32_t>(b8) : 1;
    radius = tableSqrtOfSum(static_cast<uint64_t>(int64_t{halfA} * halfA) +
                            static_cast<uint64_t>(int64_t{halfB} * halfB));
}

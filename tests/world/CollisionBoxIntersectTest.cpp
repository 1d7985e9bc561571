// The swept box test as one table of hand-worked cases (which axis wins, its side
// codes, normal, pushes and contact corner), the same cases shifted to the limits
// of the coordinates, and the sphere test.
#include <gtest/gtest.h>

#include "world/CollisionBox.h"

namespace {

CollisionBox box(const Vec3& c, const Vec3& a, const Vec3& b, int32_t ha, int32_t hb) {
    CollisionBox x;
    x.centre = c;
    x.axisA = a;
    x.axisB = b;
    x.halfA = ha;
    x.halfB = hb;
    return x;
}

const Vec3 kX(4096, 0, 0), kZ(0, 0, 4096);
// A unit diagonal (45 degrees in the ground plane) and the two at right angles to it.
const Vec3 kXZ(2896, 0, 2896), kMinusXZ(-2896, 0, 2896), kXMinusZ(2896, 0, -2896);

// A at the origin along x (half 100) and z (half 50).
CollisionBox boxA() {
    return box(Vec3(), kX, kZ, 100, 50);
}

struct Case {
    const char* what;
    CollisionBox b;
    Vec3 motionA, motionB;
    int32_t shareA, shareB;
    int32_t touch;
    int32_t sideA, sideB;
    Vec3 normal, pushA, pushB, point;
};

const Case kCases[] = {
    {"apart", box(Vec3(400, 0, 0), kX, kZ, 100, 50), Vec3(), Vec3(), 2048, 2048, 0, 0, 0, Vec3(),
     Vec3(), Vec3(), Vec3()},
    {"edges just meet (K = 0)", box(Vec3(200, 0, 0), kX, kZ, 100, 50), Vec3(), Vec3(), 2048, 2048,
     0, 0, 0, Vec3(), Vec3(), Vec3(), Vec3()},
    {"A's axis A wins", box(Vec3(180, 0, 0), kX, kZ, 100, 50), Vec3(), Vec3(), 2048, 2048, 1, 1, 6,
     Vec3(-4096, 0, 0), Vec3(-10, 0, 0), Vec3(10, 0, 0), Vec3(80, 0, -50)},
    {"A's axis B wins", box(Vec3(0, 0, 90), kX, kZ, 100, 50), Vec3(), Vec3(), 2048, 2048, 1, 8, 6,
     Vec3(0, 0, -4096), Vec3(0, 0, -5), Vec3(0, 0, 5), Vec3(-100, 0, 40)},
    {"B's axis A wins: A's corner in B's face", box(Vec3(139, 0, 89), kXZ, kMinusXZ, 60, 60),
     Vec3(), Vec3(), 4096, 0, 1, 9, 2, Vec3(-2896, 0, -2896), Vec3(-4, 0, -4), Vec3(),
     Vec3(100, 0, 50)},
    {"B's axis B wins", box(Vec3(139, 0, 89), kXMinusZ, kXZ, 60, 60), Vec3(), Vec3(), 4096, 0, 1, 9,
     4, Vec3(-2896, 0, -2896), Vec3(-4, 0, -4), Vec3(), Vec3(100, 0, 50)},
    {"touching now, apart before the step", box(Vec3(180, 0, 0), kX, kZ, 100, 50), Vec3(),
     Vec3(-300, 0, 0), 2048, 2048, 1, 1, 6, Vec3(-4096, 0, 0), Vec3(-10, 0, 0), Vec3(10, 0, 0),
     Vec3(80, 0, -50)},
    {"apart now, touching before the step", box(Vec3(480, 0, 0), kX, kZ, 100, 50), Vec3(),
     Vec3(300, 0, 0), 2048, 2048, 1, 1, 6, Vec3(-4096, 0, 0), Vec3(-10, 0, 0), Vec3(10, 0, 0),
     Vec3(380, 0, -50)},
    // Overlaps of 20 across x and 45 along z: with one box still the plain depths
    // (20 against 25) pick x; with both moving along z the depth along z weighs less.
    {"one still: plain depths", box(Vec3(180, 0, 55), kX, kZ, 100, 50), Vec3(), Vec3(0, 0, -20),
     2048, 2048, 1, 1, 6, Vec3(-4096, 0, 0), Vec3(-10, 0, 0), Vec3(10, 0, 0), Vec3(80, 0, 5)},
    {"both moving: weighted depths", box(Vec3(180, 0, 55), kX, kZ, 100, 50), Vec3(0, 0, 10),
     Vec3(0, 0, -10), 2048, 2048, 1, 8, 6, Vec3(0, 0, -4096), Vec3(0, 0, -23), Vec3(0, 0, 23),
     Vec3(80, 0, 5)},
    {"A takes no share", box(Vec3(180, 0, 0), kX, kZ, 100, 50), Vec3(), Vec3(), 0, 4096, 1, 1, 6,
     Vec3(-4096, 0, 0), Vec3(), Vec3(20, 0, 0), Vec3(80, 0, -50)},
};

Vec3 shifted(const Vec3& v, const Vec3& s) {
    return Vec3(v.x + s.x, v.y + s.y, v.z + s.z);
}

void check(const Case& c, const Vec3& shift) {
    SCOPED_TRACE(testing::Message() << c.what << " shifted by " << shift.x << " " << shift.z);
    CollisionBox a = boxA(), b = c.b;
    a.centre = shifted(a.centre, shift);
    b.centre = shifted(b.centre, shift);
    Vec3 pushA(7, 7, 7), pushB(7, 7, 7), point(7, 7, 7), normal(7, 7, 7);
    int32_t sideA = 7, sideB = 7;
    EXPECT_EQ(CollisionBox::intersect(a, c.motionA, c.shareA, b, c.motionB, c.shareB, pushA, pushB,
                                      point, sideA, sideB, normal),
              c.touch);
    EXPECT_EQ(sideA, c.sideA);
    EXPECT_EQ(sideB, c.sideB);
    EXPECT_EQ(normal, c.normal);
    EXPECT_EQ(pushA, c.pushA);
    EXPECT_EQ(pushB, c.pushB);
    EXPECT_EQ(point, c.touch ? shifted(c.point, shift) : Vec3());
}

}  // namespace

TEST(CollisionBoxIntersect, HandWorkedCases) {
    for (const Case& c : kCases) check(c, Vec3());
}

TEST(CollisionBoxIntersect, SameAnswersAtTheCoordinateLimits) {
    const Vec3 shifts[] = {Vec3(2147483000, 1000000, -2147483000),
                           Vec3(-2147483000, -2000000000, 2147483000)};
    for (const Vec3& s : shifts)
        for (const Case& c : kCases) check(c, s);
}

TEST(CollisionBoxIntersect, ExtremeInputsStayDefined) {
    // Run under the sanitizers: no overflow for boxes at opposite ends of the range
    // moving the whole range, nor for garbage axes (a box made from corners too far
    // apart), nor for shares outside 0..4096.
    Vec3 pa, pb, pt, n;
    int32_t sa = 0, sb = 0;
    const CollisionBox a = box(Vec3(INT32_MIN, INT32_MIN, INT32_MIN), kX, kZ, INT32_MAX, INT32_MAX);
    const CollisionBox b = box(Vec3(INT32_MAX, INT32_MAX, INT32_MAX), kXZ, kMinusXZ, INT32_MAX, 1);
    CollisionBox::intersect(a, Vec3(INT32_MAX, INT32_MIN, INT32_MAX), INT32_MAX, b,
                            Vec3(INT32_MIN, 1, INT32_MIN), INT32_MIN, pa, pb, pt, sa, sb, n);
    const CollisionBox c = box(Vec3(), Vec3(INT32_MAX, INT32_MIN, INT32_MAX),
                               Vec3(INT32_MIN, INT32_MAX, INT32_MIN), 1000, 1000);
    const CollisionBox d = box(Vec3(10, 0, 10), Vec3(INT32_MIN, 0, INT32_MIN), kZ, 1000, 1000);
    EXPECT_EQ(CollisionBox::intersect(c, Vec3(5, 5, 5), 4096, d, Vec3(-5, -5, -5), 0, pa, pb, pt,
                                      sa, sb, n),
              1);
}

TEST(SpheresOverlap, WithinTheRadiusInEachTestedOrder) {
    struct Case {
        Vec3 a, b;
        int32_t r;
        int32_t hit;
        int64_t out;
    };
    const Case cases[] = {
        {Vec3(), Vec3(30, 0, 40), 50, 1, 0},  // exactly on the sphere
        {Vec3(), Vec3(30, 1, 40), 50, 0, -99},
        {Vec3(), Vec3(51, 0, 0), 50, 0, -99},
        {Vec3(), Vec3(0, 0, -51), 50, 0, -99},
        {Vec3(), Vec3(0, -51, 0), 50, 0, -99},
        {Vec3(), Vec3(36, 0, 36), 50, 0, -99},  // inside the square, outside the circle
        {Vec3(100, 100, 100), Vec3(120, 80, 120), 50, 1, 1200 - 2500},
        {Vec3(), Vec3(), -1, 0, -99},
        {Vec3(), Vec3(INT32_MAX, 0, 0), INT32_MAX, 1, 0},
        {Vec3(INT32_MIN, INT32_MIN, INT32_MIN), Vec3(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX, 0,
         -99},
    };
    for (const Case& c : cases) {
        int64_t out = -99;
        EXPECT_EQ(spheresOverlap(c.a, c.b, c.r, out), c.hit)
            << c.b.x << " " << c.b.y << " " << c.b.z;
        EXPECT_EQ(out, c.out) << c.b.x << " " << c.b.y << " " << c.b.z;
    }
}

TEST(CollisionBoxSet, ShortLengthsGiveHalfSizesOfOne) {
    CollisionBox b;
    b.set(Vec3(1, 2, 3), kX, kZ, 5, 8);
    EXPECT_EQ(b.halfA, 1);
    EXPECT_EQ(b.halfB, 1);
    EXPECT_EQ(b.radius, 1);
    b.set(Vec3(1, 2, 3), kX, kZ, 9, 108);
    EXPECT_EQ(b.halfA, 1);
    EXPECT_EQ(b.halfB, 100);
}

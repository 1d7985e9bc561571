#include "gfx/Matrix34.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Matrix34 make(std::initializer_list<int32_t> e) {
    Matrix34 m;
    auto it = e.begin();
    for (auto& row : m.r) {
        for (auto& v : row) v = *it++;
    }
    m.tx = *it++;
    m.ty = *it++;
    m.tz = *it++;
    return m;
}

// A rotation of 90 degrees about y, and one with a scale and an offset, to multiply by hand.
const Matrix34 kA = make({0, 0, -16384, 0, 16384, 0, 16384, 0, 0, 100, 200, 300});
const Matrix34 kB = make({8192, 0, 0, 0, 16384, 0, 0, 0, 32768, 10, 20, 30});

}  // namespace

TEST(Matrix34, MultiplyAppendsTheOtherMatrixAsTheLocalTransform) {
    Matrix34 m = kA;
    m.multiply(kB);
    // rotation = B.r x A.r; translation = A.t + B.t x A.r >> 14
    EXPECT_EQ(m, make({0, 0, -8192, 0, 16384, 0, 32768, 0, 0, 130, 220, 290}));
    // Mapping a point by the product is B, then A (exact for this point).
    const Vec3 p(2, 2, 3);
    EXPECT_EQ(m.transform(p), Vec3(136, 222, 289));
    EXPECT_EQ(m.transform(p), kA.transform(kB.transform(p)));

    Matrix34 unchanged = kA;
    unchanged.multiply(Matrix34::identity());
    EXPECT_EQ(unchanged, kA);
    unchanged.scale(256);
    EXPECT_EQ(unchanged, kA);
}

TEST(Matrix34, MirrorScaleAndTranslate) {
    Matrix34 m = Matrix34::identity();
    const Matrix34 b = make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    m.multiplyMirrorX(b);
    EXPECT_EQ(m, make({1, -2, -3, -4, 5, 6, -7, 8, 9, -10, 11, 12}));

    m = kB;
    m.scale(128);  // halves the rotation, keeps the translation
    EXPECT_EQ(m, make({4096, 0, 0, 0, 8192, 0, 0, 0, 16384, 10, 20, 30}));

    m = kA;
    m.translateLocal(10, 20, 30);  // along A's local axes
    EXPECT_EQ(m.tx, 100 + 30);
    EXPECT_EQ(m.ty, 200 + 20);
    EXPECT_EQ(m.tz, 300 - 10);
    Matrix34 n = kA;
    n.translateLocalVec(Vec3(10, 20, 30));
    EXPECT_EQ(n, m);
}

TEST(Matrix34, RotationsMapPointsAsRowVectors) {
    const int32_t a = 300;
    const int32_t s = fixSin(a), c = fixCos(a);
    const Vec3 p(1000, 2000, 3000);
    auto mapped = [&](void (Matrix34::*rot)(int32_t)) {
        Matrix34 m;
        (m.*rot)(a);
        return m.transform(p);
    };
    EXPECT_EQ(mapped(&Matrix34::rotateY),
              Vec3((p.x * c + p.z * s) >> 14, p.y, (-p.x * s + p.z * c) >> 14));
    EXPECT_EQ(mapped(&Matrix34::rotateX),
              Vec3(p.x, (p.y * c - p.z * s) >> 14, (p.y * s + p.z * c) >> 14));
    EXPECT_EQ(mapped(&Matrix34::rotateZ),
              Vec3((p.x * c - p.y * s) >> 14, (p.x * s + p.y * c) >> 14, p.z));

    Matrix34 y = kA;
    y.setRotationY(512);  // replaces everything, translation included
    EXPECT_EQ(y, make({0, 0, -16384, 0, 16384, 0, 16384, 0, 0, 0, 0, 0}));
    EXPECT_EQ(y.transform(Vec3(1, 0, 0)), Vec3(0, 0, -1));  // +x turns to -z
    Matrix34 r = kA;
    r.rotateY(0);
    EXPECT_EQ(r, kA);
}

// The turns change only the two rows they mix: they must give what multiplying by the
// full turn matrix gives, on any matrix, wrapping included.
TEST(Matrix34, RotationsEqualMultiplyingByTheTurnMatrix) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> unit(-40000, 40000), angle(-5000, 5000);
    for (int round = 0; round < 400; ++round) {
        Matrix34 m;
        for (auto& row : m.r) {
            for (auto& e : row) e = round % 4 == 0 ? any(rng) : unit(rng);
        }
        m.tx = any(rng), m.ty = any(rng), m.tz = any(rng);
        const int32_t a = round < 8 ? round * 512 : angle(rng);
        const int32_t s = fixSin(a), c = fixCos(a);
        struct Turn {
            void (Matrix34::*rotate)(int32_t);
            Matrix34 by;
        };
        const Turn turns[3] = {
            {&Matrix34::rotateX, make({kUnit, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0})},
            {&Matrix34::rotateY, make({c, 0, -s, 0, kUnit, 0, s, 0, c, 0, 0, 0})},
            {&Matrix34::rotateZ, make({c, s, 0, -s, c, 0, 0, 0, kUnit, 0, 0, 0})},
        };
        for (const Turn& t : turns) {
            Matrix34 fast = m, plain = m;
            (fast.*t.rotate)(a);
            plain.multiply(t.by);
            ASSERT_EQ(fast, plain) << "round " << round << " angle " << a;
        }
    }
}

TEST(Matrix34, LargeTranslationsSumInSixtyFourBits) {
    Matrix34 m;
    m.translateLocal(200000, 200000, 200000);  // each product passes 31 bits
    EXPECT_EQ(m.tx, 200000);
    EXPECT_EQ(m.transform(Vec3(300000, 0, 0)), Vec3(500000, 200000, 200000));
}

#include "gfx/Vec3.h"

#include <gtest/gtest.h>

TEST(Vec3, SetCopyMaxAbsAndDivide) {
    Vec3 v;
    EXPECT_EQ(&v.set(3, -9, 4), &v);
    Vec3 w;
    w.copy(v);
    EXPECT_EQ(w, Vec3(3, -9, 4));
    EXPECT_EQ(v.maxAbs(), 9);
    EXPECT_EQ(Vec3(0, 0, INT32_MIN).maxAbs(), INT32_MAX);  // saturates instead of staying negative
    EXPECT_EQ(w.divide(Vec3(7, -7, 8), 2), Vec3(3, -3, 4));
    EXPECT_EQ(w.divide(Vec3(7, -7, 8), 0), Vec3(0, 0, 0));
    EXPECT_EQ(w.divide(Vec3(INT32_MIN, 1, 1), -1), Vec3(INT32_MAX, -1, -1));
}

TEST(Vec3, LengthsTruncateAndOverflowedSumsGiveOne) {
    struct Case {
        Vec3 v;
        int32_t len2, len2Safe, len3, len3Safe;
    } cases[] = {
        {{3, 4, 12}, 5, 5, 13, 13},
        {{0, 0, 0}, 0, 0, 0, 0},
        {{-300, 400, 0}, 499, 499, 499, 499},  // 250000 reads entry 61 >> 4
        // The squares pass 31 bits: the plain forms give 1, the safe forms rescale.
        // m >= 46341 takes s x (m >> 12): 4096 x 11.
        {{46341, 0, 0}, 1, 45056, 1, 45056},
        {{65536, 65536, 0}, 1, 92688, 1, 92688},  // its sum wraps to 0 in 32 bits; 5793 x 16
        {{30000, 30000, 30000}, 42419, 42419, 1, 51958},  // (30000 x 7094) >> 12
        {{INT32_MAX, INT32_MAX, INT32_MAX}, 1, INT32_MAX, 1, INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(length2D(c.v), c.len2) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(length2DSafe(c.v), c.len2Safe) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(length3D(c.v), c.len3) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(length3DSafe(c.v), c.len3Safe) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

TEST(Vec3, NormalizeAndSetLength) {
    Vec3 v(3, 0, 4);
    EXPECT_EQ(normalize3D(v), 13107);  // (4 << 14) / 5
    EXPECT_EQ(v, Vec3(9830, 0, 13107));
    Vec3 zero;
    EXPECT_EQ(normalize3D(zero), 0);
    EXPECT_EQ(zero, Vec3());
    v.set(3, 0, -4);
    setLength3D(v, 100);
    EXPECT_EQ(v, Vec3(60, 0, -80));
    setLength3D(zero, 100);
    EXPECT_EQ(zero, Vec3());
    // An overflowed length of 1 scales by 2^14; the result saturates instead of wrapping.
    v.set(200000, 0, 0);
    normalize3D(v);
    EXPECT_EQ(v, Vec3(INT32_MAX, 0, 0));
}

TEST(Vec3, NormalizeTo4096ReportsAZeroVector) {
    Vec3 v;
    EXPECT_EQ(normalize3DTo4096(v), 0);
    EXPECT_EQ(v, Vec3());
    v.set(3, 0, 0);
    EXPECT_EQ(normalize3DTo4096(v), 1);
    EXPECT_EQ(v, Vec3(4096, 0, 0));
    v.set(0, -30, 40);
    EXPECT_EQ(normalize3DTo4096(v), 1);
    EXPECT_EQ(v, Vec3(0, -2457, 3276));
    v.set(1000000, 0, 0);  // large components divide first
    EXPECT_EQ(normalize3DTo4096(v), 1);
    EXPECT_EQ(v, Vec3(4096, 0, 0));
}

TEST(Vec3, PitchAngleClimbsAndFalls) {
    const Vec3 from(10, 5, 10);
    EXPECT_EQ(pitchAngle(from, Vec3(110, 5, 10)), 0);
    EXPECT_EQ(pitchAngle(from, Vec3(110, 105, 10)), 255);
    EXPECT_EQ(pitchAngle(from, Vec3(10, 105, 10)), 512);   // straight up: h = 0
    EXPECT_EQ(pitchAngle(from, Vec3(10, -95, 10)), 1536);  // straight down
    EXPECT_EQ(pitchAngle(from, Vec3(10, 4, 1010)), 2048);  // a slight fall, not masked
    // The horizontal sum overflows: h = 1, so any climb looks steep.
    EXPECT_EQ(pitchAngle(Vec3(), Vec3(50000, 100, 0)), 512 - atanTable[(1 << 9) / 100]);
}

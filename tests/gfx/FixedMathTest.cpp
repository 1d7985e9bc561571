/*
 * Checks the fixed-point tables against floating-point formulas, then the integer functions for
 * roots, angles and division at the edges of their ranges. A full turn is 2048 units, sines are
 * scaled by 16384 and quotients carry 12 fraction bits. The table tests come first because the
 * expected roots and angles further down depend on exact table entries, including the clamped last
 * ones.
 */
#include "gfx/FixedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

namespace {

// The rule the compiled tables were made by, evaluated here independently.
int32_t sineByRule(int i) {
    const float pi = 3.14159274f;
    const float angle = static_cast<float>(i) * pi / 1024.0f;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The cast truncates toward zero, so adding 0.5 rounds positive values to nearest but pulls
    // negative ones up: entry 1536 is -16384 + 0.5 = -16383.5, which becomes -16383.
    return static_cast<int32_t>(16384.0f * s + 0.5f);
}

}  // namespace

TEST(FixedTables, SineFollowsTheRuleAndKeepsItsFourDeviceEntries) {
    const std::map<int, int32_t> kept = {{740, 12536}, {1038, -703}, {1174, -7275}, {1764, -12535}};
    for (int i = 0; i < kSineTableSize; ++i) {
        auto k = kept.find(i);
        EXPECT_EQ(sineTable[i], k == kept.end() ? sineByRule(i) : k->second) << "entry " << i;
        // Each entry must survive a cast to 16 bits.
        EXPECT_EQ(sineTable[i], static_cast<int16_t>(sineTable[i])) << "entry " << i;
    }
    // Proves that the four exceptions really differ from the rule, so none of them is listed
    // needlessly.
    for (const auto& [i, v] : kept) EXPECT_NE(sineByRule(i), v) << "entry " << i;
    const std::map<int, int32_t> pinned = {{0, 0},       {1, 50},   {2, 101},
                                           {512, 16384}, {1024, 0}, {1536, -16383}};
    for (const auto& [i, v] : pinned) EXPECT_EQ(sineTable[i], v) << "entry " << i;
    EXPECT_EQ(fixCos(0), 16384);
    EXPECT_EQ(fixSin(2048 + 512), 16384);  // angles wrap
    // Negative angles wrap as well: -512 lands on entry 1536.
    EXPECT_EQ(fixSin(-512), -16383);
}

TEST(FixedTables, ArctangentAndSquareRootFollowTheirRulesAndClampTheLastEntry) {
    for (int i = 0; i < kAtanTableSize - 1; ++i) {
        // Entries are floored, not rounded: entry 212 works out at about 127.96 and is stored as
        // 127.
        EXPECT_EQ(atanTable[i], static_cast<int>(std::floor(std::atan(i / 512.0) * 1024.0 / M_PI)))
            << "entry " << i;
    }
    EXPECT_EQ(atanTable[0], 0);
    EXPECT_EQ(atanTable[512], 255);  // the formula gives 256
    for (int i = 0; i < kSqrtTableSize - 1; ++i) {
        // Unlike the arctangents, these are rounded to nearest, with 10 fraction bits.
        EXPECT_EQ(sqrtTable[i], std::lround(std::sqrt(static_cast<double>(i)) * 1024.0))
            << "entry " << i;
    }
    EXPECT_EQ(sqrtTable[4095], 65528);
    EXPECT_EQ(sqrtTable[4096], 65535);  // the formula gives 65536
}

TEST(FixedMath, TableSqrtUsesTheRangeOfItsArgumentAndGivesOneForAWrappedSum) {
    struct Case {
        int32_t n;
        int32_t root;
    } cases[] = {
        {0, 0},
        {1, 1},
        {4095, 63},
        {4096, 64},
        {65535, 255},
        {65536, 256},
        {(1 << 24) - 1, 4095},
        {1 << 24, 4096},
        {INT32_MAX, 46330},  // entry 2047: the table truncates coarsely up here
        {-1, 1},             // a sum of squares that wrapped past 31 bits
        {INT32_MIN, 1},
    };
    // Neighbouring cases straddle a change of range. Taking 4096 from the clamped last entry would
    // give 65535 >> 10 = 63 instead of 64. At the top, INT32_MAX >> 20 is entry 2047, so the
    // answer is 46330 although the true root is above 46340.
    for (const auto& c : cases) EXPECT_EQ(tableSqrt(c.n), c.root) << c.n;
    // 46341^2 passes 31 bits.
    const uint32_t wrapped = 46341u * 46341u;
    // The product is 2147488281, just over INT32_MAX, so it turns negative as an int32_t.
    // Multiplying as unsigned keeps the wrap well defined.
    EXPECT_EQ(tableSqrt(static_cast<int32_t>(wrapped)), 1);
    EXPECT_EQ(tableSqrtOfSum(uint64_t{46341} * 46341), 1);
    EXPECT_EQ(tableSqrtOfSum(uint64_t{1} << 33), 1);  // wraps to 0 in 32 bits, still overflowed
}

TEST(FixedMath, IsqrtInterpolatesBetweenTableEntries) {
    struct Case {
        uint32_t n;
        int32_t root;
    } cases[] = {
        {0, 0},
        {4095, 63},
        {65536, 256},
        {0xFFFFFFFFu, 65534},
        {4096, 64},
        {1u << 30, 32768},
        // Between entries: 16 + 8 of the 16 steps from sqrtTable[16] to sqrtTable[17].
        {16 * 4096 + 2048, (4096 + ((2048u * (4220 - 4096)) >> 12)) >> 4},
    };
    // The largest input interpolates from 65528 toward the clamped 65535 and truncates to 65534,
    // one below the true integer root.
    for (const auto& c : cases) EXPECT_EQ(isqrt(c.n), c.root) << c.n;
    for (uint32_t n = 1; n < 70000; n += 37) {
        const int32_t r = isqrt(n);
        EXPECT_LE(int64_t{r} * r, n) << n;  // truncating, never above the true root
        // Together the two bounds allow the exact integer root or one less, nothing else.
        EXPECT_GT(int64_t{r + 2} * (r + 2), n) << n;
    }
}

TEST(FixedMath, AngleOfCoversEveryOctantAndItsEdges) {
    struct Case {
        int32_t x, y, angle;
    } cases[] = {
        {0, 0, 512},
        {5, 0, 0},
        {1, 1, 255},
        {1000, -1, 2048},
        {-5, 0, 1024},
        {0, 7, 512},
        {0, -7, 1536},
        {100, 100, 255},
        {0, 1, 512},
        {1, 1000, 512},
        {-1, 1000, 512},
        {-1000, 1, 1024},
        {-1000, -1, 1024},
        {-1, -1000, 1536},
        {1, -1000, 1536},
        // tan 22.5 degrees: 212/512, entry 212 = 127
        {512, 212, 127},
        {212, 512, 512 - 127},
        {-212, 512, 512 + 127},
        {-512, 212, 1024 - 127},
        {-512, -212, 1024 + 127},
        {-212, -512, 1536 - 127},
        {212, -512, 1536 + 127},
        {512, -212, 2048 - 127},
        // Past the device's 2^22 limit the ratio is still exact.
        {INT32_MAX, INT32_MAX, 255},
        {INT32_MIN, 0, 1024},
        {0, INT32_MIN, 1536},
        {INT32_MIN, INT32_MIN, 1024 + 255},
    };
    // Diagonals give 255 rather than 256 because of the clamped last arctangent entry. Just below
    // the positive x axis the result is 2048, not 0, so code that indexes by this angle has to
    // wrap it.
    for (const auto& c : cases) EXPECT_EQ(angleOf(c.x, c.y), c.angle) << c.x << ", " << c.y;
    EXPECT_EQ(atanTable[212], 127);
}

TEST(FixedMath, FixDivShiftsFirstOnlyWhenItCannotOverflow) {
    struct Case {
        int32_t a, b, q;
    } cases[] = {
        {1, 2, 2048},
        {-1, 2, -2048},
        {3, 4096, 3},
        {0x7FFFF, 1, 0x7FFFF000},
        {0x80000, 2, 0x40000000},
        {0x80001, 2, 0x40000000},
        {-0x80001, 2, -0x40000000},
        {7, -2, -14336},
        {1, 0, 0},
        {5, 3, 6826},        // truncated
        {INT32_MIN, -1, 0},  // 2^31 << 12 keeps no low bits
    };
    // 0x7FFFF is the largest value that can be shifted left by 12 within 31 bits. From 0x80000 on
    // the division comes first and loses the remainder: 0x80001 / 2 is 0x40000, shifted to
    // 0x40000000, the same as for 0x80000. Division by zero yields 0.
    for (const auto& c : cases) EXPECT_EQ(fixDiv(c.a, c.b), c.q) << c.a << " / " << c.b;
}

TEST(FixedMath, FixAbsAndWrappingHelpers) {
    EXPECT_EQ(fixAbs(-5), 5);
    EXPECT_EQ(fixAbs(5), 5);
    EXPECT_EQ(fixAbs(0), 0);
    // INT32_MIN has no positive counterpart, so the result can still be negative.
    EXPECT_EQ(fixAbs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(wrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrapShl(-3, 4), -48);
    // Values beyond 32 bits are clamped to the nearer limit here, where the wrap helpers would
    // drop the high bits.
    EXPECT_EQ(saturate32(int64_t{1} << 40), INT32_MAX);
    EXPECT_EQ(saturate32(-(int64_t{1} << 40)), INT32_MIN);
}

/*
 * Checks the generator against fixed values: a draw steps the seed modulo 2^32, then takes its
 * high 16 bits modulo n, so each expectation depends on the calls before it.
 */
#include "gfx/Random.h"

#include <gtest/gtest.h>

TEST(Lcg, FirstValuesFromAKnownSeed) {
    Lcg lcg(0);
    EXPECT_EQ(lcg.nextBelow(100), 70u);
    EXPECT_EQ(lcg.seed, 1013904223u);
    EXPECT_EQ(lcg.nextBelow(100), (1196435762u >> 16) % 100);
    EXPECT_EQ(lcg.seed, 1196435762u);  // 1013904223 x 1664525 + 1013904223, mod 2^32
    EXPECT_EQ(lcg.nextBelow(1), 0u);
    EXPECT_EQ(lcg.seed, 3519870697u);
    const uint32_t before = lcg.seed;
    EXPECT_EQ(lcg.nextBelow(0), 0u);
    EXPECT_EQ(lcg.seed, before);  // n = 0 does not step
}

TEST(Lcg, SeedWrapsAndResultsStayBelowN) {
    Lcg lcg(0xFFFFFFFFu);
    lcg.nextBelow(7);
    // The all-ones seed acts as -1, so the new seed is 1013904223 - 1664525 = 1012239698.
    EXPECT_EQ(lcg.seed, 0xFFFFFFFFu * 1664525u + 1013904223u);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(lcg.nextBelow(13), 13u);
    EXPECT_EQ(Lcg::hashBelow(0x132FA, 100), 70u);  // the hash of 0x132FA steps from 0
    EXPECT_EQ(Lcg::hashBelow(5, 0), 0u);
}

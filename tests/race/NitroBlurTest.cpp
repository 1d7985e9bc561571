/*
 * Checks the radial blur on 16-bit pictures, from the blending of two colours up to the whole
 * image. The blur works in place, so the tests keep a copy of the input or run two equal copies
 * through two forms. The blend and distance helpers supply expected values for single pixels,
 * while the reference form judges full pictures of seeded noise.
 */
#include "race/NitroBlur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kW = 240, kH = 320;

// The generator's sequence is fixed by the standard, so a seed gives the same picture on every
// platform.
std::vector<uint16_t> noise(uint32_t seed, int w = kW, int h = kH) {
    std::mt19937 rng(seed);
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (uint16_t& p : px) p = static_cast<uint16_t>(rng());
    return px;
}

// The upper-left pixel of row i, column j counted outward from the centre.
size_t upperLeft(int i, int j) {
    // On the 240 x 320 picture, row 0 and column 0 outward are pixel (119, 159), and row 159
    // outward is the top row.
    return static_cast<size_t>(kH / 2 - 1 - i) * kW + (kW / 2 - 1 - j);
}

}  // namespace

TEST(NitroBlur, BlendOnTheSpreadForm) {
    EXPECT_EQ(nitroblur::blend(0xF800, 0x0000, 16), 0x7800);  // red 31 -> 15
    EXPECT_EQ(nitroblur::blend(0x001F, 0x0000, 16), 0x000F);
    EXPECT_EQ(nitroblur::blend(0x0000, 0x07E0, 16), 0x03E0);  // green 0 -> 31
    EXPECT_EQ(nitroblur::blend(0x1234, 0xFEDC, 0), 0x1234);
    EXPECT_EQ(nitroblur::blend(0x1234, 0xFEDC, 32), 0xFEDC);  // a full weight copies
}

TEST(NitroBlur, NothingMovesWithoutStrengthOrNearTheCentre) {
    const std::vector<uint16_t> before = noise(7);
    std::vector<uint16_t> px = before;
    nitroRadialBlur(px.data(), kW, kH, 0);
    EXPECT_EQ(px, before);

    px = before;
    nitroRadialBlur(px.data(), kW, kH, 300);
    // Shows that the blur did run, without which the unchanged centre would prove nothing.
    EXPECT_NE(px, before);
    for (int y = kH / 2 - 2; y < kH / 2 + 2; ++y)
        for (int x = kW / 2 - 2; x < kW / 2 + 2; ++x)
            EXPECT_EQ(px[static_cast<size_t>(y) * kW + x], before[static_cast<size_t>(y) * kW + x])
                << x << "," << y;
}

TEST(NitroBlur, WeightByDistanceAtFullStrength) {
    // One odd pixel in a plain picture: it is blended toward the plain colour by
    // (300 d) >> 8 thirty-seconds, unchanged up to 5, copied from 32 on.
    struct Case {
        // Distance 6 gives 1800 >> 8 = 7. Distance 30 gives 35, which is held at 32, a plain copy.
        int32_t distance;
        int32_t weight;  // -1: unchanged
    } cases[] = {{5, -1}, {6, 7}, {10, 11}, {27, 31}, {28, 32}, {30, 32}};
    constexpr uint16_t kPlain = 0x4208, kOdd = 0xFFFF;
    for (const Case& c : cases) {
        int fi = -1, fj = -1;
        for (int i = 0; i < kH / 2 && fi < 0; ++i)
            for (int j = 0; j < kW / 2; ++j)
                if (nitroblur::distance(i, j, kW, kH) == c.distance) {
                    fi = i, fj = j;
                    break;
                }
        // A failed search would leave -1, which upperLeft turns into a pixel across the centre.
        ASSERT_GE(fi, 0) << c.distance;
        std::vector<uint16_t> px(static_cast<size_t>(kW) * kH, kPlain);
        px[upperLeft(fi, fj)] = kOdd;
        nitroRadialBlur(px.data(), kW, kH, 300);
        const uint16_t want = c.weight < 0 ? kOdd : nitroblur::blend(kOdd, kPlain, c.weight);
        EXPECT_EQ(px[upperLeft(fi, fj)], want) << "distance " << c.distance;
    }
}

TEST(NitroBlur, FastFormGivesTheReferencePixels) {
    for (int32_t strength : {1, 20, 43, 150, 299, 300}) {
        for (uint32_t seed : {1u, 2u}) {
            // The sum gives each pair of strength and seed its own picture; plain is copied before
            // either blur runs.
            std::vector<uint16_t> fast = noise(seed * 1000 + strength), plain = fast;
            nitroRadialBlur(fast.data(), kW, kH, strength);
            nitroRadialBlurReference(plain.data(), kW, kH, strength);
            EXPECT_EQ(fast, plain) << "strength " << strength;
        }
    }
    std::vector<uint16_t> fast = noise(9, 64, 48), plain = fast;
    nitroRadialBlur(fast.data(), 64, 48, 300);
    nitroRadialBlurReference(plain.data(), 64, 48, 300);
    EXPECT_EQ(fast, plain) << "64 x 48";
}

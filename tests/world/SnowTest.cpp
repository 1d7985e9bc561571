// The snow: where flakes start, where they are drawn and with which sprite, how
// they drift and rush at the viewer, and when they start again.
#include "world/Snow.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/ClipRect.h"
#include "gfx/Random.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "tests/world/CarEffectsFixture.h"

namespace {

TEST(Snow, FlakesStartInTheirRangesFromTheirOwnSeed) {
    TestDataFolder data;
    Snow a(42), b(42), c(43);
    ASSERT_EQ(a.sprites->sprites.size(), 7u);
    bool differs = false;
    for (int i = 0; i < Snow::kFlakeCount; ++i) {
        const SnowFlake& f = a.flakes[i];
        EXPECT_GE(f.x, -512);
        EXPECT_LT(f.x, 512);
        EXPECT_GE(f.y, -512);
        EXPECT_LT(f.y, 512);
        EXPECT_GE(f.depth, 1);
        EXPECT_LE(f.depth, 1023);
        EXPECT_GE(f.driftAngle, 60 * 2048 / 360);
        EXPECT_LE(f.driftAngle, 119 * 2048 / 360);
        EXPECT_EQ(f.driftSpeed, 5);
        EXPECT_EQ(f.x, b.flakes[i].x);
        differs |= f.x != c.flakes[i].x;
    }
    EXPECT_TRUE(differs);
}

TEST(Snow, SpriteBySizeClass) {
    const int32_t depths[] = {1, 73, 74, 146, 511, 512, 1023};
    const int want[] = {0, 0, 1, 1, 6, 6, 6};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Snow::spriteFor(depths[i]), want[i]) << depths[i];
}

TEST(Snow, ProjectsDriftsRushesAndRenews) {
    TestDataFolder data;
    Snow snow(1);
    std::vector<uint16_t> pixels(240 * 320, 0);
    Surface surface(pixels.data(), 240, 320);
    for (SnowFlake& f : snow.flakes) f = SnowFlake{0, -400, 1000, 0, 5};
    // One near flake a quarter of the plane right of the centre; the others far off
    // at the top, drifting along x.
    snow.flakes[0] = SnowFlake{128, 0, 512, 512, 5};  // drifting straight down
    snow.flakes[1] = SnowFlake{511, 0, 1, 0, 5};      // far off the screen: clipped
    snow.flakes[2] = SnowFlake{0, 127, 300, 512, 5};  // drifts past the bottom edge
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car && car->topSpeed > 0);
    car->speed = car->topSpeed;
    snow.updateAndDraw(surface, car.get());
    // sx = 128 x 240 / 512 + 120 = 180, sy = 160.
    int lit = 0;
    for (int y = 156; y <= 164; ++y)
        for (int x = 176; x <= 184; ++x) lit += pixels[y * 240 + x] != 0;
    EXPECT_GT(lit, 0);
    EXPECT_EQ(snow.flakes[0].x, 128);
    EXPECT_EQ(snow.flakes[0].y, 5);
    EXPECT_EQ(snow.flakes[0].depth, 512 - 128);  // top speed: 128 nearer a frame
    EXPECT_EQ(snow.flakes[3].x, 5);
    // Past the bottom or the viewer: a new flake.
    EXPECT_NE(snow.flakes[2].y, 132);
    EXPECT_NE(snow.flakes[1].depth, 1 - 128);
    EXPECT_GE(snow.flakes[1].depth, 1);

    // A car without a top speed does not rush them.
    car->topSpeed = 0;
    const int32_t before = snow.flakes[0].depth;
    snow.updateAndDraw(surface, car.get());
    EXPECT_EQ(snow.flakes[0].depth, before);
}

// Flakes wholly inside the sprite window are blitted straight, and taken eight a step
// where the machine has AVX2: the pixels, the flakes and the sprite clip must be those
// of the general per-pixel blit and the plain loop, frame after frame, with the window
// unset, set to a part of the screen, or cut by the clip rectangle.
TEST(Snow, DrawsWhatTheGeneralBlitDraws) {
    TestDataFolder data;
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car && car->topSpeed > 0);
    struct Setup {
        const char* name;
        SpriteClip clip;
        ClipRect rect;
    } setups[] = {{"whole screen", {}, clipRectOf(0, 0, 240, 320)},
                  {"sprite window", {30, 41, 150, 200}, clipRectOf(0, 0, 240, 320)},
                  {"clip rectangle", {}, clipRectOf(17, 3, 229, 300)}};
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        Snow fast(9), reference(9);
        reference.sprites->referenceBlit = true;
        reference.referenceLoop = true;
        // A few flakes drift at a speed of their own (their blocks move one by one).
        for (int i : {17, 400, 999}) fast.flakes[i].driftSpeed = reference.flakes[i].driftSpeed = 3;
        std::vector<uint16_t> a(240 * 320), b(240 * 320);
        Lcg fill{77};
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = b[i] = static_cast<uint16_t>(fill.nextBelow(65536));
        Surface sa(a.data(), 240, 320), sb(b.data(), 240, 320);
        for (Surface* s : {&sa, &sb}) {
            s->spriteClip = setup.clip;
            s->clipStack.back() = setup.rect;
        }
        for (int frame = 0; frame < 40; ++frame) {
            // Fast and slow frames: the flakes of every size class show; reversing
            // pushes them away.
            car->speed = frame % 3 ? car->topSpeed / (frame % 7 + 1) : 0;
            if (frame % 11 == 10) car->speed = -car->topSpeed / 4;
            fast.updateAndDraw(sa, car.get());
            reference.updateAndDraw(sb, car.get());
            ASSERT_EQ(a, b) << "frame " << frame;
            ASSERT_EQ(sa.spriteClip.w, sb.spriteClip.w);
            ASSERT_EQ(sa.spriteClip.x, sb.spriteClip.x);
            for (int i = 0; i < Snow::kFlakeCount; ++i) {
                ASSERT_EQ(fast.flakes[i].depth, reference.flakes[i].depth) << i;
                ASSERT_EQ(fast.flakes[i].x, reference.flakes[i].x) << i;
                ASSERT_EQ(fast.flakes[i].y, reference.flakes[i].y) << i;
            }
        }
    }
}

}  // namespace

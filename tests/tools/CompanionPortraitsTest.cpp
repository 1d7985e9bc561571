// The companions' portraits read back through the game's sprite bank, side by side
// on a dark screen for a person to look at.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "tests/gfx/TestPng.h"
#include "tools/gen/CompanionPortraits.h"

namespace {

TEST(CompanionPortraits, ThreeFramesOfTheirSizeOnAClearGround) {
    const std::vector<uint8_t> file = writeBsp(makeCompanionPortraits());
    SpriteBank bank;
    ASSERT_TRUE(bank.loadFromBytes(file.data(), file.size()));
    ASSERT_EQ(bank.spriteCount, kCompanionCount);
    std::vector<uint16_t> px(300 * 200, 0x0841);
    Surface s(px.data(), 300, 200);
    for (int i = 0; i < kCompanionCount; ++i) {
        SCOPED_TRACE(i);
        const SpriteFrame& f = bank.frames[i];
        EXPECT_EQ(f.width, kPortraitW);
        EXPECT_EQ(f.height, kPortraitH);
        ASSERT_TRUE(f.hasAlpha);
        auto alphaAt = [&](int x, int y) {
            return bsp::nibbleAt(f.alphaPlane.data(), static_cast<size_t>(y) * f.width + x);
        };
        // The corners above the shoulders are clear; the face and the body are solid.
        EXPECT_EQ(alphaAt(0, 0), 0);
        EXPECT_EQ(alphaAt(kPortraitW - 1, 0), 0);
        EXPECT_EQ(alphaAt(45, 45), 15);
        EXPECT_EQ(alphaAt(45, 150), 15);
        bank.drawFrame(s, 5 + i * 98, 3, i, 0);
    }
    testpng::write565(::testing::TempDir() + "korvane-companions-3x.png", px.data(), 300, 200, 3);
}

// The select screens draw sprite 2 at (0, 125) and the race description from x 77 at
// y 110 down: the picture keeps clear of the text's column.
TEST(CompanionPortraits, SelectScreenPictureKeepsClearOfTheDescription) {
    const std::vector<uint8_t> file = writeBsp(makeCompanionPortraits());
    SpriteBank bank;
    ASSERT_TRUE(bank.loadFromBytes(file.data(), file.size()));
    constexpr uint16_t kGround = 0x0841;
    std::vector<uint16_t> px(240 * 320, kGround);
    Surface s(px.data(), 240, 320);
    bank.drawSprite(s, 0, 125, 2);
    int drawnLeft = 0, drawnRight = 0;
    for (int y = 125; y < 200; ++y)
        for (int x = 0; x < 240; ++x)
            if (px[y * 240 + x] != kGround) ++(x < 77 ? drawnLeft : drawnRight);
    EXPECT_GT(drawnLeft, 2000);  // the head and shoulders are there
    EXPECT_EQ(drawnRight, 0);
}

}  // namespace

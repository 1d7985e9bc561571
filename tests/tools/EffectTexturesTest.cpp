// The track effect sprites: each decodes as a square additive sprite with dark
// corners and a lit middle. All ten are drawn side by side, enlarged four times,
// into effect_textures.png in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/Texture.h"
#include "tests/gfx/TestPng.h"
#include "tools/DataRegistry.h"

TEST(EffectTextures, TenSquareAdditiveSpritesOnBlack) {
    DataSink sink;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name == "trackEffectTextures") gen(sink);
    }
    ASSERT_EQ(sink.files().size(), 10u);
    constexpr int kSide = 32, kGap = 4;
    const int sheetW = 10 * (kSide + kGap);
    std::vector<uint16_t> sheet(static_cast<size_t>(sheetW) * kSide, 0x2104);
    int column = 0;
    for (const GeneratedFile& f : sink.files()) {
        SCOPED_TRACE(f.path);
        Texture t;
        ASSERT_TRUE(t.decode(ByteReader(f.bytes), nullptr, true, false));
        ASSERT_EQ(t.width, kSide);
        ASSERT_EQ(t.height, kSide);
        EXPECT_EQ(t.texel(0, 0), 0);
        EXPECT_EQ(t.texel(kSide - 1, kSide - 1), 0);
        const uint16_t middle = t.texel(kSide / 2, kSide / 2);
        // A flame puff is faint alone: a flame stacks twenty of them.
        const bool flame = f.path.find("_half") != std::string::npos;
        EXPECT_GT((middle >> 11) + ((middle >> 5) & 63) / 2 + (middle & 31), flame ? 10 : 20);
        for (int v = 0; v < kSide; ++v)
            for (int u = 0; u < kSide; ++u)
                sheet[static_cast<size_t>(v) * sheetW + column * (kSide + kGap) + u] =
                    t.texel(u, v);
        ++column;
    }
    EXPECT_TRUE(testpng::write565(std::string(KORVANE_BINARY_DIR) + "/effect_textures.png",
                                  sheet.data(), sheetW, kSide, 4));
}

// The car effects' textures: powers of two, the gradient's first row long enough
// for a spark's 63 colours with no transparent entry, the neon dark at its sides
// and ends and bright along its middle. Drawn into car_effect_textures.png at four
// times their size; the seven snow flakes follow, near to far.
TEST(EffectTextures, CarEffectTexturesAndSnowFlakes) {
    DataSink sink;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name == "carEffectTextures") gen(sink);
    }
    ASSERT_EQ(sink.files().size(), 12u);
    constexpr int kCell = 68;
    const int sheetW = 11 * kCell;
    std::vector<uint16_t> sheet(static_cast<size_t>(sheetW) * kCell, 0x2104);
    int column = 0;
    for (const GeneratedFile& f : sink.files()) {
        SCOPED_TRACE(f.path);
        if (f.path == "textures\\snow.bsp") {
            SpriteBank bank;
            ASSERT_TRUE(bank.loadFromBytes(f.bytes.data(), f.bytes.size()));
            ASSERT_EQ(bank.sprites.size(), 7u);
            for (size_t k = 0; k + 1 < bank.frames.size(); ++k)
                EXPECT_GT(bank.frames[k].width, bank.frames[k + 1].width);
            EXPECT_EQ(bank.frames[0].width, 7);
            EXPECT_EQ(bank.frames[6].width, 1);
            continue;
        }
        Texture t;
        ASSERT_TRUE(t.decode(ByteReader(f.bytes), nullptr, true, false));
        EXPECT_EQ(t.width & (t.width - 1), 0);
        EXPECT_GE(t.width, 32);
        EXPECT_EQ(t.width, t.height);
        if (f.path == "textures\\gradient_spark.rle") {
            ASSERT_EQ(t.width, 64);
            for (int u = 0; u < 63; ++u) EXPECT_NE(t.texel(u, 0), 0) << u;
        }
        if (f.path.rfind("textures\\neon_", 0) == 0) {
            ASSERT_EQ(t.width, 64);
            EXPECT_EQ(t.texel(0, 0), 0);
            EXPECT_EQ(t.texel(31, 63), 0);
            EXPECT_NE(t.texel(31, 0), 0);
        }
        for (int v = 0; v < t.height; ++v)
            for (int u = 0; u < t.width; ++u)
                sheet[static_cast<size_t>(v) * sheetW + column * kCell + u] = t.texel(u, v);
        ++column;
    }
    EXPECT_EQ(column, 11);
    EXPECT_TRUE(testpng::write565(std::string(KORVANE_BINARY_DIR) + "/car_effect_textures.png",
                                  sheet.data(), sheetW, kCell, 4));
}

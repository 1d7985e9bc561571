// The track effect sprites: each decodes as a square additive sprite with dark
// corners and a lit middle. All ten are drawn side by side, enlarged four times,
// into effect_textures.png in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        EXPECT_GT((middle >> 11) + ((middle >> 5) & 63) / 2 + (middle & 31), 20);
        for (int v = 0; v < kSide; ++v)
            for (int u = 0; u < kSide; ++u)
                sheet[static_cast<size_t>(v) * sheetW + column * (kSide + kGap) + u] =
                    t.texel(u, v);
        ++column;
    }
    EXPECT_TRUE(testpng::write565(std::string(KORVANE_BINARY_DIR) + "/effect_textures.png",
                                  sheet.data(), sheetW, kSide, 4));
}

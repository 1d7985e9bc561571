/*
 * Checks that 16-bit pictures written as run-length texture files come back through the game's own
 * decoder. The pictures come from seeded noise or formulas, so each run sees the same texels. They
 * are written in one step by writeRleTexels or in two by toPalette and writeRle, then read back by
 * decoded. The writer signals refusal with an empty byte vector, which has to be ruled out before
 * header bytes are read. Round trips must be exact, except where a picture has more colours than
 * its palette may hold.
 */
#include "tools/TextureWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/Random.h"
#include "gfx/Texture.h"

namespace {

// Distinct opaque colours that the file form holds exactly (lowest green bit clear).
uint16_t colour(int i) {
    // The multiplication scatters neighbouring numbers over the colour range. Setting bit 11 keeps
    // the result from being 0, which means transparent; colour(0) is 0x0800.
    return static_cast<uint16_t>((i * 2654435761u >> 7) & 0xFFDF) | 0x0800;
}

// The picture uses at most this many colours, since chance may leave some out. The seed makes it
// repeatable.
std::vector<uint16_t> noisy(int w, int h, int colours, uint32_t seed) {
    Lcg lcg(seed);
    std::vector<uint16_t> t(static_cast<size_t>(w) * h);
    for (auto& v : t) v = colour(static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(colours))));
    return t;
}

std::vector<uint16_t> decoded(const std::vector<uint8_t>& file, bool allowMirror = false,
                              const ByteReader* palette = nullptr) {
    Texture t;
    // A failed decode returns an empty vector, so it fails the comparison with any real picture.
    if (!t.decode(ByteReader(file), palette, allowMirror, false)) return {};
    return std::vector<uint16_t>(t.pixels, t.pixels + t.width * t.height);
}

uint16_t packingOf(const std::vector<uint8_t>& file) {
    // The type is stored low byte first. The mask drops bit 7, leaving the packing to compare.
    return (file[0] | file[1] << 8) & 0xff7f;
}

}  // namespace

TEST(TextureWriter, ChoosesTheSmallestPackingAndRoundTrips) {
    std::vector<uint16_t> stripes(32 * 32);
    // Runs of 40 texels are longer than a row of 32, so they continue across row ends.
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = colour(static_cast<int>(i / 40 % 12));
    // The palette size narrows the choice: 40 colours are too many for packing 1, which stops at
    // 16, and 200 are too many for packing 2, which stops at 64.
    struct Case {
        const char* what;
        std::vector<uint16_t> texels;
        uint16_t packing;
    } cases[] = {
        {"16 colours, no runs: pairs", noisy(32, 32, 16, 1), 0},
        {"12 colours in long runs", stripes, 1},
        {"40 colours", noisy(32, 32, 40, 2), 2},
        {"200 colours", noisy(32, 32, 200, 3), 3},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = writeRleTexels(c.texels, 32, 32);
        ASSERT_FALSE(file.empty()) << c.what;
        EXPECT_EQ(packingOf(file), c.packing) << c.what;
        EXPECT_EQ(decoded(file), c.texels) << c.what;
    }
}

TEST(TextureWriter, EveryPackingDecodesToThePicture) {
    // One 16-colour picture with runs and transparency, packed each way by hand.
    std::vector<uint16_t> texels = noisy(16, 8, 15, 7);
    // Noise of 15 colours leaves one of the 16 palette entries for transparency. The 40 zeros and
    // the 21 equal texels from 69 to 89 give the packings runs to work on.
    for (int i = 20; i < 60; ++i) texels[i] = 0;
    for (int i = 70; i < 90; ++i) texels[i] = texels[69];
    const IndexedImage image = toPalette(texels, 16, 8);
    ASSERT_LE(image.palette.size(), 16u);
    for (uint32_t packing = 0; packing < rle::kPackingCount; ++packing) {
        const std::vector<uint8_t> packed =
            packIndices(image.indices, image.palette.size(), packing);
        ASSERT_FALSE(packed.empty()) << packing;
        ByteWriter file;
        rle::RleHeader header;
        header.type = static_cast<uint16_t>(packing);
        header.width = 16;
        header.height = 8;
        header.packedLength = static_cast<int32_t>(packed.size());
        header.write(file);
        // The palette is padded with zeros to the packing's full size, because the header written
        // above has no field for the number of colours.
        for (int i = 0; i < rle::paletteSize(packing); ++i) {
            file.u16(i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0);
        }
        file.bytes(packed);
        EXPECT_EQ(decoded(file.bytes()), texels) << "packing " << packing;
    }
    // Packing 0 cannot hold an odd count, and the small packings no large palette.
    EXPECT_TRUE(packIndices({1, 2, 3}, 4, 0).empty());
    EXPECT_TRUE(packIndices({1, 2}, 17, 1).empty());
    EXPECT_TRUE(packIndices({1, 2}, 65, 2).empty());
}

TEST(TextureWriter, KeepsTransparentAndBlackApart) {
    // Texel 1 is the darkest blue, nearly black but opaque, and must not be merged with the
    // transparent 0.
    std::vector<uint16_t> texels = {0, 1, 0xF800, 0, 1, 1, 0x001F, 0};
    const std::vector<uint8_t> file = writeRleTexels(texels, 4, 2);
    EXPECT_EQ(decoded(file), texels);
    const IndexedImage image = toPalette(texels, 4, 2);
    EXPECT_EQ(image.palette[0], rle::kTransparentEntry);
}

TEST(TextureWriter, MirroredSquaresStoreTheUpperHalf) {
    std::vector<uint16_t> square = noisy(8, 8, 30, 11);
    for (int y = 4; y < 8; ++y) {
        // Row 4 copies row 3 and row 7 copies row 0, so the lower half is the upper one upside
        // down.
        for (int x = 0; x < 8; ++x) square[y * 8 + x] = square[(7 - y) * 8 + x];
    }
    const std::vector<uint8_t> file = writeRleTexels(square, 8, 8, true);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0] & rle::kMirroredSquareFlag, rle::kMirroredSquareFlag);
    EXPECT_EQ(file[4], 4);  // rows stored
    EXPECT_EQ(decoded(file, true), square);
    // Without permission to mirror, the decoder returns just the stored 8 x 4 texels.
    EXPECT_EQ(decoded(file, false), std::vector<uint16_t>(square.begin(), square.begin() + 32));

    std::vector<uint16_t> lopsided = square;
    // Texel 63 mirrors texel 7. One changed bit breaks the symmetry, and the writer refuses rather
    // than lose the difference.
    lopsided[63] ^= 0x0800;
    EXPECT_TRUE(writeRleTexels(lopsided, 8, 8, true).empty());
    EXPECT_TRUE(writeRleTexels(noisy(8, 4, 3, 1), 8, 4, true).empty());  // not square
}

TEST(TextureWriter, ReducesManyColoursToAPaletteCloseToThePicture) {
    std::vector<uint16_t> gradient(64 * 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red and blue reach 31 and green 63, so each fills its field without overflowing. The
            // final 1 keeps every texel opaque until the first is cleared below.
            gradient[y * 64 + x] =
                static_cast<uint16_t>((x / 2) << 11 | y << 5 | ((x + y) / 4) | 1);
        }
    }
    gradient[0] = 0;
    const IndexedImage image = toPalette(gradient, 64, 64, 64);
    EXPECT_LE(image.palette.size(), 64u);
    const std::vector<uint8_t> file = writeRle(image);
    EXPECT_EQ(file, writeRle(toPalette(gradient, 64, 64, 64)));  // deterministic
    const std::vector<uint16_t> back = decoded(file);
    ASSERT_EQ(back.size(), gradient.size());
    EXPECT_EQ(back[0], 0);
    long error = 0;
    for (size_t i = 1; i < back.size(); ++i) {
        ASSERT_NE(back[i], 0) << i;  // no opaque texel turns transparent
        // Green has 64 steps against 32 for red and blue, so its difference is halved to weigh the
        // same.
        error += std::abs((back[i] >> 11) - (gradient[i] >> 11)) +
                 std::abs(((back[i] >> 5) & 63) - ((gradient[i] >> 5) & 63)) / 2 +
                 std::abs((back[i] & 31) - (gradient[i] & 31));
    }
    EXPECT_LT(error / static_cast<long>(back.size()), 4);  // a few steps of 32 per texel
}

TEST(TextureWriter, PaletteFileOverridesTheTexturePalette) {
    const std::vector<uint16_t> texels = {0xF800, 0x07C0, 0xF800, 0x07C0};
    const IndexedImage image = toPalette(texels, 2, 2);
    const std::vector<uint8_t> file = writeRle(image);
    std::vector<uint16_t> repaint(16, 0);
    for (size_t i = 0; i < image.palette.size(); ++i) {
        // Palette entries are in file form, so red is converted before comparing. Looking the
        // colour up this way avoids relying on the order toPalette chose.
        repaint[i] = rle::texelToPaletteEntry(
            image.palette[i] == rle::texelToPaletteEntry(0xF800) ? 0x001F : 0xFFC0);
    }
    const std::vector<uint8_t> p = writePaletteFile(repaint);
    EXPECT_EQ(p.size(), 32u);
    const ByteReader palette(p);
    EXPECT_EQ(decoded(file, false, &palette),
              (std::vector<uint16_t>{0x001F, 0xFFC0, 0x001F, 0xFFC0}));
}

TEST(TextureWriter, RefusesPicturesItCannotWrite) {
    EXPECT_TRUE(writeRleTexels({}, 0, 0).empty());
    EXPECT_TRUE(writeRleTexels({1, 2, 3}, 2, 2).empty());  // count does not match
    // The count of 4096 matches 2048 x 2, so it is the size itself that is refused.
    EXPECT_TRUE(writeRleTexels(std::vector<uint16_t>(2048 * 2, 1), 2048, 2).empty());
    IndexedImage bad;
    bad.width = 2;
    bad.height = 1;
    bad.palette = {0x0F00};
    bad.indices = {0, 1};  // index 1 has no palette entry
    EXPECT_TRUE(writeRle(bad).empty());
}

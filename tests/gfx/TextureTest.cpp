/*
 * Checks how packed ".rle" texture files turn into 16-bit texels, from single palette entries up
 * to whole files found through an archive. Byte streams are built in memory from a type, a size, a
 * palette and packed data, then decoded, and the resulting texels are compared with values worked
 * out from the same palette. Expected colours go through the same entry conversion as the
 * decoder's input, so the fixed table in the first test is what pins that conversion to real
 * numbers. Later tests cover mirrored and doubled heights, replacement palettes, refused input and
 * what a failed load leaves behind.
 */
#include "gfx/Texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ArchiveIndex.h"
#include "gfx/RleFormat.h"
#include "platform/HostFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"

namespace {

// A hand-made ".rle" file: header fields as given, the palette padded to the
// packing's size, then the packed bytes (the length field counts them unless set).
constexpr int32_t kCounted = INT32_MIN;

// The marker for a counted length is INT32_MIN, so a test can still ask for a small negative
// length such as -5 and have it written as given.
std::vector<uint8_t> rleFile(uint16_t type, uint16_t w, uint16_t h, std::vector<uint16_t> palette,
                             const std::vector<uint8_t>& packed, int32_t length = kCounted) {
    ByteWriter out;
    rle::RleHeader header;
    header.type = type;
    header.width = w;
    header.height = h;
    header.packedLength = length != kCounted ? length : static_cast<int32_t>(packed.size());
    header.write(out);
    // The mask drops the mirror flag, so a mirrored file gets the palette size of its plain
    // packing. A longer list is cut here and a shorter one is filled up with 0x0111.
    palette.resize(rle::paletteSize(type & rle::kPackingMask), 0x0111);
    for (uint16_t e : palette) out.u16(e);
    out.bytes(packed);
    return std::move(out.bytes());
}

// Palette entries that convert to distinct texels (red by i mod 32, blue by i / 32).
uint16_t entryFor(int i) {
    // The final + 2 keeps texels clear of 0 (transparent) and 1 (black). For i = 33 the texel is
    // 0x0800 + 2 + 2 = 0x0804, and for i = 255 it is 0xF800 + 14 + 2 = 0xF810. Neither the red nor
    // the blue part reaches bit 0x20 for these indices, so the trip through the file form loses
    // nothing.
    return rle::texelToPaletteEntry(static_cast<uint16_t>(0x0800 * (i % 32) + 2 * (i / 32) + 2));
}

std::vector<uint16_t> distinctPalette(int n) {
    std::vector<uint16_t> p;
    for (int i = 0; i < n; ++i) p.push_back(entryFor(i));
    return p;
}

uint16_t texelFor(int i) {
    return rle::paletteEntryToTexel(entryFor(i));
}

std::vector<uint16_t> texels(const Texture& t) {
    // Rows lie one after another with no gap, so width * height texels are the whole picture. The
    // block itself may be larger, see capacity().
    return std::vector<uint16_t>(t.pixels, t.pixels + t.width * t.height);
}

bool rowsEqual(const Texture& t, int a, int b) {
    for (int u = 0; u < t.width; ++u) {
        if (t.texel(u, a) != t.texel(u, b)) return false;
    }
    return true;
}

}  // namespace

TEST(RleFormat, PaletteEntriesConvertToRgb565WithTransparentAndBlackKeptApart) {
    struct Case {
        uint16_t entry, texel;
    } cases[] = {
        {0xFF0F, 0x0000},  // the transparent key
        {0x0000, 0x0001},  // black becomes 1
        {0x8000, 0x0001},  // bit 15 is not used: still black
        {0x0F00, 0xF000},  // red, high four bits
        {0x4000, 0x0800},  // lowest red bit
        {0x00F0, 0x0780},  // green, high four bits
        {0x2000, 0x0040},  // second-lowest green bit
        {0x000F, 0x001E},  // blue, high four bits
        {0x1000, 0x0001},  // lowest blue bit: a real 1, not the black key
        {0x7FFF, 0xFFDF},  // everything but the lowest green bit
        {0xFF0E, 0xF85D},  // one bit away from the key is a colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(rle::paletteEntryToTexel(c.entry), c.texel) << std::hex << c.entry;
    // Every colour the file form can hold survives the writer's conversion back.
    for (uint32_t t = 2; t < 0x10000; ++t) {
        if (t & 0x20) continue;  // the lowest green bit has no place in the file
        ASSERT_EQ(rle::paletteEntryToTexel(rle::texelToPaletteEntry(static_cast<uint16_t>(t))), t)
            << t;
        // Texel 0xF85F is the critical one: its bits spread out to 0xFF0F if bit 15 is set, which
        // would read back as transparent. The entry has to be 0x7F0F, the same colour with the
        // unused bit clear.
        ASSERT_NE(rle::texelToPaletteEntry(static_cast<uint16_t>(t)), rle::kTransparentEntry);
    }
}

TEST(Texture, DecodesEachPacking) {
    // In both run packings the high bits hold the count less one and the low bits the colour. With
    // runs of 16, 0x21 is three of colour 1, 0x02 one of colour 2 and 0xB7 twelve of colour 7, 16
    // texels in all. With runs of 4 the count has two bits and the colour six, so 0x81 is three of
    // colour 1.
    struct Case {
        const char* what;
        uint16_t packing;
        std::vector<uint8_t> packed;
        std::vector<int> expected;  // palette indices of texels 0..15
    } cases[] = {
        {"pairs: low nibble first",
         0,
         {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
        {"runs of 16: 0xF3 is 16 of colour 3", 1, {0xF3}, std::vector<int>(16, 3)},
        {"runs of 16 cross rows",
         1,
         {0x21, 0x02, 0xB7},
         {1, 1, 1, 2, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"runs of 4: 0xC5 is 4 of colour 5",
         2,
         {0xC5, 0xFF, 0x40, 0x3F, 0x81, 0x40},
         {5, 5, 5, 5, 63, 63, 63, 63, 0, 0, 63, 1, 1, 1, 0, 0}},
        {"one byte each",
         3,
         {0, 255, 128, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 64},
         {0, 255, 128, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 64}},
    };
    for (const auto& c : cases) {
        const int entries = rle::paletteSize(c.packing);
        const std::vector<uint8_t> file =
            rleFile(c.packing, 4, 4, distinctPalette(entries), c.packed);
        Texture t;
        // After the file come an optional replacement palette, whether the mirror flag is
        // honoured, and whether the height is doubled.
        ASSERT_TRUE(t.decode(ByteReader(file), nullptr, false, false)) << c.what;
        EXPECT_EQ(t.width, 4);
        EXPECT_EQ(t.height, 4);
        EXPECT_EQ(t.widthMask, 3);
        EXPECT_EQ(t.heightMask, 3);
        EXPECT_EQ(t.widthLog2, 2);
        std::vector<uint16_t> want;
        for (int i : c.expected) want.push_back(texelFor(i));
        EXPECT_EQ(texels(t), want) << c.what;
    }
}

TEST(Texture, ShortDataLeavesTheRestTransparent) {
    // 0x33 is a run of four of colour 3, so the data ends after the first row. Running out early
    // is accepted, while running over is an error.
    const std::vector<uint8_t> file = rleFile(1, 4, 4, distinctPalette(16), {0x33});
    Texture t;
    ASSERT_TRUE(t.decode(ByteReader(file), nullptr, false, false));
    std::vector<uint16_t> want(16, 0);
    for (int i = 0; i < 4; ++i) want[i] = texelFor(3);
    EXPECT_EQ(texels(t), want);
}

TEST(Texture, TransparentAndBlackPaletteEntries) {
    // Low nibble first, 0x10 gives entries 0 and 1, and 0x22 gives entry 2 twice.
    const std::vector<uint8_t> file = rleFile(0, 2, 2, {0xFF0F, 0x0000, 0x0F00}, {0x10, 0x22});
    Texture t;
    ASSERT_TRUE(t.decode(ByteReader(file), nullptr, false, false));
    EXPECT_EQ(texels(t), (std::vector<uint16_t>{0, 1, 0xF000, 0xF000}));
}

TEST(Texture, MirroredSquareAndDoubleHeight) {
    // 64 x 32 stored rows, each row a single colour: row r has palette index r + 1.
    std::vector<uint8_t> packed;
    for (int r = 0; r < 32; ++r) {
        // Each byte is a run of four, so 16 of them fill a 64-texel row. The largest index, 32,
        // still fits the six colour bits.
        for (int k = 0; k < 16; ++k) packed.push_back(static_cast<uint8_t>(0xC0 | (r + 1)));
    }
    const std::vector<uint16_t> palette = distinctPalette(64);
    const std::vector<uint8_t> mirrored =
        rleFile(2 | rle::kMirroredSquareFlag, 64, 32, palette, packed);

    Texture square;
    ASSERT_TRUE(square.decode(ByteReader(mirrored), nullptr, true, false));
    ASSERT_EQ(square.width, 64);
    ASSERT_EQ(square.height, 64);
    EXPECT_EQ(square.heightMask, 63);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(square.texel(0, i), texelFor(i + 1)) << i;
        // The reflection repeats the edge row: rows 32 and 31 match at i = 0, rows 63 and 0 at i =
        // 31.
        EXPECT_TRUE(rowsEqual(square, 32 + i, 31 - i)) << "row " << 32 + i;
    }
    Texture asStored;
    // The same bytes decoded without leave to mirror keep their stored height, so the flag alone
    // changes nothing.
    ASSERT_TRUE(asStored.decode(ByteReader(mirrored), nullptr, false, false));
    EXPECT_EQ(asStored.width, 64);
    EXPECT_EQ(asStored.height, 32);
    EXPECT_EQ(asStored.texel(0, 31), texelFor(32));

    const std::vector<uint8_t> plain = rleFile(2, 64, 32, palette, packed);
    Texture doubled;
    ASSERT_TRUE(doubled.decode(ByteReader(plain), nullptr, false, true));
    ASSERT_EQ(doubled.height, 64);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(doubled.texel(5, 2 * i), texelFor(i + 1)) << i;
        EXPECT_TRUE(rowsEqual(doubled, 2 * i, 2 * i + 1)) << i;
    }
    // A wide texture still has a block a square reader can walk.
    EXPECT_GE(asStored.capacity(), 64u * 64u);
}

TEST(Texture, PaletteFileReplacesThePaletteUnlessTooShort) {
    // 0x30 is four texels of entry 0, the one entry the replacement palette makes red.
    const std::vector<uint8_t> file = rleFile(1, 2, 2, distinctPalette(16), {0x30});
    ByteWriter paletteFile;
    for (int i = 0; i < 16; ++i) paletteFile.u16(i == 0 ? 0x0F00 : 0x000F);
    Texture t;
    const ByteReader replacement(paletteFile.bytes());
    ASSERT_TRUE(t.decode(ByteReader(file), &replacement, false, false));
    EXPECT_EQ(texels(t), std::vector<uint16_t>(4, 0xF000));

    // Had these zero entries been used, the texels would be black (1). The file's own entry 0
    // gives 2, so the two outcomes can be told apart.
    const std::vector<uint8_t> tooShort(30, 0);  // 15 entries for a 16-entry packing
    const ByteReader shortReader(tooShort);
    // Decoding into the same object again must replace the red texels from the first call.
    ASSERT_TRUE(t.decode(ByteReader(file), &shortReader, false, false));
    EXPECT_EQ(texels(t), std::vector<uint16_t>(4, texelFor(0)));
}

TEST(Texture, MalformedFilesGiveAnEmptyTexture) {
    const std::vector<uint16_t> pal = distinctPalette(16);
    std::vector<uint8_t> truncatedPalette = rleFile(3, 2, 2, distinctPalette(256), {1, 2, 3, 4});
    // 112 bytes cannot hold 256 two-byte entries, which take 512 bytes even without the header.
    truncatedPalette.resize(12 + 100);
    // The overruns are counted in texels: 0xF0 then 0x01 makes 17 for a 4 x 4 texture, and 0x50
    // makes 6 for a 2 x 2 one. In the last case 16 texels would fit the stored 2 x 8, but the
    // mirrored square takes its side from the width and has room for only 4.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool allowMirror = false;
        bool doubleHeight = false;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", {1, 0, 4, 0, 4}},
        {"zero width", rleFile(1, 0, 4, pal, {0x00})},
        {"zero height", rleFile(1, 4, 0, pal, {0x00})},
        {"zero height doubled", rleFile(1, 4, 0, pal, {0x00}), false, true},
        {"mirrored with zero width", rleFile(0x81, 0, 4, pal, {0x00}), true},
        {"oversized width", rleFile(1, 2048, 1, pal, {0x00})},
        {"oversized height", rleFile(1, 1, 2048, pal, {0x00})},
        {"height oversized when doubled", rleFile(1, 4, 1024, pal, {0x00}), false, true},
        {"largest sides", rleFile(1, 0xFFFF, 0xFFFF, pal, {0x00})},
        {"packing 4", rleFile(4, 4, 4, pal, {0x00})},
        {"packing 0x7f", rleFile(0x7F, 4, 4, pal, {0x00})},
        {"packing with high bits", rleFile(0x0101, 4, 4, pal, {0x00})},
        {"packed length beyond the file", rleFile(1, 4, 4, pal, {0x0F}, 2)},
        {"negative packed length", rleFile(1, 4, 4, pal, {0x0F}, -5)},
        {"palette cut short", truncatedPalette},
        {"runs past the texels", rleFile(1, 4, 4, pal, {0xF0, 0x01})},
        {"one run longer than the texels", rleFile(1, 2, 2, pal, {0x50})},
        {"pairs past the texels", rleFile(0, 2, 2, pal, {0x11, 0x11, 0x11})},
        {"bytes past the texels", rleFile(3, 2, 1, distinctPalette(256), {1, 2, 3})},
        {"mirrored data past the square", rleFile(0x81, 2, 8, pal, {0xF0}), true},
    };
    for (const auto& c : cases) {
        Texture t;
        EXPECT_FALSE(t.decode(ByteReader(c.bytes), nullptr, c.allowMirror, c.doubleHeight))
            << c.what;
        EXPECT_EQ(t.pixels, nullptr) << c.what;
        EXPECT_EQ(t.width, 0) << c.what;
        EXPECT_EQ(t.height, 0) << c.what;
        // Reading a texel of an empty texture must give transparent, although there is no pixel
        // block behind it.
        EXPECT_EQ(t.texel(1, 1), 0) << c.what;
    }
}

TEST(Texture, AllocateAndRelease) {
    Texture t;
    ASSERT_TRUE(t.allocate(16, 4));
    EXPECT_EQ(t.widthMask, 15);
    EXPECT_EQ(t.heightMask, 3);
    EXPECT_EQ(t.widthLog2, 4);
    // The block is sized for a square of the width, here 16 x 16, although only four rows were
    // asked for.
    EXPECT_GE(t.capacity(), 16u * 16u);
    t.name = "x";
    t.release();
    EXPECT_EQ(t.pixels, nullptr);
    EXPECT_TRUE(t.name.empty());
    // Refused sizes leave the released texture without pixels, as the last check confirms.
    EXPECT_FALSE(t.allocate(0, 4));
    EXPECT_FALSE(t.allocate(4, Texture::kMaxSide + 1));
    EXPECT_EQ(t.pixels, nullptr);
}

class TextureFiles : public ArchiveTestFolder {};

TEST_F(TextureFiles, LoadsThroughTheArchivesWithAPaletteFile) {
    // 0x31 is four texels of entry 1, which the palette file below turns into blue 0x001E while
    // its other entries are black.
    const std::vector<uint8_t> texture = rleFile(1, 2, 2, distinctPalette(16), {0x31});
    ByteWriter palette;
    for (int i = 0; i < 16; ++i) palette.u16(i == 1 ? 0x000F : 0);
    put("main.bar",
        writeBar({{"Textures\\Paint.rle", texture}, {"textures\\red.p", palette.bytes()}}));

    // The archive stores this name with different capitals, so the lookup has to ignore case.
    Texture plain("textures\\paint.rle", true);
    EXPECT_EQ(plain.name, "textures\\paint.rle");
    ASSERT_NE(plain.pixels, nullptr);
    EXPECT_EQ(texels(plain), std::vector<uint16_t>(4, texelFor(1)));

    Texture painted("textures\\paint.rle", true, "TEXTURES\\RED.P", false);
    ASSERT_NE(painted.pixels, nullptr);
    EXPECT_EQ(texels(painted), std::vector<uint16_t>(4, 0x001E));

    // A palette file that can't be found is not a failure: the texture keeps its own colours.
    Texture noPalette("textures\\paint.rle", true, "textures\\missing.p", false);
    EXPECT_EQ(texels(noPalette), std::vector<uint16_t>(4, texelFor(1)));

    // A failed load leaves an empty texture that still carries the requested name.
    Texture missing("textures\\missing.rle", true);
    EXPECT_EQ(missing.pixels, nullptr);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.name, "textures\\missing.rle");
}

/*
 * Builds font files in memory and checks that BitmapFont accepts the consistent ones and refuses
 * the rest. makeSmallFont and writeFnt supply a complete font whose tables and glyph rows are
 * compared after loading, while fontFile writes headers whose fields can contradict each other.
 * The last test sends the complete font through an archive, so finding and unpacking it are
 * covered too. The tests hold a font to being either fully loaded or empty.
 */
#include "gfx/BitmapFont.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/ByteReader.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/FntWriter.h"
#include "tools/gen/SmallFont.h"

TEST(BitmapFont, BuiltFontRoundTrips) {
    const FntFont built = makeSmallFont();
    const std::vector<uint8_t> bytes = writeFnt(built);
    // Stops here if nothing follows the header, since the unsigned subtraction below would wrap
    // for a shorter file.
    ASSERT_GT(bytes.size(), fnt::kHeaderSize);
    BitmapFont font;
    ASSERT_TRUE(font.loadFromBytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(font.loaded());
    EXPECT_EQ(font.rowFactorA, built.rowFactorA);
    EXPECT_EQ(font.rowFactorB, built.rowFactorB);
    EXPECT_EQ(font.bitsSize, bytes.size() - fnt::kHeaderSize);
    int drawable = 0;
    for (int c = 0; c < fnt::kCharCount; ++c) {
        ASSERT_EQ(font.advance[c], built.advance[c]) << c;
        const uint16_t rows = font.rowsOf(static_cast<uint8_t>(c));
        // The counts must agree before any row is compared, because this count bounds the index
        // into built.rows[c]. A glyph without rows must report 0.
        ASSERT_EQ(rows, built.rows[c].size()) << c;
        for (uint16_t i = 0; i < rows; ++i)
            ASSERT_EQ(font.bits[font.glyphOffset[c] + i], built.rows[c][i]) << c << " row " << i;
        if (rows) ++drawable;
    }
    // Printable ASCII and the accented letters of the five languages all have glyphs.
    for (int c = 32; c < 127; ++c) EXPECT_GT(font.advance[c], 0) << c;
    // Walking the string as unsigned char keeps 0xC0 at index 192; a signed char would index
    // before the array.
    for (unsigned char c :
         std::string("\xC0\xC2\xC4\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3"
                     "\xD4\xD6\xD9\xDA\xDB\xDC\xDF\xE0\xE1\xE2\xE4\xE7\xE8\xE9\xEA"
                     "\xEB\xEC\xED\xEE\xEF\xF1\xF2\xF3\xF4\xF6\xF9\xFA\xFB\xFC\xFF"
                     "\xA1\xBF")) {
        EXPECT_GT(font.advance[c], 1) << int{c};
    }
    EXPECT_GT(drawable, 140);
    // The builder writes the same bytes every run.
    EXPECT_EQ(writeFnt(makeSmallFont()), bytes);
}

TEST(BitmapFont, WriterRefusesGlyphsThatDoNotMatchTheirAdvance) {
    FntFont f;
    f.rowFactorA = 3;
    f.advance['x'] = 4;
    f.rows['x'] = {1, 2};  // three rows expected
    EXPECT_TRUE(writeFnt(f).empty());
    f.rows['x'] = {1, 2, 3};
    // A row of this narrow glyph takes one byte, so three rows add exactly 3.
    EXPECT_EQ(writeFnt(f).size(), fnt::kHeaderSize + 3);
}

namespace {

// A font file built field by field, for malformed cases.
std::vector<uint8_t> fontFile(uint16_t a, uint16_t b, uint32_t bitsSize, uint8_t adv, uint16_t off,
                              size_t actualBits, int code = 'A') {
    // The header comes to 2 + 2 + 4 + 256 + 2 x 256 = 776 bytes, followed by the glyph bits.
    // bitsSize is only the declared size and actualBits the real one, so a case can make them
    // disagree.
    ByteWriter w;
    w.u16(a);
    w.u16(b);
    w.u32(bitsSize);
    for (int c = 0; c < 256; ++c) w.u8(c == code ? adv : 0);
    for (int c = 0; c < 256; ++c) w.u16(c == code ? off : 0);
    w.zeros(actualBits);
    return w.bytes();
}

}  // namespace

TEST(BitmapFont, MalformedFilesAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    std::vector<uint8_t> shortHeader = fontFile(6, 1, 6, 5, 0, 6);
    shortHeader.resize(fnt::kHeaderSize - 1);
    // Offset plus glyph size must not pass the declared bits size. With factors 6 and 1, a glyph
    // at offset 5 ends at 11 of 10 and is refused, while one at offset 4 ends at exactly 10 and
    // loads. Advance 9 doubles the 6 to 12, again over 10. With advance 0 there are no rows, so
    // the offset does not matter.
    const Case cases[] = {
        {"empty", {}, false},
        {"header cut short", shortHeader, false},
        {"bits size beyond the file", fontFile(6, 1, 12, 5, 0, 11), false},
        {"huge bits size", fontFile(6, 1, 0xFFFFFFFFu, 5, 0, 6), false},
        {"glyph offset past its bits", fontFile(6, 1, 10, 5, 5, 10), false},
        {"glyph offset far past its bits", fontFile(6, 1, 10, 5, 0xFFFF, 10), false},
        {"wide glyph needs twice the rows", fontFile(6, 1, 10, 9, 0, 10), false},
        {"row product past its bits", fontFile(300, 300, 1000, 5, 0, 1000), false},
        {"glyph ending at the last byte", fontFile(6, 1, 10, 5, 4, 10), true},
        {"wild offset without advance", fontFile(6, 1, 10, 0, 0xFFFF, 10), true},
        {"extra bytes after the bits", fontFile(6, 1, 6, 5, 0, 40), true},
        {"no glyphs at all", fontFile(6, 1, 0, 0, 0, 0), true},
    };
    for (const Case& c : cases) {
        BitmapFont font;
        EXPECT_EQ(font.loadFromBytes(c.bytes.data(), c.bytes.size()), c.loads) << c.what;
        EXPECT_EQ(font.loaded(), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(font.bits, nullptr) << c.what;
        }
    }
    // A failed load after a good one leaves the font unloaded, not half-replaced.
    BitmapFont font;
    const std::vector<uint8_t> good = writeFnt(makeSmallFont());
    ASSERT_TRUE(font.loadFromBytes(good.data(), good.size()));
    const std::vector<uint8_t> bad = fontFile(6, 1, 10, 5, 5, 10);
    EXPECT_FALSE(font.loadFromBytes(bad.data(), bad.size()));
    EXPECT_FALSE(font.loaded());
    // Zero is neither the good font's width for this letter nor the 5 in the refused file.
    EXPECT_EQ(font.advance['A'], 0);
}

using BitmapFontFileTest = ArchiveTestFolder;

TEST_F(BitmapFontFileTest, LoadsTheFontFileFromTheArchives) {
    BitmapFont missing;
    // Must run before put, while there is no font to find.
    EXPECT_FALSE(missing.load());
    EXPECT_FALSE(missing.loaded());

    const std::vector<uint8_t> bytes = writeFnt(makeSmallFont());
    put("main.bar", writeBar({{"textures\\fonth5w6.fnt", bytes, BarStorage::Compressed}}));
    BitmapFont font;
    ASSERT_TRUE(font.load(fnt::kSmallFontPath));
    EXPECT_EQ(font.bitsSize, bytes.size() - fnt::kHeaderSize);
    // Compared with the bytes from before packing, so a decompression error would show here.
    EXPECT_EQ(std::memcmp(font.bits.get(), bytes.data() + fnt::kHeaderSize, font.bitsSize), 0);
    EXPECT_EQ(font.textWidth("Lap 1"), 5 + 5 + 5 + 3 + 5);  // letters 4 wide, digits 5 apart

    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    // The header still declares the full bits size, but the last byte is gone.
    put("main.bar", writeBar({{"textures\\fonth5w6.fnt", cut, BarStorage::Stored}}));
    BitmapFont broken;
    EXPECT_FALSE(broken.load());
    EXPECT_FALSE(broken.loaded());
}

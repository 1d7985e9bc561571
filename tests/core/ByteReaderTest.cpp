/*
 * Runs ByteReader over short byte arrays and over ByteWriter's output, to hold it to its rule for
 * bad input: a read that does not fit gives 0, moves nothing and leaves the reader failed.
 */
#include "core/ByteReader.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsLittleEndianAndFailsStickyPastTheEnd) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x7F};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u32(), 0x04030201u);
    // 0xFE, 0xFF is 0xFFFE, or -2 when signed.
    EXPECT_EQ(r.i16(), -2);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16(), 0);  // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);  // stays failed even though a byte remains
    EXPECT_EQ(r.pos(), 6u);
}

TEST(ByteReader, RangeChecksDoNotOverflow) {
    const uint8_t bytes[8] = {};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.fits(8, 0));
    EXPECT_FALSE(r.fits(9, 0));
    // 4 + SIZE_MAX wraps to 3, and 2 + (SIZE_MAX - 1) to 0, so checking the sum would let both
    // ranges through.
    EXPECT_FALSE(r.fits(4, SIZE_MAX));
    EXPECT_FALSE(r.sub(2, SIZE_MAX - 1).ok());
    EXPECT_TRUE(r.sub(2, 6).ok());
    EXPECT_FALSE(r.skip(SIZE_MAX));
}

TEST(ByteReader, CStringMustEndInsideItsLimit) {
    const uint8_t bytes[] = {'a', 'b', 0, 'c', 'd', 'e'};
    ByteReader r(bytes, sizeof bytes);
    std::string s;
    ASSERT_TRUE(r.cString(s, 8));
    EXPECT_EQ(s, "ab");
    EXPECT_FALSE(r.cString(s, 8));  // "cde" has no NUL before the end
    ByteReader limited(bytes, sizeof bytes);
    EXPECT_FALSE(limited.cString(s, 2));  // NUL is the third byte
}

TEST(ByteWriter, RoundTripsThroughTheReader) {
    ByteWriter w;
    w.u8(7);
    w.i16(-300);
    w.i32(-123456789);
    w.cString("name");
    // Offset 3 follows one byte and a 16-bit value, so the patch replaces the 32-bit number and
    // leaves the name alone.
    w.patchU32(3, 0xCAFEBABE);
    ByteReader r(w.bytes());
    EXPECT_EQ(r.u8(), 7);
    EXPECT_EQ(r.i16(), -300);
    EXPECT_EQ(r.u32(), 0xCAFEBABEu);
    std::string s;
    EXPECT_TRUE(r.cString(s, 16));
    EXPECT_EQ(s, "name");
    EXPECT_TRUE(r.atEnd());
}

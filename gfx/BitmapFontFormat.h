#pragma once
// Layout of the small one-line font file (".fnt", little-endian), shared by the
// game's loader and the data builder's writer.
#include <cstddef>
#include <cstdint>

namespace fnt {

constexpr const char* kSmallFontPath = "textures\\Fonth5w6.fnt";

constexpr int kCharCount = 256;

constexpr size_t kRowFactorAOffset = 0;     // u16
constexpr size_t kRowFactorBOffset = 2;     // u16
constexpr size_t kBitsSizeOffset = 4;       // u32: byte size of the glyph bits
constexpr size_t kAdvanceOffset = 8;        // u8[256]: glyph width and pen advance; 0 = none
constexpr size_t kGlyphOffsetOffset = 264;  // u16[256]: first row byte of each glyph in the bits
constexpr size_t kHeaderSize = 776;         // the glyph bits follow

// A glyph is rowFactorA x rowFactorB rows per 8 pixels of width, one byte per
// screen row, most significant bit leftmost. The count is kept to 16 bits.
constexpr uint16_t glyphRows(uint16_t rowFactorA, uint16_t rowFactorB, uint8_t advance) {
    if (advance == 0) return 0;
    uint32_t bytesPerRowGroup = (advance - 1u) / 8u + 1u;
    return static_cast<uint16_t>(uint32_t{rowFactorA} * rowFactorB * bytesPerRowGroup);
}

}  // namespace fnt

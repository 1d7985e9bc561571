/*
 * Packs the glyph rows one after another, recording where each glyph starts, then writes the
 * header, advances, offsets and bits; a failed check gives an empty result.
 */
#include "tools/FntWriter.h"

#include "core/ByteReader.h"

std::vector<uint8_t> writeFnt(const FntFont& font) {
    std::vector<uint8_t> glyphBits;
    uint16_t offsets[fnt::kCharCount] = {};
    for (int c = 0; c < fnt::kCharCount; ++c) {
        const uint16_t rows = fnt::glyphRows(font.rowFactorA, font.rowFactorB, font.advance[c]);
        if (font.rows[c].size() != rows) return {};
        // A glyph without rows keeps offset 0 and adds no bits.
        if (rows == 0) continue;
        // Only a glyph's start must fit 16 bits, so the last one may run past 0xFFFF.
        if (glyphBits.size() > 0xFFFF) return {};
        offsets[c] = static_cast<uint16_t>(glyphBits.size());
        glyphBits.insert(glyphBits.end(), font.rows[c].begin(), font.rows[c].end());
    }
    ByteWriter w;
    w.u16(font.rowFactorA);                          // kRowFactorAOffset
    w.u16(font.rowFactorB);                          // kRowFactorBOffset
    w.u32(static_cast<uint32_t>(glyphBits.size()));  // kBitsSizeOffset
    w.bytes(font.advance, sizeof font.advance);      // kAdvanceOffset
    for (uint16_t off : offsets) w.u16(off);         // kGlyphOffsetOffset
    if (w.size() != fnt::kHeaderSize) return {};
    w.bytes(glyphBits);
    return w.bytes();
}

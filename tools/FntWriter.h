#pragma once
// Writer of the small one-line font file (layout in gfx/BitmapFontFormat.h).
#include <cstdint>
#include <vector>

#include "gfx/BitmapFontFormat.h"

struct FntFont {
    uint16_t rowFactorA = 0;
    uint16_t rowFactorB = 1;
    uint8_t advance[fnt::kCharCount] = {};
    // One byte per screen row, most significant bit leftmost; each drawable glyph
    // holds exactly fnt::glyphRows(rowFactorA, rowFactorB, advance) rows.
    std::vector<uint8_t> rows[fnt::kCharCount];
};

// The file bytes; empty when a glyph's row count does not match its advance or the
// glyph bits outgrow the 16-bit glyph offsets.
std::vector<uint8_t> writeFnt(const FntFont& font);

#pragma once
// The small one-line bitmap font of the 2D surface ("textures\Fonth5w6.fnt").
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/BitmapFontFormat.h"

class BitmapFont {
  public:
    // Opens the font file through the game's streams and parses it; false when it
    // cannot be opened or is malformed (the font then stays unloaded).
    bool load(const char* name = fnt::kSmallFontPath);
    // Parses a whole font file held in memory; on failure the font is left unloaded.
    bool loadFromBytes(const uint8_t* data, size_t size);

    bool loaded() const { return loaded_; }
    // Rows of the glyph of character c (0 when it has no advance).
    uint16_t rowsOf(uint8_t c) const { return fnt::glyphRows(rowFactorA, rowFactorB, advance[c]); }
    // Pen advance of a NUL-terminated text, characters taken as unsigned codes.
    int textWidth(const char* text) const;

    uint16_t rowFactorA = 0;
    uint16_t rowFactorB = 0;
    uint32_t bitsSize = 0;
    uint8_t advance[fnt::kCharCount] = {};
    uint16_t glyphOffset[fnt::kCharCount] = {};
    std::unique_ptr<uint8_t[]> bits;

  private:
    void clear();
    bool loaded_ = false;
};

#pragma once
// Sprite-font banks made from a FreeType font: sprite 0 holds one part per glyph of
// the text character map (part 0 is the space and gives the line height). Each
// palette is a 16-step ramp from the outline colour (index 0) to the fill colour
// (index 15); frames are 4-bit with a 4-bit alpha plane.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/BspWriter.h"

using Rgb5 = std::array<uint8_t, 3>;  // 5-bit R, G, B

struct SpriteFontInk {
    Rgb5 fill;
    Rgb5 outline;
};

struct SpriteFontStyle {
    const char* fontFile;  // a TrueType file name, found by findFontFile
    int pixelSize;
    int outline;  // outline width in pixels: 0 plain, 1 outlined
    std::vector<SpriteFontInk> palettes;
    // Every pixel wholly clear or wholly inked (the outline's outer edge is not blended):
    // for the fonts drawn over every frame, whose blits are then mostly copies.
    bool solidEdge = false;
};

// Throws std::runtime_error when the font file is not installed.
BspBank makeSpriteFont(const SpriteFontStyle& style);

// The outlined 12 pt front-end fonts ("textures\font_arial_12pt_outline.bsp" and its
// bold form): a clean sans in four palettes (white, light blue, gold, grey) on black.
BspBank makeOutlineFont(bool bold);

// The Unicode character a code of the game's 8-bit texts stands for (Windows-1252).
uint32_t codePointOf(uint8_t code);

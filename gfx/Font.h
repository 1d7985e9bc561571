#pragma once
// Glyph-sheet fonts: cut at load from one picture whose first row marks the
// glyph columns, with a text file naming the character of each glyph. A font
// draws the sheet's own colours or a ramp between two colours.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ClipRect.h"

class Surface;

struct GlyphBox {
    int32_t x0, y0, x1, y1, width, height;
};

enum FontMode : int32_t {
    kFontRamp = 0,       // 64 steps from the background to the foreground
    kFontTwoRamps = 1,   // black to the foreground, then the foreground to white
    kFontTwoColours = 2, // the background and foreground only
    kFontSheet = 3,      // the sheet's own colours
};

class Font {
public:
    static constexpr int kMaxGlyphs = 256;

    Font(const char* name, Surface* surface, int mode);

    // Reads "fonts\<name>.raw" and ".string"; false when either cannot be opened.
    bool load(const char* name);
    // Cuts the glyphs from sheet bytes (RGBA) and maps the characters; a sheet
    // that is not valid leaves the font without glyphs.
    bool loadFromBytes(const uint8_t* sheet, size_t sheetSize, const uint8_t* chars,
                       size_t charCount);

    void setColours(int32_t foreground, int32_t background, bool force);
    void drawInBox(const ClipRect& box, const char* text);
    void drawAt(int32_t x, int32_t y, const char* text);
    int32_t textWidth(const char* text) const;
    int32_t textHeight(const char* text) const;
    // Turns spaces into newlines so that each line fits width.
    void wrapText(std::string& text, int32_t width) const;
    // Shortens text and ends it with "..." so that it fits width.
    void ellipsize(std::string& text, int32_t width) const;
    void drawGlyph(int32_t x, int32_t y, int glyph);

    int glyphCount() const { return static_cast<int>(glyphs.size()); }
    bool hasGlyphs() const { return !glyphs.empty(); }
    void setSurface(Surface* s);

    std::vector<GlyphBox> glyphs;
    std::vector<uint16_t> pixels;
    int32_t sheetWidth = 0;
    int32_t sheetRows = 0;
    int32_t lineHeight = 0;
    std::string characters;
    uint8_t charMap[256] = {};
    uint8_t intensity[256] = {};
    uint16_t* targetPixels = nullptr;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    Surface* surface = nullptr;
    int32_t lineSpacing = 0;
    int32_t letterSpacing = 0;
    int32_t hAlign = 0;  // 0 left, 1 right, 2 centre, 3 justify
    int32_t vAlign = 0;  // 1 centre, 2 bottom, other top
    uint8_t clipToTextBox = 1;
    uint8_t skipClippedGlyphs = 0;
    ClipRect clipBox;
    ClipRect textBox;
    int32_t opacity = 15;
    int32_t mode = 0;
    uint32_t ramp[64] = {};
    int32_t lastBackground = -1;
    int32_t lastForeground = -1;

private:
    void refreshTarget();
    int32_t lineWidth(const char* begin, const char* end) const;
};

// ARGB4444 widened to RGB565 the way the fonts draw it.
inline uint16_t fontWiden4444(int32_t c) {
    return static_cast<uint16_t>((((c >> 8) & 15) << 12) | (((c >> 4) & 15) << 7) | ((c & 15) << 1));
}

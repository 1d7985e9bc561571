#pragma once
// Text from a real TrueType font, rendered through FreeType onto a Canvas, for
// the content generators (labels on textures, glyph sheets).
#include <cstdint>
#include <memory>
#include <string>

#include "tools/Canvas.h"

class FontFace {
  public:
    // Opens a font file at a pixel size (the em height). ok() tells whether it opened.
    FontFace(const std::string& path, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const;
    int ascent() const;      // pixels above the baseline
    int descent() const;     // pixels below the baseline (positive)
    int lineHeight() const;  // baseline to baseline
    // Horizontal advance of the text in pixels (8-bit text, one glyph per byte).
    int textWidth(const std::string& text) const;
    // Blends the text onto the canvas, starting at x with its baseline at y; returns the
    // x after the last glyph.
    int draw(Canvas& canvas, int x, int baselineY, const std::string& text,
             const Rgba& colour) const;
    // One character by its Unicode code point (for the letters beyond Latin-1 that the
    // game's 8-bit texts hold); returns the x after it, the advance rounded.
    int drawCodePoint(Canvas& canvas, int x, int baselineY, uint32_t codePoint,
                      const Rgba& colour) const;
    // The text centred horizontally on cx, its capital letters centred vertically on cy.
    void drawCentred(Canvas& canvas, float cx, float cy, const std::string& text,
                     const Rgba& colour) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The path of one of the system's TrueType fonts by file name (for example
// "DejaVuSans-Bold.ttf"), searched in KORVANE_FONT_DIR and the usual font folders;
// empty when none is found.
std::string findFontFile(const std::string& fileName);

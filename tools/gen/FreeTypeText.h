#pragma once
// Glyph rendering through FreeType for the data builder: sprite fonts and the
// lettering of the logos are made from free fonts of the build machine.
#include <cstdint>
#include <string>
#include <vector>

// Where the builder finds its fonts (Debian's fonts-dejavu-core).
constexpr const char* kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;     // from the pen to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // pen advance in whole pixels
    std::vector<uint8_t> coverage;  // width x height, 0..255
};

class FreeTypeFace {
  public:
    // Opens the font file at a pixel size; throws std::runtime_error when it cannot.
    FreeTypeFace(const char* path, int pixelSize);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // A hinted, anti-aliased glyph of a Unicode code point (the missing-glyph box
    // when the face has none).
    GlyphBitmap glyph(uint32_t codePoint) const;
    bool hasGlyph(uint32_t codePoint) const;
    int ascender() const;   // pixels above the baseline
    int descender() const;  // pixels below the baseline (positive)

  private:
    void* library_ = nullptr;
    void* face_ = nullptr;
};

// A line of text as one coverage mask, with extra pixels between letters; the mask's
// baseline is at row `baseline`.
struct TextMask {
    int width = 0, height = 0, baseline = 0;
    std::vector<uint8_t> coverage;
};
TextMask renderLine(const FreeTypeFace& face, const std::string& ascii, int tracking);

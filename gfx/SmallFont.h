#pragma once
// The HUD's small proportional font: one ".rle" sheet cut by a metrics file of
// 256 glyph entries; and StripImage, a picture of equal frames side by side.
#include <cstdint>
#include <vector>

#include "gfx/RawImage.h"

namespace smallfont {
constexpr size_t kMetricsSize = 4 + 256 * 8;  // u32 glyph height, 256 x {u16 x, u16 y, u32 width}
}

struct SmallGlyph {
    uint16_t x = 0;
    uint16_t y = 0;  // counted from the sheet's bottom
    uint32_t width = 0;
};

class SmallFont {
  public:
    // Sheet baseName + "2.rle", metrics baseName + ".fnt".
    explicit SmallFont(const char* baseName);
    SmallFont() = default;
    // Parses the 2052-byte metrics; false (and no glyphs) for anything else, and for
    // a glyph height or a glyph that the sheet loaded before cannot hold.
    bool loadMetrics(const uint8_t* data, size_t size);
    // Draws into target; glyphs that would leave the target are cut.
    void drawText(RawImage& target, const char* text, int32_t x, int32_t y) const;
    bool ready() const { return metricsLoaded && !sheet.empty(); }

    RawImage sheet;
    int32_t spacing = 1;
    uint32_t glyphHeight = 0;
    SmallGlyph glyphs[256];
    bool metricsLoaded = false;
};

class StripImage {
  public:
    StripImage(const char* path, int frameCount);
    // The frame's rows bottom-up, zero pixels skipped, mixed with the target by mode 1..7.
    void drawFrameBlended(RawImage& target, int frame, int32_t x, int32_t y, int mode) const;
    // The same copy with a near-white band running up and to the left from bandX.
    void drawFrameHighlighted(RawImage& target, int frame, int32_t x, int32_t y,
                              int32_t bandX) const;

    int32_t frameWidth = 0;
    int32_t height = 0;
    RawImage image;
    // The blended frames pixel by pixel even where sixteen a step serve (the AVX2 forms).
    bool referenceWalk = false;

    // Finds each frame row's columns that have pixels, for the image, frame width and
    // height as they are now (the constructor does; a strip changed later draws without
    // them until this is called again).
    void findLitColumns();

  private:
    // Each drawn stored row k: row(src, dst, c0, c1, k) for its columns [c0, c1) on the
    // target, src the row's first pixel and dst the target row (column c at dst[x + c]).
    template <typename Row>
    void walkRows(RawImage& target, int frame, int32_t x, int32_t y, Row row) const;
    template <typename Put>
    void walk(RawImage& target, int frame, int32_t x, int32_t y, Put put) const;
    bool litColumnsFit() const;

    // Per frame and stored row, the first column whose pixel is not 0 and the column
    // past the last (0, 0 for an empty row), and what they were found for.
    std::vector<uint16_t> litColumns;
    const uint16_t* litPixels = nullptr;
    int32_t litImageWidth = 0, litImageHeight = 0, litFrameWidth = 0, litHeight = 0;
};

// Per-channel mix of source over target in eighths (w8 = weight of the source).
uint16_t mix565Eighths(uint16_t source, uint16_t target, int w8);

#pragma once
// Run-coded menu images (".tga", the game's own form): one run of ARGB4444 pixels
// per row, each pixel with its own opacity; always drawn blended.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/Image.h"
#include "gfx/ImageTgaFormat.h"

// The loaded file: header, runs and pixels in one block, every run checked at load
// against the pixel count, so drawing can index the block without further tests.
class ImageFile {
  public:
    ImageFile() = default;
    // Loads the file at path; nothing is loaded when it cannot be opened or is malformed.
    explicit ImageFile(const char* path);
    // False (and nothing loaded) for another tag, negative or oversized counts, a
    // block that the bytes do not hold, or a run outside the pixels.
    bool loadFromBytes(const uint8_t* data, size_t size);

    bool loaded() const { return !block.empty(); }
    ImageRun run(int32_t k) const;
    uint16_t pixel(int32_t i) const {
        const size_t at = pixelOffset_ + static_cast<size_t>(i) * tgaimage::kPixelSize;
        return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
    }

    ImageFileHeader header;      // a copy of the block's first 24 bytes (zero when not loaded)
    std::vector<uint8_t> block;  // header, runs and pixels as in the file

  private:
    size_t pixelOffset_ = 0;
};

class TgaImage final : public NamedImage {
  public:
    // An empty 0 x 0 image (loadFromBytes fills it).
    TgaImage();
    // Loads path; a file that cannot be read or is malformed gives 0 x 0.
    explicit TgaImage(const char* path);
    bool loadFromBytes(const uint8_t* data, size_t size);

    // The source rectangle is not used: image row r, column c lands on (dst.x0 + c,
    // dst.y0 + r), cut to dst and the clip rectangle.
    void drawBlended(const ClipRect& src, const ClipRect& dst, int opacity,
                     Surface* surface) override;

    ImageFile file;

  private:
    void takeSize();
    // Each pixel's three channels pre-multiplied by its blend weight at one opacity,
    // and the weight left for the surface (four values a pixel): made at the first
    // draw at that opacity, so a blend is one multiply and one add per channel.
    void prepareBlend(int opacity);
    void blendRow(uint16_t* d, size_t firstPixel, int32_t count) const;
    std::vector<uint16_t> weighted_;
    int preparedOpacity_ = -1;
};

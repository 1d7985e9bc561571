#pragma once
// Paletted menu images (".bmp", the game's own form): 8 or 4 bits per pixel into
// a palette of RGB565 colours, one index optionally drawn as nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ByteReader.h"
#include "gfx/Image.h"

// The pixels of the image that a draw copies: w x h pixels from (sx, sy) of the
// image to (dx, dy) of the surface, all inside both.
struct ImageBlitArea {
    int32_t sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};

// Cuts dst to the clip area C and moves the matching edges of src with it, then keeps
// src within the image (moving dst along) and the copied size within both rectangles.
// False when nothing is left to draw.
bool clipImageBlit(const ClipRect& src, const ClipRect& dst, const ClipRect& clip,
                   int32_t imageWidth, int32_t imageHeight, ImageBlitArea& out);

class PalettedImage : public NamedImage {
  public:
    // Reads the file at path (null when it cannot be opened, its bit depth is neither
    // 8 nor 4, or it is malformed: see loadFromBytes).
    static PalettedImage* load(const char* path);
    // The image in these file bytes; null for another bit depth, negative or oversized
    // sides, or a palette or index data that the bytes do not hold.
    static PalettedImage* loadFromBytes(const uint8_t* data, size_t size);

    void draw(const ClipRect& src, const ClipRect& dst, Surface* surface) override;
    void drawBlended(const ClipRect& src, const ClipRect& dst, int opacity,
                     Surface* surface) override;

    virtual int bitsPerPixel() const = 0;
    // The palette index of pixel (x, y), which must lie inside the image.
    virtual uint8_t indexAt(int32_t x, int32_t y) const = 0;

    std::vector<uint8_t> indices;   // dataSize() bytes, pos = row x width + column
    std::vector<uint16_t> palette;  // RGB565, converted at load
    uint16_t paletteCount = 0;
    int16_t transparentIndex = -1;  // -1: none

  protected:
    PalettedImage();
    // The palette and the indices after the header; false when the bytes do not hold them.
    bool readBody(ByteReader& in);
    // The two blits behind draw and drawBlended; weight 0..16.
    virtual void blit(const ImageBlitArea& area, Surface& surface) const = 0;
    virtual void blitBlended(const ImageBlitArea& area, int weight, Surface& surface) const = 0;
};

class PalettedImage8 final : public PalettedImage {
  public:
    int bitsPerPixel() const override { return 8; }
    uint8_t indexAt(int32_t x, int32_t y) const override {
        return indexAtPos(static_cast<size_t>(y) * width + x);
    }
    uint8_t indexAtPos(size_t pos) const { return indices[pos]; }

  protected:
    void blit(const ImageBlitArea& area, Surface& surface) const override;
    void blitBlended(const ImageBlitArea& area, int weight, Surface& surface) const override;
};

// Two pixels a byte, the first of each pair in the high nibble; pairs run on across
// row ends.
class PalettedImage4 final : public PalettedImage {
  public:
    int bitsPerPixel() const override { return 4; }
    int32_t dataSize() const override { return (width * height + 1) / 2; }
    uint8_t indexAt(int32_t x, int32_t y) const override {
        return indexAtPos(static_cast<size_t>(y) * width + x);
    }
    uint8_t indexAtPos(size_t pos) const {
        const uint8_t b = indices[pos >> 1];
        return (pos & 1) ? (b & 15) : (b >> 4);
    }

  protected:
    void blit(const ImageBlitArea& area, Surface& surface) const override;
    void blitBlended(const ImageBlitArea& area, int weight, Surface& surface) const override;
};

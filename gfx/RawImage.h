#pragma once
// A plain width x height block of RGB565 pixels (the width is the row pitch),
// either owning its pixels (loaded from an ".rle" texture) or wrapped around
// pixels owned elsewhere. 0 is the colour key of the keyed blits. Every blit keeps
// its writes inside this image and its reads inside the source.
#include <cstdint>
#include <memory>

class RawImage {
  public:
    RawImage() = default;
    // Loads the ".rle" texture at path; empty (0 x 0, no pixels) when it cannot be read.
    explicit RawImage(const char* path);
    // Wraps pixels owned elsewhere (a texture, the back buffer, the colour buffer).
    RawImage(uint16_t* px, int32_t w, int32_t h) { wrap(px, w, h); }
    RawImage(const RawImage&) = delete;
    RawImage& operator=(const RawImage&) = delete;

    void wrap(uint16_t* px, int32_t w, int32_t h);
    bool empty() const { return !pixels || width <= 0 || height <= 0; }

    // Non-zero source pixels, source row i at row y + i.
    void blitKeyed(const RawImage& src, int32_t x, int32_t y);
    // Non-zero source pixels, mirrored left to right.
    void blitKeyedMirrored(const RawImage& src, int32_t x, int32_t y);
    // Non-zero source pixels upside down; rows that would fall below this image are
    // dropped by keeping the source's last stored rows.
    void blitKeyedFlippedV(const RawImage& src, int32_t x, int32_t y);
    // The last `rows` stored rows (w pixels each; -1 = the whole source) upside down,
    // non-zero pixels blended with the weight of alpha (15 copies).
    void blitBlendFlippedV(const RawImage& src, int32_t x, int32_t y, int32_t w, int32_t rows,
                           int alpha);
    // Per-channel saturating sum of the source onto this image.
    void blitAdditive(const RawImage& src, int32_t x, int32_t y);

    uint8_t owned = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t* pixels = nullptr;

  private:
    std::unique_ptr<uint16_t[]> storage_;
};

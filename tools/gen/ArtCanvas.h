#pragma once
// A small painting surface for the data builder's pictures (logos, backgrounds):
// straight-alpha float colour, shapes covered by 4 x 4 supersampling, FreeType text
// masks, and conversion to sprite frames (RGB565 with a 4-bit alpha plane, ordered
// dithering against gradient banding).
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/BspWriter.h"
#include "tools/gen/FreeTypeText.h"

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1
};

Colour mix(const Colour& a, const Colour& b, float t);
Colour rgb8(int r, int g, int b, float a = 1.0f);

class ArtCanvas {
  public:
    ArtCanvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    const Colour& at(int x, int y) const { return px_[y * w_ + x]; }

    // Paints colour(x, y) over the pixels with the given coverage 0..1.
    void blend(int x, int y, const Colour& c, float coverage);
    // Every pixel whose sample points lie inside the shape, weighted by how many do.
    void fill(const std::function<bool(float, float)>& inside,
              const std::function<Colour(float, float)>& colour);
    void fill(const std::function<bool(float, float)>& inside, const Colour& c);
    // A coverage mask (0..255) placed with its top-left at (x, y).
    void paintMask(const std::vector<uint8_t>& mask, int mw, int mh, int x, int y,
                   const std::function<Colour(float, float)>& colour);

    // The canvas as an RGB565 frame; with alpha, a 4-bit alpha plane (when any pixel
    // is not opaque).
    BspFrame toFrame(bool withAlpha) const;

  private:
    int w_, h_;
    std::vector<Colour> px_;
};

// Grows a mask by `radius` pixels (the outline around lettering).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, int radius);

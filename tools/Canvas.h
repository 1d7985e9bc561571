#pragma once
// The data builder's small image toolkit: a floating-point RGBA canvas with
// antialiased drawing, gradients and noise, downsampling, and conversion to the
// game's RGB565 texels. Every content generator draws with it (so that none
// writes its own), then hands the texels to a format writer. Everything here is
// deterministic: the same calls give the same pixels on every run.
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, not premultiplied

    static Rgba rgb(int r8, int g8, int b8, float alpha = 1.0f) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, alpha};
    }
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Linear mix of two colours (alpha included): t = 0 gives a, 1 gives b.
Rgba mix(const Rgba& a, const Rgba& b, float t);

struct Point {
    float x = 0, y = 0;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    void fill(const Rgba& c);
    // Source-over blend of c at (x, y) with the given coverage; outside pixels are ignored.
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);
    // Adds c x alpha x coverage to the colour and coverage to the alpha (glows).
    void add(int x, int y, const Rgba& c, float coverage = 1.0f);

    // Shapes in pixel coordinates (pixel centres at +0.5), antialiased edges.
    void fillRect(float x0, float y0, float x1, float y1, const Rgba& c);
    void fillCircle(float cx, float cy, float radius, const Rgba& c);
    void fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c);
    void ring(float cx, float cy, float radius, float thickness, const Rgba& c);
    void line(Point a, Point b, float thickness, const Rgba& c);
    // Non-zero winding fill of a closed polygon, 4 x 4 samples per pixel.
    void fillPolygon(const std::vector<Point>& points, const Rgba& c);

    // Paints the whole canvas (or a rectangle) with a gradient, replacing what was there.
    void linearGradient(Point from, Point to, const Rgba& a, const Rgba& b);
    // Blends a radial falloff from inner (at the centre) to outer (at radius and beyond);
    // power shapes the falloff (1 linear, 2 softer centre).
    void radialGradient(Point centre, float radius, const Rgba& inner, const Rgba& outer,
                        float power = 1.0f);
    // Brightens and darkens the colour (not the alpha) by fractal value noise of the
    // given cell size in pixels: each channel x (1 + amount x noise), noise in -1..1.
    void noise(uint32_t seed, float cellSize, float amount, int octaves = 3);

    // Blends src over this canvas with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y);
    // Box filter by an integer factor (draw large, then downsample, for clean edges).
    Canvas downsample(int factor) const;
    // Mirrors the canvas top to bottom (row 0 becomes the last).
    void flipVertical();
    // Copies the upper half onto the lower half, mirrored, so the picture is exactly
    // symmetric top to bottom (what a mirrored-square texture stores).
    void mirrorTopToBottom();
    // Makes pixels darker than threshold (in every channel) fully transparent: the
    // background of an additive sprite.
    void clearDark(float threshold);

    // The game's texels: alpha below the threshold -> 0 (transparent), otherwise the
    // RGB565 colour of the pixel, and pure black -> 1 so that it is not transparent.
    std::vector<uint16_t> toTexels(float alphaThreshold = 0.5f) const;
    // 8-bit RGBA, row by row (for PNG output and checks).
    std::vector<uint8_t> toRgba8() const;

  private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Fractal value noise in -1..1 at (x, y), smooth between integer lattice points.
float valueNoise(uint32_t seed, float x, float y, int octaves = 1);

// RGB565 of an 8-bit colour, rounded.
uint16_t rgb565(int r8, int g8, int b8);

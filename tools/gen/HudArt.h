#pragma once
// Shared look and tools of the race HUD's art: the menus' steel and amber, shapes
// drawn four times too large as coverage masks, composed as a light fill inside a
// dark outline (so every piece reads over day, dusk, night and snow), and the
// storage forms the HUD's draw calls read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/BspWriter.h"
#include "tools/Canvas.h"

namespace hudart {

extern const Rgba kInk;  // the outline of everything
extern const Rgba kSteelLight, kSteelTop, kSteelBottom, kSteelEdge;
extern const Rgba kAmber, kAmberLight, kAmberTop, kAmberBottom, kAmberShadow;
extern const Rgba kWhite, kCream;
extern const Rgba kPoliceBlue, kPoliceRed, kNitroBlue, kNitroCyan, kMoneyGreen, kMoneyLight;
extern const Rgba kGold, kGoldDark, kSilver, kSilverDark, kBronze, kBronzeDark;

constexpr int kSuper = 4;  // masks are drawn at this many times the final size

// The font files of the HUD (fonts-dejavu-core and fonts-dejavu-extra).
extern const char* const kBoldFont;         // upright condensed bold
extern const char* const kBoldObliqueFont;  // leaning condensed bold

// A coverage mask of w x h final pixels, stored kSuper times larger. Coordinates of
// every operation are in final pixels.
class Mask {
  public:
    Mask(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    Mask& rect(float x0, float y0, float x1, float y1);
    Mask& roundRect(float x0, float y0, float x1, float y1, float r);
    Mask& circle(float cx, float cy, float r);
    Mask& ellipse(float cx, float cy, float rx, float ry);
    Mask& ring(float cx, float cy, float r, float thickness);
    Mask& line(Point a, Point b, float thickness);
    Mask& poly(const std::vector<Point>& points);
    // An arc of a ring from angle a0 to a1 (degrees, clockwise on the screen from +x).
    Mask& arc(float cx, float cy, float r, float thickness, float a0, float a1);
    // One character of a font file at pixelSize (final pixels), pen at x, baseline at y.
    Mask& glyph(const std::string& fontFile, int pixelSize, uint32_t codePoint, float x,
                float baseline);
    // Removes the coverage of other (same size) from this mask.
    Mask& cut(const Mask& other);
    Mask& add(const Mask& other);
    // The mask grown by r final pixels in every direction (the outline's shape).
    Mask grown(float r) const;
    // The mask moved by (dx, dy) final pixels (whole big pixels).
    Mask shifted(float dx, float dy) const;

    // The big canvas itself (alpha = coverage).
    const Canvas& big() const { return big_; }
    Canvas& big() { return big_; }

  private:
    int w_, h_;
    Canvas big_;
};

// Point lists of the pictograms.
std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int points = 5);
std::vector<Point> rotated(const std::vector<Point>& points, Point centre, float degrees);
std::vector<Point> scaled(const std::vector<Point>& points, Point centre, float factor);
// Points along a circle from angle a0 to a1 (degrees, clockwise on the screen from +x).
std::vector<Point> arcPoints(float cx, float cy, float r, float a0, float a1, int steps);
// A thick polyline (round joins) and a triangular arrow head whose tip is at the
// path's last point, pointing along its last segment; the path stops short of the tip.
void strokePath(Mask& m, const std::vector<Point>& path, float thickness);
void arrowPath(Mask& m, std::vector<Point> path, float thickness, float headLength,
               float headWidth);

// Fill colour at a point in final pixels.
using Fill = std::function<Rgba(float x, float y)>;
Fill solid(const Rgba& c);
// Top-to-bottom gradient from a at y0 to b at y1.
Fill vertical(const Rgba& a, const Rgba& b, float y0, float y1);

// A picture being composed at kSuper times its final size.
class Art {
  public:
    Art(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // Paints the mask with fill.
    Art& paint(const Mask& m, const Fill& fill, float opacity = 1.0f);
    // Paints the mask grown by outline in kInk, then the mask with fill: the HUD's
    // light-shape-on-dark-outline.
    Art& outlined(const Mask& m, const Fill& fill, float outline = 1.0f);
    // Adds light through the mask (glows).
    Art& glow(const Mask& m, const Rgba& c, float strength);
    // The final picture (box-filtered down).
    Canvas done() const;

  private:
    int w_, h_;
    Canvas big_;
};

// A keyed texture file (".rle"): alpha below one half is the transparent key. With
// flipped the rows are stored bottom-up, as the flipped blits read them.
std::vector<uint8_t> keyedRle(const Canvas& picture, bool flipped);
// A strip of equal frames side by side, rows stored bottom-up (how StripImage reads).
std::vector<uint8_t> stripRle(const std::vector<Canvas>& frames);
// The frames side by side, top-down (the picture the strip shows).
Canvas joinFrames(const std::vector<Canvas>& frames);

// Pictures as sprite-bank frames, dithered RGB565 with a 4-bit alpha plane.
BspFrame bankFrame(const Canvas& picture);
// A frame of the whole picture, placed by one part at (x, y).
BspSprite oneFrameSprite(uint16_t frame, int x, int y);

// Font metrics in final pixels: the pen advance of a character and the height of
// the capitals (which the digits share).
float advanceOf(const std::string& fontFile, int pixelSize, uint32_t codePoint);
float capHeightOf(const std::string& fontFile, int pixelSize);
// One outlined character in a cell of w x h: pen at penX, baseline at baseline.
Canvas glyphCell(const std::string& fontFile, int pixelSize, uint32_t codePoint, int w, int h,
                 float penX, float baseline, const Fill& fill, float outline);

// Outlined digits (and a few signs) as a sprite font: part 0 the space, then one
// part per character of chars. Each cell is the character's advance plus the outline
// on both sides (a leaning font one pixel more), as high as the capitals plus the
// outline and room for descenders; every part is placed at (partX, partY).
struct DigitStyle {
    const char* fontFile;
    int pixelSize;
    float outline;
    Fill fill;  // over the cell's rows
    int partX, partY;
};
BspSprite digitFont(BspBank& bank, const DigitStyle& style, const std::string& chars);

}  // namespace hudart

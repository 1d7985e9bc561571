/*
 * Draws small HUD pictures in code and packs them as run-length texels or as frames and sprites
 * for a bank. Shapes are gathered in a Mask, whose alpha channel holds coverage on a canvas kSuper
 * times larger in each direction; an Art of the same scale colours that coverage through a Fill,
 * and done() averages it down to final size, which gives the smooth edges. Callers work in final
 * pixels with y pointing down, and the scaling happens inside. The path for text is face, then
 * Mask::glyph, then glyphCell, and digitFont runs it per character and appends the results to a
 * bank.
 */
#include "tools/gen/HudArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "tools/FontFace.h"
#include "tools/TextureWriter.h"
#include "tools/gen/BspArt.h"

namespace hudart {

// Also the outline colour that Art::outlined puts under every shape it paints.
const Rgba kInk = Rgba::rgb(6, 8, 12);
const Rgba kSteelLight = Rgba::rgb(78, 100, 130);
const Rgba kSteelTop = Rgba::rgb(46, 62, 84);
const Rgba kSteelBottom = Rgba::rgb(16, 23, 34);
const Rgba kSteelEdge = Rgba::rgb(70, 88, 112);
const Rgba kAmber = Rgba::rgb(255, 170, 0);
const Rgba kAmberLight = Rgba::rgb(255, 222, 128);
const Rgba kAmberTop = Rgba::rgb(255, 186, 44);
const Rgba kAmberBottom = Rgba::rgb(196, 92, 0);
const Rgba kAmberShadow = Rgba::rgb(110, 52, 0);
const Rgba kWhite = Rgba::rgb(255, 255, 255);
const Rgba kCream = Rgba::rgb(255, 246, 220);
const Rgba kPoliceBlue = Rgba::rgb(40, 110, 255);
const Rgba kPoliceRed = Rgba::rgb(255, 40, 32);
const Rgba kNitroBlue = Rgba::rgb(30, 120, 255);
const Rgba kNitroCyan = Rgba::rgb(120, 230, 255);
const Rgba kMoneyGreen = Rgba::rgb(70, 220, 60);
const Rgba kMoneyLight = Rgba::rgb(215, 255, 150);
const Rgba kGold = Rgba::rgb(255, 214, 60);
const Rgba kGoldDark = Rgba::rgb(176, 112, 0);
const Rgba kSilver = Rgba::rgb(226, 232, 240);
const Rgba kSilverDark = Rgba::rgb(110, 122, 140);
const Rgba kBronze = Rgba::rgb(232, 150, 80);
const Rgba kBronzeDark = Rgba::rgb(120, 62, 20);

const char* const kBoldFont = "DejaVuSansCondensed-Bold.ttf";
// digitFont looks for "Oblique" in the file name to decide whether cells need extra width, so a
// slanted face must keep that word in its name.
const char* const kBoldObliqueFont = "DejaVuSansCondensed-BoldOblique.ttf";

namespace {

// Float copy of kSuper, so multiplying coordinates and dividing back keeps fractions of a pixel.
constexpr float kS = static_cast<float>(kSuper);
constexpr float kPi = 3.14159265f;

// Faces stay open for the builder's run: the HUD asks for a handful of sizes.
const FontFace& face(const std::string& file, int bigSize) {
    // The key's size is in enlarged pixels (pixelSize * kSuper), so callers must multiply before
    // asking. Entries are not erased, which keeps the returned references valid between calls.
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> open;
    auto& f = open[{file, bigSize}];
    if (!f) {
        f = std::make_unique<FontFace>(findFontFile(file), bigSize);
        if (!f->ok()) throw std::runtime_error(file + " not found (fonts-dejavu-extra)");
    }
    return *f;
}

// Full coverage: masks are read through alpha only, so the white here does not tint the final
// picture.
const Rgba kCover{1, 1, 1, 1};

}  // namespace

Mask::Mask(int w, int h) : w_(w), h_(h), big_(w * kSuper, h * kSuper) {}

Mask& Mask::rect(float x0, float y0, float x1, float y1) {
    big_.fillRect(x0 * kS, y0 * kS, x1 * kS, y1 * kS, kCover);
    return *this;
}

// Traces the outline as four quarter circles of nine points each, 11.25 degrees apart, and lets
// poly fill it. With y down, -90 degrees is the top, so corner 0 runs from top to right around the
// upper right centre, and the others follow clockwise. The order of cx and cy must match that walk
// or the outline crosses itself. The straight sides come from joining one corner's last point to
// the next one's first.
Mask& Mask::roundRect(float x0, float y0, float x1, float y1, float r) {
    std::vector<Point> p;
    const float cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
    const float cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 8; ++i) {
            const float a = (-90.0f + 90.0f * k + 11.25f * i) * kPi / 180.0f;
            p.push_back({cx[k] + r * std::cos(a), cy[k] + r * std::sin(a)});
        }
    return poly(p);
}

Mask& Mask::circle(float cx, float cy, float r) {
    big_.fillCircle(cx * kS, cy * kS, r * kS, kCover);
    return *this;
}

Mask& Mask::ellipse(float cx, float cy, float rx, float ry) {
    big_.fillEllipse(cx * kS, cy * kS, rx * kS, ry * kS, kCover);
    return *this;
}

Mask& Mask::ring(float cx, float cy, float r, float thickness) {
    big_.ring(cx * kS, cy * kS, r * kS, thickness * kS, kCover);
    return *this;
}

Mask& Mask::line(Point a, Point b, float thickness) {
    big_.line({a.x * kS, a.y * kS}, {b.x * kS, b.y * kS}, thickness * kS, kCover);
    return *this;
}

Mask& Mask::poly(const std::vector<Point>& points) {
    std::vector<Point> big;
    big.reserve(points.size());
    for (const Point& p : points) big.push_back({p.x * kS, p.y * kS});
    big_.fillPolygon(big, kCover);
    return *this;
}

// Builds a closed band: along the outer edge from a0 to a1, then back along the inner edge, so the
// polygon does not cross itself. The thickness is centred on r. Angles are in degrees, with about
// one step per 4 degrees and at least 4: a 90 degree arc takes 22 steps, so 46 points.
Mask& Mask::arc(float cx, float cy, float r, float thickness, float a0, float a1) {
    std::vector<Point> p;
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 4));
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
        p.push_back(
            {cx + (r + thickness / 2) * std::cos(a), cy + (r + thickness / 2) * std::sin(a)});
    }
    for (int i = steps; i >= 0; --i) {
        const float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
        p.push_back(
            {cx + (r - thickness / 2) * std::cos(a), cy + (r - thickness / 2) * std::sin(a)});
    }
    return poly(p);
}

Mask& Mask::glyph(const std::string& fontFile, int pixelSize, uint32_t codePoint, float x,
                  float baseline) {
    // The face is opened at the enlarged size, so the glyph has real detail at mask scale. The pen
    // is rounded to a whole enlarged pixel, which is still a fraction of a final one.
    face(fontFile, pixelSize * kSuper)
        .drawCodePoint(big_, static_cast<int>(std::lround(x * kS)),
                       static_cast<int>(std::lround(baseline * kS)), codePoint, kCover);
    return *this;
}

Mask& Mask::cut(const Mask& other) {
    for (int y = 0; y < big_.height(); ++y)
        for (int x = 0; x < big_.width(); ++x) {
            // Where the other mask does not reach, nothing is cut.
            if (x >= other.big_.width() || y >= other.big_.height()) continue;
            // Multiplying keeps soft edges: coverage 0.8 cut by 0.25 leaves 0.6.
            big_.at(x, y).a *= 1.0f - other.big_.at(x, y).a;
        }
    return *this;
}

Mask& Mask::add(const Mask& other) {
    for (int y = 0; y < std::min(big_.height(), other.big_.height()); ++y)
        for (int x = 0; x < std::min(big_.width(), other.big_.width()); ++x) {
            Rgba& d = big_.at(x, y);
            // The sum is capped at 1, so overlapping shapes cannot exceed full coverage.
            d = {1, 1, 1, std::min(1.0f, d.a + other.big_.at(x, y).a)};
        }
    return *this;
}

// Widens the shape by r in all directions: each pixel takes the highest coverage found within a
// disc around it. The result has the same size as the source, so growth past the border is lost
// and callers must leave a margin of at least r.
Mask Mask::grown(float r) const {
    Mask out(w_, h_);
    const int R = static_cast<int>(std::lround(r * kS));
    // Per row offset dy, the half width of the disc.
    std::vector<int> half(2 * R + 1);
    // For R = 2 the half widths are 0, 2, 2, 2, 0 from top to bottom.
    for (int dy = -R; dy <= R; ++dy)
        half[dy + R] = static_cast<int>(std::floor(std::sqrt(float(R * R - dy * dy)) + 0.5f));
    const int W = big_.width(), H = big_.height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float best = 0;
            // Stops as soon as full coverage is found, since no later row can raise it; this saves
            // much of the work inside solid shapes.
            for (int dy = -R; dy <= R && best < 1; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= H) continue;
                const int hw = half[dy + R];
                for (int sx = std::max(0, x - hw); sx <= std::min(W - 1, x + hw); ++sx)
                    best = std::max(best, big_.at(sx, sy).a);
            }
            if (best > 0) out.big_.at(x, y) = {1, 1, 1, best};
        }
    return out;
}

Mask Mask::shifted(float dx, float dy) const {
    Mask out(w_, h_);
    const int ox = static_cast<int>(std::lround(dx * kS)),
              oy = static_cast<int>(std::lround(dy * kS));
    for (int y = 0; y < big_.height(); ++y)
        for (int x = 0; x < big_.width(); ++x) {
            // Reads backwards from target to source, so a positive dx moves the shape right. What
            // leaves the canvas is dropped.
            const int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < big_.width() && sy < big_.height())
                out.big_.at(x, y) = big_.at(sx, sy);
        }
    return out;
}

// Alternates outer and inner corners, starting with an outer one straight up. Five points give ten
// corners, 36 degrees apart.
std::vector<Point> starPoints(float cx, float cy, float outer, float inner, int points) {
    std::vector<Point> p;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = (-90.0f + 180.0f * i / points) * kPi / 180.0f;
        const float r = (i & 1) ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Positive degrees turn clockwise on screen because y points down: a point right of c moves below
// it at 90 degrees.
std::vector<Point> rotated(const std::vector<Point>& points, Point c, float degrees) {
    const float a = degrees * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    std::vector<Point> out;
    for (const Point& p : points) {
        const float x = p.x - c.x, y = p.y - c.y;
        out.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
    }
    return out;
}

std::vector<Point> scaled(const std::vector<Point>& points, Point c, float f) {
    std::vector<Point> out;
    for (const Point& p : points) out.push_back({c.x + (p.x - c.x) * f, c.y + (p.y - c.y) * f});
    return out;
}

std::vector<Point> arcPoints(float cx, float cy, float r, float a0, float a1, int steps) {
    std::vector<Point> p;
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0f;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Each segment is drawn on its own, so a path with fewer than two points draws nothing.
void strokePath(Mask& m, const std::vector<Point>& path, float thickness) {
    for (size_t i = 1; i < path.size(); ++i) m.line(path[i - 1], path[i], thickness);
}

// The path is taken by value because its last point is moved. The head points along the last
// segment only, whatever the earlier ones do.
void arrowPath(Mask& m, std::vector<Point> path, float thickness, float headLength,
               float headWidth) {
    if (path.size() < 2) return;
    const Point tip = path.back();
    const Point from = path[path.size() - 2];
    float dx = tip.x - from.x, dy = tip.y - from.y;
    const float len = std::hypot(dx, dy);
    dx /= len, dy /= len;
    // The shaft ends inside the head's base so no round cap pokes past it.
    path.back() = {tip.x - dx * headLength * 0.6f, tip.y - dy * headLength * 0.6f};
    strokePath(m, path, thickness);
    const Point base{tip.x - dx * headLength, tip.y - dy * headLength};
    m.poly({tip,
            {base.x - dy * headWidth / 2, base.y + dx * headWidth / 2},
            {base.x + dy * headWidth / 2, base.y - dx * headWidth / 2}});
}

Fill solid(const Rgba& c) {
    return [c](float, float) { return c; };
}

Fill vertical(const Rgba& a, const Rgba& b, float y0, float y1) {
    return [a, b, y0, y1](float, float y) {
        // The clamp holds the end colours outside y0 to y1. For y0 = 10 and y1 = 30, y = 15 gives
        // a mix factor of 0.25.
        return mix(a, b, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
    };
}

Art::Art(int w, int h) : w_(w), h_(h), big_(w * kSuper, h * kSuper) {}

Art& Art::paint(const Mask& m, const Fill& fill, float opacity) {
    const Canvas& c = m.big();
    for (int y = 0; y < std::min(c.height(), big_.height()); ++y)
        for (int x = 0; x < std::min(c.width(), big_.width()); ++x) {
            const float a = c.at(x, y).a * opacity;
            // The fill is asked at the pixel's centre, converted back to final pixels, so
            // gradients use the same units as the shapes.
            if (a > 0) big_.blend(x, y, fill((x + 0.5f) / kS, (y + 0.5f) / kS), a);
        }
    return *this;
}

// The order matters: the grown ink goes down first and the fill covers its middle, leaving a rim
// as wide as outline.
Art& Art::outlined(const Mask& m, const Fill& fill, float outline) {
    paint(m.grown(outline), solid(kInk));
    return paint(m, fill);
}

// Uses the canvas's add where paint uses blend, with one colour for the whole mask.
Art& Art::glow(const Mask& m, const Rgba& c, float strength) {
    const Canvas& mc = m.big();
    for (int y = 0; y < std::min(mc.height(), big_.height()); ++y)
        for (int x = 0; x < std::min(mc.width(), big_.width()); ++x) {
            const float a = mc.at(x, y).a * strength;
            if (a > 0) big_.add(x, y, c, a);
        }
    return *this;
}

Canvas Art::done() const {
    return big_.downsample(kSuper);
}

// Works on a copy, so flipping leaves the caller's picture as it was.
std::vector<uint8_t> keyedRle(const Canvas& picture, bool flipped) {
    Canvas c = picture;
    if (flipped) c.flipVertical();
    return writeRleTexels(c.toTexels(), c.width(), c.height());
}

// Lays the frames left to right, aligned at the top, on a canvas as tall as the tallest. Frames of
// 10x8 and 6x12 give 16x12, with the second at x = 10.
Canvas joinFrames(const std::vector<Canvas>& frames) {
    int w = 0, h = 0;
    for (const Canvas& f : frames) {
        w += f.width();
        h = std::max(h, f.height());
    }
    Canvas out(w, h);
    int x = 0;
    for (const Canvas& f : frames) {
        out.draw(f, x, 0);
        x += f.width();
    }
    return out;
}

std::vector<uint8_t> stripRle(const std::vector<Canvas>& frames) {
    return keyedRle(joinFrames(frames), true);
}

BspFrame bankFrame(const Canvas& picture) {
    return frameFromCanvas(picture, true);
}

// The position is narrowed to 16 bits, so x and y must fit that range.
BspSprite oneFrameSprite(uint16_t frame, int x, int y) {
    BspSprite s;
    s.parts.push_back({frame, static_cast<int16_t>(x), static_cast<int16_t>(y), 0});
    return s;
}

float advanceOf(const std::string& fontFile, int pixelSize, uint32_t codePoint) {
    Canvas scratch(1, 1);
    // The pen starts at 0, so the end position returned is the advance itself; the tiny canvas is
    // only there to be drawn on. Dividing by kS keeps the fraction.
    const int end =
        face(fontFile, pixelSize * kSuper).drawCodePoint(scratch, 0, 0, codePoint, kCover);
    return end / kS;
}

// Measures a rendered 'H' instead of asking the font: the result is the distance from the baseline
// up to the highest row with a pixel over half covered. If no such pixel lies above the baseline,
// it is 0.
float capHeightOf(const std::string& fontFile, int pixelSize) {
    const FontFace& f = face(fontFile, pixelSize * kSuper);
    Canvas c(pixelSize * kSuper * 2, pixelSize * kSuper * 2);
    // Three quarters down the canvas, leaving one and a half times the font size above the
    // baseline.
    const int baseline = pixelSize * kSuper * 3 / 2;
    f.drawCodePoint(c, 0, baseline, 'H', kCover);
    int top = baseline;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y).a > 0.5f) top = std::min(top, y);
    return (baseline - top) / kS;
}

// The cell clips both glyph and outline, so w, h, penX and baseline must already include room for
// the outline.
Canvas glyphCell(const std::string& fontFile, int pixelSize, uint32_t codePoint, int w, int h,
                 float penX, float baseline, const Fill& fill, float outline) {
    Mask m(w, h);
    m.glyph(fontFile, pixelSize, codePoint, penX, baseline);
    Art a(w, h);
    a.outlined(m, fill, outline);
    return a.done();
}

// Appends one frame per character to the bank and returns a sprite whose parts refer to them. Part
// 0 is a blank space and chars[i] is part i + 1, so the order of chars fixes the lookup. Parts
// hold absolute frame indices, so frames placed earlier in the bank must not be moved or removed
// afterwards, and the indices must fit in 16 bits.
BspSprite digitFont(BspBank& bank, const DigitStyle& st, const std::string& chars) {
    const float o = st.outline;
    const float cap = capHeightOf(st.fontFile, st.pixelSize);
    const bool leaning = std::string(st.fontFile).find("Oblique") != std::string::npos;
    // Rounded up to a whole pixel so flat glyph bottoms meet a pixel edge. With outline 1.5 and
    // cap height 14.2 the baseline is 17, and h becomes 21 once the lower outline and 12% of the
    // cap height are added. All characters share both values, so they line up.
    const float baseline = std::ceil(o + 0.5f + cap);
    const int h = static_cast<int>(std::ceil(baseline + o + cap * 0.12f));
    BspSprite font;
    // The space is 0.6 of the advance of '0': an advance of 11 gives 7 pixels.
    const int spaceW =
        static_cast<int>(std::lround(advanceOf(st.fontFile, st.pixelSize, '0') * 0.6f));
    bank.frames.push_back(bankFrame(Canvas(std::max(1, spaceW), h)));
    font.parts.push_back({static_cast<uint16_t>(bank.frames.size() - 1),
                          static_cast<int16_t>(st.partX), static_cast<int16_t>(st.partY), 0});
    // Reading bytes as unsigned keeps values above 127 from turning into negative code points.
    // Each byte is one character, so multi-byte text does not work here.
    for (unsigned char c : chars) {
        const float adv = advanceOf(st.fontFile, st.pixelSize, c);
        // Room for the outline on both sides, plus the overhang of a slanted face. Advance 11,
        // outline 1.5 and cap height 14.2 give 14 upright and 16 leaning.
        const int w = static_cast<int>(std::ceil(adv + 2 * o + (leaning ? cap * 0.12f : 0.0f)));
        bank.frames.push_back(
            bankFrame(glyphCell(st.fontFile, st.pixelSize, c, w, h, o, baseline, st.fill, o)));
        font.parts.push_back({static_cast<uint16_t>(bank.frames.size() - 1),
                              static_cast<int16_t>(st.partX), static_cast<int16_t>(st.partY), 0});
    }
    return font;
}

}  // namespace hudart

/*
 * A small software painter on a grid of floating-point RGBA pixels with straight (not
 * premultiplied) alpha. Pixel centres lie at half coordinates; the round shapes and lines turn the
 * distance from a centre to their edge into a coverage, rectangles use the overlapped area and
 * polygons count samples. These shapes, radialGradient and draw all go through blend, which clips
 * to the canvas and composites over what is there, so the order of calls matters. The other
 * operations rewrite pixels in place, and toTexels and toRgba8 convert the result to integers.
 */
#include "tools/Canvas.h"

#include <algorithm>
#include <cmath>

#include "gfx/Random.h"

namespace {

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Coverage of a pixel whose centre lies at signed distance d inside an edge.
float edgeCoverage(float d) {
    // The edge is softened over one pixel: half covered on the edge itself, full from half a pixel
    // inside, nothing from half a pixel outside.
    return clamp01(d + 0.5f);
}

uint8_t to8(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// A pseudo-random value from -1 to just below 1 that depends only on the seed and the grid point,
// so neighbouring cells agree on their shared corners. The top 24 bits of the hash divided by 2^23
// give 0 to just under 2 before the 1 is taken off.
float lattice(uint32_t seed, int x, int y) {
    uint32_t h =
        seed ^ (static_cast<uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<uint32_t>(y) * 0x85EBCA77u);
    h = Lcg::step(Lcg::step(h));
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// The slope is zero at 0 and 1, so adjoining noise cells meet without a crease; 0.25 becomes
// 0.15625.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

// t is not clamped: values outside 0..1 extrapolate, so callers limit it first.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Sums layers that each have twice the frequency and half the weight of the one before,
// interpolating between the four corners of the cell. Dividing by the total weight (1.75 for three
// octaves) keeps the result within -1..1. With no octaves it is 0.
float valueNoise(uint32_t seed, float x, float y, int octaves) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const float fx = smooth(x - x0);
        const float fy = smooth(y - y0);
        // Each octave gets its own seed, otherwise the layers would repeat the same grid values at
        // different scales.
        const uint32_t s = seed + static_cast<uint32_t>(o) * 7919u;
        const float top = lattice(s, x0, y0) + (lattice(s, x0 + 1, y0) - lattice(s, x0, y0)) * fx;
        const float bottom =
            lattice(s, x0, y0 + 1) + (lattice(s, x0 + 1, y0 + 1) - lattice(s, x0, y0 + 1)) * fx;
        sum += (top + (bottom - top) * fy) * weight;
        total += weight;
        weight *= 0.5f;
        x *= 2;
        y *= 2;
    }
    return total > 0 ? sum / total : 0;
}

uint16_t rgb565(int r8, int g8, int b8) {
    // Scales with rounding instead of dropping low bits: 128 in red gives (128 * 31 + 127) / 255 =
    // 16. The clamp keeps a field from running into its neighbour.
    auto q = [](int v, int max) { return (std::clamp(v, 0, 255) * max + 127) / 255; };
    return static_cast<uint16_t>(q(r8, 31) << 11 | q(g8, 63) << 5 | q(b8, 31));
}

// Negative sizes become 0, giving an empty canvas on which the loops do nothing. The pixel count
// reads width_ and height_, so those members must be declared before pixels_.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Canvas::fill(const Rgba& c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// Source-over compositing. Because alpha is straight, the weighted colours are divided by the
// resulting alpha: half coverage of an opaque colour on a clear pixel keeps that colour at alpha
// 0.5, and on an opaque pixel gives the average at alpha 1.
void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = clamp01(c.a * coverage);
    if (sa <= 0) return;
    Rgba& d = at(x, y);
    const float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

// Brightens instead of covering: white at alpha 0.3 added twice to black gives 0.6, and channels
// stop at 1. Alpha rises too, so light added to a clear pixel becomes visible.
void Canvas::add(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float k = clamp01(c.a * coverage);
    Rgba& d = at(x, y);
    d.r = clamp01(d.r + c.r * k);
    d.g = clamp01(d.g + c.g * k);
    d.b = clamp01(d.b + c.b * k);
    d.a = clamp01(d.a + k);
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, const Rgba& c) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // Coverage is the overlap in y times the overlap in x. A span from 1.25 to 3.5 covers
        // pixels 1, 2 and 3 by 0.75, 1 and 0.5; a reversed span clamps to 0 and draws nothing.
        const float cy = clamp01(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0));
        for (int x = ix0; x < ix1; ++x) {
            const float cx = clamp01(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0));
            blend(x, y, c, cx * cy);
        }
    }
}

void Canvas::fillCircle(float cx, float cy, float radius, const Rgba& c) {
    fillEllipse(cx, cy, radius, radius, c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c) {
    if (rx <= 0 || ry <= 0) return;
    const float r = std::min(rx, ry);
    // The margins around the box take in the softened rim; the same holds for ring and line.
    for (int y = std::max(0, static_cast<int>(cy - ry - 1));
         y < std::min(height_, static_cast<int>(cy + ry + 2)); ++y) {
        for (int x = std::max(0, static_cast<int>(cx - rx - 1));
             x < std::min(width_, static_cast<int>(cx + rx + 2)); ++x) {
            const float dx = (x + 0.5f - cx) / rx;
            const float dy = (y + 0.5f - cy) / ry;
            // The distance to the edge is exact for circles and approximate otherwise. With radii
            // 20 and 5, a point 2 pixels inside the long end gets 0.1 * 5 = 0.5, so the long ends
            // look softer.
            const float d = (1.0f - std::sqrt(dx * dx + dy * dy)) * r;
            blend(x, y, c, edgeCoverage(d));
        }
    }
}

void Canvas::ring(float cx, float cy, float radius, float thickness, const Rgba& c) {
    const float half = thickness / 2;
    for (int y = std::max(0, static_cast<int>(cy - radius - half - 1));
         y < std::min(height_, static_cast<int>(cy + radius + half + 2)); ++y) {
        for (int x = std::max(0, static_cast<int>(cx - radius - half - 1));
             x < std::min(width_, static_cast<int>(cx + radius + half + 2)); ++x) {
            const float dist = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Measured from the ring's middle line: at radius 10 and thickness 4, a pixel at
            // distance 11.75 is 0.25 inside and gets coverage 0.75.
            blend(x, y, c, edgeCoverage(half - std::fabs(dist - radius)));
        }
    }
}

void Canvas::line(Point a, Point b, float thickness, const Rgba& c) {
    const float half = thickness / 2;
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float len2 = vx * vx + vy * vy;
    const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - half - 1));
    const int x1 = std::min(width_, static_cast<int>(std::max(a.x, b.x) + half + 2));
    const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - half - 1));
    const int y1 = std::min(height_, static_cast<int>(std::max(a.y, b.y) + half + 2));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
            // The nearest point along the segment. Clamping it to the ends makes them round, and a
            // segment of zero length becomes a dot.
            const float t = len2 > 0 ? clamp01((px * vx + py * vy) / len2) : 0;
            const float d = std::hypot(px - t * vx, py - t * vy);
            blend(x, y, c, edgeCoverage(half - d));
        }
    }
}

void Canvas::fillPolygon(const std::vector<Point>& pts, const Rgba& c) {
    if (pts.size() < 3) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Point& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Casts a ray towards +x and counts the edges it crosses by direction. The half-open
    // comparisons count a vertex at exactly the sample's height once and skip horizontal edges.
    // The last point joins back to the first.
    auto inside = [&](float sx, float sy) {
        int winding = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point& p = pts[i];
            const Point& q = pts[(i + 1) % pts.size()];
            const float cross = (q.x - p.x) * (sy - p.y) - (sx - p.x) * (q.y - p.y);
            if (p.y <= sy) {
                if (q.y > sy && cross > 0) ++winding;
            } else if (q.y <= sy && cross < 0) {
                --winding;
            }
        }
        // The nonzero rule accepts either point order and keeps regions filled where the outline
        // overlaps itself in the same direction.
        return winding != 0;
    };
    // A 4 x 4 grid of samples gives coverage in steps of 1/16: 6 hits make 0.375.
    const int n = 4;
    for (int y = std::max(0, static_cast<int>(minY));
         y < std::min(height_, static_cast<int>(maxY) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(minX));
             x < std::min(width_, static_cast<int>(maxX) + 1); ++x) {
            int hits = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) hits += inside(x + (i + 0.5f) / n, y + (j + 0.5f) / n);
            }
            if (hits) blend(x, y, c, static_cast<float>(hits) / (n * n));
        }
    }
}

void Canvas::linearGradient(Point from, Point to, const Rgba& a, const Rgba& b) {
    const float vx = to.x - from.x, vy = to.y - from.y;
    const float len2 = vx * vx + vy * vy;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float t =
                len2 > 0 ? clamp01(((x + 0.5f - from.x) * vx + (y + 0.5f - from.y) * vy) / len2)
                         : 0;
            // Replaces the pixel, alpha included, so this belongs before other drawing. If both
            // points coincide, the whole canvas becomes a.
            at(x, y) = mix(a, b, t);
        }
    }
}

void Canvas::radialGradient(Point centre, float radius, const Rgba& inner, const Rgba& outer,
                            float power) {
    if (radius <= 0) return;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float t = clamp01(std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius);
            // Blended over the existing pixels, and beyond the radius the outer colour covers the
            // rest of the canvas. A power above 1 holds the inner colour longer: halfway out,
            // power 2 mixes in only 0.25 of outer.
            blend(x, y, mix(inner, outer, std::pow(t, power)));
        }
    }
}

void Canvas::noise(uint32_t seed, float cellSize, float amount, int octaves) {
    if (cellSize <= 0) return;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // An amount of 0.2 scales brightness by 0.8 to 1.2. One factor serves all three
            // channels, black stays black and alpha is untouched.
            const float k = 1 + amount * valueNoise(seed, x / cellSize, y / cellSize, octaves);
            Rgba& p = at(x, y);
            p.r = clamp01(p.r * k);
            p.g = clamp01(p.g * k);
            p.b = clamp01(p.b * k);
        }
    }
}

// The offset may be negative or run past the edges, since blend drops whatever falls outside.
void Canvas::draw(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height_; ++sy) {
        for (int sx = 0; sx < src.width_; ++sx) blend(x + sx, y + sy, src.at(sx, sy));
    }
}

Canvas Canvas::downsample(int factor) const {
    if (factor <= 1) return *this;
    // Integer division drops the remainder: 10 x 10 by 4 gives 2 x 2, and the last two columns and
    // rows are not read.
    Canvas out(width_ / factor, height_ / factor);
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            // Premultiplied average, so transparent pixels do not darken the edges.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const Rgba& p = at(x * factor + i, y * factor + j);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            }
            const float n = static_cast<float>(factor * factor);
            // Colour is divided by the alpha sum but alpha by the pixel count: one opaque red
            // pixel among four, the rest clear, gives pure red at alpha 0.25.
            out.at(x, y) = a > 0 ? Rgba{r / a, g / a, b / a, a / n} : Rgba{};
        }
    }
    return out;
}

void Canvas::flipVertical() {
    // Stops at half the height, as going on would swap the rows back; an odd middle row stays in
    // place.
    for (int y = 0; y < height_ / 2; ++y) {
        for (int x = 0; x < width_; ++x) std::swap(at(x, y), at(x, height_ - 1 - y));
    }
}

// Overwrites the lower half with the reflected upper half; an odd middle row is kept.
void Canvas::mirrorTopToBottom() {
    for (int y = 0; y < height_ / 2; ++y) {
        for (int x = 0; x < width_; ++x) at(x, height_ - 1 - y) = at(x, y);
    }
}

void Canvas::clearDark(float threshold) {
    for (Rgba& p : pixels_) {
        // One channel at or above the threshold is enough to keep a pixel, whatever its alpha.
        if (p.r < threshold && p.g < threshold && p.b < threshold) p = {};
    }
}

std::vector<uint16_t> Canvas::toTexels(float alphaThreshold) const {
    std::vector<uint16_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        if (p.a < alphaThreshold) {
            out[i] = 0;
            continue;
        }
        const uint16_t t = rgb565(to8(p.r), to8(p.g), to8(p.b));
        // 0 marks a transparent texel, so a visible colour that rounds to 0 becomes 1, the darkest
        // blue. Partial alpha is not kept: pixels at or above the threshold come out at full
        // colour.
        out[i] = t == 0 ? 1 : t;
    }
    return out;
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const Rgba& p : pixels_) {
        out.push_back(to8(p.r));
        out.push_back(to8(p.g));
        out.push_back(to8(p.b));
        out.push_back(to8(p.a));
    }
    return out;
}

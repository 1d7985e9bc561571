/*
 * Turns outlines into pixels in two stages. Paths, rounded rectangles and ellipses are flattened
 * to point lists, which the coverage rasteriser treats as closed polygons and turns into a
 * fraction per pixel. That fraction then weights a blend: fillShape applies it directly in one
 * colour, while shapeMask stores it as alpha for the gradient painters to read back. Coordinates
 * are in pixels with y growing downwards, and pixel centres lie at half units.
 */
#include "tools/gen/VectorArt.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// Each cubic becomes this many chords whatever its size. Path::points scales them afterwards, so a
// large scale enlarges the chords and adds none.
constexpr int kCurveSteps = 16;
}  // namespace

Path& Path::move(float x, float y) {
    // Starting again drops the earlier points, so a Path holds a single contour.
    points_.clear();
    points_.push_back({x, y});
    return *this;
}

Path& Path::line(float x, float y) {
    points_.push_back({x, y});
    return *this;
}

Path& Path::cubic(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    // On an empty path the curve's own end point serves as its start.
    const Point p0 = points_.empty() ? Point{x, y} : points_.back();
    // Starts at 1 because the point at t = 0 is already the path's last one.
    for (int i = 1; i <= kCurveSteps; ++i) {
        const float t = static_cast<float>(i) / kCurveSteps, u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points_.push_back(
            {a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y});
    }
    return *this;
}

std::vector<Point> Path::points(float scale, float dx, float dy) const {
    std::vector<Point> out;
    out.reserve(points_.size());
    for (const Point& p : points_) out.push_back({p.x * scale + dx, p.y * scale + dy});
    return out;
}

// Seven points 15 degrees apart for each corner, from the top right through bottom right and
// bottom left to top left. The straight sides are simply the joins between one arc's end and the
// next arc's start.
std::vector<Point> roundedRectPoints(float x0, float y0, float x1, float y1, float r) {
    std::vector<Point> p;
    const float cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
    const float cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    const float start[4] = {-90, 0, 90, 180};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 6; ++i) {
            const float a = (start[k] + 15.0f * i) * kPi / 180.0f;
            p.push_back({cx[k] + r * std::cos(a), cy[k] + r * std::sin(a)});
        }
    return p;
}

std::vector<Point> ellipsePoints(float cx, float cy, float rx, float ry, int steps) {
    std::vector<Point> p;
    // The first point is not repeated at the end, since coverage joins the last point to the
    // first.
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * kPi * i / steps;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

namespace {

// The coverage of a polygon (non-zero winding) over its bounding box, clipped to the
// canvas: five sub-rows a pixel, exact across each row.
std::vector<float> coverage(int w, int h, const std::vector<Point>& poly, int& x0, int& y0, int& cw,
                            int& ch) {
    x0 = y0 = cw = ch = 0;
    if (poly.size() < 3) return {};
    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // For x from 2.3 to 5.6 the box is columns 2 to 6: x0 = 2, and x1 = 6 + 1 = 7 is exclusive.
    x0 = std::max(0, static_cast<int>(std::floor(minX)));
    y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(w, static_cast<int>(std::ceil(maxX)) + 1);
    const int y1 = std::min(h, static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return {};
    cw = x1 - x0, ch = y1 - y0;
    std::vector<float> cover(static_cast<size_t>(cw) * ch, 0.0f);
    constexpr int kSubRows = 5;
    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = y0; y < y1; ++y)
        for (int sr = 0; sr < kSubRows; ++sr) {
            // Samples at sub-row centres: pixel row 10 is cut at 10.1, 10.3, 10.5, 10.7 and 10.9.
            const float sy = y + (sr + 0.5f) / kSubRows;
            xs.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const Point& a = poly[i];
                const Point& b = poly[(i + 1) % poly.size()];
                // Counting an end exactly on the sample line as above it makes a vertex shared by
                // two edges count once, and skips horizontal edges, which would divide by zero
                // below.
                if ((a.y <= sy) == (b.y <= sy)) continue;
                const float t = (sy - a.y) / (b.y - a.y);
                xs.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
            }
            std::sort(xs.begin(), xs.end(),
                      [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
            int winding = 0;
            // Needs the crossings in x order. Where the outline overlaps itself in the same
            // direction the winding reaches 2 and stays filled; only a sum of zero leaves a gap.
            for (size_t k = 0; k + 1 < xs.size(); ++k) {
                winding += xs[k].dir;
                if (winding == 0) continue;
                // The span [xa, xb) on this sub-row, spread over the pixels it crosses.
                const float xa = std::max(xs[k].x, static_cast<float>(x0));
                const float xb = std::min(xs[k + 1].x, static_cast<float>(x1));
                if (xb <= xa) continue;
                float* row = &cover[static_cast<size_t>(y - y0) * cw];
                // A span from 2.25 to 4.5 gives pixels 2, 3 and 4 the widths 0.75, 1 and 0.5, each
                // divided by 5 as this sub-row's share.
                for (int px = static_cast<int>(xa); px < static_cast<int>(std::ceil(xb)); ++px) {
                    const float l = std::max(xa, static_cast<float>(px));
                    const float r = std::min(xb, static_cast<float>(px + 1));
                    if (r > l) row[px - x0] += (r - l) / kSubRows;
                }
            }
        }
    return cover;
}

}  // namespace

Canvas shapeMask(int w, int h, const std::vector<Point>& polygon) {
    Canvas m(w, h);
    int x0, y0, cw, ch;
    const std::vector<float> cover = coverage(w, h, polygon, x0, y0, cw, ch);
    // An empty or off-canvas polygon leaves cw and ch at 0, so nothing is written. The cap at 1
    // absorbs rounding in the summed shares.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            m.at(x0 + x, y0 + y) =
                Rgba{1, 1, 1, std::min(1.0f, cover[static_cast<size_t>(y) * cw + x])};
    return m;
}

void fillShape(Canvas& dst, const std::vector<Point>& polygon, const Rgba& c) {
    int x0, y0, cw, ch;
    const std::vector<float> cover = coverage(dst.width(), dst.height(), polygon, x0, y0, cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const float k = std::min(1.0f, cover[static_cast<size_t>(y) * cw + x]);
            if (k > 0) dst.blend(x0 + x, y0 + y, c, k);
        }
}

// The mask is read at dst's own coordinates, so it must be at least as large as dst.
void paintThrough(Canvas& dst, const Canvas& mask, const Rgba& top, const Rgba& bottom, float y0,
                  float y1) {
    for (int y = 0; y < dst.height(); ++y) {
        // With y0 = 10 and y1 = 20, row 12 gives (12.5 - 10) / 10 = 0.25. An empty or inverted
        // range paints everything in the top colour.
        const float t = y1 > y0 ? std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        const Rgba c = mix(top, bottom, t);
        for (int x = 0; x < dst.width(); ++x) {
            const float k = mask.at(x, y).a;
            if (k > 0) dst.blend(x, y, c, k);
        }
    }
}

void paintThroughLinear(Canvas& dst, const Canvas& mask, Point from, Point to, const Rgba& a,
                        const Rgba& b) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // The floor avoids dividing by zero when both points coincide; t is then 0 and the whole shape
    // takes colour a.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            const float k = mask.at(x, y).a;
            if (k <= 0) continue;
            // Projects the pixel centre onto the gradient line: from (0, 0) to (10, 0), column 4
            // gives 4.5 x 10 / 100 = 0.45 on every row.
            const float t = std::clamp(((x + 0.5f - from.x) * dx + (y + 0.5f - from.y) * dy) / len2,
                                       0.0f, 1.0f);
            dst.blend(x, y, mix(a, b, t), k);
        }
}

void fillGradient(Canvas& dst, const std::vector<Point>& polygon, const Rgba& top,
                  const Rgba& bottom, float y0, float y1) {
    paintThrough(dst, shapeMask(dst.width(), dst.height(), polygon), top, bottom, y0, y1);
}

#pragma once
// Small vector-drawing helpers over the image toolkit: paths of lines and cubic
// curves flattened into polygons, rounded rectangles, and gradient fills through a
// shape's coverage.
#include <vector>

#include "tools/Canvas.h"

class Path {
  public:
    Path& move(float x, float y);
    Path& line(float x, float y);
    // A cubic curve from the last point through the two control points to (x, y).
    Path& cubic(float c1x, float c1y, float c2x, float c2y, float x, float y);
    // The same shifted and scaled (x * s + dx, y * s + dy), for drawing at a large scale.
    std::vector<Point> points(float scale = 1.0f, float dx = 0.0f, float dy = 0.0f) const;

  private:
    std::vector<Point> points_;
};

std::vector<Point> roundedRectPoints(float x0, float y0, float x1, float y1, float radius);
std::vector<Point> ellipsePoints(float cx, float cy, float rx, float ry, int steps = 48);

// The coverage of a polygon (non-zero winding) on a w x h canvas (white, alpha =
// coverage); a scan-line fill, fast for large shapes with many points.
Canvas shapeMask(int w, int h, const std::vector<Point>& polygon);
// The polygon in one colour, its edges antialiased.
void fillShape(Canvas& dst, const std::vector<Point>& polygon, const Rgba& c);
// Blends a vertical gradient (top at y0, bottom at y1) onto dst through mask's coverage.
void paintThrough(Canvas& dst, const Canvas& mask, const Rgba& top, const Rgba& bottom, float y0,
                  float y1);
// The same with a gradient along any direction, from a at `from` to b at `to`.
void paintThroughLinear(Canvas& dst, const Canvas& mask, Point from, Point to, const Rgba& a,
                        const Rgba& b);
// Polygon filled with a vertical gradient.
void fillGradient(Canvas& dst, const std::vector<Point>& polygon, const Rgba& top,
                  const Rgba& bottom, float y0, float y1);

#pragma once
// Free line operations that write into a RawImage: outcode clipping of a segment
// against a rectangle, the anti-aliased line (minimap) and the additive gradient
// line (sparks). The rectangle spans the corner points min and max, both included.
#include <cstdint>

class RawImage;

struct Point2D {
    int32_t x = 0;
    int32_t y = 0;
};

enum Outcode : int {
    kOutBelow = 1,  // y > max.y
    kOutAbove = 2,  // y < min.y
    kOutRight = 4,  // x > max.x
    kOutLeft = 8,   // x < min.x
};

int computeOutcode(Point2D p, Point2D min, Point2D max);
// Cohen-Sutherland: clips the segment in place; true when a part remains.
bool clipSegment(Point2D& p0, Point2D& p1, Point2D min, Point2D max);
// Anti-aliased line in an RGB565 colour; 0 when nothing remains after clipping, else 1.
int drawLineAA(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max, uint16_t colour);
// drawLineAA where the rectangle, and one pixel past max both ways, lies inside the
// target: the same pixels and result without a bounds test per pixel (other
// rectangles go through drawLineAA).
int drawLineAAInside(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max,
                     uint16_t colour);
// Anti-aliased additive line whose colour runs through count RGB565 colours from p0
// to p1; 0 when nothing remains after clipping, else 1.
int drawGradientLineAdditive(RawImage& target, Point2D p0, Point2D p1, Point2D min, Point2D max,
                             const uint16_t* colours, int count);

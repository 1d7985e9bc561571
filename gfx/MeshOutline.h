#pragma once
// The 2D convex hull of a slice of a mesh: the vertices whose coordinate on one
// axis lies in a range, seen along that axis. The car code shapes its deformation
// zones with it.
#include <cstdint>
#include <vector>

class Mesh;

class MeshOutline {
  public:
    struct Point {
        int32_t a = 0;  // first 2D coordinate
        int32_t b = 0;  // second
        int32_t index = 0;
    };

    // axis 0 tests z and uses (x, y); 1 tests y and uses (x, z); 2 tests x and uses
    // (y, z). lo and hi are swapped when lo > hi; another axis gives an empty outline.
    MeshOutline(const Mesh& mesh, int axis, int32_t lo, int32_t hi);
    // Keeps, in order, only the stored indices whose vertex passes the new test.
    void refilter(const Mesh& mesh, int axis, int32_t lo, int32_t hi);

    // Orders by first coordinate, then second.
    static bool comparePoints(const Point& p, const Point& q);
    // Andrew's monotone chain over sorted points: closed (first point repeated
    // last), counter-clockwise, collinear points left out.
    static std::vector<Point> buildHull(const std::vector<Point>& sorted);

    std::vector<int32_t> indices;
    int32_t count = 0;
    int32_t axis = 0;
    int32_t lo = 0;
    int32_t hi = 0;
};

/*
 * Finds the mesh vertices that form the outline of a slice. The constructor filters the vertices
 * by range, projects them to a plane, sorts them, builds the hull and keeps only the vertex
 * indices, each position once. refilter then thins that list against a new range without building
 * a hull again, so it cannot bring in vertices the constructor left out.
 */
#include "gfx/MeshOutline.h"

#include <algorithm>

#include "gfx/Mesh.h"

namespace {

// Positive when p lies left of the line from a to b.
int64_t side(const MeshOutline::Point& a, const MeshOutline::Point& b,
             const MeshOutline::Point& p) {
    return (int64_t{b.a} - a.a) * (int64_t{p.b} - a.b) -
           (int64_t{p.a} - a.a) * (int64_t{b.b} - a.b);
}

// Both ends count as inside. An axis other than 0 and 1 reads x, so callers check the axis first.
bool tested(const Vertex& v, int axis, int32_t lo, int32_t hi) {
    const int32_t t = axis == 0 ? v.objectZ : (axis == 1 ? v.objectY : v.objectX);
    return t >= lo && t <= hi;
}

MeshOutline::Point planar(const Vertex& v, int axis, int32_t index) {
    if (axis == 0) return {v.objectX, v.objectY, index};
    if (axis == 1) return {v.objectX, v.objectZ, index};
    return {v.objectY, v.objectZ, index};
}

}  // namespace

bool MeshOutline::comparePoints(const Point& p, const Point& q) {
    return p.a != q.a ? p.a < q.a : p.b < q.b;
}

std::vector<MeshOutline::Point> MeshOutline::buildHull(const std::vector<Point>& p) {
    std::vector<Point> h;
    const int n = static_cast<int>(p.size());
    if (n == 0) return h;
    const int minMin = 0;
    // Sorted points (0,0), (0,4), (3,1), (6,0), (6,4) give minMax 1, maxMin 3 and maxMax 4; both
    // passes skip (3,1).
    int minMax = 0;
    while (minMax + 1 < n && p[minMax + 1].a == p[0].a) ++minMax;
    const int maxMax = n - 1;
    int maxMin = n - 1;
    while (maxMin > 0 && p[maxMin - 1].a == p[n - 1].a) --maxMin;

    // All points share the first coordinate: the hull is a line there and back, or one point
    // twice.
    if (minMax == n - 1) {
        h.push_back(p[minMin]);
        if (p[minMax].b != p[minMin].b) h.push_back(p[minMax]);
        h.push_back(p[minMin]);
        return h;
    }
    h.push_back(p[minMin]);
    for (int i = minMax + 1; i <= maxMin; ++i) {
        // A point on or above the chord cannot be on the lower chain. The chord's own end has side
        // 0 and must still get through.
        if (side(p[minMin], p[maxMin], p[i]) >= 0 && i < maxMin) continue;
        while (h.size() >= 2 && side(h[h.size() - 2], h.back(), p[i]) <= 0) h.pop_back();
        h.push_back(p[i]);
    }
    if (maxMax != maxMin) h.push_back(p[maxMax]);
    // The upper pass pops only down to this size, which protects the finished lower chain.
    const size_t bottom = h.size();
    for (int i = maxMin - 1; i >= minMax; --i) {
        if (side(p[maxMax], p[minMax], p[i]) >= 0 && i > minMax) continue;
        while (h.size() > bottom && side(h[h.size() - 2], h.back(), p[i]) <= 0) h.pop_back();
        h.push_back(p[i]);
    }
    if (minMax != minMin) h.push_back(p[minMin]);
    return h;
}

MeshOutline::MeshOutline(const Mesh& mesh, int axis_, int32_t lo_, int32_t hi_)
    : axis(axis_), lo(std::min(lo_, hi_)), hi(std::max(lo_, hi_)) {
    if (axis < 0 || axis > 2) return;
    std::vector<Point> points;
    for (int32_t i = 0; i < mesh.vertexCount; ++i) {
        if (tested(mesh.vertices[i], axis, lo, hi))
            points.push_back(planar(mesh.vertices[i], axis, i));
    }
    std::sort(points.begin(), points.end(), comparePoints);
    const std::vector<Point> hull = buildHull(points);
    std::vector<Point> kept;
    for (const Point& q : hull) {
        // Drops the repeated closing point.
        bool seen = false;
        for (const Point& k : kept) seen = seen || (k.a == q.a && k.b == q.b);
        if (!seen) kept.push_back(q);
    }
    for (const Point& k : kept) indices.push_back(k.index);
    count = static_cast<int32_t>(indices.size());
}

void MeshOutline::refilter(const Mesh& mesh, int axis_, int32_t lo_, int32_t hi_) {
    axis = axis_;
    lo = std::min(lo_, hi_);
    hi = std::max(lo_, hi_);
    std::vector<int32_t> kept;
    for (int32_t i : indices) {
        // The mesh passed here may have fewer vertices than the one the indices came from.
        if (i >= 0 && i < mesh.vertexCount && axis >= 0 && axis <= 2 &&
            tested(mesh.vertices[i], axis, lo, hi))
            kept.push_back(i);
    }
    indices.swap(kept);
    count = static_cast<int32_t>(indices.size());
}

/*
 * Holds the triangles of one vehicle half, writes them out as object records and paints their
 * textures from the same geometry. Points are added first and faces refer to them by index; faces
 * can then be dropped, and dropUnusedPoints belongs last because it renumbers the points.
 * chartPoint ties the two outputs together: exportObj turns its texel into stored bytes and bake
 * rasterises with it, so a face later draws the texels painted for its own spot on the surface.
 * That holds when both get the same mesh and atlas.
 */
#include "tools/gen/VehicleMesh.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

// A vector too short to have a direction gives straight up, so callers get a unit vector and no
// division by zero.
V3 normalized(V3 a) {
    const float l = std::sqrt(dot(a, a));
    return l > 1e-9f ? a * (1.0f / l) : V3{0, 1, 0};
}

int HalfMesh::add(V3 p) {
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
}

// The area test reads the corner points, so they must have been added before. A sliver below 1e-4
// square units is not stored and gives -1 instead of a face index; a caller that goes on to edit
// the face has to check for it.
int HalfMesh::tri(int a, int b, int c, int tag, int chart, uint8_t mode) {
    Tri t;
    t.v[0] = a, t.v[1] = b, t.v[2] = c;
    t.tag = tag;
    t.chart = chart;
    t.mode = mode;
    if (area(t) < 1e-4f) return -1;
    tris.push_back(t);
    return static_cast<int>(tris.size()) - 1;
}

// Split along the diagonal a-c. When two neighbouring corners coincide one half has no area and
// tri drops it, so a quad can close to a point, as at the end of a taper, without special
// handling.
void HalfMesh::quad(int a, int b, int c, int d, int tag, int chart, uint8_t mode) {
    tri(a, b, c, tag, chart, mode);
    tri(a, c, d, tag, chart, mode);
}

// Each face is copied by value, so shifting its indices leaves the other mesh as it was. With 100
// points already here, corner 5 of the other mesh becomes 105. The other mesh's extras are not
// taken over.
void HalfMesh::append(const HalfMesh& other) {
    const int base = static_cast<int>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (Tri t : other.tris) {
        for (int& i : t.v) i += base;
        tris.push_back(t);
    }
}

// The table first marks points (-1 unused, 0 used) and then holds their new index. With four
// points and number 1 unused it ends as 0, -1, 1, 2. The order of the kept points stays, but
// indices a caller has saved are stale afterwards.
void HalfMesh::dropUnusedPoints() {
    std::vector<int> moved(points.size(), -1);
    for (const Tri& t : tris)
        for (int i : t.v) moved[static_cast<size_t>(i)] = 0;
    for (int e : extras)
        if (e >= 0) moved[static_cast<size_t>(e)] = 0;
    std::vector<V3> kept;
    for (size_t i = 0; i < points.size(); ++i)
        if (moved[i] == 0) {
            moved[i] = static_cast<int>(kept.size());
            kept.push_back(points[i]);
        }
    points = kept;
    for (Tri& t : tris)
        for (int& i : t.v) i = moved[static_cast<size_t>(i)];
    for (int& e : extras)
        if (e >= 0) e = moved[static_cast<size_t>(e)];
}

// The test runs while the faces are being shifted down, so it may rely on the points and on the
// face it is given, not on the contents or order of tris. Points left without a face stay until
// dropUnusedPoints.
void HalfMesh::dropFaces(size_t from,
                         const std::function<bool(const HalfMesh&, const Tri&)>& hidden) {
    if (from >= tris.size()) return;
    tris.erase(std::remove_if(tris.begin() + static_cast<long>(from), tris.end(),
                              [&](const Tri& t) { return hidden(*this, t); }),
               tris.end());
}

V3 HalfMesh::normal(const Tri& t) const {
    const V3 a = points[t.v[0]], b = points[t.v[1]], c = points[t.v[2]];
    return normalized(cross(b - a, c - a));
}

float HalfMesh::area(const Tri& t) const {
    const V3 a = points[t.v[0]], b = points[t.v[1]], c = points[t.v[2]];
    const V3 n = cross(b - a, c - a);
    return 0.5f * std::sqrt(dot(n, n));
}

// Ties go to the side first, then to top or bottom, so a normal at exactly 45 degrees has a fixed
// answer. The sign of x is ignored, as both flanks share the side view; front is toward negative
// z.
View HalfMesh::viewOf(const Tri& t) const {
    const V3 n = normal(t);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az) return View::Side;
    if (ay >= az) return n.y > 0 ? View::Top : View::Bottom;
    return n.z < 0 ? View::Front : View::Rear;
}

// The face's own chart comes first, then the main chart of its named view, then that of the view
// its normal suggests. The result is -1 when the atlas has no main chart for that view; bake
// passes over such a face, while exportObj needs a real chart for faces that are neither fixedUv
// nor solid.
int HalfMesh::chartOf(const Tri& t, const Atlas& atlas) const {
    if (t.chart >= 0) return t.chart;
    return atlas.main[t.view >= 0 ? t.view : static_cast<int>(viewOf(t))];
}

// x is taken as -|x|, which makes the box cover the mirrored half as well. An empty mesh returns
// the start value 1e9, and maximum returns -1e9, so the box comes out inverted.
V3 HalfMesh::minimum() const {
    V3 m{1e9f, 1e9f, 1e9f};
    for (const V3& p : points) {
        m.x = std::min(m.x, -std::fabs(p.x));
        m.y = std::min(m.y, p.y);
        m.z = std::min(m.z, p.z);
    }
    return m;
}

V3 HalfMesh::maximum() const {
    V3 m{-1e9f, -1e9f, -1e9f};
    for (const V3& p : points) {
        m.x = std::max(m.x, std::fabs(p.x));
        m.y = std::max(m.y, p.y);
        m.z = std::max(m.z, p.z);
    }
    return m;
}

namespace {

// The sign of x is dropped where it is used, so a point and its mirror image fall on the same
// texel and the charts need to cover one half.
void chartCoords(View v, V3 p, float& a, float& b) {
    switch (v) {
        case View::Side:
            a = p.z, b = p.y;
            break;
        case View::Top:
        case View::Bottom:
            a = p.z, b = std::fabs(p.x);
            break;
        case View::Front:
        case View::Rear:
            a = std::fabs(p.x), b = p.y;
            break;
    }
}

// How far toward the viewer of the chart a point lies (the nearest surface wins).
float towardViewer(View v, V3 p) {
    switch (v) {
        case View::Side:
            return p.x;
        case View::Top:
            return p.y;
        case View::Bottom:
            return -p.y;
        case View::Front:
            return -p.z;
        case View::Rear:
            return p.z;
    }
    return 0;
}

uint8_t toByte(float f) {
    const long r = std::lround(f);
    return static_cast<uint8_t>(std::clamp<long>(r, 0, 255));
}

// Rounds to the nearest whole unit and saturates at the 16-bit limits, since a plain cast would
// wrap a far point round to the opposite side.
int16_t toCoord(float f) {
    return static_cast<int16_t>(std::clamp<long>(std::lround(f), -32768, 32767));
}

}  // namespace

// A straight linear map without clamping, so points beyond the chart's range land beyond its
// rectangle. The ranges may run backward to flip a view, but a0 and a1 must differ, as must b0 and
// b1. With a from -100 to 100 on columns 0 to 256, z = 50 is three quarters along and lands on
// column 192.
TexelPoint chartPoint(const Chart& c, V3 p) {
    float a = 0, b = 0;
    chartCoords(c.view, p, a, b);
    const float ta = (a - c.a0) / (c.a1 - c.a0), tb = (b - c.b0) / (c.b1 - c.b0);
    return {c.u0 + ta * (c.u1 - c.u0), c.r0 + tb * (c.r1 - c.r0)};
}

// All points are written, even those of skipped faces, so the face indices stay valid without
// renumbering.
obj::File exportObj(const HalfMesh& m, const Atlas& atlas, Layout layout) {
    const bool low = layout == Layout::Low;
    obj::File f;
    for (const V3& p : m.points) {
        f.coords.push_back(toCoord(p.x));
        f.coords.push_back(toCoord(p.y));
        f.coords.push_back(toCoord(p.z));
    }
    for (const Tri& t : m.tris) {
        // A face whose corners round onto one line draws nothing.
        long c[3][3];
        for (int k = 0; k < 3; ++k) {
            const V3& p = m.points[t.v[k]];
            c[k][0] = toCoord(p.x), c[k][1] = toCoord(p.y), c[k][2] = toCoord(p.z);
        }
        // Tested on the rounded corners because tri measured the exact ones: (0, 0, 0), (10, 0,
        // 0), (5, 0.4, 0) has area 2 and passes there, but its third corner rounds to (5, 0, 0)
        // and the face collapses. The three equalities say that the cross product is zero, in
        // whole numbers and so without a tolerance.
        const long ax = c[1][0] - c[0][0], ay = c[1][1] - c[0][1], az = c[1][2] - c[0][2];
        const long bx = c[2][0] - c[0][0], by = c[2][1] - c[0][1], bz = c[2][2] - c[0][2];
        if (ay * bz == az * by && az * bx == ax * bz && ax * by == ay * bx) continue;
        uint8_t uv[3][2];
        int mode = t.mode;
        if (t.fixedUv) {
            for (int i = 0; i < 3; ++i) uv[i][0] = t.uv[i][0], uv[i][1] = t.uv[i][1];
        } else if (t.solid) {
            // One texel for all three corners gives the face a flat colour. Side row 10 becomes v
            // byte 40, or 20 in the low layout.
            const float ub = low ? t.solidU / 2 : t.solidU, vb = (low ? 2 : 4) * t.solidRho;
            for (int i = 0; i < 3; ++i) {
                uv[i][0] = toByte(ub);
                uv[i][1] = static_cast<uint8_t>(toByte(vb) & ~1);
            }
            mode = kModeBody;
        } else {
            const Chart& c = atlas.charts[m.chartOf(t, atlas)];
            for (int i = 0; i < 3; ++i) {
                const TexelPoint tp = chartPoint(c, m.points[t.v[i]]);
                float ub = tp.u, vb = 4 * tp.rho;
                if (low) {
                    ub = tp.u / 2, vb = 2 * tp.rho;
                } else if (c.texture == 1) {
                    ub = 2 * tp.u;
                }
                // v is read through v >> 1: keep it even so both sides land alike.
                uv[i][0] = toByte(ub);
                // The clamp comes before the even mask: side row 64 gives 256, is held at 255 and
                // ends as 254, still within the last row.
                uv[i][1] = static_cast<uint8_t>(toByte(vb) & ~1);
            }
            mode = low ? kModeBody : (c.texture == 1 ? kModeDetail : kModeBody);
        }
        // Faces with fixed bytes keep their own mode in the High layout alone; the other two have
        // a single texture to draw from.
        if (layout != Layout::High) mode = kModeBody;
        obj::FaceRecord r;
        // Stored as (b, a, c): the loader takes the corners as (i1, i0, i2).
        const int order[3] = {1, 0, 2};
        for (int k = 0; k < 3; ++k) {
            r.index[k] = static_cast<uint16_t>(t.v[order[k]]);
            r.u[k] = uv[order[k]][0];
            r.v[k] = uv[order[k]][1];
        }
        r.mode = static_cast<uint8_t>(mode);
        f.faces.push_back(r);
    }
    // The extra records are written when at least one extra is set. The format's indices are
    // unsigned, so an unset -1 is then stored as vertex 0.
    bool any = false;
    for (int e : m.extras) any = any || e >= 0;
    if (any) {
        f.hasExtraA = f.hasExtraB = true;
        for (int i = 0; i < obj::kExtraACount; ++i)
            f.extraA[i] = static_cast<uint16_t>(std::max(0, m.extras[i]));
        for (int i = 0; i < obj::kExtraBCount; ++i)
            f.extraB[i] = static_cast<uint16_t>(std::max(0, m.extras[obj::kExtraACount + i]));
    }
    return f;
}

namespace {

// Corner normals smoothed over the faces that share the vertex and bend less
// than the crease angle away from the face.
std::vector<V3> cornerNormals(const HalfMesh& m) {
    // Lists the faces round each point, so that smoothing looks at neighbours instead of testing
    // every pair of faces.
    std::vector<std::vector<int>> facesAt(m.points.size());
    std::vector<V3> faceN(m.tris.size());
    std::vector<float> faceA(m.tris.size());
    for (size_t i = 0; i < m.tris.size(); ++i) {
        faceN[i] = m.normal(m.tris[i]);
        faceA[i] = m.area(m.tris[i]);
        for (int v : m.tris[i].v) facesAt[v].push_back(static_cast<int>(i));
    }
    const float crease = 0.55f;  // cos of about 57 degrees
    std::vector<V3> out(m.tris.size() * 3);
    for (size_t i = 0; i < m.tris.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int v = m.tris[i].v[k];
            V3 sum{};
            for (int j : facesAt[v]) {
                // Across a change of tag the limit is tighter, 0.9 or about 26 degrees, which
                // keeps the edge between two parts crisp. Weighting by area lets large panels
                // outvote small bevels. The face itself always passes, so the sum has a direction.
                if (m.tris[j].tag != m.tris[i].tag && dot(faceN[j], faceN[i]) < 0.9f) continue;
                if (dot(faceN[j], faceN[i]) >= crease) sum = sum + faceN[j] * (faceA[j] + 1e-3f);
            }
            // A vertex on the middle line also meets the mirrored faces.
            if (m.points[v].x == 0) {
                // Without this the two halves would show a seam down the middle. A normal (0.3,
                // 0.95, 0) and its mirror have a dot product of about 0.81, so they blend and x
                // cancels; (0.6, 0.8, 0) gives 0.28 and remains a ridge.
                for (int j : facesAt[v]) {
                    const V3 mn{-faceN[j].x, faceN[j].y, faceN[j].z};
                    if (dot(mn, faceN[i]) >= crease && m.tris[j].tag == m.tris[i].tag)
                        sum = sum + mn * (faceA[j] + 1e-3f);
                }
            }
            out[i * 3 + k] = normalized(sum);
        }
    }
    return out;
}

}  // namespace

// Works on one side in three steps: rasterise the faces with a depth test, spread the result into
// the gaps, then paint both sides from it. Normals and points are interpolated per texel, and the
// painter runs once for each filled texel of each side.
std::vector<BakedTexel> bake(const HalfMesh& m, const Atlas& atlas, int texture, int width,
                             int rowsPerSide, float uScale, const Painter& paint) {
    const int height = 2 * rowsPerSide;
    std::vector<BakedTexel> out(static_cast<size_t>(width) * height);
    std::vector<float> depth(static_cast<size_t>(width) * rowsPerSide, -1e9f);
    std::vector<Sample> side(static_cast<size_t>(width) * rowsPerSide);
    std::vector<uint8_t> hit(static_cast<size_t>(width) * rowsPerSide, 0);
    const std::vector<V3> normals = cornerNormals(m);

    for (size_t i = 0; i < m.tris.size(); ++i) {
        const Tri& t = m.tris[i];
        if (t.fixedUv || t.solid) continue;
        const int ci = m.chartOf(t, atlas);
        if (ci < 0) continue;
        const Chart& c = atlas.charts[ci];
        if (c.texture != texture) continue;
        TexelPoint q[3];
        V3 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = m.points[t.v[k]];
            q[k] = chartPoint(c, p[k]);
            q[k].u *= uScale;
        }
        const float x0 = std::min({q[0].u, q[1].u, q[2].u}),
                    x1 = std::max({q[0].u, q[1].u, q[2].u});
        const float y0 = std::min({q[0].rho, q[1].rho, q[2].rho});
        const float y1 = std::max({q[0].rho, q[1].rho, q[2].rho});
        const float den =
            (q[1].rho - q[2].rho) * (q[0].u - q[2].u) + (q[2].u - q[1].u) * (q[0].rho - q[2].rho);
        // A face seen edge-on by its chart covers no texels, and its weights would divide by zero.
        if (std::fabs(den) < 1e-6f) continue;
        for (int y = std::max(0, int(std::floor(y0))); y <= std::min(rowsPerSide - 1, int(y1));
             ++y) {
            for (int x = std::max(0, int(std::floor(x0))); x <= std::min(width - 1, int(x1)); ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float w0 =
                    ((q[1].rho - q[2].rho) * (px - q[2].u) + (q[2].u - q[1].u) * (py - q[2].rho)) /
                    den;
                float w1 =
                    ((q[2].rho - q[0].rho) * (px - q[2].u) + (q[0].u - q[2].u) * (py - q[2].rho)) /
                    den;
                float w2 = 1 - w0 - w1;
                // The small tolerance closes pinholes between faces that share an edge. The
                // weights are then clamped and rescaled to sum to 1, which keeps the sample on the
                // face.
                const float eps = -0.02f;
                if (w0 < eps || w1 < eps || w2 < eps) continue;
                w0 = std::max(w0, 0.0f), w1 = std::max(w1, 0.0f), w2 = std::max(w2, 0.0f);
                const float sw = w0 + w1 + w2;
                w0 /= sw, w1 /= sw, w2 /= sw;
                const V3 pt = p[0] * w0 + p[1] * w1 + p[2] * w2;
                const float d = towardViewer(c.view, pt);
                const size_t at = static_cast<size_t>(y) * width + x;
                // The larger depth wins, so an outer part covers what lies behind it whatever the
                // order of the faces; on equal depth the earlier face stays.
                if (hit[at] && d <= depth[at]) continue;
                hit[at] = 1;
                depth[at] = d;
                Sample& s = side[at];
                s.p = pt;
                s.n = normalized(normals[i * 3] * w0 + normals[i * 3 + 1] * w1 +
                                 normals[i * 3 + 2] * w2);
                s.tag = t.tag;
                s.chart = ci;
                s.view = c.view;
            }
        }
    }

    // Texels no face showed take their nearest shown neighbour (a few rings out).
    std::vector<uint8_t> filled = hit;
    for (int pass = 0; pass < 4; ++pass) {
        // Reads the old state and writes a copy, so each pass grows by exactly one texel. Updating
        // in place would smear a colour along the scan direction. Straight neighbours are tried
        // before diagonal ones.
        std::vector<uint8_t> next = filled;
        for (int y = 0; y < rowsPerSide; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                if (filled[at]) continue;
                static const int d[8][2] = {{1, 0}, {-1, 0},  {0, 1},  {0, -1},
                                            {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
                for (const auto& o : d) {
                    const int nx = x + o[0], ny = y + o[1];
                    if (nx < 0 || ny < 0 || nx >= width || ny >= rowsPerSide) continue;
                    const size_t n = static_cast<size_t>(ny) * width + nx;
                    if (!filled[n]) continue;
                    side[at] = side[n];
                    next[at] = 1;
                    break;
                }
            }
        filled = next;
    }

    for (int y = 0; y < rowsPerSide; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            for (int twin = 0; twin < 2; ++twin) {
                // With 64 rows per side, side row 0 goes to file rows 63 and 64 and side row 63 to
                // rows 0 and 127.
                const int row = twin ? rowsPerSide + y : rowsPerSide - 1 - y;
                BakedTexel& b = out[static_cast<size_t>(row) * width + x];
                b.covered = hit[at] != 0;
                // Texels more than four rings out are never painted and keep index 0.
                if (!filled[at]) continue;
                b.s = side[at];
                b.s.twin = twin != 0;
                // Column and row are the texel's own even when the surface data was copied from a
                // neighbour, so the dither pattern runs on unbroken.
                b.s.col = x;
                b.s.row = row;
                if (twin) b.s.p.x = -b.s.p.x, b.s.n.x = -b.s.n.x;
                b.index = paint(b.s);
            }
        }
    return out;
}

std::vector<uint8_t> indicesOf(const std::vector<BakedTexel>& texels) {
    std::vector<uint8_t> out(texels.size());
    for (size_t i = 0; i < texels.size(); ++i) out[i] = texels[i].index;
    return out;
}

}  // namespace vehicle

#pragma once
// The data builder's vehicle modeller. A vehicle is built as one half (x >= 0;
// the game mirrors it at load) of triangles, each drawn through a chart: a view
// of the model (side, top, front, rear or bottom) laid into a rectangle of the
// texture. The same charts export the faces' texture bytes and bake the
// textures: every texel of a chart finds the surface point it shows, and a
// painter gives it a palette index from that point, its normal and its tag.
//
// Texture rows. The car loader doubles the body textures in height and maps a
// mirrored model's two sides onto the two halves of the file: a "side row" rho
// counts from the file's middle line outward, 0..rowsPerSide, for both sides.
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/ObjFormat.h"

namespace vehicle {

// Where a face's corner lands in the texture, in texel columns and side rows.
struct TexelPoint {
    float u = 0, rho = 0;
};

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 normalized(V3 a);
inline V3 lerp(V3 a, V3 b, float t) {
    return a + (b - a) * t;
}

enum class View : uint8_t { Side, Top, Front, Rear, Bottom };
constexpr int kViewCount = 5;

// Texture list entries of the car loader, chosen by a face's mapping mode.
enum Mode : uint8_t { kModeBody = 0, kModeWheel = 1, kModeDetail = 2, kModeTyre = 3 };

// A rectangle of texture 0 (the paintable body) or 1 (details) showing a view:
// model coordinate a runs along the columns, b along the side rows.
//   Side: a = z, b = y.  Top, Bottom: a = z, b = x.  Front, Rear: a = x, b = y.
struct Chart {
    View view = View::Side;
    int texture = 0;
    float a0 = 0, a1 = 1, b0 = 0, b1 = 1;  // model range
    float u0 = 0, u1 = 1, r0 = 0, r1 = 1;  // texel columns (of its texture) and side rows
};

struct Atlas {
    std::vector<Chart> charts;
    int main[kViewCount] = {-1, -1, -1, -1, -1};  // chart of each view for untagged faces
    int add(const Chart& c) {
        charts.push_back(c);
        return static_cast<int>(charts.size()) - 1;
    }
};

struct Tri {
    int v[3] = {0, 0, 0};  // counter-clockwise seen from outside
    uint8_t mode = kModeBody;
    int chart = -1;  // -1: the atlas' main chart of the face's view
    int view = -1;   // with chart -1: the view whose main chart it takes (-1: by its normal)
    int tag = 0;     // what the painter draws
    bool fixedUv = false;
    uint8_t uv[3][2] = {};  // with fixedUv: the stored bytes (wheel and tyre faces)
    bool solid = false;     // all corners on one texel of texture 0 (flat-shaded parts)
    float solidU = 0, solidRho = 0;
};

class HalfMesh {
  public:
    int add(V3 p);
    int tri(int a, int b, int c, int tag, int chart = -1, uint8_t mode = kModeBody);
    // a, b, c, d counter-clockwise from outside; degenerate halves are dropped.
    void quad(int a, int b, int c, int d, int tag, int chart = -1, uint8_t mode = kModeBody);
    // Vertices moved and faces appended from another mesh (its indices shifted).
    void append(const HalfMesh& other);
    // Points no face and no extra uses are removed (each one costs a transform a frame).
    void dropUnusedPoints();
    // The faces from index `from` on that other parts hide are left out.
    void dropFaces(size_t from, const std::function<bool(const HalfMesh&, const Tri&)>& hidden);

    V3 normal(const Tri& t) const;
    float area(const Tri& t) const;
    // The view whose axis is nearest the face's normal.
    View viewOf(const Tri& t) const;
    int chartOf(const Tri& t, const Atlas& atlas) const;
    // Bounds over the stored half (x >= 0 side) and its mirror.
    V3 minimum() const;
    V3 maximum() const;

    std::vector<V3> points;
    std::vector<Tri> tris;
    // Vertex indices for the model extras (lights, siren mount, wheel contacts); -1 = none.
    int extras[obj::kExtraCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Model point to chart texel.
TexelPoint chartPoint(const Chart& c, V3 p);

// How the faces' bytes are laid.
//  High: texture 0 is 256 columns by 2 x 64 side rows, doubled at load: u byte =
//    column, v byte = 4 rho; texture 1 is 128 columns wide (mode 2 reads u / 2):
//    u byte = 2 x column.
//  Low: every face is drawn with the one low-detail texture, 128 by 128 and not
//    doubled: u byte = column / 2, v byte = 2 rho, mode 0.
//  Single: one texture laid as texture 0 of High, every face mode 0 (traffic).
enum class Layout : uint8_t { High, Low, Single };
// The ".obj" records: file vertices in order (rounded), faces with their bytes.
obj::File exportObj(const HalfMesh& m, const Atlas& atlas, Layout layout);

// One texel's view of the model.
struct Sample {
    V3 p;  // model point (x negated on the mirrored side)
    V3 n;  // smoothed normal, unit
    int tag = 0;
    int chart = 0;
    View view = View::Side;
    bool twin = false;     // the mirrored (x < 0) side
    int col = 0, row = 0;  // the texel (for dithering)
};
using Painter = std::function<uint8_t(const Sample&)>;

struct BakedTexel {
    bool covered = false;  // a face of the chart shows it (else filled from a neighbour)
    Sample s;
    uint8_t index = 0;
};

// Bakes the charts of one texture: width columns (texture-0 columns x uScale) and
// 2 x rowsPerSide rows, the stored side in rows rowsPerSide-1 .. 0 (rho upward from
// the middle), the mirrored side from row rowsPerSide down. Texels no face shows
// copy their nearest painted neighbour, so seams never show the background.
std::vector<BakedTexel> bake(const HalfMesh& m, const Atlas& atlas, int texture, int width,
                             int rowsPerSide, float uScale, const Painter& paint);
std::vector<uint8_t> indicesOf(const std::vector<BakedTexel>& texels);

}  // namespace vehicle

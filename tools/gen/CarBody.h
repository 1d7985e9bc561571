#pragma once
// Car bodies of the vehicle generator: a lofted shell through key sections from
// the nose to the tail (underside, sills, flanks, shoulder, deck or glasshouse
// and roof), cut by round wheel arches, with wheels whose outer faces are the
// 24 animated wheel vertices, and small flat-shaded parts (mirrors, wings,
// splitters, exhausts) drawn from the texture's swatch block.
#include <vector>

#include "tools/gen/VehicleMesh.h"
#include "tools/gen/VehiclePalette.h"

namespace vehicle {

// What the painter draws on a face.
enum Tag : int {
    kTagUnder = 1,
    kTagSill,
    kTagSide,
    kTagShoulder,
    kTagDeck,
    kTagSideGlass,
    kTagPillar,
    kTagWindscreen,
    kTagRearGlass,
    kTagRoof,
    kTagNose,
    kTagTail,
    kTagWell,
    kTagWheel,
    kTagTyre,
    kTagPart,
};

// One key section. Heights are above the road, widths are half widths.
struct BodyKey {
    float z;          // models face -z: the nose has the smallest z
    float bottom;     // underside
    float width;      // widest point of the flank
    float widest;     // its height
    float belt;       // shoulder line
    float beltWidth;  // half width there
    float deck;       // edge of the bonnet or boot lid, base of the side windows
    float deckWidth;  // half width there
    float top;        // centre height of the bonnet or boot
    float cabin;      // 0 no glasshouse .. 1 full roof
    float roof;       // roof centre height
    float roofWidth;  // half width of the roof edge
};

struct WheelSpot {
    float z = 0;
    float radius = 13;  // tyre radius (the wheel stands on the road)
    float width = 9;    // tread width
    float x = 34;       // outer face
};

struct BodyShape {
    std::vector<BodyKey> keys;  // nose to tail
    int steps = 2;              // stations between two keys
    WheelSpot front, rear;
    float archGap = 2.5f;  // arch radius over the tyre
    int archStations = 7;  // stations across each arch
    bool wells = true;     // close the arches inside the tyres (cars, not bikes)
};

// The stations of a built body: vertex indices of the section points each detail uses.
struct BuiltBody {
    HalfMesh mesh;
    std::vector<float> z;
    std::vector<float> cabin;
    std::vector<std::vector<int>> section;
};

// The shell with its caps; high detail with wells also closes the arches inside the
// tyres (texture 1). low: fewer stations, no wells, wheels drawn from the body texture.
BuiltBody buildBody(const BodyShape& shape, bool low);
// Key values at z (monotone cubic between keys).
BodyKey bodyAt(const BodyShape& shape, float z);

// Wheels: outer hexagon faces (mode 1, six vertices each) and treads (mode 3). Low
// detail paints the wheel from the body texture's wheel chart instead. Sets the
// wheel-contact extras 6..9.
void addWheels(HalfMesh& m, const BodyShape& shape, bool low, int lowWheelChart);

// Swatch block of texture 0: solid shades for flat-shaded parts.
constexpr float kSwatchU0 = 224, kSwatchRho0 = 56;
constexpr int kSwatchShades = 32, kSwatchRows = 8;
// Swatch rows by material.
int swatchRow(Material m);
// A face drawn in one solid shade of a swatch row (shade from its normal).
void swatchFace(HalfMesh& m, int a, int b, int c, Material mat, float bias = 0);
// Bakes the swatch block into texture-0 indices (width 256 or 128).
void paintSwatches(std::vector<uint8_t>& indices, int width, int rowsPerSide);

// A box part (corners given as min and max), flat shaded; faces toward -x and on
// x = 0 are left out when the box touches the middle line, and the bottom always;
// the top too when another part closes it (top false).
void boxPart(HalfMesh& m, V3 lo, V3 hi, Material mat, bool top = true);
// A general convex part from a list of quads (each counter-clockwise from outside);
// coveredSide: the side from that outline point to the next lies against another
// part and is left out (-1: none).
void prismPart(HalfMesh& m, const std::vector<V3>& front, const std::vector<V3>& back, Material mat,
               bool capFront, bool capBack, int coveredSide = -1);
// A tube of the given sides from a to b, flat shaded, closed at both ends (an end
// inside another part is left open); on the middle line (both ends within 0.5 of
// x = 0) only its x >= 0 half.
void tubePart(HalfMesh& m, V3 a, V3 b, float radius, int sides, Material mat, float bias = 0,
              bool capA = true, bool capB = true);
// A lofted part through sections (each from the middle line at the bottom round
// to the middle line at the top, x >= 0), charted and painted by tag; the ends
// are closed by fans.
void loftPart(HalfMesh& m, const std::vector<std::vector<V3>>& sections, int tag);
// An exhaust tip: a short pipe of the given sides along z ending at zEnd, centred at (x, y);
// with four sides or fewer (low detail) only its dark mouth.
void exhaustTip(HalfMesh& m, float x, float y, float zEnd, float radius, float length,
                int sides = 6);

// The shade a face of that normal gets in the baked light (0..1).
float lightAt(V3 n);

}  // namespace vehicle

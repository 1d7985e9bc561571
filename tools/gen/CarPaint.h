#pragma once
// How a vehicle is painted: each face's tag gives its base material (paint,
// glass, trim), and a list of features laid over it by projection along a view
// (lamps, grilles, plates and intakes from the front or rear, door lines,
// windows and badges from the side, stripes from above), so one feature paints
// every face it falls on, whichever chart the face is drawn through. The same
// shapes make the vinyls' weight masks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen/CarBody.h"
#include "tools/gen/VehicleMesh.h"
#include "tools/gen/VehiclePalette.h"

namespace vehicle {

// A flat shape in the plane of a view: a, b are the view's chart axes
// (side: z, y; top: z, |x|; front and rear: |x|, y).
struct Shape {
    enum Kind : uint8_t { Box, Ellipse, Polygon, Band };
    Kind kind = Box;
    float a0 = 0, b0 = 0, a1 = 0, b1 = 0;  // box and ellipse bounds; band end points
    float r = 0;                           // box corner radius; band half width
    std::vector<float> poly;               // polygon: a, b pairs
    // Signed distance in model units, negative inside.
    float distance(float a, float b) const;

    static Shape box(float a0, float b0, float a1, float b1, float r = 0);
    static Shape ellipse(float a0, float b0, float a1, float b1);
    static Shape band(float a0, float b0, float a1, float b1, float halfWidth);
    static Shape polygon(std::vector<float> ab);
};

enum class Effect : uint8_t {
    Fill,   // the material at the face's own shade (+ amount)
    Shade,  // keeps the material, shade scaled by amount (gaps, shadows, highlights)
    Lamp,   // a lamp: bright core, reflector rings, a rim of chrome
    Mesh,   // a grille: a diamond mesh of the material over grille black
    Slats,  // horizontal slats of the material over grille black (spacing = amount)
};

struct Feature {
    View view = View::Side;
    Shape shape;
    float nearLimit = -1e9f, farLimit = 1e9f;  // range along the projection axis (x, y or z)
    uint32_t tags = ~0u;                       // bit (1 << tag) of the faces it paints
    Material material = Material::Paint;
    Effect effect = Effect::Fill;
    float amount = 0;
};

constexpr uint32_t tagBit(int tag) {
    return 1u << tag;
}
constexpr uint32_t kBodyTags = tagBit(kTagSill) | tagBit(kTagSide) | tagBit(kTagShoulder) |
                               tagBit(kTagDeck) | tagBit(kTagPillar) | tagBit(kTagRoof) |
                               tagBit(kTagNose) | tagBit(kTagTail);
constexpr uint32_t kGlassTags =
    tagBit(kTagSideGlass) | tagBit(kTagWindscreen) | tagBit(kTagRearGlass);

struct CarArt {
    std::vector<Feature> features;  // in order, later ones on top
    Material sill = Material::Paint;
    Material pillar = Material::Trim;
    Material roof = Material::Paint;
    WheelSpot front, rear;  // where low detail paints its wheels
    float rimShade = 0.8f;  // low-detail wheel face
};

// The painter of texture 0 (body) and of texture 1 (details: wells, underside).
Painter bodyPainter(const CarArt& art);
Painter detailPainter();

// Is this texel's material paint (vinyls and paints may change it)?
bool isPaint(uint8_t index);

// The "_env.tab" words: for the texture's 128 upper (doubled) rows, the screen
// offset y x 240 + x whose picture a texel reflects, 0 for texels that do not
// reflect (lamps, trim, tyres, the swatch block's flat-shaded parts).
std::vector<uint16_t> envTable(const std::vector<BakedTexel>& body, int rowsPerSide);

// A vinyl: shapes whose inside gets the weight (31 = the tint alone), softened at
// the edges; only paint texels of every listed texture take it.
struct VinylArt {
    std::vector<Feature> shapes;  // material and effect unused; amount = weight 0..1
};
std::vector<uint16_t> vinylTexels(const VinylArt& art,
                                  const std::vector<const std::vector<BakedTexel>*>& bodies,
                                  int width, int rowsPerSide);

}  // namespace vehicle

#pragma once
// The one palette layout of every paintable vehicle texture (body, low detail,
// body kits): ramps of shades per material, the paint ramp first. A paint file
// "Cars\<model>.NN.p" is this palette with another paint ramp; its night form
// ".NNn.p" also darkens the body and lights the lamps.
#include <cstdint>
#include <string>
#include <vector>

namespace vehicle {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};
Rgb rgbOf(const std::string& hash);  // "#RGB"
Rgb mixRgb(Rgb a, Rgb b, float t);

enum class Material : uint8_t {
    Paint,     // the paint ramp: the only entries a paint file changes by day
    Glass,     // windows
    Chrome,    // bright metal
    Trim,      // black plastic, rubber seals, mirrors
    HeadLamp,  // lit at night
    TailLamp,  // lit at night
    Amber,     // indicators
    Grille,    // openings, mesh, deep shadow
    Rubber,    // tyres painted on traffic and low detail
    Accent,    // the vehicle's fixed second colour (stripes of a livery, calipers)
    Plate,     // number plates, white liveries
};
constexpr int kMaterialCount = 11;

struct Ramp {
    uint8_t first;
    uint8_t count;
};
Ramp rampOf(Material m);

// Palette index of a material at shade t (0 darkest .. 1 brightest); dither
// (0..1) picks between the two nearest entries.
uint8_t shadeIndex(Material m, float t, float dither = 0.5f);

struct PaletteLook {
    Rgb paint;
    Rgb accent{0.75f, 0.75f, 0.78f};
    bool night = false;
};
// 256 file-form entries (gfx/RleFormat.h) of the layout.
std::vector<uint16_t> vehiclePalette(const PaletteLook& look);
// The colour of one entry (for previews and checks).
Rgb paletteColour(const PaletteLook& look, uint8_t index);

// Ordered dither threshold of a texel, 0..1.
float ditherAt(int x, int y);

}  // namespace vehicle

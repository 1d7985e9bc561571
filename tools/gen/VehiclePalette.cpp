/*
 * Converts a material and shade to a palette index, and an index back to a colour. Both directions
 * read the same ramp table, so a texture baked through shadeIndex keeps its materials under any
 * palette built here, and repainting a vehicle needs no new texture. vehiclePalette walks the 256
 * indices through paletteColour and rampColour, then packs each colour into the file's form.
 * Moving a ramp therefore means rebaking textures and palettes together.
 */
#include "tools/gen/VehiclePalette.h"

#include <algorithm>
#include <cmath>

#include "gfx/RleFormat.h"

namespace vehicle {

namespace {

// Entry ranges; the paint ramp is long so that its gradients stay smooth.
constexpr Ramp kRamps[kMaterialCount] = {
    {0, 96},    // Paint
    {96, 32},   // Glass
    {128, 24},  // Chrome
    {152, 24},  // Trim
    {176, 16},  // HeadLamp
    {192, 16},  // TailLamp
    {208, 8},   // Amber
    {216, 8},   // Grille
    {224, 8},   // Rubber
    {232, 16},  // Accent
    {248, 8},   // Plate
};

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

Rgb scale(Rgb c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

Rgb grey(float v) {
    return {v, v, v};
}

// A glossy ramp: shadow, the colour itself at 0.6, a highlight toward white.
Rgb glossy(Rgb base, float t, float shadow, float gloss) {
    // The weights add up to 1, so white has a lum of 1 and gets no lift, while black gets a floor
    // that climbs from 0.03 to 0.19 over the shadow part.
    const float lum = 0.3f * base.r + 0.55f * base.g + 0.15f * base.b;
    if (t < 0.6f) {
        const float k = t / 0.6f;
        Rgb c = scale(base, shadow + (1 - shadow) * k);
        // Dark paints still show their form.
        const float lift = (0.03f + 0.16f * k) * (1 - lum);
        return {std::max(c.r, lift), std::max(c.g, lift), std::max(c.b, lift * 1.1f)};
    }
    const float k = (t - 0.6f) / 0.4f;
    const Rgb top = mixRgb(base, grey(1), gloss);
    // Squaring makes the highlight set in slowly: at t = 0.8 the colour is a quarter of the way to
    // its brightest.
    return mixRgb(base, top, k * k);
}

// Night scales most materials down, but the two lamps and the indicators switch to a brighter pair
// of end colours instead, so they seem to glow against the dark body.
Rgb rampColour(Material m, float t, const PaletteLook& look) {
    const bool n = look.night;
    switch (m) {
        case Material::Paint: {
            Rgb c = glossy(look.paint, t, 0.2f, 0.45f);
            // At night the shadows keep 42 percent and the highlights 60, so the form still reads.
            return n ? scale(c, 0.42f + 0.18f * t * t) : c;
        }
        case Material::Glass: {
            // The power holds the glass dark for longer: the middle of the ramp is about a third
            // of the way to the bright end.
            Rgb c = mixRgb({0.03f, 0.045f, 0.07f}, {0.50f, 0.58f, 0.68f}, std::pow(t, 1.6f));
            return n ? scale(c, 0.45f) : c;
        }
        case Material::Chrome: {
            Rgb c = mixRgb({0.16f, 0.17f, 0.19f}, {0.97f, 0.98f, 1.0f}, t);
            return n ? scale(c, 0.6f) : c;
        }
        case Material::Trim: {
            Rgb c = mixRgb({0.025f, 0.025f, 0.03f}, {0.30f, 0.31f, 0.33f}, t);
            return n ? scale(c, 0.6f) : c;
        }
        case Material::HeadLamp:
            if (n) return mixRgb({0.95f, 0.90f, 0.70f}, {1.0f, 1.0f, 0.96f}, t);
            return mixRgb({0.36f, 0.40f, 0.45f}, {0.98f, 0.99f, 1.0f}, t);
        case Material::TailLamp:
            if (n) return mixRgb({1.0f, 0.10f, 0.06f}, {1.0f, 0.62f, 0.50f}, t);
            return mixRgb({0.30f, 0.01f, 0.02f}, {0.98f, 0.22f, 0.16f}, t);
        case Material::Amber:
            if (n) return mixRgb({0.9f, 0.45f, 0.02f}, {1.0f, 0.85f, 0.4f}, t);
            return mixRgb({0.45f, 0.20f, 0.0f}, {1.0f, 0.70f, 0.20f}, t);
        case Material::Grille: {
            Rgb c = mixRgb({0.01f, 0.01f, 0.012f}, {0.13f, 0.13f, 0.14f}, t);
            return n ? scale(c, 0.6f) : c;
        }
        case Material::Rubber: {
            Rgb c = mixRgb({0.03f, 0.03f, 0.03f}, {0.20f, 0.20f, 0.21f}, t);
            return n ? scale(c, 0.6f) : c;
        }
        case Material::Accent: {
            Rgb c = glossy(look.accent, t, 0.25f, 0.5f);
            return n ? scale(c, 0.5f) : c;
        }
        case Material::Plate: {
            Rgb c = mixRgb({0.55f, 0.55f, 0.52f}, {1.0f, 1.0f, 0.97f}, t);
            return n ? scale(c, 0.55f) : c;
        }
    }
    return {};
}

uint16_t toTexel(Rgb c) {
    // Packs 5, 6 and 5 bits for red, green and blue. Clamping first matters because a channel
    // above 1 would spill into the bits of its neighbour.
    const int r = std::lround(clamp01(c.r) * 31), g = std::lround(clamp01(c.g) * 63),
              b = std::lround(clamp01(c.b) * 31);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}  // namespace

// Each digit is divided by 15, so "#eef" gives 0.93, 0.93, 1. A string that is not four characters
// long gives mid grey, and a character that is no hex digit counts as 0.
Rgb rgbOf(const std::string& hash) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    if (hash.size() != 4) return {0.5f, 0.5f, 0.5f};
    return {digit(hash[1]) / 15.0f, digit(hash[2]) / 15.0f, digit(hash[3]) / 15.0f};
}

Rgb mixRgb(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Ramp rampOf(Material m) {
    return kRamps[static_cast<int>(m)];
}

// For Chrome (first 128, count 24) t = 0.5 falls at 11.5: a dither of 0.25 picks 140, and the
// default 0.5 picks 139 because the comparison is strict. Shades outside 0..1 are clamped, so the
// index cannot leave its ramp.
uint8_t shadeIndex(Material m, float t, float dither) {
    const Ramp r = rampOf(m);
    const float f = clamp01(t) * (r.count - 1);
    int i = static_cast<int>(std::floor(f));
    if (f - i > dither) ++i;
    return static_cast<uint8_t>(r.first + std::min(i, r.count - 1));
}

// The first entry of a ramp is shade 0 and the last is shade 1, matching shadeIndex. The ramps
// join without gaps from 0 to 255, so each byte finds one; the sums are made as int, so the last
// ramp's end of 256 does not wrap.
Rgb paletteColour(const PaletteLook& look, uint8_t index) {
    for (int m = 0; m < kMaterialCount; ++m) {
        const Ramp r = kRamps[m];
        if (index >= r.first && index < r.first + r.count) {
            const float t = r.count > 1 ? float(index - r.first) / (r.count - 1) : 0.5f;
            return rampColour(static_cast<Material>(m), t, look);
        }
    }
    return {};
}

std::vector<uint16_t> vehiclePalette(const PaletteLook& look) {
    std::vector<uint16_t> out(256);
    for (int i = 0; i < 256; ++i)
        out[i] = rle::texelToPaletteEntry(toTexel(paletteColour(look, static_cast<uint8_t>(i))));
    return out;
}

float ditherAt(int x, int y) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step keeps thresholds between 1/32 and 31/32, so a shade lying exactly on an entry
    // is not dithered. A shade a quarter of the way to the next entry moves up on 4 of every 16
    // texels.
    return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
}

}  // namespace vehicle

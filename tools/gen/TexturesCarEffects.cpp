// The car effects' textures, drawn for additive drawing on black: the neon
// underglow in seven colours, the big spark streak and the small sparks' colour
// run, the tail-light trail, the speed streaks' four bands, and the snow flakes.
#include <algorithm>
#include <cmath>

#include "tools/BspWriter.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/TextureWriter.h"
#include "tools/gen/BspArt.h"

namespace {

constexpr int kSupersample = 4;

std::vector<uint8_t> finish(const Canvas& big, int side) {
    Canvas small = big.downsample(kSupersample);
    small.clearDark(1.5f / 32);
    return writeRleTexels(small.toTexels(), side, side);
}

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Rows run from the strip's middle (row 0) to its ends, columns across it: a
// bright core along the middle columns fading out to the sides and the ends.
std::vector<uint8_t> neon(const Rgba& colour, uint32_t seed) {
    const int side = 64, big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const Rgba core = mix(colour, Rgba::rgb(255, 255, 255), 0.45f);
    for (int y = 0; y < big; ++y) {
        const float along = (y + 0.5f) / big;  // 0 middle .. 1 end
        const float endFade = 1 - smooth01((along - 0.55f) / 0.45f);
        for (int x = 0; x < big; ++x) {
            const float across = ((x + 0.5f) / big - 0.5f) * 2;  // -1 .. 1
            const float halo = std::exp(-across * across * 3.2f);
            const float hot = std::exp(-across * across * 28.0f);
            const float n =
                valueNoise(seed, x / (10.0f * kSupersample), y / (10.0f * kSupersample), 2);
            const float k = endFade * (0.85f + 0.15f * n);
            c.add(x, y, colour, halo * 0.75f * k);
            c.add(x, y, core, hot * 0.8f * k);
        }
    }
    return finish(c, side);
}

// A hot streak: white at its head (row 0) cooling to orange at its tail.
std::vector<uint8_t> bigSpark() {
    const int side = 32, big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    for (int y = 0; y < big; ++y) {
        const float t = (y + 0.5f) / big;
        const Rgba col =
            t < 0.3f ? mix(Rgba::rgb(255, 255, 255), Rgba::rgb(255, 230, 120), t / 0.3f)
                     : mix(Rgba::rgb(255, 230, 120), Rgba::rgb(255, 110, 20), (t - 0.3f) / 0.7f);
        const float fade = 1 - 0.6f * t;
        for (int x = 0; x < big; ++x) {
            const float a = ((x + 0.5f) / big - 0.5f) * 2;
            c.add(x, y, col, std::exp(-a * a * 6.0f) * fade);
        }
    }
    return finish(c, side);
}

// A spark's life along the first row: white, yellow, orange, dark red.
std::vector<uint8_t> sparkGradient() {
    const int side = 64;
    const Rgba stops[4] = {Rgba::rgb(255, 255, 255), Rgba::rgb(255, 235, 90),
                           Rgba::rgb(255, 130, 20), Rgba::rgb(120, 16, 8)};
    std::vector<uint16_t> texels(static_cast<size_t>(side) * side);
    for (int x = 0; x < side; ++x) {
        const float t = x / float(side - 1) * 3;
        const int i = std::min(2, static_cast<int>(t));
        const Rgba col = mix(stops[i], stops[i + 1], t - i);
        Canvas one(1, 1, col);
        const uint16_t v = std::max<uint16_t>(one.toTexels()[0], 1);
        for (int y = 0; y < side; ++y) texels[static_cast<size_t>(y) * side + x] = v;
    }
    return writeRleTexels(texels, side, side);
}

// The tail-light trail: red-white at its base (the last rows) fading to black
// at its far end, brightest along the middle.
std::vector<uint8_t> tailTrail() {
    const int side = 32, big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    for (int y = 0; y < big; ++y) {
        const float base = (y + 0.5f) / big;  // 1 at the base
        const float k = std::pow(base, 1.6f);
        const Rgba col =
            mix(Rgba::rgb(200, 20, 10), Rgba::rgb(255, 215, 200), std::pow(base, 4.0f));
        for (int x = 0; x < big; ++x) {
            const float a = ((x + 0.5f) / big - 0.5f) * 2;
            c.add(x, y, col, k * std::exp(-a * a * 4.0f));
        }
    }
    return finish(c, side);
}

// Four bands across the width for streak levels 0..3: bright at the base (row 0)
// fading along; each later band fainter and thinner.
std::vector<uint8_t> speedStreaks() {
    const int side = 64, big = side * kSupersample, band = big / 4;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const Rgba col = Rgba::rgb(170, 220, 255);
    for (int b = 0; b < 4; ++b) {
        const float strength = 1.0f - 0.22f * b;
        const float width = 1.0f - 0.2f * b;
        for (int y = 0; y < big; ++y) {
            const float along = (y + 0.5f) / big;
            const float fade = std::pow(1 - along, 1.5f) * strength;
            for (int x = 0; x < band; ++x) {
                const float a = ((x + 0.5f) / band - 0.5f) * 2 / width;
                if (std::fabs(a) >= 1) continue;
                c.add(b * band + x, y, col, fade * (1 - a * a));
            }
        }
    }
    return finish(c, side);
}

// Flakes from near (7 pixels) to far (1 pixel): white, soft edged.
std::vector<uint8_t> snowBank() {
    BspBank bank;
    for (int k = 0; k < 7; ++k) {
        const int side = 7 - k;
        Canvas c(side, side, Rgba{1, 1, 1, 0});
        const float r = side / 2.0f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = side == 1 ? 0.8f : std::clamp(1.15f - d, 0.0f, 1.0f);
                c.at(x, y) = Rgba{0.96f, 0.97f, 1.0f, a};
            }
        bank.frames.push_back(frameFromCanvas(c, true));
        BspSprite s;
        s.parts.push_back(BspPart{static_cast<uint16_t>(k), static_cast<int16_t>(-side / 2),
                                  static_cast<int16_t>(-side / 2), 0});
        bank.sprites.push_back(s);
    }
    return writeBsp(bank);
}

}  // namespace

KORVANE_GENERATOR(carEffectTextures) {
    struct Neon {
        const char* name;
        Rgba colour;
    };
    const Neon neons[7] = {
        {"textures\\neon_red.rle", Rgba::rgb(255, 30, 40)},
        {"textures\\neon_orange.rle", Rgba::rgb(255, 120, 20)},
        {"textures\\neon_yellow.rle", Rgba::rgb(255, 225, 40)},
        {"textures\\neon_purple.rle", Rgba::rgb(180, 40, 255)},
        {"textures\\neon_green.rle", Rgba::rgb(40, 255, 70)},
        {"textures\\neon_blue.rle", Rgba::rgb(40, 90, 255)},
        {"textures\\neon_cyan.rle", Rgba::rgb(30, 230, 255)},
    };
    uint32_t seed = 0x4E01u;
    for (const Neon& n : neons) out.add(n.name, neon(n.colour, seed++));
    out.add("textures\\bigspark1.rle", bigSpark());
    out.add("textures\\gradient_spark.rle", sparkGradient());
    out.add("textures\\gradient_trail4.rle", tailTrail());
    out.add("textures\\speedtrail.rle", speedStreaks());
    out.add("textures\\snow.bsp", snowBank());
}

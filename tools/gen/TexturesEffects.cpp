// The effect sprites every track loads, all drawn additively on black: the tyre
// smoke, the exhaust puffs of rising density, the nitro flame puffs of the three
// nitro levels (blue, violet, white-hot) and the exhaust glows by nitro level.
#include <cmath>
#include <string>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/TextureWriter.h"

namespace {

constexpr int kSupersample = 4;

// A soft billowing puff: a few overlapping blobs shaped by noise, brightest at
// the core. density 0..1 makes it fuller and brighter.
std::vector<uint8_t> puff(int side, const Rgba& colour, float density, uint32_t seed) {
    const int big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const float r = big / 2.0f;
    // Lobes around the centre, placed by the seed.
    struct Lobe {
        float x, y, radius;
    };
    Lobe lobes[5];
    uint32_t s = seed;
    for (Lobe& l : lobes) {
        s = s * 1664525u + 1013904223u;
        const float a = (s >> 8) * (6.2831853f / 16777216.0f);
        s = s * 1664525u + 1013904223u;
        const float d = 0.18f + 0.16f * ((s >> 8) / 16777216.0f);
        l = {r + std::cos(a) * d * r, r + std::sin(a) * d * r, r * (0.42f + 0.1f * density)};
    }
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            float k = 0;
            for (const Lobe& l : lobes) {
                const float dx = (x + 0.5f - l.x) / l.radius, dy = (y + 0.5f - l.y) / l.radius;
                const float d2 = dx * dx + dy * dy;
                if (d2 < 1) k += (1 - d2) * (1 - d2);
            }
            const float n =
                valueNoise(seed, x / (6.0f * kSupersample), y / (6.0f * kSupersample), 3);
            k *= 0.75f + 0.35f * n;
            // Fade toward the sprite's edge so the square never shows.
            const float ex = (x + 0.5f - r) / r, ey = (y + 0.5f - r) / r;
            const float edge = std::fmax(0.0f, 1 - (ex * ex + ey * ey));
            k = std::fmin(1.0f, k * (0.35f + 0.45f * density)) * edge;
            c.add(x, y, colour, k);
        }
    }
    Canvas small = c.downsample(kSupersample);
    small.clearDark(1.5f / 32);
    return writeRleTexels(small.toTexels(), side, side);
}

// A flame puff: a hot core fading through the level's colour into a dark rim,
// flickering with noise; symmetric top to bottom, so stored mirrored.
std::vector<uint8_t> flame(int side, const Rgba& core, const Rgba& outer, uint32_t seed) {
    const int big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const float r = big / 2.0f;
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            const float n = valueNoise(seed, x / (4.0f * kSupersample), std::fabs(dy) * 3.0f, 2);
            const float halo = std::pow(1 - d, 1.4f) * (0.8f + 0.3f * n);
            const float hot = d < 0.45f ? std::pow(1 - d / 0.45f, 1.3f) : 0;
            // Faint on its own: the puffs of a flame overlap by the dozen.
            c.add(x, y, outer, 0.12f * halo);
            c.add(x, y, core, 0.2f * hot);
        }
    }
    Canvas small = c.downsample(kSupersample);
    small.mirrorTopToBottom();
    small.clearDark(1.5f / 32);
    return writeRleTexels(small.toTexels(), side, side, true);
}

// An exhaust glow: a round bloom with a short horizontal streak.
std::vector<uint8_t> glow(int side, const Rgba& core, const Rgba& halo, float size) {
    const int big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const float r = big / 2.0f;
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const float dx = (x + 0.5f - r) / (r * size), dy = (y + 0.5f - r) / (r * size);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float haloK = d < 1 ? std::pow(1 - d, 2.0f) : 0;
            const float coreK = d < 0.3f ? std::pow(1 - d / 0.3f, 1.2f) : 0;
            const float streak =
                std::exp(-dy * dy * 90) * std::fmax(0.0f, 1 - std::fabs(dx) * 0.9f);
            c.add(x, y, halo, haloK + 0.35f * streak);
            c.add(x, y, core, coreK);
        }
    }
    Canvas small = c.downsample(kSupersample);
    small.mirrorTopToBottom();
    small.clearDark(1.5f / 32);
    return writeRleTexels(small.toTexels(), side, side, true);
}

}  // namespace

KORVANE_GENERATOR(trackEffectTextures) {
    out.add("textures\\smoke.rle", puff(32, Rgba::rgb(215, 215, 210), 0.55f, 0x5301u));
    out.add("textures\\smoke1.rle", puff(32, Rgba::rgb(150, 150, 155), 0.25f, 0x5311u));
    out.add("textures\\smoke2.rle", puff(32, Rgba::rgb(185, 185, 190), 0.6f, 0x5322u));
    out.add("textures\\smoke3.rle", puff(32, Rgba::rgb(230, 230, 235), 1.0f, 0x5333u));
    out.add("textures\\smoke1_half.rle",
            flame(32, Rgba::rgb(170, 220, 255), Rgba::rgb(30, 70, 255), 0x6101u));
    out.add("textures\\smoke2_half.rle",
            flame(32, Rgba::rgb(240, 190, 255), Rgba::rgb(150, 40, 240), 0x6202u));
    out.add("textures\\smoke3_half.rle",
            flame(32, Rgba::rgb(255, 255, 255), Rgba::rgb(255, 225, 170), 0x6303u));
    out.add("textures\\boost1b.rle",
            glow(32, Rgba::rgb(200, 230, 255), Rgba::rgb(40, 90, 255), 0.7f));
    out.add("textures\\boost2b.rle",
            glow(32, Rgba::rgb(245, 210, 255), Rgba::rgb(150, 50, 255), 0.85f));
    out.add("textures\\boost3b.rle",
            glow(32, Rgba::rgb(255, 255, 255), Rgba::rgb(255, 170, 90), 1.0f));
}

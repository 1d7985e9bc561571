#include "tools/gen/SkyArt.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/TextureWriter.h"

namespace skyart {
namespace {

constexpr int kSuper = 2;

struct Palette {
    Rgba zenith, horizon, ground, cloud, skyline, window;
    float clouds, windows, stars;
};

Palette palette(Look look) {
    switch (look) {
        case Look::Dusk:
            return {Rgba::rgb(52, 40, 110),
                    Rgba::rgb(255, 150, 80),
                    Rgba::rgb(48, 40, 44),
                    Rgba::rgb(255, 120, 110),
                    Rgba::rgb(44, 30, 56),
                    Rgba::rgb(255, 210, 120),
                    0.45f,
                    0.25f,
                    0.0f};
        case Look::Night:
            return {Rgba::rgb(4, 6, 22),
                    Rgba::rgb(28, 36, 78),
                    Rgba::rgb(16, 16, 22),
                    Rgba::rgb(40, 46, 80),
                    Rgba::rgb(10, 12, 24),
                    Rgba::rgb(255, 220, 140),
                    0.25f,
                    0.45f,
                    1.0f};
        default:
            return {Rgba::rgb(46, 104, 200),
                    Rgba::rgb(190, 218, 240),
                    Rgba::rgb(86, 88, 84),
                    Rgba::rgb(255, 255, 255),
                    Rgba::rgb(120, 140, 166),
                    Rgba::rgb(200, 220, 235),
                    0.6f,
                    0.0f,
                    0.0f};
    }
}

// Value noise that wraps round at width w: two samples cross-faded.
float wrappedNoise(uint32_t seed, float x, float y, float w, int octaves) {
    const float t = x / w;
    return valueNoise(seed, x, y, octaves) * (1 - t) + valueNoise(seed, x - w, y, octaves) * t;
}

uint32_t hash(uint32_t v) {
    v = (v ^ 0x132FAu) * 1664525u + 1013904223u;
    return v ^ (v >> 13);
}

}  // namespace

std::vector<uint16_t> skyTexels(Look look) {
    const Palette p = palette(look);
    const int w = kSkyWidth * kSuper, h = kSkyHeight * kSuper, horizon = kHorizonRow * kSuper;
    Canvas c(w, h, p.ground);
    for (int y = 0; y < horizon; ++y) {
        const float t = std::pow(static_cast<float>(y) / horizon, 1.6f);
        const Rgba row = mix(p.zenith, p.horizon, t);
        for (int x = 0; x < w; ++x) {
            Rgba px = row;
            // Clouds thicken toward the horizon and are flattened by perspective.
            const float n = wrappedNoise(0x51u + static_cast<uint32_t>(look), x / 24.0f,
                                         y / (6.0f + 10.0f * (1 - t)), w / 24.0f, 4);
            // None at the top row, whose colour also fills the screen above the band.
            const float k = std::max(0.0f, n - 0.15f) * 1.8f * p.clouds * std::min(1.0f, 4 * t);
            px = mix(px, p.cloud, std::min(k, 0.85f));
            c.at(x, y) = px;
        }
    }
    if (p.stars > 0) {
        for (int i = 0; i < 180; ++i) {
            const uint32_t r = hash(static_cast<uint32_t>(i) * 7919u);
            const float x = static_cast<float>(r % w);
            const float y = static_cast<float>(4 * kSuper + (r >> 10) % (horizon * 2 / 3));
            const float b = 0.4f + 0.6f * ((r >> 20) % 100) / 100.0f;
            c.fillCircle(x, y, 0.5f * kSuper, Rgba{b, b, b * 0.95f + 0.05f, 1});
        }
    }
    // The skyline: blocks of varying height and width, one whole turn of the texture.
    int x = 0;
    int i = 0;
    while (x < w) {
        const uint32_t r = hash(0xC17u + static_cast<uint32_t>(i++));
        const int bw = (6 + static_cast<int>(r % 14)) * kSuper;
        const int bh = (4 + static_cast<int>((r >> 8) % 28)) * kSuper;
        const int x1 = std::min(w, x + bw);
        const Rgba tone = mix(p.skyline, p.horizon, ((r >> 16) % 30) / 100.0f);
        c.fillRect(static_cast<float>(x), static_cast<float>(horizon - bh), static_cast<float>(x1),
                   static_cast<float>(horizon), tone);
        if (((r >> 24) & 7) == 0) {
            c.fillRect(x + bw / 2.0f - 0.5f * kSuper, static_cast<float>(horizon - bh - 6 * kSuper),
                       x + bw / 2.0f + 0.5f * kSuper, static_cast<float>(horizon - bh), tone);
        }
        if (p.windows > 0) {
            for (int wy = horizon - bh + 2 * kSuper; wy < horizon - kSuper; wy += 3 * kSuper) {
                for (int wx = x + kSuper; wx < x1 - kSuper; wx += 2 * kSuper) {
                    if ((hash(static_cast<uint32_t>(wx * 131 + wy)) % 100) / 100.0f < p.windows)
                        c.fillRect(static_cast<float>(wx), static_cast<float>(wy),
                                   static_cast<float>(wx + kSuper), static_cast<float>(wy + kSuper),
                                   p.window);
                }
            }
        }
        x = x1;
    }
    c.noise(0x5C1u, 3.0f * kSuper, 0.02f, 2);
    // The ground rows stay one flat colour: the race fills with the last row's.
    Canvas small = c.downsample(kSuper);
    for (int y = kHorizonRow; y < kSkyHeight; ++y)
        for (int x2 = 0; x2 < kSkyWidth; ++x2) small.at(x2, y) = p.ground;
    return small.toTexels();
}

std::vector<uint16_t> flareTexels() {
    const int big = kFlareSide * 4;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const float mid = big / 2.0f;
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const float dx = (x + 0.5f - mid) / mid, dy = (y + 0.5f - mid) / mid;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            const float a = std::atan2(dy, dx);
            const float core = std::pow(std::max(0.0f, 1 - d / 0.25f), 1.5f);
            const float halo = std::pow(1 - d, 2.2f) * 0.55f;
            const float rays = std::pow(std::fabs(std::cos(a * 3)), 24.0f) * (1 - d) * 0.5f;
            const float ring = std::exp(-std::pow((d - 0.78f) / 0.04f, 2.0f)) * 0.18f;
            c.add(x, y, Rgba::rgb(255, 250, 225), core);
            c.add(x, y, Rgba::rgb(255, 200, 120), halo + rays);
            c.add(x, y, Rgba::rgb(150, 200, 255), ring);
        }
    }
    Canvas small = c.downsample(4);
    small.mirrorTopToBottom();
    small.clearDark(1.5f / 32);
    return small.toTexels();
}

std::vector<uint8_t> skyFile(Look look) {
    return writeRleTexels(skyTexels(look), kSkyWidth, kSkyHeight);
}

std::vector<uint8_t> flareFile() {
    return writeRleTexels(flareTexels(), kFlareSide, kFlareSide, true);
}

}  // namespace skyart

/*
 * Paints the sky band and the sun flare as 16-bit texels from formulas and seeded hashes, so the
 * same input gives the same picture on each run. Both sky painters work on a canvas at twice the
 * final size, from back to front: gradient and clouds, stars, then the skyline, so later layers
 * cover earlier ones. They finish with grain, shrink the canvas and flatten the rows below the
 * horizon, in that order. One takes a fixed Look and is what skyFile() compresses; the other takes
 * a SkyStyle with its own colours, sun and choice of skyline. Whatever is drawn across the width
 * has to meet itself at the seam, as the band is one full turn.
 */
#include "tools/gen/SkyArt.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/TextureWriter.h"

namespace skyart {
namespace {

// Drawing at twice the size and averaging down softens the edges. Sizes meant in final texels are
// therefore multiplied by this factor wherever they are drawn.
constexpr int kSuper = 2;

// palette() fills this by position, so the order of the fields is part of its contract: two
// colours swapped here would still compile. The floats are shares, and a zero for windows or stars
// turns that layer off.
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
    // At x = 0 the result is purely the first sample, and close to x = w it is almost purely the
    // second, taken at x - w and so near 0 again; the two edges meet. Callers have to scale w
    // exactly as they scale x, or the seam shows.
    const float t = x / w;
    return valueNoise(seed, x, y, octaves) * (1 - t) + valueNoise(seed, x - w, y, octaves) * t;
}

// Scrambles a counter into repeatable bits; unsigned overflow wraps by definition and is relied
// on. Callers cut several values out of one result by shifting, such as width, height and tone.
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
        // The exponent keeps the zenith colour high up for longer: halfway down, t is about 0.33
        // and not 0.5. The same t drives the clouds below, whose vertical noise scale shrinks from
        // 16 at the top to 6 at the horizon.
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
            // Stars keep to the upper part, from four texels below the top through about two
            // thirds of the way to the horizon. They come after the clouds and so shine over them,
            // but before the skyline, which hides those behind it.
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
        // The last block is cut at the right edge so that nothing spills past the seam. Blocks are
        // at least 12 canvas pixels wide, so x grows on each pass and the loop ends.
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
                    // The hash of the position decides whether a window is lit, so about the given
                    // share of them is: a quarter at dusk. The loops leave a margin at the walls
                    // and step by three rows and two columns, which keeps dark wall between the
                    // lights.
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
    // Has to come after the grain and the shrinking, both of which would leave these rows uneven,
    // and the last row's colour is spread over the screen below.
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
            // Corners outside the circle stay black. Leaving here also keeps 1 - d above zero for
            // the fractional powers below, which would give NaN for a negative base; the max() in
            // the core term does the same beyond a quarter of the radius.
            if (d >= 1) continue;
            const float a = std::atan2(dy, dx);
            const float core = std::pow(std::max(0.0f, 1 - d / 0.25f), 1.5f);
            const float halo = std::pow(1 - d, 2.2f) * 0.55f;
            // The cosine of three times the angle peaks six times round the circle once its sign
            // is dropped, and the high power narrows the peaks to thin rays, 60 degrees apart.
            const float rays = std::pow(std::fabs(std::cos(a * 3)), 24.0f) * (1 - d) * 0.5f;
            const float ring = std::exp(-std::pow((d - 0.78f) / 0.04f, 2.0f)) * 0.18f;
            c.add(x, y, Rgba::rgb(255, 250, 225), core);
            c.add(x, y, Rgba::rgb(255, 200, 120), halo + rays);
            c.add(x, y, Rgba::rgb(150, 200, 255), ring);
        }
    }
    Canvas small = c.downsample(4);
    small.mirrorTopToBottom();
    // Run on the shrunken picture, so the threshold of about 0.047 applies to the final averaged
    // texels. It drops the black surround and the faintest rim of the glow.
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

namespace skyart {
namespace {

// A silhouette height profile that wraps round the texture: the sum of a few
// sines with random phases, in texture rows.
float ridge(uint32_t seed, float x, float w, float amplitude, int waves) {
    float h = 0;
    for (int k = 1; k <= waves; ++k) {
        const float phase =
            (hash(seed + static_cast<uint32_t>(k) * 31u) % 1000) / 1000.0f * 6.2831853f;
        // Each wave fits a whole number of times into w, so the outline meets itself at the seam.
        // Higher waves are weaker, but their sum can exceed 1.6, so the result may go a little
        // above the amplitude or below zero; callers' fill loops then simply draw nothing.
        h += std::sin(x / w * 6.2831853f * k + phase) / k;
    }
    return amplitude * (0.5f + 0.5f * h / 1.6f);
}

// Blocks of the skyline standing on row `base`, each with its own height; windows
// lit by share when the colour has alpha.
void blocks(Canvas& c, uint32_t seed, float base, int minW, int maxW, int minH, int maxH,
            const Rgba& near, const Rgba& far, const Rgba& windows, int s, float spire) {
    const int w = c.width();
    int x = 0, i = 0;
    while (x < w) {
        const uint32_t r = hash(seed + static_cast<uint32_t>(i++) * 7u);
        // The + 1 makes both limits inclusive: 5 and 11 give widths of 5 to 11 texels. maxW must
        // not be below minW, nor maxH below minH, or the remainder is taken of a wrong range or by
        // zero.
        const int bw = (minW + static_cast<int>(r % (maxW - minW + 1))) * s;
        const int bh = (minH + static_cast<int>((r >> 8) % (maxH - minH + 1))) * s;
        const int x1 = std::min(w, x + bw);
        const Rgba tone = mix(near, far, ((r >> 16) % 100) / 100.0f);
        c.fillRect(static_cast<float>(x), base - bh, static_cast<float>(x1), base, tone);
        if (spire > 0 && ((r >> 24) % 100) / 100.0f < spire) {
            c.fillRect(x + bw / 2.0f - 0.5f * s, base - bh - 8.0f * s, x + bw / 2.0f + 0.5f * s,
                       base - bh, tone);
        }
        // The alpha of the window colour is the share of lit windows and not an opacity, which is
        // why it is set back to 1 for drawing. Mixing the seed into the hash gives two layers of
        // blocks different patterns.
        if (windows.a > 0) {
            for (int wy = static_cast<int>(base) - bh + 2 * s; wy < base - s; wy += 3 * s) {
                for (int wx = x + s; wx < x1 - s; wx += 2 * s) {
                    if ((hash(static_cast<uint32_t>(wx * 131 + wy) ^ seed) % 100) / 100.0f <
                        windows.a)
                        c.fillRect(static_cast<float>(wx), static_cast<float>(wy),
                                   static_cast<float>(wx + s), static_cast<float>(wy + s),
                                   windows.withAlpha(1));
                }
            }
        }
        x = x1 + static_cast<int>((r >> 28) % 3) * s;
    }
}

}  // namespace

std::vector<uint16_t> skyTexels(const SkyStyle& st) {
    const int s = kSuper;
    const int w = kSkyWidth * s, h = kSkyHeight * s;
    const float horizon = kCityHorizonRow * s;
    Canvas c(w, h, st.ground);
    for (int y = 0; y < horizon; ++y) {
        const float t = std::pow(static_cast<float>(y) / horizon, 1.5f);
        const Rgba row = mix(st.zenith, st.horizon, t);
        for (int x = 0; x < w; ++x) {
            Rgba px = row;
            // The sun's glow, wrapping round horizontally.
            if (st.sunGlow.a > 0) {
                float dx = std::fabs(x - st.sunColumn * s);
                // Takes the shorter way round the band: a column three quarters of a turn away in
                // one direction counts as one quarter in the other. Without it the glow would be
                // cut off at the seam.
                dx = std::min(dx, w - dx);
                const float dy = (y - st.sunRow * s) * 1.6f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kSkyWidth * s * 0.5f);
                // None at the top rows: row 0's middle texel fills the screen above the band.
                const float top = std::min(1.0f, y / (24.0f * s));
                const float k = st.sunGlow.a * std::pow(std::max(0.0f, 1 - d), 2.2f) * top;
                px = mix(px, st.sunGlow.withAlpha(1), std::min(1.0f, k));
            }
            const float n = wrappedNoise(st.seed * 7u + 0x51u, x / 28.0f,
                                         y / (5.0f + 12.0f * (1 - t)), w / 28.0f, 4);
            if (st.overcast) {
                // An even deck with soft darker rolls, lighter toward the horizon.
                px = mix(px, st.cloud, std::min(1.0f, st.clouds * (0.75f + 0.25f * t)));
                px = mix(px, mix(st.cloud, Rgba{0, 0, 0, 1}, 0.25f),
                         std::max(0.0f, n) * 0.5f * st.clouds);
            } else {
                const float k = std::max(0.0f, n - 0.1f) * 2.0f * st.clouds * std::min(1.0f, 3 * t);
                px = mix(px, st.cloud, std::min(k, 0.9f));
            }
            c.at(x, y) = px;
        }
    }
    if (st.stars > 0) {
        for (int i = 0; i < 220; ++i) {
            const uint32_t r = hash(static_cast<uint32_t>(i) * 7919u + st.seed);
            const float x = static_cast<float>(r % w);
            const float y =
                static_cast<float>(2 * s + (r >> 10) % static_cast<int>(horizon * 0.7f));
            const float b = st.stars * (0.35f + 0.65f * ((r >> 20) % 100) / 100.0f);
            c.fillCircle(x, y, 0.55f * s, Rgba{b, b, b * 0.9f + 0.1f, 1});
        }
    }
    // The distant ground below the horizon: a band darkening toward the flat rows.
    for (int y = static_cast<int>(horizon); y < kHorizonRow * s; ++y) {
        // Runs from 0 at the city horizon to nearly 1 at the flat rows, so the band ends close to
        // the ground colour they are filled with. The square root puts most of the change near the
        // top: a quarter of the way down, the mix is already half.
        const float t = (y - horizon) / (kHorizonRow * s - horizon);
        for (int x = 0; x < w; ++x) {
            const float n = wrappedNoise(st.seed + 77u, x / 40.0f, y / 3.0f, w / 40.0f, 3);
            c.at(x, y) = mix(mix(st.distant, st.ground, std::sqrt(t)), st.distant, 0.15f * n);
        }
    }
    // The skyline's feet reach one and a half texels below the horizon, over the ground band
    // painted just before, so no strip of sky can show under them.
    const float base = horizon + 1.5f * s;
    switch (st.skyline) {
        case Skyline::Hills:
        case Skyline::Resort: {
            // Far mountains in haze, then nearer green slopes.
            for (int x = 0; x < w; ++x) {
                const float far =
                    ridge(st.seed, static_cast<float>(x), static_cast<float>(w), 30.0f * s, 5);
                const float near =
                    ridge(st.seed + 9, static_cast<float>(x), static_cast<float>(w), 14.0f * s, 7);
                for (int y = static_cast<int>(base - far); y < base; ++y)
                    c.at(x, y) = st.skylineFar;
                for (int y = static_cast<int>(base - near); y < base; ++y) {
                    // Goes from near 0 at the foot to near 1 at the crest, so slopes take on up to
                    // 30 percent of the far tone with height. The + 1 keeps the divisor above zero
                    // when ridge() returns a value slightly below zero.
                    const float k = (base - y) / (near + 1);
                    c.at(x, y) = mix(st.skylineNear, st.skylineFar, 0.3f * k);
                }
            }
            if (st.skyline == Skyline::Resort) {
                blocks(c, st.seed + 3, base, 5, 12, 3, 16, mix(st.skylineNear, st.horizon, 0.45f),
                       mix(st.skylineFar, st.horizon, 0.5f), st.windows, s, 0);
            }
            break;
        }
        case Skyline::Desert:
            for (int x = 0; x < w; ++x) {
                const float far =
                    ridge(st.seed, static_cast<float>(x), static_cast<float>(w), 24.0f * s, 9);
                // Mesas: flattened tops.
                const float mesa = std::min(far, 17.0f * s);
                for (int y = static_cast<int>(base - mesa); y < base; ++y)
                    c.at(x, y) = st.skylineFar;
            }
            blocks(c, st.seed + 5, base, 4, 10, 2, 34, st.skylineNear,
                   mix(st.skylineNear, st.skylineFar, 0.5f), st.windows, s, 0.15f);
            break;
        case Skyline::Domes: {
            blocks(c, st.seed + 2, base, 6, 14, 4, 10, st.skylineNear, st.skylineFar, st.windows, s,
                   0.1f);
            for (int i = 0; i < 5; ++i) {
                const uint32_t r = hash(st.seed + 101u + static_cast<uint32_t>(i));
                const float cx = static_cast<float>(r % w), rad = (5 + (r >> 12) % 6) * s;
                // The drum is 12 texels high and the blocks behind reach 10 at most, so each dome
                // clears the roofs. With a radius of 8 the dome tops out at 12 + 8.8 = 20.8 texels
                // and its spike at 24.8.
                c.fillRect(cx - rad, base - 12.0f * s, cx + rad, base, st.skylineNear);
                c.fillEllipse(cx, base - 12.0f * s, rad, rad * 1.1f, st.skylineNear);
                c.fillRect(cx - 0.6f * s, base - 12.0f * s - rad * 1.1f - 4.0f * s, cx + 0.6f * s,
                           base - 12.0f * s, st.skylineNear);
            }
            // Cypresses.
            for (int i = 0; i < 14; ++i) {
                const uint32_t r = hash(st.seed + 301u + static_cast<uint32_t>(i));
                const float cx = static_cast<float>(r % w), ht = (6 + (r >> 12) % 8) * s;
                c.fillEllipse(cx, base - ht / 2, 1.4f * s, ht / 2,
                              mix(st.skylineNear, Rgba{0, 0.1f, 0, 1}, 0.4f));
            }
            break;
        }
        case Skyline::Spires:
        case Skyline::Harbour:
            blocks(c, st.seed + 4, base, 8, 18, 4, 9, st.skylineNear, st.skylineFar, st.windows, s,
                   0);
            for (int i = 0; i < 6; ++i) {
                const uint32_t r = hash(st.seed + 401u + static_cast<uint32_t>(i));
                const float cx = static_cast<float>(r % w);
                if (st.skyline == Skyline::Spires) {
                    const float ht = (14 + (r >> 12) % 18) * s;
                    // The needle starts on the 8-texel block drawn next and ends 14 to 31 texels
                    // up. Its gold is fixed here and doesn't follow the style's colours.
                    c.fillPolygon({{cx - 1.2f * s, base - 8.0f * s},
                                   {cx, base - ht},
                                   {cx + 1.2f * s, base - 8.0f * s}},
                                  Rgba::rgb(200, 170, 90));
                    c.fillRect(cx - 2.0f * s, base - 8.0f * s, cx + 2.0f * s, base, st.skylineNear);
                } else {
                    // Chimneys and cranes.
                    const float ht = (16 + (r >> 12) % 14) * s;
                    c.fillRect(cx - 1.0f * s, base - ht, cx + 1.0f * s, base, st.skylineNear);
                    c.fillRect(cx + 4.0f * s, base - ht * 0.8f, cx + 4.8f * s, base,
                               st.skylineNear);
                    c.fillRect(cx - 6.0f * s, base - ht * 0.8f, cx + 10.0f * s,
                               base - ht * 0.8f + 0.8f * s, st.skylineNear);
                }
            }
            break;
        case Skyline::Towers:
            // The tall row, 10 to 50 texels, goes first and the low, darker one of 4 to 14 over
            // its feet, which gives depth; swapped, the towers would hide most of the front row.
            blocks(c, st.seed + 6, base, 5, 11, 10, 50, st.skylineNear, st.skylineFar, st.windows,
                   s, 0.25f);
            blocks(c, st.seed + 7, base, 3, 7, 4, 14, mix(st.skylineNear, Rgba{0, 0, 0, 1}, 0.3f),
                   st.skylineNear, st.windows, s, 0);
            break;
        case Skyline::None:
            break;
    }
    c.noise(st.seed + 0x5C1u, 3.0f * s, 0.015f, 2);
    Canvas small = c.downsample(s);
    for (int y = kHorizonRow; y < kSkyHeight; ++y)
        for (int x = 0; x < kSkyWidth; ++x) small.at(x, y) = st.ground;
    return small.toTexels();
}

}  // namespace skyart

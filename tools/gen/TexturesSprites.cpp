// The sprite textures every track shares: the light glows of cars and lamps, the
// helicopter's search-light beam, and the three pickups. All are drawn additively
// by the game, so black is the transparent background and brightness is the glow.
#include <cmath>
#include <string>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/TextureWriter.h"

namespace {

constexpr int kSupersample = 4;

// A round glow: a hot core fading through the colour into black. Vertically
// symmetric, so it is stored as a mirrored square. extent: the glow's radius as a
// part of the sprite's half side.
std::vector<uint8_t> glow(int side, const Rgba& core, const Rgba& halo, float streak,
                          float extent = 1.0f) {
    const int big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const Point centre{big / 2.0f, big / 2.0f};
    const float radius = big / 2.0f * extent;
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const float dx = (x + 0.5f - centre.x) / radius, dy = (y + 0.5f - centre.y) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float haloK = d < 1 ? std::pow(1 - d, 1.6f) : 0;
            const float coreK = d < 0.35f ? std::pow(1 - d / 0.35f, 1.5f) : 0;
            // A thin horizontal flare through the centre.
            const float streakK =
                streak * std::exp(-dy * dy * 600) * (d < 1 ? 1 - std::fabs(dx) : 0);
            c.add(x, y, halo, haloK + streakK * 0.6f);
            c.add(x, y, core, coreK + streakK * 0.4f);
        }
    }
    Canvas small = c.downsample(kSupersample);
    small.mirrorTopToBottom();
    small.clearDark(1.5f / 32);
    return writeRleTexels(small.toTexels(), side, side, true);
}

// The search-light beam: brightest at its top end, widening and fading downwards.
std::vector<uint8_t> beam(int w, int h) {
    Canvas c(w * kSupersample, h * kSupersample, Rgba{0, 0, 0, 1});
    const float cw = static_cast<float>(c.width());
    const float ch = static_cast<float>(c.height());
    for (int y = 0; y < c.height(); ++y) {
        const float t = (y + 0.5f) / ch;  // 0 at the lamp
        const float halfWidth = 0.25f + 0.75f * t;
        for (int x = 0; x < c.width(); ++x) {
            const float u = std::fabs((x + 0.5f) / cw * 2 - 1) / halfWidth;
            if (u >= 1) continue;
            const float k = (1 - u * u) * (1 - 0.8f * t);
            c.add(x, y, Rgba::rgb(230, 240, 255), k * 0.85f);
        }
    }
    c.noise(0x5107u, 10.0f * kSupersample, 0.15f, 2);
    Canvas small = c.downsample(kSupersample);
    small.clearDark(1.5f / 32);
    small.flipVertical();  // a stretched sprite shows its last row at the top
    return writeRleTexels(small.toTexels(), w, h);
}

// A pickup: a bright ring with a label, on black.
std::vector<uint8_t> pickup(const std::string& label, const Rgba& ring, const Rgba& text,
                            int fontSize) {
    const int side = 64;
    const int big = side * kSupersample;
    Canvas c(big, big, Rgba{0, 0, 0, 1});
    const float mid = big / 2.0f;
    c.radialGradient({mid, mid}, mid * 0.9f, ring.withAlpha(1), Rgba{0, 0, 0, 1}, 0.6f);
    c.fillCircle(mid, mid, mid * 0.72f, Rgba{0, 0, 0, 1});
    c.ring(mid, mid, mid * 0.8f, big * 0.05f, mix(ring, Rgba{1, 1, 1, 1}, 0.5f));
    FontFace font(findFontFile("DejaVuSans-Bold.ttf"), fontSize * kSupersample);
    if (font.ok()) font.drawCentred(c, mid, mid, label, text);
    Canvas small = c.downsample(kSupersample);
    small.clearDark(1.5f / 32);
    small.flipVertical();  // a sprite shows its last row at the top
    return writeRleTexels(small.toTexels(), side, side);
}

}  // namespace

KORVANE_GENERATOR(trackSpriteTextures) {
    out.add("textures\\light.rle", glow(32, Rgba::rgb(255, 255, 240), Rgba::rgb(255, 220, 150), 1));
    out.add("textures\\stop.rle", glow(32, Rgba::rgb(255, 200, 180), Rgba::rgb(255, 30, 20), 0.5f));
    out.add("textures\\gyro.rle", glow(32, Rgba::rgb(220, 235, 255), Rgba::rgb(40, 90, 255), 1));
    // The street lamps' heads: a small bright lamp with a tight halo (their sprites
    // are large, so the glow fills only the middle of the texture).
    out.add("textures\\green.rle",
            glow(64, Rgba::rgb(250, 255, 235), Rgba::rgb(120, 200, 130), 0, 0.3f));
    out.add("textures\\spotlight.rle", beam(32, 64));
    out.add("textures\\nitro.rle",
            pickup("N2O", Rgba::rgb(40, 150, 255), Rgba::rgb(200, 240, 255), 19));
    out.add("textures\\cash500.rle",
            pickup("$500", Rgba::rgb(60, 230, 80), Rgba::rgb(255, 240, 140), 16));
    out.add("textures\\cash1000.rle",
            pickup("$1000", Rgba::rgb(255, 190, 40), Rgba::rgb(255, 250, 200), 13));
}

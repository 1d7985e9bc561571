#include "tools/gen/FrontEndBanks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "gfx/Random.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/gen/BspArt.h"

namespace {

constexpr int kScreenW = 240, kScreenH = 320;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// --- the splash: a street running into a city skyline under a dusk sky

constexpr int kSplashScale = 2;
constexpr float kHorizon = 196;  // in screen pixels

void drawSky(Canvas& c, float s) {
    for (int y = 0; y < c.height(); ++y) {
        const float t = y / (kHorizon * s);
        Rgba col = t < 0.55f
                       ? mix(Rgba::rgb(5, 6, 26), Rgba::rgb(46, 22, 82), t / 0.55f)
                       : mix(Rgba::rgb(46, 22, 82), Rgba::rgb(226, 86, 92), (t - 0.55f) / 0.45f);
        if (t > 1) col = Rgba::rgb(226, 86, 92);
        for (int x = 0; x < c.width(); ++x) c.at(x, y) = col;
    }
    c.radialGradient({120 * s, kHorizon * s}, 120 * s, Rgba::rgb(255, 170, 90, 0.75f),
                     Rgba::rgb(255, 170, 90, 0.0f), 0.8f);
    // Stars in the upper sky.
    Lcg rng{0x5EED51u};
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(rng.nextBelow(kScreenW));
        const float y = static_cast<float>(rng.nextBelow(110));
        const float a = 0.25f + rng.nextBelow(60) / 100.0f;
        c.fillCircle((x + 0.5f) * s, (y + 0.5f) * s, 0.45f * s,
                     Rgba::rgb(220, 225, 255, a * (1 - y / 130)));
    }
}

// One row of buildings standing on the horizon; lit windows on the near row.
void drawSkyline(Canvas& c, float s, uint32_t seed, int minH, int maxH, const Rgba& body,
                 bool windows) {
    Lcg rng{seed};
    float x = -4;
    while (x < kScreenW + 4) {
        const float w = 10.0f + rng.nextBelow(18);
        const float h = static_cast<float>(minH + rng.nextBelow(maxH - minH));
        const float top = kHorizon - h;
        c.fillRect(x * s, top * s, (x + w) * s, kHorizon * s, body);
        if (rng.nextBelow(4) == 0)  // a roof mast with a red light
            c.fillRect((x + w / 2 - 0.5f) * s, (top - 6) * s, (x + w / 2 + 0.5f) * s, top * s,
                       body);
        if (windows) {
            for (float wy = top + 3; wy < kHorizon - 3; wy += 4)
                for (float wx = x + 2; wx < x + w - 2; wx += 3) {
                    if (rng.nextBelow(100) < 38) {
                        const bool warm = rng.nextBelow(3) != 0;
                        c.fillRect(
                            wx * s, wy * s, (wx + 1.2f) * s, (wy + 1.6f) * s,
                            warm ? Rgba::rgb(255, 214, 120, 0.9f) : Rgba::rgb(140, 220, 255, 0.8f));
                    }
                }
        }
        x += w + rng.nextBelow(3);
    }
}

void drawStreet(Canvas& c, float s) {
    const float vx = 120, bottom = kScreenH;
    // Pavements and the road surface, in perspective from the vanishing point.
    c.fillPolygon({{0, kHorizon * s},
                   {kScreenW * s, kHorizon * s},
                   {kScreenW * s, bottom * s},
                   {0, bottom * s}},
                  Rgba::rgb(14, 10, 24));
    c.fillPolygon({{(vx - 6) * s, kHorizon * s},
                   {(vx + 6) * s, kHorizon * s},
                   {300 * s, bottom * s},
                   {-60 * s, bottom * s}},
                  Rgba::rgb(30, 26, 42));
    // The road shines with the sky near the horizon.
    for (int y = static_cast<int>(kHorizon * s); y < c.height(); ++y) {
        const float t = (y / s - kHorizon) / (bottom - kHorizon);
        for (int x = 0; x < c.width(); ++x)
            c.blend(x, y, Rgba::rgb(230, 110, 110), 0.35f * (1 - t) * (1 - t));
    }
    // Neon kerbs along both edges.
    for (int side = -1; side <= 1; side += 2) {
        const Point a{(vx + side * 6) * s, kHorizon * s}, b{(vx + side * 180) * s, bottom * s};
        c.line(a, b, 5.0f * s,
               side < 0 ? Rgba::rgb(255, 40, 200, 0.25f) : Rgba::rgb(40, 220, 255, 0.25f));
        c.line(a, b, 1.4f * s, side < 0 ? Rgba::rgb(255, 120, 230) : Rgba::rgb(150, 240, 255));
    }
    // Lane dashes growing towards the viewer.
    for (float z = 1.0f; z < 40; z *= 1.45f) {
        const float y0 = kHorizon + 124 / z, y1 = kHorizon + 124 / (z * 1.2f);
        if (y0 > bottom + 40) continue;
        const float w0 = 2.4f * 6 / z, w1 = 2.4f * 6 / (z * 1.2f);
        c.fillPolygon({{(vx - w1) * s, y1 * s},
                       {(vx + w1) * s, y1 * s},
                       {(vx + w0) * s, y0 * s},
                       {(vx - w0) * s, y0 * s}},
                      Rgba::rgb(255, 236, 180, 0.85f));
    }
}

}  // namespace

BspBank makeSplashBank() {
    const float s = kSplashScale;
    Canvas c(kScreenW * kSplashScale, kScreenH * kSplashScale);
    drawSky(c, s);
    drawSkyline(c, s, 0xC17E01u, 30, 80, Rgba::rgb(52, 30, 82), false);
    drawSkyline(c, s, 0xC17E02u, 14, 58, Rgba::rgb(12, 9, 26), true);
    drawStreet(c, s);
    // Darker corners keep the eye in the middle and the texts readable.
    c.radialGradient({120 * s, 170 * s}, 230 * s, Rgba::rgb(0, 0, 0, 0.0f),
                     Rgba::rgb(0, 0, 0, 0.55f), 2.0f);
    BspBank bank;
    bank.frames.push_back(frameFromCanvas(c.downsample(kSplashScale), false));
    bank.sprites.push_back({{{0, 0, 0, 0}}});
    return bank;
}

namespace {

// --- the title logo: the game's name in slanted capitals with a heavy outline

constexpr int kLogoScale = 2;

// White text on a clear canvas, the baseline `pad + ascent` from the top.
Canvas textCanvas(const FontFace& face, const std::string& text, int tracking, int pad) {
    int w = -tracking;
    for (char ch : text) w += face.textWidth(std::string(1, ch)) + tracking;
    Canvas c(w + 2 * pad, face.ascent() + face.descent() + 2 * pad);
    int x = pad;
    for (char ch : text)
        x = face.draw(c, x, pad + face.ascent(), std::string(1, ch), Rgba::rgb(255, 255, 255)) +
            tracking;
    return c;
}

// The coverage grown by radius (a round pen), as alpha.
Canvas grow(const Canvas& src, int radius) {
    Canvas out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
                    const float w = clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
                    best = std::max(best, src.at(sx, sy).a * w);
                }
            out.at(x, y) = Rgba{1, 1, 1, best};
        }
    return out;
}

// Slants a picture to the right by `slope` pixels per row, bottom row unmoved.
Canvas slant(const Canvas& src, float slope) {
    const int extra = static_cast<int>(std::ceil(slope * src.height()));
    Canvas out(src.width() + extra, src.height());
    for (int y = 0; y < src.height(); ++y) {
        const float shift = slope * (src.height() - 1 - y);
        for (int x = 0; x < out.width(); ++x) {
            const float sx = x - shift;
            const int x0 = static_cast<int>(std::floor(sx));
            const float f = sx - x0;
            Rgba a = (x0 >= 0 && x0 < src.width()) ? src.at(x0, y) : Rgba{};
            Rgba b = (x0 + 1 >= 0 && x0 + 1 < src.width()) ? src.at(x0 + 1, y) : Rgba{};
            out.at(x, y) = mix(a, b, f);
        }
    }
    return out;
}

// Fill gradient, dark outline and a soft shadow under the letters of a white mask.
Canvas styleLettering(const Canvas& mask, int outline, const Rgba& top, const Rgba& bottom,
                      const Rgba& edge, float inkTop, float inkBottom) {
    const Canvas thick = grow(mask, outline);
    const Canvas shadow = grow(mask, outline + 2);
    Canvas out(mask.width(), mask.height() + 3 * kLogoScale);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const int sy = y + 3 * kLogoScale;
            out.blend(x, sy, Rgba::rgb(0, 0, 0, 0.5f), shadow.at(x, y).a);
        }
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            out.blend(x, y, edge, thick.at(x, y).a);
            const float t = clamp01((y - inkTop) / (inkBottom - inkTop));
            // A bright band across the upper third, as on polished metal.
            Rgba ink = mix(top, bottom, t);
            if (t > 0.42f && t < 0.5f) ink = mix(ink, Rgba::rgb(255, 255, 255), 0.45f);
            out.blend(x, y, ink, mask.at(x, y).a);
        }
    return out;
}

BspFrame titleFrame(int pixelSize, int outline, int& width, int& height) {
    FontFace face(findFontFile("DejaVuSans-Bold.ttf"), pixelSize * kLogoScale);
    if (!face.ok()) throw std::runtime_error("DejaVuSans-Bold.ttf not found (fonts-dejavu-core)");
    const int pad = (outline + 4) * kLogoScale;
    Canvas word = textCanvas(face, "KORVANE", pixelSize * kLogoScale / 16, pad);
    // The "3" rides on the end of the name, larger and red.
    FontFace big(findFontFile("DejaVuSans-Bold.ttf"), pixelSize * kLogoScale * 3 / 2);
    Canvas three = textCanvas(big, "3", 0, pad);
    const float capTop = pad + face.ascent() - pixelSize * kLogoScale * 0.73f;
    const float capBottom = pad + face.ascent();
    Canvas wordArt = styleLettering(word, outline * kLogoScale, Rgba::rgb(255, 236, 120),
                                    Rgba::rgb(236, 92, 24), Rgba::rgb(24, 8, 4), capTop, capBottom);
    const float threeTop = pad + big.ascent() - pixelSize * kLogoScale * 1.5f * 0.73f;
    Canvas threeArt = styleLettering(three, outline * kLogoScale, Rgba::rgb(255, 120, 110),
                                     Rgba::rgb(170, 10, 20), Rgba::rgb(255, 255, 255), threeTop,
                                     pad + big.ascent());
    // Both on one canvas, baselines level, the 3 overlapping the name's end a little.
    const int baseWord = pad + face.ascent(), baseThree = pad + big.ascent();
    const int drop = baseThree - baseWord;
    const int overlap = pad + pixelSize * kLogoScale / 8;
    Canvas both(wordArt.width() + threeArt.width() - overlap - pad,
                std::max(wordArt.height() + drop, threeArt.height()));
    both.draw(wordArt, 0, drop);
    both.draw(threeArt, wordArt.width() - overlap - pad, 0);
    Canvas slanted = slant(both, 0.22f);
    // Trim to the inked box (on the final pixel grid) before downsampling.
    int x0 = slanted.width(), x1 = -1, y0 = slanted.height(), y1 = -1;
    for (int y = 0; y < slanted.height(); ++y)
        for (int x = 0; x < slanted.width(); ++x)
            if (slanted.at(x, y).a > 0.01f) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    x0 -= x0 % kLogoScale;
    y0 -= y0 % kLogoScale;
    const int w = (x1 - x0 + kLogoScale) / kLogoScale * kLogoScale;
    const int h = (y1 - y0 + kLogoScale) / kLogoScale * kLogoScale;
    Canvas cut(w, h);
    cut.draw(slanted, -x0, -y0);
    Canvas small = cut.downsample(kLogoScale);
    // The title menu draws the logo over every frame: every pixel wholly clear or wholly
    // solid (the edges darkened by what covered them), so that it draws as copies.
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            Rgba& p = small.at(x, y);
            p = p.a < 0.4f ? Rgba{} : mix(Rgba::rgb(0, 0, 0), p.withAlpha(1), p.a);
        }
    width = small.width();
    height = small.height();
    return frameFromCanvas(small, true);
}

}  // namespace

BspBank makeMenuBank() {
    BspBank bank;
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    bank.frames.push_back(titleFrame(32, 2, w0, h0));
    bank.frames.push_back(titleFrame(14, 1, w1, h1));
    // Drawn at the screen's horizontal centre: the offsets centre each logo on x.
    bank.sprites.push_back({{{0, static_cast<int16_t>(-w0 / 2), 0, 0}}});
    // The bottom logo stands on the point it is drawn at.
    bank.sprites.push_back({{{1, static_cast<int16_t>(-w1 / 2), static_cast<int16_t>(-h1), 0}}});
    return bank;
}

KORVANE_GENERATOR(frontEndBanks) {
    out.add("textures\\splash.bsp", writeBsp(makeSplashBank()));
    out.add("textures\\menu.bsp", writeBsp(makeMenuBank()));
}

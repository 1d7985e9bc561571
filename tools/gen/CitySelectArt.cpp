// The city select's art: the Earth's map, the TV set round the globe and the city
// markers with their pulse.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/EarthGlobe.h"
#include "tools/BspWriter.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/gen/BspArt.h"
#include "tools/gen/EarthMap.h"
#include "tools/gen/VectorArt.h"

namespace {

constexpr int kUp = 4;
Point P(float x, float y) {
    return {x * kUp, y * kUp};
}

BspSprite placed(uint16_t frame, int dx, int dy) {
    return BspSprite{{BspPart{frame, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0}}};
}

BspBank earthBank() {
    BspBank bank;
    BspFrame f;
    f.width = EarthGlobe::kMapWidth;
    f.height = EarthGlobe::kMapHeight;
    f.pixels = paintEarthMap();
    bank.frames.push_back(std::move(f));
    bank.sprites.push_back(placed(0, 0, 0));
    return bank;
}

// The TV set: its screen is the band the city select lines (x 17..221, rows 29..172);
// drawn at (120, 29), the frame covers rows 21..186.
constexpr int kTvW = 240, kTvH = 166, kTvTop = 21;
constexpr float kScreenX0 = 17, kScreenX1 = 222, kScreenY0 = 29 - kTvTop, kScreenY1 = 173 - kTvTop;

BspFrame tvSet() {
    Canvas c(kTvW * kUp, kTvH * kUp, Rgba{0, 0, 0, 0});
    const auto body = roundedRectPoints(0, 0, kTvW * kUp, kTvH * kUp, 12 * kUp);
    const Canvas bodyMask = shapeMask(kTvW * kUp, kTvH * kUp, body);
    paintThrough(c, bodyMask, Rgba::rgb(88, 100, 122), Rgba::rgb(26, 30, 40), 0, kTvH * kUp);
    // Bevel: a light top edge and a dark lower one, inset.
    const auto inner =
        roundedRectPoints(2 * kUp, 2 * kUp, (kTvW - 2) * kUp, (kTvH - 2) * kUp, 10 * kUp);
    const Canvas innerMask = shapeMask(kTvW * kUp, kTvH * kUp, inner);
    paintThrough(c, innerMask, Rgba::rgb(60, 68, 86), Rgba::rgb(34, 38, 50), 0, kTvH * kUp);
    c.fillRect(8 * kUp, 1 * kUp, (kTvW - 8) * kUp, 1.6f * kUp, Rgba::rgb(170, 184, 206, 0.8f));
    // The screen's recess: an amber rule round a dark lip.
    const auto lip = roundedRectPoints((kScreenX0 - 4) * kUp, (kScreenY0 - 4) * kUp,
                                       (kScreenX1 + 4) * kUp, (kScreenY1 + 4) * kUp, 9 * kUp);
    fillShape(c, lip, Rgba::rgb(150, 80, 8));
    const auto lip2 = roundedRectPoints((kScreenX0 - 3) * kUp, (kScreenY0 - 3) * kUp,
                                        (kScreenX1 + 3) * kUp, (kScreenY1 + 3) * kUp, 8 * kUp);
    fillShape(c, lip2, Rgba::rgb(244, 160, 32));
    const auto lip3 = roundedRectPoints((kScreenX0 - 2) * kUp, (kScreenY0 - 2) * kUp,
                                        (kScreenX1 + 2) * kUp, (kScreenY1 + 2) * kUp, 7 * kUp);
    fillShape(c, lip3, Rgba::rgb(10, 12, 16));
    // The screen itself is open (the lines and the globe show through), its corners rounded.
    const auto glass = roundedRectPoints(kScreenX0 * kUp, kScreenY0 * kUp, kScreenX1 * kUp,
                                         kScreenY1 * kUp, 6 * kUp);
    const Canvas glassMask = shapeMask(kTvW * kUp, kTvH * kUp, glass);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float a = glassMask.at(x, y).a;
            if (a > 0) c.at(x, y).a *= 1.0f - a;
        }
    // The foot of the set: speaker slots on the left, the power light and two knobs.
    for (int i = 0; i < 9; ++i) {
        const float x = 30 + i * 6.0f;
        fillShape(c, roundedRectPoints(x * kUp, 157 * kUp, (x + 3) * kUp, 162 * kUp, 1.2f * kUp),
                  Rgba::rgb(12, 14, 18));
    }
    for (int k = 0; k < 2; ++k) {
        const float x = 186 + k * 14.0f;
        c.fillCircle(x * kUp, 159.5f * kUp, 4.2f * kUp, Rgba::rgb(14, 16, 22));
        c.fillCircle(x * kUp, 159.5f * kUp, 3.4f * kUp, Rgba::rgb(140, 152, 172));
        c.fillCircle((x - 0.8f) * kUp, 158.7f * kUp, 1.6f * kUp, Rgba::rgb(210, 220, 236));
        c.line(P(x, 159.5f), P(x + 2.4f, 157.1f), 0.9f * kUp, Rgba::rgb(20, 24, 30));
    }
    c.radialGradient(P(168, 159.5f), 5 * kUp, Rgba::rgb(255, 190, 70, 0.9f),
                     Rgba::rgb(255, 160, 32, 0));
    c.fillCircle(168 * kUp, 159.5f * kUp, 1.8f * kUp, Rgba::rgb(255, 226, 150));
    return frameFromCanvas(c.downsample(kUp), true);
}

BspBank tvFrameBank() {
    BspBank bank;
    bank.frames.push_back(tvSet());
    bank.sprites = {placed(0, -120, -8), placed(0, -120, kTvTop - 29)};
    return bank;
}

// The city marker (a pin head: a ring round a bright core) and its pulse, as shades
// that the palettes colour: 0 open (amber), 1 lit (white-gold), 2 closed (grey-red).
BspFrame marker(int size, float ringRadius) {
    Canvas c(size * kUp, size * kUp, Rgba{0, 0, 0, 0});
    const float m = size * kUp / 2.0f;
    if (ringRadius > 0) {
        c.ring(m, m, ringRadius * kUp, 1.6f * kUp, Rgba{0.55f, 0, 0, 0.45f + 2.0f / ringRadius});
    }
    c.fillCircle(m, m, 4.4f * kUp, Rgba{0.0f, 0, 0, 1});
    c.fillCircle(m, m, 3.4f * kUp, Rgba{0.45f, 0, 0, 1});
    c.fillCircle(m, m, 2.2f * kUp, Rgba{0.8f, 0, 0, 1});
    c.fillCircle(m - 0.6f * kUp, m - 0.6f * kUp, 1.0f * kUp, Rgba{1.0f, 0, 0, 1});
    return indexedFrameFromShade(c.downsample(kUp));
}

BspBank trackSelectionBank() {
    BspBank bank;
    bank.palettes.push_back(rampPalette({{0, Rgba::rgb(40, 18, 2)},
                                         {0.45f, Rgba::rgb(220, 120, 16)},
                                         {0.8f, Rgba::rgb(255, 200, 70)},
                                         {1, Rgba::rgb(255, 250, 220)}}));
    bank.palettes.push_back(rampPalette({{0, Rgba::rgb(30, 30, 30)},
                                         {0.5f, Rgba::rgb(250, 230, 160)},
                                         {1, Rgba::rgb(255, 255, 255)}}));
    bank.palettes.push_back(rampPalette({{0, Rgba::rgb(24, 10, 10)},
                                         {0.45f, Rgba::rgb(150, 44, 40)},
                                         {0.8f, Rgba::rgb(190, 170, 170)},
                                         {1, Rgba::rgb(236, 230, 230)}}));
    const int sizes[3] = {13, 17, 21};
    const float rings[3] = {5.0f, 7.0f, 9.0f};
    for (int i = 0; i < 3; ++i) bank.frames.push_back(marker(sizes[i], rings[i]));
    bank.frames.push_back(marker(11, 0));
    for (int i = 0; i < 3; ++i) bank.sprites.push_back(placed(i, -sizes[i] / 2, -sizes[i] / 2));
    bank.sprites.push_back(placed(3, -5, -5));
    return bank;
}

}  // namespace

KORVANE_GENERATOR(citySelectArt) {
    out.add("textures\\earth.bsp", writeBsp(earthBank()));
    out.add("textures\\tv_frame.bsp", writeBsp(tvFrameBank()));
    out.add("textures\\track_selection.bsp", writeBsp(trackSelectionBank()));
}

// The results screen's own art: the spinning coin of its coin rain, and the two
// sprite fonts of its title and reward rows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/BspWriter.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/gen/BspArt.h"
#include "tools/gen/SpriteFontBanks.h"

namespace {

constexpr int kCoinSize = 36;
constexpr int kCoinFrames = 25;
constexpr int kScale = 4;  // drawn large, then downsampled
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

Rgb lerp(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Inside a five-pointed star of outer radius ro and inner radius ri, point up.
bool inStar(float x, float y, float ro, float ri) {
    std::vector<Point> p;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5;
        const float r = (k & 1) ? ri : ro;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) &&
            x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// The face of the coin at (u, v) in -1..1 (a raised, bevelled rim; a field with
// fine rings; a raised star in the middle), lit from the upper left.
Rgb coinFace(float u, float v, bool back) {
    const Rgb deep{0.55f, 0.36f, 0.06f}, gold{0.92f, 0.70f, 0.18f}, pale{1.0f, 0.93f, 0.58f};
    const float rho = std::sqrt(u * u + v * v);
    const float light = (-u - v) * 0.7071f;  // towards the upper left
    if (rho > 0.80f) {
        // The rim: its outer slope faces away from the centre, the inner one towards it.
        const float outer = rho > 0.92f ? 1.0f : -1.0f;
        const float t = std::clamp(0.5f + 0.5f * outer * light / std::max(rho, 0.01f), 0.0f, 1.0f);
        return lerp(lerp(deep, gold, 0.5f), pale, t * 0.9f);
    }
    // The star, or on the back a ring of dots, raised with a highlight on its lit side.
    bool raised = false;
    if (!back) {
        raised = inStar(u, v, 0.58f, 0.24f);
    } else {
        for (int k = 0; k < 8 && !raised; ++k) {
            const float a = k * kPi / 4;
            const float dx = u - 0.5f * std::cos(a), dy = v - 0.5f * std::sin(a);
            raised = dx * dx + dy * dy < 0.012f;
        }
        raised |= rho < 0.22f;
    }
    if (raised) {
        const bool edgeLit = !back ? !inStar(u + 0.05f, v + 0.05f, 0.58f, 0.24f)
                                   : (rho < 0.22f && rho > 0.17f && light > 0);
        return edgeLit ? pale : lerp(gold, pale, 0.45f);
    }
    // The field: faint concentric rings, shadowed under the rim and the star.
    const float rings = 0.04f * std::sin(rho * 60.0f);
    const bool shadow = !back ? inStar(u - 0.05f, v - 0.05f, 0.58f, 0.24f) : false;
    Rgb c = lerp(deep, gold, 0.78f + rings + 0.12f * light);
    if (shadow || rho > 0.76f) c = lerp(c, deep, 0.45f);
    return c;
}

// Frame f of the spin: a full turn over the frames, the coin face-on at frame 0.
BspFrame coinFrame(int f) {
    const int big = kCoinSize * kScale;
    Canvas c(big, big);
    const float theta = 2 * kPi * f / kCoinFrames;
    const float cosT = std::cos(theta), sinT = std::sin(theta);
    const float r = big * 0.5f - kScale * 0.5f;
    const float rx = std::max(r * std::fabs(cosT), kScale * 0.6f);
    const float thick = 3.0f * kScale * std::fabs(sinT);  // the edge seen as it turns
    const float cx = big * 0.5f, cy = big * 0.5f;
    // The face towards the viewer sits on the side the coin turns to.
    const float faceOffset = (sinT >= 0 ? 0.5f : -0.5f) * thick;
    const bool back = cosT < 0;
    // A glint sweeps across the face as it turns to the light.
    const float glint = std::pow(std::max(0.0f, std::cos(theta - 0.5f)), 6.0f);
    for (int y = 0; y < big; ++y) {
        for (int x = 0; x < big; ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float fu = (px - faceOffset) / rx, fv = py / r;
            if (fu * fu + fv * fv <= 1.0f) {
                // Mirror the picture on the back so that it reads the right way round.
                const float u = (back ? -fu : fu), v = fv;
                Rgb col = coinFace(u, v, back);
                const float shade = 0.62f + 0.38f * std::fabs(cosT);
                col = {col.r * shade, col.g * shade, col.b * shade};
                const float band =
                    std::exp(-std::pow((u + v) * 1.6f - (1.0f - 2.0f * glint), 2.0f) * 6.0f);
                col = lerp(col, {1.0f, 0.98f, 0.85f}, 0.55f * glint * band);
                c.at(x, y) = {col.r, col.g, col.b, 1.0f};
                continue;
            }
            // The milled edge between the two faces.
            const float ex = std::max(std::fabs(px) - thick * 0.5f, 0.0f) / rx;
            if (thick > 0 && ex * ex + fv * fv <= 1.0f) {
                const bool groove = (y / kScale) % 2 == 0;
                const float lit = 0.55f - 0.35f * fv;
                Rgb col = lerp({0.45f, 0.28f, 0.04f}, {0.95f, 0.78f, 0.32f}, lit);
                if (groove) col = lerp(col, {0.35f, 0.22f, 0.03f}, 0.35f);
                c.at(x, y) = {col.r, col.g, col.b, 1.0f};
            }
        }
    }
    return frameFromCanvas(c.downsample(kScale), true);
}

BspBank makeCoinBank() {
    BspBank bank;
    for (int f = 0; f < kCoinFrames; ++f) {
        bank.frames.push_back(coinFrame(f));
        bank.sprites.push_back({{{static_cast<uint16_t>(f), 0, 0, 0}}});
    }
    return bank;
}

// The reward rows' font: 0 warm white, 1 the shadow (all black), 2..6 spare
// colours, 7 gold for money and counts.
const std::vector<SpriteFontInk> kRowInks = {
    {{31, 31, 29}, {3, 2, 1}}, {{0, 0, 0}, {0, 0, 0}},    {{17, 26, 31}, {0, 2, 6}},
    {{31, 20, 6}, {6, 2, 0}},  {{12, 29, 12}, {0, 5, 0}}, {{31, 10, 8}, {6, 0, 0}},
    {{22, 22, 22}, {2, 2, 2}}, {{31, 27, 6}, {6, 3, 0}},
};

// The title font of the front end's screens: 0 white, 1 amber.
const std::vector<SpriteFontInk> kTitleInks = {
    {{31, 31, 31}, {2, 3, 6}},
    {{31, 24, 6}, {5, 2, 0}},
};

// The rows' font is drawn with its letters pulled 3 pixels together: its space is
// widened by as much, so words stay apart.
BspBank makeRowFont() {
    BspBank bank = makeSpriteFont({"DejaVuSansCondensed-Bold.ttf", 14, 2, kRowInks});
    BspFrame& space = bank.frames[0];
    space.width = static_cast<uint16_t>(space.width + 3);
    space.indices.assign(size_t{space.width} * space.height, 0);
    space.alpha = space.indices;
    return bank;
}

}  // namespace

KORVANE_GENERATOR(resultsArt) {
    out.add("textures\\dollar.bsp", writeBsp(makeCoinBank()));
    out.add("textures\\font20pt_title1.bsp", writeBsp(makeRowFont()));
    out.add("textures\\font_big_gradient.bsp",
            writeBsp(makeSpriteFont({"DejaVuSans-Bold.ttf", 16, 1, kTitleInks})));
}

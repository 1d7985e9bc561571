/*
 * Draws the side-on wheel textures by calculation: a wheel code picks a look (style, spoke count,
 * colours), and an enlarged canvas is coloured pixel by pixel from the distance and angle to the
 * hub, then shrunk to texture size. Control runs from wheelFile through wheelTexels to lookOf and
 * drawWheel, which asks spokeCover where a spoke hides the brake behind it. No state is kept
 * between calls, so the same code and frame give the same picture.
 */
#include "tools/gen/WheelArt.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/TextureWriter.h"

namespace vehicle {

namespace {

constexpr float kPi = 3.14159265f;

enum class Style { Spokes, Split, Twist, Mesh, Dish, Steel };

struct WheelLook {
    Style style;
    // Must be above zero: the spacing of the spokes is a full turn divided by it.
    int spokes;
    Rgba finish;
    Rgba lip;
    Rgba caliper;
    float spokeWidth;  // fraction of the gap between spokes
};

WheelLook lookOf(const std::string& code) {
    const Rgba silver = Rgba::rgb(200, 204, 210), gun = Rgba::rgb(88, 92, 100);
    const Rgba black = Rgba::rgb(34, 35, 38), gold = Rgba::rgb(206, 168, 72);
    const Rgba white = Rgba::rgb(232, 232, 228), chrome = Rgba::rgb(238, 242, 248);
    const Rgba bronze = Rgba::rgb(150, 110, 62);
    const Rgba red = Rgba::rgb(200, 30, 24), yellow = Rgba::rgb(230, 190, 20);
    const Rgba grey = Rgba::rgb(120, 120, 124);
    // Tested first, because "bad" also has three characters and would otherwise be read as a
    // number.
    if (code == "bad") return {Style::Steel, 8, Rgba::rgb(60, 62, 66), grey, grey, 0.3f};
    int n = 0;
    // "w07" gives 7, the seventh row; a code of another length leaves 0.
    if (code.size() == 3) n = (code[1] - '0') * 10 + (code[2] - '0');
    static const WheelLook table[25] = {
        {Style::Spokes, 5, silver, chrome, red, 0.45f},
        {Style::Split, 5, gun, silver, red, 0.5f},
        {Style::Twist, 6, silver, silver, grey, 0.4f},
        {Style::Mesh, 10, silver, chrome, grey, 0.3f},
        {Style::Spokes, 10, black, gun, red, 0.4f},
        {Style::Dish, 6, chrome, chrome, grey, 0.5f},
        {Style::Spokes, 7, gold, gold, grey, 0.4f},
        {Style::Split, 6, black, silver, yellow, 0.5f},
        {Style::Spokes, 5, white, white, red, 0.5f},
        {Style::Twist, 5, gun, gun, yellow, 0.45f},
        {Style::Mesh, 12, gold, silver, grey, 0.28f},
        {Style::Spokes, 6, silver, chrome, red, 0.35f},
        {Style::Dish, 8, silver, chrome, grey, 0.45f},
        {Style::Split, 7, bronze, bronze, grey, 0.5f},
        {Style::Spokes, 12, gun, chrome, red, 0.35f},
        {Style::Twist, 7, chrome, chrome, red, 0.4f},
        {Style::Spokes, 5, black, black, yellow, 0.5f},
        {Style::Mesh, 14, black, gun, red, 0.28f},
        {Style::Spokes, 9, silver, silver, grey, 0.4f},
        {Style::Split, 5, white, chrome, red, 0.5f},
        {Style::Dish, 5, gun, silver, yellow, 0.5f},
        {Style::Spokes, 6, bronze, gold, grey, 0.45f},
        {Style::Twist, 10, silver, chrome, red, 0.32f},
        {Style::Mesh, 8, chrome, chrome, grey, 0.35f},
        {Style::Spokes, 8, gold, black, red, 0.42f},
    };
    // The clamp keeps the index inside the table whatever the characters were: 0 takes the first
    // row, 99 the last.
    return table[std::clamp(n, 1, 25) - 1];
}

// Coverage of the spokes at radius r (0..1 of the rim) and angle a.
float spokeCover(const WheelLook& w, float r, float a) {
    const float pitch = 2 * kPi / w.spokes;
    float twist = 0;
    // The lean is zero at radius 0.25 and reaches (1 - 0.25) * 1.2 = 0.9 radians at the edge,
    // which curves the spokes.
    if (w.style == Style::Twist) twist = (r - 0.25f) * 1.2f;
    // fmod keeps the sign of its argument, so five full turns are added to make it positive; they
    // are a whole number of gaps and do not move the spokes.
    float ph = std::fmod(a + twist + 10 * kPi, pitch) / pitch;  // 0..1 across a gap
    float d = std::fabs(ph - 0.5f) * 2;                         // 0 at a spoke's middle
    d = 1 - d;                                                  // 1 at the middle
    // The share of the gap shrinks outward: a spokeWidth of 0.5 covers 0.55 at the hub and 0.35 at
    // the rim.
    float width = w.spokeWidth * (1.1f - 0.4f * r);
    switch (w.style) {
        case Style::Split: {
            // Two bars with a slit between them: at width 0.5, d must lie between 0.56 and 0.84,
            // so the spoke's middle stays open.
            const float e = std::fabs(d - (1 - width * 0.6f));
            return e < width * 0.28f ? 1.0f : 0.0f;
        }
        case Style::Mesh: {
            // A second set of spokes leans with the radius and crosses the straight first set.
            const float ph2 = std::fmod(a - r * 2.2f + 10 * kPi, pitch) / pitch;
            const float d2 = 1 - std::fabs(ph2 - 0.5f) * 2;
            return (d > 1 - width || d2 > 1 - width) ? 1.0f : 0.0f;
        }
        case Style::Dish:
            return (r < 0.55f || d > 1 - width) ? 1.0f : 0.0f;
        case Style::Steel:
            // A solid plate with a slot in the last fifth of each gap beyond radius 0.45; width
            // plays no part.
            return (r > 0.45f && std::fmod(a + 10 * kPi, pitch) / pitch > 0.8f) ? 0.0f : 1.0f;
        default:
            return d > 1 - width ? 1.0f : 0.0f;
    }
}

Canvas drawWheel(const WheelLook& w, float angle, float blur) {
    // Drawn four times too large, 256 x 256, so that the final downsample smooths the edges.
    const int S = 4, N = kWheelSide * S;
    Canvas c(N, N, Rgba::rgb(14, 14, 16));
    const float cx = 32.0f * S, cy = 32.5f * S, R = kWheelDiscRadius * S;
    const int samples = blur > 0 ? 6 : 1;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy) / R;
            // Pixels outside the disc keep the dark canvas colour, the corner texel of the treads
            // included.
            if (r > 1.0f) continue;
            Rgba col;
            if (r > 0.77f) {
                // Tyre: dark rubber, a soft sheen on its upper side, the bead ring.
                const float sheen = std::max(0.0f, -dy / R) * 0.5f;
                const float tread = r > 0.93f ? 0.8f : 1.0f;
                const float v = (0.11f + 0.07f * sheen) * tread;
                col = {v, v, v * 1.05f, 1};
                if (r < 0.795f) col = mix(col, w.lip, 0.35f);
            } else if (r > 0.7f) {
                // Rim lip, lit from above.
                const float lit = 0.75f + 0.25f * (-dy / (R * r + 1e-3f));
                col = {w.lip.r * lit, w.lip.g * lit, w.lip.b * lit, 1};
            } else {
                // Spokes over the brake disc and caliper, averaged over the blur.
                float cover = 0;
                const float a0 = std::atan2(dy, dx);
                for (int k = 0; k < samples; ++k) {
                    // The samples spread evenly from -blur / 2 to +blur / 2; a single sample would
                    // divide by zero here, hence the test.
                    const float a =
                        a0 + angle + (samples > 1 ? blur * (k / float(samples - 1) - 0.5f) : 0);
                    // The spokes end at 0.7 of the disc, and the division stretches that to the
                    // 0..1 spokeCover works in.
                    cover += spokeCover(w, r / 0.7f, a);
                }
                cover /= samples;
                Rgba back = r > 0.3f ? Rgba::rgb(70, 72, 76) : Rgba::rgb(40, 40, 44);
                // Does not depend on angle, so the caliper stands still while the spokes turn in
                // front of it.
                if (r > 0.42f && r < 0.68f && dx > 0 && std::fabs(dy) < 0.32f * R)
                    back = w.caliper;  // the caliper, at the front of the disc
                const float lit = 0.78f + 0.22f * (-dy / (R + 1e-3f)) + 0.1f * (1 - r);
                Rgba spoke{w.finish.r * lit, w.finish.g * lit, w.finish.b * lit, 1};
                col = mix(back, spoke, cover);
                if (r < 0.17f) {
                    // Hub and centre cap.
                    col = r < 0.1f ? mix(w.finish, Rgba::rgb(250, 250, 250), 0.3f) : w.lip;
                }
            }
            c.at(x, y) = col;
        }
    return c.downsample(S);
}

}  // namespace

std::vector<uint16_t> wheelTexels(const std::string& code, int frame) {
    const WheelLook w = lookOf(code);
    const float pitch = 2 * kPi / w.spokes;
    // The turning frames lie half a gap apart, so alternating them puts spokes where gaps were:
    // with 5 spokes, 72 degrees apart, at about 24 and 60 degrees.
    const float angle = frame == 0 ? 0 : frame == 1 ? pitch * 0.33f : pitch * 0.83f;
    const float blur = frame == 0 ? 0 : pitch * 0.55f;
    return drawWheel(w, angle, blur).toTexels(0.5f);
}

std::vector<uint8_t> wheelFile(const std::string& code, int frame) {
    return writeRleTexels(wheelTexels(code, frame), kWheelSide, kWheelSide);
}

}  // namespace vehicle

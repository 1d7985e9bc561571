/*
 * Draws a logo as three frames, a ringed emblem, a word and a thin rule, and stores them as one
 * sprite. Each frame is painted on its own Canvas and converted, then pushed in a fixed order,
 * because the sprite's parts refer to frames by index. The word must come before the rule, whose
 * width follows from the word's measured width. A missing font stops the build with an exception.
 */
#include "tools/gen/LogoBank.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/gen/BspArt.h"

namespace {

constexpr int kEmblem = 72;  // emblem frame side
constexpr int kScale = 4;    // drawn large, then downsampled

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A moon over three ridges of moorland in a gold ring.
BspFrame emblem() {
    // Positions are written in final pixels and multiplied by s. The canvas is 288 wide and the
    // ring ends at 136 from its centre at 144, which leaves 2 final pixels free all round.
    const float s = kScale, side = kEmblem * s, cx = side / 2, cy = side / 2;
    const float inner = 30.5f * s, outer = 34.0f * s;
    Canvas c(static_cast<int>(side), static_cast<int>(side));
    // Night sky, lighter towards the horizon.
    c.linearGradient({0, 4 * s}, {0, 54 * s}, Rgba::rgb(8, 14, 44), Rgba::rgb(70, 98, 156));
    const Point moon{47 * s, 22 * s};
    c.radialGradient(moon, 17 * s, Rgba::rgb(255, 240, 190, 0.32f), Rgba::rgb(255, 240, 190, 0.0f),
                     0.7f);
    c.fillCircle(moon.x, moon.y, 8 * s, Rgba::rgb(248, 232, 182));
    c.fillCircle(moon.x - 1.5f * s, moon.y - 1.5f * s, 5.5f * s, Rgba::rgb(255, 247, 220, 0.6f));
    const float stars[][2] = {{20, 14}, {30, 9}, {14, 25}, {36, 18}, {25, 31}, {60, 34}, {42, 8}};
    for (const auto& st : stars)
        c.fillCircle((st[0] + 0.5f) * s, (st[1] + 0.5f) * s, 0.6f * s, Rgba::rgb(230, 236, 255));
    struct Ridge {
        float base, amp, freq, phase;
        Rgba colour;
    } ridges[] = {
        {43, 4.0f, 0.09f, 1.0f, Rgba::rgb(38, 60, 96)},
        {50, 5.0f, 0.07f, 3.2f, Rgba::rgb(24, 40, 64)},
        {57, 3.0f, 0.12f, 0.3f, Rgba::rgb(11, 19, 32)},
    };
    // Drawn large, so a hard edge per pixel is smooth once downsampled.
    for (const Ridge& r : ridges)
        for (int x = 0; x < c.width(); ++x) {
            const float fx = (x + 0.5f) / s;
            const float top = (r.base + r.amp * std::sin(fx * r.freq + r.phase)) * s;
            // Starts at the first row whose centre lies on or below the ridge line: for top =
            // 160.2 that is row 160, with its centre at 160.5.
            for (int y = std::max(0, static_cast<int>(std::ceil(top - 0.5f))); y < c.height(); ++y)
                c.blend(x, y, r.colour, 1.0f);
        }
    // Everything so far lives inside the ring.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Alpha falls from 1 to 0 over one pixel around the inner radius, with 0.5 exactly on
            // it. This has to come before the ring is drawn, or it would cut the ring away too.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            c.at(x, y).a *= clamp01(inner - d + 0.5f);
        }
    // The gold ring, lit from above, with a dark inner edge.
    c.ring(cx, cy, inner, 1.2f * s, Rgba::rgb(12, 8, 2));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float cover = clamp01(std::min(d - inner, outer - d) + 0.5f);
            if (cover > 0)
                c.blend(x, y, mix(Rgba::rgb(255, 224, 132), Rgba::rgb(170, 106, 36), y / side),
                        cover);
        }
    return frameFromCanvas(c.downsample(kScale), true);
}

// The name in spaced capitals, white fading to gold downwards.
BspFrame lettering() {
    const std::string path = findFontFile("DejaVuSans-Bold.ttf");
    FontFace face(path, 19);
    if (!face.ok()) throw std::runtime_error("DejaVuSans-Bold.ttf not found (fonts-dejavu-core)");
    const std::string name = "DRENMOOR";
    constexpr int kTracking = 4, kPad = 1;
    // Starting at minus one gap cancels the one added after the last letter, so 8 letters get 7
    // gaps.
    int width = -kTracking;
    for (char ch : name) width += face.textWidth(std::string(1, ch)) + kTracking;
    Canvas c(width + 2 * kPad, face.ascent() + face.descent() + 2 * kPad);
    const int baseline = kPad + face.ascent();
    int x = kPad;
    // Letters are drawn one at a time, just as they were measured, so the word fits the canvas
    // width.
    for (char ch : name)
        x = face.draw(c, x, baseline, std::string(1, ch), Rgba::rgb(255, 255, 255)) + kTracking;
    const float top = baseline - 14.0f;
    for (int y = 0; y < c.height(); ++y)
        for (int px = 0; px < c.width(); ++px) {
            // Only the colour is replaced; the drawn alpha stays and keeps the letter edges
            // smooth. The fade covers the 14 rows above the baseline and is clamped beyond them.
            Rgba& p = c.at(px, y);
            const Rgba ink =
                mix(Rgba::rgb(255, 252, 240), Rgba::rgb(232, 182, 92), clamp01((y - top) / 14.0f));
            p = ink.withAlpha(p.a);
        }
    return frameFromCanvas(c, true);
}

// A thin gold rule that fades out at both ends.
BspFrame rule(int width) {
    Canvas c(width, 3);
    for (int x = 0; x < width; ++x) {
        // Distance from the middle, 0 there and close to 1 at the ends; halfway out, t = 0.5
        // leaves a fade of 0.75.
        const float t = std::fabs((x + 0.5f) / width * 2 - 1);
        const float fade = 1 - t * t;
        c.blend(x, 1, Rgba::rgb(230, 180, 90), fade);
        c.blend(x, 0, Rgba::rgb(230, 180, 90), 0.25f * fade);
        c.blend(x, 2, Rgba::rgb(230, 180, 90), 0.25f * fade);
    }
    return frameFromCanvas(c, true);
}

}  // namespace

BspBank makeMakerLogo() {
    BspBank bank;
    bank.frames.push_back(emblem());
    bank.frames.push_back(lettering());
    const int wordWidth = bank.frames[1].width, wordHeight = bank.frames[1].height;
    const int ruleWidth = wordWidth + 24;
    bank.frames.push_back(rule(ruleWidth));
    // Emblem, gap, lettering, gap, rule: centred as one block on the drawing point.
    const int total = kEmblem + 10 + wordHeight + 4 + 3;
    // With a word 25 rows high, total is 114 and top is -57: the word then starts at 25 and the
    // rule at 54, ending at 57. The gaps of 10 and 4 are repeated in the offsets below and must
    // change with total.
    const int top = -total / 2;
    BspSprite logo;
    logo.parts.push_back({0, static_cast<int16_t>(-kEmblem / 2), static_cast<int16_t>(top), 0});
    logo.parts.push_back(
        {1, static_cast<int16_t>(-wordWidth / 2), static_cast<int16_t>(top + kEmblem + 10), 0});
    logo.parts.push_back({2, static_cast<int16_t>(-ruleWidth / 2),
                          static_cast<int16_t>(top + kEmblem + 10 + wordHeight + 4), 0});
    bank.sprites.push_back(logo);
    return bank;
}

KORVANE_GENERATOR(makerLogo) {
    out.add("textures\\drenmoor.bsp", writeBsp(makeMakerLogo()));
}

#include "tools/gen/LogoBank.h"

#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/ArtCanvas.h"

namespace {

constexpr int kEmblem = 72;  // emblem frame side
constexpr float kRing = 34.0f, kRingInner = 30.5f;

BspFrame emblem() {
    ArtCanvas c(kEmblem, kEmblem);
    const float cx = kEmblem / 2.0f, cy = kEmblem / 2.0f;
    auto radius = [=](float x, float y) { return std::hypot(x - cx, y - cy); };
    auto inDisc = [=](float x, float y) { return radius(x, y) < kRingInner; };
    // Night sky, lighter towards the horizon.
    c.fill(inDisc, [&](float, float y) {
        return mix(rgb8(8, 14, 44), rgb8(64, 92, 150), (y - 4) / 50.0f);
    });
    // The moon with a soft halo.
    const float mx = 47, my = 22;
    for (int y = 0; y < kEmblem; ++y)
        for (int x = 0; x < kEmblem; ++x) {
            const float d = std::hypot(x + 0.5f - mx, y + 0.5f - my);
            if (d > 8 && d < 17 && inDisc(x + 0.5f, y + 0.5f))
                c.blend(x, y, rgb8(255, 240, 190), 0.28f * (1 - (d - 8) / 9) * (1 - (d - 8) / 9));
        }
    c.fill([&](float x, float y) { return std::hypot(x - mx, y - my) < 8 && inDisc(x, y); },
           [&](float x, float y) {
               return mix(rgb8(255, 246, 214), rgb8(236, 206, 140), (x - mx + y - my + 12) / 24);
           });
    // Three ridges of moorland, far to near.
    struct Ridge {
        float base, amp, freq, phase;
        Colour colour;
    } ridges[] = {
        {43, 4.0f, 0.09f, 1.0f, rgb8(42, 64, 98)},
        {50, 5.0f, 0.07f, 3.2f, rgb8(26, 42, 66)},
        {57, 3.0f, 0.12f, 0.3f, rgb8(12, 21, 34)},
    };
    for (const Ridge& r : ridges)
        c.fill([&](float x, float y) {
            return inDisc(x, y) && y > r.base + r.amp * std::sin(x * r.freq + r.phase);
        }, r.colour);
    // A few stars.
    const int stars[][2] = {{20, 14}, {30, 9}, {14, 25}, {36, 18}, {25, 30}, {58, 34}, {42, 8}};
    for (const auto& s : stars) c.blend(s[0], s[1], rgb8(230, 236, 255), 0.85f);
    // The gold ring, lit from above, with a dark inner edge.
    c.fill([&](float x, float y) {
        const float d = radius(x, y);
        return d >= kRingInner - 0.8f && d < kRingInner;
    }, rgb8(10, 8, 4));
    c.fill([&](float x, float y) {
        const float d = radius(x, y);
        return d >= kRingInner && d < kRing;
    }, [&](float, float y) { return mix(rgb8(255, 222, 128), rgb8(176, 112, 40), y / kEmblem); });
    return c.toFrame(true);
}

// The name in spaced capitals, white fading to gold downwards.
BspFrame lettering(int& width) {
    FreeTypeFace face(kSansBoldFont, 19);
    const TextMask m = renderLine(face, "DRENMOOR", 4);
    const int pad = 1;
    ArtCanvas c(m.width + 2 * pad, m.height + 2 * pad);
    const std::vector<uint8_t> edge = dilate(m.coverage, m.width, m.height, 1);
    // A faint dark edge keeps the letters crisp where the halo of the screen is not black.
    c.paintMask(edge, m.width, m.height, pad, pad, [](float, float) { return rgb8(20, 12, 0, 0.6f); });
    const float top = pad + m.baseline - 14.0f, bottom = pad + m.baseline;
    c.paintMask(m.coverage, m.width, m.height, pad, pad, [&](float, float y) {
        return mix(rgb8(255, 252, 240), rgb8(232, 184, 96), (y - top) / (bottom - top));
    });
    width = c.width();
    return c.toFrame(true);
}

// A thin gold rule that fades out at both ends.
BspFrame rule(int width) {
    ArtCanvas c(width, 3);
    for (int x = 0; x < width; ++x) {
        const float t = std::fabs((x + 0.5f) / width * 2 - 1);
        const float fade = 1 - t * t;
        c.blend(x, 1, rgb8(230, 180, 90), fade);
        c.blend(x, 0, rgb8(230, 180, 90), 0.25f * fade);
        c.blend(x, 2, rgb8(230, 180, 90), 0.25f * fade);
    }
    return c.toFrame(true);
}

}  // namespace

BspBank makeMakerLogo() {
    BspBank bank;
    int wordWidth = 0;
    bank.frames.push_back(emblem());
    bank.frames.push_back(lettering(wordWidth));
    const int ruleWidth = wordWidth + 24;
    bank.frames.push_back(rule(ruleWidth));
    const int wordHeight = bank.frames[1].height;
    // Emblem, gap, lettering, gap, rule: centred as a block on the drawing point.
    const int total = kEmblem + 10 + wordHeight + 4 + 3;
    const int top = -total / 2;
    BspSprite logo;
    logo.parts.push_back({0, static_cast<int16_t>(-kEmblem / 2), static_cast<int16_t>(top), 0});
    logo.parts.push_back({1, static_cast<int16_t>(-wordWidth / 2),
                          static_cast<int16_t>(top + kEmblem + 10), 0});
    logo.parts.push_back({2, static_cast<int16_t>(-ruleWidth / 2),
                          static_cast<int16_t>(top + kEmblem + 10 + wordHeight + 4), 0});
    bank.sprites.push_back(logo);
    return bank;
}

KORVANE_GENERATOR(makerLogo) {
    out.add("textures\\drenmoor.bsp", writeBsp(makeMakerLogo()));
}

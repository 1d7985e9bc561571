// The news helicopter's screen ("textures\reporter.bsp"): the race filmed from the
// air between two black bars, 40 pixels each. No words: the text over the bottom
// bar comes from the language files.
//
// The top sprites are drawn at (120, 0) in the bar's rows 0..39: 3, 4, 5 a rule
// growing from the middle (60, 120 and 180 wide), 6 the whole rule with the camera,
// 10 everything lit as by a flash, 1 and 9 everything at rest (camera, recording
// lamp, helicopter, signal bars), 11 the recording lamp lit and 12 the signal lit
// (the screen blinks them over 9). The bottom sprites are drawn at (120, 282): 2 a
// short rule, 17, 18, 19 the plate opening (a quarter, half, three quarters), 24
// the whole 220 x 34 plate behind the two centred text lines at y 280 and 295. The
// other sprites of the 25 are empty.
#include <cmath>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/gen/HudArt.h"

using namespace hudart;

namespace {

constexpr int kTopX = -120;  // parts are placed from the screen's centre column

Canvas rule(int w, bool lit) {
    Canvas c(w, 3);
    for (int x = 0; x < w; ++x) {
        const float edge = std::min(1.0f, std::min(x, w - 1 - x) / 6.0f);
        c.at(x, 0) = (lit ? kWhite : kAmberLight).withAlpha(edge);
        c.at(x, 1) = (lit ? kAmberLight : kAmber).withAlpha(edge);
        c.at(x, 2) = kAmberShadow.withAlpha(edge * 0.8f);
    }
    return c;
}

Canvas camera(bool lit) {
    const int W = 30, H = 22;
    Mask body(W, H);
    body.roundRect(2, 7, 20, 19, 2);
    body.poly({{20, 10}, {28, 6.5f}, {28, 19.5f}, {20, 16}});
    body.circle(7, 5, 3.6f).circle(15, 5, 3.6f);
    Art a(W, H);
    a.outlined(body, vertical(lit ? kWhite : kSilver, lit ? kAmberLight : kSteelLight, 1, 20),
               1.0f);
    Mask lens(W, H);
    lens.circle(11, 13, 3.4f);
    a.outlined(lens, vertical(kSteelTop, kSteelBottom, 9, 17), 0.8f);
    a.paint(Mask(W, H).circle(10.2f, 12.2f, 1.1f), solid(kWhite), 0.9f);
    return a.done();
}

Canvas lamp(bool lit) {
    const int S = 14;
    Art a(S, S);
    if (lit) a.glow(Mask(S, S).circle(7, 7, 6.8f), kPoliceRed, 0.6f);
    Mask dot(S, S);
    dot.circle(7, 7, 4);
    a.outlined(dot,
               lit ? vertical(Rgba::rgb(255, 190, 170), kPoliceRed, 3, 11)
                   : vertical(Rgba::rgb(110, 20, 20), Rgba::rgb(50, 8, 8), 3, 11),
               0.9f);
    return a.done();
}

Canvas helicopter(bool lit) {
    const int W = 44, H = 24;
    Mask body(W, H);
    body.ellipse(17, 14, 10, 6.5f);
    body.poly({{24, 11.5f}, {40, 12}, {40, 14.5f}, {24, 17}});
    body.poly({{38, 8}, {41.5f, 8}, {41.5f, 15}, {38.5f, 15}});
    body.rect(16, 4.5f, 18.5f, 8.5f);
    body.roundRect(2, 3, 33, 5, 1);
    body.line({9, 22}, {26, 22}, 1.6f)
        .line({12, 19.5f}, {12, 22}, 1.4f)
        .line({22, 19.5f}, {22, 22}, 1.4f);
    Art a(W, H);
    a.outlined(body, vertical(lit ? kWhite : kSilver, lit ? kAmberLight : kSilverDark, 3, 22),
               1.0f);
    Mask glass(W, H);
    glass.ellipse(11.5f, 12.5f, 4.5f, 3.2f);
    a.paint(glass, solid(kSteelTop));
    return a.done();
}

Canvas signal(bool lit) {
    const int W = 26, H = 20;
    Art a(W, H);
    for (int i = 0; i < 5; ++i) {
        Mask bar(W, H);
        const float x = 2 + i * 4.6f, top = 15 - i * 3.2f;
        bar.rect(x, top, x + 3, 18);
        a.outlined(
            bar,
            lit ? vertical(kWhite, kAmber, top, 18) : vertical(kSteelLight, kSteelTop, top, 18),
            0.8f);
    }
    return a.done();
}

// The plate behind the place line: dark translucent steel with an amber foot.
Canvas plate(int w) {
    const int H = 34;
    Mask body(w, H);
    body.roundRect(0.5f, 0.5f, w - 0.5f, H - 0.5f, 3);
    Art a(w, H);
    a.paint(body, vertical(kSteelTop, kSteelBottom, 0, H), 0.82f);
    Mask foot(w, H);
    foot.rect(3, H - 3.5f, w - 3, H - 1.5f);
    a.paint(foot, solid(kAmber));
    Mask sides(w, H);
    if (w > 30) {
        for (float x : {3.0f, w - 6.0f}) sides.rect(x, 4, x + 3, H - 6);
        a.paint(sides, vertical(kAmberLight, kAmberShadow, 4, H - 6));
    }
    return a.done();
}

}  // namespace

KORVANE_GENERATOR(hudReporter) {
    BspBank b;
    auto frame = [&b](const Canvas& c) {
        b.frames.push_back(bankFrame(c));
        return static_cast<uint16_t>(b.frames.size() - 1);
    };
    const uint16_t ruleFull = frame(rule(240, false)), ruleLit = frame(rule(240, true));
    const uint16_t rules[3] = {frame(rule(60, false)), frame(rule(120, false)),
                               frame(rule(180, false))};
    const uint16_t cam = frame(camera(false)), camLit = frame(camera(true));
    const uint16_t lampOff = frame(lamp(false)), lampOn = frame(lamp(true));
    const uint16_t heli = frame(helicopter(false)), heliLit = frame(helicopter(true));
    const uint16_t sigOff = frame(signal(false)), sigOn = frame(signal(true));
    const uint16_t shortRule = frame(rule(40, false));
    const uint16_t plates[4] = {frame(plate(55)), frame(plate(110)), frame(plate(165)),
                                frame(plate(220))};

    auto part = [](uint16_t f, int x, int y) {
        return BspPart{f, static_cast<int16_t>(x), static_cast<int16_t>(y), 0};
    };
    auto centred = [&](uint16_t f, int y) { return part(f, -b.frames[f].width / 2, y); };
    // Places in the top bar (screen x from 0).
    auto camAt = [&](uint16_t f) { return part(f, kTopX + 6, 9); };
    auto lampAt = [&](uint16_t f) { return part(f, kTopX + 38, 12); };
    auto heliAt = [&](uint16_t f) { return part(f, -22, 8); };
    auto sigAt = [&](uint16_t f) { return part(f, kTopX + 208, 10); };

    std::vector<BspSprite> s(25);
    s[3].parts = {centred(rules[0], 35)};
    s[4].parts = {centred(rules[1], 35)};
    s[5].parts = {centred(rules[2], 35)};
    s[6].parts = {part(ruleFull, kTopX, 35), camAt(cam)};
    s[10].parts = {part(ruleLit, kTopX, 35), camAt(camLit), lampAt(lampOn), heliAt(heliLit),
                   sigAt(sigOn)};
    s[1].parts = {part(ruleFull, kTopX, 35), camAt(cam), lampAt(lampOff), heliAt(heli),
                  sigAt(sigOff)};
    s[9].parts = s[1].parts;
    s[11].parts = {lampAt(lampOn)};
    s[12].parts = {sigAt(sigOn)};
    s[2].parts = {centred(shortRule, 30)};
    s[17].parts = {centred(plates[0], 0)};
    s[18].parts = {centred(plates[1], 0)};
    s[19].parts = {centred(plates[2], 0)};
    s[24].parts = {centred(plates[3], 0)};
    b.sprites = s;
    out.add("textures\\reporter.bsp", writeBsp(b));
}

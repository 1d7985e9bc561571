// The race HUD's sprite banks: the rev counter with the speed digits, the place and
// lap counters with the countdown, start sign and final places, the nitro bar, the
// wanted bar and the crash-count icon. No words: only digits, the two speed units
// and pictograms.
//
// Where each is drawn (240 x 320 screen), which fixes sizes and anchors:
// - "rpm.bsp": sprites 0 (km/h) and 1 (mph) drawn at (240, 320): the 60 x 56 dial
//   lies at (180..239, 264..319) with the needle's pivot (211, 296) at its frame
//   point (31, 32); the needle (19 long) turns clockwise from angle 900 at 0 rpm to
//   2295 at 10,000 rpm, so the ticks sit at 900 + 139.5 per 1000 rpm and the red zone
//   from 8000 on; the unit stands under the speed, right-aligned at x 210 from y 315.
//   Sprite 2 the speed digits (11 high, drawn right-aligned at (210, 303) with letter
//   spacing -2: each cell is its advance plus the outline on both sides). Frame 15
//   the soft-key marker, 11 x 11, for the bottom-right corner (the game mirrors it
//   to the bottom-left at (1, 308)).
// - "font_pos.bsp": the counters put a big number right-aligned at X, the separator
//   at (X - 6, Y - 1), a small number left-aligned at (X + 1, Y - 1) and the label at
//   (X, Y) (place X = 39, lap X = 211, Y = 5; the lap pop-up X = 130, Y = 110). So
//   the big digits (sprite 0) are drawn 6 pixels left of their pen and the slash
//   (sprite 2) fills that gap, the small digits (sprite 1, also the "$,./" of prices)
//   stand to its upper right and the labels (sprites 3 place, 4 lap) under them.
//   Sprite 5 the countdown digits, centred at x 120 from y 80; sprite 6 the start
//   sign, centred at (120, 80); sprites 7..14 the final places 1..8, centred at
//   x 120 with the plaque's top at y 112 (medals for 1 to 3 hang from ribbons above).
// - "nitro.bsp": sprite 0 the 160 x 5 bar frame at (0, 315), nine cells for the nine
//   uses of the gauge; sprites 1..8 the fill frames, as wide, drawn slid left by the
//   empty part of the gauge, so their right end is the gauge's level.
// - "wanted.bsp": sprite 0 the 139 x 25 frame at (74, 18): level marks at x 35, 56,
//   78, 97, 118 and 139, the bar in rows 11..22 (above it the lap counter reaches
//   down to row 10) with a star for each level just left of its mark; sprites 1..4
//   the fill (revealed from the left, animated), sprite 5 the flash of the full bar.
// - "beatemall_icon.bsp": sprite 0 the 32 x 22 crash-count icon centred on its x
//   (part at -16, 0): at (28, 88) with the count's bottom at y 115, and in the results
//   at (100, 160) with the count to its right; its lower 5 rows stay clear for the
//   count.
#include <cmath>
#include <string>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/gen/HudArt.h"

using namespace hudart;

namespace {

constexpr float kPi = 3.14159265f;

// Screen degrees of a needle angle in 1/2048 turn.
float needleDegrees(float rpm) {
    return (900.0f + rpm * 1395.0f / 10000.0f) * 360.0f / 2048.0f;
}

// The 3 x 5 letters of the speed units.
Canvas unitLabel(const char* text) {
    static const struct {
        char c;
        const char* rows[5];
    } kLetters[] = {
        {'K', {"X.X", "X.X", "XX.", "X.X", "X.X"}},
        {'M', {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"}},
        {'/', {"..X", "..X", ".X.", "X..", "X.."}},
        {'H', {"X.X", "X.X", "XXX", "X.X", "X.X"}},
        {'P', {"XX.", "X.X", "XX.", "X..", "X.."}},
    };
    int w = -1;
    for (const char* p = text; *p; ++p)
        for (const auto& l : kLetters)
            if (l.c == *p) w += static_cast<int>(std::string(l.rows[0]).size()) + 1;
    Canvas c(w + 2, 7);
    int x = 1;
    for (const char* p = text; *p; ++p)
        for (const auto& l : kLetters) {
            if (l.c != *p) continue;
            const int lw = static_cast<int>(std::string(l.rows[0]).size());
            for (int y = 0; y < 5; ++y)
                for (int i = 0; i < lw; ++i)
                    if (l.rows[y][i] == 'X')
                        for (int oy = -1; oy <= 1; ++oy)
                            for (int ox = -1; ox <= 1; ++ox)
                                if (c.at(x + i + ox, y + 1 + oy).a == 0)
                                    c.at(x + i + ox, y + 1 + oy) = kInk;
            for (int y = 0; y < 5; ++y)
                for (int i = 0; i < lw; ++i)
                    if (l.rows[y][i] == 'X') c.at(x + i, y + 1) = kAmberLight;
            x += lw + 1;
        }
    return c;
}

Canvas dialFace() {
    const int W = 60, H = 56;
    const float px = 31, py = 32;
    Mask face(W, H);
    face.circle(px, py, 27.5f);
    face.roundRect(7, 34, 34, 58, 4);
    Art a(W, H);
    a.paint(face.grown(1.0f), solid(kInk), 0.95f);
    a.paint(face, [&](float x, float y) {
        const float d = std::hypot(x - px, y - py) / 28.0f;
        return mix(kSteelTop, kSteelBottom, std::min(1.0f, d * 1.1f)).withAlpha(0.86f);
    });
    Mask rim(W, H);
    rim.arc(px, py, 26.6f, 1.4f, needleDegrees(0) - 6, needleDegrees(10000) + 6);
    a.paint(rim, solid(kSteelLight));
    Mask red(W, H);
    red.arc(px, py, 23.8f, 3.2f, needleDegrees(8000), needleDegrees(10000));
    a.paint(red, solid(Rgba::rgb(230, 30, 20)));
    Mask ticks(W, H), redTicks(W, H);
    for (int k = 0; k <= 20; ++k) {
        const float deg = needleDegrees(k * 500.0f) * kPi / 180.0f;
        const bool major = k % 2 == 0;
        const float r0 = major ? 19.8f : 22.0f, r1 = 25.6f;
        Mask& m = k >= 16 ? redTicks : ticks;
        m.line({px + r0 * std::cos(deg), py + r0 * std::sin(deg)},
               {px + r1 * std::cos(deg), py + r1 * std::sin(deg)}, major ? 1.7f : 1.0f);
    }
    a.paint(ticks, solid(kCream));
    a.paint(redTicks, solid(Rgba::rgb(255, 200, 180)));
    return a.done();
}

Canvas hub() {
    Mask m(7, 7);
    m.circle(3.5f, 3.5f, 2.6f);
    Art a(7, 7);
    a.outlined(m, vertical(kSteelLight, kSteelTop, 1, 6), 0.8f);
    return a.done();
}

Canvas softKeyMarker() {
    const int S = 11;
    Mask m(S, S);
    m.poly({{10.5f, 1.5f}, {10.5f, 10.5f}, {1.5f, 10.5f}});
    Art a(S, S);
    a.outlined(m, vertical(kAmberLight, kAmber, 2, 10), 0.9f);
    return a.done();
}

BspBank rpmBank() {
    BspBank b;
    b.frames.push_back(bankFrame(dialFace()));         // 0
    b.frames.push_back(bankFrame(unitLabel("KM/H")));  // 1
    b.frames.push_back(bankFrame(unitLabel("MPH")));   // 2
    const DigitStyle speed{kBoldFont, 12, 1.0f, vertical(kWhite, kAmberLight, 1, 10), 0, 0};
    BspSprite digits = digitFont(b, speed, "0123456789");  // frames 3..13
    while (b.frames.size() < 14) b.frames.push_back(bankFrame(Canvas(1, 1)));
    b.frames.push_back(bankFrame(hub()));            // 14
    b.frames.push_back(bankFrame(softKeyMarker()));  // 15
    for (uint16_t label : {uint16_t{1}, uint16_t{2}}) {
        BspSprite s;
        const int w = b.frames[label].width;
        s.parts.push_back({0, -60, -56, 0});
        s.parts.push_back({label, static_cast<int16_t>(211 - w - 240), -6, 0});
        s.parts.push_back({14, 211 - 3 - 240, 296 - 3 - 320, 0});
        b.sprites.push_back(s);
    }
    b.sprites.push_back(digits);
    return b;
}

// A slash from the big digit's foot to the small digits' top.
Canvas separator() {
    Mask m(9, 24);
    m.line({2.2f, 21.6f}, {7.0f, 2.2f}, 2.0f);
    Art a(9, 24);
    a.outlined(m, vertical(kCream, kAmber, 2, 22), 1.0f);
    return a.done();
}

// Place label: a podium; lap label: a loop with its arrow.
Canvas podium() {
    Mask m(13, 10);
    m.rect(4.5f, 1.5f, 8.5f, 9).rect(1, 4.5f, 4.5f, 9).rect(8.5f, 6, 12, 9);
    Art a(13, 10);
    a.outlined(m, vertical(kAmberLight, kAmber, 1, 9), 0.9f);
    return a.done();
}

Canvas lapLoop() {
    Mask m(13, 10);
    arrowPath(m, arcPoints(6.2f, 5, 3.4f, -60, 230, 16), 1.6f, 3.6f, 4.4f);
    Art a(13, 10);
    a.outlined(m, solid(kAmberLight), 0.9f);
    return a.done();
}

Canvas startSign() {
    const int S = 60;
    Mask disc(S, S);
    disc.circle(30, 30, 26);
    Mask lamp(S, S);
    lamp.circle(30, 30, 22.5f);
    Mask arrow(S, S);
    arrow.poly({{30, 11}, {45, 28}, {36, 28}, {36, 47}, {24, 47}, {24, 28}, {15, 28}});
    Art a(S, S);
    a.outlined(disc, vertical(kSteelLight, kSteelBottom, 4, 56), 1.2f);
    a.paint(lamp, [](float x, float y) {
        const float d = std::hypot(x - 26, y - 24) / 26;
        return mix(Rgba::rgb(170, 255, 150), Rgba::rgb(0, 150, 40), std::min(1.0f, d));
    });
    a.outlined(arrow, vertical(kWhite, kCream, 11, 47), 1.2f);
    return a.done();
}

// The final place: a medal on a ribbon for 1 to 3, a steel plaque for 4 to 8. The
// disc's top is at frame row 30, so the part lifts the frame by 30.
Canvas finalPlace(int place) {
    const int W = 52, H = 80;
    const float cx = 26, cy = 54, r = 23;
    Rgba light = kSteelLight, dark = kSteelBottom, ink = kAmberLight;
    if (place == 1) light = kGold, dark = kGoldDark, ink = kInk;
    if (place == 2) light = kSilver, dark = kSilverDark, ink = kInk;
    if (place == 3) light = kBronze, dark = kBronzeDark, ink = kInk;
    Art a(W, H);
    if (place <= 3) {
        Mask left(W, H), right(W, H);
        left.poly({{9, 0}, {21, 0}, {31, 36}, {19, 36}});
        right.poly({{43, 0}, {31, 0}, {21, 36}, {33, 36}});
        const Rgba ribbon[3][2] = {{kPoliceRed, Rgba::rgb(130, 10, 10)},
                                   {kPoliceBlue, Rgba::rgb(10, 30, 120)},
                                   {Rgba::rgb(40, 170, 70), Rgba::rgb(10, 80, 30)}};
        a.outlined(left, vertical(ribbon[place - 1][0], ribbon[place - 1][1], 0, 36), 1.0f);
        a.outlined(right, vertical(ribbon[place - 1][1], ribbon[place - 1][0], 0, 36), 1.0f);
    }
    Mask disc(W, H);
    disc.circle(cx, cy, r);
    a.outlined(disc, vertical(light, dark, cy - r, cy + r), 1.3f);
    Mask inner(W, H);
    inner.ring(cx, cy, r - 3.5f, 1.4f);
    a.paint(inner, solid(mix(dark, kInk, 0.3f)), 0.8f);
    Mask digit(W, H);
    const float adv = advanceOf(kBoldFont, 36, '0' + place);
    const float cap = capHeightOf(kBoldFont, 36);
    digit.glyph(kBoldFont, 36, '0' + place, cx - adv / 2, cy + cap / 2);
    if (place <= 3) {
        a.paint(digit.shifted(0.8f, 0.8f), solid(mix(light, kWhite, 0.6f)));
        a.paint(digit, solid(kInk));
    } else {
        a.outlined(digit, vertical(kCream, ink, cy - cap / 2, cy + cap / 2), 1.2f);
    }
    return a.done();
}

BspBank fontPosBank() {
    BspBank b;
    const DigitStyle big{kBoldObliqueFont, 25, 2.0f, vertical(kWhite, kAmber, 3, 22), -6, 0};
    const DigitStyle small{kBoldFont, 12, 1.2f, vertical(kWhite, kCream, 1, 10), 0, 0};
    const DigitStyle count{kBoldObliqueFont, 62, 3.0f, vertical(kWhite, kAmber, 6, 48), 0, 0};
    b.sprites.push_back(digitFont(b, big, "0123456789"));        // 0
    b.sprites.push_back(digitFont(b, small, "0123456789.,$/"));  // 1
    b.frames.push_back(bankFrame(separator()));
    b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(b.frames.size() - 1), 0, 0));  // 2
    b.frames.push_back(bankFrame(podium()));
    b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(b.frames.size() - 1), 1, 11));  // 3
    b.frames.push_back(bankFrame(lapLoop()));
    b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(b.frames.size() - 1), 1, 11));  // 4
    b.sprites.push_back(digitFont(b, count, "0123456789"));                                  // 5
    b.frames.push_back(bankFrame(startSign()));
    b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(b.frames.size() - 1), -30, 0));  // 6
    for (int place = 1; place <= 8; ++place) {  // 7..14
        b.frames.push_back(bankFrame(finalPlace(place)));
        b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(b.frames.size() - 1), -26, -30));
    }
    return b;
}

constexpr int kNitroW = 160, kNitroH = 5;

BspBank nitroBank() {
    BspBank b;
    Canvas frame(kNitroW, kNitroH);
    for (int x = 0; x < kNitroW; ++x) {
        frame.at(x, 0) = kInk;
        frame.at(x, kNitroH - 1) = kInk;
        for (int y = 1; y < kNitroH - 1; ++y)
            frame.at(x, y) = mix(kSteelTop, kSteelBottom, (y - 1) / 2.0f).withAlpha(0.85f);
    }
    for (int k = 1; k <= 9; ++k) {
        const int x = k * kNitroW / 9 - 1;
        for (int y = 0; y < kNitroH; ++y) frame.at(x, y) = kInk;
    }
    b.frames.push_back(bankFrame(frame));
    b.sprites.push_back(oneFrameSprite(0, 0, 0));
    for (int f = 1; f <= 8; ++f) {
        Canvas fill(kNitroW, kNitroH);
        for (int x = 0; x < kNitroW - 1; ++x) {
            // A sheen that runs to the right, two pixels a frame.
            const float wave = 0.5f + 0.5f * std::sin(2 * kPi * (x - 2.0f * f) / 16.0f);
            const float lead = x >= kNitroW - 4 ? (x - (kNitroW - 5)) / 4.0f : 0.0f;
            for (int y = 1; y < kNitroH - 1; ++y) {
                Rgba c = mix(kNitroBlue, kNitroCyan, 0.25f + 0.6f * wave * wave);
                if (y == 1) c = mix(c, kWhite, 0.35f);
                c = mix(c, kWhite, lead);
                fill.at(x, y) = c;
            }
        }
        b.frames.push_back(bankFrame(fill));
        b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(f), 0, 0));
    }
    return b;
}

constexpr int kWantedW = 139, kWantedH = 25;
constexpr int kMarks[6] = {35, 56, 78, 97, 118, 139};
// The bar keeps to rows 11..22 (screen rows 29..40): the lap counter's digits
// reach down to screen row 28 above its right end.
constexpr float kBarTop = 11, kBarBottom = 23;

Mask wantedBar() {
    Mask m(kWantedW, kWantedH);
    m.roundRect(0.5f, kBarTop, kWantedW - 0.5f, kBarBottom, 3);
    return m;
}

// A star for each level inside the bar, just left of the level's mark.
Mask wantedStars() {
    Mask m(kWantedW, kWantedH);
    for (int mark : kMarks) m.poly(starPoints(mark - 6.5f, 17.3f, 4.6f, 2.0f));
    return m;
}

Mask wantedDividers() {
    Mask m(kWantedW, kWantedH);
    for (int i = 0; i < 5; ++i)
        m.rect(kMarks[i] - 0.5f, kBarTop + 1, kMarks[i] + 0.5f, kBarBottom - 1);
    return m;
}

// Blue at the first level, through violet, to red at the last.
Rgba heat(float x) {
    const float t = x / kWantedW;
    return t < 0.5f ? mix(kPoliceBlue, Rgba::rgb(170, 50, 230), t * 2)
                    : mix(Rgba::rgb(170, 50, 230), kPoliceRed, t * 2 - 1);
}

BspBank wantedBank() {
    BspBank b;
    Art frame(kWantedW, kWantedH);
    frame.paint(wantedBar().grown(1.0f), solid(kInk), 0.95f);
    frame.paint(wantedBar(), vertical(kSteelTop, kSteelBottom, kBarTop, kBarBottom), 0.8f);
    frame.outlined(wantedStars(), vertical(kSteelLight, kSteelTop, 13, 22), 0.7f);
    frame.paint(wantedDividers(), solid(kInk));
    b.frames.push_back(bankFrame(frame.done()));
    b.sprites.push_back(oneFrameSprite(0, 0, 0));
    for (int f = 1; f <= 4; ++f) {
        Art fill(kWantedW, kWantedH);
        const float band = (f - 1) * 12.0f;
        fill.paint(wantedBar(), [band](float x, float y) {
            // A light band sweeping right over the heat colour, brighter at the top.
            const float phase = std::fmod(x - band + 480.0f, 48.0f);
            const float shine = std::max(0.0f, 1.0f - std::fabs(phase - 24.0f) / 8.0f);
            Rgba c = heat(x);
            c = mix(c, kWhite, 0.55f * shine + (y < kBarTop + 3.5f ? 0.3f : 0.0f));
            return c;
        });
        fill.outlined(wantedStars(), vertical(kWhite, kAmberLight, 13, 22), 0.7f);
        fill.paint(wantedDividers(), solid(kInk), 0.8f);
        b.frames.push_back(bankFrame(fill.done()));
        b.sprites.push_back(oneFrameSprite(static_cast<uint16_t>(f), 0, 0));
    }
    Art flash(kWantedW, kWantedH);
    Mask halo = wantedBar().grown(2.0f);
    halo.cut(wantedBar().grown(0.5f));
    flash.glow(halo, Rgba::rgb(255, 90, 70), 1.0f);
    flash.glow(wantedBar(), Rgba::rgb(255, 200, 190), 0.45f);
    flash.glow(wantedStars().grown(1.0f), kWhite, 0.7f);
    b.frames.push_back(bankFrame(flash.done()));
    b.sprites.push_back(oneFrameSprite(5, 0, 0));
    return b;
}

// Two cars meeting nose to nose, the impact burst between them; rows 17..21 stay
// clear for the count drawn over them.
Canvas crashIcon() {
    const int W = 32, H = 22;
    auto car = [](bool right) {
        Mask m(32, 22);
        std::vector<Point> body{{1.5f, 15},    {2, 11},     {5.5f, 10}, {8, 6.5f},
                                {12.5f, 6.5f}, {14.5f, 10}, {14.5f, 15}};
        std::vector<Point> glass{{6.6f, 10}, {8.6f, 7.8f}, {12, 7.8f}, {13.2f, 10}};
        if (right) {
            for (Point& p : body) p.x = 32 - p.x;
        }
        m.poly(body);
        m.circle(right ? 32 - 5 : 5, 15, 2.2f).circle(right ? 32 - 11.5f : 11.5f, 15, 2.2f);
        return m;
    };
    Mask left = car(false), right = car(true);
    Art a(W, H);
    a.outlined(left, vertical(kWhite, kSilverDark, 6, 17), 1.0f);
    a.outlined(right, vertical(kAmberLight, kAmberBottom, 6, 17), 1.0f);
    Mask burst(W, H);
    burst.poly(rotated(starPoints(16, 8.5f, 7.5f, 3.2f, 7), {16, 8.5f}, 10));
    a.outlined(burst, vertical(kWhite, Rgba::rgb(255, 210, 60), 2, 15), 1.0f);
    return a.done();
}

}  // namespace

KORVANE_GENERATOR(hudBanks) {
    out.add("textures\\rpm.bsp", writeBsp(rpmBank()));
    out.add("textures\\font_pos.bsp", writeBsp(fontPosBank()));
    out.add("textures\\nitro.bsp", writeBsp(nitroBank()));
    out.add("textures\\wanted.bsp", writeBsp(wantedBank()));
    BspBank icon;
    icon.frames.push_back(bankFrame(crashIcon()));
    icon.sprites.push_back(oneFrameSprite(0, -16, 0));
    out.add("textures\\beatemall_icon.bsp", writeBsp(icon));
}

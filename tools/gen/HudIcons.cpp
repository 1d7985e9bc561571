// The race HUD's ".rle" pictures: turn signs, pursuer icon and arrows, boost and
// pick-up icons, the minimap dot, the place markers over the cars and the icons that
// are loaded with them. No words: signs and labels are pictograms, places digits.
//
// Where each is drawn (240 x 320 screen), which fixes its size and storage:
// - "vir_g", "eping_g": 48 x 48, top-left at (96, 58), rows top-down (blitKeyed;
//   mirrored for a right turn), so they show a left bend and a left hairpin.
// - "copchase": 24 x 18, centred on the point inward of its arrow; "cop*" arrows
//   15 x 15 centred on the screen border toward a pursuer. Both go through flipped
//   blits, so their rows are stored bottom-up.
// - "nitro{1,2,3}_0{1,2,3}": 40 x 40, right edge at x 230, bottom at y 260, flipped;
//   the three frames open the icon (small, larger, full) for boost levels 1 to 3.
// - "RaceTxt\n2o_0{1,2,3}": 48 x 28 at x 0 with its bottom at y 290, flipped,
//   opening from the bottom-left corner.
// - "minimapdot": the 8 x 8 mask laid at (26, 72): blue 31 the dot's colour, 26..30
//   its soft edge, 8 the black rim, 0 outside.
// - "1st2nd3rd_ingame": 10 frames of 40 x 22, drawn from (x - 20, y - 42) over a
//   car, rows bottom-up (a strip): places 1 to 8 (medal colours for 1 to 3), the
//   police race's leader (a red target) and any other car (a plain pointer).
// - Loaded but not drawn, stored bottom-up like the HUD's other icons: "camera"
//   20 x 16, "igm_softkey" 11 x 11 (the soft-key corner), "wanted{grey,blue,violet,
//   red,flare}" 16 x 16 (level badges and the flare), "RaceTxt\icon_exclaim0{1,2}"
//   and "icon_skull0{1,2}" 24 x 24 (a plain and a lit frame each).
#include <cmath>
#include <string>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/TextureWriter.h"
#include "tools/gen/HudArt.h"

using namespace hudart;

namespace {

const std::string kHud = "textures\\interf\\hud\\";
const std::string kRaceTxt = "textures\\interf\\RaceTxt\\";

// A diamond road sign with rounded corners.
std::vector<Point> diamond(float cx, float cy, float half, float corner) {
    std::vector<Point> p;
    const float d = half - corner * 1.4142f;
    for (int k = 0; k < 4; ++k) {
        const float dir = -90.0f + 90.0f * k;  // up, right, down, left
        const auto pts =
            arcPoints(cx + d * std::cos(dir * 3.14159265f / 180),
                      cy + d * std::sin(dir * 3.14159265f / 180), corner, dir - 45, dir + 45, 6);
        p.insert(p.end(), pts.begin(), pts.end());
    }
    return p;
}

Canvas turnSign(bool hairpin) {
    const int S = 48;
    Mask face(S, S);
    face.poly(diamond(24, 24, 23, 3.5f));
    Mask inner(S, S);
    inner.poly(diamond(24, 24, 19.5f, 2.5f));
    Mask border = face;
    border.cut(inner);
    Art a(S, S);
    a.outlined(face, vertical(kAmberLight, kAmberTop, 2, 46), 1.0f);
    // The inner rim: dark for a bend, red for a hairpin.
    Mask rim(S, S);
    rim.poly(diamond(24, 24, 20.5f, 2.5f));
    rim.cut(Mask(S, S).poly(diamond(24, 24, 18.5f, 2.2f)));
    a.paint(rim, solid(hairpin ? kPoliceRed : kInk));
    Mask arrow(S, S);
    if (hairpin) {
        std::vector<Point> path{{29, 36}, {29, 22}};
        const auto top = arcPoints(23.5f, 22, 5.5f, 0, -180, 12);
        path.insert(path.end(), top.begin(), top.end());
        path.push_back({18, 28.5f});
        path.push_back({18, 33.5f});
        arrowPath(arrow, path, 4.2f, 7, 10);
    } else {
        std::vector<Point> path{{27, 37}, {27, 25}};
        const auto bend = arcPoints(17, 25, 10, 0, -45, 8);
        path.insert(path.end(), bend.begin(), bend.end());
        path.push_back({17.5f, 12.5f});
        arrowPath(arrow, path, 4.4f, 8, 11);
    }
    a.paint(arrow, solid(kInk));
    return a.done();
}

// Police car seen from the front: body, windscreen, light bar, headlights.
Canvas copChase() {
    const int W = 24, H = 18;
    Mask body(W, H);
    body.roundRect(2, 7, 22, 15.5f, 2.5f);
    body.poly({{5, 8}, {7.5f, 3.5f}, {16.5f, 3.5f}, {19, 8}});
    body.rect(3.5f, 14, 7, 17).rect(17, 14, 20.5f, 17);  // wheels
    Art a(W, H);
    a.outlined(body, vertical(kWhite, kSilverDark, 3, 16), 1.0f);
    Mask glass(W, H);
    glass.poly({{7, 8}, {8.6f, 4.8f}, {15.4f, 4.8f}, {17, 8}});
    a.paint(glass, vertical(kSteelLight, kSteelBottom, 4.8f, 8));
    Mask red(W, H), blue(W, H);
    red.roundRect(7.5f, 1, 11.8f, 3.8f, 1);
    blue.roundRect(12.2f, 1, 16.5f, 3.8f, 1);
    a.outlined(red, solid(kPoliceRed), 0.8f);
    a.outlined(blue, solid(kPoliceBlue), 0.8f);
    Mask lamps(W, H);
    lamps.circle(5.5f, 11, 1.6f).circle(18.5f, 11, 1.6f);
    a.paint(lamps, solid(kAmberLight));
    Mask grille(W, H);
    grille.rect(9, 10.2f, 15, 12.2f);
    a.paint(grille, solid(kInk));
    return a.done();
}

// An arrow pointing up, turned clockwise by turns x 45 degrees.
Canvas copArrow(int turns) {
    const int S = 15;
    const Point c{7.5f, 7.5f};
    std::vector<Point> up{{7.5f, 0.8f}, {14, 8}, {10, 8}, {10, 14}, {5, 14}, {5, 8}, {1, 8}};
    if (turns & 1) up = scaled(up, c, 0.92f);
    Mask m(S, S);
    m.poly(rotated(up, c, 45.0f * turns));
    Art a(S, S);
    a.outlined(m, vertical(Rgba::rgb(255, 150, 130), kPoliceRed, 1, 13), 1.0f);
    return a.done();
}

Canvas cameraIcon() {
    const int W = 20, H = 16;
    Mask body(W, H);
    body.roundRect(1.5f, 5, 14, 14.5f, 1.5f);
    body.poly({{14, 8}, {18.5f, 5.5f}, {18.5f, 14}, {14, 11.5f}});
    body.circle(5, 3.5f, 2.5f).circle(10.5f, 3.5f, 2.5f);
    Art a(W, H);
    a.outlined(body, vertical(kSteelLight, kSteelTop, 1, 15), 1.0f);
    Mask lens(W, H);
    lens.circle(7.8f, 9.8f, 2.6f);
    a.outlined(lens, vertical(kAmberLight, kAmber, 7, 12.5f), 0.7f);
    return a.done();
}

// The soft-key corner of the menus: an amber triangle in the bottom-right corner.
Canvas softKeyCorner() {
    const int S = 11;
    Mask m(S, S);
    m.poly({{10.5f, 1.5f}, {10.5f, 10.5f}, {1.5f, 10.5f}});
    Art a(S, S);
    a.outlined(m, vertical(kAmberLight, kAmber, 2, 10), 0.9f);
    return a.done();
}

Canvas wantedBadge(const Rgba& light, const Rgba& dark, bool flare) {
    const int S = 16;
    Art a(S, S);
    if (flare) {
        Mask rays(S, S);
        for (int i = 0; i < 8; ++i) {
            const float ang = i * 45.0f * 3.14159265f / 180;
            rays.line({8, 8}, {8 + 7.5f * std::cos(ang), 8 + 7.5f * std::sin(ang)},
                      i & 1 ? 1.2f : 2.0f);
        }
        a.glow(Mask(S, S).circle(8, 8, 6.5f), kPoliceRed, 0.8f);
        a.paint(rays, solid(Rgba::rgb(255, 200, 160)));
        a.paint(Mask(S, S).circle(8, 8, 3.2f), solid(kWhite));
        return a.done();
    }
    Mask star(S, S);
    star.poly(starPoints(8, 8.6f, 7.6f, 3.4f));
    a.outlined(star, vertical(light, dark, 1, 15), 0.9f);
    a.paint(Mask(S, S).circle(8, 8.8f, 1.8f), solid(dark));
    return a.done();
}

// A round badge with an upright nitro bottle whose flames burst out below it and
// one chevron per boost level at its side; open is 0..2 (the opening frames).
Canvas nitroIcon(int level, int open) {
    const int S = 40;
    const Rgba flame[3][2] = {
        {kNitroCyan, kNitroBlue},
        {Rgba::rgb(255, 170, 255), Rgba::rgb(160, 50, 255)},
        {Rgba::rgb(255, 240, 140), Rgba::rgb(255, 80, 0)},
    };
    const float k = open == 0 ? 0.55f : open == 1 ? 0.8f : 1.0f;
    const Point c{20, 20};
    auto sc = [&](std::vector<Point> p) { return scaled(p, c, k); };
    Mask disc(S, S);
    disc.circle(20, 20, 18 * k);
    Mask flames(S, S);
    flames.poly(sc({{12.5f, 25},
                    {14, 33},
                    {16.5f, 29.5f},
                    {18, 36.5f},
                    {20, 31},
                    {22, 36.5f},
                    {23.5f, 29.5f},
                    {26, 33},
                    {27.5f, 25}}));
    Mask bottle(S, S);
    bottle.poly(sc({{15, 11}, {17, 8.5f}, {23, 8.5f}, {25, 11}, {25, 26}, {15, 26}}));
    bottle.poly(sc({{18, 4.5f}, {22, 4.5f}, {22, 9}, {18, 9}}));
    bottle.poly(sc({{16.5f, 3}, {23.5f, 3}, {23.5f, 5.2f}, {16.5f, 5.2f}}));
    Mask band(S, S);
    band.poly(sc({{15, 14}, {25, 14}, {25, 17.5f}, {15, 17.5f}}));
    Mask shine(S, S);
    shine.poly(sc({{16.6f, 19}, {18.2f, 19}, {18.2f, 24.5f}, {16.6f, 24.5f}}));
    Art a(S, S);
    a.outlined(disc, vertical(kSteelTop, kSteelBottom, 2, 38), 1.0f);
    a.glow(Mask(S, S).circle(20, 27 * k + 20 * (1 - k), 12 * k), flame[level][1], 0.45f);
    a.outlined(flames,
               vertical(kWhite, flame[level][0], 25 * k + 20 * (1 - k), 36 * k + 20 * (1 - k)),
               0.8f);
    a.outlined(bottle, vertical(flame[level][0], flame[level][1], 4, 26), 0.9f);
    a.paint(band, solid(kWhite));
    a.paint(shine, solid(kWhite), 0.7f);
    Mask chevrons(S, S);
    for (int i = 0; i <= level; ++i) {
        const float y = 27 - i * 4.0f;
        chevrons.poly(sc({{28.5f, y},
                          {32, y - 3.2f},
                          {35.5f, y},
                          {35.5f, y + 1.8f},
                          {32, y - 1.4f},
                          {28.5f, y + 1.8f}}));
    }
    a.outlined(chevrons, solid(kAmberLight), 0.7f);
    return a.done();
}

// The nitro pick-up: a plus and a bottle lying down; open is 0..2.
Canvas n2oIcon(int open) {
    const int W = 48, H = 28;
    const float k = open == 0 ? 0.5f : open == 1 ? 0.78f : 1.0f;
    const Point c{1, 27};  // opens from the bottom-left corner
    auto sc = [&](std::vector<Point> p) { return scaled(p, c, k); };
    Mask plus(W, H);
    plus.poly(sc({{4, 12},
                  {9, 12},
                  {9, 7},
                  {13, 7},
                  {13, 12},
                  {18, 12},
                  {18, 16},
                  {13, 16},
                  {13, 21},
                  {9, 21},
                  {9, 16},
                  {4, 16}}));
    Mask bottle(W, H);
    bottle.poly(sc({{21, 8}, {40, 8}, {43, 11}, {43, 17}, {40, 20}, {21, 20}, {19, 18}, {19, 10}}));
    bottle.poly(sc({{43, 12}, {46.5f, 12}, {46.5f, 16}, {43, 16}}));
    Art a(W, H);
    a.outlined(plus, vertical(kAmberLight, kAmber, 7 * k, 27), 1.0f);
    a.outlined(bottle, vertical(kNitroCyan, kNitroBlue, 8, 27), 1.0f);
    Mask band(W, H);
    band.poly(sc({{25, 8}, {29, 8}, {29, 20}, {25, 20}}));
    a.paint(band, solid(kWhite));
    Mask shine(W, H);
    shine.poly(sc({{30, 10}, {39, 10}, {39, 11.5f}, {30, 11.5f}}));
    a.paint(shine, solid(Rgba::rgb(230, 250, 255)), 0.8f);
    return a.done();
}

std::vector<uint8_t> minimapDot() {
    std::vector<uint16_t> texels(64, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float d = std::hypot(x + 0.5f - 4, y + 0.5f - 4);
            uint16_t blue = 0;
            if (d < 2.2f)
                blue = 31;
            else if (d < 2.8f)
                blue = 27;
            else if (d < 3.9f)
                blue = 8;
            texels[y * 8 + x] = blue;
        }
    return writeRleTexels(texels, 8, 8);
}

Canvas exclaimIcon(bool lit) {
    const int S = 24;
    Mask tri(S, S);
    tri.poly({{12, 1.5f}, {23, 21.5f}, {1, 21.5f}});
    Mask mark(S, S);
    mark.poly({{10.3f, 7}, {13.7f, 7}, {13, 15}, {11, 15}}).circle(12, 18.2f, 1.7f);
    Art a(S, S);
    if (lit) a.glow(Mask(S, S).circle(12, 13, 11), kAmberLight, 0.4f);
    a.outlined(tri, vertical(lit ? kWhite : kAmberLight, lit ? kAmberTop : kAmber, 2, 21), 1.0f);
    a.paint(mark, solid(kInk));
    return a.done();
}

Canvas skullIcon(bool lit) {
    const int S = 24;
    Mask skull(S, S);
    skull.ellipse(12, 10, 9, 8.5f);
    skull.roundRect(7, 13, 17, 21, 2);
    Mask holes(S, S);
    holes.ellipse(8.5f, 11, 2.6f, 2.8f).ellipse(15.5f, 11, 2.6f, 2.8f);
    holes.poly({{12, 13.5f}, {13.6f, 16.5f}, {10.4f, 16.5f}});
    holes.rect(9.3f, 18.5f, 10.3f, 21).rect(11.5f, 18.5f, 12.5f, 21).rect(13.7f, 18.5f, 14.7f, 21);
    Art a(S, S);
    a.outlined(skull, vertical(kWhite, kSilver, 2, 21), 1.0f);
    a.paint(holes, solid(kInk));
    if (lit) {
        Mask eyes(S, S);
        eyes.circle(8.5f, 11.2f, 1.3f).circle(15.5f, 11.2f, 1.3f);
        a.paint(eyes, solid(kPoliceRed));
        a.glow(eyes.grown(1.2f), kPoliceRed, 0.6f);
    }
    return a.done();
}

// The tag over a car: a badge (a place, a target or a plain pointer) above a
// pointer triangle whose tip is at the frame's bottom centre.
Canvas placeMarker(int frame) {
    const int W = 40, H = 22;
    Art a(W, H);
    Mask pointer(W, H);
    pointer.poly({{15.5f, 14}, {24.5f, 14}, {20, 21}});
    if (frame == 9) {
        a.outlined(pointer, vertical(kSteelLight, kSteelTop, 14, 21), 1.0f);
        return a.done();
    }
    Rgba light = kSilver, dark = kSteelLight, digit = kInk;
    if (frame == 0) light = kGold, dark = kGoldDark;
    if (frame == 1) light = kWhite, dark = kSilverDark;
    if (frame == 2) light = kBronze, dark = kBronzeDark;
    if (frame >= 3 && frame <= 7)
        light = Rgba::rgb(150, 174, 206), dark = kSteelTop, digit = kWhite;
    if (frame == 8) {
        Mask target(W, H);
        target.ring(20, 8, 6.2f, 2.4f);
        target.line({20, 0.5f}, {20, 4.5f}, 1.6f).line({20, 11.5f}, {20, 15.5f}, 1.6f);
        target.line({12.5f, 8}, {16.5f, 8}, 1.6f).line({23.5f, 8}, {27.5f, 8}, 1.6f);
        target.circle(20, 8, 1.6f);
        a.outlined(target, solid(kPoliceRed), 1.0f);
        return a.done();
    }
    Mask badge(W, H);
    badge.circle(20, 8.5f, 8).add(pointer);
    a.outlined(badge, vertical(light, dark, 0.5f, 21), 1.0f);
    Mask number(W, H);
    const float adv = advanceOf(kBoldFont, 14, '1' + frame);
    number.glyph(kBoldFont, 14, '1' + frame, 20 - adv / 2, 13.6f);
    a.paint(number, solid(digit));
    return a.done();
}

}  // namespace

KORVANE_GENERATOR(hudIcons) {
    out.add(kHud + "vir_g.rle", keyedRle(turnSign(false), false));
    out.add(kHud + "eping_g.rle", keyedRle(turnSign(true), false));
    out.add(kHud + "copchase.rle", keyedRle(copChase(), true));
    const char* arrows[8] = {"copup",   "copupright",  "copright", "copdownright",
                             "copdown", "copdownleft", "copleft",  "copupleft"};
    for (int i = 0; i < 8; ++i) out.add(kHud + arrows[i] + ".rle", keyedRle(copArrow(i), true));
    out.add(kHud + "camera.rle", keyedRle(cameraIcon(), true));
    out.add(kHud + "igm_softkey.rle", keyedRle(softKeyCorner(), true));
    out.add(kHud + "wantedgrey.rle", keyedRle(wantedBadge(kSilver, kSilverDark, false), true));
    out.add(kHud + "wantedblue.rle",
            keyedRle(wantedBadge(Rgba::rgb(150, 190, 255), kPoliceBlue, false), true));
    out.add(kHud + "wantedviolet.rle",
            keyedRle(wantedBadge(Rgba::rgb(220, 160, 255), Rgba::rgb(130, 40, 220), false), true));
    out.add(kHud + "wantedred.rle",
            keyedRle(wantedBadge(Rgba::rgb(255, 170, 150), kPoliceRed, false), true));
    out.add(kHud + "wantedflare.rle", keyedRle(wantedBadge(kWhite, kPoliceRed, true), true));
    for (int level = 0; level < 3; ++level)
        for (int open = 0; open < 3; ++open)
            out.add(kHud + "nitro" + std::to_string(level + 1) + "_0" + std::to_string(open + 1) +
                        ".rle",
                    keyedRle(nitroIcon(level, open), true));
    out.add(kHud + "minimapdot.rle", minimapDot());
    out.add(kRaceTxt + "icon_exclaim01.rle", keyedRle(exclaimIcon(false), true));
    out.add(kRaceTxt + "icon_exclaim02.rle", keyedRle(exclaimIcon(true), true));
    out.add(kRaceTxt + "icon_skull01.rle", keyedRle(skullIcon(false), true));
    out.add(kRaceTxt + "icon_skull02.rle", keyedRle(skullIcon(true), true));
    for (int open = 0; open < 3; ++open)
        out.add(kRaceTxt + "n2o_0" + std::to_string(open + 1) + ".rle",
                keyedRle(n2oIcon(open), true));
    std::vector<Canvas> markers;
    for (int f = 0; f < 10; ++f) markers.push_back(placeMarker(f));
    out.add("textures\\interf\\1st2nd3rd_ingame.rle", stripRle(markers));
}

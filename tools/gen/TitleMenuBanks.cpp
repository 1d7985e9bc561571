// The title menu's banks: its big font, the selection bar, the soft-key icons and
// the arrows, and the tip page's rule. Dark steel with amber for what is selected
// or pressable, as the widget menus' images.
#include "tools/gen/TitleMenuBanks.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/gen/BspArt.h"
#include "tools/gen/SpriteFontBanks.h"
#include "tools/gen/VectorArt.h"

namespace {

constexpr int kScale = 4;  // drawn large, then reduced

const Rgba kAmberDeep = Rgba::rgb(52, 20, 0);
const Rgba kAmber = Rgba::rgb(255, 164, 0);
const Rgba kAmberLight = Rgba::rgb(255, 226, 140);
const Rgba kAmberWhite = Rgba::rgb(255, 248, 222);
const Rgba kSteelInk = Rgba::rgb(10, 14, 22);
const Rgba kSteel = Rgba::rgb(78, 100, 130);
const Rgba kSteelWhite = Rgba::rgb(226, 236, 250);

// Shade pictures use the red channel as the palette position (0 dark .. 1 light).
Rgba shade(float v, float alpha = 1.0f) {
    return {v, v, v, alpha};
}

// The palettes that recolour a shade picture: 0 steel, 1 amber.
std::vector<BspPalette> steelAndAmber() {
    return {rampPalette({{0, kSteelInk}, {0.55f, kSteel}, {1, kSteelWhite}}),
            rampPalette({{0, kAmberDeep}, {0.55f, kAmber}, {1, kAmberWhite}})};
}

// A sprite of one frame placed at (dx, dy) from the drawing point.
BspSprite placed(uint16_t frame, int dx, int dy) {
    return BspSprite{{BspPart{frame, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 0}}};
}

// --- the selection bar

constexpr int kBarW = 204, kBarH = 18;

// An amber bar lit from above, brightest in the middle, with a rim, chevrons at both
// ends pointing in at the item, and square-cut pixel edges so that it draws as copies.
Canvas selectionBar() {
    const float s = kScale, w = kBarW * s, h = kBarH * s;
    Canvas c(kBarW * kScale, kBarH * kScale);
    c.fillPolygon(roundedRectPoints(0, 0, w, h, 3 * s), kAmberDeep);
    Canvas body(c.width(), c.height());
    const Canvas inner = shapeMask(c.width(), c.height(),
                                   roundedRectPoints(1 * s, 1 * s, w - 1 * s, h - 1 * s, 2 * s));
    paintThrough(body, inner, Rgba::rgb(255, 204, 84), Rgba::rgb(204, 96, 0), s, h - s);
    for (int x = 0; x < body.width(); ++x)
        for (int k = 0; k < kScale; ++k)
            body.blend(x, kScale + k, kAmberLight, inner.at(x, kScale + k).a * 0.9f);
    // Darker towards both ends.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = std::abs((x + 0.5f) / w - 0.5f) * 2;
            Rgba b = body.at(x, y);
            if (b.a <= 0) continue;
            const float dark = std::clamp((u - 0.55f) / 0.45f, 0.0f, 1.0f) * 0.45f;
            b = mix(b, kAmberDeep.withAlpha(b.a), dark);
            c.blend(x, y, b, 1);
        }
    for (int side = -1; side <= 1; side += 2) {
        const float tip = w / 2 + side * 86 * s, back = tip + side * 5 * s, cy = h / 2;
        c.fillPolygon({{back, cy - 5 * s},
                       {back + side * 2.2f * s, cy - 5 * s},
                       {tip + side * 2.2f * s, cy},
                       {back + side * 2.2f * s, cy + 5 * s},
                       {back, cy + 5 * s},
                       {tip, cy}},
                      kAmberWhite);
    }
    Canvas small = c.downsample(kScale);
    // Nearly opaque edge pixels become opaque and faint ones clear: the bar stays a
    // shape of whole pixels with few blends.
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            Rgba& p = small.at(x, y);
            p.a = p.a >= 0.6f ? 1.0f : p.a < 0.25f ? 0.0f : p.a;
        }
    return small;
}

// --- the soft-key icons: a key cap with a tick (confirm) or a return arrow (back)

constexpr int kKeyW = 22, kKeyH = 17;

Canvas keyCap(bool confirm) {
    const float s = kScale, w = kKeyW * s, h = kKeyH * s;
    Canvas c(kKeyW * kScale, kKeyH * kScale);
    c.fillPolygon(roundedRectPoints(0, 0, w, h, 4 * s), shade(0.02f));
    fillGradient(c, roundedRectPoints(1.2f * s, 1.2f * s, w - 1.2f * s, h - 1.2f * s, 3 * s),
                 shade(0.72f), shade(0.38f), 0, h);
    // A lit top edge on the cap.
    c.fillRect(4 * s, 1.6f * s, w - 4 * s, 2.4f * s, shade(0.9f, 0.8f));
    const Rgba ink = shade(1.0f);
    const Rgba edge = shade(0.08f);
    auto drawSymbol = [&](const Rgba& col, float grow) {
        if (confirm) {
            // A tick.
            c.line({7 * s, 8.6f * s}, {10 * s, 11.8f * s}, (2.4f + grow) * s, col);
            c.line({10 * s, 11.8f * s}, {15.6f * s, 4.8f * s}, (2.4f + grow) * s, col);
        } else {
            // A return arrow: a shaft that turns down, and its head pointing left.
            c.line({15.5f * s, 4.5f * s}, {15.5f * s, 9 * s}, (2.2f + grow) * s, col);
            c.line({15.5f * s, 9 * s}, {9 * s, 9 * s}, (2.2f + grow) * s, col);
            const float g = grow * s * 0.6f;
            c.fillPolygon({{5 * s - g, 9 * s}, {10 * s + g, 5 * s - g}, {10 * s + g, 13 * s + g}},
                          col);
        }
    };
    drawSymbol(edge, 1.4f);
    drawSymbol(ink, 0);
    return c.downsample(kScale);
}

// --- arrows

// A triangle with a dark rim, lit towards its tip. dir: 0 up, 1 down, 2 left, 3 right.
Canvas arrow(int w, int h, int dir) {
    const float s = kScale, W = w * s, H = h * s, m = 0.9f * s;
    Canvas c(w * kScale, h * kScale);
    auto tri = [&](float inset) -> std::vector<Point> {
        const float i = inset;
        switch (dir) {
            case 0:
                return {{W / 2, i}, {W - i, H - i}, {i, H - i}};
            case 1:
                return {{i, i}, {W - i, i}, {W / 2, H - i}};
            case 2:
                return {{i, H / 2}, {W - i, i}, {W - i, H - i}};
            default:
                return {{i, i}, {W - i, H / 2}, {i, H - i}};
        }
    };
    c.fillPolygon(tri(0), shade(0.03f));
    const Point tip = dir == 0   ? Point{W / 2, 0}
                      : dir == 1 ? Point{W / 2, H}
                      : dir == 2 ? Point{0, H / 2}
                                 : Point{W, H / 2};
    const Point base = dir == 0   ? Point{W / 2, H}
                       : dir == 1 ? Point{W / 2, 0}
                       : dir == 2 ? Point{W, H / 2}
                                  : Point{0, H / 2};
    paintThroughLinear(c, shapeMask(c.width(), c.height(), tri(m * 1.6f)), tip, base, shade(1.0f),
                       shade(0.5f));
    return c.downsample(kScale);
}

// --- the rule of the tip page

constexpr int kRuleW = 240, kRuleH = 5;

Canvas redline() {
    Canvas c(kRuleW, kRuleH);
    // Glow, a bright edge, the red core and a dark lower edge.
    const Rgba rows[kRuleH] = {Rgba::rgb(255, 40, 20, 0.3f), Rgba::rgb(255, 150, 70, 0.95f),
                               Rgba::rgb(255, 48, 16), Rgba::rgb(150, 8, 0, 0.95f),
                               Rgba::rgb(255, 40, 20, 0.22f)};
    for (int x = 0; x < kRuleW; ++x) {
        // Amber towards the middle, red at the ends; the ends fade out.
        const float u = std::abs((x + 0.5f) / kRuleW - 0.5f) * 2;
        const float warm = std::clamp(1 - u * 1.3f, 0.0f, 1.0f);
        const float fade = std::clamp((1 - u) / 0.12f, 0.0f, 1.0f);
        for (int y = 0; y < kRuleH; ++y) {
            Rgba col = rows[y];
            if (y == 2) col = mix(col, Rgba::rgb(255, 150, 20), warm * 0.8f);
            c.at(x, y) = col.withAlpha(col.a * fade);
        }
    }
    return c;
}

}  // namespace

BspBank makeBigFont() {
    // 0 plain, 1 shadow and accent, 2 selected (5-bit fill and outline colours).
    return makeSpriteFont(
        {"DejaVuSans-Bold.ttf",
         14,
         1,
         {{{30, 31, 31}, {1, 2, 4}}, {{31, 21, 2}, {7, 3, 0}}, {{31, 31, 27}, {11, 4, 0}}},
         true});
}

BspBank makeBodyFont() {
    return makeSpriteFont({"DejaVuSans.ttf",
                           12,
                           0,
                           {{{31, 31, 31}, {31, 31, 31}},
                            {{22, 26, 31}, {22, 26, 31}},
                            {{31, 22, 4}, {31, 22, 4}},
                            {{20, 20, 20}, {20, 20, 20}}}});
}

BspBank makeDisplayFont() {
    return makeSpriteFont({"DejaVuSansCondensed-BoldOblique.ttf",
                           18,
                           1,
                           {{{31, 31, 31}, {1, 1, 3}},
                            {{20, 26, 31}, {0, 2, 6}},
                            {{31, 27, 8}, {4, 2, 0}},
                            {{21, 21, 21}, {2, 2, 2}},
                            {{31, 8, 4}, {6, 0, 0}},
                            {{31, 20, 2}, {8, 3, 0}}}});
}

BspBank makeSelectionBar() {
    BspBank bank;
    bank.frames.push_back(frameFromCanvas(selectionBar(), true));
    bank.sprites.push_back(placed(0, -kBarW / 2, -kBarH / 2));
    return bank;
}

BspBank makeSoftKeyIcons() {
    BspBank bank;
    bank.palettes = steelAndAmber();
    bank.frames.push_back(indexedFrameFromShade(keyCap(true)));
    bank.frames.push_back(indexedFrameFromShade(keyCap(false)));
    bank.sprites.push_back(placed(0, 0, 0));
    bank.sprites.push_back(placed(1, 0, 0));
    return bank;
}

BspBank makeMenuArrows() {
    BspBank bank;
    bank.palettes = steelAndAmber();
    struct Shape {
        int w, h, dir;
    } shapes[6] = {{11, 8, 0}, {11, 8, 1}, {8, 11, 2}, {9, 6, 0}, {9, 6, 1}, {8, 11, 3}};
    for (uint16_t i = 0; i < 6; ++i) {
        bank.frames.push_back(
            indexedFrameFromShade(arrow(shapes[i].w, shapes[i].h, shapes[i].dir)));
        bank.sprites.push_back(placed(i, -shapes[i].w / 2, 0));
    }
    return bank;
}

BspBank makeRedline() {
    BspBank bank;
    bank.frames.push_back(frameFromCanvas(redline(), true));
    bank.sprites.push_back(placed(0, 0, 0));
    return bank;
}

KORVANE_GENERATOR(titleMenuBanks) {
    out.add("textures\\font_big.bsp", writeBsp(makeBigFont()));
    out.add("textures\\selection.bsp", writeBsp(makeSelectionBar()));
    out.add("textures\\softkeys.bsp", writeBsp(makeSoftKeyIcons()));
    out.add("textures\\menu_arrows.bsp", writeBsp(makeMenuArrows()));
    out.add("textures\\redline.bsp", writeBsp(makeRedline()));
    out.add("textures\\font_arial_13pt.bsp", writeBsp(makeBodyFont()));
    out.add("textures\\font_kenyan_coffee_14pt.bsp", writeBsp(makeDisplayFont()));
}

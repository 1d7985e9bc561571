// The widget menus' images under "ui\menu\": the title bar, the list's selection
// bars and arrows, the scroll marks, the pop-up choices and the soft-key corners.
// One look for all of them at 240 x 320: dark steel panels lit from above, with
// amber (the pop-up border's colour) for whatever is selected or pressable.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/ImageWriter.h"

namespace {

const Rgba kSteelLight = Rgba::rgb(78, 100, 130);
const Rgba kSteelTop = Rgba::rgb(46, 62, 84);
const Rgba kSteelBottom = Rgba::rgb(16, 23, 34);
const Rgba kSteelEdge = Rgba::rgb(70, 88, 112);
const Rgba kSteelDim = Rgba::rgb(92, 110, 136);
const Rgba kAmber = Rgba::rgb(255, 170, 0);
const Rgba kAmberLight = Rgba::rgb(255, 222, 128);
const Rgba kAmberTop = Rgba::rgb(255, 186, 44);
const Rgba kAmberBottom = Rgba::rgb(196, 92, 0);
const Rgba kAmberShadow = Rgba::rgb(110, 52, 0);
const Rgba kInk = Rgba::rgb(6, 8, 12);

// Sizes the menus lay out with: the title bar spans the screen; the selection bar is
// the options item's 176 x 16; the list arrows span the bar and the 6 pixels beside
// it on each side (they sit at x 26 of a list whose centred bars start at 32); a
// pop-up choice leaves 6 pixels to each side of the 173-pixel box.
constexpr int kScreenW = 240;
constexpr int kTitleH = 16;
constexpr int kBarW = 176, kBarH = 16;
constexpr int kArrowW = 188, kArrowH = 8;
constexpr int kChoiceW = 161, kChoiceH = 13;
constexpr int kMarkW = 9, kMarkH = 6;
constexpr int kKeySide = 11;

// A rounded rectangle as a polygon (corner arcs of radius r).
std::vector<Point> roundedRect(float x0, float y0, float x1, float y1, float r) {
    std::vector<Point> p;
    const float cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
    const float cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    const float start[4] = {-90, 0, 90, 180};
    constexpr float kPi = 3.14159265f;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 6; ++i) {
            const float a = (start[k] + 15.0f * i) * kPi / 180.0f;
            p.push_back({cx[k] + r * std::cos(a), cy[k] + r * std::sin(a)});
        }
    return p;
}

// Blends a top-to-bottom gradient (rows y0..y1) onto dst through the coverage of mask.
void paintThrough(Canvas& dst, const Canvas& mask, const Rgba& top, const Rgba& bottom, float y0,
                  float y1) {
    for (int y = 0; y < dst.height(); ++y) {
        const float t = std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
        const Rgba c = mix(top, bottom, t);
        for (int x = 0; x < dst.width(); ++x) dst.blend(x, y, c, mask.at(x, y).a);
    }
}

Canvas shape(int w, int h, const std::vector<Point>& polygon) {
    Canvas m(w, h);
    m.fillPolygon(polygon, Rgba{1, 1, 1, 1});
    return m;
}

// A panel: a rounded body with a gradient, a lit top edge and a darker rim.
Canvas panel(int w, int h, float radius, const Rgba& top, const Rgba& bottom, const Rgba& rim,
             const Rgba& light, float alpha) {
    Canvas c(w, h);
    const Canvas outer = shape(w, h, roundedRect(0, 0, w, h, radius));
    const Canvas inner = shape(w, h, roundedRect(1, 1, w - 1, h - 1, radius - 1));
    paintThrough(c, outer, rim.withAlpha(alpha), rim.withAlpha(alpha), 0, h);
    Canvas body(w, h);
    paintThrough(body, inner, top.withAlpha(alpha), bottom.withAlpha(alpha), 1, h - 1);
    // The top inner row catches the light.
    for (int x = 0; x < w; ++x) body.blend(x, 1, light.withAlpha(alpha), inner.at(x, 1).a * 0.8f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (inner.at(x, y).a <= 0) continue;
            Rgba& d = c.at(x, y);
            const Rgba& s = body.at(x, y);
            const float k = inner.at(x, y).a;
            d = mix(d, s, k);
        }
    return c;
}

Canvas titleBar() {
    Canvas c(kScreenW, kTitleH);
    for (int y = 0; y < kTitleH; ++y)
        for (int x = 0; x < kScreenW; ++x) c.at(x, y) = mix(kSteelTop, kSteelBottom, y / 12.0f);
    for (int x = 0; x < kScreenW; ++x) {
        c.at(x, 0) = kSteelLight;
        c.at(x, kTitleH - 3) = mix(kSteelBottom, kInk, 0.5f);
        c.at(x, kTitleH - 2) = kAmber;
        c.at(x, kTitleH - 1) = kAmberShadow;
    }
    // Three slanted stripes at the right end, fading towards the title.
    for (int i = 0; i < 3; ++i) {
        const float x = kScreenW - 10.0f - 9.0f * i;
        const float alpha = 1.0f - 0.3f * i;
        c.fillPolygon({{x, 3}, {x + 5, 3}, {x + 1, 12}, {x - 4, 12}}, kAmber.withAlpha(alpha));
    }
    return c;
}

Canvas selectionBar(bool selected) {
    if (!selected) {
        Canvas c = panel(kBarW, kBarH, 3, kSteelTop, kSteelBottom, kSteelEdge, kSteelLight, 0.8f);
        c.fillRect(2, 3, 4, kBarH - 3, kSteelDim.withAlpha(0.9f));
        return c;
    }
    Canvas c = panel(kBarW, kBarH, 3, kAmberTop, kAmberBottom, kAmberShadow, kAmberLight, 0.95f);
    c.fillRect(2, 3, 4, kBarH - 3, Rgba{1, 1, 1, 0.95f});
    // A chevron at the right end points at what the item opens.
    const float x = kBarW - 10.0f, cy = kBarH / 2.0f;
    c.fillPolygon(
        {{x, cy - 4}, {x + 2, cy - 4}, {x + 6, cy}, {x + 2, cy + 4}, {x, cy + 4}, {x + 4, cy}},
        Rgba{1, 1, 1, 0.95f});
    return c;
}

// A filled triangle pointing up or down, centred in a w x h image, lit towards its apex.
Canvas arrow(int w, int h, float halfWidth, float top, float bottom, bool up, const Rgba& apex,
             const Rgba& base) {
    Canvas c(w, h);
    const float cx = w / 2.0f;
    const float apexY = up ? top : bottom, baseY = up ? bottom : top;
    const Canvas tri = shape(w, h, {{cx, apexY}, {cx + halfWidth, baseY}, {cx - halfWidth, baseY}});
    if (up)
        paintThrough(c, tri, apex, base, top, bottom);
    else
        paintThrough(c, tri, base, apex, top, bottom);
    return c;
}

// A right triangle filling the corner of the key area that the soft key sits in.
Canvas keyCorner(bool left, bool topEdge) {
    const float s = kKeySide;
    auto corner = [&](float inset) {
        const float x0 = inset, x1 = s - inset, y0 = inset, y1 = s - inset;
        const Point cornerPt{left ? x0 : x1, topEdge ? y0 : y1};
        const Point alongX{left ? x1 : x0, topEdge ? y0 : y1};
        const Point alongY{left ? x0 : x1, topEdge ? y1 : y0};
        return std::vector<Point>{cornerPt, alongX, alongY};
    };
    Canvas c(kKeySide, kKeySide);
    c.fillPolygon(corner(0), kAmberShadow);
    paintThrough(c, shape(kKeySide, kKeySide, corner(1.2f)), kAmberLight, kAmber, 0, s);
    return c;
}

void addBmp(DataSink& out, const std::string& name, const Canvas& c, int bits) {
    out.add("ui\\menu\\" + name, writeBmpImage(bmpFromCanvas(c, bits, Rgba::rgb(8, 10, 16))));
}

void addTga(DataSink& out, const std::string& name, const Canvas& c) {
    out.add("ui\\menu\\" + name, writeTgaImage(tgaFromCanvas(c)));
}

}  // namespace

KORVANE_GENERATOR(menuImages) {
    addBmp(out, "toptitlebar.bmp", titleBar(), 8);
    addTga(out, "submenubar_nml.tga", selectionBar(false));
    addTga(out, "submenubar_sel.tga", selectionBar(true));
    // List arrows: amber, brightest at the tip.
    addBmp(out, "arrow_up.bmp", arrow(kArrowW, kArrowH, 6.5f, 0.5f, 7, true, kAmberLight, kAmber),
           4);
    addBmp(out, "arrow_down.bmp",
           arrow(kArrowW, kArrowH, 6.5f, 1, 7.5f, false, kAmberLight, kAmber), 4);
    // Scroll marks: steel where there is nothing more that way, amber where there is.
    addBmp(out, "scroll_up_normal.bmp",
           arrow(kMarkW, kMarkH, 4.5f, 0, 6, true, kSteelLight, kSteelDim), 4);
    addBmp(out, "scroll_down_normal.bmp",
           arrow(kMarkW, kMarkH, 4.5f, 0, 6, false, kSteelLight, kSteelDim), 4);
    addBmp(out, "scroll_up_selected.bmp",
           arrow(kMarkW, kMarkH, 4.5f, 0, 6, true, kAmberLight, kAmber), 4);
    addBmp(out, "scroll_down_selected.bmp",
           arrow(kMarkW, kMarkH, 4.5f, 0, 6, false, kAmberLight, kAmber), 4);
    addBmp(out, "popup_sel_off.bmp",
           panel(kChoiceW, kChoiceH, 3, kSteelTop, kSteelBottom, kSteelEdge, kSteelLight, 1), 8);
    addBmp(out, "popup_sel_on.bmp",
           panel(kChoiceW, kChoiceH, 3, kAmberTop, kAmberBottom, kAmberLight, kAmberLight, 1), 8);
    addBmp(out, "skey_left.bmp", keyCorner(true, false), 4);
    addBmp(out, "skey_right.bmp", keyCorner(false, false), 4);
    addBmp(out, "skey_bottom_left.bmp", keyCorner(true, false), 4);
    addBmp(out, "skey_bottom_right.bmp", keyCorner(false, false), 4);
    addBmp(out, "skey_top_left.bmp", keyCorner(true, true), 4);
    addBmp(out, "skey_top_right.bmp", keyCorner(false, true), 4);
}

// "textures\ladies.bsp": the three companions as illustrated waist-up portraits,
// fully clothed: Jade (a black bob with a green streak, a green racing jacket),
// Roxanne (long auburn waves, a burgundy blazer) and Mika (a blonde ponytail with
// sunglasses pushed up, an orange-and-black racing jacket). Frame i and sprite i
// are companion i; each sprite is drawn at its top-left corner (sprite 2 a little
// to the left of it, for the select screens). 90 x 194 pixels:
// the tip page shows the head and shoulders above its lower rule, the garage
// screens the whole picture down to the screen's bottom.
#include "tools/gen/CompanionPortraits.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/gen/BspArt.h"
#include "tools/gen/VectorArt.h"

namespace {

constexpr int kS = 3;  // drawn at three times the size, then reduced
constexpr float S = kS;

struct Look {
    Rgba skin, skinShadow, skinLight;
    Rgba hair, hairDark, hairLight;
    Rgba iris, lips;
    Rgba jacket, jacketDark, jacketLight, trim;
    Rgba shirt;
};

// Drawing in portrait units (the final pixels); the canvas is kS times larger. The
// head is drawn through a zoom about a point, so that it can be sized apart from the
// body.
class Painter {
  public:
    Painter() : c(kPortraitW * kS, kPortraitH * kS) {}

    void zoom(float k, float ox, float oy) { zk = k, zx = ox, zy = oy; }
    void noZoom() { zk = 1, zx = zy = 0; }
    Point T(Point u) const { return {((u.x - zx) * zk + zx) * S, ((u.y - zy) * zk + zy) * S}; }
    float TY(float y) const { return ((y - zy) * zk + zy) * S; }
    float len(float v) const { return v * zk * S; }

    std::vector<Point> pts(const Path& p) const {
        return p.points(zk * S, zx * (1 - zk) * S, zy * (1 - zk) * S);
    }
    void fill(const Path& p, const Rgba& col) { fillShape(c, pts(p), col); }
    Canvas mask(const Path& p) const { return shapeMask(c.width(), c.height(), pts(p)); }
    // A vertical gradient over a shape, y in portrait units.
    void gradient(const Path& p, const Rgba& top, const Rgba& bottom, float y0, float y1) {
        paintThrough(c, mask(p), top, bottom, TY(y0), TY(y1));
    }
    // A gradient along a direction, inside a mask.
    void linear(const Canvas& m, Point a, Point b, const Rgba& ca, const Rgba& cb) {
        paintThroughLinear(c, m, T(a), T(b), ca, cb);
    }
    // A soft round light or shadow inside a mask (alpha from col.a at the centre to 0 at r).
    void glow(const Canvas& m, float cx, float cy, float r, const Rgba& col, float power = 1.5f) {
        const Point centre = T({cx, cy});
        const float radius = len(r);
        const int x0 = std::max(0, static_cast<int>(centre.x - radius));
        const int x1 = std::min(c.width(), static_cast<int>(centre.x + radius) + 1);
        const int y0 = std::max(0, static_cast<int>(centre.y - radius));
        const int y1 = std::min(c.height(), static_cast<int>(centre.y + radius) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float k = m.at(x, y).a;
                if (k <= 0) continue;
                const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius;
                if (d >= 1) continue;
                c.blend(x, y, col, k * col.a * std::pow(1 - d, power));
            }
    }
    void stroke(Point a, Point b, float width, const Rgba& col) {
        c.line(T(a), T(b), len(width), col);
    }
    // A curved stroke: the cubic from a to d, as short straight pieces.
    void curve(Point a, Point b, Point cc, Point d, float w0, float w1, const Rgba& col) {
        constexpr int n = 14;
        Point prev = a;
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / n, u = 1 - t;
            const Point q{
                u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * cc.x + t * t * t * d.x,
                u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * cc.y + t * t * t * d.y};
            stroke(prev, q, w0 + (w1 - w0) * t, col);
            prev = q;
        }
    }
    void ellipse(float cx, float cy, float rx, float ry, const Rgba& col) {
        const Point q = T({cx, cy});
        c.fillEllipse(q.x, q.y, len(rx), len(ry), col);
    }

    Canvas c;
    float zk = 1, zx = 0, zy = 0;
};

Rgba shadeOf(const Rgba& a, float k) {
    return {a.r * k, a.g * k, a.b * k, a.a};
}

// --- the face, shared by all three

Path facePath() {
    return Path()
        .move(31, 35)
        .cubic(31, 24, 37, 19, 45, 19)
        .cubic(53, 19, 59, 24, 59, 35)
        .cubic(59, 44, 57.5, 51, 54, 56)
        .cubic(51.5, 59.5, 48, 62.5, 45, 62.5)
        .cubic(42, 62.5, 38.5, 59.5, 36, 56)
        .cubic(32.5, 51, 31, 44, 31, 35);
}

void drawNeck(Painter& p, const Look& k) {
    Path neck = Path()
                    .move(37.5f, 58)
                    .line(52.5f, 58)
                    .line(53, 78)
                    .cubic(54, 82, 57, 84.5f, 61, 86.5f)
                    .line(29, 86.5f)
                    .cubic(33, 84.5f, 36, 82, 37, 78);
    p.gradient(neck, k.skinShadow, k.skin, 66, 82);
    // Collarbones.
    p.curve({33, 86}, {37, 84.5f}, {40.5f, 85}, {43, 86.5f}, 0.5f, 0.3f,
            k.skinShadow.withAlpha(0.5f));
    p.curve({57, 86}, {53, 84.5f}, {49.5f, 85}, {47, 86.5f}, 0.5f, 0.3f,
            k.skinShadow.withAlpha(0.5f));
}

void drawEye(Painter& p, const Look& k, float s) {
    const float cx = 45 + s * 6.4f, cy = 41;
    // x of a point dx towards the outer corner.
    auto X = [&](float dx) { return cx + s * dx; };
    Path white = Path()
                     .move(X(-3.4f), cy + 0.5f)
                     .cubic(X(-2.0f), cy - 2.1f, X(2.2f), cy - 2.5f, X(3.7f), cy - 0.5f)
                     .cubic(X(2.6f), cy + 1.7f, X(-1.8f), cy + 2.1f, X(-3.4f), cy + 0.5f);
    // The lid's crease and a little shadow on the socket.
    p.curve({X(-3.2f), cy - 1.6f}, {X(-1.6f), cy - 3.6f}, {X(2.0f), cy - 3.7f},
            {X(3.6f), cy - 1.9f}, 0.35f, 0.25f, k.skinShadow.withAlpha(0.55f));
    p.fill(white, Rgba::rgb(246, 240, 236));
    const Canvas eyeMask = p.mask(white);
    // The iris, its pupil and a catch light, inside the eye.
    Painter iris;
    iris.zoom(p.zk, p.zx, p.zy);
    iris.ellipse(cx + s * 0.2f, cy + 0.1f, 1.75f, 1.75f, k.iris);
    iris.ellipse(cx + s * 0.2f, cy + 0.5f, 1.3f, 0.9f, shadeOf(k.iris, 1.35f).withAlpha(0.5f));
    iris.ellipse(cx + s * 0.2f, cy + 0.1f, 0.75f, 0.75f, Rgba::rgb(12, 8, 8));
    iris.ellipse(cx + s * 0.2f - 0.55f, cy - 0.55f, 0.42f, 0.42f, Rgba::rgb(255, 255, 255, 0.95f));
    for (int y = 0; y < p.c.height(); ++y)
        for (int x = 0; x < p.c.width(); ++x) {
            const float m = eyeMask.at(x, y).a;
            const Rgba& src = iris.c.at(x, y);
            if (m > 0 && src.a > 0) p.c.blend(x, y, src, m);
        }
    // The upper lash line with a small wing, heavier towards the outer corner.
    p.curve({X(-3.5f), cy + 0.4f}, {X(-2.0f), cy - 2.2f}, {X(2.2f), cy - 2.6f},
            {X(3.9f), cy - 0.6f}, 0.45f, 0.9f, Rgba::rgb(28, 16, 14));
    p.stroke({X(3.6f), cy - 0.5f}, {X(5.0f), cy - 1.6f}, 0.6f, Rgba::rgb(28, 16, 14));
    // A soft lower lash line.
    p.curve({X(-2.6f), cy + 1.4f}, {X(-1.0f), cy + 2.2f}, {X(1.8f), cy + 2.0f},
            {X(3.4f), cy + 0.3f}, 0.25f, 0.35f, Rgba::rgb(60, 36, 32, 0.6f));
    // The brow.
    Path brow = Path()
                    .move(X(-4.0f), cy - 3.6f)
                    .cubic(X(-2.0f), cy - 5.4f, X(1.5f), cy - 6.0f, X(4.8f), cy - 4.2f)
                    .cubic(X(1.5f), cy - 5.1f, X(-1.8f), cy - 4.7f, X(-4.0f), cy - 2.7f);
    p.fill(brow, k.hairDark.withAlpha(0.95f));
}

void drawFace(Painter& p, const Look& k) {
    const Path face = facePath();
    p.fill(face, k.skin);
    const Canvas m = p.mask(face);
    // Light from the upper left, shadow towards the right and under the cheekbones.
    p.linear(m, {52, 40}, {60, 44}, k.skinShadow.withAlpha(0.0f), k.skinShadow.withAlpha(0.75f));
    p.glow(m, 39, 32, 11, k.skinLight.withAlpha(0.45f));
    p.glow(m, 45, 63, 8, k.skinShadow.withAlpha(0.35f));
    p.glow(m, 38.5f, 49.5f, 4.2f, Rgba::rgb(232, 110, 110, 0.28f));
    p.glow(m, 51.5f, 49.5f, 4.2f, Rgba::rgb(232, 110, 110, 0.22f));
    drawEye(p, k, -1);
    drawEye(p, k, 1);
    // The nose: a soft side shadow, the tip's light and the nostrils.
    p.curve({46.2f, 42.5f}, {46.4f, 45}, {46.8f, 47}, {47.2f, 49.2f}, 0.7f, 0.5f,
            k.skinShadow.withAlpha(0.35f));
    p.ellipse(44.8f, 49.3f, 1.5f, 1.1f, k.skinLight.withAlpha(0.45f));
    p.curve({42.6f, 50.6f}, {44, 52.1f}, {46, 52.1f}, {47.4f, 50.6f}, 0.45f, 0.45f,
            k.skinShadow.withAlpha(0.55f));
    p.ellipse(43.4f, 51.0f, 0.6f, 0.4f, shadeOf(k.skinShadow, 0.6f).withAlpha(0.6f));
    p.ellipse(46.6f, 51.0f, 0.6f, 0.4f, shadeOf(k.skinShadow, 0.6f).withAlpha(0.6f));
    // The lips.
    const Path upper = Path()
                           .move(40.6f, 55.6f)
                           .cubic(42.4f, 54.9f, 43.7f, 54.4f, 45, 55.2f)
                           .cubic(46.3f, 54.4f, 47.6f, 54.9f, 49.4f, 55.6f)
                           .cubic(47, 56.6f, 43, 56.6f, 40.6f, 55.6f);
    const Path lower = Path()
                           .move(40.6f, 55.6f)
                           .cubic(43, 56.7f, 47, 56.7f, 49.4f, 55.6f)
                           .cubic(48.2f, 59.1f, 41.8f, 59.1f, 40.6f, 55.6f);
    p.fill(lower, k.lips);
    p.fill(upper, shadeOf(k.lips, 0.78f));
    p.curve({40.7f, 55.6f}, {43, 56.8f}, {47, 56.8f}, {49.3f, 55.6f}, 0.35f, 0.35f,
            shadeOf(k.lips, 0.5f));
    // Dimples at the corners of a slight smile.
    p.curve({40.3f, 55.2f}, {40.0f, 55.8f}, {40.2f, 56.4f}, {40.6f, 56.8f}, 0.3f, 0.2f,
            k.skinShadow.withAlpha(0.5f));
    p.curve({49.7f, 55.2f}, {50.0f, 55.8f}, {49.8f, 56.4f}, {49.4f, 56.8f}, 0.3f, 0.2f,
            k.skinShadow.withAlpha(0.5f));
    p.ellipse(45.6f, 57.4f, 1.6f, 0.55f, Rgba::rgb(255, 235, 230, 0.45f));
}

// --- hair

void hairShading(Painter& p, const Path& shape, const Look& k, float top, float bottom) {
    p.gradient(shape, k.hair, k.hairDark, top, bottom);
    const Canvas m = p.mask(shape);
    p.glow(m, 40, 17, 12, k.hairLight.withAlpha(0.55f), 2.0f);
}

void strands(Painter& p, const Look& k, const std::vector<std::array<Point, 4>>& list,
             float alpha) {
    for (const auto& s : list)
        p.curve(s[0], s[1], s[2], s[3], 0.45f, 0.25f, k.hairDark.withAlpha(alpha));
}

void drawBobBack(Painter& p, const Look& k) {
    Path back = Path()
                    .move(45, 11)
                    .cubic(31, 11, 23.5f, 21, 24, 37)
                    .cubic(24.5f, 50, 23, 58, 25.5f, 66)
                    .cubic(29, 67, 33, 66.5f, 37, 65)
                    .line(53, 65)
                    .cubic(57, 66.5f, 61, 67, 64.5f, 66)
                    .cubic(67, 58, 65.5f, 50, 66, 37)
                    .cubic(66.5f, 21, 59, 11, 45, 11);
    p.gradient(back, shadeOf(k.hairDark, 0.8f), shadeOf(k.hairDark, 0.6f), 11, 66);
}

void drawBobFront(Painter& p, const Look& k) {
    // A side-swept fringe, deeper on the left, and the bob framing the face.
    Path front = Path()
                     .move(25.5f, 65)
                     .cubic(23.5f, 54, 25, 46, 24.5f, 36)
                     .cubic(24, 20, 32, 12, 45, 12)
                     .cubic(58, 12, 66, 20, 65.5f, 36)
                     .cubic(65, 46, 66.5f, 54, 64.5f, 65)
                     .cubic(62, 65.5f, 60.5f, 65.5f, 58.5f, 64.5f)
                     .cubic(59.5f, 52, 59, 40, 57.5f, 31)
                     .cubic(55, 27, 52, 25, 49.5f, 24.5f)
                     .cubic(45, 30, 38, 35, 31.5f, 38.5f)
                     .cubic(31.2f, 47, 31.5f, 56, 31.5f, 64.5f)
                     .cubic(29.5f, 65.5f, 27.5f, 65.5f, 25.5f, 65);
    hairShading(p, front, k, 12, 66);
    strands(p, k,
            {{{{49, 14}, {44, 22}, {38, 30}, {32, 37}}},
             {{{54, 15}, {50, 22}, {43, 30}, {35, 36}}},
             {{{58, 19}, {61, 30}, {61.5f, 48}, {61, 63}}},
             {{{28, 24}, {26.5f, 36}, {27, 52}, {27.5f, 64}}}},
            0.6f);
    // The green streak in the fringe.
    Path streak = Path()
                      .move(47, 13.5f)
                      .cubic(44, 21, 39, 29, 33, 36.5f)
                      .cubic(35, 36.5f, 37.5f, 35.5f, 39.5f, 34)
                      .cubic(43.5f, 28, 47.5f, 21, 50, 14);
    p.fill(streak, Rgba::rgb(40, 190, 120, 0.85f));
    p.curve({48.5f, 14.5f}, {45.5f, 21}, {41, 28}, {36, 35}, 0.4f, 0.2f,
            Rgba::rgb(150, 255, 200, 0.7f));
}

void drawWavesBack(Painter& p, const Look& k) {
    Path back = Path()
                    .move(45, 10)
                    .cubic(29, 10, 21, 22, 22, 38)
                    .cubic(22.5f, 50, 17, 58, 19, 72)
                    .cubic(21, 84, 14, 96, 18, 110)
                    .cubic(22, 118, 30, 116, 32, 108)
                    .line(58, 108)
                    .cubic(60, 116, 68, 118, 72, 110)
                    .cubic(76, 96, 69, 84, 71, 72)
                    .cubic(73, 58, 67.5f, 50, 68, 38)
                    .cubic(69, 22, 61, 10, 45, 10);
    p.gradient(back, shadeOf(k.hairDark, 0.9f), shadeOf(k.hairDark, 0.55f), 10, 112);
}

void drawWavesFront(Painter& p, const Look& k) {
    // Parted on the left; waves fall over both shoulders.
    Path left = Path()
                    .move(40, 12.5f)
                    .cubic(30, 13, 24.5f, 22, 25, 36)
                    .cubic(25.5f, 48, 21, 58, 24, 70)
                    .cubic(27, 80, 21, 90, 24, 100)
                    .cubic(26, 106, 31, 108, 34, 104)
                    .cubic(31, 96, 36, 86, 33, 76)
                    .cubic(30.5f, 66, 32.5f, 54, 31.5f, 44)
                    .cubic(31.5f, 36, 33, 27, 40, 12.5f);
    Path right = Path()
                     .move(40, 12.5f)
                     .cubic(54, 11, 65, 18, 65, 34)
                     .cubic(65, 46, 69.5f, 56, 66.5f, 68)
                     .cubic(64, 80, 70, 90, 67, 102)
                     .cubic(65, 109, 59, 111, 56, 106)
                     .cubic(59.5f, 96, 54.5f, 86, 57, 76)
                     .cubic(59.5f, 66, 58.5f, 54, 58.5f, 44)
                     .cubic(58.5f, 34, 54, 27, 47, 24)
                     .cubic(44, 22.5f, 41, 19, 40, 12.5f);
    hairShading(p, left, k, 12, 108);
    hairShading(p, right, k, 12, 110);
    strands(p, k,
            {{{{40, 14}, {50, 16}, {57, 24}, {58.5f, 36}}},
             {{{44, 14}, {55, 15}, {62, 24}, {62.5f, 40}}},
             {{{62, 44}, {66, 56}, {61, 70}, {63, 84}}},
             {{{63, 86}, {66, 94}, {63, 102}, {59, 106}}},
             {{{29, 44}, {24, 56}, {29, 70}, {27, 84}}},
             {{{27, 86}, {24, 94}, {27, 102}, {31, 105}}}},
            0.55f);
    // Bright wave crests.
    for (float y : {52.0f, 74.0f, 94.0f}) {
        p.curve({60.5f, y}, {63.5f, y + 2}, {64.5f, y + 5}, {63, y + 9}, 0.6f, 0.3f,
                k.hairLight.withAlpha(0.55f));
        p.curve({29.5f, y + 3}, {26.5f, y + 5}, {25.5f, y + 8}, {27, y + 12}, 0.6f, 0.3f,
                k.hairLight.withAlpha(0.45f));
    }
}

void drawPonytailBack(Painter& p, const Look& k) {
    // The tail swings out behind the head to the right.
    Path tail = Path()
                    .move(56, 17)
                    .cubic(68, 16, 76, 26, 74, 42)
                    .cubic(72.5f, 56, 77, 66, 72, 80)
                    .cubic(69, 72, 65.5f, 62, 66.5f, 50)
                    .cubic(67.5f, 38, 64, 28, 56, 24);
    p.gradient(tail, k.hair, k.hairDark, 16, 80);
    strands(
        p, k,
        {{{{60, 19}, {70, 24}, {72, 40}, {70.5f, 56}}}, {{{62, 24}, {68, 34}, {68, 50}, {71, 70}}}},
        0.5f);
    // The ears show with the hair pulled back.
    p.ellipse(30.6f, 43, 2.3f, 4.1f, k.skin);
    p.ellipse(59.4f, 43, 2.3f, 4.1f, shadeOf(k.skin, 0.9f));
    p.ellipse(30.9f, 43.4f, 1.1f, 2.4f, k.skinShadow.withAlpha(0.5f));
    p.ellipse(59.1f, 43.4f, 1.1f, 2.4f, k.skinShadow.withAlpha(0.5f));
}

void drawPonytailFront(Painter& p, const Look& k) {
    // Hair drawn back tight, a few loose strands at the temples.
    Path cap = Path()
                   .move(30.5f, 40)
                   .cubic(29, 24, 35, 13, 45, 13)
                   .cubic(55, 13, 61, 24, 59.5f, 40)
                   .cubic(58.5f, 32, 56, 26, 52, 23.5f)
                   .cubic(47, 22, 42, 22, 38, 23.5f)
                   .cubic(34, 26, 31.5f, 32, 30.5f, 40);
    hairShading(p, cap, k, 13, 40);
    strands(p, k,
            {{{{45, 14}, {48, 17}, {53, 19}, {58, 22}}},
             {{{43, 14}, {39, 17}, {35, 21}, {32, 28}}},
             {{{47, 13.5f}, {52, 15}, {56, 18}, {60, 24}}}},
            0.45f);
    p.curve({31.5f, 30}, {29.5f, 38}, {31, 46}, {29.5f, 54}, 0.7f, 0.35f, k.hair);
    p.curve({58.5f, 30}, {60.5f, 38}, {59.5f, 46}, {61, 53}, 0.7f, 0.35f, k.hair);
    // Sunglasses pushed up into the hair.
    for (float s : {-1.0f, 1.0f}) {
        const float cx = 45 + s * 6.8f;
        Path lens = Path()
                        .move(cx - 5.2f, 15.5f)
                        .cubic(cx - 2, 14.2f, cx + 2, 14.2f, cx + 5.2f, 15.5f)
                        .cubic(cx + 5.2f, 19.5f, cx + 3, 21.5f, cx, 21.5f)
                        .cubic(cx - 3, 21.5f, cx - 5.2f, 19.5f, cx - 5.2f, 15.5f);
        p.fill(lens, Rgba::rgb(20, 22, 30));
        const Canvas lm = p.mask(lens);
        p.linear(lm, {cx - 4, 15}, {cx + 4, 21}, Rgba::rgb(255, 190, 60, 0.75f),
                 Rgba::rgb(120, 40, 20, 0.1f));
        p.curve({cx - 4, 16.5f}, {cx - 2, 15.7f}, {cx + 1, 15.6f}, {cx + 3, 16.2f}, 0.35f, 0.3f,
                Rgba::rgb(255, 240, 200, 0.8f));
    }
    p.stroke({43, 15.6f}, {47, 15.6f}, 0.8f, Rgba::rgb(210, 200, 190));
    p.stroke({32.5f, 16.2f}, {30.5f, 19}, 0.8f, Rgba::rgb(210, 200, 190));
    p.stroke({57.5f, 16.2f}, {59.5f, 19}, 0.8f, Rgba::rgb(210, 200, 190));
}

// --- clothes

Path torsoPath() {
    return Path()
        .move(5, 194)
        .line(6, 114)
        .cubic(6, 101, 10, 94, 18, 91)
        .cubic(26, 88, 33, 86.5f, 38, 85.5f)
        .line(52, 85.5f)
        .cubic(57, 86.5f, 64, 88, 72, 91)
        .cubic(80, 94, 84, 101, 84, 114)
        .line(85, 194);
}

void jacketBody(Painter& p, const Look& k) {
    const Path torso = torsoPath();
    p.gradient(torso, k.jacketLight, k.jacketDark, 86, 194);
    const Canvas m = p.mask(torso);
    // Shoulders lit from the upper left, the right side in shadow.
    p.glow(m, 20, 94, 22, k.jacketLight.withAlpha(0.45f));
    p.linear(m, {58, 130}, {88, 138}, Rgba{0, 0, 0, 0}, Rgba::rgb(0, 0, 0, 0.45f));
    // The arms hang beside the body: a shadow between them, and the sleeves' folds.
    for (float s : {-1.0f, 1.0f}) {
        const float x = 45 + s * 26;
        p.curve({x, 112}, {x - s * 0.5f, 136}, {x - s * 1.5f, 164}, {x - s * 2, 194}, 1.3f, 1.6f,
                shadeOf(k.jacketDark, 0.5f).withAlpha(0.85f));
        p.curve({x + s * 1.2f, 112}, {x + s * 0.8f, 136}, {x - s * 0.2f, 164}, {x - s * 0.6f, 194},
                0.5f, 0.5f, k.jacketLight.withAlpha(0.35f));
        p.curve({45 + s * 36, 140}, {45 + s * 33, 144}, {45 + s * 31, 146}, {45 + s * 29, 147},
                0.6f, 0.3f, shadeOf(k.jacketDark, 0.6f).withAlpha(0.5f));
    }
}

void drawRacingJacket(Painter& p, const Look& k, bool stripes) {
    jacketBody(p, k);
    // The open collar and the zip down the middle.
    Path collar = Path()
                      .move(33, 85.5f)
                      .cubic(35, 92, 40, 98, 45, 100)
                      .cubic(50, 98, 55, 92, 57, 85.5f)
                      .line(60, 87)
                      .cubic(58, 96, 52, 104, 45, 106.5f)
                      .cubic(38, 104, 32, 96, 30, 87);
    p.gradient(collar, k.jacketLight, k.jacketDark, 85, 107);
    p.curve({30.5f, 87.5f}, {33, 96}, {39, 103.5f}, {45, 106}, 0.4f, 0.4f, k.trim.withAlpha(0.8f));
    p.curve({59.5f, 87.5f}, {57, 96}, {51, 103.5f}, {45, 106}, 0.4f, 0.4f, k.trim.withAlpha(0.8f));
    p.stroke({45, 106}, {45, 194}, 0.9f, shadeOf(k.jacketDark, 0.5f));
    for (float y = 108; y < 194; y += 2.2f)
        p.stroke({44.3f, y}, {45.7f, y}, 0.35f, Rgba::rgb(190, 196, 204, 0.7f));
    p.fill(Path().move(44, 108).line(46, 108).line(46.4f, 115).line(43.6f, 115),
           Rgba::rgb(220, 226, 232));
    if (stripes) {
        // Two stripes down the outside of each sleeve.
        for (float s : {-1.0f, 1.0f}) {
            for (float o : {0.0f, 3.6f}) {
                const float top = 45 + s * (28 + o), bottom = 45 + s * (35 + o);
                p.fill(
                    Path()
                        .move(top, 89 + o * 0.5f)
                        .line(top + s * 1.8f, 89.6f + o * 0.5f)
                        .cubic(bottom + s * 3.5f, 110, bottom + s * 2.5f, 150, bottom + s * 1.8f,
                               194)
                        .line(bottom, 194)
                        .cubic(bottom + s * 0.6f, 150, bottom + s * 1.6f, 110, top, 89 + o * 0.5f),
                    k.trim.withAlpha(0.9f));
            }
        }
    }
}

void drawBlazer(Painter& p, const Look& k) {
    jacketBody(p, k);
    // The blouse in the neckline, a pendant, then the lapels and the buttons.
    Path blouse = Path().move(35.5f, 85.5f).line(54.5f, 85.5f).line(45, 125);
    p.gradient(blouse, k.shirt, shadeOf(k.shirt, 0.85f), 85, 125);
    Path neckline = Path()
                        .move(39, 85.5f)
                        .line(51, 85.5f)
                        .cubic(49, 95, 47, 101, 45, 105)
                        .cubic(43, 101, 41, 95, 39, 85.5f);
    p.gradient(neckline, k.skinShadow, k.skin, 85, 105);
    p.curve({39.5f, 86}, {41, 93}, {43.5f, 98}, {45, 99}, 0.25f, 0.25f,
            Rgba::rgb(220, 190, 120, 0.9f));
    p.curve({50.5f, 86}, {49, 93}, {46.5f, 98}, {45, 99}, 0.25f, 0.25f,
            Rgba::rgb(220, 190, 120, 0.9f));
    p.ellipse(45, 100, 1.2f, 1.5f, Rgba::rgb(245, 240, 250));
    p.ellipse(44.6f, 99.5f, 0.45f, 0.5f, Rgba::rgb(255, 255, 255));
    for (float s : {-1.0f, 1.0f}) {
        Path lapel = Path()
                         .move(45 + s * 9.5f, 85.5f)
                         .line(45 + s * 12.5f, 87)
                         .line(45 + s * 15, 101)
                         .line(45 + s * 11.5f, 104)
                         .line(45 + s * 13, 113)
                         .line(45 + s * 1.5f, 139)
                         .line(45 + s * 0.5f, 127);
        p.gradient(lapel, shadeOf(k.jacketLight, 1.08f), k.jacket, 85, 139);
        p.curve({45 + s * 9.5f, 85.5f}, {45 + s * 6, 104}, {45 + s * 3, 117}, {45 + s * 0.5f, 127},
                0.35f, 0.35f, shadeOf(k.jacketDark, 0.5f).withAlpha(0.8f));
        p.curve({45 + s * 13, 113}, {45 + s * 9, 123}, {45 + s * 5, 131}, {45 + s * 1.5f, 139},
                0.35f, 0.35f, shadeOf(k.jacketDark, 0.5f).withAlpha(0.8f));
    }
    for (float y : {149.0f, 167.0f}) {
        p.ellipse(46.5f, y, 1.5f, 1.5f, k.trim);
        p.ellipse(46.1f, y - 0.4f, 0.5f, 0.5f, Rgba::rgb(255, 245, 220, 0.9f));
    }
}

// --- the three

struct Companion {
    Look look;
    int hair;    // 0 bob, 1 waves, 2 ponytail
    int outfit;  // 0 green racing jacket, 1 blazer, 2 orange racing jacket
};

const Companion kCompanions[kCompanionCount] = {
    {{Rgba::rgb(242, 200, 170), Rgba::rgb(196, 134, 110), Rgba::rgb(255, 228, 206),
      Rgba::rgb(40, 42, 52), Rgba::rgb(12, 12, 18), Rgba::rgb(120, 140, 170),
      Rgba::rgb(50, 120, 70), Rgba::rgb(200, 70, 90), Rgba::rgb(20, 82, 58), Rgba::rgb(8, 30, 24),
      Rgba::rgb(46, 140, 98), Rgba::rgb(230, 240, 236), Rgba::rgb(240, 240, 240)},
     0,
     0},
    {{Rgba::rgb(236, 188, 156), Rgba::rgb(184, 118, 94), Rgba::rgb(255, 222, 198),
      Rgba::rgb(150, 58, 28), Rgba::rgb(70, 20, 12), Rgba::rgb(236, 132, 74),
      Rgba::rgb(90, 110, 60), Rgba::rgb(178, 40, 56), Rgba::rgb(104, 18, 36), Rgba::rgb(42, 6, 16),
      Rgba::rgb(150, 40, 62), Rgba::rgb(226, 186, 96), Rgba::rgb(250, 242, 226)},
     1,
     1},
    {{Rgba::rgb(228, 176, 140), Rgba::rgb(170, 108, 82), Rgba::rgb(252, 214, 186),
      Rgba::rgb(236, 196, 110), Rgba::rgb(150, 100, 40), Rgba::rgb(255, 240, 190),
      Rgba::rgb(70, 110, 160), Rgba::rgb(196, 84, 80), Rgba::rgb(34, 34, 40), Rgba::rgb(10, 10, 14),
      Rgba::rgb(74, 74, 84), Rgba::rgb(255, 140, 20), Rgba::rgb(240, 240, 240)},
     2,
     2},
};

Canvas portrait(const Companion& who) {
    Painter p;
    const Look& k = who.look;
    // The head is drawn larger than the body's scale would have it.
    auto head = [&] { p.zoom(1.3f, 45, 36); };
    head();
    if (who.hair == 0) drawBobBack(p, k);
    if (who.hair == 1) drawWavesBack(p, k);
    if (who.hair == 2) drawPonytailBack(p, k);
    p.noZoom();
    drawNeck(p, k);
    if (who.outfit == 1)
        drawBlazer(p, k);
    else
        drawRacingJacket(p, k, true);
    head();
    drawFace(p, k);
    if (who.hair == 0) drawBobFront(p, k);
    if (who.hair == 1) drawWavesFront(p, k);
    if (who.hair == 2) drawPonytailFront(p, k);
    if (who.hair == 0) {
        // Small silver studs.
        p.ellipse(31.2f, 52, 0.8f, 0.8f, Rgba::rgb(220, 230, 240));
        p.ellipse(58.8f, 52, 0.8f, 0.8f, Rgba::rgb(200, 210, 220));
    }
    if (who.outfit == 1) {
        // Pearl earrings.
        p.ellipse(31.5f, 51, 1.1f, 1.1f, Rgba::rgb(245, 240, 236));
        p.ellipse(58.5f, 51, 1.1f, 1.1f, Rgba::rgb(230, 226, 222));
    }
    p.noZoom();
    // An amber rim light down the left edge, as from the street lamps.
    const Canvas edge = p.c;
    for (int y = 0; y < p.c.height(); ++y)
        for (int x = kS * 2; x < p.c.width(); ++x) {
            const float here = edge.at(x, y).a, left = edge.at(x - kS * 2, y).a;
            if (here > 0.5f && left < 0.2f) p.c.blend(x, y, Rgba::rgb(255, 170, 60), 0.45f * here);
        }
    return p.c.downsample(kS);
}

}  // namespace

// The city and race select screens draw sprite 2 at (0, 125) beside the race
// description, which starts at x 77 from y 110: that sprite shifts the picture left
// (off the screen's edge) until no hair or shoulder of its top rows reaches the text.
constexpr int kSelectTextX = 77, kSelectTextRows = 75;

int16_t shiftClearOfSelectText(const Canvas& c) {
    int right = -1;
    for (int y = 0; y < std::min(kSelectTextRows, c.height()); ++y)
        for (int x = c.width() - 1; x > right; --x)
            if (c.at(x, y).a > 0.1f) right = x;
    return static_cast<int16_t>(-std::max(0, right + 3 - kSelectTextX));
}

BspBank makeCompanionPortraits() {
    BspBank bank;
    for (uint16_t i = 0; i < kCompanionCount; ++i) {
        const Canvas c = portrait(kCompanions[i]);
        const int16_t x = i == 2 ? shiftClearOfSelectText(c) : 0;
        bank.frames.push_back(frameFromCanvas(c, true));
        bank.sprites.push_back(BspSprite{{BspPart{i, x, 0, 0}}});
    }
    return bank;
}

KORVANE_GENERATOR(companionPortraits) {
    out.add("textures\\ladies.bsp", writeBsp(makeCompanionPortraits()));
}

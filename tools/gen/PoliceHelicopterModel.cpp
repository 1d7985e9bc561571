// The police helicopter. The model is built in file units (halved when loaded),
// nose toward +z (the game turns it round), and painted with planar maps: each
// face takes the side, top or belly picture of the texture by its normal, so the
// livery is painted once as a side view and a plan view.
#include "tools/gen/PoliceHelicopterModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"

namespace helicopter {
namespace {

constexpr float kPi = 3.14159265f;

struct P3 {
    float x = 0, y = 0, z = 0;
};
P3 operator-(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator+(P3 a, P3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator*(P3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
P3 cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The texture's picture areas, in texels of the 256-wide texture.
constexpr float kNoseZ = 268, kTailZ = -452;  // u 0..256 along the length
constexpr float kTopY = 190, kBottomY = -60;  // side views: v 0..64 over the height
constexpr float kHalfSpan = 70;               // plan views: v 0..64 across x
// The rasteriser wraps rows at the width, so the four pictures share 256 rows.
constexpr float kRightV = 0, kLeftV = 64, kTopV = 128, kBellyV = 192;

float lengthU(float z, bool noseLeft) {
    const float t = (kNoseZ - z) / (kNoseZ - kTailZ);
    return (noseLeft ? t : 1 - t) * 256;
}
float heightV(float y) {
    return (kTopY - y) / (kTopY - kBottomY) * 64;
}
float spanV(float x) {
    return (x + kHalfSpan) / (2 * kHalfSpan) * 64;
}

enum class Map { Auto, TailDisc, RotorDisc };

// The tail rotor's disc sits in an empty corner of the belly picture.
constexpr float kTailDiscU = 236, kTailDiscV = kBellyV + 55, kTailDiscR = 7;

struct Builder {
    vobj::File f;
    std::vector<P3> points;

    int vertex(P3 p) {
        points.push_back(p);
        f.coords.push_back(static_cast<int32_t>(std::lround(p.x)));
        f.coords.push_back(static_cast<int32_t>(std::lround(p.y)));
        f.coords.push_back(static_cast<int32_t>(std::lround(p.z)));
        return static_cast<int>(points.size()) - 1;
    }

    // A triangle facing away from inside (or both ways when twoSided).
    void tri(int a, int b, int c, P3 inside, Map map = Map::Auto, bool twoSided = false,
             P3 discCentre = {}, float discRadius = 1) {
        const P3 pa = points[a], pb = points[b], pc = points[c];
        P3 n = cross(pb - pa, pc - pa);
        const P3 mid = (pa + pb + pc) * (1.0f / 3);
        if (!twoSided && dot(n, mid - inside) < 0) {
            std::swap(b, c);
            n = n * -1;
        }
        emit(a, b, c, n, mid, map, discCentre, discRadius);
        if (twoSided) emit(a, c, b, n * -1, mid, map, discCentre, discRadius);
    }

    void quad(int a, int b, int c, int d, P3 inside) {
        tri(a, b, c, inside);
        tri(a, c, d, inside);
    }

    void emit(int a, int b, int c, P3 n, P3 mid, Map map, P3 discCentre, float discRadius) {
        const int idx[3] = {a, b, c};
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        for (int k = 0; k < 3; ++k) {
            const P3 p = points[idx[k]];
            float u = 0, v = 0;
            if (map == Map::TailDisc || map == Map::RotorDisc) {
                // Discs in the y-z plane (tail) or the x-z plane (main rotor).
                const float s =
                    (map == Map::TailDisc ? p.y - discCentre.y : p.x - discCentre.x) / discRadius;
                const float t = (p.z - discCentre.z) / discRadius;
                if (map == Map::TailDisc) {
                    u = kTailDiscU + s * kTailDiscR;
                    v = kTailDiscV + t * kTailDiscR;
                } else {
                    u = 128 + s * 127;
                    v = 128 + t * 127;
                }
            } else if (ay > ax && ay > az) {
                u = lengthU(p.z, true);
                v = (n.y > 0 ? kTopV : kBellyV) + spanV(p.x);
            } else {
                const bool right = n.x > 0 || (n.x == 0 && mid.x >= 0);
                u = lengthU(p.z, right);
                v = (right ? kRightV : kLeftV) + heightV(p.y);
            }
            u = std::min(std::max(u, 0.5f), 255.5f);
            vobj::Corner corner;
            corner.index = idx[k];
            corner.u = static_cast<int32_t>(std::lround(u * 16));
            corner.v = static_cast<int32_t>(std::lround(v * 16));
            f.corners.push_back(corner);
        }
    }

    // A six-sided solid from its eight corners: bottom ring 0..3, top ring 4..7.
    void solid(const P3 c[8]) {
        int i[8];
        P3 centre;
        for (int k = 0; k < 8; ++k) {
            i[k] = vertex(c[k]);
            centre = centre + c[k] * 0.125f;
        }
        quad(i[0], i[1], i[2], i[3], centre);
        quad(i[4], i[5], i[6], i[7], centre);
        for (int k = 0; k < 4; ++k) {
            const int n = (k + 1) % 4;
            quad(i[k], i[n], i[4 + n], i[4 + k], centre);
        }
    }

    void box(float x0, float x1, float y0, float y1, float z0, float z1) {
        const P3 c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
                         {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
        solid(c);
    }
};

// A fuselage cross-section: an eight-sided ring, rounder than an octagon's corners.
struct Section {
    float z, cy, halfWidth, halfHeight;
};

void loft(Builder& b, const Section* s, int count, P3 noseTip, P3 tailTip) {
    constexpr int kRing = 10;
    std::vector<int> rings;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < kRing; ++k) {
            const float a = 2 * kPi * k / kRing;
            const float c = std::cos(a), sn = std::sin(a);
            const float x = s[i].halfWidth * std::copysign(std::pow(std::fabs(c), 0.7f), c);
            const float y =
                s[i].cy + s[i].halfHeight * std::copysign(std::pow(std::fabs(sn), 0.7f), sn);
            rings.push_back(b.vertex({x, y, s[i].z}));
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        const P3 inside{0, (s[i].cy + s[i + 1].cy) / 2, (s[i].z + s[i + 1].z) / 2};
        for (int k = 0; k < kRing; ++k) {
            const int n = (k + 1) % kRing;
            b.quad(rings[i * kRing + k], rings[i * kRing + n], rings[(i + 1) * kRing + n],
                   rings[(i + 1) * kRing + k], inside);
        }
    }
    const int nose = b.vertex(noseTip), tail = b.vertex(tailTip);
    const P3 noseIn{0, s[0].cy, s[0].z - 5}, tailIn{0, s[count - 1].cy, s[count - 1].z + 5};
    for (int k = 0; k < kRing; ++k) {
        const int n = (k + 1) % kRing;
        b.tri(nose, rings[k], rings[n], noseIn);
        b.tri(tail, rings[(count - 1) * kRing + k], rings[(count - 1) * kRing + n], tailIn);
    }
}

}  // namespace

vobj::File bodyModel() {
    Builder b;
    const Section fuselage[] = {
        {240, 42, 30, 30}, {200, 52, 54, 52},  {120, 56, 66, 60},  {20, 56, 66, 60},
        {-60, 62, 52, 48}, {-130, 74, 22, 20}, {-300, 78, 14, 13}, {-420, 80, 10, 10},
    };
    loft(b, fuselage, 8, {0, 36, 266}, {0, 80, -430});
    // Engine cowling and rotor mast.
    b.box(-34, 34, 100, 126, -70, 70);
    b.box(-9, 9, 120, 150, -10, 10);
    // Fin (swept) and tail plane.
    const P3 fin[8] = {{-4, 84, -370},  {4, 84, -370},  {4, 84, -440},  {-4, 84, -440},
                       {-3, 180, -410}, {3, 180, -410}, {3, 180, -450}, {-3, 180, -450}};
    b.solid(fin);
    b.box(-48, 48, 76, 82, -375, -335);
    // Skids and their struts.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 58.0f * side;
        b.box(x - 4, x + 4, -50, -42, -90, 165);
        const P3 tip[8] = {{x - 4, -50, 165}, {x + 4, -50, 165}, {x + 4, -42, 165},
                           {x - 4, -42, 165}, {x - 4, -35, 190}, {x + 4, -35, 190},
                           {x + 4, -27, 185}, {x - 4, -27, 185}};
        b.solid(tip);
        for (float z : {-30.0f, 110.0f}) {
            const float xi = 36.0f * side;
            const P3 strut[8] = {{x - 3, -44, z - 4}, {x + 3, -44, z - 4}, {x + 3, -44, z + 4},
                                 {x - 3, -44, z + 4}, {xi - 3, 2, z - 4},  {xi + 3, 2, z - 4},
                                 {xi + 3, 2, z + 4},  {xi - 3, 2, z + 4}};
            b.solid(strut);
        }
    }
    return b.f;
}

vobj::File tailRotorModel() {
    // A disc in the y-z plane beside the fin, seen from both sides.
    Builder b;
    const P3 centre{12, 122, -418};
    const float r = 50;
    const int hub = b.vertex(centre);
    constexpr int kRim = 10;
    int rim[kRim];
    for (int k = 0; k < kRim; ++k) {
        const float a = 2 * kPi * k / kRim;
        rim[k] = b.vertex({centre.x, centre.y + r * std::cos(a), centre.z + r * std::sin(a)});
    }
    for (int k = 0; k < kRim; ++k)
        b.tri(hub, rim[k], rim[(k + 1) % kRim], {}, Map::TailDisc, true, centre, r);
    return b.f;
}

vobj::File mainRotorModel() {
    // A flat disc at the mast's top; it is filed without a back-face test, so one
    // winding serves above and below.
    Builder b;
    const P3 centre{0, 150, 0};
    const float r = 330;
    const int hub = b.vertex(centre);
    constexpr int kRim = 16;
    int rim[kRim];
    for (int k = 0; k < kRim; ++k) {
        const float a = 2 * kPi * k / kRim;
        rim[k] = b.vertex({r * std::cos(a), centre.y, r * std::sin(a)});
    }
    for (int k = 0; k < kRim; ++k)
        b.tri(hub, rim[(k + 1) % kRim], rim[k], {0, 0, 0}, Map::RotorDisc, false, centre, r);
    return b.f;
}

namespace {

// Paint in texel units of the 256 x 512 texture; the canvas is supersampled.
constexpr int kSuper = 2;

struct Livery {
    Rgba white, navy, glass, glassLit, yellow, blue, metal, belly;
    bool night;
};

Livery livery(bool night) {
    Livery l;
    const float k = night ? 0.5f : 1.0f;
    auto dim = [k](int r, int g, int b) { return Rgba::rgb(int(r * k), int(g * k), int(b * k)); };
    l.white = dim(236, 238, 242);
    l.navy = dim(22, 34, 82);
    l.glass = night ? Rgba::rgb(230, 180, 90) : Rgba::rgb(40, 58, 80);
    l.glassLit = night ? Rgba::rgb(255, 225, 150) : Rgba::rgb(150, 185, 215);
    l.yellow = dim(250, 210, 30);
    l.blue = dim(30, 80, 220);
    l.metal = dim(110, 116, 124);
    l.belly = dim(30, 40, 70);
    l.night = night;
    return l;
}

Point at(float u, float v) {
    return {u * kSuper, v * kSuper};
}

// One side view; noseLeft puts the nose at u = 0 (the right side seen from the right).
void paintSide(Canvas& c, float v0, bool noseLeft, const Livery& l, const FontFace& font) {
    auto p = [&](float z, float y) { return at(lengthU(z, noseLeft), v0 + heightV(y)); };
    auto poly = [&](std::initializer_list<std::pair<float, float>> zy, const Rgba& colour) {
        std::vector<Point> pts;
        for (auto& q : zy) pts.push_back(p(q.first, q.second));
        c.fillPolygon(pts, colour);
    };
    auto rect = [&](float z0, float z1, float y0, float y1, const Rgba& colour) {
        poly({{z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}}, colour);
    };
    rect(kNoseZ + 10, kTailZ - 10, kTopY + 10, kBottomY - 10, l.white);
    // Dark belly, and the checked band above it along the cabin.
    rect(kNoseZ + 10, -140, 22, kBottomY - 10, l.navy);
    const float cell = 20;
    for (int i = 0; i * cell < 250 + 130; ++i) {
        const float z0 = 250 - i * cell;
        rect(z0, z0 - cell, 36, 22, (i % 2) ? l.yellow : l.blue);
    }
    // Tail boom stripe and the fin.
    rect(-120, kTailZ - 10, 84, 72, l.navy);
    poly({{-370, 86}, {-440, 86}, {-450, 182}, {-410, 182}}, l.navy);
    poly({{-385, 118}, {-443, 118}, {-445, 132}, {-395, 132}}, l.yellow);
    // Windscreen and cabin windows.
    poly({{252, 50}, {236, 46}, {150, 58}, {150, 102}, {196, 104}}, l.glass);
    rect(128, 40, 98, 70, l.glass);
    rect(26, -38, 96, 72, l.glass);
    c.line(p(240, 56), p(170, 96), 2.0f * kSuper, l.glassLit.withAlpha(0.6f));
    c.line(p(120, 90), p(60, 76), 1.5f * kSuper, l.glassLit.withAlpha(0.5f));
    // Door seams, the engine cowling and exhaust.
    c.line(p(34, 106), p(34, 24), 0.6f * kSuper, l.metal);
    c.line(p(-46, 100), p(-46, 24), 0.6f * kSuper, l.metal);
    rect(70, -70, 128, 106, l.metal);
    rect(-40, -62, 122, 110, Rgba::rgb(30, 30, 34));
    // POLICE along the cabin, white on the white-blue border.
    if (font.ok()) {
        const Point mid = p(20, 52);
        font.drawCentred(c, mid.x, mid.y, "POLICE", l.navy);
    }
    if (l.night) {
        // Navigation light (green on the right, red on the left) and the tail strobe.
        const Rgba nav = noseLeft ? Rgba::rgb(80, 255, 120) : Rgba::rgb(255, 60, 50);
        c.fillCircle(p(-20, 118).x, p(-20, 118).y, 3.0f * kSuper, nav);
        c.fillCircle(p(-445, 180).x, p(-445, 180).y, 2.5f * kSuper, Rgba::rgb(255, 255, 255));
    }
}

// The plan views: the top and the belly, nose at u = 0, +x downward.
void paintPlan(Canvas& c, float v0, bool top, const Livery& l, const FontFace& font) {
    auto p = [&](float z, float x) { return at(lengthU(z, true), v0 + spanV(x)); };
    auto rect = [&](float z0, float z1, float x0, float x1, const Rgba& colour) {
        c.fillPolygon({p(z0, x0), p(z1, x0), p(z1, x1), p(z0, x1)}, colour);
    };
    rect(kNoseZ + 10, kTailZ - 10, -kHalfSpan - 5, kHalfSpan + 5, top ? l.navy : l.belly);
    if (top) {
        rect(70, -70, -34, 34, l.metal);
        c.fillCircle(p(0, 0).x, p(0, 0).y, 9.0f * kSuper, Rgba::rgb(40, 40, 44));
        // The light bar: red and blue beacons.
        c.fillCircle(p(150, -20).x, p(150, -20).y, 4.0f * kSuper, Rgba::rgb(255, 40, 40));
        c.fillCircle(p(150, 20).x, p(150, 20).y, 4.0f * kSuper, Rgba::rgb(40, 90, 255));
        rect(-130, kTailZ - 10, -6, 6, l.white);
        return;
    }
    // The belly: POLICE across the fuselage, read from behind and below (letters
    // upright toward the nose, running toward -x).
    rect(250, 200, -kHalfSpan, kHalfSpan, l.yellow);
    rect(-110, -140, -kHalfSpan, kHalfSpan, l.yellow);
    if (font.ok()) {
        const std::string word = "POLICE";
        const int w = font.textWidth(word) + 8, h = font.lineHeight() + 4;
        Canvas text(w, h, Rgba{0, 0, 0, 0});
        font.drawCentred(text, w / 2.0f, h / 2.0f, word, l.white);
        // Rotate a quarter turn: text x runs to -v, text y (down) runs to +u.
        const Point centre = p(40, 0);
        for (int ty = 0; ty < h; ++ty) {
            for (int tx = 0; tx < w; ++tx) {
                const Rgba& s = text.at(tx, ty);
                if (s.a <= 0) continue;
                const int x = static_cast<int>(centre.x + (ty - h / 2));
                const int y = static_cast<int>(centre.y - (tx - w / 2));
                c.blend(x, y, s.withAlpha(1), s.a);
            }
        }
    }
    if (l.night) {
        c.fillCircle(p(200, 0).x, p(200, 0).y, 6.0f * kSuper, Rgba::rgb(255, 250, 220));
        c.fillCircle(p(-30, 0).x, p(-30, 0).y, 3.0f * kSuper, Rgba::rgb(255, 40, 40));
    }
    // The tail rotor's blur disc in the empty corner.
    const Point d = at(kTailDiscU, kTailDiscV);
    c.fillCircle(d.x, d.y, kTailDiscR * kSuper, l.metal.withAlpha(0.8f));
    c.ring(d.x, d.y, (kTailDiscR - 1) * kSuper, 1.5f * kSuper, l.white.withAlpha(0.5f));
    c.fillCircle(d.x, d.y, 2.0f * kSuper, Rgba::rgb(20, 20, 20));
}

}  // namespace

std::vector<uint16_t> bodyTexels(bool night) {
    const Livery l = livery(night);
    Canvas c(kBodyWidth * kSuper, kBodyHeight * kSuper, l.white);
    FontFace side(findFontFile("DejaVuSans-Bold.ttf"), 11 * kSuper);
    FontFace belly(findFontFile("DejaVuSans-Bold.ttf"), 13 * kSuper);
    paintSide(c, kRightV, true, l, side);
    paintSide(c, kLeftV, false, l, side);
    paintPlan(c, kTopV, true, l, belly);
    paintPlan(c, kBellyV, false, l, belly);
    c.noise(night ? 0xB0D1u : 0xB0D0u, 6.0f * kSuper, 0.04f, 2);
    return c.downsample(kSuper).toTexels();
}

std::vector<uint16_t> rotorTexels() {
    const int n = kRotorSide;
    std::vector<uint16_t> texels(static_cast<size_t>(n) * n, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f);
            const float dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r >= 0.98f || r < 0.08f) continue;
            // A faint haze with four blurred blades trailing their leading edges.
            float t = 0.28f + 0.12f * r;
            const float a = std::atan2(dy, dx);
            for (int k = 0; k < 4; ++k) {
                float d = std::fmod(a - k * kPi / 2 + 4 * kPi, 2 * kPi);
                t += 0.55f * std::exp(-d * 3.0f) * (0.4f + 0.6f * r);
            }
            if (r > 0.9f) t += 0.2f;  // the tip path
            const int q = std::min(7, static_cast<int>(std::lround(t * 7)));
            if (q <= 0) continue;
            texels[static_cast<size_t>(y) * n + x] =
                static_cast<uint16_t>(((q * 6 + 3) / 7) << 11 | ((q * 13 + 3) / 7) << 5 | q);
        }
    }
    return texels;
}

}  // namespace helicopter

KORVANE_GENERATOR(policeHelicopter) {
    using namespace helicopter;
    out.add("objects\\police_helico_body.vobj", writeVobj(bodyModel()));
    out.add("objects\\police_helico_trotor.vobj", writeVobj(tailRotorModel()));
    out.add("objects\\police_helico_mrotor.vobj", writeVobj(mainRotorModel()));
    out.add("objects\\police_helico.rle",
            writeRleTexels(bodyTexels(false), kBodyWidth, kBodyHeight));
    out.add("objects\\police_helico_night.rle",
            writeRleTexels(bodyTexels(true), kBodyWidth, kBodyHeight));
    out.add("Textures\\rotor.rle", writeRleTexels(rotorTexels(), kRotorSide, kRotorSide));
}

// The police pursuers at low detail: the patrol car "police" (a tall patrol
// wagon with a light bar where the race puts its siren glows, +-25, 77, 22),
// the unmarked "cop" car (two small roof lamps at +-14, 63, 9) and the
// helicopter's stand-in model (the race draws the real one); the police bike is
// with the motorbikes. Each wears its livery in its own texture. And the roof
// siren of the player's police car.
#include "tools/gen/PursuerDesigns.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"
#include "tools/gen/CarCatalogue.h"

namespace vehicle {

namespace {

BodyShape patrolShape() {
    BodyShape s;
    s.keys = {
        key(-98, 9, 33, 16, 24, 31, 26, 27, 27, 0, 70, 31),
        key(-93, 8, 37, 18, 31, 36, 33, 32, 34, 0, 70, 31),
        key(-76, 8, 39, 20, 36, 38, 38, 34, 39, 0, 70, 31),
        key(-50, 8, 39.5f, 21, 39, 38.5f, 41, 34.5f, 42, 0, 70, 31),
        key(-34, 8, 39.5f, 21, 40, 38.5f, 42, 34.5f, 43, 0, 70, 31),
        key(-12, 8, 39.5f, 21.5f, 41, 38.5f, 43, 34.5f, 44, 1, 70, 31),
        key(74, 8, 39.5f, 22, 42, 38.5f, 44, 34.5f, 45, 1, 69.5f, 31),
        key(90, 9, 39, 23, 42, 38, 44, 34, 45, 0.8f, 68, 30),
        key(98, 12, 37, 24, 40, 36, 42, 32, 43, 0, 66, 29),
    };
    s.front = {-60, 15, 11, 36};
    s.rear = {62, 15, 11, 36};
    return s;
}

CarArt patrolArt(int, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // Black with white doors, a blue-and-white band, push bar, lamps.
    f.push_back(side(Shape::box(-36, 9, 56, 41, 0.5f), Material::Plate, Effect::Fill, 0.05f));
    f.push_back(side(Shape::box(-100, 25, 100, 29), Material::Accent, Effect::Fill));
    for (int i = 0; i < 24; ++i)
        if (i % 2 == 0)
            f.push_back(
                side(Shape::box(-96 + 8 * i, 25, -92 + 8 * i, 29), Material::Plate, Effect::Fill));
    f.push_back(side(Shape::ellipse(6, 31, 16, 39), Material::Chrome, Effect::Fill));  // badge
    f.push_back(doorGap(-34, 9, -35, 42));
    f.push_back(doorGap(10, 9, 10, 43));
    f.push_back(doorGap(54, 9, 55, 44));
    f.push_back(side(Shape::box(8, 44, 13, 72), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    f.push_back(side(Shape::box(52, 44, 57, 72), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    f.push_back(front(Shape::box(0, 24, 14, 33, 1.5f), -92, Material::Grille, Effect::Slats, 2));
    f.push_back(front(Shape::box(17, 26, 33, 33, 2), -88, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::box(0, 8, 36, 20, 1), -92, Material::Trim, Effect::Fill));
    f.push_back(rear(Shape::box(22, 28, 36, 42, 2), 90, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 24, 8, 30), 94, Material::Plate, Effect::Fill, 0.2f));
    a.sill = Material::Trim;
    return a;
}

void patrolParts(HalfMesh& m, int, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -28, 5, Material::Trim);
    exhausts(m, s, 0, -6, 3, low);
    // Push bar on the nose.
    boxPart(m, {0, 10, -104}, {30, 28, -99}, Material::Trim);
    // The light bar: red to the right, blue to the left of the driver (mirrored
    // halves: red lenses on this side).
    boxPart(m, {0, 70, 16}, {30, 73, 28}, Material::Trim);
    boxPart(m, {3, 73, 17}, {28, 78, 27}, Material::TailLamp);
    boxPart(m, {0, 73, 18}, {3, 77, 26}, Material::Chrome);
    setLightExtras(m, {25, 30, -92}, {29, 36, 98}, {0, 70, 22});
}

BodyShape copShape() {
    BodyShape s;
    s.keys = {
        key(-96, 8, 30, 14, 20, 28, 22, 24, 23, 0, 58, 28),
        key(-91, 6, 35, 15, 27, 34, 29, 30, 30, 0, 58, 28),
        key(-74, 6, 37, 17, 32, 36, 34, 32.5f, 34.5f, 0, 58, 28),
        key(-50, 6, 37.5f, 18, 35, 36.5f, 36.5f, 33, 37, 0, 58, 28),
        key(-30, 6, 37.5f, 18, 36, 36.5f, 37.5f, 33, 38, 0, 58, 28),
        key(-8, 6, 37.5f, 18.5f, 36.5f, 36.5f, 38, 33, 38.5f, 1, 58, 28),
        key(32, 6, 37.5f, 18.5f, 37, 36.5f, 38.5f, 33, 39, 1, 57.5f, 27.5f),
        key(58, 6, 37.5f, 19, 37.5f, 36.5f, 39, 32.5f, 39.5f, 0, 56, 27),
        key(82, 7, 37, 20, 37.5f, 36, 39, 31.5f, 39.5f, 0, 55, 26),
        key(96, 10, 34.5f, 21, 36, 33, 37.5f, 28.5f, 38, 0, 55, 26),
    };
    s.front = {-60, 14, 10.5f, 35};
    s.rear = {60, 14, 11, 35};
    return s;
}

CarArt copArt(int, const BodyShape& s) {
    CarArt a = baseArt(s);
    auto& f = a.features;
    // An anonymous dark saloon: blacked-out trim, steel wheels' look left to the
    // model, a push bar and hidden strobes in the grille.
    f.push_back(front(Shape::box(0, 15, 14, 24, 1.5f), -88, Material::Grille, Effect::Mesh, 1.6f));
    f.push_back(front(Shape::box(8, 17, 13, 21), -88, Material::Accent, Effect::Fill, 0.3f));
    f.push_back(front(Shape::box(16, 19, 32, 25, 2), -80, Material::HeadLamp, Effect::Lamp));
    f.push_back(front(Shape::box(0, 7, 7, 10.5f), -88, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(17, 27, 34, 33.5f, 1.5f), 84, Material::TailLamp, Effect::Lamp));
    f.push_back(rear(Shape::box(0, 17, 8, 23), 88, Material::Plate, Effect::Fill, 0.2f));
    f.push_back(rear(Shape::box(0, 0, 33, 12), 84, Material::Trim, Effect::Fill));
    f.push_back(doorGap(-28, 8, -30, 37.5f));
    f.push_back(doorGap(8, 8, 8, 38.5f));
    f.push_back(doorGap(38, 8, 40, 39));
    f.push_back(side(Shape::box(4, 37, 9, 62), Material::Trim, Effect::Fill, 0,
                     kGlassTags | tagBit(kTagPillar)));
    a.sill = Material::Trim;
    return a;
}

void copParts(HalfMesh& m, int, const BodyShape& s, bool low) {
    if (!low) doorMirrors(m, s, -26, 4.5f, Material::Trim);
    exhausts(m, s, 25, -5, 2.6f, low);
    boxPart(m, {0, 8, -101}, {24, 22, -97}, Material::Trim);
    // The magnetic lamps on the roof, red this side (the left one shows blue).
    boxPart(m, {11, 57.5f, 5}, {17, 62, 13}, Material::TailLamp);
    boxPart(m, {10.5f, 57, 4.5f}, {17.5f, 58, 13.5f}, Material::Trim);
    setLightExtras(m, {24, 22, -90}, {27, 30, 96}, {0, 58, 9});
}

// The helicopter's stand-in: fuselage, tail boom, skids and a mast, in the
// extents of the real one (which the race draws in its place).
void helicopterModel(HalfMesh& m, int, bool low, int) {
    std::vector<std::vector<V3>> body;
    const float zs[6] = {-120, -104, -70, -10, 40, 64};
    const float hw[6] = {10, 24, 32, 32, 24, 9};
    const float bot[6] = {22, 12, 8, 8, 14, 30};
    const float tops[6] = {34, 46, 64, 66, 60, 46};
    for (int i = 0; i < 6; ++i) {
        std::vector<V3> sct;
        const int n = low ? 4 : 6;
        for (int k = 0; k <= n; ++k) {
            const float a = 3.14159265f * k / n;
            sct.push_back(
                {hw[i] * std::sin(a), bot[i] + (tops[i] - bot[i]) * (1 - std::cos(a)) / 2, zs[i]});
        }
        sct.front().x = sct.back().x = 0;
        body.push_back(sct);
    }
    loftPart(m, body, kTagSide);
    tubePart(m, {0.1f, 48, 60}, {0.1f, 52, 220}, 6, 4, Material::Paint);
    boxPart(m, {0, 44, 205}, {2, 80, 225}, Material::Paint);
    boxPart(m, {0, 66, -30}, {5, 78, 10}, Material::Trim);
    boxPart(m, {0, 78, -12}, {95, 79, -6}, Material::Trim);  // a blade
    tubePart(m, {26, 0, -80}, {26, 0, 40}, 1.5f, 4, Material::Trim);
    tubePart(m, {22, 10, -50}, {26, 0, -50}, 1.2f, 4, Material::Trim);
    tubePart(m, {22, 10, 20}, {26, 0, 20}, 1.2f, 4, Material::Trim);
    setLightExtras(m, {10, 20, -118}, {2, 60, 224}, {0, 79, -10});
    m.extras[6] = m.extras[7] = m.add({26, 0, -70});
    m.extras[8] = m.extras[9] = m.add({26, 0, 30});
}

CarArt helicopterArt(int, const BodyShape&) {
    CarArt a;
    auto& f = a.features;
    f.push_back(side(Shape::polygon({-122, 32, -100, 32, -70, 60, -100, 50}), Material::Glass,
                     Effect::Fill, 0, ~0u));
    f.push_back(side(Shape::box(-200, 26, 300, 32), Material::Plate, Effect::Fill, 0, ~0u));
    f.push_back(front(Shape::box(0, 30, 24, 46, 3), -100, Material::Glass, Effect::Fill));
    return a;
}

}  // namespace

CarDesign pursuerDesign(int which) {
    CarDesign d;
    d.kits = 0;
    d.lowOnly = true;
    switch (which) {
        case 1:
            d.model = "cop";
            d.shape = [](int) { return copShape(); };
            d.art = copArt;
            d.parts = copParts;
            d.basePaint = "#223";
            d.accent = {0.15f, 0.3f, 1.0f};
            break;
        case 2:
            d.model = "helicopter";
            d.meshBase = "aircop";  // "hel" would share its low-detail texture with "Hellkat"
            d.mesh = helicopterModel;
            d.art = helicopterArt;
            d.basePaint = "#136";
            break;
        default:
            d.model = "police";
            d.shape = [](int) { return patrolShape(); };
            d.art = patrolArt;
            d.parts = patrolParts;
            d.basePaint = "#112";
            d.accent = {0.1f, 0.25f, 0.95f};
            break;
    }
    return d;
}

std::vector<std::string> pursuerMeshNames(const std::string& model) {
    // High detail is never built for a pursuer: both entries name the low model.
    return {model + "_l", model + "_l"};
}

vobj::File sirenModel() {
    // File units are halved at load; the roof is y = 0, the car faces -z.
    vobj::File f;
    auto vertex = [&](float x, float y, float z) {
        f.coords.push_back(static_cast<int32_t>(std::lround(x)));
        f.coords.push_back(static_cast<int32_t>(std::lround(y)));
        f.coords.push_back(static_cast<int32_t>(std::lround(z)));
        return static_cast<int32_t>(f.coords.size() / 3 - 1);
    };
    // A box with each face mapped onto a texel region (u0, v0)..(u1, v1) of the 256-wide texture.
    auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1, float u0, float v0,
                   float u1, float v1) {
        int32_t i[8];
        for (int k = 0; k < 8; ++k)
            i[k] = vertex((k & 1) ? x1 : x0, (k & 2) ? y1 : y0, (k & 4) ? z1 : z0);
        const int q[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        const float uv[4][2] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        for (const auto& face : q) {
            const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tri)
                for (int c : t) {
                    vobj::Corner corner;
                    corner.index = i[face[c]];
                    corner.u = static_cast<int32_t>(std::lround(uv[c][0] * 16));
                    corner.v = static_cast<int32_t>(std::lround(uv[c][1] * 16));
                    f.corners.push_back(corner);
                }
        }
    };
    box(-52, 52, 0, 6, -12, 12, 200, 200, 250, 250);  // base, black
    box(-48, -6, 6, 18, -10, 10, 8, 8, 120, 120);     // blue lens (left)
    box(6, 48, 6, 18, -10, 10, 136, 8, 248, 120);     // red lens (right)
    box(-6, 6, 6, 16, -11, 11, 136, 136, 190, 190);   // chrome middle
    return f;
}

std::vector<uint16_t> sirenTexels() {
    // Quarter-scale regions of the 256-wide layout above: blue lens, red lens,
    // chrome, black base.
    Canvas c(64, 64, Rgba::rgb(18, 18, 20));
    Canvas red(30, 28);
    red.linearGradient({0, 0}, {0, 28}, Rgba::rgb(255, 140, 120), Rgba::rgb(160, 10, 10));
    Canvas blue(30, 28);
    blue.linearGradient({0, 0}, {0, 28}, Rgba::rgb(130, 180, 255), Rgba::rgb(20, 40, 170));
    Canvas chrome(16, 16);
    chrome.linearGradient({0, 0}, {0, 16}, Rgba::rgb(240, 240, 245), Rgba::rgb(110, 112, 118));
    c.draw(blue, 2, 2);
    c.draw(red, 34, 2);
    c.draw(chrome, 34, 34);
    for (int y = 2; y < 30; y += 4)
        for (int x = 2; x < 62; ++x) c.blend(x, y, Rgba::rgb(255, 255, 255), 0.18f);
    return c.toTexels(0.5f);
}

}  // namespace vehicle

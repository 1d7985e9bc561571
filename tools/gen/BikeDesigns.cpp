#include "tools/gen/BikeDesigns.h"

#include <algorithm>
#include <cmath>

#include "tools/Canvas.h"
#include "tools/gen/CarCatalogue.h"

namespace vehicle {

namespace {

// ------------------------------------------------------------------- rider
enum Joint { kPelvis, kChest, kNeck, kHead, kShoulder, kElbow, kHand, kHip, kKnee, kFoot, kToe };
constexpr int kSideJoints = 7;  // shoulder .. toe, per side

struct Pose {
    V3 centre[4];             // pelvis, chest, neck, head
    V3 side[2][kSideJoints];  // 0 the right (+x), 1 the left
    V3& at(Joint j, int s = 0) { return j < kShoulder ? centre[j] : side[s][j - kShoulder]; }
    V3 get(Joint j, int s = 0) const { return j < kShoulder ? centre[j] : side[s][j - kShoulder]; }
};

struct RiderLook {
    Rgba suit, stripe, helmet, visor;
    float upright;  // 0 sports crouch .. 1 sitting up
};

RiderLook riderLook(int which) {
    switch (which) {
        case 1:
            return {Rgba::rgb(40, 180, 60), Rgba::rgb(28, 30, 30), Rgba::rgb(230, 232, 228),
                    Rgba::rgb(20, 30, 40), 0.3f};
        case 2:
            return {Rgba::rgb(30, 70, 200), Rgba::rgb(235, 235, 240), Rgba::rgb(250, 200, 30),
                    Rgba::rgb(30, 40, 70), 0.1f};
        case 3:
            return {Rgba::rgb(24, 30, 60), Rgba::rgb(220, 230, 40), Rgba::rgb(240, 240, 245),
                    Rgba::rgb(20, 20, 30), 0.9f};
        default:
            return {Rgba::rgb(200, 30, 24), Rgba::rgb(30, 30, 32), Rgba::rgb(30, 30, 32),
                    Rgba::rgb(60, 60, 80), 0.7f};
    }
}

V3 mirrorX(V3 p) {
    return {-p.x, p.y, p.z};
}

// The riding pose: seat, bars and pegs of the bike, the back from crouched to upright.
Pose ridingPose(const RiderLook& look) {
    Pose p;
    const float u = look.upright;
    p.at(kPelvis) = {0, 36, 11};
    p.at(kChest) = {0, 45 + 4 * u, 1 + 5 * u};
    p.at(kNeck) = {0, 51 + 5 * u, -6 + 7 * u};
    p.at(kHead) = {0, 56 + 5 * u, -10 + 7 * u};
    V3 r[kSideJoints] = {
        {8, 50 + 4 * u, -4 + 6 * u},    // shoulder
        {11, 43 + 3 * u, -12 + 3 * u},  // elbow
        {12, 39 + 3 * u, -20},          // hand on the grip
        {5, 36, 10},                    // hip
        {10, 32, -5},                   // knee by the tank
        {8, 15, 9},                     // foot on the peg
        {8, 14, 3},                     // toe
    };
    for (int j = 0; j < kSideJoints; ++j) {
        p.side[0][j] = r[j];
        p.side[1][j] = mirrorX(r[j]);
    }
    return p;
}

Pose shifted(Pose p, V3 d, bool upperOnly) {
    for (V3& c : p.centre) c = c + d;
    for (auto& s : p.side)
        for (int j = 0; j < kSideJoints; ++j)
            if (!upperOnly || j < 3) s[j] = s[j] + d;
    if (upperOnly) p.centre[kPelvis] = p.centre[kPelvis] - d;
    return p;
}

// A flat spread of the body in the plane z = zPlane: the crash pose family. The race
// pitches the thrown rider a quarter turn and spins it half round, so these lie on
// the road at rest.
Pose spread(float armUp, float armOut, float legOut, float knee, float curl, float zPlane) {
    Pose p;
    p.at(kPelvis) = {0, 32 + curl * 6, zPlane};
    p.at(kChest) = {0, 46 + curl * 2, zPlane - 1 - curl * 3};
    p.at(kNeck) = {0, 56, zPlane - 2 - curl * 4};
    p.at(kHead) = {0, 62 - curl * 2, zPlane - 2 - curl * 6};
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? 1.0f : -1.0f;
        const float a = armUp * (s == 0 ? 1.0f : 0.6f);
        V3 r[kSideJoints] = {
            {8, 55, zPlane - 1},
            {8 + 9 * armOut, 55 + 9 * a - 4 * (1 - a), zPlane - curl * 4},
            {9 + 17 * armOut, 55 + 17 * a - 8 * (1 - a), zPlane - curl * 8},
            {5, 32, zPlane},
            {5 + 7 * legOut, 18 + curl * 12, zPlane - knee * 6 - curl * 6},
            {5 + 12 * legOut, 4 + curl * 16, zPlane - knee * 2},
            {5 + 12 * legOut, 3 + curl * 16, zPlane - knee * 2 - 5},
        };
        for (int j = 0; j < kSideJoints; ++j) p.side[s][j] = {sx * r[j].x, r[j].y, r[j].z};
    }
    return p;
}

Pose blendPose(const Pose& a, const Pose& b, float t) {
    Pose p;
    for (int i = 0; i < 4; ++i) p.centre[i] = lerp(a.centre[i], b.centre[i], t);
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < kSideJoints; ++j) p.side[s][j] = lerp(a.side[s][j], b.side[s][j], t);
    return p;
}

Pose mirrored(const Pose& a) {
    Pose p;
    for (int i = 0; i < 4; ++i) p.centre[i] = mirrorX(a.centre[i]);
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < kSideJoints; ++j) p.side[s][j] = mirrorX(a.side[1 - s][j]);
    return p;
}

Pose poseOf(const RiderLook& look, int n) {
    const Pose ride = ridingPose(look);
    switch (n) {
        case 0:
            return ride;
        case 1: {
            // Leaning into a left turn: the upper body hangs off to -x, the inner knee out.
            Pose p = ride;
            for (V3& c : p.centre) c.x -= 9, c.y -= 2;
            p.centre[kPelvis].x += 4, p.centre[kPelvis].y += 2;
            p.centre[kHead].x -= 5, p.centre[kHead].y -= 4;
            for (int j = 0; j < 3; ++j) p.side[0][j].x -= 8, p.side[1][j].x -= 9;
            p.side[0][2] = ride.side[0][2],
            p.side[1][2] = ride.side[1][2];  // hands stay on the bars
            p.side[1][kKnee - kShoulder] = {-19, 26, -3};
            p.side[1][kFoot - kShoulder].x -= 2;
            return p;
        }
        case 2:
            return mirrored(poseOf(look, 1));
        case 3: {
            // Stopped: sitting up, the left foot down on the road.
            Pose p = shifted(ride, {0, 4, 5}, true);
            p.side[0][2] = ride.side[0][2], p.side[1][2] = ride.side[1][2];
            p.side[1][kKnee - kShoulder] = {-13, 20, 1};
            p.side[1][kFoot - kShoulder] = {-15, 3, 6};
            p.side[1][kToe - kShoulder] = {-15, 1, 0};
            return p;
        }
        case 4: {
            // Tucked in behind the screen.
            Pose p = ride;
            p.centre[kChest] = {0, 42, -3};
            p.centre[kNeck] = {0, 46, -11};
            p.centre[kHead] = {0, 49, -16};
            for (int s = 0; s < 2; ++s) {
                const float sx = s == 0 ? 1.0f : -1.0f;
                p.side[s][0] = {sx * 8, 45, -7};
                p.side[s][1] = {sx * 10, 38, -12};
            }
            return p;
        }
        case 5:
            return spread(0.9f, 0.5f, 0.3f, 0.8f, 0.6f, 12);
        case 6:
            return spread(0.1f, 1.0f, 0.7f, 0.2f, 0.2f, 13);
        case 7:
            return spread(0.5f, 0.2f, 0.2f, 1.0f, 1.0f, 12);
        case 8:
            return spread(1.0f, 0.7f, 0.9f, 0.4f, 0.1f, 13);
        default: {
            // 9..15: from the last tumble to lying spread out.
            const float t = (n - 8) / 7.0f;
            return blendPose(spread(1.0f, 0.7f, 0.9f, 0.4f, 0.1f, 13),
                             spread(0.55f, 0.9f, 0.6f, 0.1f, 0.0f, 14), t * (2 - t));
        }
    }
}

// Rider texture bands (eight rows each) of flat shades: suit, stripe, helmet, visor, black.
constexpr int kBandSuit = 0, kBandStripe = 1, kBandHelmet = 2, kBandVisor = 3, kBandBlack = 4;

void riderFace(HalfMesh& m, int a, int b, int c, int band) {
    const int t = m.tri(a, b, c, kTagPart);
    if (t < 0) return;
    Tri& tr = m.tris[t];
    const float shade = lightAt(m.normal(tr));
    tr.fixedUv = true;
    for (auto& uv : tr.uv) {
        uv[0] = static_cast<uint8_t>(std::lround(shade * 62) + 1);
        uv[1] = static_cast<uint8_t>(band * 8 + 4);
    }
}

// A prism of the given sides from a to b, halfW across (toward x), halfD the other
// way, closed at both ends.
void limb(HalfMesh& m, V3 a, V3 b, float halfW, float halfD, int band, int sides = 4) {
    const V3 axis = normalized(b - a);
    V3 u = normalized(cross(axis, std::fabs(axis.y) > 0.8f ? V3{0, 0, 1} : V3{0, 1, 0}));
    if (u.x < 0) u = u * -1.0f;
    const V3 v = cross(axis, u);  // (u, v) turn counter-clockwise about the axis
    std::vector<int> ra, rb;
    for (int k = 0; k < sides; ++k) {
        const float t = 2 * 3.14159265f * (k + 0.5f) / sides;
        const V3 o = u * (halfW * std::cos(t) * 1.41f) + v * (halfD * std::sin(t) * 1.41f);
        ra.push_back(m.add(a + o));
        rb.push_back(m.add(b + o));
    }
    for (int k = 0; k < sides; ++k) {
        const int k2 = (k + 1) % sides;
        riderFace(m, ra[k], ra[k2], rb[k2], band);
        riderFace(m, ra[k], rb[k2], rb[k], band);
    }
    for (int k = 1; k + 1 < sides; ++k) {
        riderFace(m, ra[0], ra[k + 1], ra[k], band);
        riderFace(m, rb[0], rb[k], rb[k + 1], band);
    }
}

HalfMesh riderMesh(const Pose& p, const RiderLook&) {
    HalfMesh m;
    limb(m, p.get(kPelvis), p.get(kChest), 6.5f, 4.2f, kBandSuit, 6);
    limb(m, p.get(kChest), p.get(kNeck), 7.0f, 4.0f, kBandStripe, 6);
    const V3 up = normalized(p.get(kHead) - p.get(kNeck));
    limb(m, p.get(kHead) - up * 4.5f, p.get(kHead) + up * 5.0f, 4.6f, 5.2f, kBandHelmet, 8);
    // The visor on the helmet's face (its -z side).
    limb(m, p.get(kHead) + V3{0, 0.5f, -3.2f} - up * 1.5f,
         p.get(kHead) + V3{0, 0.5f, -3.2f} + up * 1.8f, 3.6f, 2.6f, kBandVisor, 6);
    for (int s = 0; s < 2; ++s) {
        limb(m, p.get(kShoulder, s), p.get(kElbow, s), 2.4f, 2.4f, kBandStripe);
        limb(m, p.get(kElbow, s), p.get(kHand, s), 2.1f, 2.1f, kBandSuit);
        limb(m, p.get(kHip, s), p.get(kKnee, s), 3.2f, 3.2f, kBandSuit);
        limb(m, p.get(kKnee, s), p.get(kFoot, s), 2.5f, 2.5f, kBandStripe);
        limb(m, p.get(kFoot, s), p.get(kToe, s), 2.2f, 1.8f, kBandBlack);
    }
    return m;
}

// ------------------------------------------------------------------- bikes
struct BikeSpec {
    const char* model;
    WheelSpot front, rear;
    bool fairing;
    float tankTop, seat, tailTop, tailEnd;
    float fairingWidth;
    bool police;
};

BikeSpec bikeSpec(int which) {
    switch (which) {
        case 1:
            return {
                "Hellkat", {-30, 12.5f, 3.4f, 3.4f}, {28, 13, 4.4f, 4.4f}, true, 42, 35, 41, 40, 10,
                false};
        case 2:
            return {"Bracer",
                    {-31, 12.5f, 3.5f, 3.5f},
                    {28, 13.5f, 4.8f, 4.8f},
                    true,
                    41,
                    36,
                    44,
                    42,
                    10.5f,
                    false};
        case 3:
            return {
                "Pomoto", {-33, 12.5f, 3.6f, 3.6f}, {30, 13, 4.6f, 4.6f}, true, 44, 35, 42, 44, 13,
                true};
        default:
            return {
                "Dukano", {-29, 12.5f, 3.4f, 3.4f}, {28, 13, 4.3f, 4.3f}, false, 43, 34, 39, 38, 8,
                false};
    }
}

std::vector<V3> roundSection(float z, float yBottom, float yTop, float halfWidth,
                             float fullness = 0.5f, int n = 6) {
    // Bottom middle, round the +x side, to the top middle, in n steps.
    std::vector<V3> s;
    for (int i = 0; i <= n; ++i) {
        const float a = 3.14159265f * i / n;  // 0 bottom .. pi top
        const float w = std::pow(std::sin(a), fullness);
        s.push_back({halfWidth * w, yBottom + (yTop - yBottom) * (1 - std::cos(a)) / 2, z});
    }
    s.front().x = 0;
    s.back().x = 0;
    return s;
}

// Whether a point lies inside a closed loft of sections like roundSection's (each
// convex, from the middle line at the bottom round the +x side to the top), or on
// its skin: the sections bracketing its z, blended, hold it.
bool insideLoft(const std::vector<std::vector<V3>>& sections, V3 p) {
    constexpr float kSkin = 0.05f;
    const float z0 = sections.front().front().z, z1 = sections.back().front().z;
    if (p.z < z0 - kSkin || p.z > z1 + kSkin) return false;
    size_t i = 0;
    while (i + 2 < sections.size() && p.z > sections[i + 1].front().z) ++i;
    const float za = sections[i].front().z, zb = sections[i + 1].front().z;
    const float t = std::clamp((p.z - za) / std::max(1e-3f, zb - za), 0.0f, 1.0f);
    std::vector<V3> ring;
    for (size_t k = 0; k < sections[i].size(); ++k)
        ring.push_back(lerp(sections[i][k], sections[i + 1][k], t));
    // The half outline closed by the middle line, counter-clockwise in (x, y).
    const float x = std::fabs(p.x);
    for (size_t k = 0; k < ring.size(); ++k) {
        const V3 a = ring[k], b = ring[(k + 1) % ring.size()];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len = std::sqrt(ex * ex + ey * ey);
        if (len < 1e-4f) continue;
        // Outside when right of the edge by more than the skin.
        if ((ex * (p.y - a.y) - ey * (x - a.x)) / len < -kSkin) return false;
    }
    return true;
}

void bikeModel(int which, HalfMesh& m, bool low, int lowWheelChart) {
    const BikeSpec b = bikeSpec(which);
    BodyShape wheels;
    wheels.front = b.front;
    wheels.rear = b.rear;
    wheels.wells = false;
    addWheels(m, wheels, low, lowWheelChart);
    const float zf = b.front.z, zr = b.rear.z;
    const float tubeSides = low ? 4 : 6;
    // Low detail: lofts of three sections of four steps round.
    const int loftSteps = low ? 2 : 4, round = low ? 4 : 6;

    // Forks from the front axle to the top yoke, the bars, the frame and swingarm.
    const V3 head{0, 40, zf + 9};
    tubePart(m, {b.front.x + 1.2f, b.front.radius, zf}, {4.2f, head.y + 1, head.z}, 1.3f, tubeSides,
             Material::Chrome);
    tubePart(m, {3, head.y, head.z + 1}, {13, head.y + (b.fairing ? 0 : 4), head.z + 4}, 1.0f,
             tubeSides, Material::Trim);
    // The frame's upper end is inside the tank.
    tubePart(m, {4.5f, 37, head.z + 3}, {6.5f, 18, zr - 22}, 1.6f, tubeSides, Material::Accent, 0,
             false);
    tubePart(m, {5.5f, 18, zr - 22}, {b.rear.x + 1.5f, b.rear.radius, zr}, 1.7f, tubeSides,
             Material::Accent);
    // A rear hugger over the wheel and the subframe under the tail.
    tubePart(m, {0.1f, b.rear.radius * 2 + 1.5f, zr - 10}, {0.1f, b.rear.radius * 2 + 2.5f, zr + 4},
             3.8f, 4, Material::Trim);
    tubePart(m, {4, 26, zr - 18}, {3.5f, b.seat - 4, b.tailEnd - 8}, 1.0f, 4, Material::Trim);
    // Engine and gearbox: a finned block and its cases.
    boxPart(m, {0, 8, zf + 13}, {7, 27, zf + 38}, Material::Trim);
    boxPart(m, {0, 22, zf + 15}, {6, 31, zf + 29}, Material::Chrome);
    if (!b.fairing) boxPart(m, {0, 14, zf + 8}, {8, 28, zf + 13}, Material::Grille);  // radiator
    // Exhausts: the header along the engine, a silencer beside the tail.
    const float ze = b.tailEnd - 2;
    tubePart(m, {5, 9, zf + 16}, {7.5f, 15, ze - 14}, 1.6f, tubeSides, Material::Chrome, 0, true,
             false);  // its end inside the silencer
    tubePart(m, {7.5f, 15, ze - 14}, {7.5f, 20, ze}, 2.8f, tubeSides, Material::Chrome, -0.1f);

    // Tank, seat and tail in paint (lofted, charted).
    std::vector<std::vector<V3>> tank;
    for (int i = 0; i <= loftSteps; ++i) {
        const float t = float(i) / loftSteps;
        const float z = zf + 11 + t * 26;
        const float top = b.tankTop - 4 * t * t;
        tank.push_back(roundSection(z, 27 + 2 * t, top, 7.5f - 2.0f * t * t, 0.45f, round));
    }
    loftPart(m, tank, kTagSide);
    std::vector<std::vector<V3>> tail;
    for (int i = 0; i <= loftSteps; ++i) {
        const float t = float(i) / loftSteps;
        const float z = zf + 37 + t * (b.tailEnd - (zf + 37));
        const float top = b.seat + (b.tailTop - b.seat) * t * t;
        tail.push_back(roundSection(z, top - 7 + 2 * t, top, 6.2f - 3.2f * t, 0.6f, round));
    }
    loftPart(m, tail, kTagShoulder);
    // Seat pad.
    boxPart(m, {0, b.seat - 1, zf + 36}, {5.5f, b.seat + 1.2f, zf + 52}, Material::Trim);
    // Front mudguard.
    tubePart(m, {0.1f, b.front.radius * 2 + 1.5f, zf - 9},
             {0.1f, b.front.radius * 2 + 2.5f, zf + 5}, 3.5f, 4, Material::Paint);

    if (b.fairing) {
        // Fairing round the front and the screen.
        std::vector<std::vector<V3>> f;
        const float z0 = zf - 8, z1 = zf + 22;
        for (int i = 0; i <= loftSteps; ++i) {
            const float t = float(i) / loftSteps;
            const float z = z0 + t * (z1 - z0);
            const float w = b.fairingWidth * (0.45f + 0.55f * std::sqrt(t));
            const float bottom = 22 - 9 * t;
            const float topY = 36 + 7 * std::sqrt(t);
            f.push_back(roundSection(z, bottom, topY, w, 0.35f, round));
        }
        loftPart(m, f, kTagNose);
        // What lies wholly inside the fairing (the tank's front, the gearbox case's
        // face, the bars' and forks' ends) shows from nowhere. The wheels keep their
        // faces: the race animates them.
        m.dropFaces(0, [&f](const HalfMesh& h, const Tri& t) {
            if (t.tag == kTagNose || t.tag == kTagWheel || t.tag == kTagTyre) return false;
            for (int v : t.v)
                if (!insideLoft(f, h.points[v])) return false;
            return true;
        });
        std::vector<std::vector<V3>> screen;
        for (int i = 0; i <= 2; ++i) {
            const float t = i / 2.0f;
            const float z = zf + 3 + 10 * t;
            screen.push_back(roundSection(z, 40 + 3 * t, 44 + 5 * t, b.fairingWidth * 0.6f, 0.5f));
        }
        loftPart(m, screen, kTagWindscreen);
    } else {
        // A round lamp in its shell.
        tubePart(m, {0, 35, zf - 4}, {0, 35, zf + 2}, 5.5f, low ? 6 : 8, Material::Chrome);
        std::vector<std::vector<V3>> lamp;
        lamp.push_back(roundSection(zf - 4.5f, 30, 40, 4.8f, 0.5f));
        lamp.push_back(roundSection(zf - 3.5f, 29.5f, 40.5f, 5.2f, 0.5f));
        loftPart(m, lamp, kTagNose);
    }
    if (b.police) {
        // Panniers, a top box and the light mast over it.
        boxPart(m, {8, 14, zr - 4}, {13, 30, zr + 12}, Material::Plate);
        boxPart(m, {0, b.tailTop - 2, zr + 2}, {9, b.tailTop + 12, zr + 17}, Material::Plate);
        boxPart(m, {0, b.tailTop + 12, zr + 12}, {1, 82, zr + 14}, Material::Trim);
        boxPart(m, {0, 82, zr + 10}, {8, 86, zr + 16}, Material::Trim);
        boxPart(m, {8, 82.5f, zr + 10.5f}, {9, 85.5f, zr + 15.5f}, Material::TailLamp);
    }
    if (low) {
        // Low detail carries its rider in the model.
        const Pose p = ridingPose(riderLook(which));
        tubePart(m, {0.1f, p.get(kPelvis).y, p.get(kPelvis).z},
                 {0.1f, p.get(kNeck).y, p.get(kNeck).z}, 7.0f, 4, Material::Accent);
        tubePart(m, {0.1f, p.get(kNeck).y, p.get(kNeck).z},
                 {0.1f, p.get(kHead).y + 4, p.get(kHead).z - 1}, 5.5f, 4, Material::Paint);
        tubePart(m, p.get(kShoulder), p.get(kElbow), 2.4f, 4, Material::Accent);
        tubePart(m, p.get(kElbow), p.get(kHand), 2.1f, 4, Material::Trim);
        tubePart(m, p.get(kHip), p.get(kKnee), 3.2f, 4, Material::Accent);
        tubePart(m, p.get(kKnee), p.get(kFoot), 2.5f, 4, Material::Trim);
    }
    const float front = std::min(zf - 9, zf - 8);
    setLightExtras(m, {0, b.fairing ? 31.0f : 35.0f, front - 1},
                   {0, b.tailTop - 3, b.tailEnd + 0.5f}, {0, 60, 4});
    m.dropUnusedPoints();
}

CarArt bikeArt(int which, const BodyShape&) {
    const BikeSpec b = bikeSpec(which);
    CarArt a;
    a.front = b.front, a.rear = b.rear;
    auto& f = a.features;
    const float zf = b.front.z;
    // Head lamp on the nose, a tail lamp on the tail's end, a stripe on the tank.
    if (b.fairing) {
        f.push_back(front(Shape::box(0, 28, 6, 34, 2), zf - 2, Material::HeadLamp, Effect::Lamp));
        f.push_back(
            front(Shape::box(0, 16, 5, 22, 1), zf - 2, Material::Grille, Effect::Mesh, 1.2f));
    } else {
        f.push_back(front(Shape::ellipse(-4.6f, 30.4f, 4.6f, 39.6f), zf - 2, Material::HeadLamp,
                          Effect::Lamp));
    }
    f.push_back(rear(Shape::box(0, b.tailTop - 6, 3.5f, b.tailTop - 1, 1), b.tailEnd - 3,
                     Material::TailLamp, Effect::Lamp));
    f.push_back(side(Shape::band(zf + 14, b.tankTop - 6, zf + 36, b.tankTop - 4, 1.2f),
                     Material::Accent, Effect::Fill, 0,
                     tagBit(kTagSide) | tagBit(kTagShoulder) | tagBit(kTagNose)));
    if (b.police) {
        f.push_back(side(Shape::box(-100, 24, 100, 30), Material::Plate, Effect::Fill, 0.1f,
                         tagBit(kTagNose) | tagBit(kTagSide) | tagBit(kTagShoulder)));
    }
    return a;
}

}  // namespace

CarDesign bikeDesign(int which) {
    CarDesign d;
    d.model = bikeSpec(which).model;
    d.kits = 0;
    d.mesh = [which](HalfMesh& m, int, bool low, int chart) { bikeModel(which, m, low, chart); };
    d.art = [which](int, const BodyShape& s) { return bikeArt(which, s); };
    const RiderLook look = riderLook(which);
    d.accent = {look.suit.r, look.suit.g, look.suit.b};
    if (which == 3) d.accent = {0.12f, 0.14f, 0.3f};
    return d;
}

obj::File riderPose(int which, int pose) {
    const RiderLook look = riderLook(which);
    const HalfMesh m = riderMesh(poseOf(look, pose), look);
    Atlas none;
    return exportObj(m, none, Layout::High);
}

std::vector<uint16_t> riderTexels(int which) {
    const RiderLook look = riderLook(which);
    const Rgba bands[5] = {look.suit, look.stripe, look.helmet, look.visor, Rgba::rgb(20, 20, 22)};
    Canvas c(kRiderTextureSide, kRiderTextureSide, Rgba::rgb(20, 20, 22));
    for (int b = 0; b < 5; ++b)
        for (int y = b * 8; y < b * 8 + 8; ++y)
            for (int x = 0; x < kRiderTextureSide; ++x) {
                const float t = x / 63.0f;
                const float k = 0.35f + 0.85f * t;
                Rgba col{bands[b].r * k, bands[b].g * k, bands[b].b * k, 1};
                if (b == kBandVisor || b == kBandHelmet)
                    col = mix(col, Rgba::rgb(255, 255, 255), 0.25f * t * t);
                c.at(x, y) = col;
            }
    return c.toTexels(0.5f);
}

}  // namespace vehicle

/*
 * Maps a model number to a finished design and supplies the helpers that designs are put together
 * from. The shape comes first: kitShape turns a plain body into a kit body, and the art and the
 * add-on parts then read key sections and wheel spots from whichever shape they are handed.
 * Passing the shape from before the kit would leave splitter and wheel art at the old places. The
 * part builders append to the caller's half mesh, working from the middle line toward positive x.
 */
#include "tools/gen/CarCatalogue.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

// Model 0 has no case of its own: it shares the default, so a number outside 1..8 also yields the
// GT instead of failing.
CarDesign catalogueCar(int model) {
    switch (model) {
        case 1:
            return hatchbackDesign();
        case 2:
            return hypercarDesign();
        case 3:
            return saloonDesign();
        case 4:
            return supercarDesign();
        case 5:
            return trackCarDesign();
        case 6:
            return grandTourerDesign();
        case 7:
            return muscleDesign();
        case 8:
            return coupeDesign();
        default:
            return gtDesign();
    }
}

BodyKey key(float z, float bottom, float width, float widest, float belt, float beltWidth,
            float deck, float deckWidth, float top, float cabin, float roof, float roofWidth) {
    return {z,    bottom,    width, widest, belt, beltWidth,
            deck, deckWidth, top,   cabin,  roof, roofWidth};
}

// Takes the shape by value, so the caller's stock body stays as it was; a negative body means no
// kit. The keys must not be empty, since the nose key is moved.
BodyShape kitShape(BodyShape s, int body) {
    if (body < 0) return s;
    const float lower = body == 0 ? 1.5f : 2.5f;
    // The floor of 1.8 keeps the underside off the road: a bottom of 4 drops to 2.5 with kit 0,
    // but stops at 1.8 with kit 1 instead of reaching 1.5.
    for (BodyKey& k : s.keys) k.bottom = std::max(1.8f, k.bottom - lower);
    s.keys.front().z -= body == 0 ? 1.5f : 2.5f;
    if (body == 1) {
        for (BodyKey& k : s.keys) {
            const float d = std::min(std::fabs(k.z - s.front.z), std::fabs(k.z - s.rear.z));
            // The widening fades linearly with the distance to the nearer axle: 1.8 at the axle,
            // 0.9 at 12 units, nothing from 24 on.
            if (d < 24) k.width += 1.8f * (1 - d / 24);
        }
        // The outer face moves out by 1.2 and the tread grows by 1.0, so nearly all the extra
        // width lies outward, under the widened flank.
        for (WheelSpot* w : {&s.front, &s.rear}) w->x += 1.2f, w->width += 1.0f;
    }
    return s;
}

Feature front(const Shape& s, float zLimit, Material m, Effect e, float amount) {
    return {View::Front, s, -1e9f, zLimit, kBodyTags, m, e, amount};
}
Feature rear(const Shape& s, float zLimit, Material m, Effect e, float amount) {
    return {View::Rear, s, zLimit, 1e9f, kBodyTags, m, e, amount};
}
Feature side(const Shape& s, Material m, Effect e, float amount, uint32_t tags) {
    return {View::Side, s, 12, 1e9f, tags, m, e, amount};
}
Feature top(const Shape& s, Material m, Effect e, float amount, uint32_t tags) {
    return {View::Top, s, 10, 1e9f, tags, m, e, amount};
}
Feature doorGap(float z, float bottom, float z2, float topY) {
    return side(Shape::band(z, bottom, z2, topY, 0.32f), Material::Paint, Effect::Shade, 0.42f);
}

// Only the wheel spots depend on the shape; everything else keeps the defaults of CarArt.
CarArt baseArt(const BodyShape& s) {
    CarArt a;
    a.front = s.front, a.rear = s.rear;
    return a;
}

void doorMirrors(HalfMesh& m, const BodyShape& s, float z, float reach, Material mat) {
    const BodyKey k = bodyAt(s, z);
    // The root starts 2.5 inside the deck edge, so the mirror meets the body without a gap.
    const float x0 = k.deckWidth - 2.5f, y = k.deck + 1.2f;
    // A wedge seen from behind (counter-clockwise: bottom inner, bottom outer, top outer, top
    // inner).
    const std::vector<V3> f = {{x0, y, z},
                               {x0 + reach, y + 0.5f, z + 0.5f},
                               {x0 + reach, y + 4, z + 0.5f},
                               {x0, y + 3, z}};
    std::vector<V3> b;
    for (V3 p : f) b.push_back({p.x, p.y, p.z + 4});
    prismPart(m, f, b, mat, true, true);
}

void rearWing(HalfMesh& m, float x, float z0, float z1, float y, float postX, float postBase,
              Material mat, bool low) {
    // The blade, thicker at its leading edge.
    const std::vector<V3> f = {{0, y, z0}, {x, y, z0}, {x, y + 1.6f, z0}, {0, y + 1.6f, z0}};
    // The underside rises by 1.2 from z0 to z1 while the top rises by 0.6, which thins the blade
    // from 1.6 to 1.0.
    const std::vector<V3> b = {
        {0, y + 1.2f, z1}, {x, y + 1.2f, z1}, {x, y + 2.2f, z1}, {0, y + 2.2f, z1}};
    std::vector<V3> fr = f, br = b;
    // prismPart wants the outline counter-clockwise from behind. The blade's end (its
    // side at x) lies against the end plate, which covers it whole.
    prismPart(m, fr, br, mat, true, true, 1);
    boxPart(m, {x, y - 3.5f, z0 - 1.5f}, {x + 1.2f, y + 3.5f, z1 + 1}, Material::Trim);
    if (low) return;  // the post is under a pixel wide there
    // The post reaches into the blade (whose underside rises toward z1), so its top is
    // inside it.
    const float into = 1.2f * 6.5f / (z1 - z0) + 0.3f;
    // The post's rear edge is where the underside is highest above it. With a chord of 13 that is
    // 0.6 above y, and the 0.3 margin makes the top y + 0.9. The base sinks 1 below postBase to
    // hide the open bottom.
    boxPart(m, {postX - 0.8f, postBase - 1, z0 + 3}, {postX + 0.8f, y + into, z0 + 6.5f},
            Material::Trim, false);
}

void frontSplitter(HalfMesh& m, const BodyShape& s, float reachFront, float halfWidth,
                   Material mat) {
    const float z = s.keys.front().z;
    // Runs 14 units back from the nose key, so it stays joined to the body while reachFront sticks
    // out ahead.
    boxPart(m, {0, 1.5f, z - reachFront}, {halfWidth, 2.8f, z + 14}, mat);
}

void exhausts(HalfMesh& m, const BodyShape& s, float spread, float h, float radius, bool low) {
    // The mouth ends 0.8 behind the last key, so the tail cap does not cover it.
    const float z = s.keys.back().z + 0.8f;
    exhaustTip(m, spread, 20 + h, z, radius, 8, low ? 4 : 6);
}

void lipSpoiler(HalfMesh& m, const BodyShape& s, float z0, float halfWidth, float height,
                Material mat) {
    const float z1 = s.keys.back().z - 0.5f;
    const BodyKey k = bodyAt(s, (z0 + z1) / 2);
    // One height, taken midway along the lip, serves its whole length. The higher of deck centre
    // and edge is used, and the underside is sunk 1 to 1.5 below it to close the joint on a curved
    // deck.
    const float y = std::max(k.top, k.deck);
    const std::vector<V3> f = {
        {0, y - 1, z0}, {halfWidth, y - 1.5f, z0}, {halfWidth, y, z0}, {0, y + 0.5f, z0}};
    const std::vector<V3> b = {{0, y - 1, z1},
                               {halfWidth, y - 1.5f, z1},
                               {halfWidth, y + height, z1},
                               {0, y + height + 0.5f, z1}};
    prismPart(m, f, b, mat, true, true);
}

}  // namespace vehicle

#pragma once
// The nine catalogue cars of the vehicle generator, by model number, and the
// pieces their designs share.
#include "tools/gen/CarDesign.h"

namespace vehicle {

constexpr int kCatalogueCars = 9;
// Where the nitro flames come out, by model: the spread of the two exhausts (0 = one
// on the middle line) and their height over 20 units. The tips are built there.
constexpr float kExhaustLayout[kCatalogueCars][2] = {{32, 3}, {0, -5}, {0, 0},   {27, -5}, {22, -7},
                                                     {0, 10}, {30, 0}, {27, -3}, {0, -5}};
// Model 0 GT, 1 hatchback, 2 hypercar, 3 saloon, 4 supercar, 5 track car,
// 6 grand tourer, 7 muscle car, 8 coupe (2, 4, 5 and 6 mid-engined).
CarDesign catalogueCar(int model);

// The designs, by engine layout.
CarDesign gtDesign();
CarDesign hatchbackDesign();
CarDesign saloonDesign();
CarDesign muscleDesign();
CarDesign coupeDesign();
CarDesign hypercarDesign();
CarDesign supercarDesign();
CarDesign trackCarDesign();
CarDesign grandTourerDesign();

BodyKey key(float z, float bottom, float width, float widest, float belt, float beltWidth,
            float deck, float deckWidth, float top, float cabin, float roof, float roofWidth);
// The body kits' common changes: kit 0 sits lower on skirts with a lip on the nose;
// kit 1 lower still, with wider arches over wider wheels.
BodyShape kitShape(BodyShape s, int body);

// Features by view: front (painted where z <= zLimit), rear (z >= zLimit), side, top.
Feature front(const Shape& s, float zLimit, Material m, Effect e = Effect::Fill, float amount = 0);
Feature rear(const Shape& s, float zLimit, Material m, Effect e = Effect::Fill, float amount = 0);
Feature side(const Shape& s, Material m, Effect e = Effect::Fill, float amount = 0,
             uint32_t tags = kBodyTags);
Feature top(const Shape& s, Material m, Effect e = Effect::Fill, float amount = 0,
            uint32_t tags = kBodyTags);
// A door gap from (z, bottom) to (z2, top) on the flank.
Feature doorGap(float z, float bottom, float z2, float top);
// The common art: wheels, window pillars in trim, the plate and a black diffuser.
CarArt baseArt(const BodyShape& s);

// Door mirrors on the window base at z, reaching out by reach. Low-detail cars and
// traffic leave them out (a pixel at their size) unless they are the widest point.
void doorMirrors(HalfMesh& m, const BodyShape& s, float z, float reach, Material mat);
// A rear wing: the blade from the middle to x, chord z0..z1 at height y, end plates,
// one post at postX standing on postBase (not at low detail).
void rearWing(HalfMesh& m, float x, float z0, float z1, float y, float postX, float postBase,
              Material mat, bool low);
// A flat splitter under the nose.
void frontSplitter(HalfMesh& m, const BodyShape& s, float reachFront, float halfWidth,
                   Material mat);
// The exhaust tips of a layout: two at (+-spread, 20 + h), or one on the middle line.
// Low detail: the four-sided pipes' mouths alone.
void exhausts(HalfMesh& m, const BodyShape& s, float spread, float h, float radius, bool low);
// A lip spoiler along the tail's deck.
void lipSpoiler(HalfMesh& m, const BodyShape& s, float z0, float halfWidth, float height,
                Material mat);

}  // namespace vehicle

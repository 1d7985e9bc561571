#pragma once
// The oriented box of every box contact: a rectangle in the ground plane (the
// axes' x and z take part in the overlap test) with the height data kept for
// contact points. Axes are unit vectors with 4096 = 1.0.
#include <cstdint>

#include "gfx/Vec3.h"

struct CollisionBox {
    // Boxes are made this much smaller on each axis than the meshes they come from.
    static constexpr int32_t kShrink = 8;

    Vec3 centre;
    Vec3 axisA;
    Vec3 axisB;
    int32_t halfA = 1;  // half sizes, at least 1
    int32_t halfB = 1;
    int32_t radius = 1;  // of the circle around the box

    // c0 is a corner, c1 and c2 its neighbours, c3 the opposite corner.
    void fromCorners(const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3);
    // lengthA and lengthB are the distances from the centre to the sides.
    void set(const Vec3& centre, const Vec3& axisA, const Vec3& axisB, int32_t lengthA,
             int32_t lengthB);
};

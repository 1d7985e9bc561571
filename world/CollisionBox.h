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

    // The swept overlap test of two boxes in the ground plane. The centres are those
    // after the step's motion, motionA and motionB what each box moved in the step;
    // the shares (4096 = all) say how much of the separation each box takes. On a
    // touch: the pushes that separate the boxes, the contact corner, the side codes
    // (kSide*) of the face or corner each box was touched on and the unit normal;
    // 1. Apart: every output 0, and 0.
    static int32_t intersect(const CollisionBox& a, const Vec3& motionA, int32_t shareA,
                             const CollisionBox& b, const Vec3& motionB, int32_t shareB,
                             Vec3& pushA, Vec3& pushB, Vec3& contactPoint, int32_t& sideA,
                             int32_t& sideB, Vec3& normal);

    // Side codes: a face, or a corner as one of 1/2 with one of 8/4.
    static constexpr int32_t kSidePlusA = 1;
    static constexpr int32_t kSideMinusA = 2;
    static constexpr int32_t kSideMinusB = 4;
    static constexpr int32_t kSidePlusB = 8;
};

// 1 when b lies within r of a, with out = squared distance - r^2 (0 or below);
// else 0 and out untouched.
int32_t spheresOverlap(const Vec3& a, const Vec3& b, int32_t r, int64_t& out);

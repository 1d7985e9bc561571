#pragma once
// The 34 crash tumbles a crashed car or traffic car follows frame by frame, and
// the tables that choose one for a crash. The frames are generated once, on first
// use, from short recipes by integer code over the sine table and the matrix
// helpers, so every machine builds the same table.
#include <cstdint>

#include "gfx/Matrix34.h"
#include "gfx/Random.h"
#include "gfx/Vec3.h"

constexpr int kCrashAnimationCount = 34;
constexpr int kCrashFrameLimit = 160;

struct CrashFrame {
    Matrix34 rotation;  // 2.14 rotation; its translation stays 0
    // x and z: the path from the crash point in the object's own axes (forward is
    // -z); y: the height above the road.
    Vec3 offset;
};

struct CrashAnimation {
    int32_t frameCount = 0;
    CrashFrame frames[kCrashFrameLimit];  // frames past frameCount stay zero
};

// The 34 animations, built on the first call.
const CrashAnimation* crashAnimationTable();

// 1 for the animations that advance two frames a step at normal time scale.
extern const uint8_t crashAnimationFast[kCrashAnimationCount];

enum CrashKind : int32_t {
    kCrashNoPartner = 0,
    kCrashHeadOn = 1,
    kCrashParallel = 2,
    kCrashCrossing = 3,
};

// Speed classes of a crash by displayed speed: 0 above 150, 1 above 100, 2 the rest.
int32_t crashSpeedClass(int32_t displayedSpeed);

struct CrashPickRow {
    uint8_t count;
    uint8_t ids[5];
};
constexpr int kCrashPickRows = 6;
// Candidates by kind and row: the speed class, or class x 2 + contact for head-on
// crashes (contact 1: only the front or the rear was hit).
extern const CrashPickRow crashAnimationPicks[4][kCrashPickRows];

// One candidate of the row at random from rng; an unknown kind or row gives 0.
int32_t pickCrashAnimation(int32_t kind, int32_t speedClass, int32_t contact, Lcg& rng);

// The box the tumbles are shaped around (world units): an object whose origin is at
// the middle of its wheel contacts, half width x, height y above the origin, half
// length z. The lowest corner of the box decides how high a tilted object must ride.
constexpr int32_t kCrashBoxHalfWidth = 38;
constexpr int32_t kCrashBoxHeight = 56;
constexpr int32_t kCrashBoxHalfLength = 90;
// How far below the road the lowest corner of the box reaches under rotation r (0
// when none does).
int32_t crashBoxLift(const Matrix34& r);

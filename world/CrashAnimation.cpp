#include "world/CrashAnimation.h"

#include <algorithm>
#include <memory>

namespace {

// What turns: the roll about the length axis, the pitch end over end, or the
// heading in a flat spin.
enum class Axis : uint8_t { kRoll, kPitch, kFlat };
// How the main turn runs: spinning down from the crash to a stop at its full angle,
// speeding up and slowing down (flips launched from the nose), or rising to its
// angle and falling back (a tip onto two wheels or the nose).
enum class Profile : uint8_t { kSpinDown, kFlip, kTip };

struct CrashRecipe {
    int16_t frames;
    Axis axis;
    Profile profile;
    int16_t spin;        // main turn, 1/2048 turn; full turns end upright
    int16_t spinFrames;  // frames the turn takes
    int16_t lean;        // turn about the second axis that rises and falls back
    int16_t yaw;         // heading change over the turn (flat spins: besides the spin)
    int16_t tiltPitch;   // starting tilt that fades over the turn
    int16_t tiltYaw;
    int16_t tiltRoll;
    int16_t y0;          // height at frame 0
    int16_t climb;       // vertical speed at frame 0, 1/16 unit per frame
    uint8_t pushFrames;  // frames the climb holds before gravity takes over
    uint8_t gravity;     // 1/16 unit per frame per frame
    uint8_t bounce;      // share of the vertical speed kept at a bounce, /256
    int16_t startZ;
    int16_t endX;  // where the path ends
    int16_t endZ;
    int16_t restY;         // height at rest
    uint8_t settleFrames;  // frames that ease the height to rest
    uint8_t restFrames;    // frames at rest at the end
};

using A = Axis;
using P = Profile;

// clang-format off
const CrashRecipe kRecipes[kCrashAnimationCount] = {
//  frames axis            profile   spin   sF  lean   yaw   tP   tY   tR   y0 climb pF   g  bnc startZ   endX  endZ restY set rest
    { 39, A::kRoll,       P::kTip,   280,  26,   40,   120, -38,  -21,  -1,  10,   24,  0, 10,   60,     0,   301,  -273,    1,   6,  4},  // 0 tip on two wheels
    {100, A::kFlat,  P::kSpinDown,  1024,  60,  120,     0,   0,    0,   0,   0,    0,  0, 16,    0,     0,  -420,  -900,    0,   8,  6},  // 1 half spin
    { 43, A::kRoll,  P::kSpinDown,  2048,  28,    0,    90,   0,    0,   0,   4,   48,  1, 16,   40,     0,  -260,  -380,    0,   6,  4},  // 2 one roll
    { 65, A::kRoll,  P::kSpinDown,  2048,  36,   60,   200,   0,    0,   0,   4,   64,  2, 14,   70,     0,  -420,  -640,    0,   8,  5},  // 3 roll and slew
    { 73, A::kRoll,  P::kSpinDown,  4096,  46,    0,   260,   0,    0,   0,   6,   96,  2, 14,   80,     0,  -700, -1100,    0,   8,  5},  // 4 two rolls
    { 77, A::kFlat,  P::kSpinDown,  1024,  50,  360,     0,   0,    0,   0,   0,   16,  0, 16,    0,     0,  -300,  -800,    0,   8,  5},  // 5 lean and half spin
    {103, A::kRoll,  P::kSpinDown,  2048,  60,    0,   160,   0,    0,   0,   2,   40,  1, 14,   60,     0,   520, -1300,    0,  10,  6},  // 6 slow roll
    {160, A::kFlat,  P::kSpinDown,  2560, 110,  140,     0,   0,    0,   0,   6,   32,  1, 12,   50,     0,  -663,  3475,  -15,  14,  6},  // 7 long spinning slide
    { 59, A::kFlat,  P::kSpinDown,   512,  36,   80,     0,   0,    0,   0,   0,   80,  1, 20,   90,     0,  -160,  -520,    0,   8,  5},  // 8 hop and quarter spin
    { 28, A::kPitch,       P::kTip,  -140,  18,    0,     0,   0,    0,   0,   0,   32,  0, 16,    0,     0,    40,  -160,    0,   4,  3},  // 9 nose dip
    { 69, A::kFlat,  P::kSpinDown,  2048,  44,   90,     0,   0,    0,   0,   0,   24,  0, 16,   40,     0,   520,  -900,    0,   8,  5},  // 10 side-swipe spin
    {111, A::kFlat,  P::kSpinDown,  3072,  70,  150,     0,   0,    0,   0,   2,   40,  1, 16,   50,     0,   700, -1600,    0,  10,  6},  // 11 spin and a half
    {117, A::kFlat,  P::kSpinDown,  2048,  80,   60,     0,   0,    0,   0,   0,   16,  0, 16,    0,     0,   380,  -900,    0,  10,  6},  // 12 slow spin
    {104, A::kRoll,  P::kSpinDown, -2048,  50,    0,   300,   0,    0,   0,   4,   80,  2, 14,   70,     0,   900,  -700,    0,  10,  6},  // 13 roll off a side hit
    {103, A::kRoll,      P::kFlip, -2048,  54,    0,  -200,   0,    0,   0,   6,  130,  2, 12,   70,     0,  1100,  -800,    0,  10,  6},  // 14 hop and roll
    {103, A::kRoll,  P::kSpinDown, -4096,  64,   80,   380,   0,    0,   0,   6,  110,  2, 14,   80,     0,  1500, -1200,    0,  10,  6},  // 15 two rolls
    { 78, A::kRoll,       P::kTip,   420,  40,    0,    60,   0,    0,   0,   0,   30,  0, 16,    0,     0,   300,  -600,    0,   8,  5},  // 16 tip and fall back
    { 78, A::kPitch,       P::kTip,  -300,  36,    0,    80,   0,    0,   0,   0,   40,  1, 16,    0,     0,  -120,  -500,    0,   8,  5},  // 17 rear kicks up
    {111, A::kFlat,  P::kSpinDown,  2048,  70,  300,     0,   0,    0,   0,   0,   24,  0, 16,    0,     0,  -500, -1100,    0,  10,  6},  // 18 spin on two wheels
    {111, A::kRoll,  P::kSpinDown,  2048,  70,    0,  -400,   0,    0,   0,   2,   40,  1, 14,   60,     0,  -600, -1000,    0,  10,  6},  // 19 slow roll and slew
    {115, A::kPitch,      P::kFlip, -4096,  72,  300,   120,   0,    0,   0,  10,  160,  3,  9,   60,   320,  -200,  2600,    0,  10,  6},  // 20 double flip
    { 41, A::kPitch,      P::kFlip, -2048,  30,    0,     0,   0,    0,   0,   4,   90,  2, 12,   40,     0,     0,   600,    0,   5,  4},  // 21 short flip
    { 93, A::kPitch,      P::kFlip, -4096,  62,  260,   300,   0,    0,   0,   6,  140,  2,  8,   60,     0,  -300,  2000,    0,   8,  5},  // 22 twisting double flip
    { 93, A::kPitch,      P::kFlip, -4096,  62,    0,     0,   0,    0,   0,   6,  150,  3,  8,   60,     0,     0,  2200,    0,   8,  5},  // 23 double flip
    { 78, A::kRoll,  P::kSpinDown,  4096,  50,    0,   320,   0,    0,   0,   6,  120,  2, 12,   80,     0,  -900, -1300,    0,   8,  5},  // 24 fast double roll
    {101, A::kFlat,  P::kSpinDown,  4096,  64,  120,     0,   0,    0,   0,   2,   70,  1, 16,   60,     0,   800, -1800,    0,  10,  6},  // 25 double spin
    { 81, A::kPitch,      P::kFlip, -2048,  50,    0,   160,   0,    0,   0,   4,  130,  2, 10,   60,     0,   100,  1400,    0,   8,  5},  // 26 high flip
    { 81, A::kPitch,      P::kFlip, -2048,  48,  340,  -240,   0,    0,   0,   4,  120,  2, 10,   60,     0,  -200,  1300,    0,   8,  5},  // 27 twisting flip
    { 59, A::kPitch,      P::kFlip, -2048,  40,  280,     0,   0,    0,   0,   4,  110,  2, 12,   50,     0,  -160,  1000,    0,   6,  4},  // 28 quick twisting flip
    { 61, A::kPitch,      P::kFlip, -2048,  42,    0,   100,   0,    0,   0,   4,  100,  2, 12,   50,     0,    80,  1000,    0,   6,  4},  // 29 flip
    { 61, A::kPitch,      P::kFlip, -2048,  42,    0,  -140,   0,    0,   0,   4,  110,  2, 12,   50,     0,   -80,  1100,    0,   6,  4},  // 30 flip and slew
    { 79, A::kPitch,      P::kFlip, -4096,  56,  200,     0,   0,    0,   0,   6,  170,  3, 10,   60,     0,  -200,  1800,    0,   8,  5},  // 31 high double flip
    { 61, A::kPitch,      P::kFlip, -2048,  40,  320,     0,   0,    0,   0,   4,   90,  2, 12,   50,     0,  -240,   900,    0,   6,  4},  // 32 low twisting flip
    { 81, A::kPitch,      P::kFlip, -2048,  50,    0,   220,   0,    0,   0,   4,  100,  2, 10,   50,     0,   120,  1100,    0,   8,  5},  // 33 flip and turn
};
// clang-format on

// Animation 0 begins in exactly this attitude.
const int32_t kFirstFrameOfAnimation0[3][3] = {
    {16350, -43, 1057}, {166, 16272, -1902}, {-1045, 1909, 16239}};

// a / d rounded to the nearest, halves away from zero; d > 0.
int64_t divRound(int64_t a, int64_t d) {
    return a >= 0 ? (a + d / 2) / d : -((-a + d / 2) / d);
}

// Curves over t = 0..4096 giving 0..4096.
int64_t easeOut(int64_t t) {  // fast start, slow end
    return (t * (2 * kFracOne - t)) / kFracOne;
}
int64_t easeInOut(int64_t t) {
    return (t * t * (3 * kFracOne - 2 * t)) / (int64_t{kFracOne} * kFracOne);
}
// 0 at both ends, 16384 in the middle.
int64_t hump(int64_t t) {
    return fixSin(static_cast<int32_t>(t >> 2));
}

int64_t progress(int f, int frames) {
    if (frames <= 0 || f >= frames) return kFracOne;
    return (int64_t{f} * kFracOne) / frames;
}

struct Attitude {
    int32_t pitch = 0, heading = 0, roll = 0;
};

Attitude attitudeAt(const CrashRecipe& c, int f) {
    const int64_t t = progress(f, c.spinFrames);
    int64_t main = 0;
    switch (c.profile) {
        case Profile::kSpinDown:
            main = c.spin * easeOut(t) / kFracOne;
            break;
        case Profile::kFlip:
            main = c.spin * easeInOut(t) / kFracOne;
            break;
        case Profile::kTip:
            main = c.spin * hump(t) / kUnit;
            break;
    }
    const int64_t lean = c.lean * hump(t) / kUnit;
    const int64_t fade = kFracOne - easeOut(t);
    Attitude a;
    a.pitch = static_cast<int32_t>(c.tiltPitch * fade / kFracOne);
    a.roll = static_cast<int32_t>(c.tiltRoll * fade / kFracOne);
    a.heading = static_cast<int32_t>(c.tiltYaw * fade / kFracOne + c.yaw * easeOut(t) / kFracOne);
    switch (c.axis) {
        case Axis::kRoll:
            a.roll += static_cast<int32_t>(main);
            a.pitch += static_cast<int32_t>(lean);
            break;
        case Axis::kPitch:
            a.pitch += static_cast<int32_t>(main);
            a.roll += static_cast<int32_t>(lean);
            break;
        case Axis::kFlat:
            a.heading += static_cast<int32_t>(main);
            a.roll += static_cast<int32_t>(lean);
            break;
    }
    return a;
}

Matrix34 rotationOf(const Attitude& a) {
    Matrix34 m;  // roll about the length axis, then pitch, then heading
    m.rotateY(a.heading);
    m.rotateX(a.pitch);
    m.rotateZ(a.roll);
    return m;
}

// Height of the lowest point of the body above the road: a throw that climbs for a
// few frames, falls under gravity and bounces until the bounces die out.
struct Throw {
    int32_t h16, v16;
    const CrashRecipe& c;
    int f = 0;

    explicit Throw(const CrashRecipe& r) : h16(r.y0 * 16), v16(r.climb), c(r) {}

    int32_t next() {
        const int32_t h = (h16 + 8) / 16;  // h16 never goes below 0
        h16 += v16;
        if (f >= c.pushFrames) v16 -= c.gravity;
        if (h16 < 0) {
            h16 = 0;
            v16 = (-v16 * c.bounce) / 256;
            if (v16 < 2 * c.gravity) v16 = 0;
        }
        ++f;
        return h;
    }
};

void build(const CrashRecipe& c, CrashAnimation& out, int id) {
    const int n = c.frames;
    out.frameCount = n;
    const int moving = n - c.restFrames;  // frames 0..moving-1 move; the rest repeat the last
    const int settleStart = moving - c.settleFrames;
    Throw air(c);
    for (int f = 0; f < moving; ++f) {
        CrashFrame& fr = out.frames[f];
        fr.rotation = rotationOf(attitudeAt(c, f));
        if (id == 0 && f == 0) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) fr.rotation.r[i][j] = kFirstFrameOfAnimation0[i][j];
        }
        const int32_t lift = crashBoxLift(fr.rotation);
        const int32_t base = std::max(air.next(), lift);
        if (f < settleStart) {
            fr.offset.y = base;
        } else {
            const int64_t w = easeInOut(progress(f - settleStart + 1, c.settleFrames));
            fr.offset.y = static_cast<int32_t>(base + divRound((c.restY - base) * w, kFracOne));
        }
        // The path slows down to its end, where the object comes to rest; the
        // sideways shove dies out sooner than the slide along the length. Exact
        // fractions: with u = f / m, along = 2u - u^2 and sideways the mean of that
        // and its own ease-out.
        const int64_t m = moving - 1, m2 = m * m, a = 2 * f * m - int64_t{f} * f;
        fr.offset.x = static_cast<int32_t>(divRound(c.endX * (3 * a * m2 - a * a), 2 * m2 * m2));
        fr.offset.z = static_cast<int32_t>(c.startZ + divRound((c.endZ - c.startZ) * a, m2));
    }
    for (int f = moving; f < n; ++f) out.frames[f] = out.frames[moving - 1];
    for (int f = n; f < kCrashFrameLimit; ++f) {
        for (auto& row : out.frames[f].rotation.r)
            for (int32_t& e : row) e = 0;  // unused frames are all zero
    }
}

}  // namespace

int32_t crashBoxLift(const Matrix34& r) {
    int64_t lowest = 0;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int top = 0; top <= 1; ++top) {
            for (int sz = -1; sz <= 1; sz += 2) {
                const int64_t y = int64_t{sx} * kCrashBoxHalfWidth * r.r[0][1] +
                                  int64_t{top} * kCrashBoxHeight * r.r[1][1] +
                                  int64_t{sz} * kCrashBoxHalfLength * r.r[2][1];
                lowest = std::min(lowest, y / kUnit);
            }
        }
    }
    return static_cast<int32_t>(-lowest);
}

const CrashAnimation* crashAnimationTable() {
    // Built once; a static local is initialised once even with several threads.
    static const std::unique_ptr<CrashAnimation[]> table = [] {
        std::unique_ptr<CrashAnimation[]> t(new CrashAnimation[kCrashAnimationCount]());
        for (int i = 0; i < kCrashAnimationCount; ++i) build(kRecipes[i], t[i], i);
        return t;
    }();
    return table.get();
}

const uint8_t crashAnimationFast[kCrashAnimationCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

int32_t crashSpeedClass(int32_t displayedSpeed) {
    if (displayedSpeed > 150) return 0;
    if (displayedSpeed > 100) return 1;
    return 2;
}

const CrashPickRow crashAnimationPicks[4][kCrashPickRows] = {
    {{2, {24, 4}}, {2, {24, 3}}, {2, {3, 2}}},
    {{5, {20, 22, 27, 28, 31}},
     {3, {23, 26, 31}},
     {5, {20, 22, 27, 28, 31}},
     {4, {23, 26, 29, 30}},
     {2, {21, 32}},
     {3, {21, 29, 33}}},
    {{3, {25, 10, 11}}, {3, {25, 10, 11}}, {3, {25, 11, 12}}},
    {{2, {15, 14}}, {2, {14, 13}}, {2, {14, 13}}},
};

int32_t pickCrashAnimation(int32_t kind, int32_t speedClass, int32_t contact, Lcg& rng) {
    if (kind < 0 || kind > 3) return 0;
    const int32_t row = kind == kCrashHeadOn ? speedClass * 2 + contact : speedClass;
    if (row < 0 || row >= kCrashPickRows) return 0;
    const CrashPickRow& r = crashAnimationPicks[kind][row];
    if (r.count == 0) return 0;
    return r.ids[rng.nextBelow(r.count)];
}

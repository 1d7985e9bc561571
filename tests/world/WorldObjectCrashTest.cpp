// Crash tumbles as objects run them: the pick by kind, speed and contact, the
// steps along the animation, the player's limit, fast animations, idle steps, the
// drawn frame and the tilt test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/world/TestWorldObject.h"
#include "world/WorldObject.h"

namespace {

// The ids a crash picks over many starts, in the order they first come up.
std::vector<int32_t> picks(TestWorldObject& o, WorldObject* partner) {
    std::vector<int32_t> seen;
    const int32_t contact = o.contactWord;
    for (int k = 0; k < 300; ++k) {
        o.crashFrame = -1;
        o.contactWord = contact;
        o.startCrashAnimation(partner);
        if (std::find(seen.begin(), seen.end(), o.crashAnimation) == seen.end())
            seen.push_back(o.crashAnimation);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

// Steps until the tumble ends; -1 when it runs past limit steps.
int stepsToEnd(TestWorldObject& o, int limit, bool idle = false) {
    for (int s = 1; s <= limit; ++s) {
        if (idle)
            o.advanceCrashFrame();
        else
            o.stepCrashAnimation();
        if (!o.isCrashing()) return s;
    }
    return -1;
}

void startTumble(TestWorldObject& o, int32_t id) {
    o.crashAnimation = id;
    o.crashFrame = 0;
    o.crashCounter = 0;
}

}  // namespace

TEST(WorldObjectCrash, PicksByKindSpeedAndContact) {
    struct Case {
        int32_t speed;           // internal; displayed = x 144 / 100
        int32_t partnerHeading;  // -1: no partner
        int32_t contactWord;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {70, -1, 0, {2, 3}},                   // displayed 100: the slow class
        {80, -1, 0, {3, 24}},                  // 115
        {112, -1, 0, {4, 24}},                 // 161
        {112, 1024, 8, {20, 22, 27, 28, 31}},  // head-on, a side face hit
        {112, 1024, 1, {23, 26, 31}},          // head-on, only the front
        {70, 1024 - 170, 4, {21, 32}},         // within 30 degrees of head-on
        {112, 100, 8, {10, 11, 25}},           // roughly parallel
        {112, 512, 8, {14, 15}},               // crossing
        {112, 1536 - 100, 8, {14, 15}},        // crossing the other way
    };
    for (const Case& c : cases) {
        TestWorldObject o, partner;
        o.speed = c.speed;
        o.contactWord = c.contactWord;
        partner.headingValue = c.partnerHeading;
        EXPECT_EQ(picks(o, c.partnerHeading < 0 ? nullptr : &partner), c.ids)
            << c.speed << " " << c.partnerHeading;
    }
}

TEST(WorldObjectCrash, StartRecordsTheCrashAndPostsTheEventForACar) {
    TestWorldObject o;
    o.carLike = true;
    o.segment = 17;
    o.speed = 90;
    o.crashCounter = 5;
    o.startCrashAnimation(nullptr);
    EXPECT_EQ(o.crashFrame, 0);
    EXPECT_EQ(o.crashSegment, 17);
    EXPECT_EQ(o.crashSpeed, 90);
    EXPECT_EQ(o.crashCounter, 0);
    EXPECT_EQ(o.posted, WorldObject::kCrashEvent);
    // A running tumble is not restarted.
    o.crashFrame = 9;
    o.speed = 10;
    o.startCrashAnimation(nullptr);
    EXPECT_EQ(o.crashFrame, 9);
    EXPECT_EQ(o.crashSpeed, 90);
    EXPECT_EQ(o.postedCount, 1);
    // Nothing is posted once the race is over, nor by what is not a car.
    TestWorldObject over, traffic;
    over.carLike = true;
    over.over = true;
    over.startCrashAnimation(nullptr);
    traffic.startCrashAnimation(nullptr);
    EXPECT_EQ(over.postedCount + traffic.postedCount, 0);
    EXPECT_TRUE(over.isCrashing());
    EXPECT_TRUE(traffic.isCrashing());
}

TEST(WorldObjectCrash, MirroredTowardThePushOrTheHitSide) {
    struct Case {
        int32_t partnerHeading;  // -1: no partner
        int32_t contactWord;
        int32_t pushX;  // this step's push across (the side vector is +x)
        uint8_t crashSide;
    };
    const Case cases[] = {
        {-1, 0, 5, 1},   {-1, 0, -5, 0},   {-1, 8, 0, 0},    // no partner: the push
        {1024, 8, 5, 1}, {1024, 8, -5, 0},                   // head-on: the push
        {0, 8, -5, 1},   {0, 4, 5, 0},     {512, 8, -5, 1},  // others: the side hit
        {512, 12, 5, 1}, {512, 12, -5, 0},                   // both sides: the push
    };
    for (const Case& c : cases) {
        TestWorldObject o, partner;
        o.position.set(c.pushX, 0, -20);
        o.prevPosition.set(0, 0, 0);
        o.velocity.set(0, 0, -20);  // the push is what moved besides the velocity
        o.contactWord = c.contactWord;
        partner.headingValue = c.partnerHeading;
        o.startCrashAnimation(c.partnerHeading < 0 ? nullptr : &partner);
        EXPECT_EQ(o.crashSide, c.crashSide)
            << c.partnerHeading << " " << c.contactWord << " " << c.pushX;
    }
}

TEST(WorldObjectCrash, PlayersCarStopsAfter48StepsOthersPlayItAll) {
    struct Case {
        bool car, player;
        int32_t id, timeScale;
        int steps;
    };
    const Case cases[] = {
        {true, true, 7, 256, 48},                                  // 160 frames, cut short
        {true, false, 7, 256, 160},  {false, false, 7, 256, 160},  // traffic
        {true, false, 20, 256, 58},   // fast: two frames a step (115 frames)
        {true, false, 20, 128, 115},  // slow motion: one
        {true, true, 20, 256, 48},    // the counter runs double: 96
        {true, true, 20, 128, 96},    // one frame a step: 96 steps
        {true, true, 9, 256, 28},     // shorter than the limit
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        o.carLike = c.car;
        o.player = c.player;
        o.timeScale = c.timeScale;
        o.position.y = 500;
        startTumble(o, c.id);
        EXPECT_EQ(stepsToEnd(o, 200), c.steps) << c.id << " " << c.player << " " << c.timeScale;
    }
}

TEST(WorldObjectCrash, IdleStepsAdvanceTheFrameOnly) {
    TestWorldObject o;
    o.carLike = true;
    o.position.set(5, 6, 7);
    o.velocity.set(10, 0, 0);
    startTumble(o, 9);  // 28 frames
    EXPECT_EQ(stepsToEnd(o, 200, true), 28);
    EXPECT_EQ(o.position, Vec3(5, 6, 7));
    TestWorldObject p;
    p.carLike = p.player = true;
    startTumble(p, 7);
    EXPECT_EQ(stepsToEnd(p, 200, true), 96);  // counter / 2 reaches 48
    startTumble(p, 20);                       // fast ones too: idle steps are single
    EXPECT_EQ(stepsToEnd(p, 200, true), 96);
    o.crashFrame = -1;
    o.advanceCrashFrame();
    EXPECT_EQ(o.crashFrame, -1);
}

TEST(WorldObjectCrash, StepsFollowThePathBends) {
    // A frame of animation 4 whose sideways bend is odd (halving goes toward zero).
    const CrashAnimation& a = crashAnimationTable()[4];
    int f = 3;
    int32_t ex = 0, ez = 0;
    for (; f < a.frameCount; ++f) {
        const Vec3 &o0 = a.frames[f - 2].offset, &o1 = a.frames[f - 1].offset,
                   &o2 = a.frames[f].offset;
        ex = o0.x + o2.x - 2 * o1.x;
        ez = o0.z + o2.z - 2 * o1.z;
        if ((ex & 1) && ez != 0) break;
    }
    ASSERT_LT(f, a.frameCount);
    struct Case {
        bool car, player;
        uint8_t mirrored;
        int32_t wantX, wantZ;  // the step's motion
    };
    // Heading 0: side +x, forward -z; the bend in z goes against forward.
    const Case cases[] = {
        {false, false, 0, ex, -50 + ez},         // traffic keeps the bends
        {true, true, 0, ex, -50 + ez},           // so does the player's car
        {true, false, 0, ex / 2, -50 + ez / 2},  // other cars halve them
        {false, false, 1, -ex, -50 + ez},        // mirrored
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        o.carLike = c.car;
        o.player = c.player;
        o.roadHeight = 40;
        o.position.set(300, 200, 300);
        o.prevPosition = o.position;
        o.velocity.set(0, 0, -50);
        o.crashSide = c.mirrored;
        startTumble(o, 4);
        o.crashFrame = f;
        o.stepCrashAnimation();
        EXPECT_EQ(o.position.x - 300, c.wantX) << c.car << c.player << int(c.mirrored);
        EXPECT_EQ(o.position.z - 300, c.wantZ) << c.car << c.player << int(c.mirrored);
        EXPECT_EQ(o.position.y, 40 + a.frames[f].offset.y);
        EXPECT_EQ(o.crashFrame, f + 1);
    }
}

TEST(WorldObjectCrash, LowObjectsSlowToAStopAndBikesSink) {
    const CrashAnimation& a = crashAnimationTable()[4];
    const int n = a.frameCount;
    struct Case {
        int frame;
        int32_t height;  // above the road
        bool bike, offRoad;
        Vec3 want;  // position after the step, road at 0
    };
    const Case cases[] = {
        {n - 2, 10, false, false, Vec3(-25, 0, 25)},  // the last two frames: half, then 0
        {n - 1, 10, false, false, Vec3(0, 0, 0)},
        {n - 2, 30, false, false, Vec3(-51, 0, 51)},                 // 30 above is not low
        {1, 10, false, false, Vec3(-51, a.frames[1].offset.y, 51)},  // nor the first frames
        {n - 2, 10, true, false, Vec3(-25, -25, 25)},                // a bike sinks 25 at most
        {1, 100, true, false, Vec3(-51, a.frames[1].offset.y - 3, 51)},
        {n - 2, 10, false, true, Vec3(-51, 10 + 7 - 2, 51)},  // off-road tumble: moves on
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        o.carLike = true;
        o.player = true;
        o.bike = c.bike;
        o.offRoad = c.offRoad;
        o.position.set(0, c.height, 0);
        o.prevPosition.set(0, 0, 0);
        o.velocity.set(-51, 7, 51);
        startTumble(o, 4);
        o.crashFrame = c.frame;
        o.stepCrashAnimation();
        EXPECT_EQ(o.position, c.want) << c.frame << " " << c.height << c.bike << c.offRoad;
    }
}

TEST(WorldObjectCrash, DrawnFrameTiltAndIdsOutsideTheTable) {
    TestWorldObject o;
    EXPECT_EQ(o.clampedCrashFrame(), 0);  // none running
    EXPECT_FALSE(o.isCrashFrameTilted());
    const CrashAnimation& roll = crashAnimationTable()[2];
    // The frame most upside down of the roll.
    int down = 0;
    for (int f = 0; f < roll.frameCount; ++f)
        if (roll.frames[f].rotation.r[1][1] < roll.frames[down].rotation.r[1][1]) down = f;
    ASSERT_LT(roll.frames[down].rotation.r[1][1], 0);
    startTumble(o, 2);
    EXPECT_FALSE(o.isCrashFrameTilted());
    o.crashFrame = down;
    EXPECT_TRUE(o.isCrashFrameTilted());
    EXPECT_EQ(&o.crashFrameMatrix(), &roll.frames[down]);
    o.crashFrame = 500;
    EXPECT_EQ(o.clampedCrashFrame(), roll.frameCount - 1);
    EXPECT_FALSE(o.isCrashFrameTilted());  // at rest, upright
    o.crashFrame = -1;
    EXPECT_EQ(&o.crashFrameMatrix(), &roll.frames[0]);
    EXPECT_FALSE(o.isCrashFrameTilted());

    // An id outside 0..33: an upright frame, and a step ends it.
    o.crashAnimation = 34;
    o.crashFrame = 3;
    EXPECT_EQ(o.clampedCrashFrame(), 0);
    EXPECT_EQ(o.crashFrameMatrix().rotation, Matrix34::identity());
    EXPECT_FALSE(o.isCrashFrameTilted());
    o.stepCrashAnimation();
    EXPECT_EQ(o.crashFrame, -1);
    o.crashAnimation = -1;
    o.crashFrame = 3;
    o.advanceCrashFrame();
    EXPECT_EQ(o.crashFrame, -1);
}

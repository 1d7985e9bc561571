// The world object base: construction, kinematics, the box around the model,
// impulses, the contact between two objects and the crash tumbles it follows.
#include "world/WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/world/TestWorldObject.h"

namespace {

// A model whose box reaches front ahead, rear behind and half to either side.
void giveModel(WorldObject& o, int32_t front, int32_t rear, int32_t half) {
    o.model.reset(new Mesh);
    o.model->bounds[0] = front;
    o.model->bounds[1] = rear;
    o.model->bounds[2] = half;
}

// At rest at p, boxes of half sizes 100 (length) and 50 (width).
void place(TestWorldObject& o, const Vec3& p) {
    giveModel(o, 108, 108, 58);
    o.position = p;
    o.prevPosition = p;
}

}  // namespace

TEST(WorldObject, ConstructionWithoutAGame) {
    TestWorldObject o;
    EXPECT_EQ(o.crashFrame, -1);
    EXPECT_EQ(o.boxValid, 0);
    EXPECT_EQ(o.game, nullptr);
    EXPECT_EQ(o.screenWidth, nullptr);
    EXPECT_EQ(o.screenHeight, nullptr);
    EXPECT_EQ(o.frontExtent() | o.rearExtent() | o.halfWidth(), 0);  // no model
    EXPECT_EQ(o.impactThreshold(true), WorldObject::kNever);
    EXPECT_EQ(o.asTrafficCar(), nullptr);
    EXPECT_EQ(o.getTrafficCar(), nullptr);
    EXPECT_FALSE(o.isCrashing());
}

TEST(WorldObject, KinematicsFromThePositionChange) {
    TestWorldObject o;
    o.prevPosition.set(100, 0, 100);
    o.position.set(103, 4, 112);
    o.velocity.set(1, 1, 1);
    o.smoothedAcceleration.set(8, -8, 0);
    o.updateKinematics();
    EXPECT_EQ(o.velocity, Vec3(3, 4, 12));
    EXPECT_EQ(o.acceleration, Vec3(32, 48, 176));
    // (16 x change + 7 x old) / 8, toward zero: (32 + 56) / 8, (48 - 56) / 8, 176 / 8.
    EXPECT_EQ(o.smoothedAcceleration, Vec3(11, -1, 22));
    EXPECT_EQ(o.speed, 13);
    EXPECT_EQ(o.prevPosition, o.position);
}

TEST(WorldObject, SpeedRoundsUpAtEachTableRange) {
    struct Case {
        Vec3 v;
        int32_t speed;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), 0},
        {Vec3(1, 0, 0), 1},
        {Vec3(63, 10, 1), 64},  // 63.8, below 4096
        {Vec3(64, 0, 0), 64},   // 4096: the second range
        {Vec3(64, 1, 0), 64},
        {Vec3(255, 0, 0), 255},
        {Vec3(256, 0, 0), 256},  // 65536: the third range
        {Vec3(4095, 0, 0), 4095},
        {Vec3(4096, 0, 0), 4096},  // 2^24: the last range
        {Vec3(46341, 0, 0), 46341},
        // Past the table: its last entry, read within the table.
        {Vec3(INT32_MAX, INT32_MAX, INT32_MAX), 65535},
        {Vec3(INT32_MIN, INT32_MIN, INT32_MIN), 65535},
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        o.position = c.v;
        o.updateKinematics();
        EXPECT_EQ(o.speed, c.speed) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
}

TEST(WorldObject, SetVelocityKeepsTheOldOneAtTheLimit) {
    TestWorldObject o;
    o.position.set(1000, 50, -2000);
    o.velocity.set(30, 0, 40);
    o.acceleration.set(5, 5, 5);
    o.smoothedAcceleration.set(6, 6, 6);
    o.setVelocity(Vec3(500, 0, 0));  // squared length exactly 250000
    EXPECT_EQ(o.velocity, Vec3(30, 0, 40));
    EXPECT_EQ(o.prevPosition, Vec3(970, 50, -2040));
    EXPECT_EQ(o.acceleration, Vec3());
    EXPECT_EQ(o.smoothedAcceleration, Vec3());
    EXPECT_EQ(o.speed, 50);
    o.setVelocity(Vec3(0, -299, 399));  // 248602: taken
    EXPECT_EQ(o.velocity, Vec3(0, -299, 399));
    EXPECT_EQ(o.prevPosition, Vec3(1000, 349, -2399));
    // The next kinematics update sees that velocity, with no acceleration.
    o.updateKinematics();
    EXPECT_EQ(o.velocity, Vec3(0, -299, 399));
    EXPECT_EQ(o.acceleration, Vec3());
}

TEST(WorldObject, BoxAroundTheModelRebuiltOnlyWhenStale) {
    TestWorldObject o;
    giveModel(o, 130, 90, 48);
    o.headingValue = 512;  // forward -x, side -z
    o.position.set(1000, 20, 500);
    o.refreshCollisionBox();
    const CollisionBox& b = o.collisionBox;
    EXPECT_EQ(o.boxValid, 1);
    // The centre sits (130 - 90) / 2 ahead of the origin.
    EXPECT_EQ(b.centre, Vec3(980, 20, 500));
    EXPECT_EQ(b.axisA, Vec3(-4096, 0, 0));
    EXPECT_EQ(b.axisB, Vec3(0, 0, -4096));
    EXPECT_EQ(b.halfA, 102);  // (130 + 90) / 2 - 8
    EXPECT_EQ(b.halfB, 40);
    o.position.set(0, 0, 0);
    o.refreshCollisionBox();
    EXPECT_EQ(b.centre, Vec3(980, 20, 500));  // still marked valid
    o.boxValid = 0;
    o.refreshCollisionBox();
    EXPECT_EQ(b.centre, Vec3(-20, 0, 0));
}

TEST(WorldObject, ImpulsesAddTheAlongPartUntilAComponentReaches1000) {
    TestWorldObject o;
    const Vec3 axis(0, 0, 4096);
    o.addImpulseA(Vec3(70, 10, -300), axis);
    EXPECT_EQ(o.pushA, Vec3(0, 0, -300));
    o.addImpulseA(Vec3(0, 0, -699), axis);
    EXPECT_EQ(o.pushA, Vec3(0, 0, -999));
    o.addImpulseA(Vec3(0, 0, -5), axis);
    EXPECT_EQ(o.pushA, Vec3(0, 0, -1004));
    o.addImpulseA(Vec3(0, 0, -5), axis);  // a component has reached 1000
    EXPECT_EQ(o.pushA, Vec3(0, 0, -1004));
    EXPECT_EQ(o.pushB, Vec3());
    o.addImpulseB(Vec3(100, 0, 0), Vec3(2896, 0, 2896));  // 45 degrees: half of it
    EXPECT_EQ(o.pushB, Vec3(49, 0, 49));
}

TEST(WorldObjectContact, SharesByMassAndStillFlags) {
    // B 180 ahead of A: their boxes overlap by 20 along the length.
    TestWorldObject a, b;
    place(a, Vec3(0, 0, 0));
    place(b, Vec3(0, 0, -180));
    ASSERT_EQ(a.resolveContact(b, 0), 1);
    EXPECT_EQ(a.position, Vec3(0, 0, 10));  // 2048 each: 10 apiece
    EXPECT_EQ(b.position, Vec3(0, 0, -190));
    EXPECT_EQ(a.contactWord, 0x61);  // own front (1), the partner's rear corner (2 | 4)
    EXPECT_EQ(b.contactWord, 0x16);
    EXPECT_EQ(a.boxValid, 0);
    EXPECT_EQ(b.boxValid, 0);

    struct Case {
        int32_t flags, massA, massB;
        Vec3 wantA, wantB;
    };
    const Case cases[] = {
        // The one with the larger share is also nudged off its corner (side code 4).
        {WorldObject::kContactAStill, 1000, 1000, Vec3(0, 0, 0), Vec3(2, 0, -200)},
        {WorldObject::kContactBStill, 1000, 1000, Vec3(0, 0, 20), Vec3(0, 0, -180)},
        {0, 3000, 1000, Vec3(0, 0, 5), Vec3(2, 0, -195)},  // the heavy one moves less
        {0, 0, 0, Vec3(0, 0, 10), Vec3(0, 0, -190)},       // no masses: equal shares
        {0, -50, 20, Vec3(0, 0, 10), Vec3(0, 0, -190)},
        {WorldObject::kContactAStill | WorldObject::kContactBStill, 1000, 1000, Vec3(0, 0, 0),
         Vec3(0, 0, -180)},
    };
    for (const Case& c : cases) {
        TestWorldObject p, q;
        place(p, Vec3(0, 0, 0));
        place(q, Vec3(0, 0, -180));
        p.massValue = c.massA;
        q.massValue = c.massB;
        const bool both = (c.flags & 3) == 3;
        EXPECT_EQ(p.resolveContact(q, c.flags), both ? 0 : 1) << c.flags;
        EXPECT_EQ(p.position, c.wantA) << c.flags << " " << c.massA;
        EXPECT_EQ(q.position, c.wantB) << c.flags << " " << c.massA;
    }
}

TEST(WorldObjectContact, ApartByTheQuickTestOrTheBoxes) {
    const Vec3 far[] = {Vec3(0, 0, -400), Vec3(400, 0, 0), Vec3(0, 400, 0), Vec3(200, 0, -200),
                        Vec3(0, 0, -200)};
    for (const Vec3& p : far) {
        TestWorldObject a, b;
        place(a, Vec3(0, 0, 0));
        place(b, p);
        EXPECT_EQ(a.resolveContact(b, 12), 0) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(a.position, Vec3());
        EXPECT_EQ(b.position, p);
        EXPECT_EQ(a.contactWord | b.contactWord, 0);
        EXPECT_EQ(a.turns + b.turns, 0);
    }
}

TEST(WorldObjectContact, StillCarsAreSeparatedAndTheLighterNudgedAway) {
    // Side by side, B 90 to A's right: the boxes overlap by 10 across.
    TestWorldObject a, b;
    a.carLike = b.carLike = true;  // still cars count as creeping forward
    place(a, Vec3(0, 0, 0));
    place(b, Vec3(90, 0, 0));
    a.massValue = 1000;
    b.massValue = 500;  // B takes 2731 of the push
    ASSERT_EQ(a.resolveContact(b, 0), 1);
    EXPECT_EQ(a.contactWord & 0xff, 0x68);  // A's right side, B's left rear corner
    EXPECT_EQ(b.contactWord & 0xff, 0x86);
    EXPECT_EQ(a.position, Vec3(-4, 0, 0));
    EXPECT_EQ(b.position, Vec3(99, 0, 0));  // its push of 7 and 2 more, away from A
    EXPECT_EQ(a.prevPosition, Vec3());      // nothing exchanged
    EXPECT_EQ(b.prevPosition, Vec3(90, 0, 0));
    EXPECT_EQ(a.pushB, Vec3());  // no relative motion
}

TEST(WorldObjectContact, MomentumExchangedAlongTheNormal) {
    // A runs at 30 a step into B, which moves at 10 the same way.
    TestWorldObject a, b;
    place(a, Vec3(0, 0, 0));
    a.prevPosition.set(0, 0, 30);
    place(b, Vec3(0, 0, -180));
    b.prevPosition.set(0, 0, -170);
    ASSERT_EQ(a.resolveContact(b, 0), 1);
    // Normal +z; relative motion 20 against it; e = 2048 + 4096; a = -10; s = -15;
    // each takes half of the impulse (-8) and moves its push of 10 away.
    EXPECT_EQ(a.pushB, Vec3(0, 0, 20));
    EXPECT_EQ(b.pushB, Vec3(0, 0, -20));
    EXPECT_EQ(a.position, Vec3(0, 0, 10));
    EXPECT_EQ(a.prevPosition, Vec3(0, 0, 22));
    EXPECT_EQ(b.position, Vec3(0, 0, -190));
    EXPECT_EQ(b.prevPosition, Vec3(0, 0, -162));
    // Next step: A at -12, B at -28 a step; together still -40.
    a.updateKinematics();
    b.updateKinematics();
    EXPECT_EQ(a.velocity.z + b.velocity.z, -40);
    EXPECT_EQ(a.velocity.z, -12);
}

TEST(WorldObjectContact, TurnsAreClampedToAnEighthOfAHalfTurn) {
    struct Case {
        int32_t bx;
        int32_t turn;
    };
    // A takes the whole push (B still); the lever of 100 to the contact corner turns
    // it by g / 16, at most 128 either way.
    const Case cases[] = {{60, -128}, {-60, 128}, {95, -32}};
    for (const Case& c : cases) {
        TestWorldObject a, b;
        place(a, Vec3(0, 0, 0));
        place(b, Vec3(c.bx, 0, 0));
        ASSERT_EQ(a.resolveContact(b, WorldObject::kContactBStill | 12), 1) << c.bx;
        EXPECT_EQ(a.turns, 1);
        EXPECT_EQ(a.lastTurn, Vec3(0, c.turn, 0)) << c.bx;
        EXPECT_EQ(b.turns, 1);
        EXPECT_EQ(b.lastTurn, Vec3()) << c.bx;  // B takes no push, so no turn
    }
}

TEST(WorldObjectContact, FarApartAtTheCoordinateLimitsAsNearOnes) {
    // The same pair shifted near the limits of the coordinates gives the same
    // result shifted; a pair spanning the whole range is apart.
    const Vec3 shifts[] = {Vec3(), Vec3(2147483000, 5000, -2147483000),
                           Vec3(-2147483400, -2000000000, 2147483300)};
    Vec3 first[4];
    for (int k = 0; k < 3; ++k) {
        const Vec3& s = shifts[k];
        TestWorldObject a, b;
        place(a, Vec3(s.x, s.y, s.z));
        a.prevPosition.set(s.x, s.y, s.z + 30);
        place(b, Vec3(s.x + 40, s.y, s.z - 180));
        b.prevPosition.set(s.x + 40, s.y, s.z - 170);
        ASSERT_EQ(a.resolveContact(b, 12), 1);
        const Vec3 got[4] = {
            Vec3(a.position.x - s.x, a.position.y - s.y, a.position.z - s.z),
            Vec3(b.position.x - s.x, b.position.y - s.y, b.position.z - s.z),
            Vec3(a.prevPosition.x - s.x, a.prevPosition.y - s.y, a.prevPosition.z - s.z),
            Vec3(a.headingValue, b.headingValue, a.contactWord),
        };
        for (int i = 0; i < 4; ++i) {
            if (k == 0) first[i] = got[i];
            EXPECT_EQ(got[i], first[i]) << k << " " << i;
        }
    }
    TestWorldObject a, b;
    place(a, Vec3(INT32_MIN, INT32_MIN, INT32_MIN));
    place(b, Vec3(INT32_MAX, INT32_MAX, INT32_MAX));
    EXPECT_EQ(a.resolveContact(b, 12), 0);
}

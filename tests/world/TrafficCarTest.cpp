// The traffic car's virtual slots: mass, crash thresholds, hits, direction vectors.
#include <gtest/gtest.h>

#include "tests/support/TestDataFolder.h"
#include "tests/world/TrafficFixture.h"
#include "world/TrafficFileFormat.h"

namespace {

using trafficfixture::bareCar;

// The mass comes from the model's kind alone. Kinds 1 and 3 have their own figures, and the rest
// get 1500, including 7, which stands for a kind with no entry of its own.
TEST(TrafficCarSlots, MassByKind) {
    const struct {
        int32_t kind, mass;
    } rows[] = {{0, 1500}, {1, 5000}, {2, 1500}, {3, 10000}, {7, 1500}};
    for (const auto& r : rows) {
        TrafficModel m;
        m.kind = r.kind;
        TrafficCar c;
        // The car only points at the model, so m is declared first and outlives c.
        c.trafficModel = &m;
        EXPECT_EQ(c.mass(), r.mass) << r.kind;
        EXPECT_EQ(c.bounceFactor(), 500);
    }
    TrafficCar none;  // no model: ordinary
    EXPECT_EQ(none.mass(), 1500);
}

// kNever means that no closing speed crashes the car. The order of the tests matters: a computer
// police car gives kNever even against kind 1, where an ordinary car gives 0. A heavy car moves
// each result up one step, from 0 to 60 for kind 1 and from 60 to kNever for kind 0.
TEST(TrafficCarSlots, CrashThresholdsByKindHeavyPoliceAndHeadOn) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    const int32_t N = WorldObject::kNever;
    const struct {
        const char* what;
        int32_t kind;
        bool heavy, aiPolice;
        int32_t flags, expect;
    } rows[] = {
        {"ordinary, head-on", 0, false, false, 0x100, 60},
        {"ordinary, side", 0, false, false, 0, N},
        {"ordinary, by a heavy car", 0, true, false, 0x100, N},
        {"heavy vehicle, head-on", 1, false, false, 0x100, 0},
        {"heavy vehicle by a heavy car", 1, true, false, 0x100, 60},
        {"emergency", 2, false, false, 0x100, 60},
        {"very heavy", 3, false, false, 0x100, 60},
        {"by a computer police car", 0, false, true, 0x100, N},
        {"heavy vehicle by a computer police car", 1, false, true, 0x100, N},
    };
    for (const auto& r : rows) {
        TrafficModel m;
        m.kind = r.kind;
        TrafficCar t;
        t.trafficModel = &m;
        auto car = bareCar();
        car->heavy = r.heavy;
        if (r.aiPolice) car->police = 1;
        EXPECT_EQ(t.crashThreshold(*car, r.flags), r.expect) << r.what;
    }
    // The player's police car counts as a car.
    TrafficCar t;
    // With no model t counts as ordinary, so 60 matches the first row. The same police value on
    // the default bareCar() gave kNever there, so the car's own kind makes the difference.
    auto cop = bareCar(kCarPlayer);
    cop->police = 1;
    EXPECT_EQ(t.crashThreshold(*cop, 0x100), 60);
    // Another traffic car never crashes it.
    TrafficCar other;
    EXPECT_EQ(t.crashThreshold(other, 0x100), N);
    // And the car's own threshold against a heavy traffic vehicle is never.
    TrafficModel heavy;
    heavy.kind = trafficfile::kHeavy;
    t.trafficModel = &heavy;
    auto car = bareCar();
    EXPECT_EQ(car->crashThreshold(t, 0x100), N);
    // t still points at this model, so changing the kind here is enough to change the next answer.
    heavy.kind = trafficfile::kOrdinary;
    EXPECT_EQ(car->crashThreshold(t, 0x100), 60);
}

TEST(TrafficCarSlots, HitsDirectionsAndTurns) {
    TrafficCar c;
    EXPECT_FALSE(c.canBeHit());  // made inactive
    c.trafficFlags = 0;
    EXPECT_TRUE(c.canBeHit());
    // Frame 0 already belongs to a tumble; only -1 means that none is playing.
    c.crashFrame = 0;
    EXPECT_FALSE(c.canBeHit());
    c.crashFrame = -1;
    EXPECT_EQ(c.asTrafficCar(), &c);
    EXPECT_EQ(c.getTrafficCar(), &c);
    EXPECT_EQ(c.asCar(), nullptr);
    EXPECT_EQ(c.getCar(), nullptr);
    // The axes from the heading, rounded to 4096ths: models face -z.
    const struct {
        int32_t heading;
        Vec3 forward, side;
    } rows[] = {
        {0, {0, 0, -4096}, {4096, 0, 0}},
        {512, {-4096, 0, 0}, {0, 0, -4096}},
        {1024, {0, 0, 4096}, {-4096, 0, 0}},
        {256, {-2896, 0, -2896}, {2896, 0, -2896}},
    };
    // A full turn is 2048, so 256 is an eighth: 4096 x 0.7071 rounds to 2896, and forward is
    // (-sin, -cos) of the heading.
    for (const auto& r : rows) {
        c.headingAngle = r.heading;
        Vec3 f, s, a;
        c.axes(f, s);
        EXPECT_EQ(f, r.forward) << r.heading;
        EXPECT_EQ(s, r.side) << r.heading;
        // sideVector() is checked against the stored forward pair, so that pair must match this
        // heading first. The side is (-z, x) of forward: (0, -4096) gives (4096, 0).
        c.forwardX = f.x, c.forwardZ = f.z;
        c.sideVector(a);
        EXPECT_EQ(a, s) << r.heading;
        c.angles(a);
        EXPECT_EQ(a, Vec3(0, r.heading, 0));
    }
    c.headingAngle = 2000;
    // Only the middle component turns the car, and the sum is not wrapped: 2000 + 100 stays 2100,
    // past the full turn of 2048.
    c.rotate(Vec3(5, 100, 7), 0);
    EXPECT_EQ(c.heading(), 2100);
    // The reset puts it back on its lane, still and without contacts.
    c.crashFrame = 4, c.nearSide = -1, c.borderSide = 1, c.alongFraction = 3, c.contactWord = 9;
    c.velocity.set(10, 0, 0), c.pushA.set(1, 2, 3), c.stepsSinceContact = 4;
    // Pointing the car at itself merely gives both partners a non-null value for the reset to
    // clear.
    c.contactPartner = c.lastPartner = &c;
    c.reset();
    EXPECT_EQ(c.crashFrame, -1);
    EXPECT_EQ(c.nearSide, 1);
    EXPECT_EQ(c.borderSide, 0);
    // Fractions count 4096ths of a segment, so this is the last position before the next one, not
    // the start.
    EXPECT_EQ(c.alongFraction, 4095);
    EXPECT_EQ(c.contactWord, 0);
    EXPECT_EQ(c.velocity, Vec3());
    EXPECT_EQ(c.pushA, Vec3());
    EXPECT_EQ(c.stepsSinceContact, 0);
    EXPECT_EQ(c.contactPartner, nullptr);
    EXPECT_EQ(c.lastPartner, nullptr);
}

}  // namespace

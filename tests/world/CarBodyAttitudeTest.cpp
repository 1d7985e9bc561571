/*
 * Checks computeCarBodyAttitude by feeding it cars whose state is set by hand and comparing the
 * pitch, yaw, roll and height it returns with worked numbers. The table test starts each row from
 * a neutral car, changes a few fields, calls the function once and also reads back the wheelie and
 * its speed, which the function keeps in the car between calls. The second test relies on that
 * kept state: it calls the function repeatedly on one motorbike to see the wheelie rise under
 * boost and die away after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "world/Car.h"
#include "world/CarBodyAttitude.h"

namespace {

// The motion inputs are set to zero after construction, so a row's result comes from the fields
// that row sets. The heading stays at 100 rather than 0, which lets the yaw column show that the
// heading is passed through.
std::unique_ptr<Car> plainCar() {
    CarFile file;
    file.gears = {{0, 50, 800, 1000, 45}, {200, 100, 900, 3000, 40}};
    Car::Params p;
    p.modelName = "attitude";
    p.carFilePath = "cars\\attitude.cfg";
    auto c = std::make_unique<Car>(nullptr, p, file);
    c->headingAngle = 100;
    c->flags = 0;
    c->speed = 0;
    c->topSpeed = 0;
    c->turnCapacity = 0;
    c->position = Vec3(0, 0, 0);
    c->roadHeight = 0;
    for (int32_t& m : c->bodyMotion) m = 0;
    return c;
}

struct AttitudeCase {
    const char* name;
    std::function<void(Car&)> setUp;
    int32_t pitch, yaw, roll, offsetY;
    int32_t wheelie, wheelieSpeed;
};

}  // namespace

TEST(CarBodyAttitude, HandWorkedCases) {
    const AttitudeCase cases[] = {
        {"at rest", [](Car&) {}, 0, 100, 0, 7, 0, 0},
        {"braking dive",
         [](Car& c) {
             c.bodyMotion[2] = 4096;
             // The cap gives 16 at full weight 4096, hence pitch -16, and the height falls by 16 /
             // 8 = 2, from 7 to 5.
             c.brakeForce = 20;  // counts up to 16
         },
         -16, 100, 0, 5, 0, 0},
        {"body pitch less the dive",
         [](Car& c) {
             // Weight 2048 is half of 4096: 80 gives 40, the brake's 8 gives 4, so pitch is 40 - 4
             // = 36. The height loses 36 / 8 = 4.
             c.bodyMotion[2] = 2048;
             c.bodyPitch = 80;
             c.brakeForce = 8;
         },
         36, 100, 0, 3, 0, 0},
        {"slide angle while drifting, player's steering roll",
         [](Car& c) {
             c.drifting = 1;
             // Added to the heading: 100 - 30 = 70. The roll is 2048 x 50 / 4096 = 25.
             c.slideAngle = -30;
             c.flags = kCarPlayer;
             c.steerSmooth = 2048;
             c.turnCapacity = 50;
         },
         0, 70, 25, 7, 0, 0},
        {"wheelie lifts under nitro",
         [](Car& c) {
             c.flags = kCarMotorbike;
             c.boostTimer = 40;
         },
         5, 100, 0, 7, 5, 5},
        {"wheelie held high",
         [](Car& c) {
             c.flags = kCarMotorbike;
             // After the step the wheelie is 180 + 3 = 183, and the body rises by 183 / 8 = 22,
             // from 7 to 29.
             c.wheelie = 180;
             c.wheelieSpeed = 4;
         },
         // w = 161 / 32 = 5: speed (5 + 4) / 2 = 4, less 1 toward the ground.
         183, 100, 0, 29, 183, 3},
        {"landing bounce",
         [](Car& c) {
             c.flags = kCarMotorbike;
             c.wheelie = 3;
             // The fall would carry the wheelie below zero, so it stops at 0 and the speed turns
             // upward to 1.
             c.wheelieSpeed = -5;
         },
         0, 100, 0, 7, 0, 1},
        {"wheelie pushed down by braking",
         [](Car& c) {
             c.flags = kCarMotorbike;
             c.brakeForce = 16;
             c.speed = 40;
         },
         -4, 100, 0, 7, -4, -4},
        {"boost pitch of a car", [](Car& c) { c.boostTimer = 34; }, 15, 100, 0, 12, 0, 0},
        {"side push", [](Car& c) { c.sidePush = 7; }, 0, 100, 17, 7, 0, 0},
        {"shake seed", [](Car& c) { c.shakeSeed = 100; }, 15, 100, -15, 8, 0, 0},
        {"heading change rolls against the turn",
         [](Car& c) {
             c.headingChange = 20;
             c.bodyMotion[3] = 1024;
         },
         0, 100, -10, 7, 0, 0},
        {"rough band past the road edge",
         [](Car& c) {
             c.surfaceLoss = 1;
             c.contactWord = WorldObject::kPastRoadEdge;
             c.borderDepth = 10;
             // With the same depth of 10, the side shows in the roll past the road edge, while the
             // band edge row below expects no roll; both pitch by 5.
             c.borderSide = 1;
         },
         5, 100, 10, 7, 0, 0},
        {"rough band past the band edge",
         [](Car& c) {
             c.surfaceLoss = 1;
             c.contactWord = WorldObject::kPastBandEdge;
             c.borderDepth = 10;
             c.borderSide = -1;
         },
         5, 100, 0, 7, 0, 0},
        {"airborne noses down", [](Car& c) { c.airSteps = 3; }, -12, 100, 0, 7, 0, 0},
        {"landing jolt", [](Car& c) { c.landingTimer = 12; }, 72, 96, 0, 7, 0, 0},
        {"bike lean by speed",
         [](Car& c) {
             c.flags = kCarMotorbike;
             c.bodyMotion[3] = 4096;
             c.steerSmooth2 = 1000;
             c.topSpeed = 200;
             c.speed = 50;
         },
         0, 100, 78, 7, 0, 0},
        {"bike without a top speed does not lean",
         [](Car& c) {
             c.flags = kCarMotorbike;
             c.bodyMotion[3] = 4096;
             c.steerSmooth2 = 1000;
             // topSpeed stays 0 from plainCar, so a lean scaled by speed over top speed has no
             // divisor; the expected roll is 0 instead of a division by zero.
             c.speed = 50;
         },
         0, 100, 0, 7, 0, 0},
    };
    for (const AttitudeCase& k : cases) {
        auto car = plainCar();
        k.setUp(*car);
        // Starting at -1 makes a row that expects 0 fail if the function leaves an angle
        // unwritten.
        int32_t pitch = -1, yaw = -1, roll = -1;
        Vec3 offset(0, 7, 0);  // added to, not replaced
        computeCarBodyAttitude(*car, pitch, yaw, roll, offset);
        EXPECT_EQ(pitch, k.pitch) << k.name;
        EXPECT_EQ(yaw, k.yaw) << k.name;
        EXPECT_EQ(roll, k.roll) << k.name;
        EXPECT_EQ(offset.y, k.offsetY) << k.name;
        EXPECT_EQ(car->wheelie, k.wheelie) << k.name;
        EXPECT_EQ(car->wheelieSpeed, k.wheelieSpeed) << k.name;
    }
}

// The boost timer is held at 40 by hand for the whole climb and then cleared, so the two phases
// are separate. The offset accumulates over the calls because the function adds to it, but nothing
// here reads it.
TEST(CarBodyAttitude, WheelieRisesThenSettlesWithoutNitro) {
    auto car = plainCar();
    car->flags = kCarMotorbike;
    car->boostTimer = 40;
    int32_t pitch, yaw, roll, highest = 0;
    Vec3 o;
    for (int i = 0; i < 30; ++i) {
        computeCarBodyAttitude(*car, pitch, yaw, roll, o);
        highest = std::max(highest, car->wheelie);
    }
    EXPECT_GT(highest, 100);
    car->boostTimer = 0;
    for (int i = 0; i < 400; ++i) computeCarBodyAttitude(*car, pitch, yaw, roll, o);
    // A small band rather than exactly 0, since the wheelie may still be bouncing slightly around
    // the ground.
    EXPECT_LE(std::abs(car->wheelie), 2);  // back on both wheels
}

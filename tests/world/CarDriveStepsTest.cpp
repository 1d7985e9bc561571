// The driving model's step operations one at a time, against hand-worked values:
// steering, brakes, engine and cornering drag, nitro, the gearbox, the speed curve,
// the turn capacity, the body pitch and the skid bits.
#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/TestCar.h"
#include "world/Car.h"
#include "world/CarEffects.h"
#include "world/SkidMarks.h"

namespace {

struct Steps : ::testing::Test {
    TestDataFolder empty{TestDataFolder::kEmpty};
    FakeRace race;
    std::unique_ptr<Car> car = testcar::make();

    Steps() {
        buildEasingTables();
        // Three gears: 0 .. 60 .. 100 .. 140 km/h-ish internal tops.
        car->gears[0] = {0, 1, 0, 0, 10};
        car->gears[1] = {60, 1000, 500, 900, 20};
        car->gears[2] = {100, 1000, 600, 1000, 30};
        car->gears[3] = {140, 1000, 700, 1100, 40};
        car->topGear = 3;
        car->topSpeed = 140;
    }
};

TEST_F(Steps, SteeringStepsCentresAndStopsAtWalls) {
    struct Case {
        const char* what;
        int32_t steering, velocity, input, contact;
        int32_t wantSteering, wantVelocity;
    } cases[] = {
        {"left", 0, 0, kInputLeft, 0, 200, 200},
        {"left under brake steps twice as far", 0, 0, kInputLeft | kInputBrake, 0, 400, 400},
        {"full lock", 4000, 400, kInputLeft, 0, 4096, 400},
        {"right", 0, 0, kInputRight, 0, -200, -200},
        {"right full lock", -4000, -400, kInputRight, 0, -4096, -400},
        {"centring", 1000, 0, 0, 0, 700, -300},
        {"centring from the right", -1000, 0, 0, 0, -700, 300},
        {"centred once the step overshoots", 250, 0, 0, 0, 0, 0},
        {"a wall on one side", -1000, 0, kInputRight, CollisionBox::kSidePlusB, -64, -200},
        {"a wall on the other", 1000, 0, kInputLeft, CollisionBox::kSideMinusB, 64, 200},
    };
    for (const Case& c : cases) {
        car->steerRate = 400;
        car->steering = c.steering;
        car->steerVelocity = c.velocity;
        car->contactWord = c.contact;
        car->updateSteering(c.input);
        EXPECT_EQ(car->steering, c.wantSteering) << c.what;
        EXPECT_EQ(car->steerVelocity, c.wantVelocity) << c.what;
    }
    // The smoothing: the slow form while steering and smoothed value agree, the
    // quick one when they differ in sign.
    car->steering = 0;
    car->steerVelocity = 0;
    car->contactWord = 0;
    car->steerSmooth = 800;
    car->steerSmooth2 = 800;
    car->updateSteering(kInputLeft);  // steering 200
    EXPECT_EQ(car->steerSmooth, (7 * 800 + 200) / 8);
    EXPECT_EQ(car->steerSmooth2, (7 * 800 + 200) / 8);
    car->steering = car->steerVelocity = 0;
    car->steerSmooth2 = -800;
    car->updateSteering(kInputLeft);
    EXPECT_EQ(car->steerSmooth2, (3 * -800 + 200) / 4);
}

TEST_F(Steps, BrakeRampsUpInTwoStagesAndEasesOff) {
    car->brakeRate = 16;
    car->engine = 100000;
    std::vector<int32_t> force;
    for (int i = 0; i < 32; ++i) {
        car->updateBraking(kInputBrake);
        force.push_back(car->brakeForce);
    }
    EXPECT_EQ(force[7], 16);   // 2 a step up to 16
    EXPECT_EQ(force[11], 16);  // held there for the first 12 steps
    EXPECT_EQ(force[12], 18);
    EXPECT_EQ(force[27], 48);
    EXPECT_EQ(force[31], 48);
    EXPECT_EQ(car->accelState, -1);
    int64_t spent = 0;
    for (int32_t f : force) spent += f;  // engine -= force x rate / 16, rate 16
    EXPECT_EQ(car->engine, 100000 - spent);
    // Released: 12 a step above 16, then 4, then nothing.
    const int32_t want[] = {36, 24, 12, 8, 4, 0};
    for (int32_t w : want) {
        car->updateBraking(0);
        EXPECT_EQ(car->brakeForce, w);
    }
    EXPECT_EQ(car->brakeSteps, 0);
}

TEST_F(Steps, EngineDrag) {
    struct Case {
        const char* what;
        int32_t gear, engine, driveSpeed, velocityZ, shift, slope, input;
        int32_t wantEngine, wantShift;
    } cases[] = {
        // Forward is -z: a car driving 50 that stands still is held back (8 x brake
        // rate), then coasts.
        {"blocked", 2, 500, 50, 0, 0, 0, 0, 500 - 80 - 3, 0},
        {"moving as it drives", 2, 500, 50, -50, 0, 0, 0, 497, 0},
        {"low engine in gear 1 is never blocked", 1, 100, 50, 0, 0, 0, 0, 97, 0},
        {"shifting only counts down", 2, 500, 50, -50, 2, 0, 0, 500, 1},
        {"downhill under throttle gains", 2, 500, 50, -50, 0, -640, kInputThrottle, 510, 0},
        {"uphill under throttle", 2, 500, 50, -50, 0, 640, kInputThrottle, 500, 0},
        {"no coasting below zero", 1, -5, 0, 0, 0, 0, 0, -5, 0},
    };
    for (const Case& c : cases) {
        car->headingAngle = 0;
        car->rebuildOrientation();
        car->brakeRate = 10;
        car->coastRate = 3;
        car->gear = c.gear;
        car->engine = c.engine;
        car->driveSpeed = c.driveSpeed;
        car->velocity.set(0, 0, c.velocityZ);
        car->shiftCountdown = c.shift;
        car->slope = c.slope;
        car->position.y = car->roadHeight = 0;
        car->applyEngineDrag(c.input);
        EXPECT_EQ(car->engine, c.wantEngine) << c.what;
        EXPECT_EQ(car->shiftCountdown, c.wantShift) << c.what;
    }
}

TEST_F(Steps, CorneringDragBuildsUpAndDropsAGear) {
    car->flags |= kCarPlayer;
    car->gear = 3;
    car->engine = 10;
    car->corneringDrag = 14;
    car->applyCorneringDrag(kInputLeft);
    EXPECT_EQ(car->corneringDrag, 16);
    EXPECT_EQ(car->gear, 2);
    EXPECT_EQ(car->engine, 1000 + 10 - 16 * 28 / 16);
    // Gear 2 has none; in gear 3 it fades by 4 and is gone from 4.
    car->applyCorneringDrag(0);
    EXPECT_EQ(car->corneringDrag, 16);
    car->gear = 3;
    car->engine = 500;
    car->corneringDrag = 8;
    car->applyCorneringDrag(0);
    EXPECT_EQ(car->corneringDrag, 4);
    EXPECT_EQ(car->engine, 500 - 4 * 28 / 16);
    car->applyCorneringDrag(0);
    EXPECT_EQ(car->corneringDrag, 0);
    EXPECT_EQ(car->engine, 500 - 4 * 28 / 16);
}

TEST_F(Steps, NitroBoostsChainAndCost) {
    auto boosts = [&] { return car->score.eventCounts[kEventNitroBoost]; };
    // A boost from 300 costs 256 only when its 40 steps are over.
    car->nitroReserve = 300;
    car->updateNitro(kInputNitro);
    EXPECT_EQ(boosts(), 1);
    EXPECT_TRUE(car->flags & kCarNitro);
    for (int i = 0; i < 38; ++i) car->updateNitro(0);
    EXPECT_EQ(car->nitroReserve, 300);
    EXPECT_TRUE(car->boosting());
    car->updateNitro(0);
    EXPECT_EQ(car->nitroReserve, 44);
    EXPECT_FALSE(car->boosting());
    EXPECT_FALSE(car->flags & kCarNitro);
    // Nothing left to start another.
    car->updateNitro(kInputNitro);
    EXPECT_FALSE(car->boosting());

    // Chaining needs more than 512: 256 at once and 256 at the end.
    car->nitroReserve = 513;
    car->updateNitro(kInputNitro);
    car->updateNitro(kInputNitro);
    EXPECT_EQ(car->nitroReserve, 257);
    EXPECT_EQ(car->nitroLevel, 1);
    EXPECT_EQ(boosts(), 3);
    car->updateNitro(kInputNitro);  // 257 is not enough for a third
    EXPECT_EQ(car->nitroLevel, 1);
    for (int i = 0; i < 40; ++i) car->updateNitro(0);
    EXPECT_EQ(car->nitroReserve, 1);

    // Braking ends a boost for 256; reversing starts none.
    car->nitroReserve = 1000;
    car->updateNitro(kInputNitro);
    car->updateNitro(kInputBrake);
    EXPECT_FALSE(car->boosting());
    EXPECT_EQ(car->nitroReserve, 744);
    car->flags |= kCarReversing;
    car->updateNitro(kInputNitro);
    EXPECT_FALSE(car->boosting());
    // The gauge follows the reserve by eighths.
    car->nitroGauge = 0;
    car->nitroReserve = 800;
    car->updateNitro(0);
    EXPECT_EQ(car->nitroGauge, 100);
}

TEST_F(Steps, GearboxShiftsHoldsTheTopAndDropsGears) {
    car->shiftDelay = 3;
    // Past the range: shift up with the countdown, engine from 0.
    car->gear = 1;
    car->engine = 990;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->gear, 2);
    EXPECT_EQ(car->engine, 0);
    EXPECT_EQ(car->shiftCountdown, 3);
    EXPECT_EQ(car->accelState, 0);
    EXPECT_FALSE(car->flags & kCarThrottle);
    // While the countdown runs the throttle adds nothing.
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->engine, 0);
    // Within the range: the throttle flag.
    car->shiftCountdown = 0;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->engine, 16);
    EXPECT_TRUE(car->flags & kCarThrottle);
    // The top gear winds up at half the rate and stops at its range.
    car->gear = 3;
    car->engine = 995;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->engine, 1000);
    EXPECT_EQ(car->gear, 3);
    // A boost winds faster: (level + 5) x 4, halved in the top gear.
    car->boostTimer = 10;
    car->nitroLevel = 1;
    car->gear = 2;
    car->engine = 0;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->engine, 24);
    car->gear = 3;
    car->engine = 0;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->engine, 12);
    car->boostTimer = 0;
    // Reversing never shifts up.
    car->flags |= kCarReversing;
    car->gear = 1;
    car->engine = 995;
    car->updateGearbox(kInputThrottle);
    EXPECT_EQ(car->gear, 1);
    EXPECT_EQ(car->engine, 1000);
    car->flags &= ~kCarReversing;
    // Below 0: one gear down at its top; in gear 1 it stops at 0.
    car->gear = 3;
    car->engine = -5;
    car->shiftCountdown = 2;
    car->updateGearbox(0);
    EXPECT_EQ(car->gear, 2);
    EXPECT_EQ(car->engine, 1000);
    EXPECT_EQ(car->shiftCountdown, 0);
    car->gear = 1;
    car->engine = -5;
    car->updateGearbox(0);
    EXPECT_EQ(car->gear, 1);
    EXPECT_EQ(car->engine, 0);
    // Without throttle the flag tells whether the car was accelerating.
    car->accelState = 1;
    car->updateGearbox(0);
    EXPECT_TRUE(car->flags & kCarThrottle);
    car->accelState = 0;
    car->updateGearbox(0);
    EXPECT_FALSE(car->flags & kCarThrottle);
}

TEST_F(Steps, SpeedCurveNitroAiBoostAndReverse) {
    struct Case {
        const char* what;
        int32_t gear, engine, boost, level, aiBoost, reversing;
        int32_t want;
    } cases[] = {
        {"bottom of gear 2 is gear 1's top", 2, 0, 0, 0, 0, 0, 60},
        {"top of gear 2", 2, 1000, 0, 0, 0, 0, 100},
        // Half the engine is 2560 / 4096 of the way on the ease-out curve.
        {"half way eases out", 2, 500, 0, 0, 0, 0, 60 + 40 * 2560 / 4096},
        {"nitro level 0", 2, 1000, 5, 0, 0, 0, 100 * 4505 / 4096},
        {"nitro level 1", 2, 1000, 5, 1, 0, 0, 100 * 4710 / 4096},
        {"nitro level 2", 2, 1000, 5, 2, 0, 0, 100 * 4915 / 4096},
        {"computer boost", 2, 1000, 0, 0, 1, 0, 100 * 6348 / 4096},
        {"reverse", 1, 1000, 0, 0, 0, 1, -60},
        {"reverse barely turning is still backwards", 1, 1, 0, 0, 0, 1, -1},
        {"an engine past its range counts as the top", 2, 5000, 0, 0, 0, 0, 100},
        {"a negative engine counts as the bottom", 2, -50, 0, 0, 0, 0, 60},
    };
    for (const Case& c : cases) {
        car->gear = c.gear;
        car->engine = c.engine;
        car->boostTimer = c.boost;
        car->nitroLevel = c.level;
        car->aiBoost = static_cast<uint8_t>(c.aiBoost);
        car->flags = c.reversing ? uint32_t{kCarReversing} : 0u;
        car->computeSpeed();
        EXPECT_EQ(car->driveSpeed, c.want) << c.what;
    }
    // The engine pitch: along the gear's band, or from the gear below's top while shifting.
    car->flags = 0;
    car->boostTimer = 0;
    car->aiBoost = 0;
    car->gear = 2;
    car->engine = 1000;
    car->computeSpeed();
    EXPECT_EQ(car->enginePitch, 1000);
    car->shiftDelay = 4;
    car->shiftCountdown = 3;
    car->computeSpeed();
    EXPECT_EQ(car->enginePitch, 900 + (4096 / 4) * (600 - 900) / 4096);
}

TEST_F(Steps, TurnCapacityInEachForm) {
    struct Case {
        const char* what;
        int32_t gear, engine, speed, firstTop, reversing, boost;
        int32_t want;
    } cases[] = {
        {"standing", 1, 0, 0, 60, 0, 0, 0},
        {"below the slow speed", 1, 0, 20, 60, 0, 0, 10 * 20 / 27},
        {"at the slow speed", 1, 0, 27, 60, 0, 0, 10},
        {"first gear above it", 1, 0, 40, 60, 0, 0, 10 + 13 * 10 / 33},
        {"a first gear topping out below it", 1, 0, 40, 27, 0, 0, 20},
        {"gear 2 blends by engine", 2, 500, 80, 60, 0, 0, 25},
        {"halved while boosting", 2, 500, 80, 60, 0, 3, 12},
        {"reversing", 1, 0, 27, 60, 1, 0, -5},
    };
    for (const Case& c : cases) {
        car->gear = c.gear;
        car->engine = c.engine;
        car->speed = c.speed;
        car->gears[1].topSpeed = c.firstTop;
        car->flags = c.reversing ? uint32_t{kCarReversing} : 0u;
        car->boostTimer = c.boost;
        car->computeTurnCapacity();
        EXPECT_EQ(car->turnCapacity, c.want) << c.what;
    }
}

TEST_F(Steps, BodyPitchLeansToItsLimitAndSettles) {
    car->flags |= kCarPlayer;
    car->speed = 50;
    car->gear = 4;  // limit 46 - 24 = 22
    car->accelState = 1;
    for (int i = 0; i < 3; ++i) car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 18);
    EXPECT_FALSE(car->flags & kCarPitchLimit);
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 22);
    EXPECT_TRUE(car->flags & kCarPitchLimit);
    // With the limit reached it settles by 2.
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 20);
    // Braking leans the other way, clamped, and clears the flag.
    car->accelState = -1;
    for (int i = 0; i < 10; ++i) car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, -22);
    EXPECT_FALSE(car->flags & kCarPitchLimit);
    // Standing: a lean forward rises by 4 and is 0 from -3 up.
    car->speed = 0;
    car->bodyPitch = -7;
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, -3);
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 0);
    car->bodyPitch = 1;
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 0);
    // Only the player's car leans.
    car->flags &= ~kCarPlayer;
    car->speed = 50;
    car->accelState = 1;
    car->updateBodyPitch();
    EXPECT_EQ(car->bodyPitch, 0);
}

TEST_F(Steps, SpeedMeasuresOfTheComputerDrivers) {
    car->gear = 2;
    EXPECT_EQ(car->gearSpeedRatio(), 40 * 65536 / 1000);
    car->boostTimer = 1;
    car->nitroLevel = 1;
    EXPECT_EQ(car->gearSpeedRatio(), 40 * 65536 * 3 / 1000);
    EXPECT_EQ(car->topSpeedWithNitro(), 140 * 4710 / 4096);
    car->boostTimer = 0;
    EXPECT_EQ(car->topSpeedWithNitro(), 140);
}

TEST_F(Steps, SkidBitsByDriftScrapeHardBrakeAndTrace) {
    Car& c = *car;
    auto bits = [&c](int32_t input) {
        c.updateSkidFlags(input);
        return c.skidBits;
    };
    // Without marks nothing skids.
    c.drifting = 1;
    c.skidBits = 3;
    EXPECT_EQ(bits(kInputLeft), 0);
    c.skidMarks.reset(careffects::makeSkidMarks(c, false));
    ASSERT_TRUE(c.skidMarks);
    struct Case {
        const char* what;
        int32_t drifting, slide, scrape, speed, brakeForce, trace, input;
        bool crashing;
        int32_t want;
    } cases[] = {
        {"nothing", 0, 0, 0, 50, 0, 0, kInputThrottle, false, 0},
        {"drift, small slide, no steer", 1, 142, 0, 50, 0, 0, 0, false, 2},
        {"drift, wide slide, steer", 1, 143, 0, 50, 0, 0, kInputLeft, false, 1},
        {"drift, small slide, steer", 1, -100, 0, 50, 0, 0, kInputRight, false, 3},
        {"scraping", 0, 0, 3, 50, 0, 0, 0, false, 3},
        {"hard brake", 0, 0, 0, 20, 18, 0, kInputBrake, false, 3},
        {"brake too slow", 0, 0, 0, 19, 18, 0, kInputBrake, false, 0},
        {"brake ramping", 0, 0, 0, 50, 16, 0, kInputBrake, false, 0},
        {"hard brake in a drift", 1, 200, 0, 50, 18, 0, kInputBrake, false, 2},
        {"trace running on", 0, 0, 0, 50, 0, 5, 0, false, 2},
        {"trace ended", 0, 0, 0, 50, 0, 6, 0, false, 0},
        {"crashing", 1, 0, 3, 50, 18, 3, kInputBrake | kInputLeft, true, 0},
    };
    for (const Case& k : cases) {
        c.drifting = k.drifting;
        c.slideAngle = k.slide;
        c.scrapeTimer = k.scrape;
        c.speed = k.speed;
        c.brakeForce = k.brakeForce;
        c.skidTrace[1] = k.trace;
        c.position.y = c.roadHeight;
        if (k.crashing)
            c.startCrashAnimation(nullptr);
        else
            c.crashFrame = -1;
        EXPECT_EQ(bits(k.input), k.want) << k.what;
    }
}

}  // namespace

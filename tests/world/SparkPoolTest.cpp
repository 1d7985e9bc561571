// Sparks: which emitters a car's state starts and at what spacing, the free slot,
// the small sparks' gradient run, big sparks that start dead, the hull rules and
// the budgets after a long quiet stretch or over a hull of uneven edges.
#include "world/SparkPool.h"

#include <gtest/gtest.h>

#include "gfx/MeshOutline.h"
#include "tests/world/CarEffectsFixture.h"

namespace {

class SparkPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        car = effectsfixture::builtCar(0);
        ASSERT_TRUE(car && car->model);
        car->createEffects();
        ASSERT_TRUE(car->sparks);
        ASSERT_TRUE(car->outlines[2] && car->outlines[3]);
    }
    TestDataFolder data;
    std::unique_ptr<Car> car;
};

TEST_F(SparkPoolTest, EmittersAndSpacingFollowHeightLandingScrapeAndWalls) {
    struct Row {
        int32_t height;
        bool wasAirborne;
        int32_t scrapeTimer;
        uint32_t walls;
        uint32_t emitters;
        int32_t scrapeAfter;
        bool landed;
        int32_t spacingAt200;
    };
    const Row rows[] = {
        {0, false, 0, 0, 0, 0, false, 0},                               // rolling: nothing
        {20, false, 2, kCarWallLeft, 0, 0, false, 0},                   // in the air: nothing
        {0, true, 0, 0, 0, 2, true, 0},                                 // just landed
        {0, false, 2, 0, 12, 1, false, 64 / 4},                         // the landing's scrape
        {0, false, 0, kCarWallLeft, 4, 0, false, 32},                   // one wall
        {0, false, 0, kCarWallLeft | kCarWallRight, 12, 0, false, 64},  // both walls
        {5, true, 0, kCarWallRight, 8, 2, true, 32 / 4},                // landing on a wall
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "height " << r.height << " airborne " << r.wasAirborne
                                        << " scrape " << r.scrapeTimer << " walls " << r.walls);
        car->roadHeight = 100;
        car->position.y = 100 + r.height;
        car->wasAirborne = r.wasAirborne;
        car->scrapeTimer = r.scrapeTimer;
        car->flags = r.walls;
        const uint32_t e = car->chooseSparkEmitters();
        EXPECT_EQ(e, r.emitters);
        EXPECT_EQ(car->scrapeTimer, r.scrapeAfter);
        EXPECT_EQ((car->flags & kCarLanded) != 0, r.landed);
        EXPECT_EQ(car->wasAirborne != 0, r.height > 9);
        EXPECT_EQ(Car::sparkSpacing(e, 200, car->scrapeTimer > 0), r.spacingAt200);
    }
    EXPECT_EQ(Car::sparkSpacing(4, 0, false), 0);      // standing still
    EXPECT_EQ(Car::sparkSpacing(12, 30000, true), 1);  // never below 1
}

TEST_F(SparkPoolTest, WallFlagsAreClearedAndSparksStartOnTheirSide) {
    Scene scene;
    uint32_t seed = 7;
    car->position = Vec3();
    car->roadHeight = 0;
    car->speed = 200;
    car->sparks->smallBudget = 40000;
    car->sparks->bigBudget = 40000;
    car->flags = kCarWallRight;
    car->updateSparks(scene, false, true, seed);
    EXPECT_EQ(car->flags & (kCarWallLeft | kCarWallRight), 0u);
    int live = 0;
    for (const SmallSpark& s : car->sparks->smallSparks) {
        if (s.life == 0) continue;
        ++live;
        EXPECT_GE(s.position.x, 0);  // the right wall's sparks: the mirrored side
    }
    EXPECT_GT(live, 0);
    EXPECT_EQ(car->sparkFrames, 1);
}

TEST_F(SparkPoolTest, FreeSlotIsTheFirstEmptyElseTheNearestItsEnd) {
    SparkPool& p = *car->sparks;
    for (SmallSpark& s : p.smallSparks) s.life = 4;
    const int32_t lives[] = {3, 1, 1, 5};
    for (int i = 0; i < 4; ++i) p.smallSparks[i].life = lives[i];
    EXPECT_EQ(p.freeSmallSlot(), 1);
    p.smallSparks[7].life = 0;
    EXPECT_EQ(p.freeSmallSlot(), 7);
    for (BigSpark& s : p.bigSparks) s.life = 9;
    p.bigSparks[19].life = 2;
    EXPECT_EQ(p.freeBigSlot(), 19);
}

TEST_F(SparkPoolTest, SmallSparkOfLifeFiveStepsItsGradientBy16) {
    SparkPool& p = *car->sparks;
    SmallSpark& s = p.smallSparks[0];
    uint32_t seed = 0;
    // Find a seed whose start gives life 5.
    for (uint32_t k = 0;; ++k) {
        seed = k;
        SparkPool::initSmallSpark(s, Vec3(0, 0, 0), Vec3(1, 0, -1), seed);
        if (s.life == 5) break;
    }
    EXPECT_EQ(s.gradientStep, 0x100000);
    EXPECT_EQ(s.velocity.z, 262144);  // 8 units an update against the direction
    for (int u = 1; u <= 5; ++u) {
        p.update(*car);
        EXPECT_EQ(s.gradientStartFixed >> 16, 16 * u);
        EXPECT_EQ(s.gradientEndFixed >> 16, 16 * u + 16);
        EXPECT_EQ(s.life, 5 - u);
    }
    EXPECT_EQ(s.position.z, 40);
    EXPECT_EQ(car->sparkFrames, 5);
    p.update(*car);
    EXPECT_EQ(car->sparkFrames, 0);
}

TEST_F(SparkPoolTest, BigSparkStartingDeadIsNeitherMovedNorDrawn) {
    SparkPool& p = *car->sparks;
    BigSpark& s = p.bigSparks[0];
    uint32_t seed = 0;
    for (uint32_t k = 0;; ++k) {
        seed = k;
        SparkPool::initBigSpark(s, Vec3(3, 4, 5), Vec3(1, 0, -1), seed, p.bigTexture);
        if (s.life == 0) break;
    }
    p.update(*car);
    EXPECT_EQ(s.position, Vec3(3, 4, 5));
    Scene scene;
    effectsfixture::lookAtOrigin(scene);
    p.draw(scene);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);
}

TEST_F(SparkPoolTest, HullsOfOnePointOrNoneStartNothing) {
    SparkPool& p = *car->sparks;
    p.smallBudget = p.bigBudget = 1 << 20;
    MeshOutline one = *car->outlines[2];
    one.indices.resize(1);
    one.count = 1;
    uint32_t seed = 1;
    p.emit(*car, Vec3(1, 0, -1), seed, &one, 1, false);
    p.emit(*car, Vec3(1, 0, -1), seed, nullptr, 1, false);
    EXPECT_EQ(p.liveSmall() + p.liveBig(), 0);
    EXPECT_EQ(seed, 1u);
}

TEST_F(SparkPoolTest, AHullWhoseEdgesDoNotDivideTheShareStillStartsSparks) {
    // Six edges: one start's share (32 / 6) never adds up to a whole spark, so only
    // what started may be charged or the budget never grows to two.
    SparkPool& p = *car->sparks;
    MeshOutline hull = *car->outlines[0];
    ASSERT_GE(hull.count, 7);
    hull.indices.resize(7);
    hull.count = 7;
    uint32_t seed = 5;
    int live = 0;
    for (int frame = 0; frame < 12 && live == 0; ++frame) {
        p.emit(*car, Vec3(1, 0, -1), seed, &hull, 64, false);  // both walls at speed 200
        p.emit(*car, Vec3(-1, 0, -1), seed, &hull, 64, true);
        live = p.liveSmall();
        p.update(*car);
    }
    EXPECT_GT(live, 0);
}

TEST_F(SparkPoolTest, LongQuietStretchGivesOneBurstNotAFullPoolEveryFrame) {
    SparkPool& p = *car->sparks;
    const MeshOutline* hull = car->outlines[2].get();
    uint32_t seed = 3;
    // A first contact sets the spacing the budgets are bounded by.
    p.emit(*car, Vec3(1, 0, -1), seed, hull, 32, false);
    for (int i = 0; i < 5000; ++i) p.update(*car);
    EXPECT_LE(p.smallBudget, SparkPool::kSmallCount * 32 * 32 + 31);
    EXPECT_LE(p.bigBudget, SparkPool::kBigCount * 32 * 32 + 31);
    // Two emitters of one frame share the budget; the burst fills the pools once.
    for (auto& s : p.smallSparks) s.life = 0;
    for (auto& s : p.bigSparks) s.life = 0;
    p.emit(*car, Vec3(1, 0, -1), seed, hull, 32, false);
    p.emit(*car, Vec3(-1, 0, -1), seed, hull, 32, true);
    EXPECT_GE(p.liveSmall(), SparkPool::kSmallCount - 2);
    p.update(*car);
    // Then starts at the rate the budgets grow: a few per frame.
    for (int frame = 0; frame < 20; ++frame) {
        for (auto& s : p.smallSparks) s.life = 0;
        p.emit(*car, Vec3(1, 0, -1), seed, hull, 32, false);
        EXPECT_LE(p.liveSmall(), 1 + SparkPool::kSmallGrowth / (32 * 32)) << frame;
        p.update(*car);
    }
}

}  // namespace

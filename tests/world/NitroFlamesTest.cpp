// The nitro flames: the counter's growth and decay, the puffs' steps and sizes
// at full boost, the one small puff of a first frame, and the exhausts by model,
// where the built cars carry their tips.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/CarEffectsFixture.h"
#include "world/NitroFlames.h"

namespace {

class TrackFlamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        car = effectsfixture::builtCar(0);
        ASSERT_TRUE(car && car->model);
        // The car's model space seen from behind and above.
        scene.beginFrame(Vec3(0, 120, car->model->bounds[1] + 400), 0, 0, 0);
    }
    TestDataFolder data;
    std::unique_ptr<Car> car;
    Track track;
    Scene scene;
    uint32_t seed = 11;
};

TEST_F(TrackFlamesTest, CounterGrowsWhileBoostingAndDiesAwayAfter) {
    car->boostTimer = 30;
    car->nitroLevel = 1;
    for (int i = 1; i <= 25; ++i) {
        drawNitroFlames(track, scene, *car, 0, false, true, seed);
        EXPECT_EQ(track.flameCounter, std::min(i, 20));
    }
    car->boostTimer = 0;
    for (int i = 19; i >= -3; --i) {
        drawNitroFlames(track, scene, *car, 0, false, true, seed);
        EXPECT_EQ(track.flameCounter, std::max(i, 0));
    }
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);  // never drawn
}

TEST_F(TrackFlamesTest, FullBoostPuffsStepAlongTheTrail) {
    car->boostTimer = 30;
    car->nitroLevel = 2;
    track.flameCounter = 20;
    drawNitroFlames(track, scene, *car, 0, true, false, seed);
    // L = 48: d = 48 (i + 1) / 20, R = 6 d / 5; two exhausts 32 apart on model 0.
    for (int i = 0; i < 20; ++i) {
        const int32_t d = 48 * (i + 1) / 20, r = 6 * d / 5;
        EXPECT_EQ(track.flameBillboards[256 * i].size, r) << i;
        EXPECT_EQ(track.flameBillboards[256 * i + 128].size, r) << i;
        EXPECT_EQ(track.flameBillboards[256 * i].texture, track.halfSmokeTextures[2].get());
    }
    EXPECT_EQ(track.flameBillboards[0].size, 2);
    EXPECT_EQ(track.flameBillboards[256 * 19].size, 57);
    // The last puff sits half a step (1) behind its centre, 3 up by the exhausts' height.
    EXPECT_EQ(track.flamePuff.z, car->model->bounds[1] + 48 - 8 + 1);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 40);
    // The exhausts' two sprites lie 64 apart on screen sides: the first right.
    EXPECT_GT(track.flameBillboards[256 * 10].screenX,
              track.flameBillboards[256 * 10 + 128].screenX);
}

TEST_F(TrackFlamesTest, FirstFrameOfBoostIsOneSmallPuff) {
    car->boostTimer = 30;
    car->nitroLevel = 0;
    track.flameCounter = 0;
    drawNitroFlames(track, scene, *car, 2, true, true, seed);
    EXPECT_EQ(track.flameCounter, 1);
    EXPECT_EQ(track.flameBillboards[0].size, 2);             // L = 2, d = 2, R = 2
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 1);  // one exhaust on model 2
}

TEST(TrackFlames, ExhaustsByModelAndOnTheBuiltCars) {
    struct Row {
        int32_t model, spread, height;
    };
    const Row rows[] = {{0, 32, 3}, {1, 0, -5},  {2, 0, 0},  {3, 27, -5}, {4, 22, -7}, {5, 0, 10},
                        {6, 30, 0}, {7, 27, -3}, {8, 0, -5}, {9, 0, 0},   {-1, 0, 0},  {40, 0, 0}};
    for (const Row& r : rows) {
        int32_t s = -1, h = -1;
        exhaustOffsetsForCar(r.model, s, h);
        EXPECT_EQ(s, r.spread) << r.model;
        EXPECT_EQ(h, r.height) << r.model;
    }
    // Each built car has an exhaust tip where its flames start: a vertex near
    // (spread, 20 + height) at the rear bumper.
    TestDataFolder data;
    for (int m = 0; m < 9; ++m) {
        auto car = effectsfixture::builtCar(m);
        ASSERT_TRUE(car && car->model) << m;
        int32_t s = 0, h = 0;
        exhaustOffsetsForCar(m, s, h);
        const Mesh& mesh = *car->model;
        bool found = false;
        for (int i = 0; i < mesh.vertexCount && !found; ++i) {
            const Vertex& v = mesh.vertices[i];
            found = std::abs(v.objectX - s) <= 4 && std::abs(v.objectY - (20 + h)) <= 4 &&
                    v.objectZ >= mesh.bounds[1] - 12;
        }
        EXPECT_TRUE(found) << "model " << m;
    }
}

}  // namespace

// The traffic's lights and the sprite transforms under them: which lights a car
// shows by the way it faces the player, the headlights' blink, the beacons of the
// emergency vehicles, the 161 sprites of the object pool and the depth range.
#include <gtest/gtest.h>

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/TrafficFixture.h"
#include "world/RaceView.h"
#include "world/SpriteTransforms.h"
#include "world/TrafficFileFormat.h"

namespace {

using trafficfixture::bareCar;

constexpr int32_t kVertices = 80;

// A race view that only counts steps.
class Steps : public RaceView {
  public:
    explicit Steps(int32_t n) : n_(n) { RaceView::setActive(this); }
    ~Steps() override { RaceView::clearActive(this); }
    int32_t raceStepCount() const override { return n_; }

  private:
    int32_t n_;
};

// One traffic car 2000 units ahead of a camera at the origin (camera space is world
// space), with a model whose lights are its first four vertices and beacons 37, 78.
class TrafficLights : public ::testing::Test {
  protected:
    void SetUp() override {
        t_.segmentCount = 20;
        t_.segments.reset(new TrackSegment[20]);
        t_.trafficEnabled = 1;
        t_.lightingMode = 0;
        for (int i = 1; i <= 3; ++i) t_.namedTextures[i] = rastertest::noiseTexture(8, 8, i);
        car_ = t_.trafficCars[0].get();
        car_->trafficModel = &t_.trafficModels[0];
        car_->model.reset(new Mesh);
        car_->model->allocate(kVertices, 0);
        car_->model->bounds[0] = 100;
        Vertex* v = car_->model->vertices.get();
        const int32_t spots[4][3] = {
            {-30, 20, -100}, {30, 20, -100}, {-30, 25, 100}, {30, 25, 100}};
        for (int i = 0; i < 4; ++i) {
            v[i].objectX = spots[i][0], v[i].objectY = spots[i][1], v[i].objectZ = spots[i][2];
            car_->modelExtras[i] = i;
        }
        v[37].objectY = v[78].objectY = 60;
        car_->trafficFlags = 0;
        car_->segment = 5;
        car_->position.set(0, 0, -2000);
        car_->blinkCounter = 10;
    }

    // Draws the traffic of window (0, 10) and gives the sprites it filed.
    std::vector<Billboard*> draw(const Car* player, bool animate = true) {
        scene_.beginFrame(Vec3(), 0, 0, 0);
        scene_.queue->resetStack(Matrix34::identity());
        t_.objectBillboardCount = 0;
        t_.drawTraffic(scene_, 0, 10, player, animate, nullptr);
        std::vector<Billboard*> out;
        for (int32_t i = 0; i < t_.objectBillboardCount; ++i)
            out.push_back(&t_.objectBillboards[i]);
        return out;
    }
    const Texture* named(int i) const { return t_.namedTextures[i].get(); }

    Track t_;
    TrafficCar* car_ = nullptr;
    Scene scene_;
    TestDataFolder data_{TestDataFolder::kEmpty};
};

TEST_F(TrafficLights, HeadlightsTowardThePlayerTailLightsAway) {
    const int32_t away = 0, toward = TrafficCar::kAgainst;
    const struct {
        const char* what;
        int32_t carFlags;
        uint32_t playerFlags;
        bool headlights;
    } rows[] = {
        {"same way", away, 0, false},
        {"oncoming", toward, 0, true},
        {"oncoming, player reversing", toward, kCarReversing, false},
        {"same way, player reversing", away, kCarReversing, true},
        {"same way, player going the wrong way", away, kCarWrongWay, true},
        {"same way, reversing the wrong way", away, kCarReversing | kCarWrongWay, false},
    };
    for (const auto& r : rows) {
        car_->trafficFlags = r.carFlags;
        auto player = bareCar(r.playerFlags);
        player->nearSide = -1;
        const std::vector<Billboard*> b = draw(player.get());
        ASSERT_EQ(b.size(), 2u) << r.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(b[i]->size, r.headlights ? 96 : 64) << r.what;
            EXPECT_EQ(b[i]->texture, named(r.headlights ? 1 : 2)) << r.what;
            EXPECT_EQ(b[i]->flags, 0x9000u);
        }
        // The lights stand at the model's front or rear vertices, left then right.
        EXPECT_LT(b[0]->screenX, b[1]->screenX) << r.what;
    }
    // By day no car shows lights.
    t_.lightingMode = 1;
    car_->trafficFlags = toward;
    EXPECT_TRUE(draw(nullptr).empty());
}

TEST_F(TrafficLights, OncomingHeadlightsBlinkAtAPlayerOnTheirSide) {
    const int32_t toward = TrafficCar::kAgainst;
    const struct {
        const char* what;
        int32_t carFlags, blink;
        bool animate;
        int32_t playerSide;
        bool lit;
        int32_t blinkAfter;
    } rows[] = {
        {"counter 0, player on its side", toward, 0, true, 1, false, 1},
        {"counter 0, player across", toward, 0, true, -1, true, 1},
        {"second table: its side is -1", toward | TrafficCar::kSecondTable, 0, true, -1, false, 1},
        {"counter 4 becomes 5", toward, 4, true, 1, true, 5},
        {"not an animated frame", toward, 3, false, 1, false, 3},
        {"restart past 15 (no Game: at 0)", toward, 15, true, 1, false, 0},
    };
    for (const auto& r : rows) {
        car_->trafficFlags = r.carFlags;
        car_->blinkCounter = r.blink;
        auto player = bareCar();
        player->nearSide = r.playerSide;
        EXPECT_EQ(draw(player.get(), r.animate).size(), r.lit ? 2u : 0u) << r.what;
        EXPECT_EQ(car_->blinkCounter, r.blinkAfter) << r.what;
    }
}

TEST_F(TrafficLights, BeaconsPulseWithTheRaceSteps) {
    t_.lightingMode = 1;  // only the beacons show by day
    t_.trafficModels[0].kind = trafficfile::kEmergency;
    const struct {
        int32_t steps, size0, size1;
    } rows[] = {{0, 128, 0}, {4, 64, 64}, {8, 0, 128}, {12, 64, 64}, {16, 128, 0}};
    for (const auto& r : rows) {
        Steps race(r.steps);
        const std::vector<Billboard*> b = draw(nullptr);
        ASSERT_EQ(b.size(), 2u) << r.steps;
        EXPECT_EQ(b[0]->size, r.size0) << r.steps;
        EXPECT_EQ(b[1]->size, r.size1) << r.steps;
        EXPECT_EQ(b[0]->texture, named(2));
        EXPECT_EQ(b[1]->texture, named(3));
    }
    // A model without vertex 78 shows only the first beacon; lights naming vertices it
    // lacks show nothing.
    car_->model->vertexCount = 40;
    EXPECT_EQ(draw(nullptr).size(), 1u);
    t_.lightingMode = 0;
    for (int i = 0; i < 4; ++i) car_->modelExtras[i] = 60;
    EXPECT_EQ(draw(nullptr).size(), 1u);
}

TEST_F(TrafficLights, DrawnOnlyPlacedInTheWindowAndInView) {
    auto player = bareCar();
    EXPECT_EQ(draw(player.get()).size(), 2u);
    const struct {
        const char* what;
        int32_t segment;
        int32_t flags;
        Vec3 position;
    } hidden[] = {
        {"on the window's bound", 0, 0, {0, 0, -2000}},
        {"past it", 12, 0, {0, 0, -2000}},
        {"not placed", 5, TrafficCar::kInactive, {0, 0, -2000}},
        {"behind the camera", 5, 0, {0, 0, 2000}},
        {"far to the side", 5, 0, {20000, 0, -2000}},
    };
    for (const auto& h : hidden) {
        car_->segment = h.segment, car_->trafficFlags = h.flags, car_->position = h.position;
        EXPECT_TRUE(draw(player.get()).empty()) << h.what;
    }
    car_->segment = 5, car_->trafficFlags = 0, car_->position.set(0, 0, -2000);
    t_.trafficEnabled = 0;
    EXPECT_TRUE(draw(player.get()).empty());
}

TEST_F(TrafficLights, ThePoolHolds161SpritesAFrame) {
    scene_.beginFrame(Vec3(), 0, 0, 0);
    scene_.queue->resetStack(Matrix34::identity());
    const Texture* tex = named(1);
    for (int i = 0; i < Track::kObjectBillboardCount; ++i)
        ASSERT_TRUE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -500 - i))) << i;
    EXPECT_FALSE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -500)));
    EXPECT_EQ(t_.objectBillboardCount, 161);
    // A car's two lights with one sprite left: the second is dropped.
    auto player = bareCar();
    scene_.beginFrame(Vec3(), 0, 0, 0);
    scene_.queue->resetStack(Matrix34::identity());
    t_.objectBillboardCount = 160;
    t_.drawTraffic(scene_, 0, 10, player.get(), true, nullptr);
    EXPECT_EQ(t_.objectBillboardCount, 161);
    EXPECT_EQ(t_.objectBillboards[160].size, 64);
    // Out of depth: nothing filed and the sprite stays free.
    t_.objectBillboardCount = 0;
    EXPECT_FALSE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -64)));
    EXPECT_FALSE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -32768)));
    EXPECT_EQ(t_.objectBillboardCount, 0);
    EXPECT_TRUE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -65)));
    EXPECT_TRUE(t_.addBillboard(scene_, 32, tex, Vec3(0, 0, -32767)));
}

TEST(SpriteTransforms, ProjectAndQueue) {
    // A turn of a quarter about y and a translation: x' = tx + (x r00 + y r10 + z r20) >> 14.
    Matrix34 m;
    m.setRotationY(512);
    m.tx = 10, m.ty = -20, m.tz = -300;
    Vec3 out(7, 7, 99);
    projectToScreen(m, Vec3(100, 50, -40), out);
    const Vec3 full = m.transform(Vec3(100, 50, -40));
    EXPECT_EQ(out, Vec3(full.x, full.y, 99));  // z is left as it was
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    scene.queue->resetStack(m);
    Billboard b;
    ASSERT_TRUE(queueBillboard(scene, b, Vec3(100, 50, -40)));
    Vertex v;
    scene.project(full, v);
    EXPECT_EQ(b.screenX, v.screenX);
    EXPECT_EQ(b.screenY, v.screenY);
    EXPECT_EQ(b.depth, v.depth);
    EXPECT_EQ(b.depth, -full.z);
    Matrix34 close;
    close.tz = -50;
    scene.queue->resetStack(close);
    Billboard near;
    EXPECT_FALSE(queueBillboard(scene, near, Vec3(0, 0, 0)));
}

}  // namespace

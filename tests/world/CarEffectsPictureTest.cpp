// The player's car at night on the built desert strip with every car effect on:
// its neon, the skid marks behind it, sparks off a wall, the nitro light trails
// and speed streaks. Kept as the hash of the picture looked at; the PNG
// (car-effects-night.png) is in the build folder at twice its size, the car alone
// at four times (car-effects-night-close.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gfx/TestPng.h"

#include "gfx/FixedMath.h"
#include "gfx/Surface.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/world/CarEffectsFixture.h"
#include "tests/world/TrackView.h"
#include "world/CarEffects.h"
#include "world/LightTrails.h"
#include "world/NeonGlow.h"
#include "world/SkidMarks.h"
#include "world/Snow.h"
#include "world/SparkPool.h"
#include "world/SpeedTrail.h"
#include "world/Track.h"

namespace {

// The point `along` (0..4096) of the way from segment s's centre to the next one's.
Vec3 centreAt(const Track& t, int32_t s, int32_t along) {
    const Vec3& a = t.segments[s % t.segmentCount].points[4];
    const Vec3& b = t.segments[(s + 1) % t.segmentCount].points[4];
    return Vec3(a.x + static_cast<int32_t>(floorShift(int64_t{b.x - a.x} * along, 12)),
                a.y + static_cast<int32_t>(floorShift(int64_t{b.y - a.y} * along, 12)),
                a.z + static_cast<int32_t>(floorShift(int64_t{b.z - a.z} * along, 12)));
}

int32_t headingAt(const Track& t, int32_t s) {
    const Vec3& a = t.segments[s % t.segmentCount].points[4];
    const Vec3& b = t.segments[(s + 1) % t.segmentCount].points[4];
    return angleOf(b.z - a.z, b.x - a.x);
}

}  // namespace

TEST(CarEffectsPicture, PlayerCarAtNightWithEveryEffect) {
    TestDataFolder data;
    Track track(2, 8, 0, false);
    ASSERT_TRUE(track.loaded());
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car && car->model);
    car->createEffects();
    ASSERT_TRUE(car->skidMarks && car->sparks && car->lightTrails && car->speedTrail);
    Texture skid("textures\\skidmark_dark.rle", true);
    car->skidMarks->texture = &skid;
    car->neon.reset(careffects::makeNeon(-car->halfWidth(), car->halfWidth(), -car->frontExtent(),
                                         car->rearExtent(), 7));
    ASSERT_TRUE(car->neon && car->neon->texture);

    const int32_t s0 = track.startSegment + 3;
    // A sliding run up to the car's place leaves its marks; a scrape on the left
    // wall starts sparks; the nitro trails run to full length.
    Scene scene;
    uint32_t seed = 99;
    car->speed = 220;
    car->skidBits = 3;
    for (int i = 0; i <= 24; ++i) {
        const int32_t seg = s0 - 3 + i / 8, along = (i % 8) * 512;
        car->position = centreAt(track, seg, along);
        car->position.x += (i % 8 - 4) * 3;  // a slight weave
        car->roadHeight = car->position.y;
        // Models face -z: a car travelling along heading t is turned by t + a half turn.
        const int32_t h = (headingAt(track, seg) + kHalfTurn + (i % 5 - 2) * 30) & kAngleMask;
        car->addSkidMarks(Matrix34::identity(), 0, h, 0);
        car->headingAngle = h;
    }
    car->flags |= kCarWallLeft;
    car->boostTimer = 20;
    car->nitroLevel = 2;
    // Scrape until both kinds of spark show.
    for (int i = 0; i < 400 && (car->sparks->liveSmall() < 3 || car->sparks->liveBig() < 1); ++i) {
        car->flags |= kCarWallLeft;
        car->updateSparks(scene, false, true, seed);
    }
    for (int i = 0; i < 25; ++i) car->drawNitroTrails(scene, true);

    // The chase camera behind and above the car.
    const int32_t heading = car->headingAngle;
    const int32_t travel = (heading + kHalfTurn) & kAngleMask;
    const Vec3 at(
        car->position.x - static_cast<int32_t>(floorShift(int64_t{fixSin(travel)} * 420, 14)),
        car->position.y + 150,
        car->position.z - static_cast<int32_t>(floorShift(int64_t{fixCos(travel)} * 420, 14)));
    scene.rasterizer->clear(0);
    scene.beginFrame(at, -100, heading, 0);
    scene.drawSky(track.sky ? track.sky->texture : nullptr, true);
    const SegmentWindow w = track.segmentWindow(s0 - 2, false);
    RenderQueue& q = *scene.queue;
    Texture* textures[128];
    for (int k = 0; k < 128; ++k) textures[k] = track.objectTextures[k].get();
    for (int32_t i = 0; i < track.objectCount; ++i) {
        const TrackObject& o = track.objects[i];
        if (o.removed()) continue;
        if (o.segment != TrackObject::kEverySegment &&
            !segmentInWindow(o.segment, w.objectFrom, w.objectTo))
            continue;
        q.pushMatrix();
        q.top().translateLocal(o.x, o.y, o.z);
        o.submitMesh(scene, textures);
        q.popMatrix();
    }
    q.submitTrack(track.stripView(), w.stripFrom, w.stripTo, at, scene.rasterizer.get(), &scene,
                  false);
    car->skidMarks->submit(scene);
    car->pushShadowMatrix(scene, Matrix34::identity(), heading);
    car->neon->submit(scene);
    q.popMatrix();
    car->pushPartMatrix(scene, Matrix34::identity(), 0, heading, 0, Vec3());
    q.submitMesh(car->model->vertices.get(), car->model->vertexCount, car->model->faces.get(),
                 car->model->faceCount, scene.rasterizer.get(), 2, car->model->doubleSided != 0);
    car->updateSparks(scene, true, false, seed);
    car->drawNitroTrails(scene, false);
    q.popMatrix();
    scene.flush();

    rastertest::writePng(*scene.rasterizer,
                         std::string(KORVANE_BINARY_DIR) + "/car-effects-night.png", 2);
    // The car at four times its size.
    {
        std::vector<uint16_t> crop(120 * 100);
        const uint16_t* px = scene.rasterizer->colourBuffer;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) crop[y * 120 + x] = px[(110 + y) * 240 + 60 + x];
        testpng::write565(std::string(KORVANE_BINARY_DIR) + "/car-effects-night-close.png",
                          crop.data(), 120, 100, 4);
    }
    EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), 3732829087317541272u);
}

// Snow over a frame of the snowy port, the car at full speed: near flakes large
// and bright, far ones single pixels (snow-port.png).
TEST(CarEffectsPicture, SnowRushingAtTheViewer) {
    TestDataFolder data;
    Track track(4, 8, 0, false);
    ASSERT_TRUE(track.loaded());
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car);
    car->speed = car->topSpeed;
    Snow snow(2026);
    Scene scene;
    trackview::Camera c;
    c.segment = track.startSegment + 4;
    trackview::drawFrame(scene, track, c);
    Rasterizer& r = *scene.rasterizer;
    Surface surface(r.colourBuffer, r.width(), r.height());
    for (int i = 0; i < 6; ++i) snow.updateAndDraw(surface, car.get());
    rastertest::writePng(r, std::string(KORVANE_BINARY_DIR) + "/snow-port.png", 2);
    EXPECT_EQ(rastertest::frameHash(r), 4058110830463008879u);
}

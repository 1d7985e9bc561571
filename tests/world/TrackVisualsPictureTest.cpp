// The built tracks' object visuals, kept as hashes of pictures a person has
// looked at (track-visuals-*.png in the build folder): street lamps at night, a
// pickup, a breakable flying off a car and an animated texture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/TestCar.h"
#include "tests/world/TrackView.h"
#include "world/Track.h"
#include "world/TrackObject.h"

namespace {

// The first object the test accepts; null for none.
TrackObject* find(Track& t, const std::function<bool(const TrackObject&)>& wanted) {
    for (int32_t i = 0; i < t.objectCount; ++i)
        if (!t.objects[i].removed() && wanted(t.objects[i])) return &t.objects[i];
    return nullptr;
}

// The objects' frame as the race draws it: sky, objects, road, flush.
void drawObjectsFrame(Scene& scene, Track& t, const trackview::Camera& c, const Car* car) {
    trackview::drawFrameWith(scene, t, c, [&](const SegmentWindow& w, const Vec3& at) {
        t.objectBillboardCount = 0;
        t.drawObjects(scene, at, car, w.objectFrom, w.objectTo);
    });
}

bool usesSlot(const TrackObject& o, int32_t slot) {
    for (const auto& f : o.faces)
        if (f.texture == slot) return true;
    return false;
}

}  // namespace

TEST(TrackVisualsPicture, LampsPickupsABreakableInFlightAndAnAnimatedTexture) {
    TestDataFolder data;
    auto car = testcar::make(kCarPlayer);
    uint64_t hashes[4] = {};
    const char* names[4] = {"lamps", "pickup", "breakable", "animated"};
    {
        Track t(2, 8, 0, false);  // the night city
        ASSERT_TRUE(t.loaded());
        TrackObject* lamp = find(t, [](const TrackObject& o) { return o.type == 'A'; });
        ASSERT_NE(lamp, nullptr);
        trackview::Camera c;
        c.segment = lamp->segment - 2;
        Scene scene;
        drawObjectsFrame(scene, t, c, car.get());
        EXPECT_GE(t.objectBillboardCount, 2);
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/track-visuals-lamps.png", 1);
        hashes[0] = rastertest::frameHash(*scene.rasterizer);
    }
    {
        Track t(0, 8, 0, false);
        ASSERT_TRUE(t.loaded());
        TrackObject* pickup =
            find(t, [](const TrackObject& o) { return Track::pickupKind(o.type) >= 0; });
        ASSERT_NE(pickup, nullptr);
        trackview::Camera c;
        c.segment = pickup->segment - 2;
        Scene scene;
        drawObjectsFrame(scene, t, c, car.get());
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/track-visuals-pickup.png", 1);
        hashes[1] = rastertest::frameHash(*scene.rasterizer);
        // A breakable hit by a car: six frames of its flight.
        TrackObject* box = find(t, [](const TrackObject& o) { return o.type == 'D'; });
        ASSERT_NE(box, nullptr);
        c.segment = box->segment - 3;
        box->counter = 1;
        car->velocity = Vec3(6, 0, 20);
        car->speed = 120;
        for (int i = 0; i < 6; ++i) drawObjectsFrame(scene, t, c, car.get());
        EXPECT_FALSE(box->removed());
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/track-visuals-breakable.png", 1);
        hashes[2] = rastertest::frameHash(*scene.rasterizer);
    }
    {
        Track t(4, 8, 0, false);  // the port with the refinery's smoke and fire
        ASSERT_TRUE(t.loaded());
        ASSERT_GT(t.animatedTextureCount, 0);
        const int32_t slot = t.animatedTextures[0].slot;
        TrackObject* o = find(t, [slot](const TrackObject& x) { return usesSlot(x, slot); });
        ASSERT_NE(o, nullptr);
        trackview::Camera c;
        c.segment = o->segment - 2;
        Scene scene;
        for (int i = 0; i < 5; ++i) t.animateTextures();
        drawObjectsFrame(scene, t, c, car.get());
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/track-visuals-animated.png", 1);
        hashes[3] = rastertest::frameHash(*scene.rasterizer);
    }
    const uint64_t looked[4] = {10545737878061524344u, 4009760057925915136u, 3250168519397094350u,
                                11371903806739721183u};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hashes[i], looked[i]) << names[i];
}

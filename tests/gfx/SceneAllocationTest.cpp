// The renderer allocates nothing per frame: every face, vertex, clip piece and
// sprite comes from fixed pools. Counted with a replaced global operator new
// that only counts on the thread that asks it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/Game.h"
#include "gfx/Surface.h"
#include "race/RaceScene.h"
#include "tests/gfx/SceneFixtures.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/CarEffectsFixture.h"
#include "tests/world/TrackFixture.h"
#include "tests/world/TrackView.h"
#include "world/CarEffects.h"
#include "world/NeonGlow.h"
#include "world/SkidMarks.h"
#include "world/Snow.h"
#include "world/SparkPool.h"

// The sanitizers bring their own operator new; replacing it under them would
// hide their checks from every other test, so there the count is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVANE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVANE_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef KORVANE_COUNT_ALLOCATIONS
// Reached when neither branch above chose a value, for instance where __has_feature exists but
// reports neither sanitizer: the #elif is taken, yet defines nothing.
#define KORVANE_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool gCounting = false;
// Runs on across tests on the same thread, since clearing gCounting only pauses it. The first
// test's probe leaves it at 1, so the later tests set it to zero before they count.
thread_local long gAllocations = 0;
}  // namespace

#if KORVANE_COUNT_ALLOCATIONS
namespace {
void* allocate(std::size_t n) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would pass for exhausted memory here and throw, so a
    // request for 0 bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
// What allocate() hands out comes from malloc, so each delete form replaced here has to end in
// free. The sized forms get a byte count that free has no use for.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

TEST(SceneAllocation, NoAllocationPerFrameAfterTheFirst) {
    if (!KORVANE_COUNT_ALLOCATIONS) GTEST_SKIP() << "counted in the build without sanitizers";
    Scene scene;
    std::unique_ptr<Texture> tiles[6];
    Texture* tilePtrs[6];
    for (int i = 0; i < 6; ++i) {
        // tiles owns the textures while the cubes' faces keep the raw pointers, so tiles has to
        // outlive the last flush.
        tiles[i] = scenetest::tileTexture(i);
        tilePtrs[i] = tiles[i].get();
    }
    auto disc = scenetest::discTexture(0x07E0);
    scenetest::Cube near(50, tilePtrs), far(80, tilePtrs);
    Billboard sprites[3];
    for (Billboard& b : sprites) {
        b.texture = disc.get();
        b.size = 40;
    }
    sprites[1].flags = BillboardFlag::kAdditive;
    sprites[2].flags = BillboardFlag::kDither | BillboardFlag::kStretched;
    sprites[2].u1 = 16;

    auto frame = [&](int i) {
        scene.rasterizer->clear(0x5D7F);
        // The eye moves from z = 200 at frame 0 to z = -200 at frame 100 while the heading climbs
        // to 800, so the cubes are cut differently as the frames go by. beginFrame also empties
        // the pools; without it the takes below would add up over the frames.
        scene.beginFrame(Vec3(0, 0, 200 - 4 * i), 0, 8 * i, 0);
        near.submit(scene, Vec3(20, -40, -120), 30 * i, 0);         // crosses the near plane
        far.submit(scene, Vec3(-150, -100, -300), 20 * i, 11 * i);  // crosses the sides
        scene.takeVertices(30);
        scene.takeFaces(10);
        // The result is ignored because a sprite may be refused: at frame 100 the middle one lies
        // only 50 units from the eye in z, inside the limit of 65.
        for (int k = 0; k < 3; ++k)
            scenetest::placeBillboard(scene, sprites[k], Vec3(-60 + 60 * k, 30, -250));
        scene.drawSky(nullptr, false);
        scene.flush();
    };
    // Frame 0 stays uncounted, so one-time allocations on first use do not fail the test.
    frame(0);
    gCounting = true;
    for (int i = 1; i <= 100; ++i) frame(i);
    // Switched off before the check, because gtest may allocate for its own messages.
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    // The count itself works.
    gCounting = true;
    // One make_unique<int> is one call of operator new, taking the total from 0 to 1. Without
    // this, a replacement that was never linked in would also give the 0 expected above.
    auto probe = std::make_unique<int>(1);
    gCounting = false;
    EXPECT_EQ(gAllocations, 1);
}

TEST(SceneAllocation, TrackFramesAllocateNothingAfterTheFirst) {
    if (!KORVANE_COUNT_ALLOCATIONS) GTEST_SKIP() << "counted in the build without sanitizers";
    trackfixture::DataFolder data(trackfixture::files(false));
    Track track(0, 8, 0, false);
    ASSERT_TRUE(track.loaded());
    Scene scene;
    auto frame = [&](int i) {
        trackview::Camera c;
        // Four frames cover a segment in steps of 1024, and the view faces backward for frames 40
        // to 79. Frame 45 gives segment 11 (on a track longer than that), along 1024, backward.
        c.segment = (i / 4) % track.segmentCount;
        c.along = (i % 4) * 1024;
        c.backward = (i / 40) % 2 == 1;
        trackview::drawFrame(scene, track, c);
    };
    frame(0);
    gAllocations = 0;
    gCounting = true;
    for (int i = 1; i <= 100; ++i) frame(i);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
}

TEST(SceneAllocation, RaceFramesWithTheHudAllocateNothingAfterTheFirst) {
    if (!KORVANE_COUNT_ALLOCATIONS) GTEST_SKIP() << "counted in the build without sanitizers";
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    RaceHarness::RaceChoice c;
    c.city = 1;
    ASSERT_TRUE(h.loadRace(c));
    ASSERT_TRUE(h.runSteps(80));  // past the countdown
    Game& g = *h.game();
    RaceScene& race = *h.race();
    race.render(g.scene, g);
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 100; ++i) {
        // Only the camera changes inside the count; no race steps run, so the zero covers render
        // alone. The mask keeps the yaw in range as it grows.
        race.camera.yaw = (race.camera.yaw + 3) & kAngleMask;  // a little turn each frame
        race.render(g.scene, g);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
}

TEST(SceneAllocation, CarEffectsAtTheirFullestAllocateNothing) {
    if (!KORVANE_COUNT_ALLOCATIONS) GTEST_SKIP() << "counted in the build without sanitizers";
    TestDataFolder data;
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car);
    car->createEffects();
    ASSERT_TRUE(car->skidMarks && car->sparks && car->lightTrails && car->speedTrail);
    // The car takes ownership of the glow, which is built here so that its allocation falls before
    // the count.
    car->neon.reset(careffects::makeNeon(-40, 40, -100, 100, 3));
    Snow snow(5);
    std::vector<uint16_t> pixels(240 * 320);
    Surface surface(pixels.data(), 240, 320);
    Scene scene;
    uint32_t seed = 1;
    auto frame = [&](int i) {
        // The state that feeds the effects is set again each frame, so nothing that runs down
        // during a frame can quieten the next. nitroLevel is 1 for frames 0 to 39, 2 for 40 to 79,
        // then 1 again.
        car->position = Vec3(0, 0, -40 * i);
        car->speed = 200;
        car->skidBits = 3;
        car->flags |= kCarWallLeft | kCarWallRight;
        car->boostTimer = 50;
        car->nitroLevel = 1 + (i / 40) % 2;
        // Both z values drop by 40 a frame, which keeps the eye 400 units from the car in z and
        // 150 above it.
        scene.beginFrame(Vec3(0, 150, 400 - 40 * i), 0, 0, 0);
        car->addSkidMarks(Matrix34::identity(), 0, 0, 0);
        car->skidMarks->submit(scene);
        car->pushShadowMatrix(scene, Matrix34::identity(), 0);
        car->neon->submit(scene);
        scene.queue->popMatrix();
        car->pushPartMatrix(scene, Matrix34::identity(), 0, 0, 0, Vec3());
        car->updateSparks(scene, true, true, seed);
        car->drawNitroTrails(scene, true);
        scene.queue->popMatrix();
        car->animateBody();
        scene.flush();
        snow.updateAndDraw(surface, car.get());
    };
    frame(0);
    gAllocations = 0;
    gCounting = true;
    for (int i = 1; i <= 100; ++i) frame(i);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    // Guards against an empty pass: zero allocations would prove little if no marks or sparks were
    // alive.
    EXPECT_GT(car->skidMarks->liveFaces(), 90);
    EXPECT_GT(car->sparks->liveSmall(), 0);
}

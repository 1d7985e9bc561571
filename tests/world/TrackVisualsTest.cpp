// The track's per-frame visuals on a track built in memory: which objects the
// window, the near test and the view let through, the pickup's flash, the
// breakable's flight and removal, and the animated textures' frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/Billboard.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/TestCar.h"
#include "world/Track.h"
#include "world/TrackObject.h"

namespace {

// The camera at the origin looking along -z; objects are placed in front of it.
class TrackVisualsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        track.objects.reset(new TrackObject[8]);
        car = testcar::make(kCarPlayer);
    }
    TrackObject& add(int32_t type, int32_t segment, const Vec3& at, int32_t counter = 0) {
        TrackObject& o = track.objects[track.objectCount++];
        o.type = type;
        o.segment = segment;
        o.x = at.x;
        o.y = at.y;
        o.z = at.z;
        o.radius = 50;
        o.counter = counter;
        return o;
    }
    // One frame of the objects in the window (from, to); the sprites it filed.
    int32_t draw(int32_t from = 2, int32_t to = 10) {
        scene.beginFrame(Vec3(), 0, 0, 0);
        track.objectBillboardCount = 0;
        track.drawObjects(scene, Vec3(), car.get(), from, to);
        return track.objectBillboardCount;
    }
    TestDataFolder data;  // the car's files are looked up in it
    Track track;
    Scene scene;
    std::unique_ptr<Car> car;
};

}  // namespace

TEST_F(TrackVisualsTest, WindowNearTestAndViewDecideWhatIsDrawn) {
    struct Case {
        const char* name;
        int32_t segment;
        Vec3 at;
        int32_t from, to;
        bool drawn;
    } cases[] = {
        {"inside the window", 5, {0, 0, -2000}, 2, 10, true},
        {"on the window's first segment", 2, {0, 0, -2000}, 2, 10, false},
        {"on its last", 10, {0, 0, -2000}, 2, 10, false},
        {"in every window", TrackObject::kEverySegment, {0, 0, -2000}, 2, 10, true},
        {"a wrapped window's start", 37, {0, 0, -2000}, 35, 3, true},
        {"a wrapped window's end", 1, {0, 0, -2000}, 35, 3, true},
        {"outside a wrapped window", 20, {0, 0, -2000}, 35, 3, false},
        {"31 blocks away: near", 5, {0, 0, -31 * 1024}, 2, 10, true},
        {"32 blocks away: too far", 5, {0, 0, -32 * 1024}, 2, 10, false},
        {"behind the camera", 5, {0, 0, 2000}, 2, 10, false},
        {"off to the side", 5, {9000, 0, -2000}, 2, 10, false},
    };
    for (const Case& c : cases) {
        track.objectCount = 0;
        add('N', c.segment, c.at);  // an untaken pickup: one sprite when drawn
        EXPECT_EQ(draw(c.from, c.to), c.drawn ? 1 : 0) << c.name;
    }
    // A lamp files its two glows, of 256; a removed object nothing.
    track.objectCount = 0;
    add('A', 5, {0, 0, -2000});
    add('N', TrackObject::kRemoved, {0, 0, -2000});
    EXPECT_EQ(draw(), 2);
    EXPECT_EQ(track.objectBillboards[0].size, 256);
    EXPECT_EQ(track.objectBillboards[1].size, 256);
}

TEST_F(TrackVisualsTest, ATakenPickupFlashesForTenFramesThenHides) {
    TrackObject& o = add('Q', 5, {0, 0, -2000}, 1);  // just taken
    std::vector<int32_t> sizes;
    for (int i = 0; i < 12; ++i) {
        sizes.push_back(draw() ? track.objectBillboards[0].size : 0);
    }
    EXPECT_EQ(sizes,
              (std::vector<int32_t>{416, 384, 352, 320, 288, 256, 224, 192, 160, 128, 0, 0}));
    EXPECT_EQ(o.counter, 11);
    // Seen from behind, the flash waits: the counter stands while it is not drawn.
    o.counter = 3;
    o.z = 2000;
    draw();
    EXPECT_EQ(o.counter, 3);
}

TEST_F(TrackVisualsTest, AHitBreakableFliesOffAndIsRemovedAfterFortyFramesOrOutOfView) {
    car->velocity = Vec3(8, 0, -4);
    car->speed = 40;  // below 50: the flight takes 50
    TrackObject& o = add('D', 5, {0, 0, -3000}, 1);
    draw();
    EXPECT_EQ(o.x, 10);  // 8 x 5 / 4
    EXPECT_EQ(o.z, -3005);
    EXPECT_EQ(o.y, 25 - 1);  // 50 / 2 less 1 x 5 / 4
    EXPECT_EQ(o.counter, 2);
    for (int i = 2; i < 40; ++i) {
        draw();
        ASSERT_FALSE(o.removed()) << "frame " << i;
    }
    EXPECT_EQ(o.counter, 40);
    draw();
    EXPECT_TRUE(o.removed());  // at 41

    // A hit breakable out of the window goes at once; an intact one stays.
    TrackObject& hit = add('D', 20, {0, 0, -3000}, 4);
    TrackObject& intact = add('D', 20, {0, 0, -3000}, 0);
    draw();
    EXPECT_TRUE(hit.removed());
    EXPECT_FALSE(intact.removed());
}

TEST_F(TrackVisualsTest, AnimatedTexturesShowTheirFramesByPeriod) {
    track.objectTextures[0].reset(new Texture);
    track.objectTextures[0]->allocate(4, 4);
    uint16_t* own = track.objectTextures[0]->pixels;
    AnimatedTexture& a = track.animatedTextures[track.animatedTextureCount++];
    a.slot = 0;
    a.period = 3;
    a.slotPixels = own;
    for (int f = 0; f < AnimatedTexture::kFrames; ++f) {
        if (f == 2) continue;  // a missing frame shows the slot's own pixels
        a.frames[f].reset(new Texture);
        a.frames[f]->allocate(4, 4);
    }
    auto shown = [&] {
        const uint16_t* p = track.objectTextures[0]->pixels;
        for (int f = 0; f < AnimatedTexture::kFrames; ++f)
            if (a.frames[f] && a.frames[f]->pixels == p) return f;
        return p == own ? -1 : -2;
    };
    std::vector<int> frames;
    for (int i = 0; i < 13; ++i) {
        track.animateTextures();
        frames.push_back(shown());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 1, 1, 1, -1, -1, -1, 3, 3, 3, 0}));
    // A period of 0 steps every frame.
    a.period = 0;
    a.counter = 0;
    track.animateTextures();
    track.animateTextures();
    EXPECT_EQ(shown(), 1);
    track.showAnimationFrame(0, -1);  // the slot's own pixels back before they are freed
    EXPECT_EQ(track.objectTextures[0]->pixels, own);
}

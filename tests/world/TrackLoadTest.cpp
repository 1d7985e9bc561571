// The track loader over the fixture circuit: what it reads and derives, the
// reverse rules, the textures, and the malformed files it refuses or makes safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gfx/Texture.h"
#include "tests/world/TrackFixture.h"
#include "world/Track.h"

namespace {

using trackfixture::DataFolder;

// Takes the fixture with eight racers, and hands back a pointer so that a test can delete the
// track at a moment of its choosing. A DataFolder must already exist in the caller: the
// constructor itself reads the files, and loaded() is asked straight afterwards.
std::unique_ptr<Track> loadFixture(bool reverse = false, int traffic = 1) {
    return std::make_unique<Track>(0, 8, traffic, reverse);
}

TEST(TrackLoad, FixtureFieldsAsTheFilesGiveThem) {
    DataFolder data(trackfixture::files());
    ASSERT_TRUE(data.ok());
    const auto t = loadFixture();
    ASSERT_TRUE(t->loaded());
    const trackfile::Config c = trackfixture::config(false);
    const trackfile::Road r = trackfixture::road();
    EXPECT_EQ(t->segmentCount, trackfixture::kSegments);
    EXPECT_EQ(t->racerCount, 8);
    EXPECT_EQ(t->lightingMode, 1);
    EXPECT_EQ(t->fogColour[2], 255);
    EXPECT_EQ(t->surfaceBytes[3], 40);
    EXPECT_EQ(t->spareWord, -7);
    EXPECT_EQ(t->helicopterLight, 200);
    EXPECT_EQ(t->reversedLayout, 0);
    EXPECT_EQ(t->startSegment, 2);
    ASSERT_EQ(t->checkpointCount, 2);
    EXPECT_EQ(t->checkpoints[1], 24);
    ASSERT_EQ(t->driftZoneCount, 2);
    EXPECT_EQ(t->driftZones[1].first, 22);
    EXPECT_EQ(t->trafficModelCount, 2);
    EXPECT_EQ(t->trafficModels[1].path, "trafic\\taxi");
    EXPECT_EQ(t->trafficSeed, 1234);
    EXPECT_EQ(t->spawnSpacing, 5);
    EXPECT_EQ(t->trafficSpeed, 40);
    EXPECT_EQ(t->trafficDirectionMode, 2);
    EXPECT_EQ(t->trafficEnabled, 1);
    // Samples the first, a middle and the last of the 40 segments. The files hold coordinates in
    // quarter units, so x and z are multiplied by 4 on loading, while the look index is taken over
    // as it stands.
    for (int s : {0, 9, 39}) {
        EXPECT_EQ(t->segments[s].type, r.segments[s].look);
        EXPECT_EQ(t->segments[s].points[8].x, r.segments[s].points[8][0] * 4);
        EXPECT_EQ(t->segments[s].points[0].z, r.segments[s].points[0][2] * 4);
    }
    // Point 4 is the middle one of the nine across the road; a height of 45 in the file becomes
    // 180.
    EXPECT_EQ(t->segments[trackfixture::kCrestFirst + 2].points[4].y, 45 * 4);

    // Looks: pointers for indices, null for 255, heights scaled.
    EXPECT_EQ(t->segmentTypeCount, 4);
    const SegmentType& straight = t->segmentTypes[0];
    EXPECT_EQ(straight.stripTextures[4], t->stripTextures[trackfixture::kAsphalt].get());
    EXPECT_EQ(straight.stripTextureIndex[3], trackfixture::kArrowStrip);
    EXPECT_EQ(straight.wallTextures[0], t->stripTextures[trackfixture::kBrick].get());
    EXPECT_EQ(straight.wallTextures[1], nullptr);
    // Wall heights are scaled like coordinates: 32 in the file gives 128.
    EXPECT_EQ(straight.wallHeights[0], 4 * 32);
    EXPECT_EQ(straight.billboardHeight[0], 0);
    EXPECT_EQ(t->segmentTypes[1].billboardHeight[1], 40);
    EXPECT_EQ(t->segmentTypes[2].coverTexture, t->stripTextures[trackfixture::kCeiling].get());
    EXPECT_EQ(t->segmentTypes[3].stretchedHeight[0], 160);
    EXPECT_EQ(t->segmentTypes[3].stretchedWindow[1][1], 63);
    EXPECT_EQ(t->stripUvRepeat[trackfixture::kAsphalt], 2);
    EXPECT_EQ(t->stripTextures[trackfixture::kArrowStrip]->name, "tracks\\track10\\bigarrow.rle");

    // Sky texels carry bit 0x20; the sky holder points at named texture 0.
    ASSERT_NE(t->namedTextures[0], nullptr);
    EXPECT_EQ(t->sky->texture, t->namedTextures[0].get());
    const Texture& sky = *t->namedTextures[0];
    EXPECT_TRUE(std::all_of(sky.pixels, sky.pixels + sky.width * sky.height,
                            [](uint16_t p) { return (p & 0x20) != 0; }));

    // Objects: positions in world units, pickups at radius 240, classes by name.
    ASSERT_EQ(t->objectCount, static_cast<int32_t>(trackfixture::objects(r).objects.size()));
    const TrackObject& obstacle = t->objects[0];
    EXPECT_EQ(obstacle.type, 'I');
    EXPECT_EQ(obstacle.segment, 3);
    EXPECT_EQ(obstacle.x, r.segments[3].points[4][0] * 4);
    EXPECT_EQ(t->objects[2].radius, TrackObject::kPickupRadius);
    EXPECT_EQ(t->objects[5].objectClass, 3);  // "chaise"
    EXPECT_EQ(t->objects[6].objectClass, 1);  // "plot"
    EXPECT_EQ(t->objects[9].segment, TrackObject::kEverySegment);
    // Objects 0 and 1 carry the counters 0 and 1, matching the two boxes, and box 0 is centred on
    // object 0.
    ASSERT_EQ(t->collisionBoxCount, 2);
    EXPECT_EQ(t->objects[0].counter, 0);
    EXPECT_EQ(t->objects[1].counter, 1);
    EXPECT_EQ(t->collisionBoxes[0].centre.x, obstacle.x);
    // The half extents are scaled by 4 first and shortened by kShrink afterwards: 12 gives 48 less
    // kShrink. Shortening before the scaling would take off four times as much.
    EXPECT_EQ(t->collisionBoxes[0].halfA, 12 * 4 - CollisionBox::kShrink);  // along z
    EXPECT_EQ(t->collisionBoxes[0].halfB, 20 * 4 - CollisionBox::kShrink);
    // Axes are fixed-point unit vectors with 4096 for one, so this one points fully along negative
    // x.
    EXPECT_EQ(t->collisionBoxes[0].axisB.x, -4096);  // toward corner 2
    // The obstacle in segment 3 marks its own segment and two on either side, 1 to 5. The rest of
    // the ring must stay at 0.
    for (int s = 0; s < t->segmentCount; ++s) {
        EXPECT_EQ(t->segments[s].laneBlocked, s >= 1 && s <= 5 ? 2 : 0) << s;
    }

    // Animated textures: the arrow board and the waterfall; a frame of other sides is left out.
    ASSERT_EQ(t->animatedTextureCount, 2);
    // The slot is an index into objectTextures, the texture whose pixels the animation replaces.
    EXPECT_EQ(t->animatedTextures[0].slot, 4);
    EXPECT_EQ(t->animatedTextures[0].period, 2);
    const AnimatedTexture& fall = t->animatedTextures[1];
    EXPECT_EQ(fall.slot, 5);
    EXPECT_EQ(fall.period, 1);
    EXPECT_NE(fall.frames[1], nullptr);
    // The frame left out keeps its place as a null pointer, so frame 3 is still found at index 3
    // and does not move down.
    EXPECT_EQ(fall.frames[2], nullptr);
    EXPECT_NE(fall.frames[3], nullptr);
    EXPECT_NE(t->sunFlare, nullptr);
    EXPECT_NE(t->policeHelicopter, nullptr);
}

TEST(TrackLoad, ReverseMirrorsObjectsZonesAndArrows) {
    DataFolder data(trackfixture::files());
    // Forward and reverse tracks are loaded from the same files, so each mirrored value can be
    // compared with the one it came from.
    const auto f = loadFixture(false);
    const auto t = loadFixture(true);
    ASSERT_TRUE(t->loaded());
    const int n = t->segmentCount;
    EXPECT_EQ(t->reversedLayout, 1);
    // Not the mirror of the forward start, which would be 40 - 2 = 38.
    EXPECT_EQ(t->startSegment, 30);
    // Segment s becomes n - s, so the obstacle goes from 3 to 37. The marker for every segment is
    // no position and must pass through unchanged.
    for (int i = 0; i < t->objectCount; ++i) {
        const int32_t s = f->objects[i].segment;
        EXPECT_EQ(t->objects[i].segment, s == TrackObject::kEverySegment ? s : n - s);
    }
    // {6, 9} and {22, 30} mirror to {32, 35} and {11, 19}, put back in increasing order.
    ASSERT_EQ(t->driftZoneCount, 2);
    // Zones mirror with n + 1 - s, not n - s as objects do, and their ends change places: 41 - 30
    // = 11 becomes the first segment and 41 - 22 = 19 the last.
    EXPECT_EQ(t->driftZones[0].first, 11);
    EXPECT_EQ(t->driftZones[0].last, 19);
    EXPECT_EQ(t->driftZones[1].first, 32);
    EXPECT_EQ(t->driftZones[1].last, 35);
    // The arrow boards are mirrored left to right on strips, objects and frames.
    auto mirrored = [](const Texture& a, const Texture& b) {
        for (int v = 0; v < a.height; ++v)
            for (int u = 0; u < a.width; ++u)
                if (a.texel(u, v) != b.texel(a.width - 1 - u, v)) return false;
        return true;
    };
    EXPECT_TRUE(mirrored(*f->stripTextures[trackfixture::kArrowStrip],
                         *t->stripTextures[trackfixture::kArrowStrip]));
    EXPECT_TRUE(mirrored(*f->objectTextures[4], *t->objectTextures[4]));
    EXPECT_TRUE(mirrored(*f->animatedTextures[0].frames[2], *t->animatedTextures[0].frames[2]));
    // The counter-check: a strip texture that is no arrow board must not be mirrored. It only
    // works with a picture that differs from its own mirror image.
    EXPECT_FALSE(
        mirrored(*f->stripTextures[trackfixture::kSign], *t->stripTextures[trackfixture::kSign]));
}

TEST(TrackLoad, TrafficIsOffWithoutSpacingOrRecord) {
    // Variant 0 leaves the configuration alone and proves that traffic is on by default here; 1
    // sets the spacing to zero and 2 removes the traffic records. The track must still load in all
    // three.
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<trackfixture::File> files = trackfixture::files(false);
        trackfile::Config c = trackfixture::config(false);
        if (variant == 1) c.traffic[0].spacing = 0;
        if (variant == 2) c.traffic.clear();
        // The configuration is replaced in the list before the DataFolder is made from it.
        for (auto& file : files)
            if (file.name == "tracks\\track16\\track16.cfg") file.bytes = writeTrackConfig(c);
        DataFolder data(files);
        const auto t = loadFixture(false, 1);
        ASSERT_TRUE(t->loaded());
        EXPECT_EQ(t->trafficEnabled, variant == 0 ? 1 : 0) << variant;
    }
    DataFolder data(trackfixture::files(false));
    // Here the files are in order and the constructor argument alone turns traffic off.
    EXPECT_EQ(loadFixture(false, 0)->trafficEnabled, 0);
}

TEST(TrackLoad, DeletedMidAnimationFreesEachBlockOnce) {
    DataFolder data(trackfixture::files());
    auto t = loadFixture();
    ASSERT_EQ(t->animatedTextureCount, 2);
    // A bare pointer into the track, not to be used after the reset below.
    Texture* slot = t->objectTextures[t->animatedTextures[1].slot].get();
    uint16_t* own = slot->pixels;
    t->showAnimationFrame(1, 3);
    // Showing a frame redirects the slot's pixel pointer and copies nothing, so two textures name
    // one block for a while. The track has to put the slot's own pointer back before its textures
    // are destroyed.
    EXPECT_EQ(slot->pixels, t->animatedTextures[1].frames[3]->pixels);
    t->showAnimationFrame(1, 2);  // the frame left out shows the slot's own pixels
    EXPECT_EQ(slot->pixels, own);
    t->showAnimationFrame(0, 1);
    t.reset();  // ASan reports a double free or a leak here if the slot is not given back
}

}  // namespace

// A race-like frame of this drawing: the sky panorama, the police helicopter from
// the built data, lamp glows, sparks and the sun flare over the finished picture,
// by day and by night, written to PNGs for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveIndex.h"
#include "gfx/LightGlow.h"
#include "gfx/PoliceHelicopter.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Spark.h"
#include "gfx/SunFlare.h"
#include "gfx/Texture.h"
#include "gfx/View.h"
#include "platform/HostFiles.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tools/gen/SkyArt.h"

namespace {

// Loads an ".rle" made by the builder as the game would, sky bit set as the track does.
std::unique_ptr<Texture> decoded(const std::vector<uint8_t>& rle, bool mirror, bool skyBit) {
    auto t = std::make_unique<Texture>();
    // A failed decode still returns a texture object, so the sky is checked through its pixels,
    // not the pointer.
    if (!t->decode(ByteReader(rle), nullptr, mirror, false)) return t;
    if (skyBit) {
        // 0x20 is the lowest green bit of a 565 texel, so the mark shifts the colour by at most
        // one green step; it also makes a zero texel non-zero.
        for (size_t i = 0; i < size_t{t->width} * t->height; ++i) t->pixels[i] |= 0x20;
    }
    return t;
}

struct Frame {
    skyart::Look look;
    const char* name;
    int32_t heading, pitch, roll;
    int light;
};

void lamp(LightGlow& g, int x, int top, int bottom, int w0, int w1, int colour) {
    g.topX = x, g.topY = top, g.topHalfWidth = w0, g.topDepth = 400;
    g.bottomX = x, g.bottomY = bottom, g.bottomHalfWidth = w1, g.bottomDepth = 400;
    g.wide = 1;
    g.colour = colour;
}

}  // namespace

TEST(RaceEffectsPicture, SkyHelicopterGlowsSparksAndFlare) {
    // The data root is shared by the whole process, so the old one is kept to put back at the end,
    // and the index is discarded at each change of root.
    const std::string previous = host::dataRoot();
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    ArchiveIndex::discard();
    const Frame frames[] = {
        {skyart::Look::Day, "day", 0, 40, 0, 200},
        {skyart::Look::Dusk, "dusk", 300, 20, 12, 200},
        {skyart::Look::Night, "night", 900, 30, 0, 60},
    };
    std::vector<uint16_t> sparkColours(63);
    for (int i = 0; i < 63; ++i) {
        const int k = 62 - i;  // white-hot to dark red
        // Blue runs out first, then red and green fall together: entry 0 has k = 62 and gives red
        // 31, green 62, blue 22; entry 31 gives 31, 31, 0; entry 55 gives 7, 7, 0.
        sparkColours[i] = static_cast<uint16_t>((std::min(31, k) << 11) | (std::min(63, k) << 5) |
                                                std::max(0, k - 40));
    }
    for (const Frame& f : frames) {
        auto sky = decoded(skyart::skyFile(f.look), false, true);
        ASSERT_TRUE(sky->pixels);
        Scene scene;
        scene.rasterizer->clear(0);
        scene.rasterizer->clearShadowMarks();
        // Pitch goes before heading here, the reverse of their order in Frame.
        scene.beginFrame(Vec3(0, 60, 0), f.pitch, f.heading, f.roll);
        scene.drawSky(sky.get(), true);

        PoliceHelicopter heli(f.light, f.look == skyart::Look::Night);
        ASSERT_TRUE(heli.body);
        scene.queue->pushMatrix();
        // Ahead of the camera, a little to the left, turned across the view.
        const int32_t sn = fixSin(f.heading), cs = fixCos(f.heading);
        const int32_t ahead = 1200, left = -120;
        // The offset is turned by the heading by hand, so the helicopter keeps its place in view
        // in each frame. At heading 0 the sine is 0, giving x = -120 and z = -1200: forward is
        // negative z. The height 420 is 360 above the camera.
        scene.queue->top().translateLocal((left * cs - ahead * sn) >> kUnitShift, 420,
                                          (-left * sn - ahead * cs) >> kUnitShift);
        scene.queue->top().rotateY(f.heading + 80);
        heli.draw(scene);
        scene.queue->popMatrix();

        // The queue is given the addresses of these glows and of the sparks below, so they and the
        // colour table must live until the flush.
        LightGlow glows[3];
        lamp(glows[0], 40, 200, 260, 3, 22, 600);
        lamp(glows[1], 200, 215, 250, 2, 14, 2000);
        lamp(glows[2], 150, 240, 300, 4, 30, 4000);
        for (LightGlow& g : glows) scene.queue->enqueue(&g);
        Spark sparks[4];
        for (int i = 0; i < 4; ++i) {
            Spark& s = sparks[i];
            s.p0 = {110 + 6 * i, 290 - 2 * i};
            s.p1 = {70 + 25 * i, 250 - 9 * i};
            s.cameraZ = -200;
            s.colours = sparkColours.data();
            s.firstColour = 0;
            // The last index runs from 40 to 55, inside the 63 entries of the table.
            s.lastColour = 40 + 5 * i;
            scene.queue->enqueue(&s);
        }
        scene.flush();

        if (f.look != skyart::Look::Night) {
            // Built with null sources, the flare gets its texture and billboard by hand before it
            // draws; the billboard only borrows the texture that the flare owns.
            SunFlare flare(nullptr, nullptr, Vec3(-500, 700, -2000));
            flare.texture = decoded(skyart::flareFile(), true, false);
            flare.billboard = std::make_unique<Billboard>();
            flare.billboard->flags = BillboardFlag::kAdditive;
            flare.billboard->texture = flare.texture.get();
            flare.draw(scene);
            EXPECT_GT(flare.sampleCount, 8) << f.name;
        }
        testpng::write565(std::string(KORVANE_BINARY_DIR) + "/race_effects_" + f.name + ".png",
                          scene.rasterizer->colourBuffer, 240, 320, 2);
    }
    host::setDataRoot(previous);
    ArchiveIndex::discard();
}

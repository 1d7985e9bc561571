// The sky panorama's level and tilted forms, the sun flare's visibility, and the
// additive glows and sparks, against hand-checked pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "gfx/Billboard.h"
#include "gfx/LightGlow.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Sky.h"
#include "gfx/SpanFill.h"
#include "gfx/Spark.h"
#include "gfx/SunFlare.h"
#include "gfx/Texture.h"
#include "gfx/View.h"

namespace {

constexpr uint16_t kUntouched = 0x1234;

// Texels that name their place (every one with the sky bit 0x20 set).
std::unique_ptr<Texture> skyTexture(int w, int h) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
            t->pixels[v * w + u] = static_cast<uint16_t>(0x20 | ((v * 7 + u * 13) << 6) | (u & 31));
    return t;
}

struct SkyRig {
    Rasterizer r;
    RenderQueue q;
    std::unique_ptr<Texture> sky;
    explicit SkyRig(int w = 256, int h = 200) : sky(skyTexture(w, h)) {
        r.clear(kUntouched);
        q.resetStack(Matrix34::identity());
    }
    uint16_t at(int x, int y) const { return r.colourBuffer[y * 240 + x]; }
    uint16_t tex(int u, int v) const {
        return sky->pixels[v * sky->width + (u & (sky->width - 1))];
    }
    uint16_t topColour() const { return tex(sky->width / 2, 0); }
    uint16_t groundColour() const { return tex(sky->width / 2, sky->height - 1); }
};

}  // namespace

TEST(SkyPanorama, LevelFormAtZeroPitch) {
    SkyRig s;
    drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, 0, false);
    EXPECT_EQ(s.at(0, 0), s.topColour());
    EXPECT_EQ(s.at(239, 69), s.topColour());
    EXPECT_EQ(s.at(0, 70), s.tex(0, 0));
    EXPECT_EQ(s.at(239, 70), s.tex(239, 0));
    EXPECT_EQ(s.at(17, 229), s.tex(17, 159));
    EXPECT_EQ(s.at(17, 230), kUntouched);
    drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, 0, true);
    EXPECT_EQ(s.at(17, 230), s.groundColour());
    EXPECT_EQ(s.at(239, 319), s.groundColour());

    // Heading 1000: (1000 x -50) / 256 = -195 pairs, & 127 = 61: from column 122,
    // wrapping after column 255.
    SkyRig turned;
    drawSkyPanorama(turned.sky.get(), turned.q, turned.r, 0, 1000, 0, false);
    EXPECT_EQ(turned.at(0, 70), turned.tex(122, 0));
    EXPECT_EQ(turned.at(133, 71), turned.tex(255, 1));
    EXPECT_EQ(turned.at(134, 71), turned.tex(0, 1));
}

TEST(SkyPanorama, LevelFormFollowsThePitch) {
    struct Case {
        int32_t r21;
        int top, bandFirst, bandRow, ground;  // first band row, its texture row
    } cases[] = {
        {-4096, 5, 5, 0, 165},  // T = 230 - 225, G = 230 - 65
        {-9830, 0, 0, 85, 75},  // T = -85: the band starts at texture row 85
    };
    for (const Case& c : cases) {
        SkyRig s;
        s.q.top().r[2][1] = c.r21;
        drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, 0, true);
        if (c.top > 0) {
            EXPECT_EQ(s.at(3, c.top - 1), s.topColour()) << c.r21;
        }
        EXPECT_EQ(s.at(3, c.bandFirst), s.tex(3, c.bandRow)) << c.r21;
        EXPECT_EQ(s.at(3, c.ground - 1), s.tex(3, c.bandRow + c.ground - 1 - c.bandFirst)) << c.r21;
        EXPECT_EQ(s.at(3, c.ground), s.groundColour()) << c.r21;
    }
    // Looking steeply down: no band; the ground fills the screen, or nothing is drawn.
    SkyRig down;
    down.q.top().r[2][1] = -16384;  // G = -30
    drawSkyPanorama(down.sky.get(), down.q, down.r, 0, 0, 0, false);
    EXPECT_EQ(down.at(100, 0), kUntouched);
    drawSkyPanorama(down.sky.get(), down.q, down.r, 0, 0, 0, true);
    EXPECT_EQ(down.at(100, 0), down.groundColour());
    EXPECT_EQ(down.at(239, 319), down.groundColour());
}

TEST(SkyPanorama, TiltedFormAndRollThreshold) {
    // Roll 4 (c = 1) and -4 stay level; 5 tilts: group 0 starts two rows higher,
    // group 59 two rows lower.
    for (int32_t roll : {4, 2044}) {
        SkyRig s;
        drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, roll, false);
        EXPECT_EQ(s.at(0, 70), s.tex(0, 0)) << roll;
        EXPECT_EQ(s.at(239, 70), s.tex(239, 0)) << roll;
    }
    SkyRig s(256, 256);
    drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, 5, true);
    EXPECT_EQ(s.at(0, 67), s.topColour());
    EXPECT_EQ(s.at(0, 68), s.tex(0, 0));
    EXPECT_EQ(s.at(3, 69), s.tex(3, 1));
    EXPECT_EQ(s.at(236, 71), s.topColour());
    EXPECT_EQ(s.at(239, 72), s.tex(239, 0));
    // 256 rows would reach the bottom: the group stops a row before it, and the
    // tilted form fills no ground.
    EXPECT_EQ(s.at(0, 318), s.tex(0, 250));
    EXPECT_EQ(s.at(0, 319), kUntouched);
    // A roll to the other side tilts the other way.
    SkyRig left;
    drawSkyPanorama(left.sky.get(), left.q, left.r, 0, 0, 2048 - 5, false);
    EXPECT_EQ(left.at(0, 72), left.tex(0, 0));
    EXPECT_EQ(left.at(239, 68), left.tex(239, 0));
    // Scroll by heading in the tilted form: (1000 x -50) / 128 = -390, & 255 = 122;
    // each group four columns further.
    SkyRig turned;
    drawSkyPanorama(turned.sky.get(), turned.q, turned.r, 0, 1000, 5, false);
    EXPECT_EQ(turned.at(0, 100), turned.tex(122, 100 - 68));
    EXPECT_EQ(turned.at(5, 100), turned.tex(127, 100 - 68));
    EXPECT_EQ(turned.at(239, 100), turned.tex(122 + 239, 100 - 72));
}

// Clearing only what the sky leaves gives the picture of a clear before it: level and
// tilted, looking up, down and past the band's end, with and without the ground, for
// skies of every height and skies that are skipped.
TEST(SkyPanorama, ClearRestEqualsAClearBeforeTheSky) {
    std::mt19937 rng(5);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    const std::pair<int, int> sizes[] = {{256, 161}, {256, 200}, {512, 400}, {256, 160}, {0, 0}};
    for (int round = 0; round < 400; ++round) {
        const auto size = sizes[round % 5];
        const int32_t pitch = round % 7 == 0 ? pick(-1024, 1024) : pick(-200, 200);
        const int32_t heading = pick(0, 4095), focal = pick(100, 400);
        const int32_t roll = round % 3 == 0 ? pick(0, 4095) : pick(-4, 4) & 4095;
        const bool ground = round % 2 == 0;
        SkyRig cleared(size.first, size.second), rest(size.first, size.second);
        for (SkyRig* s : {&cleared, &rest}) {
            for (int i = 0; i < 240 * 320; ++i) s->r.colourBuffer[i] = static_cast<uint16_t>(i * 31);
            s->q.setFocalLength(focal);
            s->q.top().rotateX(wrapSub(0, pitch));
        }
        cleared.r.clear(0);
        const Texture* sky = size.first ? cleared.sky.get() : nullptr;
        drawSkyPanorama(sky, cleared.q, cleared.r, pitch, heading, roll, ground);
        drawSkyPanorama(size.first ? rest.sky.get() : nullptr, rest.q, rest.r, pitch, heading, roll,
                        ground, true);
        ASSERT_TRUE(std::equal(cleared.r.colourBuffer, cleared.r.colourBuffer + 240 * 320,
                               rest.r.colourBuffer))
            << "round " << round << " pitch " << pitch << " roll " << roll << " focal " << focal;
    }
}

// The 32-byte row fills and copies give the 16-byte ones' pixels, the band's wrap
// at every scroll among them.
TEST(SkyPanorama, Avx2RowsEqualThe16ByteRows) {
    if (!useSkyAvx2(true)) GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng(9);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    for (int round = 0; round < 300; ++round) {
        const int32_t pitch = pick(-300, 300), heading = pick(0, 65535);
        const bool ground = round % 2 == 0, clear = round % 3 == 0;
        SkyRig plain(round % 4 == 0 ? 512 : 256, 200), wide(round % 4 == 0 ? 512 : 256, 200);
        for (int form = 0; form < 2; ++form) {
            SkyRig& s = form ? wide : plain;
            s.q.top().rotateX(wrapSub(0, pitch));
            useSkyAvx2(form == 1);
            drawSkyPanorama(s.sky.get(), s.q, s.r, pitch, heading, 0, ground, clear);
        }
        ASSERT_TRUE(std::equal(plain.r.colourBuffer, plain.r.colourBuffer + 240 * 320,
                               wide.r.colourBuffer))
            << "round " << round << " pitch " << pitch << " heading " << heading;
    }
    useSkyAvx2(true);
}

TEST(SkyPanorama, SkiesTooSmallAreSkipped) {
    for (auto size : {std::make_pair(256, 160), std::make_pair(128, 200), std::make_pair(0, 0)}) {
        SkyRig s(size.first, size.second);
        drawSkyPanorama(s.sky.get(), s.q, s.r, 0, 0, 0, true);
        EXPECT_EQ(s.at(0, 0), kUntouched) << size.first << " x " << size.second;
        EXPECT_EQ(s.at(100, 300), kUntouched);
    }
    SkyRig s;
    drawSkyPanorama(nullptr, s.q, s.r, 0, 0, 0, true);
    EXPECT_EQ(s.at(0, 0), kUntouched);
}

namespace {

// A flare over a scene whose camera looks down -z from the origin.
struct FlareRig {
    Scene scene;
    SunFlare flare{nullptr, nullptr, Vec3()};
    FlareRig() {
        flare.texture = std::make_unique<Texture>();
        flare.texture->allocate(16, 16);
        std::fill(flare.texture->pixels, flare.texture->pixels + 256, uint16_t{0x0841});
        flare.billboard = std::make_unique<Billboard>();
        flare.billboard->flags = BillboardFlag::kAdditive;
        flare.billboard->texture = flare.texture.get();
        scene.beginFrame(Vec3(500, 7, -300), 0, 0, 0);
    }
    uint16_t* px() { return scene.rasterizer->colourBuffer; }
};

}  // namespace

TEST(SunFlare, SizeFollowsSkyAroundTheSunAndItsPlace) {
    {
        // At the centre, all 16 samples on sky: size 240, drawn at depth 320.
        FlareRig f;
        f.scene.rasterizer->clear(0x0020);
        f.flare.offset = Vec3(0, 7, -1000);
        f.flare.draw(f.scene);
        EXPECT_EQ(f.flare.billboard->screenX, 120);
        EXPECT_EQ(f.flare.billboard->screenY, 160);
        EXPECT_EQ(f.flare.sampleCount, 16);
        EXPECT_EQ(f.flare.billboard->size, 240);
        EXPECT_EQ(f.flare.billboard->depth, 320);
        EXPECT_NE(f.px()[160 * 240 + 120], 0x0020);  // drawn additively at once
    }
    {
        // At x = 0 with 8 sky samples: e = 120, size 60.
        FlareRig f;
        f.scene.rasterizer->clear(0);
        f.flare.offset = Vec3(-120, 7, -260);
        for (int y = 157; y <= 163; ++y) f.px()[y * 240] = 0x0020;
        f.flare.draw(f.scene);
        ASSERT_EQ(f.flare.billboard->screenX, 0);
        EXPECT_EQ(f.flare.sampleCount, 8);
        EXPECT_EQ(f.flare.billboard->size, 60);
    }
    {
        // Off the screen (above it) but within the edge weight: a new flare keeps its
        // starting count of 16; a sun too near draws nothing.
        FlareRig f;
        f.scene.rasterizer->clear(0);
        f.flare.offset = Vec3(0, 7 + 400, -260);
        f.flare.draw(f.scene);
        EXPECT_LT(f.flare.billboard->screenY, 0);
        EXPECT_EQ(f.flare.sampleCount, 16);
        EXPECT_EQ(f.flare.billboard->size, 240);
        f.flare.billboard->size = 1;
        f.flare.offset = Vec3(0, 7, -50);
        f.flare.draw(f.scene);
        EXPECT_EQ(f.flare.billboard->size, 1);
        // No sky around the sun: no flare.
        f.flare.offset = Vec3(0, 7, -1000);
        f.flare.draw(f.scene);
        EXPECT_EQ(f.flare.sampleCount, 0);
        EXPECT_EQ(f.flare.billboard->size, 1);
    }
    SunFlare none("textures\\nothing.rle", nullptr, Vec3());
    EXPECT_FALSE(none.billboard);
    Scene scene;
    none.draw(scene);  // never draws
}

TEST(LightGlow, RampsAndSpans) {
    EXPECT_EQ(LightGlow::rampFor(1365), glowRamps[0]);
    EXPECT_EQ(LightGlow::rampFor(1366), glowRamps[1]);
    EXPECT_EQ(LightGlow::rampFor(4095), glowRamps[2]);
    EXPECT_EQ(LightGlow::rampFor(-7), glowRamps[0]);
    EXPECT_EQ(LightGlow::rampFor(1 << 30), glowRamps[2]);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(glowRamps[k][i], glowRamps[k][15 - i]);
    EXPECT_EQ(glowRamps[2][7], 0xFC50);

    // 16 pixels from x = 10: position k x 0.9375 of the ramp.
    std::vector<uint16_t> row(240, 0);
    const uint16_t* ramp = glowRamps[1];
    LightGlow::drawSpan(row.data(), 240, 10 << 16, 26 << 16, ramp);
    const int want[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(row[10 + k], ramp[want[k]]) << k;
    EXPECT_EQ(row[9], 0);
    EXPECT_EQ(row[26], 0);
    // Added with saturation onto what is there.
    LightGlow::drawSpan(row.data(), 240, 10 << 16, 26 << 16, ramp);
    EXPECT_EQ(row[17], addSaturate565(ramp[6], ramp[6]));
    // Starting left of the screen: the first pixel is 5 pixels into the ramp.
    std::vector<uint16_t> edge(240, 0);
    LightGlow::drawSpan(edge.data(), 240, -(5 << 16), 11 << 16, ramp);
    EXPECT_EQ(edge[0], ramp[4]);
    // Narrower than 256/65536 of a pixel, reversed, or past the right side: nothing.
    std::vector<uint16_t> none(240, 0);
    LightGlow::drawSpan(none.data(), 240, 100 << 16, (100 << 16) + 255, ramp);
    LightGlow::drawSpan(none.data(), 240, 120 << 16, 100 << 16, ramp);
    LightGlow::drawSpan(none.data(), 240, 240 << 16, 300 << 16, ramp);
    EXPECT_EQ(std::count(none.begin(), none.end(), 0), 240);
    // A 256/65536-pixel span just past a pixel start: its ramp step stays in the table.
    LightGlow::drawSpan(none.data(), 240, (50 << 16) + 0xFF00, (51 << 16) + 0xFF00, ramp);
}

TEST(LightGlow, TrapezoidRows) {
    Scene scene;
    scene.rasterizer->clear(0);
    LightGlow g;
    g.topX = 120, g.topY = 100, g.topHalfWidth = 10;
    g.bottomX = 120, g.bottomY = 110, g.bottomHalfWidth = 20;
    g.topDepth = 500, g.bottomDepth = 420;
    g.wide = 1;
    g.colour = 4095;
    EXPECT_EQ(g.sortKey(), 420);
    g.draw(scene);
    const uint16_t* px = scene.rasterizer->colourBuffer;
    auto lit = [&](int y) {
        int first = -1, count = 0;
        for (int x = 0; x < 240; ++x) {
            if (px[y * 240 + x] == 0) continue;
            if (first < 0) first = x;
            ++count;
        }
        return std::make_pair(first, count);
    };
    EXPECT_EQ(lit(99), std::make_pair(-1, 0));
    EXPECT_EQ(lit(100), std::make_pair(110, 20));
    EXPECT_EQ(lit(105), std::make_pair(105, 30));
    EXPECT_EQ(lit(109), std::make_pair(101, 38));
    EXPECT_EQ(lit(110), std::make_pair(-1, 0));  // the bottom row is not drawn
    // Row 100: 20 pixels, step 15 x 2^24 / 5120; x = 120 is at ramp entry 7.
    EXPECT_EQ(px[100 * 240 + 120], glowRamps[2][7]);
    EXPECT_EQ(px[100 * 240 + 110], glowRamps[2][0]);

    // Without wide the shape has no width; far above the screen it costs nothing.
    scene.rasterizer->clear(0);
    g.wide = 0;
    g.draw(scene);
    g.wide = 1;
    g.topY = -2000000000;
    g.bottomY = -1999999990;
    g.draw(scene);
    EXPECT_EQ(std::count(px, px + 240 * 320, 0), 240 * 320);
    // Upside down (top below bottom) draws the same rows.
    g.topY = 110, g.bottomY = 100;
    g.topHalfWidth = 20, g.bottomHalfWidth = 10;
    g.draw(scene);
    EXPECT_EQ(lit(100), std::make_pair(110, 20));
    EXPECT_EQ(lit(109), std::make_pair(101, 38));
}

TEST(Spark, GradientLineAndColourRange) {
    std::vector<uint16_t> colours(63);
    for (int i = 0; i < 63; ++i) colours[i] = static_cast<uint16_t>((i / 2) << 11);
    Scene scene;
    Spark s;
    s.cameraZ = -300;
    EXPECT_EQ(s.sortKey(), 300);
    s.colours = colours.data();
    s.p0 = {20, 40};
    s.p1 = {80, 40};
    s.firstColour = 2;
    s.lastColour = 60;
    scene.rasterizer->clear(0);
    s.draw(scene);
    const uint16_t* px = scene.rasterizer->colourBuffer;
    EXPECT_NE(px[40 * 240 + 25], 0);
    EXPECT_LT(px[40 * 240 + 25], px[40 * 240 + 75]);  // the colours run from first to last
    EXPECT_EQ(px[41 * 240 + 50] | px[39 * 240 + 50], 0);

    // Below the clip rectangle (14 rows above the bottom) nothing is drawn; a last
    // index past the table limits the first to 62 with no colours.
    scene.rasterizer->clear(0);
    s.p0 = {20, 310};
    s.p1 = {80, 312};
    s.draw(scene);
    s.p0 = {20, 40};
    s.p1 = {80, 40};
    s.firstColour = 65;
    s.lastColour = 70;
    s.draw(scene);
    s.firstColour = 90;
    s.lastColour = 10;
    s.draw(scene);
    EXPECT_EQ(std::count(px, px + 240 * 320, 0), 240 * 320);
}

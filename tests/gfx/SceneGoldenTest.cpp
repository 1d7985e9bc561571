// Three small 3D scenes rendered through the whole pipeline (queue, clipping,
// projection, rasteriser, sprites) and kept as hashes of frames a person has
// looked at: scene-front.png, scene-near.png and scene-sides.png in the build
// folder show them at twice their size.
#include <gtest/gtest.h>

#include <string>

#include "tests/gfx/RasterTestSupport.h"
#include "tests/gfx/SceneFixtures.h"

namespace {

constexpr uint16_t kSky = 0x5D7F;

struct GoldenScene {
    Scene scene;
    std::unique_ptr<Texture> tiles[6];
    Texture* tilePtrs[6];
    std::unique_ptr<Texture> disc, glow, shadow;

    GoldenScene() {
        for (int i = 0; i < 6; ++i) {
            tiles[i] = scenetest::tileTexture(i);
            tilePtrs[i] = tiles[i].get();
        }
        disc = scenetest::discTexture(0x07E0);
        glow = scenetest::discTexture(0x4208);
        shadow = scenetest::shadowTexture();
    }

    uint64_t finish(const char* name) {
        scene.flush();
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/" + name + ".png", 2);
        return rastertest::frameHash(*scene.rasterizer);
    }
};

}  // namespace

TEST(SceneGolden, CubeInFrontWithSprites) {
    GoldenScene g;
    g.scene.rasterizer->clear(kSky);
    g.scene.beginFrame(Vec3(0, 40, 0), -40, 0, 0);
    scenetest::Cube cube(60, g.tilePtrs);
    cube.submit(g.scene, Vec3(0, 20, -330), 170, 90);
    Billboard tree, glow;
    tree.texture = g.disc.get();
    tree.size = 50;
    glow.texture = g.glow.get();
    glow.size = 60;
    glow.flags = BillboardFlag::kAdditive;
    EXPECT_TRUE(scenetest::placeBillboard(g.scene, tree, Vec3(-90, 60, -250)));
    EXPECT_TRUE(scenetest::placeBillboard(g.scene, glow, Vec3(70, 80, -260)));
    EXPECT_EQ(g.finish("scene-front"), 2585228905825835683u);
}

TEST(SceneGolden, CubeCrossingTheNearPlane) {
    GoldenScene g;
    g.scene.rasterizer->clear(kSky);
    g.scene.beginFrame(Vec3(0, 0, 0), 0, 0, 0);
    scenetest::Cube cube(50, g.tilePtrs);
    // Turned an eighth, below the eye: its front edge is 49 units in front of
    // it, past the near limit, so both front sides and the top are cut.
    cube.submit(g.scene, Vec3(30, -70, -120), 256, 0);
    Billboard far;
    far.texture = g.disc.get();
    far.size = 40;
    EXPECT_TRUE(scenetest::placeBillboard(g.scene, far, Vec3(-60, 50, -400)));
    EXPECT_EQ(g.finish("scene-near"), 17517131476237081115u);
}

TEST(SceneGolden, CubeCrossingTheScreenSides) {
    GoldenScene g;
    g.scene.rasterizer->clear(kSky);
    g.scene.beginFrame(Vec3(0, 0, 0), 0, 0, 0);
    scenetest::Cube left(80, g.tilePtrs), right(70, g.tilePtrs);
    left.submit(g.scene, Vec3(-170, -120, -320), 300, 40);
    right.submit(g.scene, Vec3(150, 110, -280), 90, -60, 1);  // affine: cut by the rasteriser
    Billboard edge, dither;
    edge.texture = g.disc.get();
    edge.size = 80;
    dither.texture = g.shadow.get();
    dither.size = 90;
    dither.flags = BillboardFlag::kDither;
    EXPECT_TRUE(scenetest::placeBillboard(g.scene, edge, Vec3(135, -60, -300)));
    EXPECT_TRUE(scenetest::placeBillboard(g.scene, dither, Vec3(0, 0, -500)));
    EXPECT_EQ(g.finish("scene-sides"), 17362586686771765442u);
}

// Nitro trails: the schedule of lengths and bands, a level change restarting it,
// the speed streaks' hull stepping and room, the near rescue, and the neon quads.
#include <gtest/gtest.h>

#include "gfx/MeshOutline.h"
#include "tests/world/CarEffectsFixture.h"
#include "world/LightTrails.h"
#include "world/NeonGlow.h"
#include "world/SpeedTrail.h"
#include "world/TrailQuad.h"

namespace {

// The lengths grow over the first 15 counts, hold at 65 and 130, and shrink over the last 15,
// truncated: at 60 the light is 5 * 65 / 15 = 21, at 11 it is 11 * 65 / 15 = 47. The level stays 0
// until the shrinking starts, then goes up every five counts: 15 to 11, 10 to 6, 5 to 1.
TEST(CarTrails, ScheduleByCountdown) {
    struct Row {
        int32_t countdown;
        bool drawn;
        int32_t light, streak, level;
    };
    const Row rows[] = {
        {65, true, 0, 0, 0},    {60, true, 21, 43, 0},  {51, true, 60, 121, 0},
        {50, true, 65, 130, 0}, {16, true, 65, 130, 0}, {15, true, 65, 130, 1},
        {11, true, 47, 95, 1},  {10, true, 43, 86, 2},  {6, true, 26, 52, 2},
        {5, true, 21, 43, 3},   {1, true, 4, 8, 3},     {0, false, 0, 0, 0},
        {-3, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        int32_t light = 0, streak = 0, level = 0;
        EXPECT_EQ(Car::trailSchedule(r.countdown, light, streak, level), r.drawn) << r.countdown;
        if (!r.drawn) continue;
        EXPECT_EQ(light, r.light) << r.countdown;
        EXPECT_EQ(streak, r.streak) << r.countdown;
        EXPECT_EQ(level, r.level) << r.countdown;
    }
}

// A new nitro level sets the countdown to 65, and a draw with true then takes one off, so the
// first draw leaves 64 and twenty more leave 44. With false the count does not move, which lets
// the restart show as 65.
TEST(CarTrails, LevelChangeRestartsAndNoBoostStops) {
    TestDataFolder data;
    auto car = effectsfixture::builtCar(0);
    ASSERT_TRUE(car);
    car->createEffects();
    Scene scene;
    effectsfixture::lookAtOrigin(scene);
    car->boostTimer = 10;
    car->nitroLevel = 1;
    car->drawNitroTrails(scene, true);
    EXPECT_EQ(car->trailLevel, 1);
    EXPECT_EQ(car->trailCountdown, 64);
    for (int i = 0; i < 20; ++i) car->drawNitroTrails(scene, true);
    EXPECT_EQ(car->trailCountdown, 44);
    car->nitroLevel = 2;
    car->drawNitroTrails(scene, false);
    EXPECT_EQ(car->trailCountdown, 65);
    car->boostTimer = 0;
    car->drawNitroTrails(scene, true);
    EXPECT_EQ(car->trailLevel, -1);
    EXPECT_EQ(car->trailCountdown, 0);
}

// Room is taken for two quads a point, 9 * 2 = 18, although stepping over every second point files
// only ten of them.
TEST(CarTrails, NinePointHullGivesTenQuadsAndUses18) {
    Scene scene;
    scene.beginFrame(Vec3(0, 300, 800), 0, 0, 0);
    Vertex model[9];
    MeshOutline hull = MeshOutline(Mesh(), 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        model[i].objectX = 20 + 5 * i;
        model[i].objectZ = -20 * i;
        hull.indices.push_back(i);
    }
    hull.count = 9;
    Texture band;
    band.allocate(64, 64);
    SpeedTrail trail(18, 1 << 16, &band);
    trail.draw(scene, 130, 2, hull, model, 9);
    EXPECT_EQ(trail.usedQuads, 18);
    // Indices 0, 2, 4, 6, 8 and their mirrors, two faces each.
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 20);
    // A quad has four vertices and each point's mirror follows it, so vertex 4 starts the mirror
    // of index 0 and vertex 8 the quad of index 2.
    EXPECT_EQ(trail.vertices[0].objectX, 20 + SpeedTrail::kHalfWidth);
    EXPECT_EQ(trail.vertices[4].objectX, -20 + SpeedTrail::kHalfWidth);
    EXPECT_EQ(trail.vertices[8].objectZ, -40);  // index 2's quad
    // Band 2 of four: u 2t .. 3t of the texture's last texel 1008.
    EXPECT_EQ(trail.faces[0].corners[0].u, 3 * (1008 / 4));
    EXPECT_EQ(trail.faces[0].corners[1].u, 2 * (1008 / 4));
    // The room is two quads a point: a second hull fits, a third does not.
    trail.draw(scene, 130, 2, hull, model, 9);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 40);
    trail.draw(scene, 130, 2, hull, model, 9);
    // A hull that does not fit still adds its 18 to the count, 36 + 18 = 54, but files no faces.
    EXPECT_EQ(trail.usedQuads, 54);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 40);
}

// The factor is 64 / distance + 2 in whole numbers: 22 and 32 give 2 + 2, 33 gives 1 + 2, 65 gives
// 0 + 2. The scaled corner always ends up more than 64 in front of the eye, as 1 * 66 and 33 * 3 =
// 99 do.
TEST(CarTrails, NearRescueScalesAboutTheEyeOrDrops) {
    EXPECT_EQ(trailquad::rescueFactor(-1), 66);
    EXPECT_EQ(trailquad::rescueFactor(-22), 4);
    EXPECT_EQ(trailquad::rescueFactor(-32), 4);
    EXPECT_EQ(trailquad::rescueFactor(-33), 3);
    EXPECT_EQ(trailquad::rescueFactor(-64), 3);
    EXPECT_EQ(trailquad::rescueFactor(-65), 2);

    Scene scene;
    scene.beginFrame(Vec3(0, 0, 0), 0, 0, 0);
    Texture t;
    t.allocate(32, 32);
    LightTrails trails(&t);
    Vertex c[4];
    LightTrailFace f[2];
    // Nearest corner at camera z -32, the far end at -232: scaled by 4, still filed.
    ASSERT_TRUE(trails.buildQuad(scene, c, f, Vec3(0, -10, -232), 200));
    // All corners are scaled by the factor of the nearest one. Multiplying x, y and z alike keeps
    // x / z and y / z, so the quad moves away from the eye without moving on the screen.
    EXPECT_EQ(c[0].cameraZ, -4 * 232);
    EXPECT_EQ(c[1].cameraZ, -4 * 32);
    EXPECT_EQ(c[1].cameraY, -40);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 2);
    // Both faces in the nearest bucket whatever their depth.
    EXPECT_EQ(scene.queue->buckets[0] != nullptr, true);
    // A corner at the eye: dropped.
    scene.beginFrame(Vec3(0, 0, 0), 0, 0, 0);
    // This corner lies at z -100 + 100 = 0, and no factor can move it away from the eye.
    EXPECT_FALSE(trails.buildQuad(scene, c, f, Vec3(0, -10, -100), 100));
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);
}

// The quad from its base's sums and steps is the quad placed and transformed, rescue
// and saturated corners included.
TEST(CarTrails, QuadFromSumsIsThePlacedQuadTransformed) {
    Scene scene;
    scene.beginFrame(Vec3(30, 120, 400), 40, 300, 10);
    RenderQueue& q = *scene.queue;
    // The last two bases sit 3 and 10 below INT32_MAX, less than the width of 12 and the length of
    // 60 add to them, so the corners' sums have to saturate in both ways of building the quad.
    const Vec3 bases[] = {Vec3(0, 0, -500), Vec3(17, -5, 60), Vec3(-30, 90, 380),
                          Vec3(INT32_MAX - 3, 0, -900), Vec3(0, 0, INT32_MAX - 10)};
    int drawn = 0;
    for (const Vec3& b : bases) {
        Vertex want[4], got[4];
        trailquad::place(want, b, 12, 60);
        const bool kept = trailquad::transformWithRescue(q, want);
        drawn += kept;
        EXPECT_EQ(trailquad::placeInView(q, got, b, 12, 60), kept) << b.x << " " << b.z;
        for (int i = 0; i < 4 && kept; ++i) {
            EXPECT_EQ(got[i].objectX, want[i].objectX);
            EXPECT_EQ(got[i].objectZ, want[i].objectZ);
            EXPECT_EQ(got[i].cameraX, want[i].cameraX) << i;
            EXPECT_EQ(got[i].cameraY, want[i].cameraY) << i;
            EXPECT_EQ(got[i].cameraZ, want[i].cameraZ) << i;
            EXPECT_EQ(got[i].outcode, want[i].outcode) << i;
        }
    }
    // Dropped quads are not compared corner by corner; without this the test could pass having
    // compared none.
    EXPECT_GE(drawn, 2);
}

TEST(NeonGlow, QuadsOfBothLayouts) {
    NeonGlow n(-40, 40, -100, 100);
    struct Corner {
        int vertex;
        int32_t x, z;
    };
    // Quad 0 (long edges): centre (0, 70), 90 x 40.
    const Corner front[6] = {{0, 45, 90}, {1, -45, 90}, {2, -45, 50},
                             {3, 45, 50}, {4, 0, 90},   {5, 0, 50}};
    for (const Corner& c : front) {
        EXPECT_EQ(n.quadVertices[0][c.vertex].objectX, c.x) << c.vertex;
        EXPECT_EQ(n.quadVertices[0][c.vertex].objectZ, c.z) << c.vertex;
    }
    // Quad 2 (short edges): centre (-30, -2), 40 x 155.
    const Corner left[6] = {{0, -10, 75},  {1, -50, 75}, {2, -50, -79},
                            {3, -10, -79}, {4, -50, -2}, {5, -10, -2}};
    // Half of 155 truncates to 77, so the ends lie at -2 + 77 = 75 and -2 - 77 = -79. Vertices 4
    // and 5 halve the two long sides, as they do in quad 0.
    for (const Corner& c : left) {
        EXPECT_EQ(n.quadVertices[2][c.vertex].objectX, c.x) << c.vertex;
        EXPECT_EQ(n.quadVertices[2][c.vertex].objectZ, c.z) << c.vertex;
    }
    const Vertex* q0 = n.quadVertices[0];
    const Face& l0 = n.quadFaces[0][0];  // (M2 0 0, C2 0 1008, C1 1008 1008)
    EXPECT_EQ(l0.corners[0].vertex, &q0[5]);
    EXPECT_EQ(l0.corners[1].vertex, &q0[2]);
    EXPECT_EQ(l0.corners[1].v, 1008);
    EXPECT_EQ(l0.corners[2].u, 1008);
    const Vertex* q2 = n.quadVertices[2];
    const Face& s0 = n.quadFaces[2][0];  // (C0 1008 1008, M1 0 0, C1 0 1008)
    EXPECT_EQ(s0.corners[0].vertex, &q2[0]);
    EXPECT_EQ(s0.corners[0].u, 1008);
    EXPECT_EQ(s0.corners[1].vertex, &q2[4]);
    EXPECT_EQ(s0.corners[2].vertex, &q2[1]);
    EXPECT_EQ(s0.corners[2].u, 0);
    EXPECT_EQ(s0.corners[2].v, 1008);
}

TEST(NeonGlow, OffOrNearTheEyeQueuesNothing) {
    TestDataFolder data;
    NeonGlow n(-40, 40, -100, 100);
    Scene scene;
    effectsfixture::lookAtOrigin(scene);
    n.submit(scene);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);
    n.setColour(9);
    n.submit(scene);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);
    n.setColour(6);
    ASSERT_TRUE(n.texture && n.texture->pixels);
    EXPECT_EQ(n.texture->width, 64);
    n.submit(scene);
    // Six points round the edge of a quad make four triangles, so 16 faces are four quads.
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 16);
    // The eye just behind the front strip: that quad goes, the others stay.
    scene.beginFrame(Vec3(0, 20, 80), 0, 0, 0);
    // Quad 0 reaches from z 50 to 90, so its far edge is 10 behind an eye at 80. The glow has no
    // rescue like the trails': the whole quad is left out.
    EXPECT_FALSE(n.submitQuad(scene, 0));
    EXPECT_TRUE(n.submitQuad(scene, 1));
}

}  // namespace

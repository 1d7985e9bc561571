/*
 * Checks how a Scene carries state from frame to frame: the view matrix built from a pose, the
 * matrix stack, the vertex and face pools, the sky heading and the drawing switch. beginFrame is
 * the hinge, as it sets the view, puts its matrix at the base of the stack and empties the pools.
 * Work is then queued under that matrix and reaches the colour buffer in flush.
 */
#include "gfx/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/View.h"
#include "tests/gfx/RasterTestSupport.h"

TEST(Scene, ViewMatrixTakesWorldPointsIntoCameraSpace) {
    View view;
    EXPECT_EQ(view.matrix, Matrix34::identity());
    // Within a unit: the table's quarter-turn sines are not all exactly 1.
    auto near = [](const Vec3& a, const Vec3& b) {
        return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.z - b.z) <= 1;
    };
    // Standing at (1000, 50, 0) with a quarter-turn heading.
    view.setPose(Vec3(1000, 50, 0), 0, 512, 0, Matrix34::identity());
    EXPECT_TRUE(near(view.matrix.transform(Vec3(1000, 50, 0)), Vec3(0, 0, 0)));
    // The camera looks down -z, so z = +300 means behind: at heading 512 it faces -x.
    EXPECT_TRUE(near(view.matrix.transform(Vec3(1300, 50, 0)), Vec3(0, 0, 300)));
    EXPECT_TRUE(near(view.matrix.transform(Vec3(1000, 50, -300)), Vec3(300, 0, 0)));
    // Pitched up a quarter turn, a point overhead is straight ahead.
    view.setPose(Vec3(), 512, 0, 0, Matrix34::identity());
    EXPECT_TRUE(near(view.matrix.transform(Vec3(0, 100, 0)), Vec3(0, 0, -100)));
    // Rolled a quarter turn, x goes onto y.
    view.setPose(Vec3(), 0, 0, 512, Matrix34::identity());
    EXPECT_TRUE(near(view.matrix.transform(Vec3(100, 0, 0)), Vec3(0, -100, 0)));
    // The extra matrix comes between the position and the turns.
    Matrix34 extra;
    extra.scale(512);  // x 2
    view.setPose(Vec3(10, 0, 0), 0, 0, 0, extra);
    // (60 - 10) x 2 = 100; scaling before the position was taken off would give 60 x 2 - 10 = 110.
    EXPECT_EQ(view.matrix.transform(Vec3(60, 0, 0)), Vec3(100, 0, 0));
}

TEST(Scene, BeginFrameSetsTheStackBaseAndEmptiesTheFrame) {
    Scene scene;
    // Leaves an extra matrix and used pool entries behind, so the checks below show beginFrame
    // clearing them and not just a fresh scene.
    scene.queue->pushMatrix();
    scene.takeFaces(10);
    scene.takeVertices(10);
    scene.beginFrame(Vec3(1, 2, 3), 10, 20, 30);
    EXPECT_EQ(scene.queue->depth(), 1);
    EXPECT_EQ(scene.queue->top(), scene.view->matrix);
    EXPECT_EQ(scene.view->heading, 20);
    EXPECT_EQ(scene.facePoolUsed, 0);
    EXPECT_EQ(scene.vertexPoolUsed, 0);
}

TEST(Scene, PoolsRefuseOverrunUntilTheNextFrame) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    Vertex* a = scene.takeVertices(4000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(scene.takeVertices(451), nullptr);  // would pass 4450
    // A refused request takes nothing, so the 450 entries left can still be handed out, right
    // after the first 4000.
    EXPECT_EQ(scene.vertexPoolUsed, 4000);
    EXPECT_EQ(scene.takeVertices(450), a + 4000);
    EXPECT_EQ(scene.takeVertices(-1), nullptr);
    EXPECT_NE(scene.takeFaces(5150), nullptr);
    EXPECT_EQ(scene.takeFaces(1), nullptr);
    scene.beginFrame(Vec3(), 0, 0, 0);
    EXPECT_EQ(scene.takeVertices(1), a);
    EXPECT_NE(scene.takeFaces(1), nullptr);
}

TEST(Scene, SkyHeadingAccumulatesAcrossTheWrap) {
    Scene scene;
    // Each change of heading counts the short way round a turn of 2048, starting from 0. 0 to 2040
    // is -8, then 2040 to 8 is +16, giving 8. The last step, 2047 to 1023, is exactly half a turn
    // and stays -1024, so -1 becomes -1025. The rows depend on their order, as one scene carries
    // the total.
    struct Step {
        int32_t heading;
        int32_t total;
    } steps[] = {{2040, -8}, {8, 8}, {1000, 1000}, {3, 3}, {2047, -1}, {1023, -1025}};
    for (const Step& s : steps) {
        scene.beginFrame(Vec3(), 0, s.heading, 0);
        scene.drawSky(nullptr, false);
        EXPECT_EQ(scene.skyHeadingTotal, s.total) << s.heading;
        EXPECT_EQ(scene.skyHeading, s.heading);
        EXPECT_EQ(scene.queue->depth(), 1);  // the sky pops what it pushed
    }
}

TEST(Scene, DisabledDrawingLeavesTheColourBufferAlone) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    Vertex v[3];
    const int32_t pts[3][3] = {{-50, -50, -200}, {50, -50, -200}, {0, 50, -200}};
    for (int i = 0; i < 3; ++i) {
        v[i].objectX = pts[i][0];
        v[i].objectY = pts[i][1];
        v[i].objectZ = pts[i][2];
    }
    scene.queue->transformVertices(v, 3);
    Face f;
    f.flags = FaceFlag::kFlat;
    f.colour = 0xF800;
    for (int i = 0; i < 3; ++i) f.corners[i].vertex = &v[i];
    ASSERT_TRUE(scene.queue->enqueue(&f));
    const uint64_t empty = rastertest::frameHash(*scene.rasterizer);
    scene.drawingEnabled = 0;
    scene.flush();
    EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), empty);
    scene.drawingEnabled = 1;
    // Nothing is queued again, so the pixel below also shows that the disabled flush kept the
    // face. It is column 120 of row 160, the screen centre, which the triangle around x = 0, y = 0
    // covers.
    scene.flush();
    EXPECT_EQ(scene.rasterizer->colourBuffer[160 * 240 + 120], 0xF800);
}

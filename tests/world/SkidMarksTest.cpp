// The skid-mark rings: pairs of vertices per wheel trace, faces joining them, the
// oldest two dropped when the face ring is full, and no face left on a vertex
// the ring writes again.
#include "world/SkidMarks.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/Scene.h"
#include "tests/world/CarEffectsFixture.h"

namespace {

void segment(SkidMarks& m, int wheel, int32_t z) {
    m.addSegment(wheel, Vec3(-5, 0, z), Vec3(5, 0, z));
}

bool usesVertex(const Face& f, const Vertex* v) {
    for (const FaceCorner& c : f.corners)
        if (c.vertex == v) return true;
    return false;
}

TEST(SkidMarks, FirstSegmentOfATraceWritesAPairAndNoFace) {
    SkidMarks m;
    segment(m, 0, 0);
    EXPECT_EQ(m.nextVertex, 2);
    EXPECT_EQ(m.lastVertex[0], 1);
    EXPECT_EQ(m.liveFaces(), 0);
    EXPECT_EQ(m.vertices[0].objectX, -5);
    EXPECT_EQ(m.vertices[1].objectX, 5);
    segment(m, 0, -40);
    ASSERT_EQ(m.liveFaces(), 2);
    // From the A side to the B side across, repeating once along.
    EXPECT_EQ(m.faces[0].corners[0].vertex, &m.vertices[0]);
    EXPECT_EQ(m.faces[0].corners[2].vertex, &m.vertices[2]);
    EXPECT_EQ(m.faces[1].corners[2].vertex, &m.vertices[3]);

    Scene scene;
    effectsfixture::lookAtOrigin(scene);
    SkidMarks empty;
    empty.submit(scene);
    EXPECT_EQ(effectsfixture::filedCount(*scene.queue), 0);
}

TEST(SkidMarks, RingKeeps98FacesAndDropsTheOldestTwo) {
    SkidMarks m;
    for (int i = 0; i < 50; ++i) segment(m, 1, -20 * i);
    EXPECT_EQ(m.liveFaces(), 98);
    EXPECT_EQ(m.firstFace, 0);
    segment(m, 1, -20 * 50);
    EXPECT_EQ(m.liveFaces(), 98);
    EXPECT_EQ(m.firstFace, 2);
}

TEST(SkidMarks, SubmitsOldestFirstAcrossTheWrap) {
    SkidMarks m;
    // Long enough for the face ring to wrap; the marks all at one depth, so they
    // share one bucket, whose list runs newest first.
    for (int i = 0; i < 80; ++i) m.addSegment(0, Vec3(-5, 0, -400), Vec3(5, 0, -400));
    ASSERT_GT(m.firstFace, m.endFace);
    Scene scene;
    scene.beginFrame(Vec3(0, 100, 0), 0, 0, 0);
    m.submit(scene);
    std::vector<const Drawable*> filed;
    effectsfixture::forEachFiled(*scene.queue, [&](Drawable* d, int) { filed.push_back(d); });
    ASSERT_EQ(static_cast<int>(filed.size()), m.liveFaces());
    int f = m.firstFace;
    for (auto it = filed.rbegin(); it != filed.rend(); ++it, f = (f + 1) % SkidMarks::kFaceCount)
        EXPECT_EQ(*it, &m.faces[f]);
}

TEST(SkidMarks, FacesWhollyBehindTheCameraAreNotFiled) {
    // A trace from 200 behind the camera to 200 ahead of it, the camera 20 above
    // the road: the six segments behind the near limit (up to z = -40) are cut away
    // whole, the four ahead are filed.
    SkidMarks m;
    for (int i = 0; i <= 10; ++i) segment(m, 0, 200 - 40 * i);
    ASSERT_EQ(m.liveFaces(), 20);
    Scene scene;
    scene.beginFrame(Vec3(0, 20, 0), 0, 0, 0);
    m.submit(scene);
    std::vector<const Drawable*> filed;
    effectsfixture::forEachFiled(*scene.queue, [&](Drawable* d, int) { filed.push_back(d); });
    ASSERT_EQ(filed.size(), 8u);
    for (const Drawable* d : filed) EXPECT_GE(static_cast<const Face*>(d) - m.faces.get(), 12);
}

TEST(SkidMarks, StartingAndStoppingTracesNeverLeaveAFaceOnRewrittenVertices) {
    SkidMarks m;
    uint32_t s = 12345;
    int32_t z[4] = {};
    bool on[4] = {};
    for (int frame = 0; frame < 600; ++frame) {
        for (int w = 0; w < 4; ++w) {
            s = s * 1664525u + 1013904223u;
            if (((s >> 16) & 7) == 0) on[w] = !on[w];
            if (!on[w]) {
                m.endTrace(w);
                continue;
            }
            z[w] -= 30;
            const int32_t x = 100 * w;
            const int before = m.nextVertex;
            m.addSegment(w, Vec3(x - 5, 0, z[w]), Vec3(x + 5, 0, z[w]));
            // The two vertices just written belong to no face older than this segment.
            const Vertex* a = &m.vertices[before];
            const Vertex* b = &m.vertices[before + 1];
            const int newest = (m.endFace + SkidMarks::kFaceCount - 2) % SkidMarks::kFaceCount;
            for (int f = m.firstFace; f != m.endFace; f = (f + 1) % SkidMarks::kFaceCount) {
                if (f == newest || f == (newest + 1) % SkidMarks::kFaceCount) continue;
                ASSERT_FALSE(usesVertex(m.faces[f], a) || usesVertex(m.faces[f], b))
                    << "frame " << frame << " face " << f;
            }
            // Every live face spans one wheel's step: no face joins reused vertices.
            for (int f = m.firstFace; f != m.endFace; f = (f + 1) % SkidMarks::kFaceCount) {
                const Face& face = m.faces[f];
                const int32_t dz =
                    face.corners[0].vertex->objectZ - face.corners[2].vertex->objectZ;
                const int32_t dx =
                    face.corners[0].vertex->objectX - face.corners[2].vertex->objectX;
                ASSERT_TRUE(dz == 30 && dx > -20 && dx < 20) << "frame " << frame << " face " << f;
            }
        }
    }
}

}  // namespace

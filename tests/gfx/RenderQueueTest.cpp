#include "gfx/RenderQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Texture.h"

namespace {

// A drawable that only records when it was drawn.
struct Probe : Drawable {
    Probe(int32_t k, std::vector<int>* l, int i, uint32_t f = 0) : key(k), log(l), id(i) {
        flags = f;
    }
    int32_t sortKey() const override { return key; }
    void draw(Scene&) override { log->push_back(id); }
    int32_t key;
    std::vector<int>* log;
    int id;
};

Vertex at(int32_t x, int32_t y, int32_t z) {
    Vertex v;
    v.objectX = x;
    v.objectY = y;
    v.objectZ = z;
    return v;
}

int bucketOf(const RenderQueue& q, const Drawable* d) {
    for (int b = 0; b < RenderQueue::kBucketCount; ++b) {
        for (const Drawable* p = q.buckets[b]; p; p = p->next) {
            if (p == d) return b;
        }
    }
    return -1;
}

}  // namespace

TEST(RenderQueue, PlanesForTheDefaultFocalLength) {
    RenderQueue q;
    EXPECT_EQ(q.focal, 260);
    const int32_t want[4][3] = {
        {0, -55755, 34443}, {0, 55755, 34443}, {-59464, 0, 27551}, {59464, 0, 27551}};
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(q.planes[p][i], want[p][i]) << p << "," << i;
    }
    // The same focal length again leaves the planes alone.
    q.planes[0][1] = 7;
    q.setFocalLength(260);
    EXPECT_EQ(q.planes[0][1], 7);
    q.setFocalLength(200);
    EXPECT_NE(q.planes[0][1], 7);
    EXPECT_LT(q.planes[RenderQueue::kLeft][0], -55000);  // a narrower view leans the planes in
}

TEST(RenderQueue, BucketRule) {
    struct Case {
        int32_t key;
        uint32_t flags;
        int bucket;
    } cases[] = {
        {32767, 0, 4095},     {32768, 0, -1},         {-5, 0, 0},         {100, 0x10000, 0},
        {100, 0x20000, 28},   {100, 0x30000, 0},      {8, 0, 1},          {7, 0, 0},
        {32767, 0x20000, -1}, {32895, 0x10000, 4095}, {INT32_MAX, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderQueue::bucketFor(c.key, c.flags), c.bucket) << c.key << " " << c.flags;
}

TEST(RenderQueue, FlushDrawsFarToNearAndTheLastFiledFirst) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    std::vector<int> log;
    Probe near1(10, &log, 1), near2(12, &log, 2), far(30000, &log, 3), mid(5000, &log, 4),
        dropped(40000, &log, 5);
    for (Probe* p : {&near1, &mid, &far, &near2, &dropped}) scene.queue->enqueue(p);
    EXPECT_EQ(bucketOf(*scene.queue, &near1), 1);
    EXPECT_EQ(bucketOf(*scene.queue, &near2), 1);
    EXPECT_EQ(bucketOf(*scene.queue, &dropped), -1);
    scene.flush();
    EXPECT_EQ(log, (std::vector<int>{3, 4, 2, 1}));

    // Nothing is cleared by drawing; the next frame starts empty.
    log.clear();
    scene.flush();
    EXPECT_EQ(log.size(), 4u);
    scene.beginFrame(Vec3(), 0, 0, 0);
    log.clear();
    scene.flush();
    EXPECT_TRUE(log.empty());
}

TEST(RenderQueue, ADrawableFiledTwiceInAFrameIsDrawnOnce) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    std::vector<int> log;
    Probe a(100, &log, 1), b(100, &log, 2);
    EXPECT_TRUE(scene.queue->enqueue(&a));
    EXPECT_TRUE(scene.queue->enqueue(&b));
    EXPECT_FALSE(scene.queue->enqueue(&a));  // would link a -> b -> a
    scene.flush();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    scene.beginFrame(Vec3(), 0, 0, 0);
    EXPECT_TRUE(scene.queue->enqueue(&a));  // a new frame takes it again
}

TEST(RenderQueue, MatrixStackRefusesOverrunAndStaysBalanced) {
    RenderQueue q;
    Matrix34 base;
    base.tx = 5;
    q.resetStack(base);
    for (int i = 1; i < RenderQueue::kStackDepth; ++i) {
        EXPECT_TRUE(q.pushMatrix());
        q.top().tx = 5 + i;
    }
    EXPECT_FALSE(q.pushMatrix());
    EXPECT_FALSE(q.pushMatrix());
    EXPECT_EQ(q.depth(), 10);
    q.popMatrix();
    q.popMatrix();
    EXPECT_EQ(q.top().tx, 12);  // the refused pushes changed nothing
    for (int i = 1; i < RenderQueue::kStackDepth; ++i) q.popMatrix();
    EXPECT_EQ(q.top().tx, 5);
    q.popMatrix();  // one pop too many keeps the base
    EXPECT_EQ(q.depth(), 1);
    EXPECT_EQ(q.top().tx, 5);
}

TEST(RenderQueue, TransformClassifiesAgainstTheFrustum) {
    RenderQueue q;
    struct Case {
        int32_t x, y, z;
        int32_t outcode;
    } cases[] = {
        {0, 0, -100, 0},    {0, 0, -63, 16},                          // at the near limit
        {0, 0, -64, 0},     {0, 0, -32667, 0},   {0, 0, -32668, 32},  // beyond the far limit
        {0, 0, 6025, 63},                         // behind the eye: outside every plane too
        {-200, 0, -100, 4},                       // left of the screen
        {200, 0, -100, 8},  {0, -200, -100, 1},   // below
        {0, 200, -100, 2},  {93, 0, -200, 0},     // just inside the right plane (4 units of slack)
        {0, 124, -200, 0},  {40000, 0, -100, 8},  // would overflow 32-bit products
    };
    for (const Case& c : cases) {
        Vertex v = at(c.x, c.y, c.z);
        v.depth = 99;
        EXPECT_EQ(q.transformVertices(&v, 1), c.outcode) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(v.outcode, c.outcode);
        EXPECT_EQ(v.depth, 0);
        EXPECT_EQ(v.cameraZ, c.z);
    }
    // The points form keeps x and y of a far vertex and marks it out of depth only.
    Vertex far = at(-500, 0, -40000);
    far.cameraX = 11;
    EXPECT_EQ(q.transformPoints(&far, 1), 32);
    EXPECT_EQ(far.cameraX, 11);
    EXPECT_EQ(far.cameraZ, -40000);
    // With a transform on the stack.
    q.pushMatrix();
    q.top().translateLocal(0, 0, -1000);
    q.top().rotateY(512);
    Vertex v = at(100, 0, 0);
    q.transformVertices(&v, 1);
    EXPECT_EQ(v.cameraZ, -1000 - 100);
    EXPECT_EQ(v.cameraX, 0);
}

TEST(RenderQueue, SphereVisibility) {
    RenderQueue q;
    EXPECT_FALSE(q.sphereVisible(Vec3(0, 0, -50), 10));
    EXPECT_TRUE(q.sphereVisible(Vec3(0, 0, -80), 10));
    EXPECT_FALSE(q.sphereVisible(Vec3(0, 0, -40000), 100));
    EXPECT_TRUE(q.sphereVisible(Vec3(0, 0, -32700), 100));
    EXPECT_FALSE(q.sphereVisible(Vec3(-1000, 0, -100), 50));  // well left of the view
    EXPECT_TRUE(q.sphereVisible(Vec3(-100, 0, -100), 50));    // centre 49 units outside, radius 50
    EXPECT_FALSE(q.sphereVisible(Vec3(0, 1000, -100), 50));
}

TEST(RenderQueue, SubmitMeshRejectsCullsAndSetsStyleFlags) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    RenderQueue& q = *scene.queue;
    // Vertices: a front-facing triangle, one with a corner near the eye, one all
    // left of the screen, one spanning left-right-left, one out of depth.
    Vertex v[] = {at(-10, -10, -200), at(10, -10, -200), at(0, 10, -200),     // 0..2
                  at(-10, -10, -200), at(10, -10, -200), at(0, 10, -10),      // 3..5 near
                  at(-900, 0, -100),  at(-800, 0, -100), at(-850, 50, -100),  // 6..8 left
                  at(-900, 0, -100),  at(900, 0, -100),  at(-850, 50, -100),  // 9..11 spans
                  at(-10, -10, -200), at(10, -10, -200), at(0, 10, -40000)};  // 12..14
    Face faces[6];
    auto wire = [&](Face& f, int a, int b, int c) {
        f.corners[0].vertex = &v[a];
        f.corners[1].vertex = &v[b];
        f.corners[2].vertex = &v[c];
    };
    wire(faces[0], 0, 1, 2);
    wire(faces[1], 3, 4, 5);
    wire(faces[2], 6, 7, 8);
    wire(faces[3], 9, 10, 11);
    wire(faces[4], 12, 13, 14);
    wire(faces[5], 0, 2, 1);                 // turned away
    faces[0].flags = FaceFlag::kReflection;  // marked reflective
    q.submitMesh(v, 15, faces, 6, scene.rasterizer.get(), 2, false);
    EXPECT_EQ(faces[0].flags, 0x102000u);
    EXPECT_EQ(faces[1].flags, 0x001100u);  // not marked: shade mode 1 cleared
    EXPECT_NE(bucketOf(q, &faces[0]), -1);
    EXPECT_NE(bucketOf(q, &faces[1]), -1);
    EXPECT_EQ(bucketOf(q, &faces[2]), -1);
    EXPECT_NE(bucketOf(q, &faces[3]), -1);
    EXPECT_EQ(bucketOf(q, &faces[4]), -1);
    EXPECT_EQ(bucketOf(q, &faces[5]), -1);
    EXPECT_EQ(bucketOf(q, &faces[0]), 200 >> 3);

    // Double-sided keeps the turned-away face; an unknown style files nothing.
    scene.beginFrame(Vec3(), 0, 0, 0);
    q.submitMesh(v, 15, &faces[5], 1, nullptr, 5, true);
    EXPECT_NE(bucketOf(q, &faces[5]), -1);
    EXPECT_EQ(faces[5].flags, 0u);
    scene.beginFrame(Vec3(), 0, 0, 0);
    q.submitMesh(v, 15, faces, 1, nullptr, 7, true);
    EXPECT_EQ(bucketOf(q, &faces[0]), -1);
}

// submitMesh gives its own vertices the outcodes transformPoints gives and the camera
// side transformToCamera gives (its vector form for the usual mesh, the scalar form
// past 16-bit coordinates or matrix entries), over random poses and points on the
// planes' edges, in both vector forms (AVX2 where the machine has it).
class SubmitMeshForms : public ::testing::TestWithParam<bool> {};

TEST_P(SubmitMeshForms, TransformsItsVerticesAsTransformPointsDoes) {
    std::mt19937 rng(33);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Scene scene;
    RenderQueue& q = *scene.queue;
    if (GetParam() && !q.avx2MeshForms) GTEST_SKIP() << "no AVX2 on this machine";
    q.avx2MeshForms = GetParam();
    auto compare = [&q](std::vector<Vertex>& v, const char* what) {
        std::vector<Vertex> expected = v;
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].cameraX = expected[i].cameraX = static_cast<int32_t>(i * 7 - 300);  // stale
            v[i].cameraY = expected[i].cameraY = 5;
            v[i].depth = expected[i].depth = 9;
        }
        std::vector<Vertex> camera = v;
        q.transformPoints(expected.data(), static_cast<int>(expected.size()));
        q.transformToCamera(camera.data(), static_cast<int>(camera.size()));
        for (size_t i = 0; i < v.size(); ++i) {
            expected[i].cameraX = camera[i].cameraX;
            expected[i].cameraY = camera[i].cameraY;
        }
        Face f;
        for (int k = 0; k < 3; ++k) f.corners[k].vertex = &v[k];
        q.submitMesh(v.data(), static_cast<int>(v.size()), &f, 1, nullptr, 1, false);
        for (size_t i = 0; i < v.size(); ++i) {
            const Vertex &a = v[i], &e = expected[i];
            ASSERT_TRUE(a.cameraX == e.cameraX && a.cameraY == e.cameraY &&
                        a.cameraZ == e.cameraZ && a.depth == e.depth && a.outcode == e.outcode)
                << what << " point " << i << " (" << a.objectX << ", " << a.objectY << ", "
                << a.objectZ << "): " << a.cameraX << " " << a.cameraY << " " << a.cameraZ
                << " outcode " << a.outcode << ", expected " << e.cameraX << " " << e.cameraY << " "
                << e.cameraZ << " outcode " << e.outcode;
        }
    };
    // Without a model matrix: points on and next to each side plane and the depth limits.
    scene.beginFrame(Vec3(), 0, 0, 0);
    std::vector<Vertex> edges;
    for (int32_t z : {-64, -63, -62, -200, -1000, -32667, -32668, 6024, 6025, 0, 3000}) {
        const int64_t nx = q.planes[RenderQueue::kRight][0], nxz = q.planes[RenderQueue::kRight][2];
        const int64_t ny = q.planes[RenderQueue::kTop][1], nyz = q.planes[RenderQueue::kTop][2];
        const int64_t bx = (RenderQueue::kPlaneSlack - z * nxz) / nx;
        const int64_t by = (RenderQueue::kPlaneSlack - z * nyz) / ny;
        for (int64_t d = -2; d <= 2; ++d) {
            for (int32_t sign : {-1, 1}) {
                edges.push_back(at(static_cast<int32_t>(sign * (bx + d)), 0, z));
                edges.push_back(at(0, static_cast<int32_t>(sign * (by + d)), z));
            }
        }
    }
    compare(edges, "plane edges");
    // Small meshes next to each side plane and the near and far limits, some wholly inside.
    for (int32_t nearest : {-62, -63, -64}) {
        for (int32_t farthest : {-32666, -32667, -32668}) {
            std::vector<Vertex> v = {at(0, 0, nearest), at(5, -5, -100), at(-3, 2, farthest)};
            compare(v, "depth limits");
        }
    }
    for (int round = 0; round < 400; ++round) {
        const int32_t z = -pick(60, 3000);
        const int64_t bx =
            (RenderQueue::kPlaneSlack - z * int64_t{q.planes[RenderQueue::kRight][2]}) /
            q.planes[RenderQueue::kRight][0];
        const int64_t by =
            (RenderQueue::kPlaneSlack - z * int64_t{q.planes[RenderQueue::kTop][2]}) /
            q.planes[RenderQueue::kTop][1];
        const int side = round % 5;
        const int32_t cx = side == 0   ? static_cast<int32_t>(bx) - pick(-20, 60)
                           : side == 1 ? pick(-60, 20) - static_cast<int32_t>(bx)
                                       : pick(-30, 30);
        const int32_t cy = side == 2   ? static_cast<int32_t>(by) - pick(-20, 60)
                           : side == 3 ? pick(-60, 20) - static_cast<int32_t>(by)
                                       : pick(-30, 30);
        std::vector<Vertex> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(at(cx + pick(-20, 20), cy + pick(-20, 20), z + pick(-20, 20)));
        scene.beginFrame(Vec3(), 0, 0, 0);
        compare(v, "near a plane");
    }
    for (int round = 0; round < 300; ++round) {
        scene.beginFrame(Vec3(pick(-20000, 20000), pick(-500, 500), pick(-20000, 20000)),
                         pick(-300, 300), pick(0, 4095), pick(-200, 200));
        q.pushMatrix();
        q.top().translateLocal(pick(-20000, 20000), pick(-300, 300), pick(-20000, 20000));
        q.top().rotateY(pick(0, 4095));
        q.top().rotateX(pick(-600, 600));
        q.top().rotateZ(pick(-600, 600));
        if (round % 5 == 0) q.top().scale(pick(64, 1024));  // entries past 16 bits at times
        if (round % 7 == 0) {
            Matrix34 r = Matrix34::identity();
            r.rotateX(pick(0, 4095));
            q.top().multiplyMirrorX(r);
        }
        std::vector<Vertex> v;
        for (int i = 0; i < 64; ++i) {
            const int32_t reach = i < 8 ? 32767 : i < 40 ? 400 : 6000;
            v.push_back(at(pick(-reach, reach), pick(-reach, reach), pick(-reach, reach)));
        }
        v[8].objectX = -32768;
        v[9].objectZ = 32767;
        if (round % 11 == 0) v[10].objectY = 40000;  // beyond 16 bits: the scalar form
        compare(v, "random pose");
        q.popMatrix();
    }
}

INSTANTIATE_TEST_SUITE_P(RenderQueue, SubmitMeshForms, ::testing::Values(false, true));

// A mesh whose own vertices are all inside the view skips their outcodes; faces that
// name other vertices are still rejected or flagged near by theirs.
TEST(RenderQueue, OtherVerticesKeepTheirOutcodeTestsInAMeshInsideTheView) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    RenderQueue& q = *scene.queue;
    Vertex own[] = {at(-10, -10, -200), at(10, -10, -200), at(0, 10, -200)};
    Vertex other[] = {at(-900, 0, -100), at(-800, 0, -100), at(-850, 50, -100),  // left
                      at(0, 10, -40000), at(0, 10, -10)};  // out of depth, near
    q.transformPoints(other, 5);
    Face faces[4];
    auto wire = [](Face& f, Vertex* a, Vertex* b, Vertex* c) {
        f.corners[0].vertex = a;
        f.corners[1].vertex = b;
        f.corners[2].vertex = c;
    };
    wire(faces[0], &own[0], &own[1], &own[2]);
    wire(faces[1], &other[0], &other[1], &other[2]);
    wire(faces[2], &own[0], &own[1], &other[3]);
    wire(faces[3], &own[0], &own[1], &other[4]);
    q.submitMesh(own, 3, faces, 4, nullptr, 2, false);
    EXPECT_EQ(bucketOf(q, &faces[0]), 200 >> 3);
    EXPECT_EQ(faces[0].flags, 0x2000u);
    EXPECT_EQ(bucketOf(q, &faces[1]), -1);
    EXPECT_EQ(bucketOf(q, &faces[2]), -1);
    EXPECT_NE(bucketOf(q, &faces[3]), -1);
    EXPECT_EQ(faces[3].flags, 0x1100u);
}

// The own-corner promise only skips checks: for meshes that keep it, every face is
// filed into the same bucket with the same flags as without it, in and out of view,
// culled or double-sided, and flush finds it (its group is marked: a mesh inside the
// view marks its depths' groups once, in the vector transform or the scalar one).
// Without it, a face naming another vertex (out of depth here) or a null corner is
// still refused.
TEST(RenderQueue, OwnCornerPromiseFilesAsTheCheckedPath) {
    std::mt19937 rng(7);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Scene checked, promised;
    for (int round = 0; round < 200; ++round) {
        const Vec3 eye(pick(-3000, 3000), pick(-200, 200), pick(-3000, 3000));
        const int32_t pitch = pick(-200, 200), heading = pick(0, 4095);
        const int32_t dx = pick(-900, 900), dz = pick(-3000, 300), turn = pick(0, 4095);
        const bool doubleSided = round % 3 == 0;
        const int style = round % 7;
        std::vector<Vertex> v[2];
        std::vector<Face> f[2];
        const int32_t reach = round % 4 == 0 ? 20000 : 300;  // sometimes past the planes
        for (int i = 0; i < 24; ++i) {
            v[0].push_back(at(pick(-reach, reach), pick(-reach, reach), pick(-reach, reach)));
        }
        v[1] = v[0];
        for (int k = 0; k < 2; ++k) {
            f[k].resize(40);
            for (size_t i = 0; i < f[k].size(); ++i) {
                for (int c = 0; c < 3; ++c) f[k][i].corners[c].vertex = &v[k][(i * 7 + c * 5) % 24];
                f[k][i].flags = i % 5 == 0 ? FaceFlag::kReflection : 0;
            }
        }
        Scene* scenes[2] = {&checked, &promised};
        for (int k = 0; k < 2; ++k) {
            Scene& s = *scenes[k];
            s.beginFrame(eye, pitch, heading, 0);
            s.queue->pushMatrix();
            s.queue->top().translateLocal(eye.x + dx, eye.y, eye.z + dz);
            s.queue->top().rotateY(turn);
            if (round % 5 == 1) s.queue->top().scale(512);  // entries past 16 bits: scalar
            s.queue->submitMesh(v[k].data(), 24, f[k].data(), 40, nullptr, style, doubleSided,
                                k == 1);
            s.queue->popMatrix();
        }
        for (size_t i = 0; i < f[0].size(); ++i) {
            const int b = bucketOf(*checked.queue, &f[0][i]);
            ASSERT_EQ(b, bucketOf(*promised.queue, &f[1][i])) << "round " << round << " face " << i;
            if (b >= 0) {
                ASSERT_TRUE(checked.queue->groups[b >> RenderQueue::kGroupShift]) << round;
                ASSERT_TRUE(promised.queue->groups[b >> RenderQueue::kGroupShift]) << round;
            }
            if (bucketOf(*checked.queue, &f[0][i]) >= 0) {
                ASSERT_EQ(f[0][i].flags, f[1][i].flags);
            }
        }
    }
    // Not promised: a foreign corner out of depth and a null corner keep the face out.
    checked.beginFrame(Vec3(), 0, 0, 0);
    Vertex own[] = {at(-10, -10, -200), at(10, -10, -200), at(0, 10, -200)};
    Vertex far = at(0, 10, -40000);
    checked.queue->transformPoints(&far, 1);
    Face faces[3];
    for (Face& face : faces) {
        for (int c = 0; c < 3; ++c) face.corners[c].vertex = &own[c];
    }
    faces[1].corners[2].vertex = &far;
    faces[2].corners[0].vertex = nullptr;
    checked.queue->submitMesh(own, 3, faces, 3, nullptr, 1, true);
    EXPECT_EQ(bucketOf(*checked.queue, &faces[0]), 200 >> 3);
    EXPECT_EQ(bucketOf(*checked.queue, &faces[1]), -1);
    EXPECT_EQ(bucketOf(*checked.queue, &faces[2]), -1);
}

// The lane winding of a mesh within 16 bits culls and files every face as the scalar
// one: random meshes inside the view out to the far limit (the largest coordinates the
// lanes take) and meshes across a side plane, the near limit or the far limit, faces
// edge-on to the eye (winding 0) among them, and a face filed twice.
TEST(RenderQueue, LaneWindingFilesAsTheScalarWinding) {
    if (!RenderQueue().avx2MeshForms) GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng(41);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Scene lanes, scalar;
    scalar.queue->avx2MeshForms = false;
    int filed = 0, edgeOn = 0;
    for (int round = 0; round < 300; ++round) {
        // A compact mesh (its camera box inside the view), sometimes at the far limit.
        // Rounds 0, 2, 4...: inside; 1, 7, 13...: across a side; 3, 9...: across the far
        // limit; 5, 11...: across the near limit.
        const int kind = round % 2 == 0 ? 0 : round % 6 == 1 ? 1 : round % 6 == 3 ? 2 : 3;
        const int32_t cz = kind == 2   ? -31000
                           : kind == 3 ? -pick(60, 200)
                           : round % 3 == 0 ? -30000
                                            : -pick(400, 30000);
        const int32_t r = kind == 2 ? 1700 : kind == 3 ? 150 : -cz / 12;
        const int32_t cx = kind == 1 ? (pick(0, 1) ? cz / 2 : -cz / 2) : pick(cz / 4, -cz / 4);
        const int32_t cy = pick(cz / 3, -cz / 3);
        std::vector<Vertex> v[2];
        for (int i = 0; i < 30; ++i) {
            const int32_t x = i % 6 == 0 ? 0 : cx + pick(-r, r);
            v[0].push_back(at(x, cy + pick(-r, r), cz + pick(-r, r)));
        }
        if (kind == 2) v[0][1].objectZ = -32700;  // out of depth, within 16 bits
        if (kind == 3) v[0][1].objectZ = -10;     // near
        v[1] = v[0];
        std::vector<Face> f[2];
        for (int k = 0; k < 2; ++k) {
            f[k].resize(60);
            for (size_t i = 0; i < f[k].size(); ++i) {
                // Faces 0, 6, 12...: three corners with x 0, in a plane through the eye.
                const size_t first = i % 6 == 0 ? i % 30 : (i * 7) % 30;
                for (int c = 0; c < 3; ++c) {
                    f[k][i].corners[c].vertex =
                        &v[k][i % 6 == 0 ? (first + 6 * c) % 30 : (first + c * 11) % 30];
                }
                f[k][i].flags = i % 5 == 0 ? FaceFlag::kReflection : 0;
            }
        }
        Scene* scenes[2] = {&lanes, &scalar};
        for (int k = 0; k < 2; ++k) {
            scenes[k]->beginFrame(Vec3(), 0, 0, 0);
            for (int twice = 0; twice < 2; ++twice) {
                scenes[k]->queue->submitMesh(v[k].data(), 30, f[k].data(), 60, nullptr,
                                             round % 5, false, true);
            }
        }
        for (size_t i = 0; i < f[0].size(); ++i) {
            const int b = bucketOf(*lanes.queue, &f[0][i]);
            ASSERT_EQ(b, bucketOf(*scalar.queue, &f[1][i])) << "round " << round << " face " << i;
            ASSERT_EQ(f[0][i].flags, f[1][i].flags) << "round " << round << " face " << i;
            filed += b >= 0;
            const Vertex &a = *f[0][i].corners[0].vertex, &p = *f[0][i].corners[1].vertex,
                         &q = *f[0][i].corners[2].vertex;
            const int64_t winding =
                int64_t{a.cameraX} * (int64_t{p.cameraY} * q.cameraZ - int64_t{p.cameraZ} * q.cameraY) +
                int64_t{a.cameraY} * (int64_t{p.cameraZ} * q.cameraX - int64_t{p.cameraX} * q.cameraZ) +
                int64_t{a.cameraZ} * (int64_t{p.cameraX} * q.cameraY - int64_t{p.cameraY} * q.cameraX);
            edgeOn += winding == 0;
        }
        // The whole mesh inside the view in the inside rounds, not in the others.
        int32_t all = 0;
        for (const Vertex& p : v[0]) all |= p.outcode;
        ASSERT_EQ(all == 0, kind == 0) << "round " << round;
        ASSERT_TRUE(kind != 2 || (all & VertexOutcode::kOutOfDepth)) << "round " << round;
        ASSERT_TRUE(kind != 3 || (all & VertexOutcode::kNear)) << "round " << round;
    }
    // Both outcomes are taken, and the edge-on faces are there.
    EXPECT_GT(filed, 300 * 60 / 4);
    EXPECT_LT(filed, 300 * 60 * 3 / 4);
    EXPECT_GE(edgeOn, 300 * 60 / 6);
}

// The lane filer takes faces eight at a time, the last step masked: whatever the face
// count, the faces that pass are filed in their order (each bucket's list the same as
// the scalar filer's), with the same flags, inside the view and across a side, culled
// by their winding or double-sided.
TEST(RenderQueue, LaneWindingKeepsTheFilingOrderForAnyFaceCount) {
    if (!RenderQueue().avx2MeshForms) GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng(5);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Scene lanes, scalar;
    scalar.queue->avx2MeshForms = false;
    auto lists = [](const RenderQueue& q, const std::vector<Face>& f) {
        std::vector<std::vector<int>> out(RenderQueue::kBucketCount);
        for (int b = 0; b < RenderQueue::kBucketCount; ++b) {
            for (const Drawable* d = q.buckets[b]; d; d = d->next)
                out[b].push_back(static_cast<int>(static_cast<const Face*>(d) - f.data()));
        }
        return out;
    };
    int filed = 0;
    for (int round = 0; round < 200; ++round) {
        const int faceCount = 1 + round % 27;
        const bool acrossSide = round % 3 == 2;
        const bool doubleSided = round % 4 == 3;  // no winding: every face in view files
        // Few depths, so that buckets hold several faces.
        const int32_t cz = -pick(800, 4000), r = acrossSide ? 300 : 60;
        const int32_t cx = acrossSide ? -cz / 2 : pick(cz / 8, -cz / 8);
        std::vector<Vertex> v[2];
        for (int i = 0; i < 12; ++i) {
            v[0].push_back(at(cx + pick(-r, r), pick(-r, r), cz + 8 * pick(-2, 2)));
        }
        v[1] = v[0];
        std::vector<Face> f[2];
        for (int k = 0; k < 2; ++k) {
            f[k].resize(faceCount);
            for (int i = 0; i < faceCount; ++i) {
                for (int c = 0; c < 3; ++c) f[k][i].corners[c].vertex = &v[k][(i * 5 + c * 7) % 12];
                f[k][i].flags = i % 3 == 0 ? FaceFlag::kReflection : 0;
            }
        }
        Scene* scenes[2] = {&lanes, &scalar};
        for (int k = 0; k < 2; ++k) {
            scenes[k]->beginFrame(Vec3(), 0, 0, 0);
            scenes[k]->queue->submitMesh(v[k].data(), 12, f[k].data(), faceCount, nullptr,
                                         2 + round % 2, doubleSided, true);
        }
        int32_t all = 0;
        for (const Vertex& p : v[0]) all |= p.outcode;
        ASSERT_EQ(all != 0, acrossSide) << "round " << round;
        ASSERT_EQ(lists(*lanes.queue, f[0]), lists(*scalar.queue, f[1])) << "round " << round;
        for (int i = 0; i < faceCount; ++i) {
            ASSERT_EQ(f[0][i].flags, f[1][i].flags) << "round " << round << " face " << i;
            filed += f[0][i].filedFrame == lanes.queue->frame;
        }
    }
    EXPECT_GT(filed, 200 * 14 / 4);
    EXPECT_LT(filed, 200 * 14 * 3 / 4);
}

// submitMesh leaves out faces that would draw nothing once projected (turned away on the
// screen, off it, no row of pixels): random meshes of faces from a pixel or two wide
// (most of them empty) to tens of pixels, inside the view, across a side plane or the
// near limit, in every style, one- and double-sided, give the same pixels with those
// tests and without; the lane filer and the scalar one file the same faces in the same
// order; and many faces are left out. The faces the lanes keep draw without the
// draw's own screen tests (a third are reflective, on the car bodies' 256 square).
TEST(RenderQueue, ScreenTestsOfSubmitMeshLeaveThePixels) {
    std::mt19937 rng(77);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    Texture texture, body;
    ASSERT_TRUE(texture.allocate(64, 64));
    ASSERT_TRUE(body.allocate(256, 256));
    for (int i = 0; i < 64 * 64; ++i) texture.pixels[i] = static_cast<uint16_t>(pick(0, 3) ? pick(1, 0xFFFF) : 0);
    for (int i = 0; i < 256 * 256; ++i) body.pixels[i] = static_cast<uint16_t>(pick(0, 3) ? pick(1, 0xFFFF) : 0);
    // Each texel index reflects a pixel of the picture drawn so far.
    std::vector<uint16_t> map(65536);
    for (uint16_t& m : map) m = static_cast<uint16_t>(pick(0, 240 * 200));
    // Without the tests; with them in the lanes (where the machine has them); scalar.
    Scene all, lanes, scalar;
    all.queue->screenDrops = false;
    scalar.queue->avx2MeshForms = false;
    Scene* scenes[3] = {&all, &lanes, &scalar};
    for (Scene* s : scenes) {
        s->rasterizer->reflectionMap = map.data();
        s->rasterizer->reflectionMapSize = map.size();
    }
    int kept = 0;
    auto lists = [](const RenderQueue& q, const std::vector<Face>& f) {
        std::vector<std::vector<int>> out;
        for (int b = 0; b < RenderQueue::kBucketCount; ++b) {
            for (const Drawable* d = q.buckets[b]; d; d = d->next)
                out.push_back({b, static_cast<int>(static_cast<const Face*>(d) - f.data())});
        }
        return out;
    };
    int filedAll = 0, filedTested = 0;
    const size_t pixels = RenderQueue().width * static_cast<size_t>(RenderQueue().height);
    for (int round = 0; round < 420; ++round) {
        const int style = round % RenderQueue::kMeshStyleCount;
        const bool doubleSided = round % 3 == 2;
        // Rounds by 5: inside the view (three in five), across a side, across the near limit.
        const int kind = round % 5 < 3 ? 0 : round % 5 == 3 ? 1 : 2;
        const int32_t cz = kind == 2 ? -pick(70, 120) : -pick(80, 20000);
        // Faces about this many pixels across.
        const int32_t size = std::vector<int32_t>{1, 1, 2, 3, 8, 40}[round % 6];
        const int32_t r = std::max(1, -cz * size / 260);
        const int32_t cx = kind == 1 ? (pick(0, 1) ? cz / 2 : -cz / 2) : pick(cz / 3, -cz / 3);
        const int32_t cy = pick(cz / 2, -cz / 2);
        std::vector<Vertex> v[3];
        for (int i = 0; i < 40; ++i) {
            v[0].push_back(at(cx + pick(-r, r), cy + pick(-r, r), cz + pick(-r, r)));
        }
        if (kind == 2) v[0][0].objectZ = -20;  // near
        v[2] = v[1] = v[0];
        std::vector<Face> f[3];
        for (int k = 0; k < 3; ++k) {
            f[k].resize(70);
            std::mt19937 faces(round);
            for (Face& face : f[k]) {
                for (FaceCorner& c : face.corners) {
                    c.vertex = &v[k][faces() % 40];
                    c.u = static_cast<int32_t>(faces() % 2048);
                    c.v = static_cast<int32_t>(faces() % 2048);
                }
                const bool shiny = faces() % 3 == 0;
                face.texture = shiny ? &body : &texture;
                face.flags = shiny ? FaceFlag::kReflection : 0;
            }
        }
        for (int k = 0; k < 3; ++k) {
            uint16_t* picture = scenes[k]->rasterizer->colourBuffer;
            for (size_t p = 0; p < pixels; ++p) picture[p] = static_cast<uint16_t>(p * 97 + round);
            scenes[k]->beginFrame(Vec3(), 0, 0, 0);
            scenes[k]->queue->submitMesh(v[k].data(), 40, f[k].data(), 70,
                                         scenes[k]->rasterizer.get(), style, doubleSided, true);
        }
        ASSERT_EQ(lists(*lanes.queue, f[1]), lists(*scalar.queue, f[2])) << "round " << round;
        for (size_t i = 0; i < f[0].size(); ++i) {
            ASSERT_EQ(f[1][i].flags, f[0][i].flags) << "round " << round << " face " << i;
            ASSERT_EQ(f[2][i].flags, f[0][i].flags) << "round " << round << " face " << i;
            filedAll += f[0][i].filedFrame == all.queue->frame;
            filedTested += f[1][i].filedFrame == lanes.queue->frame;
            kept += f[1][i].filedFrame == lanes.queue->frame && f[1][i].keptFrame == f[1][i].filedFrame;
            ASSERT_NE(f[0][i].keptFrame, f[0][i].filedFrame) << "round " << round << " face " << i;
        }
        for (Scene* s : scenes) s->flush();
        for (int k = 1; k < 3; ++k) {
            const uint16_t* a = all.rasterizer->colourBuffer;
            const uint16_t* b = scenes[k]->rasterizer->colourBuffer;
            for (size_t p = 0; p < pixels; ++p)
                ASSERT_EQ(b[p], a[p]) << "round " << round << " scene " << k << " pixel " << p;
        }
    }
    // Most faces a pixel or two across draw nothing: many are left out, not all.
    EXPECT_LT(filedTested, filedAll * 3 / 4);
    EXPECT_GT(filedTested, filedAll / 8);
    if (machineHasAvx2()) {
        EXPECT_GT(kept, filedTested / 4);
    }
}

TEST(RenderQueue, MeshStylesKeepEnvironmentOnlyOnMarkedFaces) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    Vertex v[] = {at(-10, -10, -200), at(10, -10, -200), at(0, 10, -200)};
    Face marked, plain;
    for (Face* f : {&marked, &plain}) {
        for (int i = 0; i < 3; ++i) f->corners[i].vertex = &v[i];
    }
    marked.flags = FaceFlag::kEnvironment;
    scene.queue->submitMesh(v, 3, &marked, 1, nullptr, 6, false);
    scene.queue->submitMesh(v, 3, &plain, 1, nullptr, 6, false);
    EXPECT_EQ(marked.flags, 0x4003000u);
    EXPECT_EQ(plain.flags, 0x3000u);
}

TEST(RenderQueue, ReferenceAndUnclassifiedTransforms) {
    RenderQueue q;
    q.top().scale(128);  // x 1/2: 2.14 rotation 8192
    Vertex a = at(3, 5, -201), b = at(0, 0, -90000);
    Vertex* refs[RenderQueue::kVertexRefCount] = {};
    refs[0] = &a;
    refs[201] = &b;
    EXPECT_EQ(q.transformVertexRefs(refs), 32);
    EXPECT_EQ(a.cameraZ, -101);  // -100.5 floors
    EXPECT_EQ(b.outcode, 32);
    // The unclassified form rounds and leaves the outcode alone.
    Vertex c = at(3, 5, -201);
    c.outcode = 7;
    c.depth = 5;
    q.transformNoOutcode(&c, 1);
    EXPECT_EQ(c.cameraX, 2);  // 1.5 rounds up
    EXPECT_EQ(c.cameraY, 3);
    EXPECT_EQ(c.cameraZ, -100);  // -100.5 rounds up
    EXPECT_EQ(c.outcode, 7);
    EXPECT_EQ(c.depth, 0);
}

TEST(RenderQueue, CullingOfHugeFacesDoesNotOverflow) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    // Corners far outside three different planes: filed unless turned away; the
    // winding products pass 64 bits.
    Vertex v[] = {at(-2000000000, 0, -1000), at(2000000000, 0, -1000), at(0, 2000000000, -1000)};
    Face front, back;
    for (int i = 0; i < 3; ++i) {
        front.corners[i].vertex = &v[i];
        back.corners[i].vertex = &v[2 - i];
    }
    scene.queue->submitMesh(v, 3, &front, 1, nullptr, 1, false);
    scene.queue->submitMesh(v, 3, &back, 1, nullptr, 1, false);
    EXPECT_NE(bucketOf(*scene.queue, &front), -1);
    EXPECT_EQ(bucketOf(*scene.queue, &back), -1);
    // The same huge corners named by faces of a mesh whose own vertices are all small:
    // those faces are not taken for small ones.
    scene.beginFrame(Vec3(), 0, 0, 0);
    scene.queue->transformPoints(v, 3);
    Vertex own[] = {at(-10, -10, -200), at(10, -10, -200), at(0, 10, -200)};
    Face mixed[2];
    for (int i = 0; i < 3; ++i) {
        mixed[0].corners[i].vertex = i == 0 ? &own[0] : &v[i];
        mixed[1].corners[i].vertex = i == 0 ? &own[0] : &v[3 - i];
    }
    scene.queue->submitMesh(own, 3, mixed, 2, nullptr, 1, false);
    EXPECT_NE(bucketOf(*scene.queue, &mixed[0]) == -1, bucketOf(*scene.queue, &mixed[1]) == -1);
}

// The camera-only transform gives the camera side transformPoints gives and only
// its depth bits; the sums of products add up to it.
TEST(RenderQueue, CameraTransformKeepsOnlyTheDepthBits) {
    RenderQueue q;
    q.top().translateLocal(40, -30, -900);
    q.top().rotateY(300);
    q.top().rotateX(-70);
    q.top().scale(300);
    const int32_t points[][3] = {{0, 0, 0},          {500, 20, -300},     {-90000, 7, 3},
                                 {0, 0, 880},        {0, 0, 850},         {1 << 30, -(1 << 30), 5},
                                 {-3000, 400, 4000}, {123, -4567, -30000}};
    for (const auto& p : points) {
        Vertex full = at(p[0], p[1], p[2]), cam = full, sums = full;
        full.cameraX = cam.cameraX = 77;
        q.transformPoints(&full, 1);
        const int32_t bits = q.transformToCamera(&cam, 1);
        EXPECT_EQ(cam.cameraZ, full.cameraZ) << p[0] << " " << p[1] << " " << p[2];
        if (!(full.outcode & VertexOutcode::kOutOfDepth)) {
            EXPECT_EQ(cam.cameraX, full.cameraX);
            EXPECT_EQ(cam.cameraY, full.cameraY);
        }
        EXPECT_EQ(bits, full.outcode & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth));
        EXPECT_EQ(cam.outcode, bits);
        EXPECT_EQ(cam.depth, 0);
        // A point a step away: its sums are the point's plus the step's.
        int64_t s[3], step[3];
        q.columnSums(p[0], p[1], p[2], s);
        q.columnSums(-5, 9, 11, step);
        Vertex moved = at(p[0] - 5, p[1] + 9, p[2] + 11);
        q.transformToCamera(&moved, 1);
        EXPECT_EQ(q.cameraFromSums(sums, s[0] + step[0], s[1] + step[1], s[2] + step[2]),
                  moved.outcode);
        EXPECT_EQ(sums.cameraX, moved.cameraX);
        EXPECT_EQ(sums.cameraY, moved.cameraY);
        EXPECT_EQ(sums.cameraZ, moved.cameraZ);
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/ScreenProjection.h"
#include "tests/gfx/RasterTestSupport.h"

namespace {

struct P {
    int32_t x, y, z, u, v;
};

// Loads clip face 0 of the queue with three corners and clips it by d.
Face& clipOne(RenderQueue& q, const P (&c)[3], const int64_t (&d)[3]) {
    Face& f = q.clipFaces[0];
    f.flags = 0;
    for (int i = 0; i < 3; ++i) {
        Vertex& v = *f.corners[i].vertex;
        v.cameraX = c[i].x;
        v.cameraY = c[i].y;
        v.cameraZ = c[i].z;
        f.corners[i].u = c[i].u;
        f.corners[i].v = c[i].v;
    }
    q.clipCount = 1;
    q.clipTriangle(f, d);
    return f;
}

// Corner i of clip face k as (x, y, z, u, v).
std::vector<int32_t> corner(const RenderQueue& q, int k, int i) {
    const Face& f = q.clipFaces[k];
    const Vertex& v = *f.corners[i].vertex;
    return {v.cameraX, v.cameraY, v.cameraZ, f.corners[i].u, f.corners[i].v};
}

Vertex camera(int32_t x, int32_t y, int32_t z) {
    Vertex v;
    v.cameraX = x;
    v.cameraY = y;
    v.cameraZ = z;
    return v;
}

}  // namespace

TEST(Projection, KnownPointsAndPrecisionForms) {
    Rasterizer r;
    Vertex v;
    r.projectPoint(100, 50, -260, v, 260);
    EXPECT_EQ(v.screenX, 220);
    EXPECT_EQ(v.screenY, 110);
    EXPECT_EQ(v.depth, 260);
    r.projectPoint(0, 0, -1000, v, 260);
    EXPECT_EQ(v.screenX, 120);
    EXPECT_EQ(v.screenY, 160);

    // The form is picked by depth: z = -511 is shifted by 4, z = -600 is far.
    Vertex a, b;
    r.projectPoint(333, -77, -511, a, 260);
    r.projectPointShifted(333, -77, -511, b, 260, 4);
    EXPECT_EQ(a.screenX, b.screenX);
    EXPECT_EQ(a.screenY, b.screenY);
    r.projectPoint(333, -77, -600, a, 260);
    r.projectPointFar(333, -77, -600, b, 260);
    EXPECT_EQ(a.screenX, b.screenX);
    EXPECT_EQ(a.screenY, b.screenY);
    r.projectPointShifted(333, -77, -600, b, 260, 4);
    EXPECT_EQ(a.screenX, 120 + 144);  // 333 x 260 / 600 = 144.3

    // Every form stays within a pixel of the exact result on the screen, and
    // within the table's precision (about 1 / 1000) off it.
    for (int32_t z : {-64, -100, -127, -128, -200, -256, -400, -512, -2000, -20000}) {
        for (int32_t x : {-700, -33, 0, 45, 900}) {
            r.projectPoint(x, x / 2, z, v, 260);
            const double ex = x * 260.0 / -z, ey = (x / 2) * 260.0 / -z;
            EXPECT_NEAR(v.screenX, 120 + ex, 1.0 + std::abs(ex) / 1000) << x << " " << z;
            EXPECT_NEAR(v.screenY, 160 - ey, 1.0 + std::abs(ey) / 1000) << x << " " << z;
        }
    }
    // A point far off the side keeps its side without overflowing.
    r.projectPoint(INT32_MAX, INT32_MIN, -64, v, 260);
    EXPECT_GT(v.screenX, 1 << 28);
    EXPECT_GT(v.screenY, 1 << 28);
    // Scene::project uses the queue's focal length.
    Scene scene;
    scene.queue->setFocalLength(130);
    scene.project(Vec3(100, 50, -260), v);
    EXPECT_EQ(v.screenX, 170);
    EXPECT_EQ(v.screenY, 135);
}

// The inline usual case gives what the 128-bit forms give, or declines.
TEST(Projection, InlineFormMatchesTheWideForms) {
    Rasterizer r;
    int taken = 0, declined = 0;
    for (int32_t focal : {260, 460, 32767, 32768, 1 << 20}) {
        for (int32_t z : {-1, -63, -64, -65, -127, -128, -255, -256, -511, -512, -513, -4000,
                          -32667, -32668, -32767, -90000}) {
            for (int32_t x : {INT32_MIN, -1000000, -65537, -65536, -701, -1, 0, 1, 333, 65535,
                              65536, 1 << 24, INT32_MAX}) {
                const int32_t y = x == INT32_MIN ? INT32_MAX : -x / 3;
                Vertex fast, wide;
                fast.screenX = fast.screenY = fast.depth = 12345;
                const int shift = screenprojection::shiftForDepth(z);
                if (shift)
                    r.projectPointShifted(x, y, z, wide, focal, shift);
                else
                    r.projectPointFar(x, y, z, wide, focal);
                if (!screenprojection::project(r, x, y, z, fast, focal)) {
                    ++declined;
                    EXPECT_EQ(fast.screenX, 12345);
                    continue;
                }
                ++taken;
                EXPECT_EQ(fast.screenX, wide.screenX) << focal << " " << x << " " << z;
                EXPECT_EQ(fast.screenY, wide.screenY) << focal << " " << x << " " << z;
                EXPECT_EQ(fast.depth, wide.depth);
            }
        }
    }
    EXPECT_GT(taken, 150);
    EXPECT_GT(declined, 0);  // the huge focal length's near points

    // Every depth a drawn corner can have, with points all over and past the screen.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    };
    for (int32_t z = -64; z >= -32667; --z) {
        const int32_t focal = z % 7 == 0 ? 32767 : 1 + next(700) + 700;
        const int32_t x = z % 5 == 0 ? 65535 : next(z % 3 == 0 ? 65535 : -z);
        const int32_t y = z % 11 == 0 ? -65536 : next(-z);
        Vertex fast, wide;
        ASSERT_TRUE(screenprojection::project(r, x, y, z, fast, focal));
        const int shift = screenprojection::shiftForDepth(z);
        if (shift)
            r.projectPointShifted(x, y, z, wide, focal, shift);
        else
            r.projectPointFar(x, y, z, wide, focal);
        ASSERT_EQ(fast.screenX, wide.screenX) << focal << " " << x << " " << z;
        ASSERT_EQ(fast.screenY, wide.screenY) << focal << " " << y << " " << z;
        ASSERT_EQ(fast.depth, wide.depth);
    }
}

TEST(FaceClip, EveryCaseOfTheOnePlaneClipper) {
    RenderQueue q;
    // Corners with distances 0 / 8 / -8 apart so crossings land on whole numbers.
    const P c[3] = {{0, 0, 0, 0, 0}, {160, 0, 0, 1600, 0}, {0, 160, 0, 0, 1600}};
    struct Case {
        int64_t d[3];
        int pieces;
        bool dropped;
        std::vector<std::vector<int32_t>> want;  // corners of piece 0, then piece 1
    } cases[] = {
        // Nothing crosses: kept or dropped.
        {{-1, -2, -3}, 1, false, {{0, 0, 0, 0, 0}, {160, 0, 0, 1600, 0}, {0, 160, 0, 0, 1600}}},
        {{1, 2, 3}, 1, true, {}},
        // Edges 0 and 2: c0 outside -> (I0, c1, c2) + (I0, c2, I2).
        {{8, -8, -8},
         2,
         false,
         {{80, 0, 0, 800, 0},
          {160, 0, 0, 1600, 0},
          {0, 160, 0, 0, 1600},
          {80, 0, 0, 800, 0},
          {0, 160, 0, 0, 1600},
          {0, 80, 0, 0, 800}}},
        // Edges 0 and 2: c0 alone inside -> (c0, I0, I2).
        {{-8, 8, 8}, 1, false, {{0, 0, 0, 0, 0}, {80, 0, 0, 800, 0}, {0, 80, 0, 0, 800}}},
        // Edges 0 and 1: c1 outside -> (c0, I0, I1) + (c0, I1, c2).
        {{-8, 8, -8},
         2,
         false,
         {{0, 0, 0, 0, 0},
          {80, 0, 0, 800, 0},
          {80, 80, 0, 800, 800},
          {0, 0, 0, 0, 0},
          {80, 80, 0, 800, 800},
          {0, 160, 0, 0, 1600}}},
        // Edges 0 and 1: c1 alone inside -> (I0, c1, I1).
        {{8, -8, 8}, 1, false, {{80, 0, 0, 800, 0}, {160, 0, 0, 1600, 0}, {80, 80, 0, 800, 800}}},
        // Edges 1 and 2: c2 outside -> (c0, c1, I1) + (c0, I1, I2).
        {{-8, -8, 8},
         2,
         false,
         {{0, 0, 0, 0, 0},
          {160, 0, 0, 1600, 0},
          {80, 80, 0, 800, 800},
          {0, 0, 0, 0, 0},
          {80, 80, 0, 800, 800},
          {0, 80, 0, 0, 800}}},
        // Edges 1 and 2: c2 alone inside -> (I1, c2, I2).
        {{8, 8, -8}, 1, false, {{80, 80, 0, 800, 800}, {0, 160, 0, 0, 1600}, {0, 80, 0, 0, 800}}},
        // A corner exactly on the plane counts as inside.
        {{0, 8, 8}, 1, false, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(n++);
        const Face& f = clipOne(q, c, k.d);
        EXPECT_EQ(q.clipCount, k.pieces);
        EXPECT_EQ((f.flags & FaceFlag::kDropped) != 0, k.dropped);
        for (size_t i = 0; i < k.want.size(); ++i)
            EXPECT_EQ(corner(q, static_cast<int>(i / 3), i % 3), k.want[i]) << "corner " << i;
        if (k.pieces == 2) {
            EXPECT_EQ(q.clipFaces[1].flags, 0u);
        }
    }
}

TEST(FaceClip, NearCornerIsCutAtTheNearLimit) {
    // One corner at z = -10, two at z = -200: two pieces whose new corners lie
    // exactly at z = -64, u and v in the same ratio as the position.
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    RenderQueue& q = *scene.queue;
    Vertex v[3] = {camera(0, 0, -10), camera(100, 0, -200), camera(-100, 40, -200)};
    for (Vertex& x : v) x.outcode = x.cameraZ >= -63 ? VertexOutcode::kNear : 0;
    auto tex = rastertest::coordTexture(64, 64);
    Face face;
    face.texture = tex.get();
    face.corners[0] = {&v[0], 0, 0};
    face.corners[1] = {&v[1], 1900, 0};
    face.corners[2] = {&v[2], 0, 1900};
    face.flags = 0x1100;
    face.draw(scene);
    ASSERT_EQ(q.clipCount, 2);
    int atNear = 0;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i) {
            const Vertex& c = *q.clipFaces[k].corners[i].vertex;
            EXPECT_LE(c.cameraZ, -64);
            if (c.cameraZ != -64) continue;
            ++atNear;
            // (-64 - -10) / (-200 - -10) = 54 / 190 of the way along the edge.
            const int32_t u = q.clipFaces[k].corners[i].u, vv = q.clipFaces[k].corners[i].v;
            EXPECT_NEAR(u + vv, 1900 * 54 / 190, 1);
            EXPECT_NEAR(std::abs(c.cameraX), 100 * 54 / 190, 1);
        }
    }
    EXPECT_EQ(atNear, 3);  // I0 in one piece, I0 and I2 in the other (or alike)
    // The pieces were drawn.
    EXPECT_NE(rastertest::frameHash(*scene.rasterizer), rastertest::frameHash(Rasterizer()));

    // Wholly nearer than z = -64: dropped, nothing drawn.
    Scene empty;
    empty.beginFrame(Vec3(), 0, 0, 0);
    Vertex w[3] = {camera(0, 0, -10), camera(100, 0, -20), camera(0, 100, -30)};
    for (Vertex& x : w) x.outcode = VertexOutcode::kNear;
    Face near;
    near.texture = tex.get();
    for (int i = 0; i < 3; ++i) near.corners[i] = {&w[i], 0, 0};
    near.flags = 0x1100;
    near.draw(empty);
    EXPECT_EQ(empty.queue->clipFaces[0].flags & FaceFlag::kDropped, FaceFlag::kDropped);
    EXPECT_EQ(rastertest::frameHash(*empty.rasterizer), rastertest::frameHash(Rasterizer()));
}

TEST(FaceClip, ASharedClippedEdgeGivesTheSameCrossingInBothFaces) {
    // Two faces share the edge a-b, walked in opposite directions.
    RenderQueue q;
    const P a = {37, -11, -5, 123, 45}, b = {-91, 73, -333, 977, 1501};
    const P c1 = {200, 200, -300, 0, 0}, c2 = {-200, -200, -250, 0, 0};
    auto crossingOf = [&q](const P(&c)[3]) {
        int64_t d[3];
        for (int i = 0; i < 3; ++i) d[i] = int64_t{c[i].z} + 64;
        clipOne(q, c, d);
        std::vector<std::vector<int32_t>> at;
        for (int k = 0; k < q.clipCount; ++k) {
            for (int i = 0; i < 3; ++i) {
                std::vector<int32_t> p = corner(q, k, i);
                if (p[2] == -64) at.push_back(p);
            }
        }
        return at;
    };
    const P first[3] = {a, b, c1};
    const P second[3] = {b, a, c2};
    const auto x = crossingOf(first);
    const auto y = crossingOf(second);
    // The a-b crossing appears in both; find it in each by its u.
    auto onEdge = [](const std::vector<std::vector<int32_t>>& pts) {
        for (const auto& p : pts) {
            if (p[3] > 123) return p;  // the other crossing has u 0-ish
        }
        return std::vector<int32_t>{};
    };
    ASSERT_FALSE(onEdge(x).empty());
    EXPECT_EQ(onEdge(x), onEdge(y));
}

// A culled face drawn by Face::draw gives the pixels and screen corners of each corner
// projected by projectPoint, the screen winding and the reference walk: small, large,
// off-screen, near and far faces, shared corners, a missing texture.
TEST(FaceClip, CulledFacesDrawAsProjectionWindingAndTheReferenceWalk) {
    std::mt19937 rng(5);
    auto texture = rastertest::noiseTexture(64, 64, 9);
    Scene scene;
    Rasterizer& fast = *scene.rasterizer;
    Rasterizer reference;
    reference.useReferenceSpans = true;
    const uint32_t kinds[] = {FaceFlag::kCullBack, FaceFlag::kCullBack | FaceFlag::kAdditive,
                              FaceFlag::kCullBack | FaceFlag::kShadow,
                              FaceFlag::kCullBack | FaceFlag::kFlat};
    std::uniform_int_distribution<int> depth(64, 40000), uv(-4000, 4000), unit(0, 99);
    Vertex shared[2][3];  // the last face's corners, reused by the next one
    for (int n = 0; n < 4000; ++n) {
        const int32_t focal = n % 3 == 0 ? 130 : (n % 101 == 0 ? 40000 : 260);
        scene.queue->setFocalLength(focal);
        Vertex v[2][3];
        const int32_t z = -depth(rng);
        const int32_t reach = unit(rng) < 60 ? 12 : (unit(rng) < 80 ? -z / 2 : -z * 4);
        std::uniform_int_distribution<int> off(-reach, reach);
        const int32_t cx = off(rng) / 2, cy = off(rng) / 2;
        for (int i = 0; i < 3; ++i) {
            if (n % 4 == 1 && i < 2) {
                v[0][i] = shared[0][i];  // already projected: kept as it is
                v[1][i] = shared[1][i];
                continue;
            }
            const int32_t zi = unit(rng) < 3 ? -unit(rng) : z + off(rng) / 8;
            v[0][i].cameraZ = v[1][i].cameraZ = zi;
            const int32_t x = cx + off(rng), y = cy + off(rng);
            v[0][i].cameraX = v[1][i].cameraX = x;
            v[0][i].cameraY = v[1][i].cameraY = y;
        }
        Face f, g;
        const uint32_t flags = kinds[n % 4];
        for (int i = 0; i < 3; ++i) {
            const int32_t u = uv(rng), w = uv(rng);
            f.corners[i] = {&v[0][i], u, w};
            g.corners[i] = {&v[1][i], u, w};
        }
        f.texture = g.texture = n % 97 == 0 ? nullptr : texture.get();
        f.colour = g.colour = 0x7BEF;
        f.flags = g.flags = flags;
        f.draw(scene);
        for (Vertex& w : v[1])
            if (w.depth == 0) reference.projectPoint(w.cameraX, w.cameraY, w.cameraZ, w, focal);
        const Vertex &a = v[1][0], &b = v[1][1], &c = v[1][2];
        if ((int64_t{a.screenX} - b.screenX) * (int64_t{a.screenY} - c.screenY) -
                (int64_t{a.screenY} - b.screenY) * (int64_t{a.screenX} - c.screenX) <
            0)
            reference.drawTriangle(g, flags);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(v[0][i].screenX, v[1][i].screenX) << n;
            ASSERT_EQ(v[0][i].screenY, v[1][i].screenY) << n;
            ASSERT_EQ(v[0][i].depth, v[1][i].depth) << n;
        }
        ASSERT_EQ(0, std::memcmp(fast.colourBuffer, reference.colourBuffer, 240 * 320 * 2))
            << "face " << n << " flags " << flags;
        for (int i = 0; i < 3; ++i) {
            shared[0][i] = v[0][i];
            shared[1][i] = v[1][i];
        }
    }
}

TEST(FaceClip, BackFacesAreCulledUnlessNearCrossing) {
    auto tex = rastertest::coordTexture(64, 64);
    // Wound clockwise on screen: a back face.
    auto drawWith = [&tex](uint32_t flags, bool near) {
        Scene scene;
        scene.beginFrame(Vec3(), 0, 0, 0);
        Vertex v[3] = {camera(-50, -50, near ? -30 : -200), camera(0, 50, -200),
                       camera(50, -50, -200)};
        for (Vertex& x : v) x.outcode = x.cameraZ >= -63 ? VertexOutcode::kNear : 0;
        Face f;
        f.texture = tex.get();
        f.flags = flags;
        for (int i = 0; i < 3; ++i) f.corners[i] = {&v[i], 16 * i, 16 * i};
        f.draw(scene);
        return rastertest::frameHash(*scene.rasterizer);
    };
    const uint64_t empty = rastertest::frameHash(Rasterizer());
    EXPECT_EQ(drawWith(0x2100, false), empty);
    EXPECT_EQ(drawWith(0x2000, false), empty);  // the culled affine path
    EXPECT_NE(drawWith(0x1100, true), empty);   // near-crossing: not culled
    EXPECT_NE(drawWith(0x0000, false), empty);  // no culling at all
}

TEST(FaceClip, PerspectiveFacesAreClippedToTheSidePlanesTheyCross) {
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    RenderQueue& q = *scene.queue;
    // Front-facing, reaching past the left and the bottom edges.
    Vertex v[3];
    const int32_t pts[3][3] = {{-400, -40, -200}, {60, -500, -200}, {60, 60, -200}};
    for (int i = 0; i < 3; ++i) {
        v[i].objectX = pts[i][0];
        v[i].objectY = pts[i][1];
        v[i].objectZ = pts[i][2];
    }
    const int32_t o = q.transformVertices(v, 3);
    ASSERT_EQ(o, VertexOutcode::kLeft | VertexOutcode::kBelow);
    auto tex = rastertest::coordTexture(64, 64);
    Face f;
    f.texture = tex.get();
    f.flags = 0x2100;
    for (int i = 0; i < 3; ++i) f.corners[i] = {&v[i], 0, 0};
    f.draw(scene);
    ASSERT_GE(q.clipCount, 2);
    // Every piece left lies inside both planes (within rounding), and projects
    // onto the screen.
    for (int k = 0; k < q.clipCount; ++k) {
        if (q.clipFaces[k].flags) continue;
        for (int i = 0; i < 3; ++i) {
            const Vertex& c = *q.clipFaces[k].corners[i].vertex;
            for (int p : {RenderQueue::kBottom, RenderQueue::kLeft}) {
                const int64_t d =
                    (int64_t{c.cameraX} * q.planes[p][0] + int64_t{c.cameraY} * q.planes[p][1] +
                     int64_t{c.cameraZ} * q.planes[p][2]) >>
                    16;
                EXPECT_LE(d, 1) << k << " " << i << " plane " << p;
            }
            EXPECT_GE(c.screenX, -1);
            EXPECT_LE(c.screenY, 321);
        }
    }
}

TEST(FaceClip, ShadeModeIsSetPerFaceAndRestored) {
    auto tex = rastertest::coordTexture(256, 256);
    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    Vertex v[3] = {camera(-50, -50, -200), camera(50, -50, -200), camera(0, 50, -200)};
    Face f;
    f.texture = tex.get();
    for (int i = 0; i < 3; ++i) f.corners[i] = {&v[i], 0, 0};
    scene.rasterizer->shadeMode = 0;
    for (uint32_t flags : {0x4000000u, 0x100000u, 0x1000000u, 0x8000000u, 0u}) {
        f.flags = flags;
        f.draw(scene);
        EXPECT_EQ(scene.rasterizer->shadeMode, 0);
    }
    EXPECT_EQ(f.sortKey(), 200);
}

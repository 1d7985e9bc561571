// The strip renderer on a straight hand-made road down -z in front of the camera:
// which faces and sprites it files, with which flags, colours, corners and
// texture coordinates, and what its pools and the window bounds keep it from.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "gfx/TrackStrip.h"

namespace {

constexpr int kRing = 40;
constexpr int32_t kStep = 200;  // between sections along -z
constexpr int32_t kSide = 20;   // between points across: every pair shows its walls
constexpr int32_t kGround = -50;

std::unique_ptr<Texture> solid(int w, int h, uint16_t first, uint16_t rest) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    for (int i = 0; i < w * h; ++i) t->pixels[i] = rest;
    t->pixels[0] = first;
    return t;
}

struct Road {
    Scene scene;
    std::vector<TrackSegment> segments = std::vector<TrackSegment>(kRing);
    SegmentType look;
    uint8_t repeat[kStripUvRepeatCount] = {};
    Vertex vertices[kStripVertexCount];
    std::unique_ptr<Texture> strips[8], walls[4], cover, sprite, stretched;
    TrackStripView view;

    // Section i stands at z = z0 - i * kStep.
    explicit Road(int32_t z0 = 100) {
        for (int i = 0; i < kRing; ++i) {
            for (int p = 0; p < 9; ++p) {
                segments[i].points[p] = Vec3((p - 4) * kSide, kGround, z0 - i * kStep);
            }
        }
        for (int k = 0; k < 8; ++k) {
            strips[k] = solid(64, 32, static_cast<uint16_t>(0x0841 * (k + 1)), 0x7BEF);
            look.stripTextures[k] = strips[k].get();
            look.stripTextureIndex[k] = static_cast<uint8_t>(k);
            repeat[k] = static_cast<uint8_t>(k % 3 + 1);
        }
        for (int w = 0; w < 4; ++w) {
            walls[w] = solid(32, 64, 0xF800, 0xA000);
            look.wallTextures[w] = walls[w].get();
            look.wallTextureIndex[w] = static_cast<uint8_t>(10 + w);
            look.wallHeights[w] = static_cast<int16_t>(32 * (w + 1));
            repeat[10 + w] = 2;
        }
        cover = solid(64, 64, 0x001F, 0x0010);
        sprite = solid(32, 32, 0x07E0, 0x07E0);
        stretched = solid(64, 16, 0xFFE0, 0xFFE0);
        look.coverTexture = cover.get();
        for (int s = 0; s < 2; ++s) {
            look.billboardTextures[s] = sprite.get();
            look.stretchedTextures[s] = stretched.get();
            look.stretchedHeight[s] = 40;
            look.stretchedWindow[s][1] = 63;
        }
        look.billboardPlacement[0] = RoadsidePlacement::kOuter | RoadsidePlacement::kDither;
        look.billboardPlacement[1] = RoadsidePlacement::kMidway | RoadsidePlacement::kAdditive;
        look.billboardHeight[1] = 8;
        view.segments = segments.data();
        view.segmentCount = kRing;
        view.segmentTypes = &look;
        view.segmentTypeCount = 1;
        view.stripUvRepeat = repeat;
        view.fogColour[0] = 0, view.fogColour[1] = 0, view.fogColour[2] = 255;
        view.stripVertices = vertices;
    }

    void submit(int32_t from, int32_t to, bool backward = false, const Vec3& eye = Vec3()) {
        scene.beginFrame(eye, 0, backward ? 1024 : 0, 0);
        scene.queue->submitTrack(view, from, to, Vec3(), scene.rasterizer.get(), &scene, backward);
    }
};

// What one filed face says about itself, by the section and point of each corner.
struct Filed {
    const Face* face;
    int section[3];  // -1 for a wall top
    int point[3];
    bool second;  // from the second half of the face pool
};

struct Collected {
    std::vector<Filed> faces;
    std::vector<const Billboard*> sprites;
    int tops = 0;
};

Collected collect(Road& r) {
    Collected c;
    RenderQueue& q = *r.scene.queue;
    for (int b = 0; b < RenderQueue::kBucketCount; ++b) {
        for (Drawable* d = q.buckets[b]; d; d = d->next) {
            if (auto* f = dynamic_cast<Face*>(d)) {
                Filed x{f, {}, {}, f >= &q.facePool[RenderQueue::kStripFaceCount / 2]};
                for (int k = 0; k < 3; ++k) {
                    // Compared as addresses: the corner may point into another array.
                    const uintptr_t at = reinterpret_cast<uintptr_t>(f->corners[k].vertex);
                    const uintptr_t base = reinterpret_cast<uintptr_t>(r.vertices);
                    const bool strip = at >= base && at < base + sizeof r.vertices;
                    const int i = strip ? static_cast<int>((at - base) / sizeof(Vertex)) : -1;
                    x.section[k] = strip ? i / 9 : -1;
                    x.point[k] = strip ? i % 9 : -1;
                    if (!strip) {
                        const uintptr_t top = reinterpret_cast<uintptr_t>(&q.vertexBlock[0]);
                        c.tops =
                            std::max(c.tops, static_cast<int>((at - top) / sizeof(Vertex)) + 1);
                    }
                }
                c.faces.push_back(x);
            } else if (auto* s = dynamic_cast<Billboard*>(d)) {
                c.sprites.push_back(s);
            }
        }
    }
    return c;
}

// The earlier section of the pair a filed face belongs to.
int pairOf(const Filed& f) {
    int lo = 1 << 20;
    for (int k = 0; k < 3; ++k)
        if (f.section[k] >= 0) lo = std::min(lo, f.section[k]);
    return lo;
}

bool isWall(const Filed& f) {
    return f.section[0] < 0 || f.section[1] < 0 || f.section[2] < 0;
}

TEST(TrackStripRender, EighteenSectionsGiveSeventeenPairsFarToNear) {
    Road r(-150);
    r.submit(1, 18);  // sections 0..17; the farthest pair is (16, 17)
    const Collected c = collect(r);
    std::map<int, std::vector<const Filed*>> byPair;
    for (const Filed& f : c.faces) byPair[pairOf(f)].push_back(&f);
    ASSERT_EQ(byPair.size(), 17u);
    for (auto& [pair, faces] : byPair) {
        const int k = pair;  // forward: the pair index is its earlier section
        const bool far = k >= 14, near = k <= 4;
        int walls = 0, wallsOnZeroSide = 0;
        for (const Filed* f : faces) {
            const uint32_t flags = f->face->flags;
            if (isWall(*f)) {
                ++walls;
                const int p = f->point[0];
                if (p == 0 || p == 1) ++wallsOnZeroSide;
                EXPECT_EQ(flags & ~FaceFlag::kNearClip, near ? 0x10100u : 0x10000u);
                continue;
            }
            if (far) {
                EXPECT_EQ(flags, 0x20200u);
                const uint16_t fogged = f->face->colour;
                // Fog blue 31 against texel blue b: 3/4, 1/2 and 1/4 fog for k = 16, 15, 14.
                const int weight = k - 13;
                const int tb = f->face->texture->pixels[0] & 31;
                const int expect = weight == 3   ? (3 * 31 + tb) / 4
                                   : weight == 2 ? (31 + tb) / 2
                                                 : (31 + 3 * tb) / 4;
                EXPECT_EQ(fogged & 31, expect) << k;
            } else if (near) {
                const int a = std::min({f->point[0], f->point[1], f->point[2]});
                const bool cover = f->face->texture == r.cover.get();
                const uint32_t want = cover ? 0x20100u : (a == 0 || a == 7) ? 0x100u : 0x20100u;
                EXPECT_EQ(flags & ~FaceFlag::kNearClip, want) << k << " " << a;
            } else {
                EXPECT_EQ(flags, 0x20000u) << k;
            }
        }
        // Far pairs: the two point-8 panels only; others all four (two faces each).
        EXPECT_EQ(walls, far ? 4 : 8) << k;
        EXPECT_EQ(wallsOnZeroSide, far ? 0 : 4) << k;
    }
    // Sprites: four per pair that is not far (k = 0..13), none on the far pairs.
    EXPECT_EQ(c.sprites.size(), 4u * 14u);
}

TEST(TrackStripRender, FarColourMixesTheFirstTexelWithTheFog) {
    Road r;
    r.strips[3] = solid(64, 32, 0xF800, 0x1234);  // pure red first texel
    r.look.stripTextures[3] = r.strips[3].get();
    r.submit(1, 18);
    bool seen = false;
    for (const Filed& f : collect(r).faces) {
        if (f.face->texture != r.strips[3].get() || pairOf(f) != 15) continue;
        EXPECT_EQ(f.face->colour, (15 << 11) | 15);  // k = n - 3: half fog (0, 0, 255)
        seen = true;
    }
    EXPECT_TRUE(seen);
}

TEST(TrackStripRender, OneNearPairCornerByCorner) {
    Road r(-300);     // section 0 at z = -300, in front of the camera
    r.submit(1, 10);  // sections 0..9
    const Collected c = collect(r);
    const Texture* road = r.strips[3].get();  // strip a = 4, between points 4 and 5
    int strips = 0, walls = 0, covers = 0;
    for (const Filed& f : c.faces) {
        if (pairOf(f) != 0) continue;
        const Face& face = *f.face;
        if (face.texture == road) {
            ++strips;
            const int32_t u1 = r.repeat[3] * 63 * 16, v1 = 31 * 16;
            if (!f.second) {  // (P4, P5, P4'): v is 0 at point 4 (inner), full at point 5
                EXPECT_EQ(f.point[0], 4);
                EXPECT_EQ(f.point[1], 5);
                EXPECT_EQ(f.point[2], 4);
                EXPECT_EQ(f.section[2], 1);
                EXPECT_EQ(face.corners[0].u, 0);
                EXPECT_EQ(face.corners[0].v, 0);
                EXPECT_EQ(face.corners[1].v, v1);
                EXPECT_EQ(face.corners[2].u, u1);
            } else {  // (P5, P5', P4')
                EXPECT_EQ(f.point[0], 5);
                EXPECT_EQ(f.section[1], 1);
                EXPECT_EQ(face.corners[1].u, u1);
                EXPECT_EQ(face.corners[1].v, v1);
                EXPECT_EQ(face.corners[2].v, 0);
            }
        } else if (face.texture == r.walls[0].get()) {
            ++walls;  // wall 0 on point 8: (P8, P8', T') then (P8, T', T)
            EXPECT_EQ(f.point[0], 8);
            const Vertex* top = face.corners[2].vertex;
            if (!f.second) {
                EXPECT_EQ(f.section[1], 1);
                EXPECT_EQ(top->objectY, kGround + 32);
                EXPECT_EQ(top->objectZ, r.segments[1].points[8].z);
                EXPECT_EQ(face.corners[2].u, 2 * 31 * 16);
                EXPECT_EQ(face.corners[2].v, 63 * 16);
            } else {
                EXPECT_EQ(top->objectZ, r.segments[0].points[8].z);
                EXPECT_EQ(face.corners[2].u, 0);
            }
        } else if (face.texture == r.cover.get()) {
            ++covers;  // (P8, P0, P8') then (P0, P0', P8')
            EXPECT_EQ(f.point[0], f.second ? 0 : 8);
            EXPECT_EQ(face.corners[0].v, f.second ? 0 : 63 * 16);
        }
    }
    EXPECT_EQ(strips, 2);
    EXPECT_EQ(walls, 2);
    EXPECT_EQ(covers, 2);
    // The sprites of pair 0: the dithered one on outer point 8 raised by its texture
    // height, the additive one midway between points 0 and 1.
    Vertex want;
    const RenderQueue& q = *r.scene.queue;
    bool dithered = false, additive = false;
    for (const Billboard* b : c.sprites) {
        if (b->flags == (BillboardFlag::kNearer | BillboardFlag::kDither)) {
            const Vec3 p = q.top().transform(Vec3(4 * kSide, kGround + 32, -300));
            r.scene.rasterizer->projectPoint(p.x, p.y, p.z, want, q.focal);
            if (b->depth == want.depth) {
                dithered = true;
                EXPECT_EQ(b->screenX, want.screenX);
                EXPECT_EQ(b->screenY, want.screenY);
                EXPECT_EQ(b->size, 256);
            }
        }
        if (b->flags == (BillboardFlag::kNearer | BillboardFlag::kAdditive)) {
            const Vec3 p =
                q.top().transform(Vec3((-4 * kSide - 3 * kSide) / 2, kGround + 8 + 32, -300));
            r.scene.rasterizer->projectPoint(p.x, p.y, p.z, want, q.focal);
            if (b->depth == want.depth) additive = b->screenX == want.screenX;
        }
        if (b->flags & BillboardFlag::kStretched) {
            EXPECT_EQ(b->size, 40);
            EXPECT_EQ(b->u1, 63);
        }
    }
    EXPECT_TRUE(dithered);
    EXPECT_TRUE(additive);
}

TEST(TrackStripRender, ReversedLayoutRunsTheRoadTextureTheOtherWay) {
    Road r(-300);
    r.view.reversedLayout = true;
    r.submit(1, 10);
    bool seen = false;
    for (const Filed& f : collect(r).faces) {
        if (f.face->texture != r.strips[3].get() || f.second || pairOf(f) != 2) continue;
        EXPECT_EQ(f.face->corners[0].u, r.repeat[3] * 63 * 16);  // this section
        EXPECT_EQ(f.face->corners[2].u, 0);                      // the next
        seen = true;
    }
    EXPECT_TRUE(seen);
}

TEST(TrackStripRender, NoSpriteAtCameraZMinus64) {
    for (int32_t z : {-64, -65}) {
        Road r(z);
        for (int s = 0; s < 2; ++s) {
            r.look.stretchedTextures[s] = nullptr;
            r.look.billboardHeight[s] = static_cast<int16_t>(-32);  // anchor on the ground
        }
        r.look.billboardPlacement[0] = RoadsidePlacement::kOuter;
        r.look.billboardTextures[1] = nullptr;
        r.submit(1, 10);
        const Collected c = collect(r);
        const bool nearest = std::any_of(c.sprites.begin(), c.sprites.end(),
                                         [](const Billboard* b) { return b->depth < 100; });
        EXPECT_EQ(nearest, z == -65) << z;
    }
}

TEST(TrackStripRender, FilingRule) {
    struct Case {
        const char* what;
        int32_t z0;         // section 0's z
        int from, to;       // strip window
        bool strip, wall;   // whether strip a = 4 and wall 0 of pair 0 are filed
        uint32_t clipFlag;  // what a filed face of pair 0 gets
    };
    const Case cases[] = {
        {"in front", -300, 1, 10, true, true, 0},
        {"a corner near, ordinary pair", -20, 1, 10, true, true, FaceFlag::kNearClip},
        {"a corner near, far pair: the strip goes, the wall stays", -20, 1, 3, false, true,
         FaceFlag::kNearClip},
        {"a corner out of depth", 7000, 1, 10, false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Road r(k.z0);
        r.submit(k.from, k.to);
        bool strip = false, wall = false;
        for (const Filed& f : collect(r).faces) {
            if (pairOf(f) != 0 || f.second) continue;
            if (f.face->texture == r.strips[3].get()) {
                strip = true;
                EXPECT_EQ(f.face->flags & FaceFlag::kNearClip, k.clipFlag);
            }
            if (f.face->texture == r.walls[0].get()) wall = true;
        }
        EXPECT_EQ(strip, k.strip);
        EXPECT_EQ(wall, k.wall);
    }
    // Every corner beyond the same side plane: nothing of the pair is filed.
    Road r(-300);
    for (auto& s : r.segments)
        for (auto& p : s.points) p.x -= 5000;
    r.submit(1, 4);
    EXPECT_TRUE(collect(r).faces.empty());
}

// The pass transforms the window itself (and raises the wall tops from their base
// points' sums): every vertex it uses must be what the queue's transform makes of
// it, with the planes setFocalLength gives and with planes set by hand.
TEST(TrackStripRender, VerticesAreTransformedAsTheQueueDoes) {
    struct Pose {
        int32_t pitch, heading;
        bool handPlanes;
    };
    for (const Pose& pose :
         {Pose{0, 0, false}, Pose{-30, 100, false}, Pose{20, 1990, false}, Pose{-20, 50, true}}) {
        SCOPED_TRACE(testing::Message()
                     << pose.pitch << " " << pose.heading << " " << pose.handPlanes);
        Road r(-100);
        for (int i = 0; i < kRing; ++i)
            for (int p = 0; p < 9; ++p) r.segments[i].points[p].y += (i * 37 + p * 11) % 90;
        RenderQueue& q = *r.scene.queue;
        r.scene.beginFrame(Vec3(30, 40, 0), pose.pitch, pose.heading, 0);
        if (pose.handPlanes) q.planes[RenderQueue::kTop][1] += 3000;
        q.submitTrack(r.view, 1, 18, Vec3(), r.scene.rasterizer.get(), &r.scene, false);
        auto expectSame = [&](const Vertex& got, const Vec3& at) {
            Vertex want;
            want.objectX = at.x, want.objectY = at.y, want.objectZ = at.z;
            q.transformPoints(&want, 1);
            EXPECT_EQ(got.outcode, want.outcode);
            EXPECT_EQ(got.cameraZ, want.cameraZ);
            EXPECT_EQ(got.depth, 0);
            if (want.outcode & VertexOutcode::kOutOfDepth) return;
            EXPECT_EQ(got.cameraX, want.cameraX);
            EXPECT_EQ(got.cameraY, want.cameraY);
        };
        for (int i = 0; i < 18; ++i)
            for (int p = 0; p < 9; ++p) expectSame(r.vertices[i * 9 + p], r.segments[i].points[p]);
        const int tops = collect(r).tops;
        EXPECT_GT(tops, 8);
        for (int t = 0; t < tops; ++t) {
            const Vertex& top = q.vertexBlock[t];
            expectSame(top, Vec3(top.objectX, top.objectY, top.objectZ));
        }
    }
}

// The lane transform of the sections (where the machine has AVX2) gives every strip
// vertex, wall top and filed face the plain form gives: roads with sections out of
// depth beyond the far limit and behind the camera (their camera x and y kept as they
// were), near ones, and points across the side planes, from random poses.
TEST(TrackStripRender, LaneTransformFilesAsThePlainForm) {
    if (!RenderQueue().avx2MeshForms) GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng(13);
    auto pick = [&rng](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    int outOfDepth = 0, nearPoints = 0, filed = 0;
    for (int round = 0; round < 60; ++round) {
        Road lanes, plain;
        plain.scene.queue->avx2MeshForms = false;
        const int32_t z0 = round % 3 == 0 ? pick(-400, 8000) : pick(-400, 100);
        const int32_t step = round % 4 == 1 ? pick(1500, 2600) : pick(150, 400);
        const int32_t spread = round % 5 == 2 ? 4000 : 120;
        for (int i = 0; i < kRing; ++i) {
            for (int p = 0; p < 9; ++p) {
                const Vec3 at(pick(-spread, spread) + (p - 4) * kSide, kGround + pick(-60, 60),
                              z0 - i * step + pick(-50, 50));
                lanes.segments[i].points[p] = plain.segments[i].points[p] = at;
            }
        }
        for (int k = 0; k < kStripVertexCount; ++k) {
            lanes.vertices[k].cameraX = plain.vertices[k].cameraX = 1000 + k;
            lanes.vertices[k].cameraY = plain.vertices[k].cameraY = -1000 - k;
        }
        const Vec3 eye(pick(-100, 100), pick(0, 80), pick(-100, 100));
        const int32_t pitch = pick(-60, 60), heading = pick(-300, 300);
        const bool backward = round % 7 == 3;
        Road* roads[2] = {&lanes, &plain};
        for (Road* r : roads) {
            r->scene.beginFrame(eye, pitch, wrapAdd(heading, backward ? 1024 : 0), 0);
            r->scene.queue->submitTrack(r->view, 1, 19, Vec3(), r->scene.rasterizer.get(),
                                        &r->scene, backward);
        }
        auto same = [&](const Vertex& a, const Vertex& b, int k) {
            ASSERT_EQ(a.cameraX, b.cameraX) << "round " << round << " vertex " << k;
            ASSERT_EQ(a.cameraY, b.cameraY) << "round " << round << " vertex " << k;
            ASSERT_EQ(a.cameraZ, b.cameraZ) << "round " << round << " vertex " << k;
            ASSERT_EQ(a.depth, b.depth) << "round " << round << " vertex " << k;
            ASSERT_EQ(a.outcode, b.outcode) << "round " << round << " vertex " << k;
        };
        for (int k = 0; k < 19 * 9; ++k) {
            same(lanes.vertices[k], plain.vertices[k], k);
            outOfDepth += (lanes.vertices[k].outcode & VertexOutcode::kOutOfDepth) != 0;
            nearPoints += (lanes.vertices[k].outcode & VertexOutcode::kNear) != 0;
        }
        const Collected a = collect(lanes), b = collect(plain);
        ASSERT_EQ(a.tops, b.tops) << "round " << round;
        for (int t = 0; t < a.tops; ++t)
            same(lanes.scene.queue->vertexBlock[t], plain.scene.queue->vertexBlock[t], -t);
        ASSERT_EQ(a.faces.size(), b.faces.size()) << "round " << round;
        for (size_t f = 0; f < a.faces.size(); ++f) {
            ASSERT_EQ(a.faces[f].face - lanes.scene.queue->facePool.get(),
                      b.faces[f].face - plain.scene.queue->facePool.get())
                << "round " << round << " face " << f;
            ASSERT_EQ(a.faces[f].face->flags, b.faces[f].face->flags) << "round " << round;
        }
        ASSERT_EQ(a.sprites.size(), b.sprites.size()) << "round " << round;
        for (size_t k = 0; k < a.sprites.size(); ++k) {
            ASSERT_EQ(a.sprites[k]->screenX, b.sprites[k]->screenX) << "round " << round;
            ASSERT_EQ(a.sprites[k]->screenY, b.sprites[k]->screenY) << "round " << round;
        }
        filed += static_cast<int>(a.faces.size());
    }
    EXPECT_GT(outOfDepth, 100);
    EXPECT_GT(nearPoints, 100);
    EXPECT_GT(filed, 1000);
}

TEST(TrackStripRender, PoolsAndWindowBoundsHold) {
    Road r(-100);
    r.submit(1, 39);  // 39 sections asked for: only 30 are used
    const Collected c = collect(r);
    int deepest = 0;
    for (const Filed& f : c.faces)
        for (int s : f.section) deepest = std::max(deepest, s);
    EXPECT_LE(deepest, kStripSections - 1);
    EXPECT_LE(c.tops, RenderQueue::kStripVertexCount);
    EXPECT_LE(static_cast<int>(c.sprites.size()), RenderQueue::kStripBillboardCount);
    int first = 0, second = 0;
    for (const Filed& f : c.faces) (f.second ? second : first)++;
    EXPECT_LE(first, RenderQueue::kStripFaceCount / 2);
    EXPECT_LE(second, RenderQueue::kStripFaceCount / 2);
    for (auto [from, to] : {std::pair{-1, 10}, std::pair{0, kRing}, std::pair{kRing + 3, 2}}) {
        Road out;
        out.submit(from, to);
        EXPECT_TRUE(collect(out).faces.empty()) << from << " " << to;
    }
}

}  // namespace

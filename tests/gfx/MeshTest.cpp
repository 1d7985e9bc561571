/*
 * Checks how a stored model becomes a mesh that can be drawn, from the bits of one face record to
 * pixels on screen. The tests build an obj::File in memory and either hand it straight to
 * buildModelMesh or write it with writeObj into a test archive and load it by name. The later
 * tests go on to blend keyframes, outline a slice of the vertices, and render a mirrored model
 * through Scene against a stored hash. Faces hold plain pointers to textures, so the tests own the
 * textures beside the meshes that use them. Archive tests must add their files, store the archive
 * and only then load.
 */
#include "gfx/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gfx/MeshOutline.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tests/world/TestWorldObject.h"
#include "tools/BarWriter.h"
#include "tools/ObjWriter.h"

namespace {

// Fills a record in the order the file holds it, without the corner swap objFace makes. uv is read
// as u0, v0, u1, v1, u2, v2 and must hold six values, because the loop steps the iterator without
// checking for the end.
obj::FaceRecord rawFace(uint16_t i0, uint16_t i1, uint16_t i2, uint8_t mode,
                        std::initializer_list<uint8_t> uv) {
    obj::FaceRecord r;
    r.index[0] = i0, r.index[1] = i1, r.index[2] = i2;
    r.mode = mode;
    auto it = uv.begin();
    for (int i = 0; i < 3; ++i) {
        r.u[i] = *it++;
        r.v[i] = *it++;
    }
    return r;
}

// The caller owns the texture and must keep it alive while a mesh uses it. The mapping tests
// depend on its height, since v is measured from the bottom or the middle of the texture.
std::unique_ptr<Texture> plainTexture(int w, int h, uint16_t colour) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    std::fill(t->pixels, t->pixels + w * h, colour);
    return t;
}

// The builders' promise that submitMesh trusts: set, and true of every face.
void expectOwnCorners(const Mesh& m) {
    EXPECT_TRUE(m.ownCorners);
    for (int32_t i = 0; i < m.faceCount; ++i) {
        // The range is half open: one past the last vertex is already outside. A failed ASSERT
        // leaves only this helper, so the calling test carries on.
        for (const FaceCorner& c : m.faces[i].corners) {
            ASSERT_TRUE(c.vertex >= m.vertices.get() && c.vertex < m.vertices.get() + m.vertexCount)
                << "face " << i;
        }
    }
}

// Files go into one archive of the test folder; store() writes it.
class MeshFiles : public ArchiveTestFolder {
  protected:
    void add(const std::string& name, std::vector<uint8_t> bytes) {
        inputs.push_back({name, std::move(bytes)});
    }
    // Call once after the last add() and before the first load, since what is added later is not
    // in the written archive.
    void store() { put("main.bar", writeBar(inputs)); }
    std::vector<BarInput> inputs;
};

}  // namespace

TEST(ObjFormat, FaceRecordBitsAndRoundTrip) {
    // Byte 3 carries the high bits of the indices and the mode. In pairs of bits 0xF5 is 11 11 01
    // 01: the low pairs turn bytes 2 and 3 into 0x102 and 0x103, and the high pairs give 0x301 and
    // mode 3. The other six bytes are u and v by turns, so u[1] is 12 and v[2] is 15.
    const uint8_t b[10] = {1, 2, 3, 0xF5, 10, 11, 12, 13, 14, 15};
    const obj::FaceRecord r = obj::decodeFace(b);
    EXPECT_EQ(r.index[0], 0x301);
    EXPECT_EQ(r.index[1], 0x102);
    EXPECT_EQ(r.index[2], 0x103);
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.u[1], 12);
    EXPECT_EQ(r.v[2], 15);
    uint8_t again[10];
    obj::encodeFace(r, again);
    EXPECT_TRUE(std::equal(b, b + 10, again));

    obj::File f;
    f.coords = {1, -2, 3, -32768, 32767, 0, 5, 6, 7};
    f.faces = {rawFace(0, 1, 2, 2, {1, 2, 3, 4, 5, 6}), rawFace(1023, 2, 0, 1, {9, 9, 9, 9, 9, 9})};
    f.hasExtraB = true;
    f.extraB[0] = 7, f.extraB[3] = 65535;
    const std::vector<uint8_t> bytes = writeObj(f);
    // Four bytes of header, nine coordinates of 2 bytes, two faces of 10, one byte for each of the
    // two extra blocks, and four 16-bit values for the block that is present: 52 in all.
    ASSERT_EQ(bytes.size(), 4 + 18 + 20 + 1 + 1 + 8u);
    obj::File back;
    ASSERT_TRUE(obj::parse(ByteReader(bytes), back, true));
    EXPECT_EQ(back.coords, f.coords);
    ASSERT_EQ(back.faces.size(), 2u);
    EXPECT_EQ(back.faces[1].index[0], 1023);
    EXPECT_EQ(back.faces[0].mode, 2);
    EXPECT_EQ(back.faces[0].v[2], 6);
    EXPECT_FALSE(back.hasExtraA);
    EXPECT_TRUE(back.hasExtraB);
    EXPECT_EQ(back.extraB[3], 65535);
    // The writer stores the winding the reader undoes.
    const uint8_t ua[2] = {1, 2}, ub[2] = {3, 4}, uc[2] = {5, 6};
    // The first two corners change places and take their texture coordinates with them: vertex 7
    // with u 1 lands in slot 1.
    const obj::FaceRecord w = objFace(7, 8, 9, ua, ub, uc, 1);
    EXPECT_EQ(w.index[1], 7);
    EXPECT_EQ(w.index[0], 8);
    EXPECT_EQ(w.u[1], 1);
    // Too short for its counts; an index past 10 bits cannot be written.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 30);
    // Header, coordinates and faces alone need 42 bytes, and the cut file has 30.
    EXPECT_FALSE(obj::parse(ByteReader(cut), back, false));
    // 1023 is the largest index ten bits can hold, and it went through above. For 1024 the writer
    // returns no bytes at all instead of storing a wrapped index.
    f.faces[0].index[0] = 1024;
    EXPECT_TRUE(writeObj(f).empty());
}

TEST(Mesh, MirroredModelTwinsAndMappingModes) {
    // Four vertices, one at x = 0; H = 128.
    obj::File f;
    f.coords = {0, 0, -10, 20, 0, 0, 20, 30, 40, 10, 5, -50};
    f.faces = {rawFace(0, 1, 2, 0, {1, 40, 2, 40, 3, 40}),
               rawFace(1, 2, 3, 2, {8, 20, 8, 20, 8, 20}),
               rawFace(0, 1, 4, 0, {0, 0, 0, 0, 0, 0})};  // index 4 does not exist
    auto body = plainTexture(64, 128, 0x1234);
    auto other = plainTexture(64, 64, 0x4321);
    Texture* list[2] = {body.get(), other.get()};

    Mesh mirrored;
    buildModelMesh(mirrored, f, list, 2, true);
    // Four vertices and three twins: vertex 0 lies on x = 0 and gets none. Twins follow the
    // originals in order, so vertices 1, 2 and 3 have theirs at 4, 5 and 6.
    ASSERT_EQ(mirrored.vertexCount, 7);
    ASSERT_EQ(mirrored.faceCount, 4);  // the bad face and its twin are dropped
    EXPECT_EQ(mirrored.vertices[4].objectX, -20);
    EXPECT_EQ(mirrored.vertices[6].objectX, -10);
    EXPECT_EQ(mirrored.vertices[6].objectZ, -50);
    EXPECT_EQ(mirrorTwin(f, 0), 0);
    EXPECT_EQ(mirrorTwin(f, 3), 6);
    // z runs from -50 to 40 and x reaches 20 on either side, which gives 50, 40 and 20.
    EXPECT_EQ(mirrored.bounds[0], 50);
    EXPECT_EQ(mirrored.bounds[1], 40);
    EXPECT_EQ(mirrored.bounds[2], 20);
    // Stored corners are (i1, i0, i2); the twin face winds (t0, t1, t2).
    const Face& stored = mirrored.faces[0];
    EXPECT_EQ(stored.corners[0].vertex, &mirrored.vertices[1]);
    EXPECT_EQ(stored.corners[1].vertex, &mirrored.vertices[0]);
    // Corner 0 comes from the record's second corner, u 2 and v 40. In a mirrored mesh mode 0
    // halves v and counts it from the middle row, 64: 44 on this side and 84 on the twin, both in
    // sixteenths of a texel.
    EXPECT_EQ(stored.corners[0].v, (64 - 20) * 16);
    EXPECT_EQ(stored.corners[0].u, 2 * 16);
    const Face& twin = mirrored.faces[2];
    EXPECT_EQ(twin.corners[0].vertex, &mirrored.vertices[0]);  // x = 0: its own twin
    EXPECT_EQ(twin.corners[1].vertex, &mirrored.vertices[4]);
    EXPECT_EQ(twin.corners[2].vertex, &mirrored.vertices[5]);
    EXPECT_EQ(twin.corners[0].v, (64 + 20) * 16);
    EXPECT_EQ(stored.texture, body.get());
    EXPECT_EQ(stored.flags, FaceFlag::kReflection);
    // Mode 2: u x 8 and v halved on both sides; texture entry 2 mod 2 = 0.
    EXPECT_EQ(mirrored.faces[1].corners[0].u, 8 << 3);
    EXPECT_EQ(mirrored.faces[1].corners[0].v, (64 - 10) * 16);
    EXPECT_EQ(mirrored.faces[3].corners[0].u, 8 * 8);
    EXPECT_EQ(mirrored.faces[3].corners[0].v, (64 - 10) * 16);

    Mesh plain;
    buildModelMesh(plain, f, list, 2, false);
    EXPECT_EQ(plain.vertexCount, 4);
    EXPECT_EQ(plain.faceCount, 2);
    // Without mirroring the whole height serves one side, so v 40 is not halved and counts from
    // the bottom: 88 x 16 = 1408.
    EXPECT_EQ(plain.faces[0].corners[0].v, (128 - 40) * 16);
    // Both kept only faces of their own vertices, and say so; new arrays unsay it.
    expectOwnCorners(mirrored);
    expectOwnCorners(plain);
    plain.allocate(4, 2);
    EXPECT_FALSE(plain.ownCorners);
}

TEST(Mesh, MappingModeTable) {
    struct Case {
        int h, mode;
        bool mirror;
        int u, v, wantU, wantV, wantTwinU, wantTwinV;
    } cases[] = {
        {64, 1, false, 10, 20, 10 << 3, (32 - 10) * 16, 0, 0},
        {128, 1, true, 10, 20, 10 << 2, (64 - 5) * 16, 10 << 2, (64 - 5) * 16},
        {128, 3, true, 10, 20, 10 << 2, (64 - 5) * 16, 10 * 8, (64 - 10) * 16},
        {128, 0, true, 10, 21, 160, (64 - 10) * 16, 160, (64 + 10) * 16},
    };
    // In the mode 3 row the two sides differ: 40 and 944 on the stored side, 80 and 864 on the
    // twin. The mode 0 row has an odd v to pin the rounding: 21 halves to 10, giving 864 and 1184.
    // The twin columns of the unmirrored row are not checked.
    for (const Case& c : cases) {
        obj::File f;
        f.coords = {5, 0, 0, 6, 0, 0, 7, 0, 0};
        const uint8_t u = static_cast<uint8_t>(c.u), v = static_cast<uint8_t>(c.v);
        f.faces = {rawFace(0, 1, 2, static_cast<uint8_t>(c.mode), {u, v, u, v, u, v})};
        auto t = plainTexture(64, c.h, 1);
        Texture* list[3] = {t.get(), t.get(), t.get()};
        Mesh m;
        buildModelMesh(m, f, list, 3, c.mirror);
        EXPECT_EQ(m.faces[0].corners[0].u, c.wantU) << c.mode;
        EXPECT_EQ(m.faces[0].corners[0].v, c.wantV) << c.mode;
        // Three entries and mode 3 select entry 0, which is marked reflective.
        EXPECT_EQ(m.faces[0].flags, c.mode % 3 == 0 ? FaceFlag::kReflection : 0u) << c.mode;
        if (c.mirror) {
            EXPECT_EQ(m.faces[1].corners[0].u, c.wantTwinU) << c.mode;
            EXPECT_EQ(m.faces[1].corners[0].v, c.wantTwinV) << c.mode;
        }
    }
}

TEST_F(MeshFiles, LoadModelExtrasAndLoadMesh) {
    obj::File f;
    f.coords = {0, 0, 0, 10, 0, 0, 20, 0, 0, 0, 5, 0, -8, 4, 4};
    f.faces = {rawFace(0, 1, 2, 1, {4, 8, 12, 16, 20, 24})};
    f.hasExtraA = true;
    const uint16_t a[6] = {1, 99, 2, 0, 4, 0};
    std::copy(a, a + 6, f.extraA);
    f.hasExtraB = true;
    const uint16_t b[4] = {3, 0, 50, 0};  // 50 names no vertex
    std::copy(b, b + 4, f.extraB);
    add("objects\\car.obj", writeObj(f));
    std::vector<uint8_t> cut = writeObj(f);
    // Five vertices and the header need 34 bytes, so 20 end inside the coordinates.
    cut.resize(20);
    add("objects\\cut.obj", cut);
    store();

    auto t = plainTexture(64, 64, 1);
    Texture* list[1] = {t.get()};
    TestWorldObject o;
    o.loadModel("objects\\car.obj", list, 1, true);
    ASSERT_TRUE(o.model);
    EXPECT_EQ(o.model->vertexCount, 8);
    o.loadModelExtras("objects\\car.obj", true);
    // With mirroring, block A supplies only the first index of each pair and the twin is looked
    // up, so 99 is never used: 1, 2 and 4 pair with 5, 6 and 7. From block B, vertex 3 has x = 0
    // and is its own twin, and 50 becomes a pair of zeros.
    const int32_t want[10] = {1, 5, 2, 6, 4, 7, 3, 3, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(o.modelExtras[i], want[i]) << i;
    for (int i = 1; i < 10; i += 2) {
        EXPECT_EQ(o.model->vertices[o.modelExtras[i]].objectX,
                  -o.model->vertices[o.modelExtras[i - 1]].objectX);
    }
    o.loadModelExtras("objects\\car.obj", false);
    EXPECT_EQ(o.modelExtras[1], 0);  // 99 is not a vertex
    EXPECT_EQ(o.modelExtras[8], 0);

    std::unique_ptr<Mesh> m(loadMesh("objects\\car.obj", list, 1, true));
    ASSERT_TRUE(m);
    // The last argument adds no twins here, unlike in loadModel. Texture coordinates are also
    // plain: corner 0 takes the record's second pair, 12 and 16, times 8, with no flip of v and no
    // reflection flag.
    EXPECT_EQ(m->vertexCount, 5);
    EXPECT_EQ(m->bounds[2], 0);
    EXPECT_EQ(m->faces[0].corners[0].u, 12 * 8);
    EXPECT_EQ(m->faces[0].corners[0].v, 16 * 8);
    EXPECT_EQ(m->faces[0].flags, 0u);
    expectOwnCorners(*m);
    expectOwnCorners(*o.model);

    // The mini mode quarters what is read.
    setMeshQuarterSize(true);
    // The setting outlasts the call, so it is turned off straight after the load to leave later
    // models at full size. Here -8 becomes -2 and 20 becomes 5.
    o.loadModel("objects\\car.obj", list, 1, false);
    setMeshQuarterSize(false);
    EXPECT_EQ(o.model->vertices[4].objectX, -2);
    EXPECT_EQ(o.model->vertices[2].objectX, 5);

    // A missing or cut file: an empty model, zero extras.
    o.loadModel("objects\\none.obj", list, 1, true);
    EXPECT_EQ(o.model->vertexCount, 0);
    EXPECT_EQ(o.model->faceCount, 0);
    o.loadModelExtras("objects\\cut.obj", true);
    for (int32_t e : o.modelExtras) EXPECT_EQ(e, 0);
    // A failed load still returns a mesh for the caller to own, so failure shows in the counts and
    // not as a null pointer.
    std::unique_ptr<Mesh> none(loadMesh("objects\\cut.obj", list, 1, false));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->faceCount, 0);
}

TEST_F(MeshFiles, KeyframesBlendAndCache) {
    obj::File base;
    base.coords = {0, 0, 0, 100, 0, 0};
    add("objects\\anim.obj", writeObj(base));
    for (int i = 0; i < 6; ++i) {
        obj::File f;
        f.coords = {static_cast<int16_t>(i * 100), static_cast<int16_t>(-i * 7), 3, 1, 1, 1};
        if (i == 2) f.coords.resize(3);  // one vertex short: only the common part
        char name[64];
        std::snprintf(name, sizeof name, "objects\\anim%02d.obj", i);
        add(name, writeObj(f));
    }
    store();
    std::unique_ptr<Mesh> m(loadMesh("objects\\anim.obj", nullptr, 0, false));
    m->loadMorphFrames(6, "objects\\anim");
    ASSERT_EQ(m->frameCount, 6);
    // Frames lie one after another, vertexCount entries each, so this is frame 2, vertex 1. Its
    // file was one vertex short, and 100 is the x from anim.obj.
    EXPECT_EQ(m->frames[2 * 2 + 1].x, 100);  // kept the mesh's own position

    // The weight is in 4096ths of the way from a to b and is clamped to 0..4096: 5000 gives frame
    // 3 itself and -3 gives frame 1. Halfway, x goes from 100 to 200 and y from -7 to -14.
    struct Case {
        int a, b, w;
        int32_t x, y;
    } cases[] = {
        {0, 1, 1024, 25, -1},  // -7 x 1024 / 4096 truncates toward zero
        {1, 3, 2048, 200, -14},
        {1, 3, 5000, 300, -21},
        {1, 3, -3, 100, -7},
    };
    for (const Case& c : cases) {
        m->setKeyframes(c.a, c.b, c.w);
        EXPECT_EQ(m->vertices[0].objectX, c.x) << c.w;
        EXPECT_EQ(m->vertices[0].objectY, c.y) << c.w;
    }
    // The same arguments again do nothing, even when the vertices were changed.
    m->vertices[0].objectX = 12345;
    // The last case passed -3, which was clamped to 0, so the mesh sees the same weight again and
    // leaves the vertices alone.
    m->setKeyframes(1, 3, 0);
    EXPECT_EQ(m->vertices[0].objectX, 12345);
    m->setKeyframes(1, 9, 0);  // no frame 9
    EXPECT_EQ(m->vertices[0].objectX, 12345);

    // 1024 x frame 0 + 2048 x frame 4 + 1024 x frame 5, >> 12.
    m->blendThreeFrames(5, 1024, 2048, 1024);
    EXPECT_EQ(m->vertices[0].objectX, (2048 * 400 + 1024 * 500) >> 12);
    // The sum is -93184, or -22.75 in whole units. The shift rounds it down to -23, where the
    // division in setKeyframes would give -22.
    EXPECT_EQ(m->vertices[0].objectY, -23);  // floor of (-57344 - 35840) / 4096
    EXPECT_EQ(m->cachedWeight, 0);
}

TEST(MeshOutline, HullCases) {
    auto mesh = [](std::vector<std::pair<int, int>> xy) {
        auto m = std::make_unique<Mesh>();
        m->allocate(static_cast<int>(xy.size()), 0);
        for (size_t i = 0; i < xy.size(); ++i) {
            m->vertices[i].objectX = xy[i].first;
            m->vertices[i].objectY = xy[i].second;
            // z is the vertex number, so a slice by z picks vertices by index.
            m->vertices[i].objectZ = static_cast<int32_t>(i);
        }
        return m;
    };
    // Hulls start at the leftmost point, the lowest one on a tie, and run counter-clockwise with y
    // up. Points inside an edge are left out, so three in a line give just the two ends.
    struct Case {
        std::vector<std::pair<int, int>> points;
        std::vector<int32_t> hull;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, {0, 1, 2, 3}},
        {{{0, 0}, {5, 0}, {10, 0}}, {0, 2}},
        {{{3, 1}, {3, 9}, {3, 4}}, {0, 1}},
        {{{2, 2}}, {0}},
        {{{0, 0}, {4, 4}, {8, 0}, {4, -4}, {4, 0}, {2, 1}}, {0, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        auto m = mesh(c.points);
        // The limits are passed high first, and lo still comes out as the smaller one.
        MeshOutline o(*m, 0, 100, -100);
        EXPECT_EQ(o.indices, c.hull) << c.points.size();
        EXPECT_EQ(o.count, static_cast<int32_t>(c.hull.size()));
        EXPECT_EQ(o.lo, -100);
    }
    // Only the slice: z 1..4 of the square drops corner 0; the centre is then on the
    // hull's edge and left out.
    auto m = mesh(cases[0].points);
    MeshOutline slice(*m, 0, 1, 4);
    EXPECT_EQ(slice.indices, (std::vector<int32_t>{3, 1, 2}));
    // Refilter thins the outline it already has and does not go back to the mesh. Dropping corner
    // 1 from {3, 1, 2} leaves {3, 2}, although the centre, vertex 4, has a z within 2..9 and would
    // be a corner of a hull built afresh.
    slice.refilter(*m, 0, 2, 9);
    EXPECT_EQ(slice.indices, (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(slice.lo, 2);
}

TEST(Mesh, MirroredModelRendersSymmetric) {
    // A half wedge (x >= 0) mirrored into a whole one, seen head on.
    obj::File f;
    f.coords = {0, 40, -60, 0, -30, -60, 50, -30, -40, 0, 40, 50, 0, -30, 60, 50, -30, 40};
    const uint8_t t0[2] = {0, 0}, t1[2] = {20, 0}, t2[2] = {20, 20};
    f.faces = {objFace(0, 1, 2, t0, t1, t2, 0), objFace(0, 2, 5, t0, t1, t2, 0),
               objFace(0, 5, 3, t0, t1, t2, 0)};
    // The colour must not be 0, because the row scan below takes every nonzero pixel as part of
    // the model.
    auto t = plainTexture(64, 64, 0x7BEF);
    Texture* list[1] = {t.get()};
    Mesh m;
    buildModelMesh(m, f, list, 1, true);

    Scene scene;
    auto render = [&](int heading) {
        scene.rasterizer->clear(0);
        scene.beginFrame(Vec3(0, 0, 260), 0, heading, 0);
        scene.queue->submitMesh(m.vertices.get(), m.vertexCount, m.faces.get(), m.faceCount,
                                scene.rasterizer.get(), 1, false);
        scene.flush();
    };
    render(0);
    const uint16_t* px = scene.rasterizer->colourBuffer;
    // Each row's lit run sits symmetric about the centre, within the one pixel the
    // fill rule may give either way.
    int rows = 0;
    for (int y = 0; y < 320; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < 240; ++x) {
            if (px[y * 240 + x] == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        ++rows;
        // Column x mirrors to 239 - x, so a run from 100 to 139 compares 100 with 100.
        EXPECT_LE(std::abs(first - (239 - last)), 1) << y;
    }
    // Empty rows are skipped above, so without this a blank picture would pass.
    EXPECT_GT(rows, 60);
    // Written before the hash is compared, so the picture is there to look at when the hash
    // differs.
    testpng::write565(KORVANE_BINARY_DIR "/mesh_mirrored.png", px, 240, 320, 2);
    // The frame that was looked at; a change must be looked at again.
    EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), 0xaa2290c8e1e9d955ull)
        << "see mesh_mirrored.png";
}

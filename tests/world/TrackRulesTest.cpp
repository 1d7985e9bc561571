// The track's rules without its files: windows, turns, object records, classes,
// the texture cache, mesh submission; then one table of malformed files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/world/TrackFixture.h"
#include "world/Track.h"

namespace {

// Windows reach unequal distances before and behind the camera. Looking forward, strips run from
// -2 to +15, traffic from -3 to +11 and objects from -5 to +15; looking back, the same distances
// change sides. On a ring of 100 with the camera at 0, -2 wraps to 98, so a window's start can be
// greater than its end.
TEST(TrackRules, SegmentWindows) {
    Track t;
    t.segmentCount = 100;
    const SegmentWindow f = t.segmentWindow(0, false);
    EXPECT_EQ(f.stripFrom, 98);
    EXPECT_EQ(f.stripTo, 15);
    EXPECT_EQ(f.trafficFrom, 97);
    EXPECT_EQ(f.trafficTo, 11);
    EXPECT_EQ(f.objectFrom, 95);
    EXPECT_EQ(f.objectTo, 15);
    // Camera 10 looking back: strips start at 10 - 15 = -5, wrapped to 95, and end at 10 + 2 = 12.
    const SegmentWindow b = t.segmentWindow(10, true);
    EXPECT_EQ(b.stripFrom, 95);
    EXPECT_EQ(b.stripTo, 12);
    EXPECT_EQ(b.trafficFrom, 99);
    EXPECT_EQ(b.trafficTo, 13);
    EXPECT_EQ(b.objectFrom, 95);
    EXPECT_EQ(b.objectTo, 15);
    EXPECT_TRUE(b.backward);
    // The camera starts at -1: wrapped into the ring first.
    const SegmentWindow w = t.segmentWindow(-1, false);
    EXPECT_EQ(w.cameraSegment, 99);
    EXPECT_EQ(w.stripFrom, 97);
    // A camera past the end wraps too: 199 becomes 99, and 99 - 2 = 97.
    EXPECT_EQ(t.segmentWindow(199, false).stripFrom, 97);
}

// Segment 0 of a mirrored object becomes n: inside a window only when it wraps.
TEST(TrackRules, ReverseObjectSegments) {
    // A mirrorCount of 0 means the forward direction; otherwise it is the segment count from which
    // the file's segment is subtracted.
    struct Case {
        uint16_t file;
        int32_t mirrorCount;
        int32_t loaded;
    };
    // Worked on a ring of 200: 5 mirrors to 195, and 0 to 200, which is kept and not wrapped.
    // Forward, 200 is still accepted while 201 becomes 9999. In reverse 250 would give -50, which
    // is off the ring and becomes 9999 as well. The value 0xffff is left alone in either
    // direction.
    const Case cases[] = {
        {5, 200, 195}, {0xffff, 200, 0xffff}, {0, 200, 200},    {5, 0, 5},
        {200, 0, 200}, {201, 0, 9999},        {250, 200, 9999},
    };
    for (const Case& c : cases) {
        trackfile::Objects file;
        trackfile::ObjectRecord rec;
        rec.segment = c.file;
        file.objects.push_back(rec);
        const std::vector<uint8_t> bytes = writeTrackObjects(file);
        // The reader starts behind the file header, because read() takes a single object record.
        ByteReader r(bytes.data() + trackfile::kObjectsHeaderSize,
                     bytes.size() - trackfile::kObjectsHeaderSize);
        const uint8_t classes[1] = {0};
        TrackObject o;
        ASSERT_TRUE(o.read(r, classes, 0, c.mirrorCount, 200));
        EXPECT_EQ(o.segment, c.loaded) << c.file << " " << c.mirrorCount;
    }
    // The window runs from 190 over the end of the ring to 5, and 200 lies above its start.
    EXPECT_TRUE(segmentInWindow(200, 190, 5));
    EXPECT_FALSE(segmentInWindow(200, 10, 30));
    EXPECT_TRUE(segmentInWindow(20, 10, 30));
    // The start of a window is itself outside it.
    EXPECT_FALSE(segmentInWindow(10, 10, 30));
}

// A hand-made ring: a regular polygon with one bend left and one right of the same size.
TEST(TrackRules, TurnsHaveTheSignOfTheirSide) {
    Track t;
    const int n = 24;
    // The loader refuses a road of 23 segments, as the table of malformed files shows; 24 are
    // enough.
    t.segmentCount = n;
    t.segments.reset(new TrackSegment[n]);
    // Stretch i runs from centre i to i + 1; turns[i + 1] is added before it.
    const int32_t turns[n] = {0, 0, 0, 0, 0, 512, 0, 0, 0, 0, -256, 256,
                              0, 0, 0, 0, 0, 512, 0, 0, 0, 0, 0,    0};
    int64_t x = 0, z = 0;
    int32_t h = 0;
    for (int i = 0; i < n; ++i) {
        // Nine points 60 apart along x, from -240 to 240, with point 4 on the centre line. The
        // offsets are the same in each segment, so each of the nine lines has stretches as long as
        // those of the centre line and none falls under the shortest length allowed.
        for (int p = 0; p < 9; ++p)
            t.segments[i].points[p] = Vec3(int32_t(x) + (p - 4) * 60, 0, int32_t(z));
        // The heading changes before the step is taken, so the bend between stretches i and i + 1
        // is found in turns[i + 2].
        h += turns[(i + 1) % n];
        x += (int64_t{1000} * fixSin(h)) / kUnit;
        z += (int64_t{1000} * fixCos(h)) / kUnit;
    }
    ASSERT_TRUE(t.buildSegmentGeometry());
    // The turn is the cosine of the angle between successive stretches, with 4096 for one, and its
    // sign tells the side. A straight therefore has the full 4096, not zero.
    EXPECT_EQ(t.segments[0].turn, 4096);
    EXPECT_EQ(t.segments[2].turn, 4096);
    // Segment 8 turns 45 degrees one way, segment 9 as far the other way.
    EXPECT_EQ(t.segments[8].turn, -t.segments[9].turn);
    // Without this the check above would also pass with both turns at zero.
    EXPECT_NE(t.segments[8].turn, 0);
    // A step of 256 in heading is 45 degrees, and 4096 * 0.7071 = 2896. The margin of 8 allows for
    // positions cut to whole units and for the sine table.
    EXPECT_NEAR(std::abs(t.segments[9].turn), 2896, 8);       // cos 45
    EXPECT_EQ(t.segments[1].length, tableSqrt(1000 * 1000));  // the table truncates: 999
    // The reciprocal is kept with 20 fraction bits: 1048576 / 999 = 1049. A length of zero could
    // not be divided by, and the loader refuses stretches that are far too short.
    EXPECT_EQ(t.segments[1].inverseLength, 0x100000 / t.segments[1].length);
    EXPECT_EQ(t.segments[1].heading, 0);
    // The slope of a level segment is the identity.
    EXPECT_EQ(t.segments[1].slope, Matrix34::identity());
}

// Long stretches: the shifted differences pass 32 bits; a climb tilts the slope.
TEST(TrackRules, GeometryOfLongAndClimbingStretches) {
    Track t;
    const int n = 24;
    t.segmentCount = n;
    t.segments.reset(new TrackSegment[n]);
    for (int i = 0; i < n; ++i) {
        // The division drops the remainder, so the angles may be spaced a little unevenly. The
        // checks below are lower limits for that reason.
        const int32_t a = i * kFullTurn / n;
        const int64_t r = 150000;  // stretches of about 39,000 units
        for (int p = 0; p < 9; ++p) {
            // Segment 3 alone is raised, by 4000, so that the rest of the ring stays level.
            t.segments[i].points[p] =
                Vec3(static_cast<int32_t>(r * fixSin(a) / kUnit) + p * 40, i == 3 ? 4000 : 0,
                     static_cast<int32_t>(r * fixCos(a) / kUnit));
        }
    }
    ASSERT_TRUE(t.buildSegmentGeometry());
    // The chord of a 24-sided ring is 2 * 150000 * sin 7.5 degrees, about 39,158.
    EXPECT_GT(t.segments[0].length, 38900);
    EXPECT_GT(std::abs(t.segments[0].turn), 3950);  // cos 15 degrees: 3956
    EXPECT_GT(t.segments[3].pitch, 0);
    EXPECT_NE(t.segments[3].slope, Matrix34::identity());
    // The slope is a rotation, whose inverse is its transpose; each element is compared with the
    // one across the diagonal.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.segments[3].slopeInverse.r[r][c], t.segments[3].slope.r[c][r]);
}

TEST(TrackRules, BreakableClassesByNameEnding) {
    struct Case {
        const char* name;
        int32_t cls;
    };
    // Only the end of the name counts, so a folder or prefix before it changes nothing and a
    // further ".old" after it gives class 0. Case matters: "Bag_roches" is class 1 and
    // "bag_roches" class 0.
    const Case cases[] = {
        {"tracks\\track07\\Lon_banc.rle", 3},
        {"tracks\\track07\\banc.rle", 3},
        {"x\\table.rle", 3},
        {"x\\poubel2.rle", 2},
        {"x\\hotdog.rle", 2},
        {"x\\Lon_jardi.rle", 1},
        {"x\\Bag_roches.rle", 1},
        {"x\\bag_roches.rle", 0},
        {"x\\D-bg.rle", 1},
        {"x\\house.rle", 0},
        {"x\\banc.rle.old", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(breakableClassOf(c.name), c.cls) << c.name;
    EXPECT_EQ(Track::pickupKind('N'), 0);
    EXPECT_EQ(Track::pickupKind('Q'), 1);
    EXPECT_EQ(Track::pickupKind('K'), 2);
    // A type that is no pickup gives -1, so the result must be checked before it serves as an
    // index.
    EXPECT_EQ(Track::pickupKind('D'), -1);
}

TEST(TrackRules, TextureNamesAndTheCache) {
    // Each name is a length byte followed by that many characters, without a closing zero. The
    // folder and the ".rle" ending are added by readTextureName.
    const uint8_t bytes[] = {3, 'a', 'b', 'c', 5, 'x'};
    ByteReader r(bytes, sizeof bytes);
    std::string path;
    EXPECT_TRUE(readTextureName(r, trackFolder(7), path));
    EXPECT_EQ(path, "tracks\\track07\\abc.rle");
    EXPECT_FALSE(readTextureName(r, trackFolder(7), path));  // five characters promised, one there

    trackfixture::DataFolder data(trackfixture::files(false));
    TextureCache cache;
    Texture* a = cache.findOrLoad("tracks\\track16\\fx_sign.rle");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->height, 64);  // loaded doubled in height
    EXPECT_EQ(cache.findOrLoad("tracks\\track16\\fx_sign.rle"), a);
    EXPECT_NE(cache.findOrLoad("TRACKS\\track16\\fx_sign.rle"), a);  // names compare exactly
    // Fills the cache from its present count to its capacity with names that differ, each taking
    // an entry. A file that cannot be found still gives a texture and uses up its place.
    for (int i = cache.count; i < TextureCache::kCapacity; ++i) {
        EXPECT_NE(cache.findOrLoad("missing" + std::to_string(i)), nullptr);
    }
    // A full cache refuses a new name with null, so callers must be ready for that. Names it
    // already holds are still found, at the same address as before.
    EXPECT_EQ(cache.findOrLoad("one more"), nullptr);
    EXPECT_EQ(cache.findOrLoad("tracks\\track16\\fx_sign.rle"), a);
}

TEST(TrackRules, ObjectMeshSubmission) {
    auto narrow = std::make_unique<Texture>(), wide = std::make_unique<Texture>();
    narrow->allocate(32, 32);
    wide->allocate(64, 32);
    // Entries past the first two are null; the faces name textures 0 and 1 only.
    Texture* textures[128] = {narrow.get(), wide.get()};
    TrackObject o;
    o.vertexCount = 3;
    // Three numbers to a vertex, x, y and z in file units, not yet multiplied by 4.
    o.vertices = {0, 0, -100, 10, 0, -100, 0, 10, -100};
    trackfile::ObjectFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.uv[0][0] = 1, f.uv[0][1] = 2, f.uv[1][0] = 3, f.uv[1][1] = 4, f.uv[2][0] = 5, f.uv[2][1] = 6;
    o.faces = {f, f};
    o.faces[1].texture = 1;
    // The counts are set by hand here because no record is read; they must agree with the arrays.
    o.faceCount = 2;

    Scene scene;
    // Filed as the camera-space tests decide (on the screen the faces turn away: the
    // queue's screen tests would leave them out).
    scene.queue->screenDrops = false;
    scene.beginFrame(Vec3(), 0, 0, 0);
    o.submitMesh(scene, textures);
    // The pools are counted as used; the mesh's own faces and vertices are filed.
    ASSERT_EQ(scene.vertexPoolUsed, 3);
    ASSERT_EQ(scene.facePoolUsed, 2);
    ASSERT_EQ(o.meshFaceCount, 2);
    const Face& a = o.meshFaces[0];
    // The first two corners change places when the mesh is built, and their texture coordinates go
    // with them. Corner 0 is therefore b, with u = 3 shifted to 24, and corner 1 is a, with v = 2
    // shifted to 16.
    EXPECT_EQ(a.corners[0].vertex, &o.meshVertices[1]);  // b, a, c
    EXPECT_EQ(a.corners[1].vertex, &o.meshVertices[0]);
    EXPECT_EQ(a.corners[2].vertex, &o.meshVertices[2]);
    EXPECT_EQ(a.corners[0].u, 3 << 3);  // 32 wide: shift 3
    EXPECT_EQ(a.corners[1].v, 2 << 3);
    EXPECT_EQ(o.meshFaces[1].corners[2].u, 5 << 4);  // else 4
    // Vertex 1 has x = 10 in the file, which is 40 in world units.
    EXPECT_EQ(o.meshVertices[1].objectX, 40);
    EXPECT_EQ(a.texture, narrow.get());
    EXPECT_EQ(a.filedFrame, scene.queue->frame);
    EXPECT_EQ(o.meshFaces[1].filedFrame, scene.queue->frame);  // double-sided

    // A list naming other textures gives them, with their coordinates, the next frame.
    Texture* swapped[128] = {wide.get(), narrow.get()};
    scene.beginFrame(Vec3(), 0, 0, 0);
    o.submitMesh(scene, swapped);
    EXPECT_EQ(a.texture, wide.get());
    EXPECT_EQ(a.corners[0].u, 3 << 4);
    EXPECT_EQ(o.meshFaces[1].texture, narrow.get());
    EXPECT_EQ(o.meshFaces[1].corners[2].u, 5 << 3);
    EXPECT_EQ(a.filedFrame, scene.queue->frame);
    // A corner past the vertices (filled by hand) is never filed.
    o.faces[1].c = 3;
    // The mesh has corners of its own, so a change to the object's faces needs a rebuild to reach
    // it. The reference taken above is not used again after this.
    o.buildMesh();
    scene.beginFrame(Vec3(), 0, 0, 0);
    o.submitMesh(scene, textures);
    EXPECT_EQ(o.meshFaces[0].filedFrame, scene.queue->frame);
    // With three vertices the last valid index is 2. The bad corner is left null and its whole
    // face is skipped, while the other face is still filed.
    EXPECT_EQ(o.meshFaces[1].corners[2].vertex, nullptr);
    EXPECT_NE(o.meshFaces[1].filedFrame, scene.queue->frame);

    // Full pools: nothing is drawn; vertices already taken stay taken.
    scene.beginFrame(Vec3(), 0, 0, 0);
    // One face is free and the mesh needs two, so neither is taken. The vertices are claimed
    // before the faces, which is why their count still rises to 3.
    scene.facePoolUsed = Scene::kFacePoolSize - 1;
    o.submitMesh(scene, textures);
    EXPECT_EQ(scene.vertexPoolUsed, 3);
    EXPECT_EQ(scene.facePoolUsed, Scene::kFacePoolSize - 1);
    // Two vertices are free and three are needed: none is taken and the object is given up before
    // the faces.
    scene.vertexPoolUsed = Scene::kVertexPoolSize - 2;
    o.submitMesh(scene, textures);
    EXPECT_EQ(scene.vertexPoolUsed, Scene::kVertexPoolSize - 2);
}

// Malformed fixture files: refused (not loaded) or made safe.
TEST(TrackRules, MalformedFiles) {
    using trackfixture::File;
    const char* cfg = "tracks\\track16\\track16.cfg";
    const char* trk = "tracks\\track16\\track16.trk";
    const char* bg = "tracks\\track16\\track16.bg";
    // Returns a function that writes a fresh configuration with one change into the file list. The
    // inner lambda captures by value because it is run later from the table, when the helper's own
    // parameter is gone.
    auto withConfig = [&](std::function<void(trackfile::Config&)> change) {
        return [=](std::vector<File>& files) {
            trackfile::Config c = trackfixture::config(false);
            change(c);
            for (File& f : files)
                if (f.name == cfg) f.bytes = writeTrackConfig(c);
        };
    };
    auto withRoad = [&](std::function<void(trackfile::Road&)> change) {
        return [=](std::vector<File>& files) {
            trackfile::Road r = trackfixture::road();
            change(r);
            for (File& f : files)
                if (f.name == trk) f.bytes = writeTrackRoad(r);
        };
    };
    // Objects are placed from the unchanged road, so a case here alters the object file alone.
    auto withObjects = [&](std::function<void(trackfile::Objects&)> change) {
        return [=](std::vector<File>& files) {
            trackfile::Objects o = trackfixture::objects(trackfixture::road());
            change(o);
            for (File& f : files)
                if (f.name == bg) f.bytes = writeTrackObjects(o);
        };
    };
    auto cut = [&](const char* name, size_t keep) {
        return [=](std::vector<File>& files) {
            // The minimum keeps a short file as it is; resize alone would lengthen it with zeros.
            for (File& f : files)
                if (f.name == name) f.bytes.resize(std::min(f.bytes.size(), keep));
        };
    };
    auto drop = [&](const char* name) {
        return [=](std::vector<File>& files) {
            // The file is renamed, not removed, so the loader does not find it while the others
            // stay in place.
            for (File& f : files)
                if (f.name == name) f.name = "elsewhere";
        };
    };
    // The check runs only for a track that loads, and may be null where the refusal itself is the
    // whole result.
    struct Case {
        const char* what;
        std::function<void(std::vector<File>&)> change;
        bool loads;
        std::function<void(const Track&)> check;
    };
    const Case cases[] = {
        {"no configuration", drop(cfg), false, nullptr},
        {"no road", drop(trk), false, nullptr},
        {"no objects", drop(bg), false, nullptr},
        {"configuration cut short", cut(cfg, 200), false, nullptr},
        {"road cut short", cut(trk, 400), false, nullptr},
        {"objects cut short", cut(bg, 300), false, nullptr},
        {"23 segments", withRoad([](trackfile::Road& r) {
             // The point count is changed along with the segments, to 23 * 9 = 207, so the two
             // still agree and the number of segments is what remains to refuse.
             r.segments.resize(23);
             r.pointCount = 23 * 9;
         }),
         false, nullptr},
        {"a look index of 128", withRoad([](trackfile::Road& r) { r.segments[4].look = 128; }),
         false, nullptr},
        {"two centre points 15 units apart", withRoad([](trackfile::Road& r) {
             // Lays segment 6 on segment 5 in x and z, keeping its heights, then moves the centre
             // point by 3 file units. The stretch between them is left almost without length.
             for (int p = 0; p < 9; ++p) {
                 for (int c : {0, 2}) r.segments[6].points[p][c] = r.segments[5].points[p][c];
             }
             r.segments[6].points[4][0] = static_cast<int16_t>(r.segments[6].points[4][0] + 3);
         }),
         false, nullptr},
        {"a wall line 12 units long", withRoad([](trackfile::Road& r) {
             r.segments[7].points[1][0] = r.segments[6].points[1][0];
             r.segments[7].points[1][2] = static_cast<int16_t>(r.segments[6].points[1][2] + 3);
         }),
         false, nullptr},
        {"an object count past the bytes",
         [&](std::vector<File>& files) {
             // The first two bytes hold the object count, which becomes 65535 with far fewer
             // records behind it.
             for (File& f : files)
                 if (f.name == bg) f.bytes[0] = 0xff, f.bytes[1] = 0xff;
         },
         false, nullptr},
        {"a texture index past the strip list", withConfig([](trackfile::Config& c) {
             c.looks[0].strip[2] = 99;
             c.looks[0].wallTexture[1] = 50;
         }),
         true,
         [](const Track& t) {
             // An index past the strip list counts as no texture and the track still loads, unlike
             // a look index out of range, which refuses the whole road.
             EXPECT_EQ(t.segmentTypes[0].stripTextures[2], nullptr);
             EXPECT_EQ(t.segmentTypes[0].wallTextures[1], nullptr);
         }},
        {"faces naming missing vertices", withObjects([](trackfile::Objects& o) {
             // Each face with a corner past the vertices is left out by itself; the object stays
             // with the other ten.
             o.objects[0].faces[0].c = 200;
             o.objects[0].faces[1].a = 8;
         }),
         true, [](const Track& t) { EXPECT_EQ(t.objects[0].faceCount, 10); }},
        {"no object textures", withConfig([](trackfile::Config& c) { c.objectTextures.clear(); }),
         true,
         [](const Track& t) {
             // With no texture to point at, the object loses its faces, and its class with them:
             // in the full fixture it is class 3.
             EXPECT_EQ(t.objects[5].faceCount, 0);
             EXPECT_EQ(t.objects[5].objectClass, 0);
         }},
        {"texture indices past the object textures", withObjects([](trackfile::Objects& o) {
             for (auto& f : o.objects[5].faces) f.texture = 7;  // 7 mod 6 = 1, the chair
         }),
         true,
         [](const Track& t) {
             EXPECT_EQ(t.objects[5].faces[0].texture, 1);
             EXPECT_EQ(t.objects[5].objectClass, 3);
         }},
        {"objects off the ring", withObjects([](trackfile::Objects& o) {
             o.objects[0].segment = 41;  // an obstacle: removed, blocks nothing
             o.objects[1].segment = 40;  // n stays
         }),
         true,
         [](const Track& t) {
             // Reverse is off here, so 41 is past n = 40 and is removed before lanes are marked.
             EXPECT_EQ(t.objects[0].segment, TrackObject::kRemoved);
             EXPECT_EQ(t.objects[1].segment, 40);
             for (int s = 0; s < t.segmentCount; ++s) EXPECT_EQ(t.segments[s].laneBlocked, 0);
         }},
        {"an obstacle in every window",
         withObjects([](trackfile::Objects& o) { o.objects[0].segment = 0xffff; }), true,
         [](const Track& t) {
             // An object in every window has no segment of its own around which lanes could be
             // marked.
             for (int s = 0; s < t.segmentCount; ++s) EXPECT_EQ(t.segments[s].laneBlocked, 0);
         }},
        {"a ramp with too few vertices", withObjects([](trackfile::Objects& o) {
             o.objects[1].vertices.resize(6);
             o.objects[1].faces.clear();
         }),
         true,
         [](const Track& t) {
             // The ramp vector is worked out from vertices, so with too few of them it is zero, as
             // is a vertex asked for past the end.
             EXPECT_EQ(t.objects[1].rampVector(), Vec3());
             EXPECT_EQ(t.objects[1].vertex(5), Vec3());
         }},
        {"paths leaving the data folder", withConfig([](trackfile::Config& c) {
             c.sky = "..\\..\\..\\etc\\passwd";
             c.stripTextures[0] = "C:\\x";
         }),
         true,
         [](const Track& t) {
             // A refused path costs only its texture: the pointer is null and the track still
             // loads, so users of these lists must expect null.
             EXPECT_EQ(t.namedTextures[0], nullptr);
             EXPECT_EQ(t.stripTextures[0], nullptr);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<File> files = trackfixture::files(false);
        k.change(files);
        // Declared before the track, so the folder is there while the constructor reads and
        // outlives the track at the end of each pass.
        trackfixture::DataFolder data(files);
        Track t(0, 8, 1, false);
        EXPECT_EQ(t.loaded(), k.loads);
        if (!k.loads) {
            // A refused track must not keep a half-read road.
            EXPECT_EQ(t.segments, nullptr);
        } else if (k.check) {
            k.check(t);
        }
    }
}

}  // namespace

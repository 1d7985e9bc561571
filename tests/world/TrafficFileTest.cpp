// The traffic file ".trf": round trip, malformed files, and what the track's
// traffic load makes of good, bad and missing ones.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/Texture.h"
#include "tests/world/TrackFixture.h"
#include "tools/ObjWriter.h"
#include "tools/TextureWriter.h"
#include "tools/TrafficFileWriter.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

using trafficfile::TrafficFile;

// Writes a file, parses it and writes the result again; comparing fields as well as bytes shows a
// value that both directions lose in the same way.
TEST(TrafficFile, RoundTrip) {
    TrafficFile f;
    f.kind = 2;
    // Distinct values 10 to 15 make a swapped, dropped or zeroed byte show up.
    for (int i = 0; i < 6; ++i) f.unused[i] = static_cast<uint8_t>(10 + i);
    // An ordinary name, an empty one and the longest that a one-byte length can describe.
    f.textureNames = {"ambulance", "", std::string(255, 'x')};
    const std::vector<uint8_t> bytes = writeTrafficFile(f);
    // Nine bytes come before the names, the last of them (index 8) being the count; each name then
    // takes a length byte plus its characters: 1 + 9, 1 + 0 and 1 + 255, 276 in all.
    ASSERT_EQ(bytes.size(), 9u + 10 + 1 + 256);
    TrafficFile g;
    ASSERT_TRUE(trafficfile::parseTrafficFile(ByteReader(bytes), g));
    EXPECT_EQ(g.kind, 2);
    // Copied into vectors so that the six elements are compared; == on the raw arrays would
    // compare their addresses.
    EXPECT_EQ(std::vector<uint8_t>(g.unused, g.unused + 6),
              std::vector<uint8_t>(f.unused, f.unused + 6));
    EXPECT_EQ(g.textureNames, f.textureNames);
    EXPECT_EQ(writeTrafficFile(g), bytes);
    // What cannot be stored is not written.
    TrafficFile many;
    many.textureNames.assign(17, "a");
    EXPECT_TRUE(writeTrafficFile(many).empty());
    TrafficFile longName;
    // A length of 256 does not fit the length byte, so the writer gives back an empty buffer
    // instead of a shortened name.
    longName.textureNames = {std::string(256, 'a')};
    EXPECT_TRUE(writeTrafficFile(longName).empty());
}

// Each row spoils one thing in a valid 18-byte file: 9 bytes up to and including the count at
// index 8, then "bus" as 1 + 3 from index 9 and "bus2" as 1 + 4 from index 13. The row edits rely
// on these offsets, so other names or another layout mean revising them.
TEST(TrafficFile, MalformedFiles) {
    TrafficFile good;
    good.kind = 1;
    good.textureNames = {"bus", "bus2"};
    const std::vector<uint8_t> bytes = writeTrafficFile(good);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } rows[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"no count byte", [](std::vector<uint8_t>& b) { b.resize(8); }},
        {"17 names", [](std::vector<uint8_t>& b) { b[8] = 17; }},
        {"a name past the end", [](std::vector<uint8_t>& b) { b[9] = 200; }},
        {"the last name cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a name missing", [](std::vector<uint8_t>& b) { b[8] = 3; }},
    };
    for (const auto& r : rows) {
        // A fresh copy for each row, so that one row's damage does not carry over into the next.
        std::vector<uint8_t> b = bytes;
        r.spoil(b);
        TrafficFile f;
        EXPECT_FALSE(trafficfile::parseTrafficFile(ByteReader(b), f)) << r.what;
    }
    // No names at all is a good file.
    TrafficFile none;
    none.kind = 3;
    TrafficFile back;
    EXPECT_TRUE(trafficfile::parseTrafficFile(ByteReader(writeTrafficFile(none)), back));
    EXPECT_EQ(back.kind, 3);
    EXPECT_TRUE(back.textureNames.empty());
}

// The fixture circuit with four traffic models: a good file, a file without texture
// names, a malformed file and no file; every model has its mesh.
TEST(TrafficFile, TheTrackLoadFallsBackOnBadFiles) {
    std::vector<trackfixture::File> files = trackfixture::files(false);
    trackfile::Config c = trackfixture::config(false);
    c.trafficModels = {"good", "plain", "broken", "missing"};
    for (trackfixture::File& f : files) {
        if (f.name == "tracks\\track16\\track16.cfg") f.bytes = writeTrackConfig(c);
    }
    TrafficFile good;
    good.kind = 2;
    good.textureNames = {"paint", "unused"};
    TrafficFile plain;
    plain.kind = 1;
    std::vector<uint8_t> broken = writeTrafficFile(good);
    // The full file has 22 bytes. Cutting it to 12 keeps the first nine whole, but leaves only two
    // of the five characters that the length at index 9 announces for "paint".
    broken.resize(12);
    files.push_back({"trafic\\good.trf", writeTrafficFile(good)});
    files.push_back({"trafic\\plain.trf", writeTrafficFile(plain)});
    files.push_back({"trafic\\broken.trf", broken});
    files.push_back(
        {"trafic\\paint.rle", writeRleTexels(std::vector<uint16_t>(64 * 32, 0x1234), 64, 32)});
    obj::File mesh;
    // One vertex lies on the centre plane x = 0 and two at x = 20; the vertex count checked below
    // depends on this.
    mesh.coords = {0, 0, -40, 20, 0, -40, 20, 30, 40};
    obj::FaceRecord face;
    face.index[1] = 1, face.index[2] = 2;
    mesh.faces.push_back(face);
    for (const char* name : {"good", "plain", "broken", "missing"})
        files.push_back({std::string("trafic\\") + name + ".obj", writeObj(mesh)});
    // The folder takes the finished list, so the configuration and all traffic files must be in it
    // by now, and it must exist before the track loads.
    trackfixture::DataFolder data(files);
    Track t(0, 8, 1, false);
    ASSERT_TRUE(t.loaded());
    ASSERT_EQ(t.trafficEnabled, 1);
    ASSERT_EQ(t.trafficModelCount, 4);
    EXPECT_EQ(t.trafficModels[0].kind, 2);
    ASSERT_NE(t.trafficModels[0].texture, nullptr);
    EXPECT_EQ(t.trafficModels[0].texture->height, 64);  // doubled at load
    EXPECT_EQ(t.trafficModels[1].kind, 1);
    EXPECT_EQ(t.trafficModels[1].texture, nullptr);
    // The broken file still holds kind 2 in its intact first bytes, so kind 0 here shows that
    // nothing from a failed parse is kept: it ends up like the missing file.
    for (int m = 2; m < 4; ++m) {
        EXPECT_EQ(t.trafficModels[m].kind, 0) << m;
        EXPECT_EQ(t.trafficModels[m].texture, nullptr) << m;
    }
    for (int i = 0; i < Track::kTrafficCarCount; ++i) {
        const TrafficCar& car = *t.trafficCars[i];
        // Cars take the models in turn: car 5 gets model 1.
        EXPECT_EQ(car.trafficModel, &t.trafficModels[i % 4]);
        ASSERT_TRUE(car.model);
        // The vertex at x = 0 is its own mirror image and the two at x = 20 each gain a twin: 3 +
        // 2 = 5.
        EXPECT_EQ(car.model->vertexCount, 5) << i;  // mirrored: the twin of each off-centre vertex
        EXPECT_TRUE(car.inactive());
    }
}

// Three ways to end up without traffic, each of which must still give a loaded track.
TEST(TrafficFile, TrafficOffLoadsNothing) {
    std::vector<trackfixture::File> files = trackfixture::files(false);
    trackfixture::DataFolder data(files);
    // Asked for no traffic; then asked for it on a configuration with spacing 0, and
    // with no models.
    for (int which = 0; which < 3; ++which) {
        std::vector<trackfixture::File> f = trackfixture::files(false);
        trackfile::Config c = trackfixture::config(false);
        if (which == 1) c.traffic[0].spacing = 0;
        if (which == 2) c.trafficModels.clear();
        for (trackfixture::File& x : f) {
            if (x.name == "tracks\\track16\\track16.cfg") x.bytes = writeTrackConfig(c);
        }
        trackfixture::DataFolder folder(f);
        // Only pass 0 asks for no traffic; passes 1 and 2 ask for it, so there the configuration
        // alone turns it off.
        Track t(0, 8, which == 0 ? 0 : 1, false);
        ASSERT_TRUE(t.loaded());
        EXPECT_EQ(t.trafficEnabled, 0) << which;
        EXPECT_EQ(t.trafficModelCount, 0) << which;
        EXPECT_TRUE(t.spawnTables[0].empty()) << which;
        // Placing traffic must also be harmless with no models and an empty spawn table: every car
        // stays inactive.
        t.placeTraffic(0, 256, 0);
        for (auto& car : t.trafficCars) EXPECT_TRUE(car->inactive()) << which;
    }
}

}  // namespace

// The three track files: the builder's writers against the game's parsers, field
// by field, over the fixture circuit in both directions, and the layout offsets.
#include <gtest/gtest.h>

#include "tests/world/TrackFixture.h"

namespace {

using namespace trackfile;

// Compares two looks through their encoded bytes, so a mismatch prints both byte rows. It sees
// only what encodeLook writes; where a byte sits and which field it fills is left to
// LookRecordOffsets.
void expectSameLook(const LookRecord& a, const LookRecord& b) {
    uint8_t x[kLookSize], y[kLookSize];
    encodeLook(a, x);
    encodeLook(b, y);
    EXPECT_EQ(std::vector<uint8_t>(x, x + kLookSize), std::vector<uint8_t>(y, y + kLookSize));
}

// Compares member by member so that a failure names the field. The ASSERT size checks return from
// this helper alone: the calling test carries on, already marked as failed.
void expectSameConfig(const Config& a, const Config& b) {
    EXPECT_EQ(a.lightingMode, b.lightingMode);
    EXPECT_EQ(a.sky, b.sky);
    EXPECT_EQ(a.flare, b.flare);
    EXPECT_EQ(a.secondFlare, b.secondFlare);
    EXPECT_EQ(a.sunAzimuth, b.sunAzimuth);
    EXPECT_EQ(a.sunElevation, b.sunElevation);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.fog[i], b.fog[i]);
    EXPECT_EQ(a.unusedNames[0], b.unusedNames[0]);
    EXPECT_EQ(a.unusedNames[1], b.unusedNames[1]);
    EXPECT_EQ(a.stripTextures, b.stripTextures);
    EXPECT_EQ(a.stripRepeat, b.stripRepeat);
    EXPECT_EQ(a.stripUnused, b.stripUnused);
    // The sizes must match before the loop, which indexes b by the length of a and would otherwise
    // read past its end.
    ASSERT_EQ(a.looks.size(), b.looks.size());
    for (size_t i = 0; i < a.looks.size(); ++i) expectSameLook(a.looks[i], b.looks[i]);
    EXPECT_EQ(a.objectTextures, b.objectTextures);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.surface[i], b.surface[i]);
    EXPECT_EQ(a.spareWord, b.spareWord);
    ASSERT_EQ(a.driftZones.size(), b.driftZones.size());
    for (size_t i = 0; i < a.driftZones.size(); ++i) {
        EXPECT_EQ(a.driftZones[i].first, b.driftZones[i].first);
        EXPECT_EQ(a.driftZones[i].last, b.driftZones[i].last);
    }
    EXPECT_EQ(a.helicopterLight, b.helicopterLight);
    EXPECT_EQ(a.trafficModels, b.trafficModels);
    ASSERT_EQ(a.traffic.size(), b.traffic.size());
    for (size_t i = 0; i < a.traffic.size(); ++i) {
        EXPECT_EQ(a.traffic[i].seed, b.traffic[i].seed);
        EXPECT_EQ(a.traffic[i].unused, b.traffic[i].unused);
        EXPECT_EQ(a.traffic[i].spacing, b.traffic[i].spacing);
        EXPECT_EQ(a.traffic[i].speed, b.traffic[i].speed);
        EXPECT_EQ(a.traffic[i].direction, b.traffic[i].direction);
    }
    EXPECT_EQ(a.startSegment, b.startSegment);
    EXPECT_EQ(a.checkpoints, b.checkpoints);
}

// Writes a configuration, parses it and writes it again. Both directions are run because they
// differ in start segment (2 or 30) and in checkpoints ({10, 24} or {8, 20}).
TEST(TrackFormat, ConfigurationsRoundTripFieldByField) {
    for (bool reverse : {false, true}) {
        Config source = trackfixture::config(reverse);
        // The fixture leaves these fields alone or zero. Distinct values here make a writer or
        // parser that drops them fail the comparison.
        source.unusedNames[0] = "kept";
        source.stripUnused[3] = 9;
        source.traffic[0].unused = 77;
        const std::vector<uint8_t> bytes = writeTrackConfig(source);
        ASSERT_FALSE(bytes.empty());
        Config back;
        ASSERT_TRUE(parseConfig(ByteReader(bytes), back));
        expectSameConfig(source, back);
        // The second write must give the same bytes, which also catches a difference in anything
        // expectSameConfig does not compare.
        EXPECT_EQ(writeTrackConfig(back), bytes);
    }
}

// Takes both roads and then the objects of the forward road through writer and parser. The reverse
// road matters because it carries another kind, and its points and looks come in another order.
TEST(TrackFormat, RoadsAndObjectsRoundTripFieldByField) {
    const Road forward = trackfixture::road();
    for (const Road& source : {forward, trackfixture::reverseRoad(forward)}) {
        const std::vector<uint8_t> bytes = writeTrackRoad(source);
        // The size is exact: one header and 40 segment records, with no padding or trailer.
        // RoadIgnoresAPartialSegment relies on this when it cuts a single byte.
        ASSERT_EQ(bytes.size(), kRoadHeaderSize + kSegmentSize * source.segments.size());
        Road back;
        ASSERT_TRUE(parseRoad(ByteReader(bytes), back));
        EXPECT_EQ(back.kind, source.kind);
        EXPECT_EQ(back.pointCount, source.pointCount);
        ASSERT_EQ(back.segments.size(), source.segments.size());
        for (size_t s = 0; s < source.segments.size(); ++s) {
            EXPECT_EQ(back.segments[s].look, source.segments[s].look);
            for (int p = 0; p < 9; ++p) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(back.segments[s].points[p][c], source.segments[s].points[p][c]);
                }
            }
        }
    }
    Objects source = trackfixture::objects(forward);
    // Markers in the fields the fixture does not set, so that losing them shows. The two record
    // markers sit at different indices, 1 in unusedA and 0 in unusedB, so a shift within either
    // array shows too.
    source.unused = 0x1234;
    source.objects[0].unusedA[1] = 5;
    source.objects[0].unusedB[0] = 6;
    const std::vector<uint8_t> bytes = writeTrackObjects(source);
    Objects back;
    ASSERT_TRUE(parseObjects(ByteReader(bytes), back));
    EXPECT_EQ(back.unused, source.unused);
    ASSERT_EQ(back.objects.size(), source.objects.size());
    for (size_t i = 0; i < source.objects.size(); ++i) {
        const ObjectRecord& a = source.objects[i];
        const ObjectRecord& b = back.objects[i];
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.position[c], b.position[c]);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.segment, b.segment);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.unusedA[c], b.unusedA[c]);
        for (int c = 0; c < 2; ++c) EXPECT_EQ(a.unusedB[c], b.unusedB[c]);
        EXPECT_EQ(a.vertices, b.vertices);
        // Faces index the vertex list and are compared one by one below, so their count has to
        // agree first.
        ASSERT_EQ(a.faces.size(), b.faces.size());
        for (size_t f = 0; f < a.faces.size(); ++f) {
            EXPECT_EQ(a.faces[f].a, b.faces[f].a);
            EXPECT_EQ(a.faces[f].b, b.faces[f].b);
            EXPECT_EQ(a.faces[f].c, b.faces[f].c);
            EXPECT_EQ(a.faces[f].texture, b.faces[f].texture);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.faces[f].uv[k][0], b.faces[f].uv[k][0]);
                EXPECT_EQ(a.faces[f].uv[k][1], b.faces[f].uv[k][1]);
            }
        }
    }
    EXPECT_EQ(writeTrackObjects(back), bytes);
}

// A round trip cannot see two fields swapped in both directions: the offsets are
// checked against a record whose bytes are their own positions.
TEST(TrackFormat, LookRecordOffsets) {
    uint8_t b[kLookSize];
    for (size_t i = 0; i < kLookSize; ++i) b[i] = static_cast<uint8_t>(i);
    LookRecord l;
    decodeLook(b, l);
    EXPECT_EQ(l.strip[0], 0);
    EXPECT_EQ(l.strip[7], 7);
    // Texture and height alternate, so wall slot k lies at 8 + 2k and 9 + 2k: slot 3 gives 14 and
    // 15. Testing the first and last slot pins the stride.
    EXPECT_EQ(l.wallTexture[0], 8);
    EXPECT_EQ(l.wallHeight[0], 9);
    EXPECT_EQ(l.wallTexture[3], 14);
    EXPECT_EQ(l.wallHeight[3], 15);
    EXPECT_EQ(l.billboardTexture[0], 16);
    EXPECT_EQ(l.billboardPlacement[0], 17);
    EXPECT_EQ(l.billboardTexture[1], 18);
    EXPECT_EQ(l.billboardPlacement[1], 19);
    EXPECT_EQ(l.cover, 20);
    EXPECT_EQ(l.billboardHeight[0], 21);
    EXPECT_EQ(l.billboardHeight[1], 22);
    // The stretched sprites are two groups of five bytes, 23 to 27 and 28 to 32. The last byte of
    // the second group is 28 + 4 = 32.
    EXPECT_EQ(l.stretchedTexture[0], 23);
    EXPECT_EQ(l.stretchedPlacement[0], 24);
    EXPECT_EQ(l.stretchedHeight[0], 25);
    EXPECT_EQ(l.stretchedU0[0], 26);
    EXPECT_EQ(l.stretchedU1[0], 27);
    EXPECT_EQ(l.stretchedTexture[1], 28);
    EXPECT_EQ(l.stretchedU1[1], 32);
    EXPECT_EQ(l.spare, 33);
}

TEST(TrackFormat, RoadIgnoresAPartialSegment) {
    Road r = trackfixture::road();
    r.segments.resize(11);
    // The count is kept in step with the segments by hand: 11 segments of 9 points are 99.
    r.pointCount = 99;
    std::vector<uint8_t> bytes = writeTrackRoad(r);
    // No bytes are added for the odd point, so the parser has to round down (100 / 9 = 11) and ask
    // only for the data of whole segments.
    bytes[2] = 100;  // 100 points: eleven whole segments and one point
    Road back;
    ASSERT_TRUE(parseRoad(ByteReader(bytes), back));
    EXPECT_EQ(back.segments.size(), 11u);
    bytes.resize(bytes.size() - 1);  // now shorter than eleven segments
    EXPECT_FALSE(parseRoad(ByteReader(bytes), back));
}

// Each case goes exactly one over a limit: 100 strip textures, 128 looks, 128 object textures, 16
// traffic models, 64 traffic records and 8 checkpoints.
TEST(TrackFormat, CountsOverTheirLimitsAreRefused) {
    struct Case {
        const char* what;
        void (*change)(Config&);
    };
    const Case cases[] = {
        {"101 strip textures",
         [](Config& c) {
             // The three strip lists grow together, so the refusal comes from the count and not
             // from lists of unequal length.
             c.stripTextures.assign(101, "x");
             c.stripRepeat.assign(101, 1);
             c.stripUnused.assign(101, 0);
         }},
        {"129 looks", [](Config& c) { c.looks.assign(129, LookRecord()); }},
        {"129 object textures", [](Config& c) { c.objectTextures.assign(129, "x"); }},
        {"17 traffic models", [](Config& c) { c.trafficModels.assign(17, "x"); }},
        {"65 traffic records", [](Config& c) { c.traffic.assign(65, TrafficSettings()); }},
        {"9 checkpoints", [](Config& c) { c.checkpoints.assign(9, 1); }},
    };
    const std::vector<uint8_t> good = writeTrackConfig(trackfixture::config(false));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh configuration per case keeps one change from hiding behind another.
        Config c = trackfixture::config(false);
        k.change(c);
        // An empty result is how the writer reports a refusal.
        EXPECT_TRUE(writeTrackConfig(c).empty());
    }
    // The parser refuses the same counts when a file states them: the checkpoint
    // count is the last byte before the checkpoints.
    std::vector<uint8_t> bad = good;
    // Two checkpoints of two bytes each end the file, so the count sits at size - 2 * 2 - 1, five
    // bytes before the end.
    const size_t countAt = good.size() - 2 * trackfixture::config(false).checkpoints.size() - 1;
    bad[countAt] = 9;
    // Nine checkpoints need 18 bytes after the count. Padding with zeros supplies them, so the
    // parser must fail on the count itself and not on missing data.
    bad.resize(countAt + 1 + 18, 0);
    Config back;
    // The unchanged bytes must parse, or the refusals around this line would prove nothing.
    EXPECT_TRUE(parseConfig(ByteReader(good), back));
    EXPECT_FALSE(parseConfig(ByteReader(bad), back));
    // And every cut short.
    for (size_t n = 0; n < good.size(); n += 7) {
        // The lengths run from 0 in steps of 7 and stay below the full size, so the cuts fall in
        // many different parts of the file.
        EXPECT_FALSE(parseConfig(ByteReader(good.data(), n), back)) << n;
    }
}

}  // namespace

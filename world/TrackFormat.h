#pragma once
// Layout of the three files of a track, shared by the game's loader and the data
// builder's writers (tools/TrackWriter.cpp): the configuration ".cfg", the road
// ".trk" and the objects ".bg". Little-endian. Every parse goes through the
// bounds-checked reader and fails (false) on a file shorter than its counts or a
// count over its limit; the records keep the unused bytes so files round-trip.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteReader.h"

namespace trackfile {

// Limits of the track model.
constexpr int kMaxStripTextures = 100;
constexpr int kMaxLooks = 128;
constexpr int kMaxObjectTextures = 128;
constexpr int kMaxTrafficModels = 16;
constexpr int kMaxTrafficSettings = 64;
constexpr int kMaxCheckpoints = 8;

constexpr size_t kLookSize = 34;
constexpr size_t kTrafficSettingsSize = 10;
constexpr size_t kRoadHeaderSize = 4;
constexpr size_t kSegmentSize = 56;
constexpr int kPointsPerSegment = 9;
constexpr uint16_t kReversedKind = 2;
constexpr size_t kObjectsHeaderSize = 4;
constexpr size_t kObjectHeaderSize = 20;
constexpr size_t kObjectVertexSize = 6;
constexpr size_t kObjectFaceSize = 10;
constexpr uint16_t kEverySegment = 0xffff;
// Positions in the road and objects files are quarter units.
constexpr int kUnitScale = 4;

// A name: a length byte and that many characters, no terminator.
inline bool readName(ByteReader& r, std::string& out) {
    const size_t n = r.u8();
    const uint8_t* p = r.view(n);
    if (!p) {
        out.clear();
        return false;
    }
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
}
inline bool writeName(ByteWriter& w, const std::string& name) {
    if (name.size() > 255) return false;
    w.u8(static_cast<uint8_t>(name.size()));
    w.bytes(name.data(), name.size());
    return true;
}

// One look record (34 bytes). Texture bytes index the strip texture list; 255 is none.
struct LookRecord {
    uint8_t strip[8] = {};
    uint8_t wallTexture[4] = {};
    uint8_t wallHeight[4] = {};  // x 32
    uint8_t billboardTexture[2] = {};
    uint8_t billboardPlacement[2] = {};
    uint8_t cover = 255;
    uint8_t billboardHeight[2] = {};  // (byte - 128) x 4
    uint8_t stretchedTexture[2] = {};
    uint8_t stretchedPlacement[2] = {};
    uint8_t stretchedHeight[2] = {};  // x 4
    uint8_t stretchedU0[2] = {};
    uint8_t stretchedU1[2] = {};
    uint8_t spare = 0;
};

inline void decodeLook(const uint8_t b[kLookSize], LookRecord& l) {
    for (int i = 0; i < 8; ++i) l.strip[i] = b[i];
    for (int i = 0; i < 4; ++i) {
        l.wallTexture[i] = b[8 + 2 * i];
        l.wallHeight[i] = b[9 + 2 * i];
    }
    for (int i = 0; i < 2; ++i) {
        l.billboardTexture[i] = b[16 + 2 * i];
        l.billboardPlacement[i] = b[17 + 2 * i];
    }
    l.cover = b[20];
    l.billboardHeight[0] = b[21];
    l.billboardHeight[1] = b[22];
    for (int i = 0; i < 2; ++i) {
        const uint8_t* g = b + 23 + 5 * i;
        l.stretchedTexture[i] = g[0];
        l.stretchedPlacement[i] = g[1];
        l.stretchedHeight[i] = g[2];
        l.stretchedU0[i] = g[3];
        l.stretchedU1[i] = g[4];
    }
    l.spare = b[33];
}

inline void encodeLook(const LookRecord& l, uint8_t b[kLookSize]) {
    for (int i = 0; i < 8; ++i) b[i] = l.strip[i];
    for (int i = 0; i < 4; ++i) {
        b[8 + 2 * i] = l.wallTexture[i];
        b[9 + 2 * i] = l.wallHeight[i];
    }
    for (int i = 0; i < 2; ++i) {
        b[16 + 2 * i] = l.billboardTexture[i];
        b[17 + 2 * i] = l.billboardPlacement[i];
    }
    b[20] = l.cover;
    b[21] = l.billboardHeight[0];
    b[22] = l.billboardHeight[1];
    for (int i = 0; i < 2; ++i) {
        uint8_t* g = b + 23 + 5 * i;
        g[0] = l.stretchedTexture[i];
        g[1] = l.stretchedPlacement[i];
        g[2] = l.stretchedHeight[i];
        g[3] = l.stretchedU0[i];
        g[4] = l.stretchedU1[i];
    }
    b[33] = l.spare;
}

// One traffic-settings record (10 bytes); the game reads only the first.
struct TrafficSettings {
    uint16_t seed = 0;
    uint16_t unused = 0;
    uint16_t spacing = 0;  // 0: traffic off
    uint16_t speed = 0;
    uint16_t direction = 0;  // low two bits: the direction mode
};

struct DriftZoneRecord {
    uint8_t first = 0;
    uint8_t last = 0;
};

// The configuration file, in file order.
struct Config {
    int8_t lightingMode = 1;
    std::string sky, flare, secondFlare;  // texture names
    int8_t sunAzimuth = 0;                // angle x 16
    int8_t sunElevation = 0;              // height x 64
    uint8_t fog[3] = {};
    std::string unusedNames[2];
    std::vector<std::string> stripTextures;
    std::vector<uint8_t> stripRepeat;  // one per strip texture
    std::vector<uint8_t> stripUnused;  // one per strip texture
    std::vector<LookRecord> looks;
    std::vector<std::string> objectTextures;
    uint8_t surface[4] = {};
    int16_t spareWord = 0;
    std::vector<DriftZoneRecord> driftZones;
    uint8_t helicopterLight = 0;
    std::vector<std::string> trafficModels;  // "trafic\" + name
    std::vector<TrafficSettings> traffic;
    uint8_t startSegment = 0;
    std::vector<uint16_t> checkpoints;
};

// Reads a count byte and checks it against its limit.
inline bool readCount(ByteReader& r, int limit, size_t& n) {
    n = r.u8();
    if (!r.ok() || n > static_cast<size_t>(limit)) return r.fail();
    return true;
}

inline bool parseConfig(ByteReader r, Config& c) {
    c = Config();
    c.lightingMode = r.i8();
    readName(r, c.sky);
    readName(r, c.flare);
    readName(r, c.secondFlare);
    c.sunAzimuth = r.i8();
    c.sunElevation = r.i8();
    for (uint8_t& f : c.fog) f = r.u8();
    readName(r, c.unusedNames[0]);
    readName(r, c.unusedNames[1]);
    size_t n = 0;
    if (!readCount(r, kMaxStripTextures, n)) return false;
    c.stripTextures.resize(n);
    for (std::string& s : c.stripTextures) readName(r, s);
    c.stripRepeat.resize(n);
    if (!r.bytes(c.stripRepeat.data(), n)) return false;
    c.stripUnused.resize(n);
    if (!r.bytes(c.stripUnused.data(), n)) return false;
    if (!readCount(r, kMaxLooks, n)) return false;
    c.looks.resize(n);
    for (LookRecord& l : c.looks) {
        const uint8_t* b = r.view(kLookSize);
        if (!b) return false;
        decodeLook(b, l);
    }
    if (!readCount(r, kMaxObjectTextures, n)) return false;
    c.objectTextures.resize(n);
    for (std::string& s : c.objectTextures) readName(r, s);
    for (uint8_t& s : c.surface) s = r.u8();
    c.spareWord = r.i16();
    n = r.u8();
    if (!r.ok() || r.remaining() / 2 < n) return false;
    c.driftZones.resize(n);
    for (DriftZoneRecord& z : c.driftZones) {
        z.first = r.u8();
        z.last = r.u8();
    }
    c.helicopterLight = r.u8();
    if (!readCount(r, kMaxTrafficModels, n)) return false;
    c.trafficModels.resize(n);
    for (std::string& s : c.trafficModels) readName(r, s);
    if (!readCount(r, kMaxTrafficSettings, n)) return false;
    c.traffic.resize(n);
    for (TrafficSettings& t : c.traffic) {
        t.seed = r.u16();
        t.unused = r.u16();
        t.spacing = r.u16();
        t.speed = r.u16();
        t.direction = r.u16();
    }
    c.startSegment = r.u8();
    if (!readCount(r, kMaxCheckpoints, n)) return false;
    c.checkpoints.resize(n);
    for (uint16_t& k : c.checkpoints) k = r.u16();
    return r.ok();
}

// One segment record of the road file: its look and nine points (quarter units).
struct SegmentRecord {
    uint16_t look = 0;
    int16_t points[kPointsPerSegment][3] = {};
};

struct Road {
    uint16_t kind = 0;        // 2: reversed layout
    uint16_t pointCount = 0;  // nine per segment; the rest of a partial segment is ignored
    std::vector<SegmentRecord> segments;
};

inline bool parseRoad(ByteReader r, Road& road) {
    road = Road();
    road.kind = r.u16();
    road.pointCount = r.u16();
    const size_t n = road.pointCount / kPointsPerSegment;
    if (!r.ok() || r.remaining() / kSegmentSize < n) return false;
    road.segments.resize(n);
    for (SegmentRecord& s : road.segments) {
        s.look = r.u16();
        for (auto& p : s.points) {
            for (int16_t& c : p) c = r.i16();
        }
    }
    return r.ok();
}

// One face of an object: vertex indices a, b, c, the object texture, and u, v of
// each corner in texels.
struct ObjectFace {
    uint8_t a = 0, b = 0, c = 0;
    uint8_t texture = 0;
    uint8_t uv[3][2] = {};  // corners a, b, c
};

// One object record: the 20-byte header, then the vertices and the faces.
struct ObjectRecord {
    int16_t position[3] = {};  // quarter units
    int16_t radius = 0;        // quarter units
    int8_t type = 0;           // kind character
    uint8_t unusedA[3] = {};
    uint16_t segment = 0;  // 0xffff: every segment
    uint8_t unusedB[2] = {};
    std::vector<int16_t> vertices;  // x, y, z per vertex, object-local quarter units
    std::vector<ObjectFace> faces;
};

// Reads one record; the counts are checked against the bytes before anything is
// allocated.
inline bool readObject(ByteReader& r, ObjectRecord& o) {
    o = ObjectRecord();
    const size_t v = r.u16();
    const size_t f = r.u16();
    for (int16_t& p : o.position) p = r.i16();
    o.radius = r.i16();
    o.type = r.i8();
    r.bytes(o.unusedA, sizeof o.unusedA);
    o.segment = r.u16();
    r.bytes(o.unusedB, sizeof o.unusedB);
    if (!r.ok() || !r.fits(r.pos(), v * kObjectVertexSize + f * kObjectFaceSize)) return r.fail();
    o.vertices.resize(3 * v);
    for (int16_t& c : o.vertices) c = r.i16();
    o.faces.resize(f);
    for (ObjectFace& face : o.faces) {
        face.a = r.u8();
        face.b = r.u8();
        face.c = r.u8();
        face.texture = r.u8();
        for (auto& uv : face.uv) {
            uv[0] = r.u8();
            uv[1] = r.u8();
        }
    }
    return r.ok();
}

struct Objects {
    uint16_t unused = 0;
    std::vector<ObjectRecord> objects;
};

// The objects file header: the count (checked against the smallest records it
// needs) and the unused word.
inline bool readObjectsHeader(ByteReader& r, size_t& count, uint16_t& unused) {
    count = r.u16();
    unused = r.u16();
    if (!r.ok() || r.remaining() / kObjectHeaderSize < count) return r.fail();
    return true;
}

inline bool parseObjects(ByteReader r, Objects& out) {
    out = Objects();
    size_t n = 0;
    if (!readObjectsHeader(r, n, out.unused)) return false;
    out.objects.resize(n);
    for (ObjectRecord& o : out.objects) {
        if (!readObject(r, o)) return false;
    }
    return true;
}

}  // namespace trackfile

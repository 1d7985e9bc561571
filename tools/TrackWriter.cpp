/*
 * Serialises the three track records into byte buffers, field by field in file order. Limits are
 * tested on the way, and a failure returns an empty vector, dropping whatever was written so far.
 * Counts are written ahead of the items they cover, so the order of the calls is the file layout
 * and cannot be changed without changing the format.
 */
#include "tools/TrackWriter.h"

namespace {

bool writeNames(ByteWriter& w, const std::vector<std::string>& names) {
    for (const std::string& s : names) {
        // Stops at the first name refused; the caller then gives up the whole buffer, so a
        // half-written list never gets out.
        if (!trackfile::writeName(w, s)) return false;
    }
    return true;
}

// The second test guards the count byte when a limit is larger: 256 items under a limit of 300 are
// refused, where the cast would have stored 0.
bool writeCount(ByteWriter& w, size_t n, int limit) {
    if (n > static_cast<size_t>(limit) || n > 255) return false;
    w.u8(static_cast<uint8_t>(n));
    return true;
}

}  // namespace

std::vector<uint8_t> writeTrackConfig(const trackfile::Config& c) {
    using namespace trackfile;
    const size_t s = c.stripTextures.size();
    // These two lists are written without counts of their own, relying on the strip texture count,
    // so a different length would shift every later field.
    if (c.stripRepeat.size() != s || c.stripUnused.size() != s) return {};
    ByteWriter w;
    w.i8(c.lightingMode);
    if (!writeName(w, c.sky) || !writeName(w, c.flare) || !writeName(w, c.secondFlare)) return {};
    w.i8(c.sunAzimuth);
    w.i8(c.sunElevation);
    for (uint8_t f : c.fog) w.u8(f);
    if (!writeName(w, c.unusedNames[0]) || !writeName(w, c.unusedNames[1])) return {};
    if (!writeCount(w, s, kMaxStripTextures) || !writeNames(w, c.stripTextures)) return {};
    w.bytes(c.stripRepeat);
    w.bytes(c.stripUnused);
    if (!writeCount(w, c.looks.size(), kMaxLooks)) return {};
    for (const LookRecord& l : c.looks) {
        uint8_t b[kLookSize];
        encodeLook(l, b);
        w.bytes(b, kLookSize);
    }
    if (!writeCount(w, c.objectTextures.size(), kMaxObjectTextures)) return {};
    if (!writeNames(w, c.objectTextures)) return {};
    for (uint8_t b : c.surface) w.u8(b);
    w.i16(c.spareWord);
    if (!writeCount(w, c.driftZones.size(), 255)) return {};
    for (const DriftZoneRecord& z : c.driftZones) {
        w.u8(z.first);
        w.u8(z.last);
    }
    w.u8(c.helicopterLight);
    if (!writeCount(w, c.trafficModels.size(), kMaxTrafficModels)) return {};
    if (!writeNames(w, c.trafficModels)) return {};
    if (!writeCount(w, c.traffic.size(), kMaxTrafficSettings)) return {};
    for (const TrafficSettings& t : c.traffic) {
        w.u16(t.seed);
        w.u16(t.unused);
        w.u16(t.spacing);
        w.u16(t.speed);
        w.u16(t.direction);
    }
    w.u8(c.startSegment);
    if (!writeCount(w, c.checkpoints.size(), kMaxCheckpoints)) return {};
    for (uint16_t k : c.checkpoints) w.u16(k);
    return w.bytes();
}

std::vector<uint8_t> writeTrackRoad(const trackfile::Road& road) {
    using namespace trackfile;
    // Whole division, so points left over after the last full segment are accepted, and pointCount
    // is stored as given.
    if (road.pointCount / kPointsPerSegment != road.segments.size()) return {};
    ByteWriter w;
    w.u16(road.kind);
    w.u16(road.pointCount);
    for (const SegmentRecord& s : road.segments) {
        w.u16(s.look);
        for (const auto& p : s.points) {
            for (int16_t c : p) w.i16(c);
        }
    }
    return w.bytes();
}

std::vector<uint8_t> writeTrackObjects(const trackfile::Objects& objects) {
    using namespace trackfile;
    if (objects.objects.size() > 0xffff) return {};
    ByteWriter w;
    w.u16(static_cast<uint16_t>(objects.objects.size()));
    w.u16(objects.unused);
    for (const ObjectRecord& o : objects.objects) {
        // vertices is a flat list of coordinates in threes: 12 values are stored as a count of 4,
        // and 13 are refused.
        if (o.vertices.size() % 3 != 0 || o.vertices.size() / 3 > 0xffff ||
            o.faces.size() > 0xffff) {
            return {};
        }
        w.u16(static_cast<uint16_t>(o.vertices.size() / 3));
        w.u16(static_cast<uint16_t>(o.faces.size()));
        for (int16_t p : o.position) w.i16(p);
        w.i16(o.radius);
        w.i8(o.type);
        w.bytes(o.unusedA, sizeof o.unusedA);
        w.u16(o.segment);
        w.bytes(o.unusedB, sizeof o.unusedB);
        for (int16_t c : o.vertices) w.i16(c);
        for (const ObjectFace& f : o.faces) {
            w.u8(f.a);
            w.u8(f.b);
            w.u8(f.c);
            w.u8(f.texture);
            for (const auto& uv : f.uv) {
                w.u8(uv[0]);
                w.u8(uv[1]);
            }
        }
    }
    return w.bytes();
}

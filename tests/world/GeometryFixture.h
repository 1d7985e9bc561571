#pragma once
// Rings of road built in memory for the geometry tests, in world units: point 0 on
// the right of the direction of travel, point 8 on the left. The ring runs 8
// straight stretches along +z from the origin, turns back in 4 stretches of an
// eighth of a turn, and repeats that; section 4 climbs 64 units over the stretch
// from section 3, and both are banked (a tenth of the offset across). Test helper.
#include <memory>

#include "world/Track.h"

namespace geometryfixture {

constexpr int kSegments = 24;
constexpr int32_t kStretch = 640;
// Offsets of points 0..8 across the road (negative: the right of travel).
constexpr int32_t kAcross[9] = {-700, -520, -328, -228, 0, 228, 328, 520, 700};
constexpr int kSloped = 4;  // the sloped, banked stretch: sections 3 to 4

inline int32_t turnBefore(int i) {
    const int h = i % 12;
    return h >= 8 ? 256 : 0;
}

// The ring, moved by shift (x and z) as a whole.
inline std::unique_ptr<Track> ring(const Vec3& shift = Vec3()) {
    auto t = std::make_unique<Track>();
    t->segmentCount = kSegments;
    t->segments.reset(new TrackSegment[kSegments]);
    int64_t x = 0, z = 0;
    int32_t heading = 0;
    for (int s = 0; s < kSegments; ++s) {
        // The section line halves the turn; (cos a, -sin a) points to the left.
        const int32_t a = heading + turnBefore(s + 1) / 2;
        for (int p = 0; p < 9; ++p) {
            Vec3& v = t->segments[s].points[p];
            v.x = static_cast<int32_t>(shift.x + x + (int64_t{kAcross[p]} * fixCos(a)) / kUnit);
            v.z = static_cast<int32_t>(shift.z + z - (int64_t{kAcross[p]} * fixSin(a)) / kUnit);
            v.y = 0;
            if (s == kSloped - 1) v.y = kAcross[p] / 10;
            if (s == kSloped) v.y = 64 + kAcross[p] / 10;
        }
        heading += turnBefore(s + 1);
        x += (int64_t{kStretch} * fixSin(heading)) / kUnit;
        z += (int64_t{kStretch} * fixCos(heading)) / kUnit;
    }
    return t;
}

// The point at fraction f (0..4096) of the way from section s - 1 to section s,
// at offset `across` from the centre line (as kAcross), for the straight stretches.
inline Vec3 straightPoint(int s, int32_t f, int32_t across) {
    return Vec3(across, 0, (s - 1) * kStretch + (kStretch * f) / 4096);
}

}  // namespace geometryfixture

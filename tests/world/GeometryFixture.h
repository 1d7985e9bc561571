#pragma once
// Rings of road built in memory for the geometry tests, in world units: point 0 on
// the right of the direction of travel, point 8 on the left. The ring runs 8
// straight stretches along +z from the origin, turns back in 4 stretches of an
// eighth of a turn, and repeats that; section 4 climbs 64 units over the stretch
// from section 3, and both are banked (a tenth of the offset across). Test helper.
#include <memory>

#include "tests/world/HandRing.h"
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
    // Section s's centre and the angle its section line runs at.
    Vec3 centre[kSegments];
    int32_t angle[kSegments];
    int64_t x = 0, z = 0;
    int32_t heading = 0;
    for (int s = 0; s < kSegments; ++s) {
        // The section line halves the turn; (cos a, -sin a) points to the left.
        angle[s] = heading + turnBefore(s + 1) / 2;
        centre[s] = Vec3(static_cast<int32_t>(x), 0, static_cast<int32_t>(z));
        heading += turnBefore(s + 1);
        x += (int64_t{kStretch} * fixSin(heading)) / kUnit;
        z += (int64_t{kStretch} * fixCos(heading)) / kUnit;
    }
    return handring::make(kSegments, [&](int32_t s, int p) {
        const int32_t a = angle[s];
        Vec3 v;
        v.x = static_cast<int32_t>(shift.x + int64_t{centre[s].x} +
                                   (int64_t{kAcross[p]} * fixCos(a)) / kUnit);
        v.z = static_cast<int32_t>(shift.z + int64_t{centre[s].z} -
                                   (int64_t{kAcross[p]} * fixSin(a)) / kUnit);
        v.y = 0;
        if (s == kSloped - 1) v.y = kAcross[p] / 10;
        if (s == kSloped) v.y = 64 + kAcross[p] / 10;
        return v;
    });
}

// The point at fraction f (0..4096) of the way from section s - 1 to section s,
// at offset `across` from the centre line (as kAcross), for the straight stretches.
inline Vec3 straightPoint(int s, int32_t f, int32_t across) {
    return Vec3(across, 0, (s - 1) * kStretch + (kStretch * f) / 4096);
}

}  // namespace geometryfixture

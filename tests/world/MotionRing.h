#pragma once
// Rings of road for the motion tests, built in memory in world units with the
// writers' conventions: point 0 on the right of the direction of travel. A ring is
// four equal quarters: `side` straight stretches, then a quarter turn to the left
// in four stretches of an eighth. Stretches are 640 long (about: the turned ones
// round), so the first straight runs along +z from the origin: section s
// (0 <= s < side) has its centre at (0, y, 640 s). The last stretch, which closes
// the ring, is a little shorter (the sine table's half turn is -16383). Sections
// take their heights from a function; looks 0 (road) and 1 (no road strip) as a
// function says. Test helper.
#include <functional>
#include <memory>

#include "gfx/Texture.h"
#include "world/Track.h"

namespace motionring {

constexpr int32_t kStretch = 640;
// Offsets of points 0..8 across the road (negative: the right of travel).
constexpr int32_t kAcross[9] = {-700, -520, -328, -228, 0, 228, 328, 520, 700};
constexpr int16_t kRoadLook = 0, kNoRoadLook = 1;
// A car's heading to drive along +z (models face -z).
constexpr int32_t kAlongFirstStraight = 1024;

inline std::unique_ptr<Track> ring(int side, std::function<int32_t(int)> height = nullptr,
                                   std::function<int16_t(int)> look = nullptr) {
    const int quarter = side + 4;
    const int n = 4 * quarter;
    auto turnBefore = [&](int i) { return i % quarter >= side ? 128 : 0; };
    auto t = std::make_unique<Track>();
    t->segmentCount = n;
    t->segments.reset(new TrackSegment[n]);
    int64_t x = 0, z = 0;
    int32_t heading = 0;
    for (int s = 0; s < n; ++s) {
        // The section line halves the turn; (cos a, -sin a) points to the left.
        const int32_t a = heading + turnBefore((s + 1) % n) / 2;
        TrackSegment& seg = t->segments[s];
        for (int p = 0; p < 9; ++p) {
            seg.points[p].set(static_cast<int32_t>(x + (int64_t{kAcross[p]} * fixCos(a)) / kUnit),
                              height ? height(s) : 0,
                              static_cast<int32_t>(z - (int64_t{kAcross[p]} * fixSin(a)) / kUnit));
        }
        seg.type = look ? look(s) : kRoadLook;
        heading += turnBefore((s + 1) % n);
        x += (int64_t{kStretch} * fixSin(heading)) / kUnit;
        z += (int64_t{kStretch} * fixCos(heading)) / kUnit;
    }
    t->stripTextures[0].reset(new Texture);
    t->stripTextureCount = 1;
    t->segmentTypeCount = 2;
    t->segmentTypes[kRoadLook].stripTextures[4] = t->stripTextures[0].get();
    if (!t->buildSegmentGeometry()) return nullptr;
    return t;
}

// The point at fraction f (0..4096) of the stretch from section s - 1 to s of the
// first straight, across from the centre line (as kAcross), at height y.
inline Vec3 onFirstStraight(int s, int32_t f, int32_t across, int32_t y = 0) {
    return Vec3(across, y, (s - 1) * kStretch + (kStretch * f) / 4096);
}

}  // namespace motionring

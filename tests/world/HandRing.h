#pragma once
// Rings of road built by hand in tests follow the track's rule: segment points
// change only through buildSegmentGeometry or storeLineLengths, which keep the
// segment lines the geometry queries read (a debug build stops at a stale one).
// Test helper.
#include <cstdint>
#include <memory>

#include "world/Track.h"

namespace handring {

// A ring of n segments, point p of section s at point(s, p), finished as the
// loader finishes a track. Points the loader would refuse (lines too short or too
// long to measure) keep only their segment lines.
template <class PointOf>
std::unique_ptr<Track> make(int32_t n, PointOf point) {
    auto t = std::make_unique<Track>();
    t->segmentCount = n;
    t->segments.reset(new TrackSegment[n]);
    for (int32_t s = 0; s < n; ++s) {
        for (int p = 0; p < kSectionPoints; ++p) t->segments[s].points[p] = point(s, p);
    }
    if (!t->buildSegmentGeometry()) t->storeLineLengths();
    return t;
}

// Moves point p of section s to v, the kept lines with it.
inline void movePoint(Track& t, int32_t s, int p, const Vec3& v) {
    t.segments[s].points[p] = v;
    t.storeLineLengths();
}

}  // namespace handring

#pragma once
// Traffic on rings built in memory: a circle of n sections (the centre line a
// polygon of radius kRadius, every section line radial, point 8 outside), with the
// traffic set up by the track's own loader from a model that has no files, and
// bare cars for the player. Test helper only.
#include <cmath>
#include <memory>

#include "world/Car.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace trafficfixture {

constexpr int32_t kRadius = 6000;
// Offsets of points 0..8 across the road (negative: the right of travel, inside).
constexpr int32_t kAcross[9] = {-700, -520, -332, -200, 0, 200, 332, 520, 700};

// A ring of n sections travelled counter-clockwise seen from +y: section s at the
// angle s / n of a turn, heading along the tangent.
inline std::unique_ptr<Track> circle(int n, int32_t radius = kRadius) {
    auto t = std::make_unique<Track>();
    t->segmentCount = n;
    t->segments.reset(new TrackSegment[n]);
    for (int s = 0; s < n; ++s) {
        const int32_t a = static_cast<int32_t>(int64_t{s} * kFullTurn / n);
        for (int p = 0; p < 9; ++p) {
            const int64_t r = radius + kAcross[p];
            t->segments[s].points[p] = Vec3(static_cast<int32_t>(r * fixCos(a) / kUnit), 0,
                                            static_cast<int32_t>(r * fixSin(a) / kUnit));
        }
    }
    t->buildSegmentGeometry();
    return t;
}

// Traffic on t as the loader sets it up: one model without files (kind 0, no
// texture, an empty mesh), the given direction mode and speed, and the spawn tables
// emptied so that a test writes the entries it needs. A data folder must be set.
inline void setUpTraffic(Track& t, int32_t mode, int32_t speed, int32_t spacing = 4) {
    t.trafficEnabled = 1;
    t.trafficModelCount = 1;
    t.trafficModels[0].path = "trafic\\none";
    t.trafficDirectionMode = mode;
    t.trafficSpeed = speed;
    t.spawnSpacing = spacing;
    t.trafficSeed = 77;
    t.loadTraffic();
    for (auto& table : t.spawnTables) table.assign(static_cast<size_t>(t.segmentCount), 0);
}

// The distance of p from the circle's centre in the ground plane.
inline int64_t radiusOf(const Vec3& p) {
    return static_cast<int64_t>(std::llround(std::sqrt(double(p.x) * p.x + double(p.z) * p.z)));
}

// A car without files, for the player's or a racer's part in a test.
inline std::unique_ptr<Car> bareCar(uint32_t flags = 0, const char* model = "x") {
    CarFile f;
    f.gears = {{0, 10, 0, 0, 0}, {100, 10, 0, 0, 0}};
    Car::Params p;
    p.modelName = model;
    p.lowDetail = true;
    auto c = std::make_unique<Car>(nullptr, p, f);
    c->flags |= flags;
    return c;
}

}  // namespace trafficfixture

#pragma once
// The twelve built city tracks (six cities, both directions) loaded once from a
// data folder of the tests' own, and the plane geometry the city tests measure
// them with. Test helper only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/TestDataFolder.h"
#include "world/Track.h"

namespace citytracks {

constexpr int kTracks = 2 * kCityCount;

// A test suite over the twelve tracks: they are loaded once for the suite, with
// the data folder kept until its end.
class Suite : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        data_ = std::make_unique<TestDataFolder>();
        for (int t = 0; t < kTracks; ++t)
            tracks_[t] = std::make_unique<Track>(t / 2, 8, 0, t % 2 == 1);
    }
    static void TearDownTestSuite() {
        for (auto& t : tracks_) t.reset();
        data_.reset();
    }
    // Track t: city t / 2, reverse when t is odd.
    static Track& track(int t) { return *tracks_[t]; }

  private:
    static inline std::unique_ptr<TestDataFolder> data_;
    static inline std::unique_ptr<Track> tracks_[kTracks];
};

inline std::string name(int t) {
    return "city " + std::to_string(t / 2) + (t % 2 ? " reverse" : " forward");
}

inline int wrap(int s, int n) {
    return ((s % n) + n) % n;
}

inline const Vec3& point(const Track& t, int s, int p) {
    return t.segments[wrap(s, t.segmentCount)].points[p];
}

inline double groundDistance(const Vec3& a, const Vec3& b) {
    const double dx = double(b.x) - a.x, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The cross product findSegment uses: positive when p lies ahead of section s's
// line (from point 7 to point 1).
inline double aheadOf(const Track& t, int s, double x, double z) {
    const Vec3& p1 = point(t, s, 1);
    const Vec3& p7 = point(t, s, 7);
    return (double(p1.z) - p7.z) * (x - p7.x) - (z - p7.z) * (double(p1.x) - p7.x);
}

// True when (x, z) lies in segment s: ahead of section s - 1's line, not of section s's.
inline bool inSegment(const Track& t, int s, double x, double z) {
    return aheadOf(t, s - 1, x, z) >= 0 && aheadOf(t, s, x, z) < 0;
}

// The signed offset of (x, z) across segment s toward point 8, measured on the
// section line of s - 1 mixed with that of s by how far along it lies.
inline double acrossOf(const Track& t, int s, double x, double z) {
    auto along = [&](int k) {
        const Vec3& c = point(t, k, 4);
        const Vec3& e = point(t, k, 8);
        const Vec3& o = point(t, k, 0);
        const double ux = double(e.x) - o.x, uz = double(e.z) - o.z,
                     l = std::sqrt(ux * ux + uz * uz);
        return ((x - c.x) * ux + (z - c.z) * uz) / l;
    };
    return (along(s - 1) + along(s)) / 2;
}

// Half widths from the centre line to point p of section s.
inline double reach(const Track& t, int s, int p) {
    return groundDistance(point(t, s, 4), point(t, s, p));
}

}  // namespace citytracks

// A kinematic stand-in driver laps every city track through the border pass: it
// steers at the computer drivers' lane aim points, as fast as the turns and about
// 9 m/s2 of grip allow, and must never touch a wall zone. Its lap times are
// written to city-laps.txt in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/Mesh.h"
#include "tests/world/CityTracks.h"
#include "tests/world/TestWorldObject.h"

namespace {

using citytracks::kTracks;
using citytracks::name;
using citytracks::point;

class CityLaps : public citytracks::Suite {};

constexpr double kStep = 0.0625;  // seconds per simulation step
constexpr double kMetre = 40;
constexpr double kGrip = 9 * kMetre;    // units/s2, cornering and braking
constexpr double kPull = 4.5 * kMetre;  // units/s2 of acceleration
constexpr double kTop = 64 * kMetre;    // units/s, about 230 km/h
constexpr int32_t kHalfWidth = 36;      // a car 1.8 m wide
constexpr int kLookAhead = 12;          // segments

struct Lap {
    double seconds = 0;
    int wallSteps = 0;
    int firstWallSegment = -1;
    bool finished = false;
};

// The corner speed the turn into segment j allows: the radius of the bend from the
// turn between it and the next and its length.
double cornerSpeed(const Track& t, int j) {
    const TrackSegment& s = t.segments[citytracks::wrap(j, t.segmentCount)];
    const double angle = std::acos(std::min(1.0, std::fabs(s.turn) / 4096.0));
    if (angle < 1e-3) return kTop;
    const double radius = s.length / angle;
    return std::sqrt(kGrip * radius);
}

Lap drive(const Track& t) {
    const int n = t.segmentCount;
    TestWorldObject car;
    car.model.reset(new Mesh);
    car.model->bounds[2] = kHalfWidth;
    const Vec3& start = point(t, t.startSegment, 4);
    double x = start.x, z = start.z, speed = 0;
    car.position = start;
    car.segment = t.startSegment + 1;
    Lap lap;
    int travelled = 0, last = t.startSegment;
    for (int step = 0; step < 200 * 16; ++step) {
        car.contactWord = 0;
        car.collideWithTrackBorders(t);
        if (car.contactWord & WorldObject::kAtWall) {
            if (lap.wallSteps++ == 0) lap.firstWallSegment = car.segment;
        }
        // Progress round the ring.
        int d = car.segment - last;
        if (d > n / 2) d -= n;
        if (d < -n / 2) d += n;
        travelled += d;
        last = car.segment;
        if (travelled >= n) {
            lap.finished = true;
            lap.seconds = step * kStep;
            break;
        }
        // The lane: the middle, or lane +1 where an obstacle blocks it.
        const int s = car.segment;
        const int lane = (t.segments[s].laneBlocked & 2) ? 1 : 0;
        const Vec3& c = point(t, s + 1, 4);
        const Vec3& e = point(t, s + 1, 4 + lane);
        const double ax = c.x + (e.x - double(c.x)) / 2, az = c.z + (e.z - double(c.z)) / 2;
        // The speed the bends ahead allow, braking with the grip.
        double allowed = kTop, ahead = 0;
        for (int k = 0; k < kLookAhead; ++k) {
            const double v = cornerSpeed(t, s + k);
            allowed = std::min(allowed, std::sqrt(v * v + 2 * kGrip * ahead));
            ahead += t.segments[citytracks::wrap(s + k, n)].length;
        }
        speed = std::min({speed + kPull * kStep, allowed, kTop});
        const double dx = ax - x, dz = az - z, l = std::sqrt(dx * dx + dz * dz);
        if (l > 1) {
            x += dx / l * speed * kStep;
            z += dz / l * speed * kStep;
        }
        car.position.x = static_cast<int32_t>(std::lround(x));
        car.position.z = static_cast<int32_t>(std::lround(z));
        car.position.y = car.roadHeight;
    }
    return lap;
}

TEST_F(CityLaps, TheStandInDriverLapsEveryTrackClearOfTheWalls) {
    std::FILE* out = std::fopen((std::string(KORVANE_BINARY_DIR) + "/city-laps.txt").c_str(), "w");
    for (int k = 0; k < kTracks; ++k) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        ASSERT_TRUE(t.loaded());
        const Lap lap = drive(t);
        EXPECT_TRUE(lap.finished);
        EXPECT_EQ(lap.wallSteps, 0) << "first at segment " << lap.firstWallSegment;
        EXPECT_GE(lap.seconds, 60.0);
        EXPECT_LE(lap.seconds, 100.0);
        int64_t length = 0;
        for (int s = 0; s < t.segmentCount; ++s) length += t.segments[s].length;
        if (out) {
            std::fprintf(out, "%s: %d segments, %.0f m, lap %.1f s, %d steps in a wall zone\n",
                         name(k).c_str(), t.segmentCount, length / kMetre, lap.seconds,
                         lap.wallSteps);
        }
    }
    if (out) std::fclose(out);
}

}  // namespace

#include "tests/app/CareerDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Game.h"
#include "gfx/FixedMath.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/race/harness/LapDriver.h"
#include "world/Car.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

constexpr int32_t kLookSegments = 10;   // traffic this far ahead is steered round
constexpr int64_t kCarClearance = 420;  // lateral room wanted from a traffic car
constexpr int64_t kWallRoom = 160;      // lateral room kept from the road's edge
constexpr int32_t kDeadBand = 24;
// The lap driver brakes for a turn above a speed for its sharpness; this driver only
// above three times that (the cars take the built cities' turns far faster).
constexpr int32_t kBrakeScale = 300;

// Across the road at segment s: the distance of p from the centre line along the
// section (points 0 to 8), and the road's half width.
// Square roots are exact in double, so the drive stays the same on every run.
int64_t root(int64_t v) {
    return static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
}

struct Across {
    int64_t offset = 0;
    int64_t half = 0;
};

Across acrossAt(const Track& t, int32_t s, const Vec3& p) {
    const TrackSegment& g = t.segments[t.wrapSegment(s)];
    const int64_t ex = int64_t{g.points[8].x} - g.points[0].x;
    const int64_t ez = int64_t{g.points[8].z} - g.points[0].z;
    const int64_t len = std::max<int64_t>(1, root(ex * ex + ez * ez));
    const int64_t px = int64_t{p.x} - g.points[kCentrePoint].x;
    const int64_t pz = int64_t{p.z} - g.points[kCentrePoint].z;
    return {(px * ex + pz * ez) / len, len / 2};
}

// The turn of the road over the next k segments (1/2048 turn), from the centres.
int32_t turnAhead(const Track& t, int32_t s, int32_t k) {
    const Vec3& a = t.segments[t.wrapSegment(int64_t{s} - 1)].points[kCentrePoint];
    const Vec3& b = t.segments[t.wrapSegment(int64_t{s})].points[kCentrePoint];
    const Vec3& c = t.segments[t.wrapSegment(int64_t{s} + k - 1)].points[kCentrePoint];
    const Vec3& d = t.segments[t.wrapSegment(int64_t{s} + k)].points[kCentrePoint];
    const int32_t h0 = angleOf(b.z - a.z, b.x - a.x), h1 = angleOf(d.z - c.z, d.x - c.x);
    const int32_t e = ((h1 - h0 + 1024) & 2047) - 1024;
    return e < 0 ? -e : e;
}

}  // namespace

RaceHarness::Driver careerDriver() {
    RaceHarness::Driver base = lapDriver();
    return [base](const RaceScene& race, const Game& g) -> std::vector<uint32_t> {
        std::vector<uint32_t> keys = base(race, g);
        const Car* car = race.playerCar();
        auto braking = std::find(keys.begin(), keys.end(), host::VkDown);
        if (car && race.track && braking != keys.end() && car->driveSpeed > 0 && car->speed > 2) {
            const int32_t turn = turnAhead(*race.track, car->segment, 4);
            const int32_t allowed = turn > 300 ? 45 : turn > 200 ? 60 : turn > 120 ? 85 : 1000;
            if (car->speed * 100 <= allowed * kBrakeScale) keys.erase(braking);
        }
        if (!car || !race.track || race.introFlyby || race.raceSteps < RaceScene::kRunningStep ||
            car->driveSpeed <= 0 || std::find(keys.begin(), keys.end(), host::VkDown) != keys.end())
            return keys;
        const Track& t = *race.track;
        const int32_t n = t.segmentCount;
        const Across me = acrossAt(t, car->segment, car->position);
        // The nearest traffic car ahead in the player's way.
        int32_t nearest = kLookSegments + 1;
        Across threat;
        for (const auto& tc : t.trafficCars) {
            if (!tc || tc->inactive()) continue;
            const int32_t ahead = ((tc->segment - car->segment) % n + n) % n;
            if (ahead > kLookSegments || ahead >= nearest) continue;
            const Across a = acrossAt(t, tc->segment, tc->position);
            if (std::llabs(a.offset - me.offset) >= kCarClearance) continue;
            nearest = ahead;
            threat = a;
        }
        if (nearest > kLookSegments) return keys;
        // Pass on the side with more road.
        const int64_t room = std::max<int64_t>(0, threat.half - kWallRoom);
        int64_t want =
            threat.offset >= 0 ? threat.offset - kCarClearance : threat.offset + kCarClearance;
        if (std::llabs(want) > room)
            want =
                threat.offset >= 0 ? threat.offset + kCarClearance : threat.offset - kCarClearance;
        want = std::clamp(want, -room, room);
        const int32_t s = t.wrapSegment(int64_t{car->segment} + std::max(2, nearest));
        const TrackSegment& at = t.segments[s];
        const int64_t ex = int64_t{at.points[8].x} - at.points[0].x;
        const int64_t ez = int64_t{at.points[8].z} - at.points[0].z;
        const int64_t len = std::max<int64_t>(1, root(ex * ex + ez * ez));
        const int64_t ax = at.points[kCentrePoint].x + ex * want / len;
        const int64_t az = at.points[kCentrePoint].z + ez * want / len;
        const int32_t dx = static_cast<int32_t>(ax - car->position.x);
        const int32_t dz = static_cast<int32_t>(az - car->position.z);
        const int32_t heading = (angleOf(dz, dx) + 1024) & 2047;
        const int32_t error = ((heading - car->headingAngle + 1024) & 2047) - 1024;
        keys.erase(
            std::remove_if(keys.begin(), keys.end(),
                           [](uint32_t k) { return k == host::VkLeft || k == host::VkRight; }),
            keys.end());
        // Heading grows to the left.
        if (error > kDeadBand) keys.push_back(host::VkLeft);
        if (error < -kDeadBand) keys.push_back(host::VkRight);
        return keys;
    };
}

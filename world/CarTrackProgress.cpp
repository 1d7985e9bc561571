// Where a car is along the track: the distance between two cars, the direction
// and turn of the road at the car, lap quarters and laps, and putting a car back
// on the road.
#include <algorithm>

#include "world/Car.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

constexpr int32_t kFarCoordinate = 5000;
constexpr int64_t kFarSquared = 25000000;
constexpr int32_t kLeaderNitro = 768;
constexpr int32_t kMaxNitro = 2304;
constexpr int kRoadStrip = 4;  // the strip of a look that carries the road
constexpr int kPlaceTries = 10;
constexpr int kSwapSidesAt = 6;  // the refusal after which the other side is tried
constexpr int32_t kSwapJump = 5;

// Every neighbour s - 2 .. s + 2 of a segment goes through the track's wrap.
const Vec3& centreOf(const Track& track, int64_t s) {
    return track.segments[track.wrapSegment(s)].points[kCentrePoint];
}

Vec3 difference(const Vec3& a, const Vec3& b) {
    return Vec3(wrapSub(a.x, b.x), wrapSub(a.y, b.y), wrapSub(a.z, b.z));
}

int64_t dot3(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// (a + b) / 2 per component, truncating toward zero.
Vec3 half(const Vec3& a, const Vec3& b) {
    return Vec3(static_cast<int32_t>((int64_t{a.x} + b.x) / 2),
                static_cast<int32_t>((int64_t{a.y} + b.y) / 2),
                static_cast<int32_t>((int64_t{a.z} + b.z) / 2));
}

// The look's turn measure: 0 for a straight (turn 4096), growing with the bend.
int32_t bend(int16_t turn) {
    return turn > 0 ? turn - kFracOne : turn + kFracOne;
}

bool hasRoad(const Track& track, int64_t s) {
    const int32_t type = track.segments[track.wrapSegment(s)].type;
    if (!track.segmentTypes || type < 0 || type >= track.segmentTypeCount) return false;
    return track.segmentTypes[type].stripTextures[kRoadStrip] != nullptr;
}

// Whether a traffic slot's car is on the road (placed in this step).
bool isActiveTraffic(const TrafficCar* t) {
    return t != nullptr && !t->inactive();
}

bool within(const WorldObject& o, const Vec3& p, int64_t reach) {
    return std::abs(int64_t{o.position.x} - p.x) < reach &&
           std::abs(int64_t{o.position.z} - p.z) < reach;
}

// The point between lane points 6 (weight 4096 - lateral) and 2 (weight lateral).
Vec3 laneMix(const TrackSegment& s, int64_t lateral) {
    const Vec3& a = s.points[6];
    const Vec3& b = s.points[2];
    auto mix = [lateral](int32_t u, int32_t v) {
        return floorShift(int64_t{u} * (kFracOne - lateral) + int64_t{v} * lateral, kFracShift);
    };
    return Vec3(saturate32(mix(a.x, b.x)), saturate32(mix(a.y, b.y)), saturate32(mix(a.z, b.z)));
}

}  // namespace

int32_t Car::trackDistanceTo(const Car& other, const Track& track) const {
    const int32_t n = track.segmentCount;
    if (n <= 0) return 0;
    const int64_t dx = int64_t{position.x} - other.position.x;
    const int64_t dy = int64_t{position.y} - other.position.y;
    const int64_t dz = int64_t{position.z} - other.position.z;
    const bool far = std::abs(dx) > kFarCoordinate || std::abs(dy) > kFarCoordinate ||
                     std::abs(dz) > kFarCoordinate || dx * dx + dy * dy + dz * dz > kFarSquared;
    if (far) {
        // By segments, the shorter way round the ring.
        const int32_t own = track.wrapSegment(segment);
        int64_t k = int64_t{own} - track.wrapSegment(other.segment);
        if (2 * k > n) k -= n;
        if (2 * k < -n) k += n;
        const int64_t length = track.segments[own].length;
        const int64_t df = int64_t{alongFraction} - other.alongFraction;
        return saturate32(k * length + floorShift(length * df, kFracShift));
    }
    Vec3 u = other.segmentDirection(track);
    normalize3DTo4096(u);
    return saturate32(floorShift(dot3(difference(position, other.position), u), kFracShift));
}

Vec3 Car::segmentDirection(const Track& track) const {
    if (track.segmentCount <= 0) return Vec3();
    return difference(centreOf(track, segment), centreOf(track, int64_t{segment} - 1));
}

int32_t Car::distanceIntoSegment(const Track& track) const {
    if (track.segmentCount <= 0) return 0;
    Vec3 u = segmentDirection(track);
    normalize3DTo4096(u);
    const Vec3 from = difference(position, centreOf(track, int64_t{segment} - 1));
    return saturate32(floorShift(dot3(from, u), kFracShift));
}

Vec3 Car::trackDirectionAhead(const Track& track) const {
    if (track.segmentCount <= 0) return Vec3();
    const int64_t s = segment;
    const Vec3 a =
        difference(centreOf(track, s + 1), half(centreOf(track, s - 1), centreOf(track, s)));
    const Vec3 b =
        difference(centreOf(track, s + 2), half(centreOf(track, s), centreOf(track, s + 1)));
    const int64_t f = alongFraction;
    auto blend = [f](int32_t u, int32_t v) {
        return saturate32((int64_t{u} * (kFracOne - f) + int64_t{v} * f) / kFracOne);
    };
    return Vec3(blend(a.x, b.x), blend(a.y, b.y), blend(a.z, b.z));
}

int32_t Car::turnSteerBias(const Track& track) const {
    if (track.segmentCount <= 0) return 0;
    const int64_t s = segment;
    auto turnAt = [&track](int64_t i) { return bend(track.segments[track.wrapSegment(i)].turn); };
    if (flags & kCarWrongWay) return -(turnAt(s) + turnAt(s - 1));
    return turnAt(s) + turnAt(s + 1);
}

void Car::updateLapProgress(Track& track) {
    const int32_t n = track.segmentCount;
    if (n <= 0) return;
    const int64_t along = track.wrapSegment(int64_t{segment} - track.startSegment);
    const int32_t q = static_cast<int32_t>(std::clamp<int64_t>(along * 4 / n, 0, 3));
    const int32_t o = lapQuarter;
    lapQuarter = q;
    const int32_t m = lapMark;
    if (m == -1) {
        // Back over the start line: only driving forward over it again clears the mark.
        if (q == 0 && o == 3) lapMark = 0;
        return;
    }
    if (q == 3 && m == 0) {
        lapMark = -1;
        return;
    }
    if (q == 0 && m == 3) {
        lastLapSteps = lapSteps;
        const bool best = lapSteps < bestLapSteps || bestLapSteps == 0;
        if (best) bestLapSteps = lapSteps;
        if (RaceView* race = RaceView::active()) race->setNewBestLap(best);
        lapSteps = 0;
        laps += 1;
        if (racePosition == 1 && !isPlayerCar())
            nitroReserve = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{nitroReserve} + kLeaderNitro, 0, kMaxNitro));
        if (isPlayerCar()) {
            for (int32_t i = 0; i < track.objectCount; ++i) {
                TrackObject& obj = track.objects[i];
                if (Track::pickupKind(obj.type) == 0) obj.counter = 0;
            }
        }
    }
    lapMark = q;
}

void Car::placeOnTrack(int32_t lateral, Track& track, const RaceCarList& cars) {
    if (track.segmentCount <= 0) return;
    int32_t s = track.wrapSegment(segment);
    int64_t side = lateral;
    const int64_t f = alongFraction;
    int32_t placed = s;
    for (int refusals = 0; refusals < kPlaceTries;) {
        const Vec3 here = laneMix(track.segments[s], side);
        const Vec3 before = laneMix(track.segments[track.wrapSegment(int64_t{s} - 1)], side);
        auto lerp = [f](int32_t cur, int32_t prev) {
            return saturate32(floorShift(f * cur + (kFracOne - f) * int64_t{prev}, kFracShift));
        };
        position.set(lerp(here.x, before.x), lerp(here.y, before.y), lerp(here.z, before.z));
        placed = s;
        bool free =
            hasRoad(track, s) && hasRoad(track, int64_t{s} + 1) && hasRoad(track, int64_t{s} - 1);
        for (int i = 0; free && i < Track::kTrafficCarCount; ++i) {
            const TrafficCar* t = track.trafficCars[i].get();
            if (isActiveTraffic(t) &&
                within(*t, position, int64_t{t->frontExtent()} + frontExtent()))
                free = false;
        }
        for (int i = 0; free && i < cars.size(); ++i) {
            const Car* c = cars.at(i);
            if (c && c != this && !(c->flags & kCarInactive) &&
                within(*c, position, int64_t{c->frontExtent()} + frontExtent()))
                free = false;
        }
        if (free) break;
        // Refused: one segment back; after six refusals the other side, nearer again.
        s = track.wrapSegment(int64_t{s} - 1);
        if (++refusals == kSwapSidesAt) {
            s = track.wrapSegment(int64_t{s} + kSwapJump);
            side = kFracOne - side;
        }
    }
    // After ten refusals the car keeps the last place tried, and its segment.
    segment = placed;
    updateLapProgress(track);
}

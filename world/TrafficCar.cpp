// The traffic car's virtual operations, its lane geometry and its reset.
#include "world/TrafficCar.h"

#include "world/Car.h"
#include "world/CrashAnimation.h"
#include "world/Track.h"
#include "world/TrafficFileFormat.h"

namespace {

// (v x k) / 4096, truncating, for a traffic offset.
int32_t scaledDown(int64_t v, int64_t k) {
    return saturate32(v * k / kFracOne);
}

// The rounded 4096ths of a 2.14 sine value: ((2 - s) x 4096) >> 14 is (8192 - 4096 s) >> 14.
int32_t roundedUnit(int64_t twoPlusValue) {
    return static_cast<int32_t>(floorShift(twoPlusValue * kFracOne, kUnitShift));
}

}  // namespace

TrafficCar::~TrafficCar() = default;

int32_t TrafficCar::kind() const {
    return trafficModel ? trafficModel->kind : 0;
}

int32_t TrafficCar::mass() const {
    switch (kind()) {
        case trafficfile::kHeavy:
            return 5000;
        case trafficfile::kVeryHeavy:
            return 10000;
        default:
            return 1500;
    }
}

// Forward is (-sin, -cos) and side is (cos, -sin) of the heading, in 4096ths, worked out afresh
// rather than read from forwardX and forwardZ. The added 2 is half of the 4 that the scaling
// divides by, so values round to nearest.
void TrafficCar::axes(Vec3& forward, Vec3& side) const {
    const int64_t s = fixSin(headingAngle), c = fixCos(headingAngle);
    forward.set(roundedUnit(2 - s), 0, roundedUnit(2 - c));
    side.set(roundedUnit(c + 2), 0, roundedUnit(2 - s));
}

bool TrafficCar::canBeHit() const {
    return !isCrashing() && !inactive();
}

// Objects that are not cars, AI police and calls without bit 0x100 get kNever. Otherwise weight
// decides: a kHeavy traffic car gives 60 against a heavy car and 0 against a lighter one, while
// the other kinds, kVeryHeavy included, give kNever and 60.
int32_t TrafficCar::crashThreshold(WorldObject& other, int32_t flags) const {
    const Car* car = other.asCar();
    if (!car || car->isAiPolice() || !(flags & 0x100)) return kNever;
    if (kind() == trafficfile::kHeavy) return car->heavy ? 60 : 0;
    return car->heavy ? kNever : 60;
}

void TrafficCar::rotate(const Vec3& delta, int32_t flag) {
    (void)flag;
    // Only the turn about Y counts; forwardX and forwardZ keep their values here.
    headingAngle = wrapAdd(headingAngle, delta.y);
}

Vec3 TrafficCar::lanePosition(int32_t fraction, uint32_t reaction, int32_t timer, const Vec3& a1,
                              const Vec3& a2, const Vec3& b1, const Vec3& b2,
                              int32_t strength) const {
    return positionOnLane(laneEnd(a1, a2, laneBlend), laneEnd(b1, b2, laneBlend), fraction,
                          reaction, timer, strength);
}

Vec3 TrafficCar::reacted(Vec3 p, uint32_t reaction, int32_t timer, int32_t strength) const {
    using namespace TrafficSpawn;
    // A swerve returns early, so it wins if the crashing bit is set as well. k peaks at 30 for
    // timer 15 and is down to 1 at 44; with a forward component of 4096 the peak offset is 240
    // sideways or 120 lengthwise.
    if (reaction & kSwerving) {
        // Out over 15 steps, back over 30.
        const int64_t k = timer < 15 ? 2 * timer : 45 - timer;
        if (reaction & kSideA) {
            p.z = wrapAdd(p.z, scaledDown(k * forwardX, 8));
            p.x = wrapSub(p.x, scaledDown(k * forwardZ, 8));
        }
        if (reaction & kSideB) {
            p.z = wrapSub(p.z, scaledDown(k * forwardX, 8));
            p.x = wrapAdd(p.x, scaledDown(k * forwardZ, 8));
        }
        if (reaction & kAlongA) {
            p.z = wrapSub(p.z, scaledDown(k * forwardZ, 4));
            p.x = wrapSub(p.x, scaledDown(k * forwardX, 4));
        }
        if (reaction & kAlongB) {
            p.z = wrapAdd(p.z, scaledDown(k * forwardZ, 4));
            p.x = wrapAdd(p.x, scaledDown(k * forwardX, 4));
        }
        return p;
    }
    if (!(reaction & kCrashing)) return p;
    if (crashAnimation < 0 || crashAnimation >= kCrashAnimationCount) return p;
    const int64_t frames = crashAnimationTable()[crashAnimation].frameCount;
    if (frames <= 0) return p;
    Vec3 side, forward;
    sideVector(side);
    forwardVector(forward);
    // With the side vector cut to a quarter, a push in both directions leans along the car, 1024
    // sideways to 4096 forward. A push to the side alone still gets its full length from
    // setLength3D.
    side.set(static_cast<int32_t>(floorShift(side.x, 2)),
             static_cast<int32_t>(floorShift(side.y, 2)),
             static_cast<int32_t>(floorShift(side.z, 2)));
    Vec3 d;
    auto add = [&d](const Vec3& v, int sign) {
        d.set(d.x + sign * v.x, d.y + sign * v.y, d.z + sign * v.z);
    };
    // The bits act the other way round from the swerve: kSideA pushes against the side vector here
    // and moves along it there.
    if (reaction & kSideA) add(side, -1);
    if (reaction & kSideB) add(side, 1);
    if (reaction & kAlongB) add(forward, -1);
    if (reaction & kAlongA) add(forward, 1);
    setLength3D(d, kFracOne);
    // The push grows fast at first and levels off as the tumble ends.
    const int64_t g = (int64_t{timer} << kFracShift) / frames;
    // Half way through a 40-frame tumble g is 2048 and eased is 61440, three quarters of the final
    // 81920. At strength 1 the factor 3200 / 144 is cut to 22, so the push is 330 units then and
    // 440 at the end.
    const int64_t rest = (kFracOne - g) * (kFracOne - g);
    const int64_t eased = floorShift((kFracOne - floorShift(rest, kFracShift)) * frames, 1);
    const int64_t distance = floorShift((int64_t{strength} * 3200 / 144) * eased, kFracShift);
    p.set(wrapAdd(p.x, saturate32(floorShift(d.x * distance, kFracShift))),
          wrapAdd(p.y, saturate32(floorShift(d.y * distance, kFracShift))),
          wrapAdd(p.z, saturate32(floorShift(d.z * distance, kFracShift))));
    return p;
}

// Flags, heading, lane blend and spawn entry keep their values, so an inactive car stays inactive.
// The contact partners are only let go, not deleted.
void TrafficCar::reset() {
    alongFraction = kFracOne - 1;
    borderSide = 0;
    nearSide = 1;
    acrossFraction = 0;
    crashFrame = -1;
    setVelocity(Vec3(0, 0, 0));
    pushA.set(0, 0, 0);
    pushB.set(0, 0, 0);
    contactWord = 0;
    contactPartner = nullptr;
    lastPartner = nullptr;
    stepsSinceContact = 0;
}

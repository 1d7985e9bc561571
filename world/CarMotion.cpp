// The car's motion step after the drive and the contacts of a simulation step,
// the crash test of two touching vehicles, the gear normalisation, and the seams
// of the pursuit and the contacts that the motion reaches.
#include <algorithm>

#include "app/Game.h"
#include "world/Car.h"
#include "world/RaceView.h"
#include "world/Track.h"

namespace {

constexpr int32_t kMaxDamage = 4096;
constexpr int kCrashDamageValue = 17;  // of the AI record in use
// Head-on needs the partner touched within this many steps (player's car, others).
constexpr int32_t kPlayerHeadOnSteps = 5;
constexpr int32_t kHeadOnSteps = 16;
constexpr int32_t kHeadOnCrashSteps = 16;    // pressed head-on for longer crashes at any speed
constexpr int64_t kCos30 = 3547;             // cos 30 degrees, 4096 = 1.0
constexpr int64_t kCos30Squared = 14529495;  // cos 30 degrees in 2^24 units
constexpr int32_t kImpactPartnerSteps = 16;
constexpr int32_t kJumpStep = 10;
constexpr int32_t kMaxLandingTimer = 12;
constexpr int32_t kWallSidePush = 8;
constexpr int32_t kWallSteer = 1024;
constexpr int32_t kWallSteerLimit = 2048;
constexpr int32_t kWallDeflectSteps = 5;

// The flags of crashThreshold (see Car::crashThreshold).
constexpr int32_t kThresholdLacksFront = 0x1;
constexpr int32_t kThresholdAtWall = 0x2;
constexpr int32_t kThresholdPartnerAtWall = 0x20;
constexpr int32_t kThresholdHeadOn = 0x100;
constexpr int32_t kThresholdRear = 0x200;

int64_t dotXZ(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.z} * b.z;
}
int64_t dot3(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

Vec3 difference(const Vec3& a, const Vec3& b) {
    return Vec3(wrapSub(a.x, b.x), wrapSub(a.y, b.y), wrapSub(a.z, b.z));
}

const Vec3& centreOf(const Track& track, int64_t s) {
    return track.segments[track.wrapSegment(s)].points[kCentrePoint];
}

// The centre of segment s less the centre of s - 1 (track points are 16-bit file
// values x 4: the difference always fits).
Vec3 stretchOf(const Track& track, int32_t s) {
    return difference(centreOf(track, s), centreOf(track, int64_t{s} - 1));
}

// The contact code of one side of a car impact: 1 without a front contact, + 2
// against a wall or an obstacle.
int32_t impactCode(const WorldObject& o) {
    int32_t c = (o.contactWord & CollisionBox::kSidePlusA) ? 0 : kThresholdLacksFront;
    if (o.contactWord & (WorldObject::kAtWall | WorldObject::kObstacleContact))
        c |= kThresholdAtWall;
    return c;
}

// The forward vector, reversed while the vehicle reverses.
Vec3 travelDirection(WorldObject& o) {
    Vec3 f;
    o.forwardVector(f);
    const Car* c = o.asCar();
    if (c && (c->flags & kCarReversing)) f.set(-f.x, -f.y, -f.z);
    return f;
}

}  // namespace

void Car::stepMotion(Track& track) {
    // 1. The border pass and the kinematics.
    const int32_t n = track.segmentCount;
    const int32_t s0 = track.wrapSegment(segment);
    if (flags & kCarInContact) grip = kFracOne;
    // The race clears the contact words of the cars that can be hit only: a car in
    // the air would keep the zone of its last wall and turn off it every step.
    contactWord &= ~(kOnRoad | kPastRoadEdge | kPastBandEdge | kAtWall);
    collideWithTrackBorders(track);
    updateKinematics();
    if (n <= 0) return;
    const int32_t s = segment;
    const bool hit = (contactWord & (kAtWall | kObstacleContact)) != 0;

    // 2. A hit into a wall, an object or a car may crash the car.
    if (hit) {
        WorldObject* touched = contactPartner ? contactPartner : lastPartner;
        Car* b = touched ? touched->asCar() : nullptr;
        const int32_t steps = contactPartner ? 0 : stepsSinceContact;
        const int32_t window = isPlayerCar() ? kPlayerHeadOnSteps : kHeadOnSteps;
        const bool headOn = b && b->crashThreshold(*this, kThresholdPartnerAtWall) != kNever &&
                            steps < window &&
                            dotXZ(difference(b->position, position), contactDirection) > 0;
        headOnCounter = headOn ? headOnCounter + 1 : 0;
        bool crash = headOnCounter > kHeadOnCrashSteps;
        if (!crash) {
            // The impact against the wall threshold unless head-on (as the car asks).
            const int32_t t = impactThreshold(headOn);
            const int64_t p = length3DSafe(pushA);
            if (t != kNever && p != 0) {
                const int64_t along = dot3(pushA, forward);
                if (headOn)
                    crash = p * 144 / 100 >= t;
                else
                    crash = std::abs(along * 144 / 100) >= int64_t{t} * kFracOne;
                // Within 30 degrees of the car's axis, except a computer car's head-on hit.
                if (!headOn || isPlayerCar()) crash = crash && std::abs(along) >= p * kCos30;
            }
        }
        if (crash) {
            if (!isCrashing()) {
                if (headOn) {
                    b->flags |= kCarTakedown;
                    b->onTakedown(*this);
                }
                const int32_t extra =
                    game && game->currentAiRecord ? game->currentAiRecord[kCrashDamageValue] : 0;
                damage =
                    static_cast<int32_t>(std::min<int64_t>(int64_t{damage} + extra, kMaxDamage));
            }
            startCrashAnimation(contactPartner ? contactPartner : (headOn ? b : nullptr));
            grip = kFracOne;
            flags |= kCarCrashed;
        }
    }

    // 3. The wrong way, and moving backwards along the track.
    const Vec3 d = stretchOf(track, s);
    if (dotXZ(forward, d) <= 0) {
        flags |= kCarWrongWay;
        ::postRaceEvent(*this, kEventWrongWay);
    } else {
        flags &= ~kCarWrongWay;
    }
    if (dotXZ(velocity, d) <= 0)
        flags |= kCarMovingBackwards;
    else
        flags &= ~kCarMovingBackwards;
    const bool backwards = (flags & kCarMovingBackwards) != 0;

    // 4. Ramps, drops, flights and landings.
    if (!isCrashing() && policeUnit != kPoliceHelicopter) {
        const int64_t a = backwards ? int64_t{s} - 1 : s;
        const int64_t b = backwards ? s : int64_t{s} - 1;
        const int64_t m = backwards ? int64_t{s} + 1 : int64_t{s} - 2;
        slope = wrapSub(centreOf(track, a).y, centreOf(track, b).y);
        const int32_t drop = wrapSub(centreOf(track, b).y, centreOf(track, m).y);
        if (hangSteps > 0) position.y = saturate32(int64_t{position.y} + slope / 4);
        const bool airborne = (flags & kCarAirborne) != 0;
        const bool belowRoad = roadStrip && position.y < roadHeight;
        if (airborne && !belowRoad && speed > launchSpeed) {
            if (airSteps == kJumpStep) ::postRaceEvent(*this, kEventJump);
            airSteps += 1;
            position.y = saturate32(int64_t{position.y} + verticalSpeed);
            if (hangSteps > 0)
                hangSteps -= 1;
            else
                verticalSpeed -= rampJump ? 20 : 9;
            prevPosition.y = position.y;
        } else if (s != s0 && speed > launchSpeed &&
                   int64_t{drop} > int64_t{launchMargin} - speed + topSpeed + slope) {
            if (!airborne) {
                verticalSpeed = std::clamp(drop / 4, -10, 30);
                airSteps = 0;
                position.y = saturate32(int64_t{position.y} + verticalSpeed);
                groundSegment = backwards ? track.wrapSegment(int64_t{s0} - 1) : s0;
                flags |= kCarAirborne;
            }
            prevPosition.y = position.y;
        } else {
            if (airborne) {
                landingTimer = std::min(airSteps, kMaxLandingTimer);
                flags |= kCarLanded;
                accelState = 0;
            }
            groundSegment = s;
            flags &= ~kCarAirborne;
            verticalSpeed = 0;
            rampJump = 0;
            airSteps = 0;
            hangSteps = 0;
            respawnHold = 0;
            position.y = prevPosition.y = roadHeight;
        }
    }

    // 5.
    if (landingTimer > 0) landingTimer -= 1;

    // 6. Off a wall: pushed aside, steered away and turned toward the track.
    if (hit) {
        // The wall on the right of the track's direction (line 1) gives true.
        const bool rightWall =
            int64_t{contactDirection.z} * d.x + int64_t{contactDirection.x} * -int64_t{d.z} < 0;
        const bool same = rightWall == backwards;
        if (speed > slowSpeed) sidePush = same ? -kWallSidePush : kWallSidePush;
        if (driveSpeed > 0) {
            const bool reversing = (flags & kCarReversing) != 0;
            if (same) {
                if (steering >= -kWallSteerLimit) steering -= kWallSteer;
                if (wallDeflect == 0) wallDeflect = -kWallDeflectSteps;
                flags |= reversing ? kCarWallRight : kCarWallLeft;
            } else {
                if (steering <= kWallSteerLimit) steering += kWallSteer;
                if (wallDeflect == 0) wallDeflect = kWallDeflectSteps;
                flags |= reversing ? kCarWallLeft : kCarWallRight;
            }
        }
        if (wallDeflect != 0) {
            const int32_t a = angleOf(d.z, d.x);
            // Off the track's direction either way along it: -512..512.
            int32_t e =
                static_cast<int32_t>((static_cast<uint32_t>(wrapSub(headingAngle, a)) + kHalfTurn) &
                                     kAngleMask) -
                kHalfTurn;
            if (e > kQuarterTurn) e = kHalfTurn - e;
            if (e < -kQuarterTurn) e = -kHalfTurn - e;
            const int64_t h = std::abs(e) / 2;
            const int64_t turn = driveSpeed >= 128
                                     ? std::clamp<int64_t>(h, 20, 64)
                                     : std::clamp<int64_t>(int64_t{driveSpeed} * h / 128, 4, 64);
            headingAngle =
                wrapAdd(headingAngle, static_cast<int32_t>(wallDeflect < 0 ? -turn : turn));
        }
    }

    // 7.
    if (wallDeflect > 0) wallDeflect -= 1;
    if (wallDeflect < 0) wallDeflect += 1;

    // 8. A new segment: the lap quarters.
    if (s != s0) updateLapProgress(track);

    // 9.
    normaliseGear();
    headingAngle &= kAngleMask;
}

void Car::normaliseGear() {
    const int32_t top = std::clamp(topGear, 1, kGearSlots - 1);
    gear = std::clamp(gear, 1, top);
    if (engine > gears[gear].range) {
        if (gear < top) {
            gear += 1;
            engine = 0;
        } else {
            shiftCountdown = 0;
            engine = gears[gear].range;
        }
    } else if (engine < 0) {
        gear -= 1;
        if (gear < 1) {
            gear = 1;
            shiftCountdown = 0;
            driveSpeed = 0;
            engine = 0;
        } else {
            engine = gears[gear].range;
        }
    }
}

void Car::resolveCarImpact(WorldObject& other) {
    Car& a = *this;
    WorldObject& b = other;
    // Each pair crashes once per contact: not again within 16 steps of the last.
    if (a.lastPartner == &b && a.stepsSinceContact < kImpactPartnerSteps) return;
    if (b.lastPartner == &a && b.stepsSinceContact < kImpactPartnerSteps) return;
    Vec3 d = difference(b.position, a.position);
    normalize3DTo4096(d);
    const Vec3 fA = travelDirection(a), fB = travelDirection(b);
    const bool aFaces = dot3(fA, d) > kCos30Squared;
    const bool bFaces = -dot3(fB, d) > kCos30Squared;
    const bool headOn = aFaces && bFaces;
    const bool rear = !headOn && ((a.contactWord | b.contactWord) & CollisionBox::kSidePlusA);
    const int32_t cA = impactCode(a), cB = impactCode(b);
    const int32_t base = (headOn ? kThresholdHeadOn : 0) | (rear ? kThresholdRear : 0);
    const int32_t uA = b.crashThreshold(a, base | cA << 4 | cB);
    const int32_t uB = a.crashThreshold(b, base | cB << 4 | cA);
    const uint64_t vx = static_cast<uint64_t>(int64_t{a.velocity.x} - b.velocity.x);
    const uint64_t vz = static_cast<uint64_t>(int64_t{a.velocity.z} - b.velocity.z);
    const int64_t r = int64_t{tableSqrtOfSum(vx * vx + vz * vz)} * 144 / 100;
    if (r > uA) a.startCrashAnimation(&b);
    if (r > uB) b.startCrashAnimation(&a);
}

void Car::postRaceEvent(int32_t event) {
    ::postRaceEvent(*this, event);
}

int32_t Car::raceTimeScale() const {
    const RaceView* race = RaceView::active();
    return race ? race->raceTimeScale() : kNormalTimeScale;
}

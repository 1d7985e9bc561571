// The driving model of one car for one simulation step: the inputs become
// steering, drift and slide angles, brake and engine values, a velocity limited by
// grip, a new heading and a new position. The gearbox and the speed curve are in
// CarGearbox.cpp; the motion step that follows is in CarMotion.cpp.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "world/Car.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"
#include "world/Track.h"

namespace {

constexpr int32_t kMaxDamage = 4096;
constexpr int kWallZoneDamage = 13;  // values of the AI record in use
constexpr int kOuterBandDamage = 14;
constexpr int kInnerBandDamage = 15;
constexpr int kHealValue = 18;
// Measured against the limit in update, a grip of 0x100000 allows a velocity change of 500 units
// in one step. From zero, kGripGain needs 410 steps to reach it.
constexpr int32_t kMaxGrip = 0x100000;
constexpr int32_t kGripGain = 2560;
constexpr int32_t kCrashEngineLoss = 256;
constexpr int32_t kCrashNitro = 768;
constexpr int64_t kHoldReach = 4000;  // a crashed computer car waits while this near the player
constexpr int32_t kPlaceLateral = 3072;
constexpr int32_t kBoostSteps = 40;
// Reserve charged for one boost, so the kCrashNitro of 768 left to a car after a crash is worth
// three boosts.
constexpr int32_t kNitroUse = 256;
constexpr int32_t kDriftMinSpeed = 80;
constexpr uint32_t kDriftShort = 639999;  // frame-time units, 1/256 ms: 2.5 s
// 3.5 s, and kDriftLong is 7 s. A drift longer than kDriftLong earns no time event at all.
constexpr uint32_t kDriftMedium = 895999;
constexpr uint32_t kDriftLong = 1791999;
constexpr int kRoadStrip = 4;
constexpr int32_t kOffRoadCrashSteps = 5;
constexpr int32_t kMaxSlide = 113;

// Without a game or an AI record the value is 0, so healing and surface damage then have no
// effect.
int32_t aiValue(const Car& c, int k) {
    return c.game && c.game->currentAiRecord ? c.game->currentAiRecord[k] : 0;
}

uint32_t frameTimeNow() {
    const RaceView* race = RaceView::active();
    return race ? race->frameTime() : 0;
}

// Wrapped into -1024..1023.
int32_t signedAngle(int64_t a) {
    // Adding half a turn before the mask and taking it off afterwards moves the wrap point to the
    // opposite direction. For example 1500 becomes 2524, then 476, then -548, which is 1500 less a
    // full turn.
    return static_cast<int32_t>(((a + kHalfTurn) & kAngleMask) - kHalfTurn);
}

int32_t towardZero(int32_t v) {
    return v > 0 ? v - 1 : v < 0 ? v + 1 : 0;
}

// The velocity change's length in 1/4096 units: the root table in its four ranges
// while the sum fits 31 bits, an exact integer root past them.
int64_t changeLength(uint64_t sum) {
    // Each range shifts the sum down to fit the table and shifts the root back up by half as many
    // bits, so the ranges share one scale: a sum of 100 gives about 10 * 4096 = 40960.
    if (sum < 4096) return int64_t{sqrtTable[sum]} << 2;
    if (sum < 65536) return int64_t{sqrtTable[sum >> 4]} << 4;
    if (sum < (uint64_t{1} << 24)) return int64_t{sqrtTable[sum >> 12]} << 8;
    if (sum <= static_cast<uint64_t>(INT32_MAX)) return int64_t{sqrtTable[sum >> 20]} << 12;
    uint64_t r = 0;
    // Digit-by-digit square root: bit walks down the powers of four, and r collects the root
    // without any division or floating point.
    for (uint64_t bit = uint64_t{1} << 62; bit != 0; bit >>= 2) {
        if (sum >= r + bit) {
            sum -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return static_cast<int64_t>(r) << 12;
}

int64_t distanceSquaredXYZ(const Vec3& a, const Vec3& b) {
    const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y, dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool Car::onGround() const {
    // A car below the road height also counts as on the ground, since the difference is then
    // negative.
    return int64_t{position.y} - roadHeight < 10;
}

int32_t Car::laneIndex() const {
    const RaceView* race = RaceView::active();
    const Track* track = race ? race->raceTrack() : nullptr;
    if (!track || !track->loaded()) return -1;
    return track->laneIndex(segment, position);
}

// One step in a fixed order: timers, crash and bust states, input rewriting, engine and gearbox,
// then velocity, heading and position. The crash and bust branches can return early, and
// previousInput then keeps its older value.
void Car::update(int32_t input, Track& track, const RaceCarList& cars) {
    const bool player = isPlayerCar();
    // 1..3.
    if (!(input & kInputThrottle)) wallDeflect = 0;
    // Set before the steering bits can be stripped further down. updateDrift tests these drift
    // bits for its start, so braking into a bend is enough to ask for a drift.
    if ((input & kInputBrake) && (input & kInputLeft)) input |= kInputDriftLeft;
    if ((input & kInputBrake) && (input & kInputRight)) input |= kInputDriftRight;
    // 4, 5.
    if (!finished) {
        lapSteps += 1;
        raceSteps += 1;
    }
    // Kept before computeSpeed replaces speed later in the step.
    previousSpeed = speed;
    flags &= ~kCarInContact;
    // takeHit sets this to 8 or -8, so without a new hit the push has faded out after eight steps.
    sidePush = towardZero(sidePush);
    damage = std::max(0, damage - aiValue(*this, kHealValue));
    if (startPenalty > 0) {
        startPenalty -= 1;
        if (engine > 8) engine -= 8;
    }

    // 6. A running crash suspends driving.
    if (isCrashing()) {
        // The engine winds down through the gears while the crash runs. Falling below zero drops a
        // gear and refills the engine from that gear's range; in first gear it stops at zero.
        engine -= kCrashEngineLoss;
        if (engine < 0) {
            if (gear > 1) {
                gear -= 1;
                engine = gears[gear].range;
            } else {
                gear = 1;
                engine = 0;
            }
        }
        computeSpeed();
        flags &= ~(kCarNitro | kCarAirborne | 0x400u);
        sliding = drifting = 0;
        boostTimer = catchUpTimer = airSteps = respawnHold = hangSteps = verticalSpeed = 0;
        rampJump = 0;
        skidBits = slideAngle = steerHold = 0;
        // This can end the crash, hence the second isCrashing test below. When it does, and the
        // car is not held or retired, the rest of the step drives the car normally.
        stepCrashAnimation();
        if (isCrashing()) {
            boxValid = 0;
            return;
        }
        if (!player) {
            // A computer car whose crash has ended is kept lying there while holdCrashNear says
            // the player is too close, so it does not jump back to the road in front of the
            // player.
            const Car* p = cars.at(track.playerCarIndex);
            if (p && p != this && holdCrashNear(*p, track)) {
                const CrashAnimation& a =
                    crashAnimationTable()[std::clamp(crashAnimation, 0, kCrashAnimationCount - 1)];
                crashFrame = std::max(0, a.frameCount - 1);  // stays on its last frame
                boxValid = 0;
                return;
            }
        }
        nitroReserve = std::max(nitroReserve, kCrashNitro);
        // The contact code charges a crash when the car is crashing and kCarCrashed is not set.
        // The flag has to go here, or the next crash would cost no crash damage.
        flags &= ~(kCarCrashed | kCarOffRoadCrash);
        // Police cars are not put back on the road: they go inactive as soon as their crash is
        // over.
        if (isAiPolice()) {
            flags |= kCarInactive;
            return;
        }
        if (!player && track.loaded()) {
            // Back on the road at its crash segment, standing: the kinematics must
            // not take the jump back to the road as speed.
            segment = track.wrapSegment(crashSegment);
            placeOnTrack(kPlaceLateral, track, cars);
            const Vec3 d = segmentDirection(track);
            headingAngle = (angleOf(d.z, d.x) + kHalfTurn) & kAngleMask;
            pitch = roll = 0;
            setVelocity(Vec3());
            gear = 1;
            engine = 0;
            // Whatever the driver asked for is dropped for this step, so the car just put back
            // does not pull away at once.
            input = kInputBrake;
        }
    }
    // 7.
    flags &= ~(kCarCrashed | kCarOffRoadCrash);

    // 8. Busted: held still for the time the pursuit set.
    if (flags & kCarBusted) {
        // The value before the decrement decides. With a timer of 3 the car is held at 3 and at 2,
        // and at 1 it is released, turned along the road and driven on in the same step.
        const int32_t was = stateTimer;
        stateTimer -= 1;
        if (was >= 2) {
            setVelocity(Vec3());
            flags &= ~(kCarBrakeLights | kCarNitro | kCarAirborne | kCarThrottle);
            gear = 1;
            engine = driveSpeed = boostTimer = brakeForce = brakeSteps = accelState = 0;
            bodyPitch = airSteps = respawnHold = hangSteps = verticalSpeed = 0;
            rampJump = 0;
            return;
        }
        flags &= ~(kCarBusted | kCarOffRoadCrash | kCarCrashed);
        const Vec3 d = segmentDirection(track);
        headingAngle = (angleOf(d.z, d.x) + kHalfTurn) & kAngleMask;
        pitch = roll = slideAngle = 0;
    }

    // 9. A pursuer the race could not send yet is asked for again.
    if (pendingPursuer) {
        // pendingPursuer is not cleared here, so the request repeats in each driving step for as
        // long as the field stays set.
        if (RaceView* race = RaceView::active()) race->dispatchPursuer(this, 2, pendingPursuer);
    }

    // 10..12.
    if ((input & kInputBrake) || (sliding && slideSteps < 16))
        flags |= kCarBrakeLights;
    else
        flags &= ~kCarBrakeLights;
    // A standing car can neither turn on the spot nor brake. The drift bits set above are left
    // alone, but a drift needs speed anyway.
    if (speed == 0) input &= ~(kInputLeft | kInputRight | kInputBrake);
    if ((input & kInputReverse) && !isMotorbike()) {
        // Reverse is turned into throttle plus the reversing flag, so the code below sees one
        // drive input and reads the direction from the flag.
        flags |= kCarReversing;
        input = (input & ~kInputReverse) | kInputThrottle;
    } else if (driveSpeed < 0) {
        flags |= kCarReversing;
        input = (input & ~kInputThrottle) | kInputBrake;  // rolling backwards: brakes to a stop
    } else {
        flags &= ~kCarReversing;
    }

    // 13..15.
    if (flags & kCarAirborne)
        input &= ~(kInputLeft | kInputRight | kInputBrake);
    else
        updateSteering(input);
    // Slides and drifts belong to the player's car. recoverSlide comes first because it leaves a
    // running drift alone, while updateDrift may clear the slide and begin a drift.
    if (player) {
        recoverSlide(input);
        if (!isMotorbike()) updateDrift(input, track);
    }
    updateBraking(input);
    applyEngineDrag(input);
    if (player) applyCorneringDrag(input);
    checkOffRoad(track);
    if (player) applySurface(track);
    updateNitro(input);

    // 16, 17.
    const int32_t gearInput = boosting() ? input | kInputThrottle : input;
    // During a boost the gearbox sees the throttle held even if it is not. This widened input is
    // also what previousInput stores.
    updateGearbox(gearInput);
    computeSpeed();
    // forward still comes from the orientation built at the end of the previous step, so a heading
    // change made below affects the wanted velocity one step later.
    desiredVelocity.set(static_cast<int32_t>(int64_t{driveSpeed} * forward.x / kFracOne),
                        static_cast<int32_t>(int64_t{driveSpeed} * forward.y / kFracOne),
                        static_cast<int32_t>(int64_t{driveSpeed} * forward.z / kFracOne));

    // 18, 19.
    if (isAiPolice() && chaseTarget)
        drivePursuit(track, cars);
    else if (!player)
        matchPlayerSpeed(track, cars);
    // Off the ground the grip is zero, which scales the whole velocity change to nothing: the car
    // flies on with the velocity it had. The helicopter is exempt and can change course in the
    // air.
    if (onGround() || policeUnit == kPoliceHelicopter)
        grip = std::min(grip + kGripGain, kMaxGrip);
    else
        grip = 0;

    // 20. The velocity change, limited by the grip.
    int64_t dv[3] = {int64_t{desiredVelocity.x} - velocity.x,
                     int64_t{desiredVelocity.y} - velocity.y,
                     int64_t{desiredVelocity.z} - velocity.z};
    const uint64_t sum = static_cast<uint64_t>(dv[0] * dv[0]) +
                         static_cast<uint64_t>(dv[1] * dv[1]) +
                         static_cast<uint64_t>(dv[2] * dv[2]);
    const int64_t length = changeLength(sum);
    const int64_t most = int64_t{grip} * 500 / 256;
    // Scaling all three parts by the same ratio keeps the direction of the change. With a grip of
    // 2560 most is 5000, about 1.2 units, so a wanted change of 10 units (length 40960) shrinks to
    // 1. Testing length first also avoids a division by zero.
    if (length > 0 && length > most)
        for (int64_t& c : dv) c = c * most / length;

    // 21..23.
    computeTurnCapacity();
    updateBodyPitch();
    const int64_t g = gears[std::clamp(gear - 1, 0, kGearSlots - 1)].turnRate;
    if (player && drifting) {
        // The same steering value turns a drifting car twice as fast as a gripping one. driftSteer
        // comes from updateDrift rather than directly from the steering.
        headingChange = static_cast<int32_t>(g * driftSteer * 2 / kFracOne);
    } else if (player && sliding) {
        // A slide turns 11/8 as fast as normal steering. The slide angle then moves by i / 8, or
        // by a larger share when i opposes it: with i = 8 and an angle of -50, j is 712 and the
        // angle becomes -48.
        const int64_t i = (g * steering * 11 / kFracOne) / 8;
        int64_t j;
        if ((slideAngle < 0 && i > 0) || (slideAngle > 0 && i < 0))
            j = floorShift(i * 66, 8) * (128 + std::abs(slideAngle)) * 2;
        else
            j = i * 32;
        slideAngle = saturate32(slideAngle + floorShift(j, 8));
        const bool against =
            (slideAngle > 0 && (input & kInputRight)) || (slideAngle < 0 && (input & kInputLeft));
        // Steering against the slide turns the heading a quarter as much, so the input goes mainly
        // into straightening the car.
        headingChange = static_cast<int32_t>(against ? floorShift(i, 2) : i);
        slideAngle = std::clamp(slideAngle, -kMaxSlide, kMaxSlide);
    } else {
        // Without a slide or drift, and for every car but the player's, the body points where it
        // is heading.
        slideAngle = 0;
        headingChange = static_cast<int32_t>(g * steering / kFracOne);
    }

    // 24, 25.
    const int32_t steer = input & (kInputLeft | kInputRight);
    // previousInput holds the input after rewriting. Steering bits are removed in the air, so a
    // key held through a jump counts as a new press on landing and restarts steerHold.
    const bool newPress = ((input & kInputLeft) && !(previousInput & kInputLeft)) ||
                          ((input & kInputRight) && !(previousInput & kInputRight));
    if (newPress || steer == 0)
        steerHold = 0;
    else
        steerHold = saturate32(int64_t{steerHold} + headingChange);
    if (flags & kCarReversing)
        headingAngle -= headingChange;
    else
        headingAngle += headingChange;
    if (speed == 0) {
        // A car that has stopped keeps the direction it appears to face: the slide angle is folded
        // into the heading.
        headingAngle += slideAngle;
        slideAngle = 0;
    }

    // 26. The velocity itself comes back from the positions in the motion step.
    position.set(saturate32(int64_t{position.x} + velocity.x + dv[0]),
                 saturate32(int64_t{position.y} + velocity.y + dv[1]),
                 saturate32(int64_t{position.z} + velocity.z + dv[2]));

    // 27..29.
    if (player && drifting) ::postRaceEvent(*this, kEventDrift);
    if (isAiPolice() && chaseTarget) updateChaseVehicle(track, cars);
    // The heading must be wrapped before the orientation is rebuilt from it, and that orientation
    // supplies forward for the next step.
    headingAngle &= kAngleMask;
    rebuildOrientation();
    updateSkidFlags(gearInput);
    // Position and heading have changed, so the cached collision box is stale until the contact
    // code refreshes it.
    boxValid = 0;
    previousInput = gearInput;
}

// True while the player is within kHoldReach of the wreck or of the place on the road near where
// the car would be put back. Distances are compared squared, so no root is needed.
bool Car::holdCrashNear(const Car& p, const Track& track) const {
    // Not while the player's own crash is about to end, nor its bust.
    if (p.isCrashing()) {
        const CrashAnimation& a =
            crashAnimationTable()[std::clamp(p.crashAnimation, 0, kCrashAnimationCount - 1)];
        if (p.crashFrame >= a.frameCount - 2) return false;
    }
    if ((p.flags & kCarBusted) && p.stateTimer <= 1) return false;
    const int64_t reach = kHoldReach * kHoldReach;
    if (distanceSquaredXYZ(position, p.position) < reach) return true;
    if (!track.loaded()) return false;
    // The crash segment's point a quarter of the way from lane point 2 to 6.
    const TrackSegment& s = track.segments[track.wrapSegment(crashSegment)];
    const TrackSegment& b = track.segments[track.wrapSegment(int64_t{crashSegment} - 1)];
    // alongFraction blends from the previous segment at 0 to the crash segment at kFracOne. A
    // quarter of the way along, the point is three parts the previous segment and one part the
    // crash segment.
    const int64_t f = alongFraction;
    auto quarter = [](const TrackSegment& t, int c) {
        const int64_t u = c == 0 ? t.points[2].x : c == 1 ? t.points[2].y : t.points[2].z;
        const int64_t v = c == 0 ? t.points[6].x : c == 1 ? t.points[6].y : t.points[6].z;
        return u + (v - u) / 4;
    };
    Vec3 q;
    q.set(saturate32((quarter(s, 0) * f + quarter(b, 0) * (kFracOne - f)) / kFracOne),
          saturate32((quarter(s, 1) * f + quarter(b, 1) * (kFracOne - f)) / kFracOne),
          saturate32((quarter(s, 2) * f + quarter(b, 2) * (kFracOne - f)) / kFracOne));
    return distanceSquaredXYZ(q, p.position) < reach;
}

void Car::updateSteering(int32_t input) {
    // Left is positive. The steering speed is averaged with the step, so it builds up instead of
    // jumping: with a rate of 100 from rest it goes 50, 75, 87. Braking doubles the rate.
    const int32_t step = (input & kInputBrake) ? 2 * steerRate : steerRate;
    int32_t v;
    if (input & kInputLeft) {
        v = (steerVelocity + step) / 2;
        steering = std::min(steering + v, kFracOne);
        steerVelocity = v;
    } else if (input & kInputRight) {
        v = (steerVelocity - step) / 2;
        steering = std::max(steering + v, -kFracOne);
        steerVelocity = v;
    } else {
        // Released, the steering returns to centre at a speed that approaches one step but gets
        // there faster than when steering out.
        v = steering > 0 ? (steerVelocity - 3 * step) / 4 : (steerVelocity + 3 * step) / 4;
        steering += v;
        steerVelocity = v;
        // Closer to the centre than one move, the steering snaps to zero. Without this it would
        // swing from side to side around the centre.
        if (std::abs(steering) <= std::abs(v)) steering = steerVelocity = 0;
    }
    // Against a wall the car may not steer into it.
    if (contactWord & CollisionBox::kSidePlusB) steering = std::max(steering, -64);
    if (contactWord & CollisionBox::kSideMinusB) steering = std::min(steering, 64);
    steerSmooth = (7 * steerSmooth + steering) / 8;
    // The second average follows slowly while the steering stays on its side, and twice as fast
    // when it changes sides or either value is zero.
    if (int64_t{steering} * steerSmooth2 > 0)
        steerSmooth2 = (7 * steerSmooth2 + steering) / 8;
    else
        steerSmooth2 = (3 * steerSmooth2 + steering) / 4;
}

void Car::recoverSlide(int32_t input) {
    if (drifting) return;
    if (sliding && !(input & (kInputLeft | kInputRight))) {
        // The angle in degrees sets the decay, so a wide slide recovers more slowly than a narrow
        // one. An angle of 113 is 19 degrees and shrinks by 116/128 to 102; near zero the factor
        // is 97/128.
        const int32_t d = std::abs(slideAngle * 360 / kFullTurn);
        slideAngle = slideAngle * (std::min(d, 25) + 97) / 128;
        if (std::abs(slideAngle) < 2) sliding = slideAngle = steerHold = 0;
    }
    slideSteps += 1;
}

bool Car::isInDriftZone(const Track& track, int32_t s) {
    const int n = track.driftZoneCount;
    if (n == 0 || !track.driftZones) return false;
    const DriftZone* z = track.driftZones.get();
    // The zones must be in ascending order, as anything between the first start and the last end
    // is inside unless it falls in a gap. A zone's last segment belongs to the gap after it,
    // except in the final zone: with 10..20 and 40..50, 20 is outside and 50 inside.
    if (s < z[0].first || s > z[n - 1].last) return false;
    for (int i = 0; i + 1 < n; ++i)
        if (s >= z[i].last && s < z[i + 1].first) return false;
    return true;
}

bool Car::isInDriftZoneAhead(const Track& track) const {
    return isInDriftZone(track, track.wrapSegment(int64_t{segment} + 1));
}

void Car::updateDrift(int32_t input, const Track& track) {
    const bool inZone = isInDriftZone(track, track.wrapSegment(segment));
    const int32_t bias = turnSteerBias(track);
    const bool backward = (flags & (kCarReversing | kCarMovingBackwards)) != 0;
    // The start.
    if ((!drifting || driftPhase == 3) && inZone && speed > kDriftMinSpeed && !backward &&
        (((input & kInputDriftLeft) && bias > 0) || ((input & kInputDriftRight) && bias < 0))) {
        // A start needs a drift input towards the bend, enough speed and forward travel inside a
        // zone. It may also interrupt the exit phase of the previous drift, which then begins
        // afresh.
        flags &= ~kCarNitro;
        boostTimer = 0;
        sliding = 0;
        steerHold = 0;
        driftBlend = -1024;
        driftLastSegment = -1;
        drifting = 1;
        driftDirection = bias < 0 ? -1 : 1;
        driftLaneCount = 0;
        // Starting values outside both reward ranges. Until two lane samples make a pair, the
        // drift can earn no lane reward.
        driftLaneMin = 18;
        driftLaneMax = 0;
        driftPhaseSteps = 0;
        // Phase 1 swings the body towards 142 on the side of the bend. From an angle of 0 the step
        // is 14, and it is applied eleven times, as the phase changes in the call where
        // driftPhaseSteps is 10.
        driftStep = (142 - 284 * (bias < 0) - slideAngle) / 10;
        driftPhase = 1;
        driftStartTime = frameTimeNow();
    }
    // The exit, with its rewards.
    if (drifting &&
        ((!inZone && driftPhase != 3) || (driftPhase == 2 && speed <= kDriftMinSpeed))) {
        // The exit begins when the car leaves the zone or becomes too slow in phase 2. Rewards are
        // paid here, once, because phase 3 fails this test; kEventDriftExit follows when the body
        // is straight again.
        driftPhaseSteps = 0;
        driftPhase = 3;
        driftStep = slideAngle / -10;
        // These limits apply to sums of two neighbouring lane samples, not to single lane indices.
        const bool inner = driftLaneMin >= 1 && driftLaneMin <= 5;
        const bool outer = driftLaneMax >= 11 && driftLaneMax <= 17;
        if (inner && outer)
            ::postRaceEvent(*this, kEventDriftBothLanes);
        else if (inner || outer)
            ::postRaceEvent(*this, kEventDriftOneLane, EventMoney::kDoubled);
        // Unsigned subtraction gives the right duration even if the frame time wraps during the
        // drift.
        const uint32_t d = frameTimeNow() - driftStartTime;
        if (d <= kDriftShort)
            ::postRaceEvent(*this, kEventDriftShort);
        else if (d <= kDriftMedium)
            ::postRaceEvent(*this, kEventDriftMedium);
        else if (d <= kDriftLong)
            ::postRaceEvent(*this, kEventDriftLong);
    }
    if (!drifting) return;

    const Vec3 ahead = trackDirectionAhead(track);
    // The angle between the velocity wanted in the previous step and the road ahead. In phases 1
    // and 3 it alone steers the car, so the drift follows the bend without input.
    const int32_t a = signedAngle(int64_t{angleOf(desiredVelocity.x, desiredVelocity.z)} -
                                  angleOf(ahead.x, ahead.z));
    driftSteer = driftPhase == 2 ? a * 16 : a * 32;
    if (driftPhase == 1) {
        slideAngle += driftStep;
        if (driftPhaseSteps > 9) driftPhase = 2;
    } else if (driftPhase == 2) {
        const bool into = ((input & kInputLeft) && driftDirection > 0) ||
                          ((input & kInputRight) && driftDirection < 0);
        // The blend climbs from -1024 and snaps to 2048 in its 19th step, so the built-in turn
        // starts against the drift direction and grows into it.
        driftBlend += 160;
        if (driftBlend >= 1888) driftBlend = 2048;
        // Steering into the bend counts an eighth, while other steering counts up to 5/4. Fully
        // blended in a left drift, a steerSmooth of 2048 into the bend gives 2304, and -2048
        // against it gives -512.
        const int64_t m =
            int64_t{driftDirection} * driftBlend +
            floorShift(int64_t{steerSmooth} * (into ? 512 : driftBlend + 3072), kFracShift);
        driftSteer = saturate32(m + a);
        if (isInDriftZoneAhead(track)) {
            // The slide angle rests where m is 1024 towards the bend: more opens it, less closes
            // it. A left drift with m = 2048 gains 2 per step. The next line keeps at least 113,
            // so countersteering cannot end the drift inside the zone.
            slideAngle = saturate32(slideAngle + ((m + 2048 * (bias < 0) - 1024) * 8) / kFracOne);
            if (std::abs(slideAngle) <= 112) slideAngle = driftDirection * 113;
        } else {
            slideAngle = slideAngle * 15 / 16;
        }
        if (std::abs(slideAngle) > 341) slideAngle = driftDirection * 341;
    } else {
        slideAngle += driftStep;
        if (driftPhaseSteps > 9) {
            slideAngle = 0;
            drifting = 0;
            ::postRaceEvent(*this, kEventDriftExit);
        }
    }
    driftSteer = std::clamp(driftSteer, -kFracOne, kFracOne);
    driftPhaseSteps += 1;
    // The lanes the drift passes, one sample per segment; once the list is full its
    // extremes stay as they are.
    const int32_t s = track.wrapSegment(segment);
    // driftLastSegment starts at -1, so the first call of a drift takes a sample. Staying on one
    // segment adds none.
    if (s != driftLastSegment) {
        if (driftLaneCount < kDriftLaneSlots) {
            driftLanes[driftLaneCount++] = laneIndex();
            if (driftLaneCount >= 2) {
                const int32_t pair =
                    driftLanes[driftLaneCount - 1] + driftLanes[driftLaneCount - 2];
                driftLaneMin = std::min(driftLaneMin, pair);
                driftLaneMax = std::max(driftLaneMax, pair);
            }
        }
        driftLastSegment = s;
    }
}

void Car::updateBraking(int32_t input) {
    if (input & kInputBrake) {
        brakeSteps += 1;
        // The force reaches 16 in eight steps, waits there, and climbs again from the 13th step up
        // to 48. At 16 the engine loses one brakeRate per step, at 48 three.
        if (brakeForce < 16 || (brakeForce < 48 && brakeSteps > 12)) brakeForce += 2;
        engine = saturate32(int64_t{engine} - int64_t{brakeForce} * brakeRate / 16);
        accelState = -1;
        return;
    }
    // Above 16 both reductions apply, so a force of 48 falls by 12 a step at first. brakeSteps is
    // reset when the force reaches zero; braking again before that continues the old count.
    if (brakeForce > 16) brakeForce -= 8;
    if (brakeForce > 4) {
        brakeForce -= 4;
    } else {
        brakeForce = 0;
        brakeSteps = 0;
    }
}

void Car::applyEngineDrag(int32_t input) {
    // Held back by something: the car moves slower than it drives.
    if ((onGround() || policeUnit == kPoliceHelicopter) && (gear > 1 || engine > 100)) {
        // Speed along the car's own direction less the speed it drives at. Driving at 200 but
        // moving at 150 gives a lag of -50, and the engine is pulled down so that it does not run
        // on against an obstacle.
        int64_t lag = floorShift(int64_t{forward.x} * velocity.x + int64_t{forward.y} * velocity.y +
                                     int64_t{forward.z} * velocity.z,
                                 kFracShift) -
                      driveSpeed;
        if (flags & kCarReversing) lag = -lag;
        if (lag < -10) engine = saturate32(int64_t{engine} - 8 * int64_t{brakeRate});
    }
    if (shiftCountdown > 0) {
        shiftCountdown -= 1;
    } else if (input & (kInputThrottle | kInputBrake | kInputReverse)) {
        // A negative slope adds to the engine, for example 10 at -640. A positive one takes
        // nothing here.
        if (slope < 0) engine -= slope / 64;
    } else {
        if (engine >= 0 && gear >= 1) engine -= coastRate;
        accelState = 0;
    }
}

void Car::applyCorneringDrag(int32_t input) {
    if (!(onGround() || policeUnit == kPoliceHelicopter) || isMotorbike() || gear < 3 || drifting)
        return;
    if (input & (kInputLeft | kInputRight)) {
        // The drag builds up over eight steps to 16, where it costs the engine 28 per step, and
        // fades by 4 a step once the steering is released.
        corneringDrag = std::min(corneringDrag + 2, 16);
    } else if (corneringDrag <= 4) {
        corneringDrag = 0;
        return;
    } else {
        corneringDrag -= 4;
    }
    if (corneringDrag == 0) return;
    engine -= corneringDrag * 28 / 16;
    if (engine < 0) {
        // The check at the top lets in gear 3 and above, so this shift ends in second gear at the
        // lowest.
        gear -= 1;
        engine += gears[gear].range;
    }
}

void Car::checkOffRoad(const Track& track) {
    roadStrip = nullptr;
    if (track.loaded() && track.segmentTypes) {
        const int32_t type = track.segments[track.wrapSegment(int64_t{segment} - 1)].type;
        if (type >= 0 && type < track.segmentTypeCount)
            roadStrip = track.segmentTypes[type].stripTextures[kRoadStrip];
    }
    if ((flags & (kCarAirborne | kCarCrashed)) || roadStrip) {
        offRoadSteps = 0;
        return;
    }
    // Steps without road strip under the car must follow one another: flight or a single step on
    // the road clears the count. The sixth in a row starts the crash.
    offRoadSteps += 1;
    if (offRoadSteps <= kOffRoadCrashSteps) return;
    // Setting kCarCrashed here means a later contact sees a crash already charged and adds no
    // crash damage for it.
    flags |= kCarOffRoadCrash | kCarInContact | kCarCrashed;
    offRoadSteps = 0;
    startCrashAnimation(nullptr);
    grip = kFracOne;
    const int64_t along = (flags & kCarMovingBackwards) ? -1 : 1;
    segment = track.wrapSegment(int64_t{segment} + along);
}

void Car::applySurface(const Track& track) {
    surfaceLoss = 0;
    if (shiftCountdown > 0 || (contactWord & kOnRoad)) return;
    int value, byte;
    // Several of these bits may be set together, so the order of the tests decides which damage
    // and which surface byte apply.
    if (contactWord & kPastBandEdge) {
        value = kOuterBandDamage;
        byte = 1;
    } else if (contactWord & kAtWall) {
        value = kWallZoneDamage;
        byte = 0;
    } else if (contactWord & kPastRoadEdge) {
        value = kInnerBandDamage;
        byte = 2;
    } else {
        return;
    }
    damage = std::min(damage + aiValue(*this, value), kMaxDamage);
    // A slow car still takes the damage but loses no engine, so the surface cannot hold it in
    // place.
    if (speed > slowSpeed) {
        surfaceLoss = track.surfaceBytes[byte];
        engine -= surfaceLoss;
    }
}

void Car::updateNitro(int32_t input) {
    if ((input & kInputNitro) && !(flags & kCarReversing)) {
        if (!boosting() && nitroReserve / kNitroUse != 0) {
            // Nothing is charged at the start: the reserve pays when the boost runs out, is braked
            // off or is renewed.
            nitroLevel = 0;
            boostTimer = kBoostSteps;
            ::postRaceEvent(*this, kEventNitroBoost);
        } else if (boosting() && nitroReserve > 2 * kNitroUse && nitroLevel < 2) {
            // Renewing pays for the running boost and starts the full time again. The test for
            // more than two charges leaves enough for the new one: 768 allows one renewal, down to
            // 512, and no second.
            nitroReserve -= kNitroUse;
            boostTimer = kBoostSteps;
            nitroLevel += 1;
            ::postRaceEvent(*this, kEventNitroBoost);
        }
    }
    if (boosting()) {
        if (input & kInputBrake) {
            boostTimer = 0;
            nitroReserve -= kNitroUse;
            flags &= ~kCarNitro;
        } else if (--boostTimer == 0) {
            nitroReserve -= kNitroUse;
            flags &= ~kCarNitro;
        } else {
            flags |= kCarNitro;
        }
    } else {
        flags &= ~kCarNitro;
    }
    // The gauge closes an eighth of the gap per step, so it glides after the reserve instead of
    // jumping.
    if (nitroGauge != nitroReserve) nitroGauge = (nitroReserve + 7 * nitroGauge) / 8;
}

void Car::updateSkidFlags(int32_t input) {
    if (!skidMarks) {
        skidBits = 0;
        return;
    }
    // brakeForce passes 16 in the 13th step of steady braking, so a short dab leaves no marks.
    const bool hard = speed >= 20 && (input & kInputBrake) && brakeForce > 16;
    bool pair2 = (drifting && std::abs(slideAngle) < 143) || scrapeTimer > 0 || hard;
    const bool pair1 = (drifting && (input & (kInputLeft | kInputRight))) || scrapeTimer > 0 ||
                       (hard && !drifting);
    if (onGround() && skidTrace[1] >= 1 && skidTrace[1] <= 5) pair2 = true;
    // Bit 1 is the first pair and bit 2 the second. A crash can begin during this same step, in
    // checkOffRoad for one, so the state is tested again here.
    skidBits = isCrashing() ? 0 : (pair1 ? 1 : 0) | (pair2 ? 2 : 0);
}

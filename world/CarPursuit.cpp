// The police on the ground: sending pursuers after a wanted car, placing one behind
// its target, the chase itself (states, aim points, velocity and heading), the bust,
// and the dispatch rules over the race's pursuer slots.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "world/Car.h"
#include "world/PursuerDispatch.h"
#include "world/RaceCarList.h"
#include "world/RaceEvents.h"
#include "world/RaceView.h"
#include "world/Track.h"

namespace {

constexpr int32_t kBustedHold = 96;  // steps a busted car stands (6 s)
// Steps a chase must last before the target's boost can shake a pursuer off; at 96 steps to 6 s
// this is 4 s.
constexpr int32_t kGiveUpAfter = 64;
// Both limits are compared with g in drivePursuit, which is negative while the pursuer is ahead.
// The reset is tested inside the brake branch, so it must stay the lower of the two.
constexpr int32_t kOvertakenBrake = -250;
constexpr int32_t kOvertakenReset = -500;

// Each factor is widened before multiplying, since products of 32-bit coordinates do not fit 32
// bits.
int64_t dot3(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

Vec3 sub(const Vec3& a, const Vec3& b) {
    return Vec3(wrapSub(a.x, b.x), wrapSub(a.y, b.y), wrapSub(a.z, b.z));
}

Vec3 add(const Vec3& a, const Vec3& b) {
    return Vec3(wrapAdd(a.x, b.x), wrapAdd(a.y, b.y), wrapAdd(a.z, b.z));
}

// The rank a unit's driver holds against the target's boost level before giving up.
int32_t unitRank(int32_t unit) {
    // drivePursuit gives up when boostLevel exceeds this rank: a motorbike from boost level 0, a
    // patrol car from 1, a cop car from 2.
    switch (unit) {
        case kPoliceMotorbike:
            return -1;
        case kPoliceCopCar:
            return 1;
        default:
            return 0;
    }
}

// s may lie outside the track, since wrapSegment brings it back. Missing tables or a type out of
// range count as uncovered.
bool coveredAt(const Track& track, int64_t s) {
    if (track.segmentCount <= 0 || !track.segmentTypes) return false;
    const int32_t type = track.segments[track.wrapSegment(s)].type;
    return type >= 0 && type < track.segmentTypeCount &&
           track.segmentTypes[type].coverTexture != nullptr;
}

// Whether a car's front touched something this step.
bool frontTouches(const Car& c) {
    return (c.contactWord & CollisionBox::kSidePlusA) != 0;
}

}  // namespace

void capLength3D(Vec3& v, int32_t len) {
    if (length3DSafe(v) > len) setLength3D(v, len);
}

// Removes from v its part along n, leaving the part at right angles: v (3, 4, 0) and n (10, 0, 0)
// give dot 30, nn 100 and the result (0, 4, 0).
Vec3 rejectFromVector(const Vec3& v, const Vec3& n) {
    int64_t dot = dot3(v, n);
    int64_t nn = dot3(n, n);
    Vec3 m = n;
    // Halving dot or m together with nn leaves the quotient about the same, while keeping the
    // product of a large positive dot and m small.
    while (dot > 45000) {
        dot /= 2;
        nn /= 2;
    }
    while (m.maxAbs() > 45000) {
        m.set(m.x / 2, m.y / 2, m.z / 2);
        nn /= 2;
    }
    // nn is 0 for a zero n, or when the halvings used it up; there is no direction to remove then.
    if (nn == 0) return v;
    return Vec3(saturate32(v.x - dot * m.x / nn), saturate32(v.y - dot * m.y / nn),
                saturate32(v.z - dot * m.z / nn));
}

// Without boost the result is -1, which exceeds no value of unitRank, so a target that is not
// boosting never makes a pursuer give up.
int32_t boostLevel(const Car& c) {
    return c.boostTimer > 0 ? c.nitroLevel : -1;
}

// The timer restarts only on a real change, so stateTimer counts the steps spent in the current
// state even when the same state is set again.
void Car::setChaseState(int32_t s) {
    if (s != chaseState) {
        chaseState = s;
        stateTimer = 0;
    }
}

void Car::onWantedLevelUp(int32_t level) {
    if (level < 1 || level > RaceEvents::kWantedLevels) return;
    RaceView* race = RaceView::active();
    if (!race) return;
    // The companion decides whether the helicopter comes at level 1 or at level 2. The other of
    // these two levels leaves unit at 0 and sends nothing.
    const bool companionTwo = race->companion() == 2;
    // By level: the unit sent and whether the reward doubles.
    int32_t unit = 0;
    bool doubled = false;
    switch (level) {
        case 1:
            if (companionTwo) unit = kPoliceHelicopter, doubled = true;
            break;
        case 2:
            if (!companionTwo) unit = kPoliceHelicopter, doubled = true;
            break;
        case 3:
            unit = kPoliceMotorbike;
            break;
        case 6:
            unit = kPoliceCopCar;
            break;
        default:
            unit = kPolicePatrolCar;
            break;
    }
    // The reward doubles even if the helicopter cannot be sent at once. drivePursuit sets it back
    // to 1 when the helicopter's target crashes.
    if (doubled)
        if (RaceEvents* events = race->raceEvents()) events->moneyMultiplier = 2;
    if (unit) race->dispatchPursuer(this, 1, unit);
}

// Makes a pooled pursuer ready for a new chase. Everything left from its last one is cleared, and
// dropping kCarInactive marks the slot as taken. policeUnit is left alone, so the car stays the
// unit it was.
void Car::placeAsPursuer(Car& target, int32_t segmentsBehind, Track& track,
                         const RaceCarList& cars) {
    flags &= ~(kCarAirborne | kCarCrashed | 0x400u | kCarOffRoadCrash | kCarInactive);
    chaseState = policeUnit == kPoliceHelicopter ? 0 : 1;
    stateTimer = chaseSteps = 0;
    contactWord = 0;
    contactPartner = lastPartner = nullptr;
    stepsSinceContact = 0;
    drifting = 0;
    verticalSpeed = 0;
    rampJump = 0;
    catchUpTimer = 0;
    wallDeflect = 0;
    hoverSmooth.set(0, 0, 0);
    hoverHeight = 1000;
    chaseTarget = &target;
    crashFrame = -1;
    pushA.set(0, 0, 0);
    pushB.set(0, 0, 0);

    // For a target driving the wrong way, behind means further along the track: from segment 40
    // with a distance of 1 the pursuer starts in 39, or in 41 if the target is going the wrong
    // way. The sum may leave the track, hence the wrap.
    int64_t s = int64_t{target.segment} - segmentsBehind;
    if (target.flags & kCarWrongWay) s += 2 * int64_t{segmentsBehind};
    segment = track.wrapSegment(s);
    alongFraction = target.alongFraction;
    // placeOnTrack is not passed the segment or the fraction, so both have to be set before it.
    placeOnTrack(2048, track, cars);
    setVelocity(Vec3());
    // The pursuer starts at rest but turned like its target. The three angles must be in place
    // before the orientation is rebuilt from them.
    pitch = target.pitch;
    headingAngle = target.headingAngle;
    roll = target.roll;
    rebuildOrientation();
}

// Called on the target, not the pursuer. The flag it sets sends each pursuer of this car into
// state 6 on its next drivePursuit step.
void Car::bust() {
    if (finished) return;
    chaseState = 6;
    stateTimer = isCrashing() ? 0 : kBustedHold;
    flags |= kCarBusted;
    ::postRaceEvent(*this, kEventBusted);
    score.wantedLevel = 0;
    score.wantedPoints = 0;
}

// The pursuer stays at the scene while its target is busted or crashed. After that it goes
// inactive, which returns its slot to dispatchPursuerIn.
void Car::standAsPursuer() {
    desiredVelocity.set(0, 0, 0);
    const Car* t = chaseTarget;
    if (!t || !(t->flags & (kCarBusted | kCarCrashed))) flags |= kCarInactive;
}

// One step of the chase: first the cases that end or suspend it, then the state changes, then an
// aim point for the state, and from it the desired velocity and the heading. Each early return
// leaves the later parts, heading included, untouched for this step.
void Car::drivePursuit(Track& track, const RaceCarList& cars) {
    (void)cars;
    Car* tp = chaseTarget;
    if (!tp || track.segmentCount <= 0) return;
    Car& t = *tp;
    ++chaseSteps;
    ++stateTimer;

    // State 6 is final in this function; only placeAsPursuer starts the car on a new chase.
    if (chaseState == 6) {
        standAsPursuer();
        return;
    }
    if (t.flags & kCarBusted) {
        setChaseState(6);
        standAsPursuer();
        return;
    }
    // A crash ends the helicopter's part and its doubled reward, whereas a ground unit turns the
    // crash into a bust.
    if (t.flags & kCarCrashed) {
        if (policeUnit == kPoliceHelicopter) {
            if (RaceView* race = RaceView::active())
                if (RaceEvents* events = race->raceEvents()) events->moneyMultiplier = 1;
            flags |= kCarInactive;
        } else {
            t.bust();
        }
    }
    // The ground chase below does not apply to the helicopter.
    if (policeUnit == kPoliceHelicopter) {
        desiredVelocity.set(0, 0, 0);
        return;
    }
    // While the front is touching something desiredVelocity keeps its earlier value, though both
    // timers have already advanced.
    if (frontTouches(*this)) return;

    // g > 0 while this pursuer is behind its target.
    const int64_t g = -int64_t{trackDistanceTo(t, track)};
    // The limit scales with the segment the pursuer is in: at a length of 1000 the chase is lost
    // beyond 15000. The event goes to the target, the inactive flag to this car.
    if (g > 15 * int64_t{track.segments[track.wrapSegment(segment)].length}) {
        ::postRaceEvent(t, kEventChaseLost);
        flags |= kCarInactive;
        return;
    }
    if (chaseSteps > kGiveUpAfter && boostLevel(t) > unitRank(policeUnit)) setChaseState(7);
    // In state 7 the pursuer stops once it is more than 640 behind, so a target driving on opens
    // the gap until the rule above retires it.
    if (chaseState == 7 && g > 640) {
        desiredVelocity.set(0, 0, 0);
        return;
    }
    // The window runs from 999 ahead of the target to 199 behind it. Speeds are compared squared:
    // the target must be below 10 and the pursuer below about 15.8, unless the target is going the
    // wrong way. The first 8 steps are exempt because a pursuer is placed close by and at rest.
    if (g >= -999 && g <= 199 && chaseSteps > 8 &&
        ((dot3(t.velocity, t.velocity) < 100 && dot3(velocity, velocity) < 250) ||
         (t.flags & kCarWrongWay)))
        t.bust();

    // State changes, in order.
    if (chaseState == 1 && std::abs(g) < 400) {
        setChaseState(2);
    } else {
        // After 32 steps alongside, a motorbike goes ahead of the target. Other units do so one
        // time in three and otherwise pull out wide in state 4.
        if (chaseState == 2 && stateTimer > 32) {
            if (policeUnit == kPoliceMotorbike) {
                setChaseState(3);
            } else {
                Lcg lcg(game ? game->rngSeed : ownSeed);
                const bool cut = lcg.nextBelow(3) == 0;
                // The advanced seed is written back to where it came from; otherwise each draw
                // would repeat the same choice.
                if (game)
                    game->rngSeed = lcg.seed;
                else
                    ownSeed = lcg.seed;
                setChaseState(cut ? 3 : 4);
            }
        }
        // Entering state 5 zeroes stateTimer, so the contact test below cannot succeed in the same
        // step.
        if (chaseState == 4 && stateTimer > 30) setChaseState(5);
        bool rammed = false;
        if (chaseState == 5) {
            // Only a contact with the target made since state 5 began counts. At stateTimer 45 a
            // touch 12 steps ago sends the pursuer back to state 4, while one 50 steps ago is from
            // before and does not.
            const WorldObject* partner = contactPartner ? contactPartner : lastPartner;
            const int32_t since = contactPartner ? 0 : stepsSinceContact;
            if (partner == &t && since < stateTimer && stateTimer > 40) {
                setChaseState(4);
                rammed = true;
            }
        }
        if (!rammed && (chaseState == 3 || chaseState == 5) && g > 200) setChaseState(1);
    }

    // Too far ahead, the pursuer sheds up to 5 of its speed per step: 40 becomes 35, and 3 becomes
    // 0. Beyond 500 it also starts again from state 1.
    if (g < kOvertakenBrake) {
        Vec3 dv(wrapSub(0, velocity.x), wrapSub(0, velocity.y), wrapSub(0, velocity.z));
        capLength3D(dv, 5);
        desiredVelocity = add(velocity, dv);
        flags |= kCarBrakeLights;
        if (g < kOvertakenReset && chaseState != 1) setChaseState(1);
        return;
    }

    // The aim point beside, behind or ahead of the target.
    int32_t r = dot3(t.side, sub(t.position, position)) <= 0 ? 1 : -1;
    if (contactWord & kAtWall) r = -borderSide;
    const int64_t hwT = t.halfWidth(), hwP = halfWidth();
    const int64_t rearP = rearExtent(), frontT = t.frontExtent();
    // ox runs along the target's side vector and oz backwards along its forward vector, so a
    // negative oz is ahead of the target.
    int64_t ox = 0, oz = 0;
    // With half widths of 60 for the target and 50 for the pursuer, state 4 aims 310 to the side,
    // well clear. State 5 aims at 60, less than the 110 at which the cars touch, and so pushes
    // into the target. State 3 aims where the pursuer's rear is 20 beyond the target's front.
    switch (chaseState) {
        case 3:
            oz = -20 - rearP - frontT;
            break;
        case 4:
            ox = r * (hwT + 5 * hwP);
            break;
        case 5:
            ox = r * (hwP - 50 + hwT);
            oz = -20;
            break;
        default:
            ox = r * 200;
            if (policeUnit == kPoliceMotorbike) oz = -20 - rearP - frontT;
            break;
    }
    // Shifts the aim by the target's acceleration, at most 100 in length. An acceleration of 3 in
    // z gives -60, which moves the aim 60 forward because sz counts backwards.
    Vec3 lead(saturate32(int64_t{t.smoothedAcceleration.x} * -20),
              saturate32(int64_t{t.smoothedAcceleration.y} * -20),
              saturate32(int64_t{t.smoothedAcceleration.z} * -20));
    const int32_t leadLength = length3DSafe(lead);
    if (leadLength > 100)
        lead.set(static_cast<int32_t>(int64_t{lead.x} * 100 / leadLength),
                 static_cast<int32_t>(int64_t{lead.y} * 100 / leadLength),
                 static_cast<int32_t>(int64_t{lead.z} * 100 / leadLength));
    const int64_t sx = ox + lead.x, sz = oz + lead.z;
    const Vec3 aim(saturate32(t.position.x + floorShift(t.side.x * sx, kFracShift) -
                              floorShift(t.forward.x * sz, kFracShift)),
                   saturate32(t.position.y + floorShift(t.side.y * sx, kFracShift) -
                              floorShift(t.forward.y * sz, kFracShift)),
                   saturate32(t.position.z + floorShift(t.side.z * sx, kFracShift) -
                              floorShift(t.forward.z * sz, kFracShift)));
    // The offset to the aim point also serves as the wanted velocity, the one that would cover it
    // in a single step. An aim point behind the pursuer becomes a wish to stop, not to reverse.
    Vec3 rel = sub(aim, position);
    if (dot3(forward, rel) < 0) {
        flags |= kCarBrakeLights;
        rel.set(0, 0, 0);
    }
    // Already ahead and within half the target's width of its line of travel, the pursuer brakes
    // to block the way.
    if (chaseState == 3 && g < 0 && length3DSafe(rejectFromVector(rel, t.velocity)) < hwT) {
        flags |= kCarBrakeLights;
        rel.set(0, 0, 0);
    }

    // Velocity: between its own and the target's by how much they agree.
    const int64_t tt = std::max<int64_t>(dot3(t.velocity, t.velocity), 1);
    const int64_t pt = dot3(velocity, t.velocity);
    const int32_t w = std::clamp<int32_t>(fixDiv(saturate32(pt), saturate32(tt)), 0, kFracOne);
    Vec3 base = velocity;
    // In these cases the pursuer keeps its own velocity as the base. Otherwise it is drawn toward
    // the target's: at 50 behind a target doing 100, w is 0.5 and the base 75.
    const bool own = chaseState == 7 || (t.flags & kCarAirborne) ||
                     (flags & (kCarAirborne | kCarInContact)) || frontTouches(*this);
    if (!own)
        base.set(saturate32(floorShift(
                     int64_t{kFracOne - w} * velocity.x + int64_t{w} * t.velocity.x, kFracShift)),
                 saturate32(floorShift(
                     int64_t{kFracOne - w} * velocity.y + int64_t{w} * t.velocity.y, kFracShift)),
                 saturate32(floorShift(
                     int64_t{kFracOne - w} * velocity.z + int64_t{w} * t.velocity.z, kFracShift)));
    Vec3 dv = sub(rel, base);
    // The largest change per step on top of the base; states 7 and 5 take precedence over the
    // unit. From a base of 75 toward 120, a patrol car reaches 83 and a motorbike 85.
    const int32_t step = chaseState == 7                  ? 3
                         : chaseState == 5                ? 20
                         : policeUnit == kPolicePatrolCar ? 8
                                                          : 10;
    capLength3D(dv, step);
    desiredVelocity = add(base, dv);
    grip = kFracOne;
    // The limit comes last because the blend with a faster target can exceed this car's own top
    // speed.
    capLength3D(desiredVelocity, topSpeedWithNitro());

    // Heading: toward the velocity, kept within 170 of the target's heading.
    const int32_t th = t.headingAngle;
    // The angle is first brought within half a turn of the target's heading; a full turn of
    // difference would make the clamp pick the wrong end.
    int32_t a = angleOf(desiredVelocity.z, desiredVelocity.x) + kHalfTurn;
    while (a - th > kHalfTurn) a -= kFullTurn;
    while (a - th < -kHalfTurn) a += kFullTurn;
    // After the clamp the angle is wrapped again, now around this car's heading, so that the
    // averages below turn the short way.
    a = std::clamp(a, th - 170, th + 170);
    while (a - headingAngle > kHalfTurn) a -= kFullTurn;
    while (a - headingAngle < -kHalfTurn) a += kFullTurn;
    // The slower the car, the more slowly it turns. From heading 100 toward 180 it reaches 120 at
    // speeds above 10, 110 above 4 and 105 below that; at rest it does not turn.
    const int64_t s = dot3(desiredVelocity, desiredVelocity);
    const int64_t h = headingAngle;
    if (s > 100)
        headingAngle = static_cast<int32_t>((3 * h + a) / 4);
    else if (s > 16)
        headingAngle = static_cast<int32_t>((7 * h + a) / 8);
    else if (s > 0)
        headingAngle = static_cast<int32_t>((15 * h + a) / 16);
}

// False has two meanings: a request refused outright is forgotten, while one that only has to wait
// is stored in the target's pendingPursuer.
bool dispatchPursuerIn(const RaceCarList& cars, Track& track, int32_t raceType, Car* target,
                       int32_t segmentsBehind, int32_t unit) {
    if (!target || unit < kPolicePatrolCar || unit > kPoliceHelicopter) return false;
    if (track.segmentCount <= 0) return false;
    const int64_t s = target->segment;
    // The helicopter needs open sky at the target and also three segments before and after it.
    if (unit == kPoliceHelicopter &&
        (coveredAt(track, s) || coveredAt(track, s + 3) || coveredAt(track, s - 3)))
        return false;
    if (!target->isPlayerCar() || target->police || raceType == kPoliceRaceType) return false;
    // A target that is down cannot be chased yet, so the unit is noted for later.
    if (target->isCrashing() || (target->flags & kCarBusted)) {
        target->pendingPursuer = unit;
        return false;
    }
    if (unit == kPoliceMotorbike && coveredAt(track, s)) return false;

    // The whole list is scanned with no early exit, because a flying helicopter may sit in any
    // slot. Among several matching cars the last one is taken.
    bool helicopterUp = false;
    Car* candidate = nullptr;
    Car* fallback = nullptr;
    for (int32_t i = 0; i < cars.pursuerCount; ++i) {
        Car* p = cars.pursuers ? cars.pursuers[i].get() : nullptr;
        if (!p) continue;
        const bool inactive = (p->flags & kCarInactive) != 0;
        if (!inactive && p->policeUnit == kPoliceHelicopter) helicopterUp = true;
        if (inactive && p->policeUnit == unit) candidate = p;
        if (inactive && (p->policeUnit == kPolicePatrolCar || p->policeUnit == kPoliceMotorbike))
            fallback = p;
    }
    // Patrol cars and motorbikes may stand in for each other; a cop car or helicopter request
    // needs its own kind.
    if (!candidate && (unit == kPolicePatrolCar || unit == kPoliceMotorbike)) candidate = fallback;
    // A cop car also waits while a helicopter is active, even if one is free.
    if (!candidate || (unit == kPoliceCopCar && helicopterUp)) {
        target->pendingPursuer = unit;
        return false;
    }
    candidate->placeAsPursuer(*target, segmentsBehind, track, cars);
    // Success clears whatever unit was waiting, not only one of the kind just sent.
    target->pendingPursuer = 0;
    return true;
}

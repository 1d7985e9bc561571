// The contacts of a car in a race step: with another car, with the traffic, with a
// fixed box or a ramp; what a hit costs, takedown credit and the pickups.
#include <algorithm>

#include "app/Game.h"
#include "gfx/FixedMath.h"
#include "world/Car.h"
#include "world/RaceEvents.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int32_t kHitDamageValue = 16;    // the AI record's damage of a hit
constexpr int32_t kCrashDamageValue = 17;  // and of a crash
constexpr int32_t kMaxDamage = 4096;
constexpr int32_t kRepeatSteps = 10;  // a contact with the last partner within these is a repeat
constexpr int32_t kRaceCountTakedowns = 21;
constexpr int32_t kRacePoliceHunt = 22;
constexpr uint32_t kDoubleTakedownTime = 1280000;  // 5 s of frame time
constexpr int64_t kCos30Dot = 14529495;            // two unit (4096) vectors within 30 degrees
constexpr int32_t kHangSteps = 18;
constexpr int32_t kTrafficLiftSpeed = 20;
constexpr int32_t kMinRampSpeed = 64;
constexpr int32_t kPickupNitro = 0, kPickupCash = 1, kPickupBigCash = 2;
constexpr int32_t kRemainingPoliceDoubled = 2;  // police takedowns paid plainly before doubling

int32_t raceType() {
    const RaceView* r = RaceView::active();
    return r ? r->currentRaceType() : 20;
}

uint32_t frameTimeNow() {
    const RaceView* r = RaceView::active();
    return r ? r->frameTime() : 0;
}

int32_t aiValue(const Car& car, int32_t i) {
    return car.game && car.game->currentAiRecord ? car.game->currentAiRecord[i] : 0;
}

void addDamage(Car& car, int32_t value) {
    car.damage =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{car.damage} + value, 0, kMaxDamage));
}

// A repeat contact: the same partner as last time, touched within ten steps.
bool isRepeat(const WorldObject& self, const WorldObject* partner) {
    return partner == self.lastPartner && self.stepsSinceContact <= kRepeatSteps;
}

int64_t dot(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// The radius test that rejects most pairs before the box test.
bool boxesNear(const CollisionBox& a, const CollisionBox& b) {
    const int64_t r = int64_t{a.radius} + b.radius;
    const int64_t dx = int64_t{b.centre.x} - a.centre.x;
    const int64_t dy = int64_t{b.centre.y} - a.centre.y;
    const int64_t dz = int64_t{b.centre.z} - a.centre.z;
    if (dx > r || -dx > r || dz > r || -dz > r) return false;
    const int64_t ground = dx * dx + dz * dz;
    return ground <= r * r && dy <= r && -dy <= r && ground + dy * dy <= r * r;
}

// The crash of car (its tumble has just begun): crash damage once, full grip.
void chargeCrash(Car& car) {
    addDamage(car, aiValue(car, kCrashDamageValue));
    car.flags |= kCarCrashed;
    car.grip = kFracOne;
}

int32_t wrapTurn(int32_t a) {
    return a & (kFullTurn - 1);
}

}  // namespace

void Car::collideWithCar(Car& b, bool seen) {
    Car& a = *this;
    if (!a.resolveContact(b, kContactTurnA | kContactTurnB)) return;
    a.contactPartner = &b;
    b.contactPartner = &a;
    a.flags |= kCarInContact;
    b.flags |= kCarInContact;
    if (seen) a.resolveCarImpact(b);
    const int32_t hitEvent = raceType() == kRacePoliceHunt ? kEventPoliceModeCarHit : kEventCarHit;

    // A crash begun in this contact takes crash damage and credits the other car.
    if (!a.isCrashing() || (a.flags & kCarCrashed)) {
        a.takeHit();
        if (!b.isCrashing() && !isRepeat(a, &b)) ::postRaceEvent(a, hitEvent);
    } else {
        chargeCrash(a);
        b.flags |= kCarTakedown;
        if (!b.isCrashing()) b.onTakedown(a);
    }
    if (b.isCrashing() && !(b.flags & kCarCrashed)) {
        chargeCrash(b);
        a.flags |= kCarTakedown;
        if (!a.isCrashing()) a.onTakedown(b);
        return;
    }
    b.takeHit();
    if (!a.isCrashing() && !isRepeat(b, &a)) ::postRaceEvent(b, hitEvent);
}

void Car::takeHit() {
    if (!isRepeat(*this, contactPartner)) addDamage(*this, aiValue(*this, kHitDamageValue));
    const int32_t own = contactWord & 0xf;
    if (speed > slowSpeed) sidePush = (own & CollisionBox::kSidePlusB) ? 8 : -8;
    if (own == CollisionBox::kSidePlusB) flags |= kCarHitRight | kCarWallRight;
    if (own == CollisionBox::kSideMinusB) flags |= kCarHitLeft | kCarWallLeft;
}

void Car::onTakedown(Car& victim) {
    const int32_t type = raceType();
    if (type == kRaceCountTakedowns) ++takedowns;
    if (type == kRacePoliceHunt && police && isPlayerCar()) {
        if (victim.racePosition != 1 && !(racePosition == 1 && victim.racePosition == 2))
            ::postRaceEvent(*this, kEventPoliceModeTakedown);
        return;
    }
    if (victim.isAiPolice()) {
        if (score.eventCounts[kEventPoliceTakedown] <= kRemainingPoliceDoubled)
            ::postRaceEvent(*this, kEventPoliceTakedown);
        else
            ::postRaceEvent(*this, kEventPoliceTakedownDoubled, EventMoney::kDoubled);
        return;
    }
    if (type == kRacePoliceHunt) {
        ::postRaceEvent(*this, kEventPoliceModeCarDown);
        return;
    }
    const uint32_t now = frameTimeNow();
    ::postRaceEvent(*this, now - lastTakedownTime < kDoubleTakedownTime ? kEventDoubleTakedown
                                                                        : kEventTakedown);
    lastTakedownTime = now;
}

void Car::collideWithTraffic(Track& track, bool seen) {
    Car& a = *this;
    const int32_t r = 3 * a.frontExtent();
    const int64_t h = r / 2;
    for (int i = 0; i < Track::kTrafficCarCount; ++i) {
        TrafficCar* tp = track.trafficCars[i].get();
        if (!tp || tp->inactive()) continue;
        TrafficCar& t = *tp;
        bool nearMiss = false, hit = false;

        int64_t beyond = 0;  // squared distance - r^2
        if (i != a.lastNearPass && spheresOverlap(a.position, t.position, r, beyond)) {
            a.nearPassTimer = 4;
            a.lastNearPass = i;
            a.flags |= kCarNearTraffic;
            // Within 0.866 r: a near miss when the traffic car comes the other way.
            if (beyond < -h * h) {
                t.trafficFlags |= TrafficCar::kPassedClose;
                if (t.trafficFlags & TrafficCar::kAgainst) nearMiss = true;
            }
        }
        if (!t.canBeHit()) {
            if (nearMiss) ::postRaceEvent(a, kEventNearMiss);
            continue;
        }
        const int32_t saved = a.contactWord;
        a.contactWord = 0;
        if (!a.resolveContact(t, 0)) {
            a.contactWord = saved;
            if (nearMiss) ::postRaceEvent(a, kEventNearMiss);
            continue;
        }
        const int32_t c = a.contactWord;
        a.contactWord = c | saved;

        Vec3 tf, af, ts;
        t.forwardVector(tf);
        t.sideVector(ts);
        a.forwardVector(af);
        // Up onto a kind-3 vehicle from behind: the car rides up onto it.
        if (t.kind() == trafficfile::kVeryHeavy && a.speed > a.launchSpeed && (c & 0x21) &&
            dot(tf, af) > kCos30Dot) {
            if (a.flags & kCarAirborne) continue;
            // In the step its pattern crosses a segment the placement measures a
            // traffic car's motion from the previous fraction on the new segment: a
            // jump back along the road, or none when the jump is too long to be a
            // velocity. Its own heading is the way then, and the jump no motion (it
            // would throw the car a segment back, or a quarter turn off the road).
            const bool moving = (t.velocity.x != 0 || t.velocity.z != 0) && dot(t.velocity, tf) > 0;
            const Vec3 v = moving ? t.velocity : Vec3();
            a.headingAngle = wrapTurn(moving ? angleOf(v.z, v.x) + kHalfTurn : t.headingAngle);
            a.position.set(wrapAdd(wrapAdd(a.prevPosition.x, v.x),
                                   static_cast<int32_t>(floorShift(int64_t{tf.x} * 120, 12))),
                           wrapAdd(a.prevPosition.y, v.y),
                           wrapAdd(wrapAdd(a.prevPosition.z, v.z),
                                   static_cast<int32_t>(floorShift(int64_t{tf.z} * 120, 12))));
            a.boxValid = 0;
            a.verticalSpeed = kTrafficLiftSpeed;
            a.groundSegment = (a.flags & kCarMovingBackwards)
                                  ? track.wrapSegment(int64_t{a.segment} - 1)
                                  : a.segment;
            a.flags |= kCarAirborne;
            a.hangSteps = kHangSteps;
            ::postRaceEvent(a, kEventJump);
            continue;
        }

        a.contactPartner = &t;
        a.flags |= kCarInContact;
        if (seen) a.resolveCarImpact(t);
        if (a.isCrashing() && !(a.flags & kCarCrashed)) {
            chargeCrash(a);
            hit = true;
        } else {
            a.takeHit();
        }

        // The traffic car's reaction, written once; the placement plays it back.
        uint32_t* entry = t.spawnEntry;
        if (entry && !(*entry & TrafficSpawn::kContactBits)) {
            using namespace TrafficSpawn;
            uint32_t e = *entry;
            if (t.isCrashing()) {
                const Vec3 s(wrapAdd(a.velocity.x, t.velocity.x),
                             wrapAdd(a.velocity.y, t.velocity.y),
                             wrapAdd(a.velocity.z, t.velocity.z));
                uint32_t reaction = kCrashing;
                reaction |= dot(s, tf) > 0 ? kAlongA : kAlongB;
                reaction |= dot(s, ts) > 0 ? kSideB : kSideA;
                const int64_t strength =
                    std::clamp<int64_t>(((int64_t{length3DSafe(s)} + 32) * 144 / 100) >> 6, 0, 7);
                // Timer, tumble, mirror and strength are all written anew.
                e &= ~(kTimerMask | kCrashIdMask | kCrashMirrored | (7u << kStrengthShift));
                e |= reaction << kReactionShift;
                e |= (static_cast<uint32_t>(t.crashAnimation) << kCrashIdShift) & kCrashIdMask;
                if (t.crashSide) e |= kCrashMirrored;
                e |= static_cast<uint32_t>(strength) << kStrengthShift;
                if (!a.isCrashing() && !isRepeat(a, &t))
                    ::postRaceEvent(a, raceType() == kRacePoliceHunt ? kEventPoliceModeTrafficHit
                                                                     : kEventTrafficHit);
                hit = true;
            } else {
                const int32_t ps = (c >> 4) & 0xf;
                uint32_t reaction = kSwerving;
                if (ps & CollisionBox::kSideMinusB) reaction |= kSideA;
                if (ps & CollisionBox::kSidePlusB) reaction |= kSideB;
                if (!(reaction & kSideA)) {
                    if (ps & CollisionBox::kSideMinusA) reaction |= kSideB | kAlongB;
                    if (ps & CollisionBox::kSidePlusA) reaction |= kSideB | kAlongA;
                }
                e |= reaction << kReactionShift;
            }
            *entry = e;
        }
        if (nearMiss && !hit) ::postRaceEvent(a, kEventNearMiss);
    }
}

bool Car::collectPickup(int32_t kind) {
    switch (kind) {
        case kPickupNitro:
            if (nitroReserve >= RaceEvents::kMaxNitro) return false;
            ::postRaceEvent(*this, kEventNitroPickup);
            pickupFlash = 5;
            return true;
        case kPickupCash:
            ::postRaceEvent(*this, kEventCashPickup);
            pickupFlash = 4;
            return true;
        case kPickupBigCash:
            ::postRaceEvent(*this, kEventBigCashPickup);
            pickupFlash = 4;
            return true;
        default:
            return false;
    }
}

namespace {

// The box test of a car against a fixed box; the car takes the whole push.
bool touchesBox(Car& car, const CollisionBox& box, Vec3& motion, Vec3& push, int32_t& ownSide,
                int32_t& boxSide, Vec3& normal) {
    car.refreshCollisionBox();
    if (!boxesNear(car.collisionBox, box)) return false;
    motion.set(wrapSub(car.position.x, car.prevPosition.x),
               wrapSub(car.position.y, car.prevPosition.y),
               wrapSub(car.position.z, car.prevPosition.z));
    Vec3 boxPush, point;
    return CollisionBox::intersect(car.collisionBox, motion, kFracOne, box, Vec3(), 0, push,
                                   boxPush, point, ownSide, boxSide, normal) != 0;
}

}  // namespace

bool Car::collideWithBox(const CollisionBox& box) {
    Vec3 motion, push, normal;
    int32_t ownSide = 0, boxSide = 0;
    if (!touchesBox(*this, box, motion, push, ownSide, boxSide, normal)) return false;
    contactWord |= (boxSide << 4) | kObstacleContact | ownSide;
    position.set(wrapAdd(position.x, push.x), wrapAdd(position.y, push.y),
                 wrapAdd(position.z, push.z));
    boxValid = 0;
    contactDirection.set(normal.x, 0, normal.z);
    addImpulseA(Vec3(wrapSub(0, motion.x), wrapSub(0, motion.y), wrapSub(0, motion.z)), normal);
    return true;
}

bool Car::collideWithRamp(const CollisionBox& box, const Vec3& rampVector) {
    if (flags & kCarAirborne) return false;
    Vec3 motion, push, normal;
    int32_t ownSide = 0, boxSide = 0;
    if (!touchesBox(*this, box, motion, push, ownSide, boxSide, normal)) return false;
    const int32_t a = angleOf(rampVector.z, rampVector.x) + kHalfTurn;
    int32_t d = (headingAngle - a) % kFullTurn;
    if (d > kHalfTurn) d -= kFullTurn;
    if (d < -kHalfTurn) d += kFullTurn;
    // Met from the side or from behind, the ramp is a wall.
    if (d > kHalfTurn / 2 || d < -kHalfTurn / 2) return collideWithBox(box);
    headingAngle = wrapTurn(a);
    Vec3 v = rampVector;
    setLength3D(v, std::max(length3DSafe(velocity), kMinRampSpeed));
    setVelocity(v);
    rampJump = 1;
    flags |= kCarAirborne;
    verticalSpeed = v.y;
    groundSegment = segment;
    hangSteps = kHangSteps;
    return true;
}

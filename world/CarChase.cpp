// After a pursuer drove: the helicopter's flight over its target (arrival, swoop,
// hover, the climb over covered road) and the ground units' leash; the track's test
// for covered road the helicopter may not fly low over.
#include <algorithm>
#include <cstdlib>

#include "world/Car.h"
#include "world/PursuerDispatch.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"
#include "world/Track.h"

namespace {

// Sums in 64 bits because two vectors of length 4096 already give 16777216; callers shift the
// result back by kFracShift.
int64_t dot3(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// v x s >> 12 per component, floor-shifted.
Vec3 scaled(const Vec3& v, int64_t s) {
    return Vec3(saturate32(floorShift(v.x * s, kFracShift)),
                saturate32(floorShift(v.y * s, kFracShift)),
                saturate32(floorShift(v.z * s, kFracShift)));
}

Vec3 add(const Vec3& a, const Vec3& b) {
    return Vec3(wrapAdd(a.x, b.x), wrapAdd(a.y, b.y), wrapAdd(a.z, b.z));
}

// The mask brings any angle, even a negative one, into one turn. A larger n gives a smaller swing.
int32_t sineShift(int64_t angle, int n) {
    return static_cast<int32_t>(floorShift(fixSin(static_cast<int32_t>(angle & kAngleMask)), n));
}

}  // namespace

bool Track::isCoveredNear(int32_t s, const Car* player, int32_t raceLaps) const {
    if (segmentCount <= 0 || !segments) return false;
    // On the player's last lap the start segment counts as covered once it is at most two segments
    // ahead of the player, wherever s is.
    if (player && player->laps + 1 == raceLaps) {
        const int32_t p = wrapSegment(player->segment);
        for (int k = 0; k <= 2; ++k)
            if (startSegment == wrapSegment(int64_t{p} + k)) return true;
    }
    // Looks from three segments behind s to three ahead, wrapping over the lap's end. A type
    // outside the table counts as open road.
    for (int k = -3; k <= 3; ++k) {
        const int32_t type = segments[wrapSegment(int64_t{s} + k)].type;
        if (segmentTypes && type >= 0 && type < segmentTypeCount && segmentTypes[type].coverTexture)
            return true;
    }
    return false;
}

// Ground units are held by the leash and return early. A helicopter outside state 6 gets its place
// computed afresh from the target, so the position it arrived with is overwritten. The heading
// comes last because it needs the finished position.
void Car::updateChaseVehicle(Track& track, const RaceCarList& cars) {
    Car* tp = chaseTarget;
    if (!tp || track.segmentCount <= 0) return;
    const Car& t = *tp;
    if (policeUnit != kPoliceHelicopter) {
        // State 7 frees the unit from the leash.
        if (chaseState == 7) return;
        // The leash: a ground unit never falls further behind than its target allows.
        Vec3 rel(wrapSub(position.x, t.position.x), wrapSub(position.y, t.position.y),
                 wrapSub(position.z, t.position.z));
        const int64_t dist = length3DSafe(rel);
        Vec3 u = rel;
        normalize3DTo4096(u);
        // rel points from the target to the pursuer, so a is near 4096 straight ahead of the
        // target and 0 beside or behind it.
        const int64_t a = std::max<int64_t>(0, floorShift(dot3(u, t.forward), kFracShift));
        const int64_t a2 = (a * a) >> kFracShift;
        // The faster both drive, the shorter the slack: speed 40 behind a target at 100 gives 1000
        // - 400 = 600. It never drops below 300.
        const int64_t slack = std::max<int64_t>(
            1000 - std::min<int64_t>(10 * int64_t{speed}, 5 * int64_t{t.speed}), 300);
        const int64_t top = std::max<int32_t>(topSpeedWithNitro(), 1);
        // The share by which the target outruns this unit's top speed, in 4096ths: 120 against 100
        // gives 819, which lengthens the leash by 999.
        const int64_t x = std::max<int64_t>(0, (int64_t{t.speed} << kFracShift) / top - kFracOne);
        const int64_t leash =
            (((kFracOne - a2) * slack + a2 * 2000) >> kFracShift) + ((x * 5000) >> kFracShift);
        if (dist > leash) {
            // Pulls the unit in along its present direction and gives it the target's velocity.
            // When the target is over a quarter faster than the unit's top speed, state 7 then
            // ends the leash.
            position = add(t.position, scaled(u, leash));
            setVelocity(t.velocity);
            if (x > 1024) setChaseState(7);
        }
        return;
    }

    const int64_t tau = stateTimer;
    if (chaseState == 6) {
        // Hovering in place over the bust.
        position.set(wrapAdd(position.x, sineShift(19 * tau, 12)),
                     wrapAdd(position.y, sineShift(23 * tau, 12)),
                     wrapAdd(position.z, sineShift(29 * tau, 12)));
        return;
    }

    // Look-ahead: it falls back while the target boosts.
    int64_t ahead = -750;
    if (chaseState != 0) {
        const int64_t c = t.boostTimer;
        const int64_t b = c > 0 ? t.nitroLevel : -1;
        // Without boost the look-ahead is 1000. At nitro level 1 a timer of 20 gives the deepest
        // drop, 1000 - 4 * 20 * 50 = -3000, and a timer of 40 is back at 1000.
        ahead = 1000 - (b + 1) * (b + 1) * (20 - std::abs(c - 20)) * 50;
    }
    const Vec3 look = scaled(t.forward, ahead);
    // Moves an eighth of the way per step, so a jump from 0 to 1000 starts with 125 and the
    // helicopter glides.
    hoverSmooth.set(static_cast<int32_t>((7 * int64_t{hoverSmooth.x} + look.x) / 8),
                    static_cast<int32_t>((7 * int64_t{hoverSmooth.y} + look.y) / 8),
                    static_cast<int32_t>((7 * int64_t{hoverSmooth.z} + look.z) / 8));

    // Position over the target, wandering a little.
    const int64_t n = chaseSteps;
    const int32_t c1 = sineShift(17 * n + 512, 9) + 300;
    const int32_t s1 = sineShift(13 * n + 512, 6);
    position = add(add(t.position, scaled(t.forward, c1)), scaled(t.side, s1));
    if (chaseState != 0) {
        position.x = wrapAdd(position.x, sineShift(19 * n + 512, 9));
        position.z = wrapAdd(position.z, sineShift(23 * n + 512, 9));
    }
    position.x = wrapAdd(position.x, hoverSmooth.x);
    position.z = wrapAdd(position.z, hoverSmooth.z);
    // hoverHeight still holds the value from before this call; the switch below picks the new one.
    position.y = wrapAdd(position.y, saturate32(int64_t{hoverHeight} + hoverSmooth.y));

    // The aim point the frame's drawing reads.
    const int64_t ts = int64_t{t.speed} + 1;
    const Vec3 lead(static_cast<int32_t>(int64_t{t.smoothedAcceleration.x} * -40 / ts),
                    static_cast<int32_t>(int64_t{t.smoothedAcceleration.y} * -40 / ts),
                    static_cast<int32_t>(int64_t{t.smoothedAcceleration.z} * -40 / ts));
    const Vec3& c0 = track.segments[track.wrapSegment(int64_t{t.segment} - 1)].points[kCentrePoint];
    const Vec3& cT = track.segments[track.wrapSegment(t.segment)].points[kCentrePoint];
    Vec3 d(wrapSub(cT.x, c0.x), wrapSub(cT.y, c0.y), wrapSub(cT.z, c0.z));
    normalize3DTo4096(d);
    // Takes the part of lead that runs along the road. In the offset below it weighs 3 + 5 = 8,
    // while the part across the road weighs 3.
    const int64_t q = floorShift(dot3(lead, d), kFracShift);
    const Vec3 along = scaled(d, q);
    Vec3 offset(saturate32(3 * int64_t{lead.x} + 5 * int64_t{along.x} + hoverSmooth.x),
                saturate32(3 * int64_t{lead.y} + 5 * int64_t{along.y} + hoverSmooth.y),
                saturate32(3 * int64_t{lead.z} + 5 * int64_t{along.z} + hoverSmooth.z));
    const int32_t offsetLength = length3DSafe(offset);
    // Shortens the offset to 300 without changing its direction; one of length 600 is halved.
    if (offsetLength > 300)
        offset.set(static_cast<int32_t>(int64_t{offset.x} * 300 / offsetLength),
                   static_cast<int32_t>(int64_t{offset.y} * 300 / offsetLength),
                   static_cast<int32_t>(int64_t{offset.z} * 300 / offsetLength));
    hoverOffset = add(offset, t.position);
    hoverOffset.y = t.position.y;

    // By state: the height, the heading offset and the next state.
    const RaceView* race = RaceView::active();
    const Car* player = nullptr;
    if (const RaceCarList* list = race ? race->raceCars() : &cars)
        player = list->at(track.playerCarIndex);
    const int32_t laps = race ? race->raceLaps() : 1;
    const bool covered = track.isCoveredNear(segment, player, laps);
    // k falls from 800 at timer 0 to 0 at 80, so the sweep winds in from ahead of the target and
    // ends on it.
    const int64_t k = (80 - tau) * 10;
    const Vec3 sweep =
        add(scaled(t.forward, k),
            scaled(t.side, floorShift(fixSin(static_cast<int32_t>((5 * k) & kAngleMask)) * k, 14)));
    int64_t g = 0;
    switch (chaseState) {
        case 0:
            hoverHeight = 200;
            if (tau >= 1) {
                hoverOffset = add(hoverOffset, sweep);
            } else {
                hoverOffset = position;
                hoverOffset.y = wrapAdd(position.y, 200);
            }
            g = std::min<int64_t>(tau * 32 + 1024, 2048);
            if (tau >= 80) setChaseState(1);
            // Tested after the timer, so cover wins when both hold.
            if (covered) setChaseState(8);
            break;
        case 1: {
            const int64_t h = floorShift(
                int64_t{fixSin(static_cast<int32_t>((tau * 1024 / 80) & kAngleMask))} * 1000, 14);
            position = add(position, scaled(t.forward, h));
            if (tau < 40) {
                // Drops from 1200 with the square of the time: at timer 20 a quarter of the 1000
                // is gone, leaving 950.
                hoverHeight = static_cast<int32_t>(
                    1200 - ((1000 * int64_t{fixDiv(saturate32(tau * tau), 1600)}) >> kFracShift));
                hoverOffset = position;
                hoverOffset.y = wrapAdd(position.y, hoverHeight);
                g = tau * 1024 / 40;
            } else {
                hoverHeight = 200;
                hoverOffset = add(hoverOffset, sweep);
                g = 1536;
            }
            if (tau >= 80) setChaseState(2);
            if (covered) setChaseState(8);
            break;
        }
        case 2:
            hoverHeight = sineShift(tau * 12288 / 320, 9) + 200;
            g = std::min<int64_t>(tau * 32 + 1024, 2048);
            // Here time alone does not end state 2; cover does.
            if (covered) setChaseState(8);
            break;
        case 8:
            // Climbs from 200 to 1200 in 48 steps, with 450 at step 24. State 1 starts its drop
            // from 1200, so the two heights meet if the climb was complete.
            hoverHeight = tau < 48
                              ? static_cast<int32_t>(
                                    200 + ((1000 * int64_t{fixDiv(saturate32(tau * tau), 2304)}) >>
                                           kFracShift))
                              : 1200;
            g = 2048;
            if (!covered) setChaseState(1);
            break;
        default:
            g = 0;
            break;
    }
    position.y = wrapAdd(position.y, hoverHeight);

    // Heading along this step's movement.
    const int32_t dx = wrapSub(position.x, prevPosition.x);
    const int32_t dz = wrapSub(position.z, prevPosition.z);
    // Brings the wanted angle within half a turn of the current heading, or the average below
    // could turn the long way round. Each step then closes a quarter of the gap: from 0 toward 400
    // gives 100.
    int64_t a = int64_t{angleOf(dz, dx)} + g + kHalfTurn;
    while (a - headingAngle > kHalfTurn) a -= kFullTurn;
    while (a - headingAngle < -kHalfTurn) a += kFullTurn;
    headingAngle = static_cast<int32_t>((3 * int64_t{headingAngle} + a) / 4);
}

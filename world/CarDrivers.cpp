// The computer drivers: the decision of each step (held inactive cars, the stuck
// put-back, the catch-up class, lanes around traffic and other cars, the target
// speed, throttle, brake and steering) and the pull that keeps the field near the
// player's car.
#include <algorithm>
#include <cstdlib>

#include "world/Car.h"
#include "world/PursuerDispatch.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

// With the 150-step threshold, the first check that can find a car stuck comes at raceSteps 192,
// since 64 and 128 are too early.
constexpr int32_t kStuckCheckSteps = 64;
constexpr int32_t kStuckAfterSteps = 150;
constexpr int32_t kStuckDistance = 100;
constexpr int32_t kPutBackDistance = 5000;
constexpr int32_t kSharpTurn = 3192;  // |turn| below it: brake before the next segment
constexpr int32_t kPlayerSteerDeadZone = 64;
constexpr int32_t kSpeedBiasLimit = 16;
constexpr int32_t kPullSteps = 400;
constexpr int32_t kPullCycle = 480;

// A value already at rest moves to rest + 1 and comes back on the next call, so it hovers between
// the two and does not settle.
int32_t stepToward(int32_t v, int32_t rest) {
    return v > rest ? v - 1 : v + 1;
}

// The lane of a draw 0..3: -1, 0, +1, and 3 taken as -1.
int32_t laneOfDraw(uint32_t r) {
    const int32_t lane = static_cast<int32_t>(r) - 1;
    return lane == 2 ? -1 : lane;
}

// A lane from the race's lane generator (its top bits, as a draw of 0..3).
int32_t drawLane(Track& track) {
    // The generator belongs to the track, so each draw by one car changes what the cars after it
    // get. The order of the cars and the number of draws are part of the result.
    track.laneRng.seed = Lcg::step(track.laneRng.seed);
    return laneOfDraw((track.laneRng.seed >> 16) & 3);
}

bool trafficRunning(const Track& track) {
    return track.trafficEnabled != 0 && track.trafficModelCount > 0;
}

// Bits of the traffic seen from segment s to s + lookAhead: 1 with the flow, 2 against.
int32_t trafficSeen(const Track& track, int32_t s, int32_t lookAhead) {
    // The distance is measured forward round the loop. With 100 segments, s = 98 and a traffic car
    // on 1, it is (-97 + 100) % 100 = 3. A car just behind comes out near n and is skipped. The
    // segment count must not be 0 here; chooseAiInput returns before this for an empty track.
    int32_t bits = 0;
    const int32_t n = track.segmentCount;
    for (int i = 0; i < Track::kTrafficCarCount; ++i) {
        const TrafficCar* t = track.trafficCars[i].get();
        if (!t || t->inactive()) continue;
        const int64_t d = ((int64_t{t->segment} - s) % n + n) % n;
        if (d > lookAhead) continue;
        bits |= (t->trafficFlags & TrafficCar::kAgainst) ? 2 : 1;
    }
    return bits;
}

}  // namespace

// Class 1 is P itself or a car more than 5 segments behind, 2 is 3 to 5 behind, 3 is up to 2
// behind, 4 is the same segment and lap, 5 is up to 10 ahead and 6 is further ahead. On different
// laps the gap counts as 20, which gives 6 ahead and 1 behind.
int32_t Car::catchUpClass(const Car& p) const {
    if (this == &p) return 1;
    const bool sameLap = laps == p.laps;
    const int64_t dseg = sameLap ? std::abs(int64_t{p.segment} - segment) : 20;
    if (sameLap && segment == p.segment) return 4;
    if (racePosition < p.racePosition) return dseg > 10 ? 6 : 5;
    if (dseg <= 2) return 3;
    if (dseg <= 5) return 2;
    return 1;
}

// Returns key bits (0x1 and 0x2 steer, 0x4 throttle, 0x8 brake), or -1 when the car must not be
// updated this step. The order of the steps matters: the lane is final before steering reads it,
// and speedBias and speedAdjust are final before the target speed uses them.
int32_t Car::chooseAiInput(Track& track, const RaceCarList& cars) {
    const int32_t n = track.segmentCount;
    if (n <= 0) return -1;
    Car* pp = cars.at(track.playerCarIndex);
    // Without a player car, this car stands in as P, so isP holds and the distances to P are its
    // own.
    Car& p = pp ? *pp : *this;
    const bool isP = &p == this;

    // 1. Held inactive: a pursuer waits; any other car rides along with P.
    if (flags & kCarInactive) {
        // Segment 0 counts as the end of a lap, not the start of the next. With n = 100 and P on
        // 95, an offset of 10 gives segment 5 one lap up, but an offset of 5 gives segment 0 on
        // P's own lap. With P on 5, an offset of -5 gives segment 0 one lap down.
        if (isAiPolice()) return -1;
        int64_t s = int64_t{p.segment} + shadowOffset;
        laps = p.laps;
        if (s >= n) {
            s %= n;
            if (s >= 1) laps = p.laps + 1;
        } else if (s < 1) {
            laps = p.laps - 1;
            if (s < 0) s = track.wrapSegment(s);
        }
        segment = static_cast<int32_t>(s);
        position = track.segments[segment].points[kCentrePoint];
        setVelocity(Vec3());
        return -1;
    }
    // 2. A pursuer on the chase drives by the pursuit alone.
    if (isAiPolice()) return 0;

    // 3. Stuck far from P: back on the road.
    bool stuck = false;
    if (raceSteps % kStuckCheckSteps == 0) {
        const Vec3 v(wrapSub(lastCheckPosition.x, position.x),
                     wrapSub(lastCheckPosition.y, position.y),
                     wrapSub(lastCheckPosition.z, position.z));
        // The largest component is tested first, so length3D runs just for short moves.
        stuck = raceSteps > kStuckAfterSteps && v.maxAbs() < kStuckDistance &&
                length3D(v) < kStuckDistance;
        // A stuck car nearer to P is not moved. It keeps the stuck mark for this one step, which
        // makes step 14 steer at a border point.
        if (stuck && std::abs(int64_t{trackDistanceTo(p, track)}) > kPutBackDistance) {
            placeOnTrack(3072, track, cars);
            setVelocity(Vec3());
            const Vec3 d = segmentDirection(track);
            headingAngle = angleOf(d.z, d.x) + kHalfTurn;
            pitch = roll = slideAngle = 0;
            ++putBacks;
        }
        // Stored after any put-back, so the next check measures from where the car stands then.
        lastCheckPosition = position;
    }

    // 4. The catch-up class.
    const int32_t cls = catchUpClass(p);
    const bool sameLap = laps == p.laps;
    const int64_t dseg = sameLap ? std::abs(int64_t{p.segment} - segment) : 20;

    // 5. The lane, around the traffic ahead or drawn now and then.
    const int32_t laneAtStart = lane;
    int32_t index = 0;
    for (int32_t i = 0; i < cars.size(); ++i)
        if (cars.at(i) == this) index = i;
    // Spreads the redraws over the field: car 0 gets its turn when lapSteps & 63 is 63, car 1 at
    // 47, car 2 at 31, car 3 at 15, and car 4 shares the turn of car 0.
    const bool staggered = ((int64_t{lapSteps} + 16 * index) & 63) == 63;
    if (trafficRunning(track)) {
        if (laneTimer != 0) {
            --laneTimer;
        } else {
            // The timer is tested before it is counted down, so 5 means a lane choice on every
            // sixth call, and 12 on every thirteenth for P.
            laneTimer = isP ? 12 : 5;
            if (lane == 0 && staggered) lane = drawLane(track);
            const int32_t bits = trafficSeen(track, segment, lane == 1 ? 4 : 1);
            // Traffic with the flow sends a car to lane 1 and traffic against it to lane -1. When
            // both are seen the centre is taken or kept. A car in an outer lane stays there while
            // nothing in its way is seen, but one in the centre draws a new lane.
            if (lane == 0) {
                if (bits == 1)
                    lane = 1;
                else if (bits == 2)
                    lane = -1;
                else if (bits == 0)
                    lane = drawLane(track);
            } else if (lane == 1) {
                if (bits == 3)
                    lane = 0;
                else if (bits == 2)
                    lane = -1;
            } else {
                if (bits == 3)
                    lane = 0;
                else if (bits == 1)
                    lane = 1;
            }
        }
    } else if (staggered) {
        lane = drawLane(track);
    }
    // 6.
    if (isP && lane == 0) lane = -1;

    // 7. The first other car within four segments.
    const Car* nearCar = nullptr;
    // This takes the first match in list order, which need not be the closest car. P is left out,
    // and laps are not compared.
    for (int32_t i = 0; i < cars.size() && !nearCar; ++i) {
        const Car* c = cars.at(i);
        if (!c || c == this || c == &p) continue;
        if (std::abs(int64_t{c->segment} - segment) < 4) nearCar = c;
    }
    if (nearCar) {
        // Of two computer cars close together, the one with the lower gridIndex gains 1 a step and
        // the other loses 1, so they drift apart instead of driving side by side.
        if (nearCar->gridIndex > gridIndex || isP)
            speedBias = std::min(speedBias + 1, kSpeedBiasLimit);
        else
            speedBias = std::max(speedBias - 1, -kSpeedBiasLimit);
        if (std::abs(int64_t{nearCar->segment} - segment) < 2 && nearCar->lane == lane)
            lane = nearCar->lane == 0 ? 1 : 0;
    }
    // 8.
    if (isP && finished) lane = laneAtStart;
    // 9. Lanes blocked by obstacles.
    if (!isP || finished) {
        // Bits 1, 2 and 4 block lanes -1, 0 and 1. The tests run in sequence on the changed lane:
        // with bits 1 and 2 set, a car in lane -1 goes to 0 and then on to 1. With all three set
        // it ends up back in -1.
        const int32_t blocked = track.segments[track.wrapSegment(segment)].laneBlocked;
        if (lane == -1 && (blocked & 1)) lane = 0;
        if (lane == 0 && (blocked & 2)) lane = 1;
        if (lane == 1 && (blocked & 4)) lane = (blocked & 2) ? -1 : 0;
    }
    // 10. Nobody near: fall back when the nearest car behind is far.
    if (!nearCar) {
        // 999 stands for nobody behind, so the last car by segment number also loses bias. The car
        // itself has d = 0 and is not counted.
        int64_t m = 999;
        for (int32_t i = 0; i < cars.size(); ++i) {
            const Car* c = cars.at(i);
            if (!c) continue;
            const int64_t d = int64_t{segment} - c->segment;
            if (d > 0 && d < m) m = d;
        }
        if (m > 5)
            speedBias = std::max(speedBias - 1, -kSpeedBiasLimit);
        else if (speedBias != 0)
            speedBias += speedBias > 0 ? -1 : 1;
    }

    // 11. The speed adjustment and the base speed by class.
    int32_t base = 220;
    // Once P's damage exceeds gridSkill, cars of class 5 stop dropping back, and those of classes
    // 1 to 3 speed up step by step to adjustMax.
    const bool hurt = p.damage > gridSkill;
    switch (cls) {
        case 4:
            speedAdjust = stepToward(speedAdjust, adjustRest);
            break;
        case 5:
            base = 100;
            if (hurt)
                speedAdjust = stepToward(speedAdjust, adjustRest);
            else if (speed > slowSpeed)
                speedAdjust = std::max(speedAdjust - 1, adjustFloorAhead);
            break;
        case 6:
            base = 100;
            if (speed > slowSpeed) speedAdjust = std::max(speedAdjust - 1, adjustFloorFar);
            break;
        default:
            if (hurt)
                speedAdjust = std::min(speedAdjust + 1, adjustMax);
            else
                speedAdjust = stepToward(speedAdjust, adjustRest);
            break;
    }
    // 12.
    const int64_t turn = std::abs(int32_t{track.segments[track.wrapSegment(segment)].turn});
    // The base is a floor under P's speed, so the field keeps moving when P stands still: 220
    // gives 152 and 100 gives 69.
    const int64_t pace =
        std::max<int64_t>(p.speed, int64_t{base} * 100 / 144) + speedBias + speedAdjust;
    // The segment's turn scales the pace: at kFracOne it stays whole, at half of that it is
    // halved.
    targetSpeed = saturate32(turn * pace / kFracOne);

    // 13. Throttle, or the brake before a sharp turn.
    int32_t input = (shiftCountdown == 0 && speed < targetSpeed) ? 0x4 : 0;
    const int32_t nextTurn =
        std::abs(int32_t{track.segments[track.wrapSegment(int64_t{segment} + 1)].turn});
    // The brake replaces the throttle bit. Cars level with P or just ahead of it (classes 4 and 5)
    // do not brake here.
    if (nextTurn < kSharpTurn && speed > slowSpeed && cls != 4 && cls != 5) {
        input = 0x8;
        flags |= kCarBrakeLights;
    } else {
        flags &= ~kCarBrakeLights;
    }
    if (isP && finished) {
        flags |= kCarBrakeLights;
        input = 0x8;
    }

    // 14. Steering toward the aim point.
    if (!(flags & kCarAirborne)) {
        Vec3 aim;
        if (stuck) {
            aim = track.segments[track.wrapSegment(segment)].points[borderSide == -1 ? 2 : 6];
        } else {
            // The aim is midway between the centre and the lane's point, so a centre x of 1000 and
            // a lane x of 1400 give 1200. lane indexes the points, so it must stay within -1 to 1.
            const TrackSegment& next = track.segments[track.wrapSegment(int64_t{segment} + 1)];
            const Vec3& c = next.points[kCentrePoint];
            const Vec3& e = next.points[kCentrePoint + lane];
            aim.set(static_cast<int32_t>((int64_t{c.x} + e.x) / 2),
                    static_cast<int32_t>((int64_t{c.y} + e.y) / 2),
                    static_cast<int32_t>((int64_t{c.z} + e.z) / 2));
        }
        int64_t dx = int64_t{aim.x} - position.x, dz = int64_t{aim.z} - position.z;
        if (dx != 0 || dz != 0) {
            const Vec3 flat(saturate32(dx), saturate32(dz), 0);
            const int64_t len = std::max(length2DSafe(flat), 1);
            auto unit = [len](int64_t v) {
                return std::abs(v) >= 0x20000 ? (v / len) * 16384 : v * 16384 / len;
            };
            dx = unit(dx);
            dz = unit(dz);
            // The angle is brought within half a turn of the heading, so that err takes the
            // shorter way round. A heading of 0.9 turns and an aim at 0.1 give an error of +0.2,
            // not -0.8.
            int64_t a = int64_t{angleOf(saturate32(dz), saturate32(dx))} + kHalfTurn;
            while (a - headingAngle > kHalfTurn) a -= kFullTurn;
            while (a - headingAngle < -kHalfTurn) a += kFullTurn;
            const int64_t err = a - headingAngle;
            if (isP) {
                if (err > kPlayerSteerDeadZone) input |= 0x1;
                if (err < -kPlayerSteerDeadZone) input |= 0x2;
            } else {
                // The error becomes a wanted heading change, half as large for a motorbike, and
                // the keys push headingChange toward it. With err 64 and turnCapacity 20, a car
                // wants 10 and a bike 5; at a headingChange of 7 the car gets 0x1 and the bike
                // 0x2.
                const int64_t e = err * turnCapacity / (isMotorbike() ? 256 : 128);
                if (e > headingChange) input |= 0x1;
                if (e < headingChange) input |= 0x2;
            }
        }
    }
    // 15. Wrong way: turn off the wall it last touched.
    if (flags & kCarWrongWay) {
        // The sign tells on which side of the heading the contact lies. Step 14's steering bits
        // are dropped, while throttle and brake stay.
        const int64_t side =
            int64_t{contactDirection.x} * forward.z - int64_t{forward.x} * contactDirection.z;
        input = (input & ~0x3) | (side < 0 ? 0x2 : 0x1);
    }
    // 16. The catch-up boost, off for the last half of the last lap.
    if (!isP) {
        const RaceView* race = RaceView::active();
        const int32_t raceLaps = race ? race->raceLaps() : 1;
        // Counts segments from the start line: with n = 200 and the start at 10, segment 5 becomes
        // 205, past the halfway mark of 110. Classes other than 2 and 6 leave aiBoost as it was,
        // so a boost gained behind P lasts until the car is far ahead.
        const int64_t along = segment < track.startSegment ? int64_t{segment} + n : segment;
        if (laps + 1 == raceLaps && along > int64_t{track.startSegment} + n / 2)
            aiBoost = 0;
        else if (cls == 2)
            aiBoost = 1;
        else if (cls == 6 && dseg >= 6)
            aiBoost = 0;
    }
    return input;
}

// Bends desiredVelocity toward P's pace inside a window around P. A cycle is 400 calls of pull and
// 80 of rest, and it starts afresh when the car leaves the window or P is slow, crashed, busted or
// moving backwards.
void Car::matchPlayerSpeed(const Track& track, const RaceCarList& cars) {
    const Car* pp = cars.at(track.playerCarIndex);
    if (!pp || pp == this) return;
    const Car& p = *pp;
    if ((p.flags & (kCarMovingBackwards | kCarBusted | kCarCrashed)) || p.speed < 52) {
        catchUpTimer = 0;
        return;
    }
    const int64_t b = trackDistanceTo(p, track);
    const int64_t c = racePosition > p.racePosition ? racePosition - 1 : racePosition;
    // c is the car's place with P left out. f drops by 512 per place and is 0 from the ninth, e
    // grows as catchUpBase goes below 0, and ep combines them without passing kFracOne.
    const int64_t f = std::clamp<int64_t>((9 - c) * 512, 0, kFracOne);
    const int64_t e = std::clamp<int64_t>(-int64_t{catchUpBase} * 128, 0, kFracOne);
    const int64_t ep = e + (((kFracOne - e) * f) >> kFracShift);

    // The window ahead of and behind P.
    const int64_t g = (20480000 - ep * 3000) >> kFracShift;
    // ep lengthens the reach behind by as much as it shortens the reach ahead, so the window
    // slides back and keeps its width.
    const int64_t l = (ep * 3000 + 8192000) >> kFracShift;
    int64_t h = b > 0 ? (g - b) * kFracOne / g : (b + l) * kFracOne / l;
    // Doubled and then capped, the strength is full over the inner half of the window and fades to
    // 0 at its edge. At three quarters of g ahead it is 1/4 * 2 = 1/2.
    h *= 2;
    if (h <= 0) {
        catchUpTimer = 0;
        return;
    }
    h = std::min<int64_t>(h, kFracOne);

    if (catchUpTimer >= kPullSteps) {
        // The rest between pulls.
        if (++catchUpTimer >= kPullCycle) catchUpTimer = 0;
        return;
    }
    const int64_t t = ++catchUpTimer;
    // Two sines of different rates make the wanted gap wander, so the car does not hold a fixed
    // distance. With both at 0 it is 32768 * 400 / 65536 = 200.
    const int64_t w = ((int64_t{fixSin(static_cast<int32_t>((31 * t) & kAngleMask))} +
                        fixSin(static_cast<int32_t>((17 * t) & kAngleMask)) + 32768) *
                       400) >>
                      16;
    const int64_t d = b - w;
    if (d > 0) {
        // Further ahead than the wandering gap: ease off toward P's pace.
        const int64_t m = (((ep / 2) + 2048) * p.speed) >> kFracShift;
        if (speed <= m) return;
        const int64_t q = std::min<int64_t>(d * kFracOne / g, kFracOne);
        // The easing grows with the distance and shrinks with ep; at an ep of kFracOne, s is 0 and
        // the speed is left alone.
        const int64_t s = ((((kFracOne - ep) * q) >> kFracShift) * h) >> kFracShift;
        const int64_t o = length3DSafe(desiredVelocity);
        if (o == 0) return;
        const int64_t len = ((kFracOne - s) * o + s * m) >> kFracShift;
        desiredVelocity.set(static_cast<int32_t>(desiredVelocity.x * len / o),
                            static_cast<int32_t>(desiredVelocity.y * len / o),
                            static_cast<int32_t>(desiredVelocity.z * len / o));
        return;
    }
    // Behind it: pulled along by P's velocity.
    const int64_t k = std::min<int64_t>(-d * kFracOne / 1000, kFracOne);
    // A car whose gear ratio is below P's is pulled less, and a higher ratio earns nothing extra.
    const int64_t r = std::min<int64_t>(
        int64_t{gearSpeedRatio()} * kFracOne / std::max<int64_t>(p.gearSpeedRatio(), 1), kFracOne);
    const int64_t u =
        std::min<int64_t>((((r * k) >> kFracShift) * (ep + 2048)) >> kFracShift, kFracOne);
    const int64_t w2 = (u * h) >> kFracShift;
    // P's pace along this car's own way: P's velocity itself would pull a car on
    // the other leg of a hairpin backwards into the wall.
    const int64_t own = length3DSafe(desiredVelocity);
    if (own == 0) return;
    const int64_t pace = length3DSafe(p.velocity);
    auto pull = [w2, own, pace](int32_t desired) {
        // The sum works out as desired + w2 * (pv + desired). With w2 at one half, own 100, pace
        // 120 and a component of 100, it gives 100 + (120 + 100) / 2 = 210, which the cap below
        // then limits.
        const int64_t pv = desired * pace / own;
        return saturate32(
            floorShift((kFracOne - w2) * desired + w2 * (pv + 2 * int64_t{desired}), kFracShift));
    };
    desiredVelocity.set(pull(desiredVelocity.x), pull(desiredVelocity.y), pull(desiredVelocity.z));
    capLength3D(desiredVelocity, topSpeedWithNitro());
}

// A negative input skips update altogether, while 0 still runs it with no keys pressed.
void Car::driveAi(Track& track, const RaceCarList& cars) {
    const int32_t input = chooseAiInput(track, cars);
    if (input >= 0) update(input, track, cars);
}

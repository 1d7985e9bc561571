/*
 * Builds the drawn pose as a running sum: yaw starts from the heading, pitch from the suspension,
 * roll from zero, and later stages add their shares. Motorbikes branch off twice, for the wheelie
 * and for the lean, where other cars get boost lift and shaking. The random-looking parts are
 * hashed from car fields, so equal state gives an equal pose. Only the wheelie angle and its speed
 * are written back to the car, and they carry over to the next call.
 */
#include "world/CarBodyAttitude.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/FixedMath.h"
#include "gfx/Random.h"
#include "world/Car.h"

namespace {

// Divisions truncate toward zero (C++ does); products in 64 bits, results in 32.
int32_t mulDiv(int64_t a, int64_t b, int64_t d) {
    return d == 0 ? 0 : saturate32(a * b / d);
}

void stepWheelie(Car& car, int32_t& pitch, Vec3& offset) {
    const bool onRoad = int64_t{car.position.y} - car.roadHeight < 10;
    if (std::abs(car.steerSmooth2) < 2000 && !car.isCrashing() && onRoad) {
        int32_t w = 0;
        bool lift = false;
        // Boost draws the angle toward 341: from rest, w is 10 and the speed becomes 5. Past 170
        // the pull goes on without boost.
        if (car.boostTimer > 30 || car.wheelie > 170) {
            w = (341 - car.wheelie) / 32;
            lift = true;
        } else if (car.brakeForce > 15 && car.speed < 70) {
            // Hard braking at low speed draws the angle toward -256 instead; from rest, w is -8
            // and the speed -4.
            w = -((car.wheelie + 256) / 32);
            lift = true;
        }
        if (lift && w != 0) car.wheelieSpeed = (w + car.wheelieSpeed) / 2;
    }
    if (car.wheelie != 0 && onRoad) car.wheelieSpeed += car.wheelie > 0 ? -1 : 1;
    const bool opposite =
        (car.wheelie > 0 && car.wheelieSpeed < 0) || (car.wheelie < 0 && car.wheelieSpeed > 0);
    // A step that would reach or cross level stops at 0 and keeps a quarter of the speed,
    // reversed: angle 12 with speed -20 becomes 0 and 5.
    if (opposite && std::abs(car.wheelieSpeed) >= std::abs(car.wheelie)) {
        car.wheelieSpeed = -(car.wheelieSpeed / 4);  // the landing bounce
        car.wheelie = 0;
    } else {
        car.wheelie += car.wheelieSpeed;
    }
    offset.y += std::abs(car.wheelie / 8);
    pitch += car.wheelie;
}

}  // namespace

void computeCarBodyAttitude(Car& car, int32_t& pitch, int32_t& yaw, int32_t& roll, Vec3& offset) {
    const bool bike = (car.flags & kCarMotorbike) != 0;
    yaw = car.headingAngle;
    if (car.drifting || car.sliding) yaw += car.slideAngle;
    roll = 0;

    const int32_t motion = car.bodyMotion[2];
    pitch =
        mulDiv(motion, car.bodyPitch, 4096) - mulDiv(motion, std::min(car.brakeForce, 16), 4096);
    // Taken before the wheelie or boost is added, so the body sinks for suspension pitch alone: a
    // pitch of -16 lowers it by 2.
    offset.y -= std::abs(pitch / 8);

    if (car.flags & kCarPlayer) roll = mulDiv(car.steerSmooth, car.turnCapacity, 4096);

    if (bike) {
        stepWheelie(car, pitch, offset);
    } else if (car.boostTimer > 24) {
        // A timer of 30 gives k = 6, which adds 9 to the pitch and 3 to the height.
        const int32_t k = car.boostTimer - 24;
        pitch += 3 * k / 2;
        offset.y += k / 2;
    }

    roll += 5 * car.sidePush / 2;

    if (bike) {
        // No roll for a bike without a top speed.
        const int32_t half = car.topSpeed / 2;
        const int32_t lean = mulDiv(int64_t{car.bodyMotion[3]} * car.steerSmooth2, 5, 131072);
        // The lean grows with speed and is full from half the top speed upward.
        roll += mulDiv(lean, std::min(car.speed, half), half);
    } else {
        if (car.shakeSeed != 0) {
            const uint32_t s = static_cast<uint32_t>(car.shakeSeed);
            const uint32_t first = Lcg::step(s ^ Lcg::kHashKey);
            const uint32_t second = Lcg::step(first);
            const int32_t q1 = static_cast<int32_t>((first >> 16) % s);
            const int32_t q2 = static_cast<int32_t>((second >> 16) % s);
            offset.y += (q1 / 2) / 8;
            pitch += q1 / 2;
            roll += saturate32((int64_t{q2} - car.shakeSeed / 2) / 2);
        }
        roll -= mulDiv(car.headingChange, car.bodyMotion[3], 2048);
    }

    if (car.surfaceLoss != 0) {
        // The angle advances by 8 times the speed per lap step, so bumps come faster at higher
        // speed.
        const int64_t phase = (int64_t{car.lapSteps} * car.speed + 64) * 8;
        const int32_t g = fixSin(static_cast<int32_t>(phase & kAngleMask));
        const int32_t bump = mulDiv(g, car.borderDepth, 32768);
        // The band the border pass found the car in (its zone bits).
        if (car.contactWord & WorldObject::kPastRoadEdge) {
            roll += saturate32(int64_t{car.borderDepth} * car.borderSide);
            pitch += bump;
        }
        if (car.contactWord & WorldObject::kPastBandEdge) pitch += bump;
    }

    pitch -= 4 * car.airSteps;

    if (const int32_t t = car.landingTimer) {
        const uint32_t first = Lcg::step(static_cast<uint32_t>(car.lapSteps) ^ Lcg::kHashKey);
        const uint32_t second = Lcg::step(first);
        // The jolt fades with the timer: yaw draws -8 to 7 and pitch -128 to 127, in full at t =
        // 12 and halved at 6.
        yaw -= mulDiv(static_cast<int32_t>((second >> 16) & 15) - 8, t, 12);
        pitch -= mulDiv(static_cast<int32_t>((first >> 16) & 255) - 128, t, 12);
    }
}

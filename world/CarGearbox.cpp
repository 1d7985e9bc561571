// The engine side of the driving model: the gearbox, the speed curve of a gear and
// its engine pitch, the turn capacity, the body pitch under acceleration and
// braking, and the two speed measures the computer drivers read.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "world/Car.h"

namespace {

// Nitro levels 0, 1 and 2 raise the speed by about 10, 15 and 20 percent: 4505 / 4096 is 1.10.
constexpr int32_t kNitroFactors[3] = {4505, 4710, 4915};  // 4096 = 1.0
constexpr int32_t kAiBoostFactor = 6348;

int32_t nitroFactor(int32_t level) {
    return kNitroFactors[std::clamp(level, 0, 2)];
}

}  // namespace

// Engine counts the progress through the current gear's range. Past the range it restarts at 0 one
// gear up; below 0 it resumes at the full range one gear down. This fits computeSpeed, which
// starts each gear from the top speed of the one below.
void Car::updateGearbox(int32_t input) {
    const int32_t top = std::clamp(topGear, 1, kGearSlots - 1);
    gear = std::clamp(gear, 1, top);
    const bool reversing = (flags & kCarReversing) != 0;
    // 1. The throttle winds the engine up and shifts.
    if ((input & kInputThrottle) && shiftCountdown == 0) {
        const bool topped = gear >= top;
        if (boosting())
            engine += (nitroLevel + 5) * (topped ? 2 : 4);
        else
            engine += topped ? 8 : 16;
        accelState = 1;
        // Reversing holds the gear just as the top gear does: engine stops at the range, so
        // normaliseGear finds nothing to shift.
        if (!topped && !reversing) {
            if (engine > gears[gear].range) {
                engine = 0;
                // Until this countdown is back at 0 the throttle branch is skipped, so holding the
                // throttle adds nothing to engine during a shift.
                shiftCountdown = shiftDelay;
                gear += 1;
                accelState = 0;
                flags &= ~kCarThrottle;
            } else {
                flags |= kCarThrottle;
            }
        } else {
            engine = std::min(engine, gears[gear].range);
            flags |= kCarThrottle;
        }
    } else {
        // 2.
        if (accelState == 1)
            flags |= kCarThrottle;
        else
            flags &= ~kCarThrottle;
    }
    // 3. Below the gear's range: one gear down, at its top.
    if (engine < 0) {
        if (gear == 1) {
            engine = 0;
        } else {
            gear -= 1;
            shiftCountdown = 0;
            engine = gears[gear].range;
        }
    }
    // 4.
    normaliseGear();
}

void Car::computeSpeed() {
    const int32_t g = std::clamp(gear, 1, kGearSlots - 1);
    const int64_t range = std::max(1, gears[g].range);
    // Progress through the gear, 0..4096, then eased. With low 1000, high 2000 and an eased value
    // of 2048, v is 1500 before the boosts, which multiply each other when both apply.
    const int64_t r = std::clamp<int64_t>(int64_t{engine} * kFracOne / range, 0, kFracOne);
    const int64_t e = EasingTables[r];
    const int64_t low = gears[g - 1].topSpeed, high = gears[g].topSpeed;
    int64_t v = low + (high - low) * e / kFracOne;
    if (aiBoost) v = v * kAiBoostFactor / kFracOne;
    if (boosting()) v = v * nitroFactor(nitroLevel) / kFracOne;
    if (flags & kCarReversing) {
        v = -v;
        // A reverse speed that rounds to 0 becomes -1, so an engine that is turning still gives
        // backward motion.
        if (v == 0 && engine != 0) v = -1;
    }
    driveSpeed = saturate32(v);
    if (shiftCountdown > 0 && shiftDelay > 0) {
        // During a shift the pitch slides from the lower gear's high rpm to this gear's low rpm.
        // With delay 8 and countdown 6, p is 1024, so 6000 to 3000 gives 5250.
        const int64_t p = int64_t{shiftDelay - shiftCountdown} * kFracOne / shiftDelay;
        const int64_t from = gears[g - 1].rpmHigh;
        enginePitch = saturate32(from + p * (gears[g].rpmLow - from) / kFracOne);
    } else {
        const int64_t from = gears[g].rpmLow;
        enginePitch = saturate32(from + (gears[g].rpmHigh - from) * e / kFracOne);
    }
}

void Car::computeTurnCapacity() {
    const int32_t g = std::clamp(gear, 1, kGearSlots - 1);
    const int64_t v = speed;
    const int64_t slow = std::max(1, slowSpeed);
    const int64_t t0 = gears[0].turnRate, t1 = gears[1].turnRate;
    int64_t c;
    if (flags & kCarReversing) {
        // A negative speed over the negative divisor gives a positive capacity, half of what the
        // same speed gives forwards below slowSpeed.
        c = t0 * v / (-2 * slow);
    } else if (g >= 2) {
        const int64_t a = gears[g - 1].turnRate, b = gears[g].turnRate;
        c = a + (b - a) * engine / std::max(1, gears[g].range);
    } else if (v < slow) {
        c = t0 * v / slow;
    } else if (gears[1].topSpeed <= slow) {
        c = t1;  // a first gear that tops out this low has no span to blend over
    } else {
        // Blends from t0 at slowSpeed to t1 at the first gear's top speed, where gear 2 takes over
        // from t1. With slow 100, top 300, v 200, t0 40 and t1 20, c is 30.
        c = t0 + (v - slow) * (t1 - t0) / (gears[1].topSpeed - slow);
    }
    if (boosting()) c /= 2;
    turnCapacity = saturate32(c);
}

void Car::updateBodyPitch() {
    if (!isPlayerCar()) return;
    if (accelState != 1) flags &= ~kCarPitchLimit;
    // Higher gears pitch less: 40 in gear 1, 16 in gear 5, and 0 from gear 8 on.
    const int32_t limit = std::max(0, 46 - 6 * gear);
    const int32_t s = (flags & kCarReversing) ? -6 : 6;
    if (speed == 0 || (flags & kCarPitchLimit)) {
        if (bodyPitch < 0)
            bodyPitch = bodyPitch >= -3 ? 0 : bodyPitch + 4;
        else if (bodyPitch > 0)
            bodyPitch = bodyPitch < 2 ? 0 : bodyPitch - 2;
    } else if (accelState < 0) {
        bodyPitch = std::clamp(bodyPitch - s, -limit, limit);
    } else if (accelState > 0) {
        bodyPitch += s;
        if (bodyPitch > limit || bodyPitch < -limit) {
            bodyPitch = std::clamp(bodyPitch, -limit, limit);
            // The flag makes later calls level the body again while the throttle stays down. In
            // gear 1 the pitch climbs 36, 40, then falls 38, 36; it can climb again only after
            // accelState leaves 1.
            flags |= kCarPitchLimit;
        }
    }
}

int32_t Car::gearSpeedRatio() const {
    const int32_t g = std::clamp(gear, 0, kGearSlots - 1);
    const int64_t below = g > 0 ? gears[g - 1].topSpeed : 0;
    // Speed gained per engine unit in 1/65536 steps: a rise of 20 over a range of 256 gives 5120.
    int64_t r = (gears[g].topSpeed - below) * 65536;
    if (boosting()) r *= nitroLevel + 2;
    return saturate32(r / std::max(1, gears[g].range));
}

int32_t Car::topSpeedWithNitro() const {
    if (!boosting()) return topSpeed;
    return saturate32(int64_t{topSpeed} * nitroFactor(nitroLevel) / kFracOne);
}

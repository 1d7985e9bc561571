/*
 * Advances integer targets from a start to an end value. Each step() first runs down a delay, then
 * adds speed to progress, bends that progress through the easing curve and passes the result to
 * apply(), which interpolates and writes the target. The target is a raw pointer, so it must
 * outlive the tween or stay null.
 */
#include "frontend/Tween.h"

#include <algorithm>

namespace {

constexpr uint32_t kOne = 0xFFFF;

int32_t clampTime(int64_t t) {
    return static_cast<int32_t>(std::clamp<int64_t>(t, 0, kOne));
}

// A sum of two 32-bit values that stays below 0xFFFF, kept within 32 bits.
int32_t belowEnd(int64_t sum) {
    return static_cast<int32_t>(std::max<int64_t>(sum, INT32_MIN));
}

}  // namespace

int32_t EaseCurve::value(int32_t t) const {
    const uint32_t u = static_cast<uint32_t>(clampTime(t));
    // The unsigned type matters: 0xFFFF squared is 4294836225, which fits 32 unsigned bits but not
    // signed ones.
    if (easeIn) return static_cast<int32_t>(u * u / kOne);
    const uint32_t r = kOne - u;
    return static_cast<int32_t>(kOne - r * r / kOne);
}

int32_t EaseCubic::value(int32_t t) const {
    const uint32_t u = static_cast<uint32_t>(clampTime(t));
    // Dividing between the two multiplications keeps each product within 32 bits.
    if (easeIn) return static_cast<int32_t>(u * (u * u / kOne) / kOne);
    const uint32_t r = kOne - u;
    return static_cast<int32_t>(kOne - (r * r / kOne) * r / kOne);
}

int32_t EaseLinear::value(int32_t t) const {
    return clampTime(t);
}

Tween::Tween(int32_t delayRate, int32_t speed, std::unique_ptr<Easing> easing)
    : delayRate(delayRate), speed(speed), easing(std::move(easing)) {}

int32_t Tween::eased(int32_t t) const {
    const int32_t clamped = clampTime(t);
    return easing ? easing->value(clamped) : clamped;
}

void Tween::step() {
    if (delay < kTweenEnd) {
        const int64_t sum = int64_t{delay} + delayRate;
        if (sum < kTweenEnd) {
            delay = belowEnd(sum);
            return;
        }
        // The update that ends the delay also makes the first move, so a delayRate of kTweenEnd
        // means no waiting at all.
        delay = kTweenEnd;
    }
    const int64_t sum = int64_t{progress} + speed;
    progress = sum >= kTweenEnd ? kTweenEnd : belowEnd(sum);
    apply(eased(progress));
}

void Tween::finish() {
    progress = kTweenEnd;
    apply(eased(kTweenEnd));
}

// Halfway from 10 to 20, eased = 32768 gives 32768 * 10 / 65535 = 5, so the result is 15.
int32_t tweenBetween(int32_t from, int32_t to, int32_t eased) {
    // 64 bits: the difference and the product overflow 32 bits for far-apart ends.
    const int64_t d = int64_t{to} - from;
    return static_cast<int32_t>(from + eased * d / int64_t{kOne});
}

ValueTween::ValueTween(int32_t from, int32_t to, int32_t* target, int32_t delayRate, int32_t speed,
                       std::unique_ptr<Easing> easing)
    : Tween(delayRate, speed, std::move(easing)), from(from), to(to), target(target) {}

void ValueTween::apply(int32_t e) {
    if (target) *target = tweenBetween(from, to, e);
}

VectorTween::VectorTween(const int32_t f[3], const int32_t t[3], int32_t* target, int32_t delayRate,
                         int32_t speed, std::unique_ptr<Easing> easing)
    : Tween(delayRate, speed, std::move(easing)), target(target) {
    std::copy(f, f + 3, from);
    std::copy(t, t + 3, to);
}

void VectorTween::apply(int32_t e) {
    if (!target) return;
    for (int i = 0; i < 3; ++i) target[i] = tweenBetween(from[i], to[i], e);
}

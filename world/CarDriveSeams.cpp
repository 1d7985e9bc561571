// The driving model's entry points that the computer drivers call, standing in
// until the driving model lands (its files replace this one): the update does
// nothing yet; the two speed measures are the model's own formulas.
#include <algorithm>

#include "world/Car.h"

void Car::update(int32_t input, Track& track, const RaceCarList& cars) {
    (void)input;
    (void)track;
    (void)cars;
}

int32_t Car::gearSpeedRatio() const {
    const int32_t g = std::clamp(gear, 0, kGearSlots - 1);
    const int64_t below = g > 0 ? gears[g - 1].topSpeed : 0;
    int64_t r = (int64_t{gears[g].topSpeed} - below) * 65536;
    if (boostTimer > 0) r *= int64_t{nitroLevel} + 2;
    return saturate32(r / std::max(gears[g].range, 1));
}

int32_t Car::topSpeedWithNitro() const {
    static const int32_t kBoost[3] = {4505, 4710, 4915};
    if (boostTimer <= 0) return topSpeed;
    return saturate32(int64_t{topSpeed} * kBoost[std::clamp(nitroLevel, 0, 2)] / 4096);
}

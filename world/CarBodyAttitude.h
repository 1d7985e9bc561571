#pragma once
// The extra pitch, yaw, roll and height a car's body is drawn with: suspension
// dive, the motorbike's wheelie, bumps, shakes and the landing jolt. Read by the
// race frame for the body and for the tyre smoke's placement.
#include <cstdint>

#include "gfx/Vec3.h"

class Car;

// Writes pitch, yaw and roll; adds to offset.y (the offset is not replaced).
// Advances a motorbike's wheelie and wheelieSpeed: call it once per drawn car.
void computeCarBodyAttitude(Car& car, int32_t& pitch, int32_t& yaw, int32_t& roll, Vec3& offset);

#pragma once
// The effect objects a car carries (neon underglow, sparks, speed streaks, light
// trails, skid marks) are made and freed through these functions, so the car's
// loader does not depend on their classes. The effects code fills them in
// (world/CarEffects.cpp); until it does, they make nothing and a car has none.
#include <cstdint>
#include <memory>

class Car;
class LightTrails;
class NeonGlow;
class SkidMarks;
class SparkPool;
class SpeedTrail;

namespace careffects {

// The underglow over the box x0..x1, z0..z1 under the model, in neon colour 1..7.
NeonGlow* makeNeon(int32_t x0, int32_t x1, int32_t z0, int32_t z1, int32_t colour);
LightTrails* makeLightTrails(Car& car);
// Speed streaks over the car's middle and front outlines (points: their sum).
SpeedTrail* makeSpeedTrail(Car& car, int32_t points, int32_t gearOneRatio);
SparkPool* makeSparks(Car& car);
// dark: the dark skid texture (tracks lit 0 or 3), else the light one.
SkidMarks* makeSkidMarks(Car& car, bool dark);

void destroy(NeonGlow* p);
void destroy(LightTrails* p);
void destroy(SpeedTrail* p);
void destroy(SparkPool* p);
void destroy(SkidMarks* p);

template <class T>
struct Delete {
    void operator()(T* p) const { destroy(p); }
};

}  // namespace careffects

template <class T>
using EffectPtr = std::unique_ptr<T, careffects::Delete<T>>;

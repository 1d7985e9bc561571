// Until the effect classes exist nothing is made, so nothing is ever freed here.
#include "world/CarEffects.h"

namespace careffects {

NeonGlow* makeNeon(int32_t, int32_t, int32_t, int32_t, int32_t) {
    return nullptr;
}
LightTrails* makeLightTrails(Car&) {
    return nullptr;
}
SpeedTrail* makeSpeedTrail(Car&, int32_t, int32_t) {
    return nullptr;
}
SparkPool* makeSparks(Car&) {
    return nullptr;
}
SkidMarks* makeSkidMarks(Car&, bool) {
    return nullptr;
}

void destroy(NeonGlow*) {}
void destroy(LightTrails*) {}
void destroy(SpeedTrail*) {}
void destroy(SparkPool*) {}
void destroy(SkidMarks*) {}

}  // namespace careffects

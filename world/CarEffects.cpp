/*
 * Allocates a car's effects with the non-throwing new, so a failed allocation gives null and the
 * car goes without that effect. The caller owns what it gets and hands it back to the matching
 * destroy, which deletes it here, where the classes are complete.
 */
#include "world/CarEffects.h"

#include <new>

#include "app/Game.h"
#include "world/Car.h"
#include "world/LightTrails.h"
#include "world/NeonGlow.h"
#include "world/SkidMarks.h"
#include "world/SparkPool.h"
#include "world/SpeedTrail.h"

namespace careffects {

NeonGlow* makeNeon(int32_t x0, int32_t x1, int32_t z0, int32_t z1, int32_t colour) {
    NeonGlow* n = new (std::nothrow) NeonGlow(x0, x1, z0, z1);
    if (n) n->setColour(colour);
    return n;
}
LightTrails* makeLightTrails(Car&) {
    return new (std::nothrow) LightTrails();
}
SpeedTrail* makeSpeedTrail(Car&, int32_t points, int32_t gearOneRatio) {
    return new (std::nothrow) SpeedTrail(points, gearOneRatio);
}
SparkPool* makeSparks(Car&) {
    return new (std::nothrow) SparkPool();
}
SkidMarks* makeSkidMarks(Car& car, bool dark) {
    SkidMarks* s = new (std::nothrow) SkidMarks();
    // Without a game to ask, the texture stays as the constructor left it.
    if (s && car.game) s->texture = car.game->skidMarkTexture(dark);
    return s;
}

void destroy(NeonGlow* p) {
    delete p;
}
void destroy(LightTrails* p) {
    delete p;
}
void destroy(SpeedTrail* p) {
    delete p;
}
void destroy(SparkPool* p) {
    delete p;
}
void destroy(SkidMarks* p) {
    delete p;
}

}  // namespace careffects

#pragma once
// The pose a race frame is drawn from: the camera's, corrected so the eye stays
// over the road, clear of the player's car and looking at a point near it.
#include <cstdint>

#include "gfx/Vec3.h"

class Camera;
class Car;
class Track;

struct FramePose {
    Vec3 eye;
    Vec3 lookAt;
    int32_t pitch = 0;
    int32_t yaw = 0;
    int32_t roll = 0;
};

// The camera itself is not changed. An angle wrapped into -1024..1023.
int32_t signedAngle(int64_t a);
FramePose computeFramePose(const Track& track, const Camera& camera, const Car& player);

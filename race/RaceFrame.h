#pragma once
// What the race frame's drawing of one frame shares, and the pieces of it the
// tests check on their own.
#include <cstdint>

#include "gfx/Matrix34.h"
#include "race/FramePose.h"
#include "world/Track.h"

class Car;
class Game;
class RaceScene;
class Scene;

namespace raceframe {

struct RaceFrameContext {
    Scene* scene = nullptr;
    Track* track = nullptr;
    RaceScene* race = nullptr;
    Game* game = nullptr;
    bool animate = false;
    int32_t cameraMode = 0;
    FramePose pose;
    SegmentWindow window;
};

// The ground tilt a car is drawn on (moves the respawn hold on).
Matrix34 groundMatrix(const Track& track, Car& car);
// A brake light's size seen at angleDifference units off the car's own angles.
int32_t brakeLightSize(int32_t size, int32_t angleDifference);
// Whether the car is drawn in this frame: active, in the traffic window, in view
// (the helicopter always), and not the player's car seen from its cockpit.
bool carVisible(const RaceFrameContext& f, Car& car);

}  // namespace raceframe

#pragma once
// The garage's camera: 32 fixed viewpoints per vehicle kind, glided between with
// a linear blend, and the turntable that turns the car slowly at two of them.
#include <cstdint>

#include "gfx/Matrix34.h"

struct CameraPose {
    int32_t time = 0;  // the frame at which the pose holds
    int32_t x = 0, y = 0, z = 0;
    int32_t pitch = 0, yaw = 0, roll = 0;  // 1/2048 turn
    int32_t carFade = 0;                   // 0 opaque car .. 15 the garage shows through
};

constexpr int kGarageVehicleKinds = 2;  // 0 car, 1 motorbike
constexpr int kGaragePresets = 32;
// x, y, z, pitch, yaw, roll, carFade of each preset.
extern const int16_t garageCameraPresets[kGarageVehicleKinds][kGaragePresets][7];

// The view matrix of a pose: the translation, then rotations about X, Y and Z,
// each applied on the right.
Matrix34 buildEulerMatrix(const CameraPose& pose);

class GarageCamera {
  public:
    GarageCamera();

    // Starts a move to preset p over n frames (1 when n <= 0); a move in progress
    // is cut where it is. Presets 0 and 7 keep the turntable angle.
    void moveTo(int p, int n);
    // One drawn frame: the counter, the turntable, the end of a move.
    void step();
    CameraPose currentPose() const;
    bool resting() const { return target.time == -1; }
    // moveTo unless the camera's preset is already p.
    void moveToUnlessThere(int p, int n) {
        if (preset != p) moveTo(p, n);
    }

    int32_t vehicleKind = 0;
    CameraPose start;
    CameraPose target;
    int32_t preset = 0;
    int32_t rate = 0;
    int32_t counter = 0;
};

#pragma once
// The camera pose of the 3D scene and the world-to-camera matrix built from it.
#include <cstdint>

#include "gfx/Matrix34.h"
#include "gfx/Vec3.h"

class View {
  public:
    // Stores the pose and builds the view matrix: a world point w goes to
    // ((w - position) through extra, then -heading about Y, -roll about Z,
    // -pitch about X).
    void setPose(const Vec3& position, int32_t pitch, int32_t heading, int32_t roll,
                 const Matrix34& extra);

    Matrix34 matrix;  // world to camera
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t pitch = 0;
    int32_t heading = 0;
    int32_t roll = 0;
};

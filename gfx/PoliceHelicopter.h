#pragma once
// The helicopter of police pursuits: a body, a tail rotor and a spinning main
// rotor, drawn as an additive blur at night and as a darkening shadow by day.
#include <cstdint>
#include <memory>

#include "gfx/VectorMesh.h"

class Scene;
class Texture;

class PoliceHelicopter {
  public:
    static constexpr int32_t kRotorStep = 30;  // 1/2048 turn per draw
    static constexpr int32_t kAdditiveLightLimit = 129;

    // light: the track's helicopter light value (below 129 the rotor glows); night
    // picks the night body texture. Without its body texture it has no parts.
    PoliceHelicopter(int32_t light, bool night);
    ~PoliceHelicopter();

    // The caller has multiplied the helicopter's transform into the current matrix.
    void draw(Scene& scene);

    std::unique_ptr<Texture> bodyTexture;
    std::unique_ptr<Texture> rotorTexture;
    std::unique_ptr<MeshPart> body;
    std::unique_ptr<MeshPart> mainRotor;
    std::unique_ptr<MeshPart> tailRotor;
    int32_t rotorAngle = 0;
};

#pragma once
// The sun's flare, drawn over the finished 3D picture with a size in proportion
// to how much sky surrounds the sun and how near it is to the screen's middle.
#include <cstdint>
#include <memory>

#include "gfx/Billboard.h"
#include "gfx/Texture.h"
#include "gfx/Vec3.h"

class Scene;

class SunFlare {
  public:
    static constexpr int32_t kSamples = 16;
    static constexpr int32_t kDepth = 320;  // the depth the flare sprite is drawn at
    // Camera z of a sun that may flare.
    static constexpr int32_t kNearestZ = -65;
    static constexpr int32_t kFarthestZ = -32767;

    // offset: the sun's x and z offset from the camera and its height. The second
    // path is not used. Without its texture the flare never draws.
    SunFlare(const char* texturePath, const char* secondPath, const Vec3& offset);
    ~SunFlare();

    // Called after the scene's flush: samples the finished picture.
    void draw(Scene& scene);

    int32_t sampleCount = kSamples;  // sky pixels around the sun at the last look
    Vec3 offset;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<Billboard> billboard;
};

#pragma once
// The two streaks of light behind the tail lights under nitro, drawn over
// everything else of the frame.
#include <cstdint>
#include <memory>

#include "gfx/Texture.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Car;
class Scene;

// A trail face files into the nearest bucket whatever its depth.
struct LightTrailFace : public Face {
    int32_t sortKey() const override { return 1; }
};

class LightTrails {
  public:
    static constexpr int32_t kHalfWidth = 10;

    // Loads "textures\gradient_trail4.rle".
    LightTrails();
    // Over a texture of the caller's (tests).
    explicit LightTrails(Texture* texture);
    ~LightTrails();
    LightTrails(const LightTrails&) = delete;
    LightTrails& operator=(const LightTrails&) = delete;

    // Both trails (the rear one of a motorbike) of length x gearOneRatio >> 16.
    void draw(Scene& scene, const Car& car, int32_t length);
    // One trail quad at base; false when it was not filed.
    bool buildQuad(Scene& scene, Vertex corners[4], LightTrailFace faces[2], const Vec3& base,
                   int32_t length);

    Vertex trailVertices[2][4];
    LightTrailFace trailFaces[2][2];
    Texture* texture = nullptr;

  private:
    std::unique_ptr<Texture> own;
};

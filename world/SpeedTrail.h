#pragma once
// Streaks of light along the body under nitro: a quad behind every few points of
// the car's middle and front outline hulls and behind their mirror images.
#include <cstdint>
#include <memory>

#include "gfx/Texture.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class MeshOutline;
class Scene;

class SpeedTrail {
  public:
    static constexpr int32_t kHalfWidth = 7;

    // Room for the quads of hulls of points points in all; loads "textures\speedtrail.rle".
    SpeedTrail(int32_t points, int32_t lengthScale);
    // Over a texture of the caller's (tests).
    SpeedTrail(int32_t points, int32_t lengthScale, Texture* texture);
    ~SpeedTrail();
    SpeedTrail(const SpeedTrail&) = delete;
    SpeedTrail& operator=(const SpeedTrail&) = delete;

    // Streaks of length x lengthScale >> 16 in band level (0..3) over hull, whose
    // indices name vertices of the model.
    void draw(Scene& scene, int32_t length, int32_t level, const MeshOutline& hull,
              const Vertex* modelVertices, int32_t modelVertexCount);
    bool buildQuad(Scene& scene, Vertex corners[4], Face faces[2], int32_t level, const Vec3& base,
                   int32_t length);

    int32_t points = 0;
    int32_t usedQuads = 0;
    std::unique_ptr<Vertex[]> vertices;  // 8 x points
    std::unique_ptr<Face[]> faces;       // 4 x points
    Texture* texture = nullptr;
    int32_t lengthScale = 0;  // 16.16

  private:
    std::unique_ptr<Texture> own;
};

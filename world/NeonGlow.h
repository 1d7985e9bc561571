#pragma once
// The neon underglow: four additive quads on the ground under the car (front,
// back, left, right), in one of seven colours.
#include <cstdint>
#include <memory>

#include "gfx/Texture.h"
#include "gfx/Vertex.h"

class Scene;

class NeonGlow {
  public:
    static constexpr int kQuads = 4;
    enum Layout { kLongEdge = 0, kShortEdge = 1 };

    // Over the model's x range x0..x1 and z range z0..z1; colour 0 (off).
    NeonGlow(int32_t x0, int32_t x1, int32_t z0, int32_t z1);
    ~NeonGlow();
    NeonGlow(const NeonGlow&) = delete;
    NeonGlow& operator=(const NeonGlow&) = delete;

    // Colour 1..7 loads its texture; anything else turns the glow off.
    void setColour(int32_t k);
    // Files the quads under the car's matrix while a colour is set.
    void submit(Scene& scene);
    void buildQuad(int q, int32_t x, int32_t z, int32_t w, int32_t h, Layout layout);
    // False when the quad reaches the near plane or leaves the depth range.
    bool submitQuad(Scene& scene, int q);
    // The texture file of a colour, or null.
    static const char* textureName(int32_t colour);

    int32_t colour = 0;
    Vertex quadVertices[kQuads][6];
    Face quadFaces[kQuads][4];
    std::unique_ptr<Texture> texture;
};

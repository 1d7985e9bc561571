#pragma once
// A screen-aligned textured rectangle filed in the depth buckets like a face:
// roadside sprites, smoke, glints, the sun flare. Its submitter projects it and
// stores the screen position and depth; drawing scales it by focal / depth.
#include <cstdint>

#include "gfx/Drawable.h"

class Texture;

namespace BillboardFlag {
constexpr uint32_t kDither = 0x800;        // sprite mode 16, checkerboard
constexpr uint32_t kAdditive = 0x1000;     // sprite mode 32; also filed 32 nearer
constexpr uint32_t kStretched = 0x100000;  // texel window u0..u1, else square
constexpr uint32_t kNearer = 0x10000;      // bucket bias as for faces
constexpr uint32_t kFarther = 0x20000;
}  // namespace BillboardFlag

// Sprite modes of Rasterizer::drawSprite and drawSpriteStretched.
namespace SpriteMode {
constexpr int kKeyed = 0;
constexpr int kDither = 16;
constexpr int kAdditive = 32;
}  // namespace SpriteMode

class Billboard : public Drawable {
  public:
    // The depth, 32 nearer for additive sprites so glows stay over what they light.
    int32_t sortKey() const override;
    void draw(Scene& scene) override;

    int32_t size = 0;  // side of a square sprite, height of a stretched one
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t depth = 0;
    const Texture* texture = nullptr;  // not owned
    int32_t u0 = 0;                    // texel column window of a stretched sprite (low 24 bits)
    int32_t u1 = 0;
};

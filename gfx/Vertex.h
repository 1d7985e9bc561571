#pragma once
// The corner and triangle records shared by the render queue, the clipper and
// the rasteriser.
#include <cstdint>

#include "gfx/Drawable.h"

class Texture;

struct Vertex {
    int32_t screenX = 0;  // projected pixel position, whole pixels
    int32_t screenY = 0;
    int32_t depth = 0;  // -(camera z) once projected; 0 = not projected since the last transform
    int32_t cameraX = 0;
    int32_t cameraY = 0;
    int32_t cameraZ = 0;
    int32_t objectX = 0;
    int32_t objectY = 0;
    int32_t objectZ = 0;
    int32_t outcode = 0;  // VertexOutcode bits
};

namespace VertexOutcode {
constexpr int32_t kBelow = 1;
constexpr int32_t kAbove = 2;
constexpr int32_t kLeft = 4;
constexpr int32_t kRight = 8;
constexpr int32_t kNear = 16;        // camera z >= -63
constexpr int32_t kOutOfDepth = 32;  // camera z outside -32667..6024
}  // namespace VertexOutcode

// Face flag bits; the draw path reads only these.
namespace FaceFlag {
constexpr uint32_t kDropped = 0x1;
constexpr uint32_t kPerspective = 0x100;
constexpr uint32_t kFlat = 0x200;
constexpr uint32_t kNearClip = 0x1000;
constexpr uint32_t kCullBack = 0x2000;
constexpr uint32_t kNearer = 0x10000;
constexpr uint32_t kFarther = 0x20000;
constexpr uint32_t kReflection = 0x100000;  // shade mode 1
constexpr uint32_t kAdditive = 0x800000;
constexpr uint32_t kColourAdd = 0x1000000;  // shade mode 3
constexpr uint32_t kShadow = 0x2000000;
constexpr uint32_t kEnvironment = 0x4000000;  // shade mode 2
constexpr uint32_t kShadeMode4 = 0x8000000;   // drawn as plain
}  // namespace FaceFlag

struct FaceCorner {
    Vertex* vertex = nullptr;
    int32_t u = 0;  // 1/16 texel
    int32_t v = 0;
};

// A drawable triangle of a mesh. Flat faces (FaceFlag::kFlat) use colour
// instead of the texture; the two are kept apart so neither is read as the other.
struct Face : public Drawable {
    // The depth of the farthest corner: -(the smallest camera z).
    int32_t sortKey() const override;
    // Projects, clips and rasterises the face (gfx/Face.cpp).
    void draw(Scene& scene) override;

    FaceCorner corners[3];
    Texture* texture = nullptr;
    uint16_t colour = 0;  // RGB565, flat faces only; 0 draws nothing
    // The filedFrame of a filing that took the draw's own tests on the corners' screen
    // positions, which it stored in them (no corner near or out of depth, facing the eye
    // where the flags cull, not empty on the screen): such a face's draw skips them.
    uint32_t keptFrame = ~0u;
};

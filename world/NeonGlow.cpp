/*
 * Lays four overlapping textured strips around the underside of a car and files them as additive
 * faces. The constructor fixes the geometry once, with each strip split across its middle into two
 * halves of two triangles. setColour swaps the texture, and submit hands it to the faces again on
 * each call, since the previous one may have been freed.
 */
#include "world/NeonGlow.h"

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"

namespace {

constexpr int32_t kFull = 1008;  // the last texel of a 64-texel side, 1/16 texel

// Corner indices of the six vertices: C0, C1, C2, C3, M1, M2.
enum { C0, C1, C2, C3, M1, M2 };

struct CornerUv {
    int vertex;
    int32_t u, v;
};

// Each row is a triangle. v is 0 at the split and kFull at the outer corners, so the texture
// mirrors outwards from the middle, while u runs the opposite way in the two halves. M1 and M2
// therefore need a different u in each half, which is why coordinates belong to face corners and
// not to vertices.
const CornerUv kLongEdgeUv[4][3] = {
    {{M2, 0, 0}, {C2, 0, kFull}, {C1, kFull, kFull}},
    {{M2, 0, 0}, {C1, kFull, kFull}, {M1, kFull, 0}},
    {{C0, 0, kFull}, {M2, kFull, 0}, {M1, 0, 0}},
    {{C0, 0, kFull}, {C3, kFull, kFull}, {M2, kFull, 0}},
};
const CornerUv kShortEdgeUv[4][3] = {
    {{C0, kFull, kFull}, {M1, 0, 0}, {C1, 0, kFull}},
    {{C0, kFull, kFull}, {M2, kFull, 0}, {M1, 0, 0}},
    {{M2, 0, 0}, {C3, 0, kFull}, {C2, kFull, kFull}},
    {{M2, 0, 0}, {C2, kFull, kFull}, {M1, kFull, 0}},
};

void setPoint(Vertex& v, int32_t x, int32_t z) {
    v.objectX = x;
    v.objectY = 0;
    v.objectZ = z;
}

}  // namespace

// For x -40..40 and z -90..90, front is 60 and back -65: the front strip is 90 wide and covers z
// 40..80, and the side strips are 135 long.
NeonGlow::NeonGlow(int32_t x0, int32_t x1, int32_t z0, int32_t z1) {
    const int32_t xm = (x0 + x1) / 2;
    const int32_t front = z1 - 30, back = z0 + 25;
    const int32_t zm = (front + back) / 2;
    buildQuad(0, xm, front, x1 - x0 + 10, 40, kLongEdge);
    buildQuad(1, xm, back, x1 - x0 + 10, 40, kLongEdge);
    buildQuad(2, x0 + 10, zm, 40, front - back + 10, kShortEdge);
    buildQuad(3, x1 - 10, zm, 40, front - back + 10, kShortEdge);
}

NeonGlow::~NeonGlow() = default;

const char* NeonGlow::textureName(int32_t k) {
    static const char* const kNames[7] = {"textures\\neon_red.rle",    "textures\\neon_orange.rle",
                                          "textures\\neon_yellow.rle", "textures\\neon_purple.rle",
                                          "textures\\neon_green.rle",  "textures\\neon_blue.rle",
                                          "textures\\neon_cyan.rle"};
    return k >= 1 && k <= 7 ? kNames[k - 1] : nullptr;
}

void NeonGlow::buildQuad(int q, int32_t x, int32_t z, int32_t w, int32_t h, Layout layout) {
    Vertex* v = quadVertices[q];
    const int32_t a = w / 2, b = h / 2;
    setPoint(v[C0], x + a, z + b);
    setPoint(v[C1], x - a, z + b);
    setPoint(v[C2], x - a, z - b);
    setPoint(v[C3], x + a, z - b);
    // The split edges are the two along x for kLongEdge and the two along z for kShortEdge. With x
    // 0, z 60, w 90, h 40 and kLongEdge, M1 is (0, 80) and M2 is (0, 40).
    const int e1a = layout == kLongEdge ? C0 : C1, e1b = layout == kLongEdge ? C1 : C2;
    const int e2a = layout == kLongEdge ? C3 : C3, e2b = layout == kLongEdge ? C2 : C0;
    setPoint(v[M1], (v[e1a].objectX + v[e1b].objectX) / 2, (v[e1a].objectZ + v[e1b].objectZ) / 2);
    setPoint(v[M2], (v[e2a].objectX + v[e2b].objectX) / 2, (v[e2a].objectZ + v[e2b].objectZ) / 2);
    const CornerUv(*table)[3] = layout == kLongEdge ? kLongEdgeUv : kShortEdgeUv;
    for (int f = 0; f < 4; ++f) {
        Face& face = quadFaces[q][f];
        for (int c = 0; c < 3; ++c)
            face.corners[c] = {&v[table[f][c].vertex], table[f][c].u, table[f][c].v};
        face.flags = 0;
    }
}

// Frees the old texture at once, so faces already filed with it must be drawn before this call.
void NeonGlow::setColour(int32_t k) {
    texture.reset();
    colour = k;
    if (const char* name = textureName(k)) texture.reset(new Texture(name, true));
}

bool NeonGlow::submitQuad(Scene& scene, int q) {
    RenderQueue& rq = *scene.queue;
    // Additive faces are never clipped at the sides: no side outcodes.
    if (rq.transformToCamera(quadVertices[q], 6) &
        (VertexOutcode::kNear | VertexOutcode::kOutOfDepth))
        return false;
    for (Face& f : quadFaces[q]) {
        f.texture = texture.get();
        f.flags = FaceFlag::kAdditive;
        rq.enqueueFace(f);
    }
    return true;
}

void NeonGlow::submit(Scene& scene) {
    if (!textureName(colour)) return;  // off, or a colour with no texture
    for (int q = 0; q < kQuads; ++q) submitQuad(scene, q);
}

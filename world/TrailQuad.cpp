#include "world/TrailQuad.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/RenderQueue.h"

namespace trailquad {

void place(Vertex c[4], const Vec3& p, int32_t h, int32_t len) {
    const int32_t xs[4] = {h, h, -h, -h};
    const int32_t zs[4] = {0, len, len, 0};
    for (int i = 0; i < 4; ++i) {
        c[i].objectX = saturate32(int64_t{p.x} + xs[i]);
        c[i].objectY = p.y;
        c[i].objectZ = saturate32(int64_t{p.z} + zs[i]);
    }
}

int32_t rescueFactor(int32_t zmax) {
    return 2 - 64 / zmax;
}

bool transformWithRescue(RenderQueue& q, Vertex c[4]) {
    // The quads are additive and never clipped at the sides: no side outcodes.
    const int32_t codes = q.transformToCamera(c, 4);
    if (!(codes & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth))) return true;
    int32_t zmax = c[0].cameraZ;
    for (int i = 1; i < 4; ++i) zmax = std::max(zmax, c[i].cameraZ);
    if (zmax >= 0) return false;
    const int64_t k = rescueFactor(zmax);
    for (int i = 0; i < 4; ++i) {
        c[i].cameraX = saturate32(c[i].cameraX * k);
        c[i].cameraY = saturate32(c[i].cameraY * k);
        c[i].cameraZ = saturate32(c[i].cameraZ * k);
        c[i].depth = 0;
        c[i].outcode &= ~(VertexOutcode::kNear | VertexOutcode::kOutOfDepth);
    }
    return true;
}

}  // namespace trailquad

/*
 * Puts flat four-cornered quads into camera space and saves those that lie too near or fail the
 * depth test. The corners are either set by place and then transformed by transformWithRescue, or
 * handled in one pass by placeInView. Both ways end in rescue, whose false result means that a
 * flagged quad reaches the camera plane or beyond and could not be saved.
 */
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

// zmax must be negative. The nearest corner always ends more than 64 in front: -16 gives factor 6
// and lands at -96, -100 gives 2 and lands at -200.
int32_t rescueFactor(int32_t zmax) {
    return 2 - 64 / zmax;
}

namespace {

// The rescue of corners transformed with the depth bits codes.
bool rescue(Vertex c[4], int32_t codes) {
    if (!(codes & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth))) return true;
    int32_t zmax = c[0].cameraZ;
    for (int i = 1; i < 4; ++i) zmax = std::max(zmax, c[i].cameraZ);
    // Visible depths are negative, so the largest one is the nearest corner. Leaving here also
    // keeps zero out of rescueFactor's division.
    if (zmax >= 0) return false;
    const int64_t k = rescueFactor(zmax);
    for (int i = 0; i < 4; ++i) {
        // One factor for all three coordinates keeps x / z and y / z, so the quad stays where it
        // was on screen unless a value saturates.
        c[i].cameraX = saturate32(c[i].cameraX * k);
        c[i].cameraY = saturate32(c[i].cameraY * k);
        c[i].cameraZ = saturate32(c[i].cameraZ * k);
        c[i].depth = 0;
        c[i].outcode &= ~(VertexOutcode::kNear | VertexOutcode::kOutOfDepth);
    }
    return true;
}

}  // namespace

bool transformWithRescue(RenderQueue& q, Vertex c[4]) {
    // The quads are additive and never clipped at the sides: no side outcodes.
    return rescue(c, q.transformToCamera(c, 4));
}

bool placeInView(RenderQueue& q, Vertex c[4], const Vec3& p, int32_t h, int32_t len) {
    const int64_t x = p.x, z = p.z;
    // A corner that saturated is not the base plus its step: those take the plain way.
    if (x + h > INT32_MAX || x + h < INT32_MIN || x - h > INT32_MAX || x - h < INT32_MIN ||
        z + len > INT32_MAX || z + len < INT32_MIN) {
        place(c, p, h, len);
        return transformWithRescue(q, c);
    }
    // place's corners, none saturated.
    const int32_t xs[2] = {static_cast<int32_t>(x + h), static_cast<int32_t>(x - h)};
    const int32_t zs[2] = {p.z, static_cast<int32_t>(z + len)};
    for (int i = 0; i < 4; ++i) {
        // Same corner order as place: x picks 0, 0, 1, 1 and z picks 0, 1, 1, 0.
        c[i].objectX = xs[i >> 1];
        c[i].objectY = p.y;
        c[i].objectZ = zs[(i + 1) >> 1 & 1];
    }
    // A matrix product is linear, so the sums for the base point, the half width and the length
    // are worked out once and combined for each corner.
    int64_t s[3], sh[3], sl[3];
    q.columnSums(x, p.y, z, s);
    q.columnSums(h, 0, 0, sh);
    q.columnSums(0, 0, len, sl);
    const RenderQueue::CameraOrigin t = q.origin();
    const int32_t codes =
        RenderQueue::cameraFromSums(c[0], t, s[0] + sh[0], s[1] + sh[1], s[2] + sh[2]) |
        RenderQueue::cameraFromSums(c[1], t, s[0] + sh[0] + sl[0], s[1] + sh[1] + sl[1],
                                    s[2] + sh[2] + sl[2]) |
        RenderQueue::cameraFromSums(c[2], t, s[0] - sh[0] + sl[0], s[1] - sh[1] + sl[1],
                                    s[2] - sh[2] + sl[2]) |
        RenderQueue::cameraFromSums(c[3], t, s[0] - sh[0], s[1] - sh[1], s[2] - sh[2]);
    return rescue(c, codes);
}

}  // namespace trailquad

#include <algorithm>
#include <climits>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Vertex.h"

int32_t Face::sortKey() const {
    const Vertex* a = corners[0].vertex;
    const Vertex* b = corners[1].vertex;
    const Vertex* c = corners[2].vertex;
    if (!a || !b || !c) return INT32_MAX;  // never filed
    return saturate32(-int64_t{std::min({a->cameraZ, b->cameraZ, c->cameraZ})});
}

namespace {

constexpr uint32_t kShadeFlags = FaceFlag::kEnvironment | FaceFlag::kReflection |
                                 FaceFlag::kColourAdd | FaceFlag::kShadeMode4;

// Every path but the usual one: a shade flag, clipping or no culling.
__attribute__((noinline)) void drawOther(const Face& face, Rasterizer& r, RenderQueue& q,
                                         uint32_t flags) {
    const int32_t savedMode = r.shadeMode;
    if (!(flags & kShadeFlags)) {
    } else if (flags & FaceFlag::kEnvironment) {
        r.shadeMode = 2;
    } else if (flags & FaceFlag::kReflection) {
        r.shadeMode = 1;
    } else if (flags & FaceFlag::kColourAdd) {
        r.shadeMode = 3;
    } else {
        r.shadeMode = 4;
    }
    if (flags & (FaceFlag::kPerspective | FaceFlag::kNearClip)) {
        const bool cull = (flags & FaceFlag::kPerspective) && !(flags & FaceFlag::kNearClip) &&
                          (flags & FaceFlag::kCullBack);
        q.drawClipped(face, r, flags, cull);
    } else if (flags & FaceFlag::kCullBack) {
        // RenderQueue::drawCulled in the rasteriser (most faces come this way).
        r.drawCulled(face, flags, q.focal);
    } else {
        q.drawNoCull(face, r, flags);
    }
    r.shadeMode = savedMode;
}

}  // namespace

void Face::draw(Scene& scene) {
    const uint32_t f = flags;
    // Filed after the screen tests (the corners there, projected and tested): the
    // plain and the reflective faces of meshes, the most of all.
    if (keptFrame == filedFrame &&
        !(f & ((kShadeFlags & ~FaceFlag::kReflection) | FaceFlag::kPerspective |
               FaceFlag::kNearClip))) {
        scene.rasterizer->drawKept(*this, f);
        return;
    }
    if (!corners[0].vertex || !corners[1].vertex || !corners[2].vertex) return;
    // Most faces are culled, unclipped and without a shade flag: the shade mode
    // stays as it is, so there is nothing to restore. So are the road's strips and
    // walls, unclipped and not culled (RenderQueue::drawNoCull). The calls are the last
    // thing done (jumps, without saving registers here).
    const uint32_t path =
        f & (kShadeFlags | FaceFlag::kPerspective | FaceFlag::kNearClip | FaceFlag::kCullBack);
    if (path == FaceFlag::kCullBack) {
        scene.rasterizer->drawCulled(*this, f, scene.queue->focal);
        return;
    }
    if (path == 0) {
        scene.rasterizer->drawProjected(*this, f, scene.queue->focal);
        return;
    }
    drawOther(*this, *scene.rasterizer, *scene.queue, f);
}

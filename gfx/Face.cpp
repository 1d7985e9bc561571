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

void Face::draw(Scene& scene) {
    Vertex* a = corners[0].vertex;
    Vertex* b = corners[1].vertex;
    Vertex* c = corners[2].vertex;
    if (!a || !b || !c) return;
    Rasterizer& r = *scene.rasterizer;
    RenderQueue& q = *scene.queue;
    constexpr uint32_t kShadeFlags = FaceFlag::kEnvironment | FaceFlag::kReflection |
                                     FaceFlag::kColourAdd | FaceFlag::kShadeMode4;
    // Most faces are culled, unclipped and without a shade flag: the shade mode
    // stays as it is, so there is nothing to restore.
    if ((flags & (kShadeFlags | FaceFlag::kPerspective | FaceFlag::kNearClip |
                  FaceFlag::kCullBack)) == FaceFlag::kCullBack) {
        r.drawCulled(*this, flags, q.focal);
        return;
    }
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
        q.drawClipped(*this, r, flags, cull);
    } else if (flags & FaceFlag::kCullBack) {
        // RenderQueue::drawCulled in the rasteriser (most faces come this way).
        r.drawCulled(*this, flags, q.focal);
    } else {
        q.drawNoCull(*this, r, flags);
    }
    r.shadeMode = savedMode;
}

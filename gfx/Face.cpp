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
    if (!corners[0].vertex || !corners[1].vertex || !corners[2].vertex) return;
    Rasterizer& r = *scene.rasterizer;
    RenderQueue& q = *scene.queue;
    const int32_t savedMode = r.shadeMode;
    if (flags & FaceFlag::kEnvironment) {
        r.shadeMode = 2;
    } else if (flags & FaceFlag::kReflection) {
        r.shadeMode = 1;
    } else if (flags & FaceFlag::kColourAdd) {
        r.shadeMode = 3;
    } else if (flags & FaceFlag::kShadeMode4) {
        r.shadeMode = 4;
    }
    if (flags & (FaceFlag::kPerspective | FaceFlag::kNearClip)) {
        const bool cull = (flags & FaceFlag::kPerspective) && !(flags & FaceFlag::kNearClip) &&
                          (flags & FaceFlag::kCullBack);
        q.drawClipped(*this, r, flags, cull);
    } else if (flags & FaceFlag::kCullBack) {
        q.drawCulled(*this, r, flags);
    } else {
        q.drawNoCull(*this, r, flags);
    }
    r.shadeMode = savedMode;
}

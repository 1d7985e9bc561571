#include <algorithm>
#include <climits>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/ScreenProjection.h"
#include "gfx/Vertex.h"

namespace {

// RenderQueue::projectCorner with projectPoint's usual case inline.
inline void project(Rasterizer& r, Vertex& v, int32_t focal) {
    if (v.depth == 0 && !screenprojection::project(r, v.cameraX, v.cameraY, v.cameraZ, v, focal))
        r.projectPoint(v.cameraX, v.cameraY, v.cameraZ, v, focal);
}

}  // namespace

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
    const int32_t savedMode = r.shadeMode;
    // Most faces have no shade flag: one test for all four.
    constexpr uint32_t kShadeFlags = FaceFlag::kEnvironment | FaceFlag::kReflection |
                                     FaceFlag::kColourAdd | FaceFlag::kShadeMode4;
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
        // RenderQueue::drawCulled in place (most faces come this way): corners
        // projected once and shared, the screen winding, the triangle.
        project(r, *a, q.focal);
        project(r, *b, q.focal);
        project(r, *c, q.focal);
        const int64_t winding =
            (int64_t{a->screenX} - b->screenX) * (int64_t{a->screenY} - c->screenY) -
            (int64_t{a->screenY} - b->screenY) * (int64_t{a->screenX} - c->screenX);
        if (winding < 0) r.drawTriangle(*this, flags);
    } else {
        q.drawNoCull(*this, r, flags);
    }
    r.shadeMode = savedMode;
}

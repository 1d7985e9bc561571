/*
 * Places sprites by a fixed-point matrix: queueBillboard works out the camera depth of a point
 * first, then projectToScreen adds x and y to the same vector for the projection.
 */
#include "world/SpriteTransforms.h"

#include "gfx/Billboard.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Vertex.h"

namespace {

// Camera depths a sprite may be filed at.
constexpr int32_t kNearestSprite = -65;
constexpr int32_t kFarthestSprite = -32767;

int32_t column(const Matrix34& m, const Vec3& p, int j) {
    const int64_t v =
        int64_t{p.x} * m.r[0][j] + int64_t{p.y} * m.r[1][j] + int64_t{p.z} * m.r[2][j];
    return static_cast<int32_t>(static_cast<uint32_t>(floorShift(v, kUnitShift)));
}

}  // namespace

void projectToScreen(const Matrix34& m, const Vec3& point, Vec3& out) {
    out.x = wrapAdd(m.tx, column(m, point, 0));
    out.y = wrapAdd(m.ty, column(m, point, 1));
}

bool queueBillboard(Scene& scene, Billboard& b, const Vec3& point) {
    const Matrix34& m = scene.queue->top();
    Vec3 camera;
    camera.z = wrapAdd(m.tz, column(m, point, 2));
    // Depth runs negative away from the camera, so the lower bound is the farther one; a point
    // refused here leaves b untouched.
    if (camera.z < kFarthestSprite || camera.z > kNearestSprite) return false;
    projectToScreen(m, point, camera);
    Vertex v;
    scene.project(camera, v);
    b.screenX = v.screenX;
    b.screenY = v.screenY;
    b.depth = v.depth;
    scene.queue->enqueue(&b);
    return true;
}

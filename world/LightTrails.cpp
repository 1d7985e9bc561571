/*
 * Draws an additive streak from the tail lights of a car. draw scales the length by the gear ratio
 * and looks up the light vertices in the model, then buildQuad places four corners in view and
 * files two textured faces over them. The faces keep pointers to those corners, so the vertices
 * must outlive them.
 */
#include "world/LightTrails.h"

#include "gfx/FixedMath.h"
#include "gfx/Mesh.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "world/Car.h"
#include "world/TrailQuad.h"

LightTrails::LightTrails() : own(new Texture("textures\\gradient_trail4.rle", true)) {
    texture = own.get();
}

LightTrails::LightTrails(Texture* t) : texture(t) {}

LightTrails::~LightTrails() = default;

bool LightTrails::buildQuad(Scene& scene, Vertex c[4], LightTrailFace f[2], const Vec3& base,
                            int32_t length) {
    RenderQueue& q = *scene.queue;
    if (!trailquad::placeInView(q, c, base, kHalfWidth, length)) return false;
    // In 1/16 texel, stopping at the last texel: a 64-texel side gives 16 * 64 - 16 = 1008.
    const int32_t W = texture ? 16 * texture->width - 16 : 0;
    const int32_t H = texture ? 16 * texture->height - 16 : 0;
    f[0].corners[0] = {&c[0], W, H};
    f[0].corners[1] = {&c[2], 0, 0};
    f[0].corners[2] = {&c[3], 0, H};
    f[1].corners[0] = {&c[0], W, H};
    f[1].corners[1] = {&c[1], W, 0};
    f[1].corners[2] = {&c[2], 0, 0};
    for (int i = 0; i < 2; ++i) {
        f[i].texture = texture;
        f[i].flags = FaceFlag::kAdditive | FaceFlag::kNearer;
        q.enqueue(&f[i]);
    }
    return true;
}

void LightTrails::draw(Scene& scene, const Car& car, int32_t length) {
    if (!car.model) return;
    const int32_t len = saturate32(floorShift(int64_t{length} * car.gearOneRatio, 16));
    const Mesh& m = *car.model;
    // A motorbike skips t = 0 and takes its one light from modelExtras[3].
    for (int t = car.isMotorbike() ? 1 : 0; t < 2; ++t) {
        const int32_t i = car.modelExtras[2 + t];
        if (i < 0 || i >= m.vertexCount) continue;
        const Vertex& v = m.vertices[i];
        buildQuad(scene, trailVertices[t], trailFaces[t], Vec3(v.objectX, v.objectY, v.objectZ),
                  len);
    }
}

// Sprites and meshes of the track for one frame: object sprites and meshes in the
// object window, animated object textures.
#include "world/TrackVisuals.h"

#include "gfx/Billboard.h"
#include "gfx/Mesh.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "world/Car.h"
#include "world/SpriteTransforms.h"
#include "world/Track.h"

void drawMeshInstance(Scene& scene, Mesh& mesh, int style) {
    if (!mesh.vertices || mesh.vertexCount <= 0) return;
    scene.queue->submitMesh(mesh.vertices.get(), mesh.vertexCount, mesh.faces.get(), mesh.faceCount,
                            scene.rasterizer.get(), style, mesh.doubleSided != 0,
                            mesh.ownCorners != 0);
}

void Track::animateTextures() {
    for (int32_t a = 0; a < animatedTextureCount; ++a) {
        AnimatedTexture& anim = animatedTextures[a];
        // A period of zero or less counts as 1, which keeps the division and the modulus defined.
        // With period 3 the counter runs 0 to 11, so counter / 3 holds each of the frames 0 to 3
        // for three calls before it starts again.
        const int32_t period = anim.period > 0 ? anim.period : 1;
        showAnimationFrame(a, anim.counter / period);
        anim.counter = (anim.counter + 1) % (4 * period);
    }
}

void Track::drawObjects(Scene& scene, const Vec3& cameraPosition, const Car* car, int32_t from,
                        int32_t to) {
    RenderQueue& q = *scene.queue;
    Texture* textures[128];
    for (int k = 0; k < 128; ++k) textures[k] = objectTextures[k].get();
    constexpr int32_t kNear = 1023;  // squared distance in 1024-unit blocks
    for (int32_t i = 0; i < objectCount; ++i) {
        TrackObject& o = objects[i];
        if (o.removed()) continue;
        bool shown =
            o.segment == TrackObject::kEverySegment || segmentInWindow(o.segment, from, to);
        if (shown) {
            const int64_t dx = (int64_t{cameraPosition.x} - o.x) / 1024;
            const int64_t dz = (int64_t{cameraPosition.z} - o.z) / 1024;
            // Height is left out, and each axis is cut to whole blocks first: 31 blocks along one
            // axis give 961 and pass, 32 give 1024 and fail.
            shown = dx * dx + dz * dz <= kNear;
        }
        if (shown) {
            // The object's origin goes through the current matrix by hand, so a hidden object
            // needs no push. Adding 8192, half of one unit at this shift, rounds to nearest.
            const Matrix34& m = q.top();
            Vec3 c;
            for (int j = 0; j < 3; ++j) {
                const int64_t s = int64_t{o.x} * m.r[0][j] + int64_t{o.y} * m.r[1][j] +
                                  int64_t{o.z} * m.r[2][j] + 8192;
                const int32_t t = j == 0 ? m.tx : j == 1 ? m.ty : m.tz;
                (j == 0 ? c.x : j == 1 ? c.y : c.z) = saturate32(t + floorShift(s, kUnitShift));
            }
            shown = q.sphereVisible(c, o.radius);
        }
        if (!shown) {
            // A 'D' object already set moving is dropped for good once it is out of view; one
            // still at counter 0 stays for later frames.
            if (o.type == 'D' && o.counter != 0) o.segment = TrackObject::kRemoved;
            continue;
        }
        q.pushMatrix();
        q.top().translateLocal(o.x, o.y, o.z);
        const int32_t kind = pickupKind(o.type);
        if (o.type == 'A') {
            const Texture* green = namedTextures[4].get();
            for (int32_t v : {34, 31}) {
                if (objectBillboardCount >= kObjectBillboardCount) break;
                addBillboard(scene, 256, green, o.vertex(v));
            }
        } else if (kind >= 0) {
            const int32_t c = o.counter;
            if (c == 0) {
                addBillboard(scene, 256, namedTextures[5 + kind].get(), o.vertex(0));
            } else if (c <= 10) {
                // The counter moves only on drawn frames. The size shrinks from 416 at count 1 to
                // 128 at count 10, and from 11 on the pickup draws nothing.
                addBillboard(scene, (10 - c) * 32 + 128, namedTextures[1].get(), o.vertex(0));
                o.counter = c + 1;
            }
        } else if (o.type == 'D' && o.counter != 0 && car) {
            const int32_t n = o.counter;
            // The matrix already holds the old position, so this move shows from the next draw on,
            // while the rotations below act at once.
            o.x = saturate32(o.x + int64_t{car->velocity.x} * 5 / 4);
            o.z = saturate32(o.z + int64_t{car->velocity.z} * 5 / 4);
            const int32_t v = car->speed > 50 ? car->speed : 50;
            // The object rises, then falls: at v = 50 the step is +24 for n = 1, 0 for n = 20 and
            // -25 for n = 40.
            o.y = saturate32(int64_t{o.y} + (v >> 1) - int64_t{n} * 5 / 4);
            const int32_t h = car->heading();
            const int32_t spin = static_cast<int32_t>((int64_t{v} * n) & kAngleMask);
            // Turning to the heading and back around the X rotation makes the object tumble about
            // the axis across the car's heading.
            q.top().rotateY(h);
            q.top().rotateX((car->flags & kCarReversing) ? -spin : spin);
            q.top().rotateY(-h);
            o.counter = n + 1;
            if (o.counter > 40) o.segment = TrackObject::kRemoved;
        }
        if (kind < 0 && o.type != 'I' && o.type != 'J' && o.vertexCount != 0)
            o.submitMesh(scene, textures);
        q.popMatrix();
    }
}

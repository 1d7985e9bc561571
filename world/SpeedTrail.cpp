/*
 * Draws streaks from a few sampled hull points and their mirror images, each a quad of two
 * additive triangles. draw hands each quad a slot in arrays sized once at construction, and
 * buildQuad places and files it. draw only advances usedQuads, so it must be set back between
 * frames or the room runs out.
 */
#include "world/SpeedTrail.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/MeshOutline.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "world/TrailQuad.h"

SpeedTrail::SpeedTrail(int32_t n, int32_t scale) : SpeedTrail(n, scale, nullptr) {
    own.reset(new Texture("textures\\speedtrail.rle", true));
    texture = own.get();
}

// points must be declared before vertices and faces, whose sizes read it. Each point has room for
// two quads.
SpeedTrail::SpeedTrail(int32_t n, int32_t scale, Texture* t)
    : points(std::max(n, 0)),
      vertices(new Vertex[8 * static_cast<size_t>(points)]),
      faces(new Face[4 * static_cast<size_t>(points)]),
      texture(t),
      lengthScale(scale) {}

SpeedTrail::~SpeedTrail() = default;

bool SpeedTrail::buildQuad(Scene& scene, Vertex c[4], Face f[2], int32_t a, const Vec3& base,
                           int32_t length) {
    RenderQueue& q = *scene.queue;
    if (!trailquad::placeInView(q, c, base, kHalfWidth, length)) return false;
    const int32_t W = texture ? 16 * texture->width - 16 : 0;
    const int32_t H = texture ? 16 * texture->height - 16 : 0;
    // a picks one of four strips, 0 to 3: a width of 64 gives W = 1008 and t = 252, so a = 1 spans
    // 252 to 504.
    const int32_t t = W / 4;
    const int32_t lo = a * t, hi = (a + 1) * t;
    f[0].corners[0] = {&c[0], hi, 0};
    f[0].corners[1] = {&c[2], lo, H};
    f[0].corners[2] = {&c[3], lo, 0};
    f[1].corners[0] = {&c[0], hi, 0};
    f[1].corners[1] = {&c[1], hi, H};
    f[1].corners[2] = {&c[2], lo, H};
    for (int i = 0; i < 2; ++i) {
        f[i].texture = texture;
        f[i].flags = FaceFlag::kAdditive | FaceFlag::kNearer;
        q.enqueueFace(f[i]);
    }
    return true;
}

void SpeedTrail::draw(Scene& scene, int32_t length, int32_t level, const MeshOutline& hull,
                      const Vertex* model, int32_t modelCount) {
    const int32_t count = hull.count;
    const int32_t len = saturate32(floorShift(int64_t{length} * lengthScale, 16));
    const int32_t step = std::max(1, count / 4);
    const int32_t room = 2 * points;  // quads
    int32_t quad = usedQuads;
    for (int32_t index = 0; index < count; index += step) {
        const int32_t vi = hull.indices[index];
        if (vi < 0 || vi >= modelCount) {
            quad += 2;
            continue;
        }
        const Vertex& v = model[vi];
        const Vec3 sides[2] = {Vec3(v.objectX, v.objectY, v.objectZ),
                               Vec3(-v.objectX, v.objectY, v.objectZ)};
        for (const Vec3& p : sides) {
            // A streak past the room made at construction is not drawn.
            if (quad >= 0 && quad < room)
                buildQuad(scene, &vertices[4 * quad], &faces[2 * quad], level, p, len);
            ++quad;
        }
    }
    // Sets aside a pair for each hull point, sampled or not, so n must cover the points of all
    // hulls drawn together.
    usedQuads += 2 * count;
}

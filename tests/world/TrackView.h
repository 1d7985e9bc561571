#pragma once
// One race-like frame of a track for the tests and the benchmark: a chase-height
// camera on the centre line, the sky, the road strips of the track's window and
// the object meshes of its object window. Test helper only.
#include <cstdint>

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "world/Track.h"

namespace trackview {

struct Camera {
    int32_t segment = 0;
    int32_t along = 0;    // 0..4096 of the way to the next centre point
    int32_t height = 90;  // above the centre line
    int32_t pitch = 0;
    bool backward = false;
};

// The camera's world position and the heading it looks along.
inline void pose(const Track& t, const Camera& c, Vec3& at, int32_t& heading) {
    const int32_t n = t.segmentCount;
    const Vec3& a = t.segments[((c.segment % n) + n) % n].points[4];
    const Vec3& b = t.segments[((c.segment + 1) % n + n) % n].points[4];
    at = Vec3(a.x + static_cast<int32_t>((int64_t{b.x - a.x} * c.along) >> 12),
              a.y + static_cast<int32_t>((int64_t{b.y - a.y} * c.along) >> 12) + c.height,
              a.z + static_cast<int32_t>((int64_t{b.z - a.z} * c.along) >> 12));
    // Track heading h travels along (sin h, cos h); the view of heading v looks
    // along (-sin v, -cos v), so it looks ahead at h + a half turn.
    heading = angleOf(b.z - a.z, b.x - a.x);
    heading = (heading + (c.backward ? 0 : kHalfTurn)) & kAngleMask;
}

// One frame into the scene's colour buffer round what `between(window, at)`
// submits: the camera, the cleared buffer and the sky before it, the road strips
// and the flush after.
template <class Between>
void drawFrameWith(Scene& scene, Track& t, const Camera& c, Between between) {
    Vec3 at;
    int32_t heading = 0;
    pose(t, c, at, heading);
    scene.rasterizer->clear(0);
    scene.beginFrame(at, c.pitch, heading, 0);
    scene.drawSky(t.sky ? t.sky->texture : nullptr, true);
    const SegmentWindow w = t.segmentWindow(c.segment, c.backward);
    between(w, at);
    scene.queue->submitTrack(t.stripView(), w.stripFrom, w.stripTo, at, scene.rasterizer.get(),
                             &scene, c.backward);
    scene.flush();
}

// The object meshes of the window, each at its place.
inline void submitObjectMeshes(Scene& scene, const Track& t, const SegmentWindow& w) {
    RenderQueue& q = *scene.queue;
    Texture* textures[128];
    for (int k = 0; k < 128; ++k) textures[k] = t.objectTextures[k].get();
    for (int32_t i = 0; i < t.objectCount; ++i) {
        const TrackObject& o = t.objects[i];
        if (o.removed()) continue;
        if (o.segment != TrackObject::kEverySegment &&
            !segmentInWindow(o.segment, w.objectFrom, w.objectTo)) {
            continue;
        }
        q.pushMatrix();
        q.top().translateLocal(o.x, o.y, o.z);
        o.submitMesh(scene, textures);
        q.popMatrix();
    }
}

// Submits and draws one frame into the scene's colour buffer.
inline void drawFrame(Scene& scene, Track& t, const Camera& c) {
    drawFrameWith(scene, t, c,
                  [&](const SegmentWindow& w, const Vec3&) { submitObjectMeshes(scene, t, w); });
}

}  // namespace trackview

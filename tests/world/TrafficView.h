#pragma once
// One race-like frame of a track with its traffic: the track view's camera, sky,
// object meshes and strips, and the traffic of the frame's traffic window drawn as
// the race frame does (the object sprite pool emptied first). Test helper only.
#include "tests/world/TrackView.h"
#include "world/TrafficCar.h"

namespace trafficview {

inline void drawFrame(Scene& scene, Track& t, const trackview::Camera& c, const Car* player,
                      bool animate = false) {
    Vec3 at;
    int32_t heading = 0;
    trackview::pose(t, c, at, heading);
    scene.rasterizer->clear(0);
    scene.beginFrame(at, c.pitch, heading, 0);
    scene.drawSky(t.sky ? t.sky->texture : nullptr, true);
    const SegmentWindow w = t.segmentWindow(c.segment, c.backward);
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
    t.objectBillboardCount = 0;
    t.drawTraffic(scene, w.trafficFrom, w.trafficTo, player, animate, nullptr);
    q.submitTrack(t.stripView(), w.stripFrom, w.stripTo, at, scene.rasterizer.get(), &scene,
                  c.backward);
    scene.flush();
}

}  // namespace trafficview

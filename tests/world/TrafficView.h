#pragma once
// One race-like frame of a track with its traffic: the track view's camera, sky,
// object meshes and strips, and the traffic of the frame's traffic window drawn as
// the race frame does (the object sprite pool emptied first). Test helper only.
#include "tests/world/TrackView.h"
#include "world/TrafficCar.h"

namespace trafficview {

inline void drawFrame(Scene& scene, Track& t, const trackview::Camera& c, const Car* player,
                      bool animate = false) {
    trackview::drawFrameWith(scene, t, c, [&](const SegmentWindow& w, const Vec3&) {
        trackview::submitObjectMeshes(scene, t, w);
        t.objectBillboardCount = 0;
        t.drawTraffic(scene, w.trafficFrom, w.trafficTo, player, animate, nullptr);
    });
}

}  // namespace trafficview

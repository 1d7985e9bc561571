// The track objects of a race frame (Track::drawObjects: window, near and view
// tests, lamp and pickup sprites, object meshes filed) on the busiest window of
// each built city track: the camera segment whose object window holds the most
// objects. The data set is the one the build wrote (build/data beside the
// executable). bench/callgrind-objects.sh counts the instructions per call in
// korvaneMeasuredTrackObjects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "tests/world/TrackView.h"
#include "world/TrackObject.h"

namespace {

struct BusiestWindow {
    std::unique_ptr<Track> track;
    Scene scene;
    trackview::Camera camera;
    SegmentWindow window;
    int32_t objects = 0;  // in the window
    explicit BusiestWindow(int city) {
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
        track = std::make_unique<Track>(city, 8, 0, false);
        ArchiveIndex::discard();
        host::setDataRoot("");
        for (int32_t s = 0; s < track->segmentCount; ++s) {
            const SegmentWindow w = track->segmentWindow(s, false);
            int32_t n = 0;
            for (int32_t i = 0; i < track->objectCount; ++i) {
                const TrackObject& o = track->objects[i];
                n += !o.removed() && (o.segment == TrackObject::kEverySegment ||
                                      segmentInWindow(o.segment, w.objectFrom, w.objectTo));
            }
            if (n > objects) objects = n, camera.segment = s, window = w;
        }
        camera.height = 110;
    }
};

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredTrackObjects(BusiestWindow& k,
                                                                      const Vec3& at) {
    k.track->objectBillboardCount = 0;
    k.track->drawObjects(k.scene, at, nullptr, k.window.objectFrom, k.window.objectTo);
}

static void TrackObjects(benchmark::State& state) {
    BusiestWindow k(static_cast<int>(state.range(0)));
    if (!k.track->loaded()) {
        state.SkipWithError("the city track did not load: build the data set first");
        return;
    }
    Vec3 at;
    int32_t heading = 0;
    trackview::pose(*k.track, k.camera, at, heading);
    for (auto _ : state) {
        k.scene.beginFrame(at, 0, heading, 0);
        korvaneMeasuredTrackObjects(k, at);
    }
    state.counters["objects"] = k.objects;
    state.counters["sprites"] = k.track->objectBillboardCount;
}
BENCHMARK(TrackObjects)
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
        b->DenseRange(0, kCityCount - 1);
        b->Unit(benchmark::kMicrosecond);
    });

// The road of a race frame: a camera rounding the fixture circuit at chase height
// with the largest window (18 sections) in which every look fills every strip,
// wall, cover and roadside sprite slot. TrackSubmit measures submitTrack alone,
// TrackFrame adds the flush of what it filed (strips, walls and sprites
// rasterised). bench/callgrind-track.sh counts the instructions per frame inside
// korvaneMeasuredTrack*; the timing runs report frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "tests/world/TrackFixture.h"
#include "tests/world/TrackView.h"

namespace {

constexpr int kFramesPerSegment = 4;

// Every look: all eight strips, four walls, the cover and four sprites.
void fillEveryLook(Track& t) {
    for (int i = 0; i < t.segmentTypeCount; ++i) {
        SegmentType& s = t.segmentTypes[i];
        const SegmentType& straight = t.segmentTypes[0];
        const SegmentType& tunnel = t.segmentTypes[2];
        const SegmentType& crest = t.segmentTypes[3];
        const SegmentType& bend = t.segmentTypes[1];
        for (int k = 0; k < 4; ++k) {
            s.wallTextures[k] = tunnel.wallTextures[1];
            s.wallTextureIndex[k] = tunnel.wallTextureIndex[1];
            s.wallHeights[k] = 96;
        }
        s.coverTexture = tunnel.coverTexture;
        for (int k = 0; k < 2; ++k) {
            s.billboardTextures[k] = straight.billboardTextures[0];
            s.billboardPlacement[k] =
                k ? bend.billboardPlacement[1] : straight.billboardPlacement[0];
            s.stretchedTextures[k] = crest.stretchedTextures[k];
            s.stretchedPlacement[k] = crest.stretchedPlacement[k];
            s.stretchedHeight[k] = crest.stretchedHeight[k];
            s.stretchedWindow[k][1] = crest.stretchedWindow[k][1];
        }
    }
}

struct Circuit {
    trackfixture::DataFolder data{trackfixture::files(false)};
    Track track{0, 8, 0, false};
    Scene scene;
    Circuit() { fillEveryLook(track); }

    trackview::Camera camera(int frame) const {
        trackview::Camera c;
        const int step = frame % (track.segmentCount * kFramesPerSegment);
        c.segment = step / kFramesPerSegment;
        c.along = (step % kFramesPerSegment) * (4096 / kFramesPerSegment);
        return c;
    }
};

// The submission half of a frame: pose, sky skipped, the road filed.
void beginTrackFrame(Circuit& k, int frame, SegmentWindow& w, Vec3& at) {
    const trackview::Camera c = k.camera(frame);
    int32_t heading = 0;
    trackview::pose(k.track, c, at, heading);
    k.scene.rasterizer->clear(0x5D7F);
    k.scene.beginFrame(at, c.pitch, heading, 0);
    w = k.track.segmentWindow(c.segment, c.backward);
}

benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

int filedCount(const RenderQueue& q) {
    int n = 0;
    for (int b = 0; b < RenderQueue::kBucketCount; ++b)
        for (const Drawable* d = q.buckets[b]; d; d = d->next) ++n;
    return n;
}

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredTrackSubmit(Circuit& k,
                                                                     const SegmentWindow& w,
                                                                     const Vec3& at) {
    k.scene.queue->submitTrack(k.track.stripView(), w.stripFrom, w.stripTo, at,
                               k.scene.rasterizer.get(), &k.scene, false);
}

extern "C" __attribute__((noinline)) void korvaneMeasuredTrackFrame(Circuit& k,
                                                                    const SegmentWindow& w,
                                                                    const Vec3& at) {
    korvaneMeasuredTrackSubmit(k, w, at);
    k.scene.flush();
}

static void TrackSubmit(benchmark::State& state) {
    auto k = std::make_unique<Circuit>();
    int frame = 0;
    double filed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SegmentWindow w;
        Vec3 at;
        beginTrackFrame(*k, frame++, w, at);
        state.ResumeTiming();
        korvaneMeasuredTrackSubmit(*k, w, at);
        filed += filedCount(*k->scene.queue);
    }
    state.counters["filed"] = filed / static_cast<double>(state.iterations());
}
BENCHMARK(TrackSubmit)->Unit(benchmark::kMicrosecond)->Apply([](benchmark::internal::Benchmark* b) {
    iterations(b);
});

static void TrackFrame(benchmark::State& state) {
    auto k = std::make_unique<Circuit>();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SegmentWindow w;
        Vec3 at;
        beginTrackFrame(*k, frame++, w, at);
        state.ResumeTiming();
        korvaneMeasuredTrackFrame(*k, w, at);
        benchmark::DoNotOptimize(k->scene.rasterizer->colourBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(TrackFrame)->Unit(benchmark::kMicrosecond)->Apply([](benchmark::internal::Benchmark* b) {
    iterations(b);
});

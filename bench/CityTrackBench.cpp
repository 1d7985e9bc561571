// The road of a race frame on each built city track, both ways: the measures of
// TrackBench.cpp (CitySubmit: submitTrack alone; CityFrame: with the flush of what
// it filed) for a chase-height camera visiting the whole lap, track k = 2 x city +
// (1 when reversed). The data set is the one the build wrote (build/data beside
// the executable). bench/callgrind-track.sh counts the instructions per frame in
// korvaneMeasuredCity*.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "tests/world/TrackView.h"

namespace {

struct CityCircuit {
    std::unique_ptr<Track> track;
    Scene scene;
    explicit CityCircuit(int k) {
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
        track = std::make_unique<Track>(k / 2, 8, 0, k % 2 == 1);
        ArchiveIndex::discard();
        host::setDataRoot("");
    }
    // Frame i: a segment that steps round the lap by 37, at a quarter more along.
    trackview::Camera camera(int frame) const {
        trackview::Camera c;
        c.segment = static_cast<int32_t>((int64_t{frame} * 37) % track->segmentCount);
        c.along = (frame % 4) * 1024;
        c.height = 110;
        return c;
    }
};

void beginFrame(CityCircuit& k, int frame, SegmentWindow& w, Vec3& at) {
    const trackview::Camera c = k.camera(frame);
    int32_t heading = 0;
    trackview::pose(*k.track, c, at, heading);
    k.scene.rasterizer->clear(0x5D7F);
    k.scene.beginFrame(at, c.pitch, heading, 0);
    w = k.track->segmentWindow(c.segment, c.backward);
}

void iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    b->DenseRange(0, 2 * kCityCount - 1);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredCitySubmit(CityCircuit& k,
                                                                    const SegmentWindow& w,
                                                                    const Vec3& at) {
    k.scene.queue->submitTrack(k.track->stripView(), w.stripFrom, w.stripTo, at,
                               k.scene.rasterizer.get(), &k.scene, false);
}

extern "C" __attribute__((noinline)) void korvaneMeasuredCityFrame(CityCircuit& k,
                                                                   const SegmentWindow& w,
                                                                   const Vec3& at) {
    korvaneMeasuredCitySubmit(k, w, at);
    k.scene.flush();
}

static void CitySubmit(benchmark::State& state) {
    CityCircuit k(static_cast<int>(state.range(0)));
    if (!k.track->loaded()) {
        state.SkipWithError("the city track did not load: build the data set first");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SegmentWindow w;
        Vec3 at;
        beginFrame(k, frame++, w, at);
        state.ResumeTiming();
        korvaneMeasuredCitySubmit(k, w, at);
    }
}
BENCHMARK(CitySubmit)->Apply(iterations);

static void CityFrame(benchmark::State& state) {
    CityCircuit k(static_cast<int>(state.range(0)));
    if (!k.track->loaded()) {
        state.SkipWithError("the city track did not load: build the data set first");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SegmentWindow w;
        Vec3 at;
        beginFrame(k, frame++, w, at);
        state.ResumeTiming();
        korvaneMeasuredCityFrame(k, w, at);
        benchmark::DoNotOptimize(k.scene.rasterizer->colourBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(CityFrame)->Apply(iterations);

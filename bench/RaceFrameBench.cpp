// The race frame in each of the six cities: a harness race over the built data
// set (8 racers, the city's traffic, the far chase) run on past its start, then
// one tick per iteration, each a simulation step and one rendered frame.
// bench/callgrind-race-frame.sh counts the instructions inside RaceScene::render
// per frame and splits them into the 3D frame (Track::drawScene) and the rest.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "bench/BenchRace.h"
#include "race/Camera.h"
#include "race/RaceScene.h"
#include "tests/race/harness/RaceHarness.h"

namespace {

constexpr int kStartSteps = 200;  // past the fly-by and the countdown

void iterations(benchmark::internal::Benchmark* b) {
    benchIterationsFromEnv(b);
    b->DenseRange(0, 5);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

static void RaceFrame(benchmark::State& state) {
    RaceHarness::RaceChoice c;
    c.city = static_cast<int>(state.range(0));
    BenchRace bench;
    if (!bench.start(state, c, kStartSteps)) return;
    RaceHarness& h = *bench.harness;
    h.race()->setCameraViewMode(kCameraChaseFar);
    h.race()->camera.focalLength = Camera::kDefaultFocalLength;
    h.runSteps(4);
    Game& g = *h.game();
    g.frameRecorderOn = 0;
    for (auto _ : state) h.tick();
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(RaceFrame)->Apply(iterations);

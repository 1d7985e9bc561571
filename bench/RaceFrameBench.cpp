// The race frame in each of the six cities: a harness race over the built data
// set (8 racers, the city's traffic, the far chase) with the player's car driven
// by the lap driver to the middle of its second lap (mid-race), then one tick per
// iteration, each a simulation step and one rendered frame.
// bench/callgrind-race-frame.sh counts the instructions inside RaceScene::render
// per frame and splits them into the 3D frame (Track::drawScene) and the rest.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "bench/BenchRace.h"
#include "race/Camera.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// Under callgrind started with --instr-atstart=no, the long run to mid-race goes
// uninstrumented (fast, and no per-frame dumps of it); counting starts here.
void startInstrumentation() {
#ifdef CALLGRIND_START_INSTRUMENTATION
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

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
    h.setDriver(lapDriver());
    const auto lapped = [](const RaceHarness& hh) { return hh.race()->playerCar()->laps >= 1; };
    if (!h.runUntil(lapped, 20000) || !h.runSteps(h.race()->playerCar()->lastLapSteps / 2)) {
        state.SkipWithError("the player's car did not reach mid-race");
        return;
    }
    h.race()->setCameraViewMode(kCameraChaseFar);
    h.race()->camera.focalLength = Camera::kDefaultFocalLength;
    h.runSteps(4);
    Game& g = *h.game();
    g.frameRecorderOn = 0;
    startInstrumentation();
    for (auto _ : state) h.tick();
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(RaceFrame)->Apply(iterations);

// The traffic's cost per simulation step: Track::placeTraffic with all twenty
// entries of its ten segments placing cars, on the first city's built track
// (TrafficPlaceBuilt) and on a ring of 4,000 segments (TrafficPlaceLongRing): the
// cost must not grow with the ring. bench/callgrind-traffic.sh counts the
// instructions per call inside korvaneMeasuredPlaceTraffic.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "tests/world/TrafficFixture.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

void iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
}

// Every entry of both tables names a car, so each step places twenty.
void fillTables(Track& t) {
    for (int table = 0; table < 2; ++table) {
        auto& entries = t.spawnTables[table];
        for (size_t s = 0; s < entries.size(); ++s)
            entries[s] = static_cast<uint32_t>(1 + 8 * table + s % 8);
    }
}

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredPlaceTraffic(Track& t, int32_t start,
                                                                      int32_t clock) {
    t.placeTraffic(start, clock, clock - 256);
}

namespace {

void runPlacement(benchmark::State& state, Track& t) {
    int32_t step = 1000;
    for (auto _ : state) {
        const int32_t start = t.wrapSegment(step / 6);
        korvaneMeasuredPlaceTraffic(t, start, 256 * step);
        ++step;
        benchmark::DoNotOptimize(t.trafficCars[0]->position);
    }
    state.SetItemsProcessed(state.iterations());
}

void TrafficPlaceBuilt(benchmark::State& state) {
    Track t(0, 8, 1, false);
    if (!t.loaded() || !t.trafficEnabled) {
        state.SkipWithError("the built data set has no traffic on the first city's track");
        return;
    }
    fillTables(t);
    runPlacement(state, t);
}

void TrafficPlaceLongRing(benchmark::State& state) {
    std::unique_ptr<Track> t = trafficfixture::circle(4000, 120000);
    trafficfixture::setUpTraffic(*t, 0, 240);
    fillTables(*t);
    runPlacement(state, *t);
}

}  // namespace

BENCHMARK(TrafficPlaceBuilt)->Apply(iterations);
BENCHMARK(TrafficPlaceLongRing)->Apply(iterations);

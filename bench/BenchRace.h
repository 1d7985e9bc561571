// A harness race over the built data set for the race benchmarks, in a data
// folder of its own, one simulation step and one frame per tick.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchDataFolder.h"
#include "tests/race/harness/RaceHarness.h"

struct BenchRace {
    BenchDataFolder data;
    std::unique_ptr<RaceHarness> harness;

    // Starts the game, loads the race and runs `steps` steps; false (the benchmark
    // skipped with the reason) when any of it fails.
    bool start(benchmark::State& state, const RaceHarness::RaceChoice& choice, int steps) {
        RaceHarness::Options o;
        o.dataFolder = data.path;
        o.tickMs = 63;
        o.soundOn = false;
        harness = std::make_unique<RaceHarness>(o);
        if (data.path.empty() || !harness->startUp()) {
            state.SkipWithError("no race: build the data set first");
            return false;
        }
        if (!harness->loadRace(choice) || !harness->runSteps(steps)) {
            state.SkipWithError("the race did not load");
            return false;
        }
        return true;
    }
};

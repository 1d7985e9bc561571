// One whole simulation step of a harness race on the first built city: 8 racers
// driven by the computer (the player's car too, as under a caption), the city's
// traffic and contacts, and three pursuers kept active (a patrol car, the motorbike
// and the cop car). One tick per iteration, each one step and one frame;
// bench/callgrind-drivers.sh counts the instructions inside RaceScene::step.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "bench/BenchRace.h"
#include "race/RaceScene.h"
#include "tests/race/harness/RaceHarness.h"
#include "world/Car.h"

namespace {

int activePursuers(const RaceScene& race) {
    int n = 0;
    for (const auto& p : race.pursuers)
        if (p && !(p->flags & kCarInactive)) ++n;
    return n;
}

}  // namespace

static void DriversRaceStep(benchmark::State& state) {
    RaceHarness::RaceChoice c;
    c.laps = 9;
    BenchRace bench;
    if (!bench.start(state, c, 200)) return;
    RaceHarness& h = *bench.harness;
    h.game()->frameRecorderOn = 0;
    RaceScene& race = *h.race();
    for (auto _ : state) {
        race.captionTimer = 2;  // the computer drives the player's car
        race.captionLength = 32;
        Car& p = *race.playerCar();
        if (activePursuers(race) < 3 && !(p.flags & kCarBusted))
            for (int32_t level : {4, 3, 6}) p.onWantedLevelUp(level);
        h.tick();
    }
    state.counters["pursuers"] = activePursuers(race);
    state.SetItemsProcessed(state.iterations());  // steps
}
BENCHMARK(DriversRaceStep)->Unit(benchmark::kMicrosecond)->Apply(benchIterationsFromEnv);

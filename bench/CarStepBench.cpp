// The car step of a race for eight cars under the scripted driver on the first
// city's built track: Car::update and Car::stepMotion of every car (the driver's
// own choice of bits is outside the measured calls). One iteration is one step of
// all eight. bench/callgrind-cars.sh counts the instructions per car step of each
// of the two in korvaneMeasuredCarUpdate and korvaneMeasuredCarMotion.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "tests/world/DriveHarness.h"
#include "tools/gen/VehicleHandling.h"

namespace {

struct EightCars {
    std::unique_ptr<drive::DriveRace> race;
    drive::ScriptedDriver drivers[8];
    int32_t bits[8] = {};
    EightCars() {
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
        race = std::make_unique<drive::DriveRace>(0, false);
        for (int slot = 0; slot < 8 && race->loaded(); ++slot) {
            const vehicle::Handling& h = vehicle::handlingTable()[slot];
            race->addCar(slot, h.model, h.file);
        }
        ArchiveIndex::discard();
        host::setDataRoot("");
    }
};

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredCarUpdate(Car& c, int32_t bits, Track& t,
                                                                   const RaceCarList& cars) {
    c.update(bits, t, cars);
}

extern "C" __attribute__((noinline)) void korvaneMeasuredCarMotion(Car& c, Track& t) {
    c.stepMotion(t);
}

namespace {

void BM_CarStep(benchmark::State& state) {
    EightCars k;
    if (!k.race->loaded()) {
        state.SkipWithError("no built data: build the data set first");
        return;
    }
    Track& t = k.race->track();
    RaceCarList& cars = k.race->cars();
    for (auto _ : state) {
        for (int i = 0; i < cars.size(); ++i)
            if (Car* c = cars.at(i)) {
                c->beginContactStep();
                k.bits[i] = k.drivers[i](*c, t);
            }
        for (int i = 0; i < cars.size(); ++i)
            if (Car* c = cars.at(i)) korvaneMeasuredCarUpdate(*c, k.bits[i], t, cars);
        for (int i = 0; i < cars.size(); ++i)
            if (Car* c = cars.at(i))
                if (!(c->flags & kCarInactive)) korvaneMeasuredCarMotion(*c, t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8);
    state.counters["lapsOfCar0"] = cars.at(0) ? cars.at(0)->laps : 0;
}

void iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CarStep)->Apply(iterations);

}  // namespace

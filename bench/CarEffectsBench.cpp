// The player's car effects at their fullest, queued for one frame (98 skid-mark
// faces, full spark pools, both light trails, the speed streaks, the neon), and
// the snow's 1,000 flakes drawn over a frame. The car is built from the data set
// the build wrote (build/data beside the executable). bench/callgrind-effects.sh
// counts the instructions per frame in korvaneMeasured*.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveIndex.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "platform/HostFiles.h"
#include "tools/gen/CarDescriptions.h"
#include "world/Car.h"
#include "world/CarEffects.h"
#include "world/NeonGlow.h"
#include "world/SkidMarks.h"
#include "world/Snow.h"
#include "world/SparkPool.h"

namespace {

// Two fixtures load a car while the data root points at the built archives, then clear the root
// before anything is timed. FullEffects also fills the skid marks, sparks and trails by hand, and
// its measured function queues them into a scene that is begun afresh for each iteration.
// SnowFrame hands a moving car and a bare pixel buffer to the snow. Each benchmark checks its
// fixture before the loop, because the measured functions dereference the car without a test.
void iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    b->Unit(benchmark::kMicrosecond);
}

// The archive index is discarded at each change of root, so that later look-ups do not go by an
// index made for the former folder.
void useBuiltData(bool on) {
    host::setDataRoot(on ? std::string(KORVANE_BINARY_DIR) + "/data" : std::string());
    ArchiveIndex::discard();
}

// When something fails to load, the constructor stops early and leaves the effects unfilled;
// ready() must be asked before the fixture is used.
struct FullEffects {
    std::unique_ptr<Car> car;
    Scene scene;
    uint32_t seed = 1;
    FullEffects() {
        useBuiltData(true);
        // Params receives bare pointers into these two strings, so they must live until
        // Car::create has returned.
        const std::string name = defaultCarLooks()[0].model, path = "cars\\" + name + ".cfg";
        Car::Params p;
        p.modelName = name.c_str();
        p.carFilePath = path.c_str();
        car = Car::create(nullptr, p);
        if (car) {
            car->createEffects();
            car->neon.reset(careffects::makeNeon(-car->halfWidth(), car->halfWidth(),
                                                 -car->frontExtent(), car->rearExtent(), 5));
        }
        // The root is cleared before the early return, so a failed load does not leave it on the
        // built data.
        useBuiltData(false);
        if (!ready()) return;
        // 50 segments of both wheel pairs fill the face ring; sparks fill both pools.
        car->skidBits = 1;
        // The car moves 30 units a call, from z 0 to -1770, ten calls more than the 50 segments
        // need. It is then left one step further on, at -1800.
        for (int i = 0; i < 60; ++i) {
            car->position = Vec3(0, 0, -30 * i);
            car->addSkidMarks(Matrix34::identity(), 0, 0, 0);
        }
        car->position = Vec3(0, 0, -1800);
        // The comma makes both expressions the loop's body. The life is set after the initialiser,
        // so that the fixed value stands whatever that one chose.
        for (SmallSpark& s : car->sparks->smallSparks)
            SparkPool::initSmallSpark(s, Vec3(20, 10, -40), Vec3(1, 0, -1), seed), s.life = 5;
        for (BigSpark& s : car->sparks->bigSparks)
            SparkPool::initBigSpark(s, Vec3(-20, 10, 40), Vec3(-1, 0, -1), seed,
                                    car->sparks->bigTexture),
                s.life = 9;
        car->boostTimer = 50;
        car->nitroLevel = 2;
        car->trailLevel = 2;
        car->trailCountdown = 30;
    }
    bool ready() const {
        // The order matters: car is tested before its members and neon before its texture, so a
        // failed load gives false and not a null dereference.
        return car && car->model && car->skidMarks && car->sparks && car->lightTrails &&
               car->speedTrail && car->neon && car->neon->texture;
    }
};

}  // namespace

// Two matrices are pushed and popped in turn: the shadow matrix holds for the neon, the part
// matrix for the sparks and trails, and the skid marks go in before either. Every push needs its
// pop, or the matrices would pile up in the queue. C linkage and noinline keep a plain symbol by
// which the instructions can be counted.
extern "C" __attribute__((noinline)) void korvaneMeasuredCarEffects(FullEffects& f) {
    Car& car = *f.car;
    car.skidMarks->submit(f.scene);
    car.pushShadowMatrix(f.scene, Matrix34::identity(), 0);
    car.neon->submit(f.scene);
    f.scene.queue->popMatrix();
    car.pushPartMatrix(f.scene, Matrix34::identity(), 0, 0, 0, Vec3());
    car.updateSparks(f.scene, true, false, f.seed);
    car.drawNitroTrails(f.scene, false);
    f.scene.queue->popMatrix();
}

static void CarEffects(benchmark::State& state) {
    FullEffects f;
    if (!f.ready()) {
        state.SkipWithError("the car did not load: build the data set first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The frame is begun with the clock stopped, so only the queueing is timed. The camera
        // stands at z -1400, 400 units from the car at -1800.
        f.scene.beginFrame(Vec3(0, 150, -1400), 0, 0, 0);
        state.ResumeTiming();
        korvaneMeasuredCarEffects(f);
    }
}
BENCHMARK(CarEffects)->Apply(iterations);

namespace {
struct SnowFrame {
    std::unique_ptr<Snow> snow;
    std::unique_ptr<Car> car;
    // The pixels must be declared before the surface: members are initialised in declaration
    // order, and the surface takes the buffer's address.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320);
    Surface surface{pixels.data(), 240, 320};
    SnowFrame() {
        useBuiltData(true);
        snow = std::make_unique<Snow>(7);
        const std::string name = defaultCarLooks()[0].model, path = "cars\\" + name + ".cfg";
        Car::Params p;
        p.modelName = name.c_str();
        p.carFilePath = path.c_str();
        car = Car::create(nullptr, p);
        useBuiltData(false);
        if (car) car->speed = car->topSpeed / 2;
    }
};
}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredSnow(SnowFrame& s) {
    s.snow->updateAndDraw(s.surface, s.car.get());
}

static void SnowFlakes(benchmark::State& state) {
    SnowFrame s;
    // The snow object is made in any case, so a failed load of its pictures shows only in the
    // sprite count.
    if (!s.car || s.snow->sprites->sprites.size() < 7) {
        state.SkipWithError("the snow or the car did not load: build the data set first");
        return;
    }
    for (auto _ : state) {
        korvaneMeasuredSnow(s);
        benchmark::DoNotOptimize(s.pixels[0]);
    }
}
BENCHMARK(SnowFlakes)->Apply(iterations);

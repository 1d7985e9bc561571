// The garage front end over the built data set, reached as a player reaches it
// (the title menu's Career action in a harness run): a garage frame with the
// heaviest built car at presets 0 (car select) and 8 (the tuning shop's paint
// view); the city select's globe drawn and its two maps built; the race select's
// track map pass. bench/callgrind-garage.sh counts the instructions of each part
// (the room and car passes, the band copy, the keyed blend, the globe per disc
// pixel).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Game.h"
#include "bench/BenchDataFolder.h"
#include "frontend/EarthGlobe.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/GarageView.h"
#include "frontend/RootFrame.h"
#include "gfx/Surface.h"
#include "gfx/VectorMesh.h"
#include "platform/Host.h"
#include "tests/race/harness/RaceHarness.h"
#include "world/Car.h"

namespace {

void press(RaceHarness& h, uint32_t vk) {
    h.host().postKey(true, vk);
    h.tick();
    h.host().postKey(false, vk);
    h.tick();
}

// The garage as the title's Career action opens it, with the heaviest built car.
struct Garage {
    BenchDataFolder data;
    std::unique_ptr<RaceHarness> harness;
    FrontEndScreen* screen = nullptr;
    bool open() {
        RaceHarness::Options o;
        o.dataFolder = data.path;
        o.soundOn = false;
        harness = std::make_unique<RaceHarness>(o);
        if (data.path.empty() || !harness->startUp()) return false;
        Game& g = *harness->game();
        g.profile.careerLevel = 26;
        g.refreshUpgradeLocks();
        press(*harness, host::VkDown);
        press(*harness, host::VkSpace);
        for (int i = 0; i < 3000 && !(g.state == kStateMenu && g.rootFrame); ++i) harness->tick();
        if (g.state != kStateMenu || !g.rootFrame || g.rootFrame->pages.empty()) return false;
        screen = dynamic_cast<FrontEndScreen*>(g.rootFrame->pages.back());
        if (!screen || !screen->view) return false;
        int heaviest = 0, faces = -1;
        for (int m = 0; m < 9; ++m) {
            g.raceCar = m;
            screen->selectCar(0);
            harness->tick();
            if (screen->view->car && screen->view->car->model &&
                screen->view->car->model->faceCount > faces) {
                faces = screen->view->car->model->faceCount;
                heaviest = m;
            }
        }
        g.raceCar = heaviest;
        screen->selectCar(0);
        for (int i = 0; i < 4; ++i) harness->tick();
        return screen->view->car != nullptr;
    }
    Game& game() { return *harness->game(); }
    FrontEndMenu& menu() { return *screen->menu; }
};

void iterations(benchmark::internal::Benchmark* b) {
    benchIterationsFromEnv(b);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredGarageFrame(GarageView& view,
                                                                     Surface& surface) {
    view.draw(&surface);
}
extern "C" __attribute__((noinline)) void korvaneMeasuredGlobe(const EarthGlobe& globe,
                                                               Surface& surface) {
    globe.draw(surface);
}
extern "C" __attribute__((noinline)) void korvaneMeasuredGlobeMaps(EarthGlobe& globe) {
    globe.buildSphereMap();
    globe.buildTextureMap();
}
extern "C" __attribute__((noinline)) void korvaneMeasuredTrackMap(FrontEndMenu& menu,
                                                                  Surface& surface) {
    menu.drawTrackMap(surface, 193, 240, 94, 40, -15);
}

static void GarageFrame(benchmark::State& state) {
    Garage garage;
    if (!garage.open()) {
        state.SkipWithError("no garage: build the data set first");
        return;
    }
    const int preset = static_cast<int>(state.range(0));
    garage.menu().setScreen(preset == 8 ? FrontEndMenu::kTuningShop : FrontEndMenu::kCarSelect);
    GarageView& view = *garage.screen->view;
    view.camera.moveTo(preset, 1);
    Surface& surface = *garage.game().surface;
    view.draw(&surface);
    for (auto _ : state) {
        korvaneMeasuredGarageFrame(view, surface);
        // The turntable turns on its own; the pose stays the preset's.
        view.camera.moveTo(preset, 1);
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(GarageFrame)->Arg(0)->Arg(8)->Apply(iterations);

static void GlobeDraw(benchmark::State& state) {
    Garage garage;
    if (!garage.open()) {
        state.SkipWithError("no garage: build the data set first");
        return;
    }
    garage.menu().setScreen(FrontEndMenu::kCitySelect);
    EarthGlobe& globe = *garage.menu().globe;
    globe.destX = 60;
    globe.destY = 45;
    std::vector<uint16_t> px(240 * 320);
    Surface surface(px.data(), 240, 320);
    int discPixels = 0;
    for (int32_t s : globe.sphereMap) discPixels += s != EarthGlobe::kOutside;
    int k = 0;
    for (auto _ : state) {
        globe.yaw = (k += 8) & 2047;
        korvaneMeasuredGlobe(globe, surface);
    }
    state.counters["disc pixels"] = discPixels;
    state.SetItemsProcessed(state.iterations() * discPixels);
}
BENCHMARK(GlobeDraw)->Apply(iterations);

static void GlobeMaps(benchmark::State& state) {
    Garage garage;
    if (!garage.open()) {
        state.SkipWithError("no garage: build the data set first");
        return;
    }
    EarthGlobe globe;
    for (auto _ : state) korvaneMeasuredGlobeMaps(globe);
}
BENCHMARK(GlobeMaps)->Apply(iterations);

static void TrackMapPass(benchmark::State& state) {
    Garage garage;
    if (!garage.open()) {
        state.SkipWithError("no garage: build the data set first");
        return;
    }
    Game& g = garage.game();
    FrontEndMenu& m = garage.menu();
    g.raceCity = static_cast<int>(state.range(0));
    m.setScreen(FrontEndMenu::kRaceSelect);
    Surface& surface = *g.surface;
    for (auto _ : state) {
        ++m.frameCounter;
        korvaneMeasuredTrackMap(m, surface);
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(TrackMapPass)->DenseRange(0, 5)->Apply(iterations);

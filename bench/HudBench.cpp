// The race HUD's cost per frame over the built data: a mid-race HUD (wanted bar, two
// pop-ups, boost icon, markers over three cars, a pursuer arrow, nitro bar, rev
// counter, speed, counters, minimap, turn sign and message) drawn into a 240 x 320
// frame, and the letterbox caption. bench/callgrind-hud.sh counts the instructions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "gfx/FontRegistry.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "race/RaceHud.h"
#include "world/RaceEvents.h"

namespace {

// With KORVANE_BENCH_ITERATIONS set, each run makes exactly that many iterations, so instruction
// counts can be compared between runs. Without it, the library picks a count from the timing.
benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

// A ring of 120 segments, 400 units apart, for the minimap.
std::vector<Minimap::Edges> ring() {
    // The circle's centre lies at x = -7600, which puts segment 0 at the origin, with edges at x =
    // -700 and x = 700. A radius of 7,600 gives a circumference of about 47,750, or some 398 units
    // for each of the 120 segments.
    std::vector<Minimap::Edges> edges;
    for (int i = 0; i < 120; ++i) {
        const int32_t a = i * kFullTurn / 120;
        const int64_t r = 7600;
        const int32_t x = static_cast<int32_t>(r * fixCos(a) / kUnit) - 7600;
        const int32_t z = static_cast<int32_t>(r * fixSin(a) / kUnit);
        // The offset points along the radius, so the first point of each pair is the inner edge
        // and the second the outer one, 1,400 units apart.
        const int32_t ox = fixCos(a) * 700 / kUnit, oz = fixSin(a) * 700 / kUnit;
        edges.push_back({Vec3(x - ox, 0, z - oz), Vec3(x + ox, 0, z + oz)});
    }
    return edges;
}

// Surface is built from the address of the pixel vector, so pixels must stay declared before it.
// The view holds plain pointers to the scene, texts, events and thresholds of this same object, so
// a HudFrame has to stay where it was built.
struct HudFrame {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320, 0x4208);
    Surface surface{pixels.data(), 240, 320};
    Scene scene{240, 320};
    LanguageTexts texts;
    RaceEvents events;
    int32_t thresholds[6] = {100, 200, 300, 400, 500, 600};
    RaceHud hud;
    HudView view;

    HudFrame() {
        // The old context goes before anything is loaded, so each benchmark sets up its own fonts
        // and texts instead of relying on what an earlier one left.
        AppContext::destroy();
        FontRegistry::get()->loadStandardFonts(&surface, false);
        loadLanguage(0, texts);
        hud.loadResources(&surface);
        hud.resetPopups(240, &texts);
        hud.minimap->setRoad(ring());
        scene.beginFrame(Vec3(0, 0, 0), 0, 0, 0);
        view.scene = &scene;
        view.texts = &texts;
        view.events = &events;
        view.wantedThresholds = thresholds;
        view.raceSteps = 400;
        view.player.place = 4;
        view.player.lapsDone = 1;
        view.player.rpm = 6000;
        view.player.speed = 120;
        view.player.topSpeed = 140;
        view.player.shownTopSpeed = 210;
        view.player.nitro = 1152;
        view.player.boostTimer = 20;
        view.player.wantedLevel = 2;
        // 250 lies halfway between thresholds[1] = 200 and thresholds[2] = 300, in keeping with
        // the wanted level of 2 above.
        view.player.wantedPoints = 250;
        for (int32_t& t : view.turns) t = -3300;
        // Slot 0 is left as it is. Slots 1 to 3 take places 1 to 3, ahead of the player's fourth,
        // at x = -40, 40 and 120 and z = -450, -600 and -750.
        for (int i = 1; i <= 3; ++i) {
            view.racers[i].present = true;
            view.racers[i].place = i;
            view.racers[i].position = Vec3(-120 + 80 * i, -40, -300 - 150 * i);
        }
        view.pursuers[4].present = true;
        view.pursuers[4].policeUnit = 1;
        // Positive z is the opposite side of the camera from the three racers, which gives the HUD
        // a pursuer to point an arrow at.
        view.pursuers[4].position = Vec3(0, 0, 900);
    }
    ~HudFrame() { AppContext::destroy(); }

    // The same moment every frame: a shining pop-up and a resting message.
    void moment() {
        // Both amounts are pushed again only once the list is empty, so pop-ups cannot pile up
        // over a long run.
        if (hud.moneyPopups->count == 0) {
            hud.moneyPopups->push(1250, 1);
            hud.moneyPopups->push(-300, 1);
        }
        events.messagePending = 1;
        events.messages[0] = 650;
        // Setting the age back to 12 on each frame keeps the message at one point of its life,
        // however many frames are drawn.
        events.messageAge = 12;
        view.lapTimePopup = 0;
    }
};

}  // namespace

// C linkage and noinline keep this a separate function with a plain symbol name, so a profiler can
// count the drawing apart from the moment() call before it.
extern "C" __attribute__((noinline)) void korvaneMeasuredHudFrame(RaceHud& hud, Surface& surface,
                                                                  HudView& view) {
    hud.draw(surface, view);
}

extern "C" __attribute__((noinline)) void korvaneMeasuredCaption(RaceHud& hud, Surface& surface,
                                                                 const char* text) {
    hud.drawLetterboxCaption(surface, 20, 40, text, true, 1700, 3, 240, 320);
}

static void HudFrameMidRace(benchmark::State& state) {
    HudFrame f;
    for (auto _ : state) {
        f.moment();
        korvaneMeasuredHudFrame(f.hud, f.surface, f.view);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}
BENCHMARK(HudFrameMidRace)->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

static void HudCaption(benchmark::State& state) {
    HudFrame f;
    // The text is looked up once, outside the loop, so that only the caption's drawing is
    // measured. It is the same text id that moment() uses for its message.
    const char* text = f.texts.get(650);
    for (auto _ : state) {
        korvaneMeasuredCaption(f.hud, f.surface, text);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}
BENCHMARK(HudCaption)->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

// The menus' per-tick cost over the built data: one root-frame tick (keys, update,
// draw into the frame's buffer, copy to the back buffer) with a titled list of eight
// items and both soft-key labels, and one pop-up frame draw (snapshot, dim, box and
// seven choices). bench/callgrind-menus.sh counts the instructions of each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "frontend/PopupFrame.h"
#include "frontend/PopupPage.h"
#include "frontend/RootFrame.h"
#include "frontend/TitledListPage.h"
#include "gfx/Surface.h"
#include "platform/Host.h"

namespace {

benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

// A Game with its texts and menu fonts, as the front end has them.
Game* makeGame() {
    AppContext::destroy();
    gPlatform = Platform();
    gPlatform.backBuffer = backBuffer;
    Game* game = new Game(gPlatform);
    gPlatform.game = game;
    loadLanguage(0, game->texts);
    game->reloadStandardFonts(true);
    return game;
}

const char* const kItems[8] = {"Career",   "Quick race", "Garage",  "Tuning shop",
                               "Car park", "Options",    "Records", "Leave"};

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredRootFrameTick(Game& game, int tick) {
    // The focus walks down the list: a press every fourth tick, its release two later.
    if (tick % 4 == 0) gPlatform.keys.onKey(true, host::VkDown);
    if (tick % 4 == 2) gPlatform.keys.onKey(false, host::VkDown);
    game.dispatchMenuKeys(game.rootFrame, true);
    game.drawRootFrame();
}

extern "C" __attribute__((noinline)) void korvaneMeasuredPopupFrameDraw(PopupFrame& frame,
                                                                        Surface& surface) {
    frame.draw(&surface);
}

static void RootFrameTick(benchmark::State& state) {
    Game* game = makeGame();
    game->frontEndPageFactory = [](RootFrame& f) {
        auto* page = new TitledListPage(&f);
        page->titleLabel->setText("GARAGE", false);
        for (const char* item : kItems) page->list->addItem(item);
        page->list->items->select(page->list->items->children[0]);
        f.setLeftLabel(getText(605));
        f.setRightLabel(getText(551));
        return page;
    };
    game->createRootFrame();
    int tick = 0;
    for (auto _ : state) {
        korvaneMeasuredRootFrameTick(*game, tick++);
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // ticks
    AppContext::destroy();
}
BENCHMARK(RootFrameTick)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

static void PopupFrameDraw(benchmark::State& state) {
    Game* game = makeGame();
    std::vector<uint16_t> race(240 * 320);
    for (size_t i = 0; i < race.size(); ++i) race[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
    auto frame = std::make_unique<PopupFrame>(race.data());
    auto* page = new PopupPage("", frame.get());
    page->titleLabel->setText("PAUSED", false);
    page->titleLabel->fixedHeight = 18;
    const char* choices[7] = {"Resume", "Restart", "Options", "Help", "Camera", "Music", "Quit"};
    for (const char* c : choices) page->addChoice(c, 0);
    page->select(page->choices[0]);
    frame->pushPage(page, true);
    frame->update();
    Surface& surface = *game->surface;
    surface.setBuffer(race.data(), 240, 320);  // the race draws its pop-ups on its own picture
    for (auto _ : state) {
        korvaneMeasuredPopupFrameDraw(*frame, surface);
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // draws
    surface.setBuffer(backBuffer, 240, 320);
    frame.reset();
    AppContext::destroy();
}
BENCHMARK(PopupFrameDraw)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

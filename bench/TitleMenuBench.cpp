// The title menu drawn over a race frame, as every frame of the attract race draws
// it: the root page with its dimming, logos, six items, the selection bar and the
// soft keys, from the builder's banks and the English texts. Under callgrind
// (bench/callgrind-title.sh) it counts only inside korvaneMeasuredTitleMenu.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "frontend/SharedMenu.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "tools/LanguageWriter.h"
#include "tools/gen/FrontEndBanks.h"
#include "tools/gen/LanguageContent.h"
#include "tools/gen/TitleMenuBanks.h"

namespace {

std::unique_ptr<SpriteBank> load(const BspBank& b) {
    const std::vector<uint8_t> bytes = writeBsp(b);
    auto bank = std::make_unique<SpriteBank>();
    bank->loadFromBytes(bytes.data(), bytes.size());
    return bank;
}

benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

}  // namespace

extern "C" __attribute__((noinline)) void korvaneMeasuredTitleMenu(SharedMenu& menu,
                                                                   Surface& surface) {
    menu.draw(surface);
}

static void TitleMenuOverRaceFrame(benchmark::State& state) {
    AppContext::destroy();
    gPlatform = Platform();
    gPlatform.backBuffer = backBuffer;
    auto* game = new Game(gPlatform);
    gPlatform.game = game;
    std::vector<LanguageFileOut> files;
    std::vector<std::string> errors;
    buildLanguageFiles(textSourceFolder(), files, errors);
    game->texts.parse(files.at(0).bytes);
    game->state = kStateRace;
    game->attractRace = 1;
    SharedMenu& menu = *AppContext::sharedMenu();
    menu.menuSheet = load(makeMenuBank());
    menu.selectionSheet = load(makeSelectionBar());
    menu.fontBig = std::make_unique<SpriteFont>(load(makeBigFont()));
    menu.fontBig->bank->letterSpacing = -1;
    menu.softKeySheet = load(makeSoftKeyIcons());
    menu.softKeySheet->currentPalette = 1;
    menu.arrowSheet = load(makeMenuArrows());
    // A race frame under the menu: the splash, presented again before every draw.
    std::vector<uint16_t> frame(kScreenWidth * kScreenHeight);
    Surface frameSurface(frame.data(), kScreenWidth, kScreenHeight);
    load(makeSplashBank())->drawSprite(frameSurface, 0, 0, 0);
    for (auto _ : state) {
        std::memcpy(backBuffer, frame.data(), frame.size() * sizeof(uint16_t));
        korvaneMeasuredTitleMenu(menu, *game->surface);
        benchmark::DoNotOptimize(backBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // frames
    AppContext::destroy();
    gPlatform.game = nullptr;
}
BENCHMARK(TitleMenuOverRaceFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

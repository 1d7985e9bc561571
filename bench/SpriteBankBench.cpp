// Cost of the sprite-bank draws the screens make every frame: the full-screen
// splash (opaque RGB565), the logo (RGB565 with alpha) and a line of outlined
// 4-bit text, plain and with a colour effect and bank alpha.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "tools/gen/FrontEndBanks.h"
#include "tools/gen/LogoBank.h"
#include "tools/gen/SpriteFontBanks.h"

namespace {

// pixels has to stay declared before surface: members are initialised in declaration order, and
// surface is given the address of the filled buffer.
struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320, 0x4208);
    Surface surface{pixels.data(), 240, 320};
};

// Writes the bank to bytes in memory and parses them again, so the benchmarks draw from a loaded
// bank without touching the disk.
std::unique_ptr<SpriteBank> load(const BspBank& b) {
    const std::vector<uint8_t> bytes = writeBsp(b);
    auto bank = std::make_unique<SpriteBank>();
    bank->loadFromBytes(bytes.data(), bytes.size());
    return bank;
}

void BM_SplashFullScreen(benchmark::State& state) {
    Screen s;
    auto bank = load(makeSplashBank());
    for (auto _ : state) {
        bank->drawSprite(s.surface, 0, 0, 0);
        // Makes the buffer count as used, so the compiler can't drop the drawing as dead work.
        benchmark::DoNotOptimize(s.pixels.data());
    }
    // Each pass counts 240 * 320 = 76,800 items, so the rate reads as pixels per second.
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_SplashFullScreen);

void BM_Logo(benchmark::State& state) {
    Screen s;
    auto bank = load(makeMakerLogo());
    bank->colourEffect = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Nothing restores the background between passes, so from the second one on the logo is
        // drawn over its own earlier output.
        bank->drawSprite(s.surface, 120, 160, 0);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_Logo)->Arg(0)->Arg(1);

void BM_OutlinedTextLine(benchmark::State& state) {
    Screen s;
    auto bank = load(makeOutlineFont(true));
    bank->alpha = static_cast<int16_t>(state.range(0));
    const char* text = "Race 3: $12,500 - 1st place!";
    for (auto _ : state) {
        bank->drawText(s.surface, 120, 150, text, kSpriteCentreX);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_OutlinedTextLine)->Arg(15)->Arg(8);

void BM_WrapParagraph(benchmark::State& state) {
    auto bank = load(makeOutlineFont(false));
    const char* text =
        "Win races to earn money and raise your career level: each level opens new cars, "
        "cities, races and tuning parts for your garage.";
    // Kept outside the loop so that its storage can be reused from pass to pass.
    std::string out;
    for (auto _ : state) {
        bank->wrapText(text, out, 200, true);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WrapParagraph);

}  // namespace

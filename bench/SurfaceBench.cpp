// Cost of the 2D surface's full-screen operations and of the HUD's typical draws on a
// 240 x 320 buffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gfx/RawImage.h"
#include "gfx/RawImageLines.h"
#include "gfx/Surface.h"
#include "tools/FntWriter.h"
#include "tools/gen/SmallFont.h"

namespace {

struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(240 * 320, 0x4208);
    Surface surface{pixels.data(), 240, 320};
    // Runs after pixels and surface are initialised, so the surface exists when it takes ownership
    // of the font. The font is built from bytes in memory, once per Screen and outside the timed
    // loops.
    Screen() {
        auto font = std::make_unique<BitmapFont>();
        const std::vector<uint8_t> bytes = writeFnt(makeSmallFont());
        font->loadFromBytes(bytes.data(), bytes.size());
        surface.setFont(std::move(font));
    }
};

void BM_FillRectBlendFullScreen(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        // The buffer is not refilled between passes, so each blend starts from the previous
        // result.
        s.surface.fillRectBlend(0, 0, 240, 320, 0x001F, 7);
        benchmark::DoNotOptimize(s.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_FillRectBlendFullScreen);

void BM_DarkenHalf(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        s.surface.darkenHalf();
        benchmark::DoNotOptimize(s.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_DarkenHalf);

void BM_DrawRectSolidFullScreen(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        s.surface.drawRect(0, 0, 240, 320, 0x1234, kNoColour);
        benchmark::DoNotOptimize(s.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(BM_DrawRectSolidFullScreen);

void BM_DrawTextLine(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        // x = 120 is the middle of the 240-pixel width, the anchor for the centred line.
        s.surface.drawText(120, 100, "Lap 2/3  1:07.45  $12,500", 0xFFFF, kAlignCentre);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_DrawTextLine);

void BM_LineBlendDiagonal(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        // Runs between opposite corners: 239 and 319 are the last column and row of the buffer.
        s.surface.drawLineBlend(0, 0, 239, 319, 0x8FFF);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_LineBlendDiagonal);

void BM_LineAAMinimap(benchmark::State& state) {
    Screen s;
    // Made over the same pixels as the surface, and only once, so that the loop times the line
    // alone.
    RawImage frame(s.pixels.data(), 240, 320);
    for (auto _ : state) {
        // Both ends of the line lie within the rectangle spanned by the last two points: 10 and
        // 230 in 0..239, 200 and 260 in 180..319.
        drawLineAA(frame, {10, 200}, {230, 260}, {0, 180}, {239, 319}, 0x0FFF);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_LineAAMinimap);

}  // namespace

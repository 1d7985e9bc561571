// Drawing the menu images: a full-width paletted title bar and a run-coded selection
// bar blended over a 240 x 320 surface, as a list page draws them every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gfx/ImagePaletted.h"
#include "gfx/ImageTga.h"
#include "gfx/Surface.h"
#include "tools/DataRegistry.h"

namespace {

// Runs the menuImages generator in memory and returns a copy of the one file whose path matches
// exactly, backslashes included. An unknown path gives an empty vector. Each call runs the
// generator again, so it belongs outside the timed loop.
std::vector<uint8_t> builtImage(const char* path) {
    for (auto& [name, gen] : registeredGenerators()) {
        if (name != "menuImages") continue;
        DataSink sink;
        gen(sink);
        for (auto& f : sink.files())
            if (f.path == path) return f.bytes;
    }
    return {};
}

// The third and fourth values are the far edges, one past the last pixel: rect(32, 40, 176, 16)
// gives 32, 40, 208, 56 and then the size 176, 16.
ClipRect rect(int x, int y, int w, int h) {
    return {x, y, x + w, y + h, w, h};
}

void BM_PalettedTitleBar(benchmark::State& state) {
    const auto bytes = builtImage("ui\\menu\\toptitlebar.bmp");
    std::unique_ptr<PalettedImage> image(PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
    std::vector<uint16_t> px(240 * 320, 0x1234);
    Surface s(px.data(), 240, 320);
    const int opacity = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Opacity 15 takes the plain draw and the other argument, 8, the blend, so the two runs
        // compare both paths on the same picture.
        if (opacity == 15)
            image->draw(rect(0, 0, 240, 16), rect(0, 0, 240, 16), &s);
        else
            image->drawBlended(rect(0, 0, 240, 16), rect(0, 0, 240, 16), opacity, &s);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * 240 * 16);
}
BENCHMARK(BM_PalettedTitleBar)->Arg(15)->Arg(8);

void BM_RunCodedSelectionBar(benchmark::State& state) {
    const auto bytes = builtImage("ui\\menu\\submenubar_sel.tga");
    TgaImage image;
    image.loadFromBytes(bytes.data(), bytes.size());
    std::vector<uint16_t> px(240 * 320, 0x1234);
    Surface s(px.data(), 240, 320);
    for (auto _ : state) {
        // The surface is not reset between iterations, so each blend after the first works on the
        // previous result.
        image.drawBlended(ClipRect{}, rect(32, 40, 176, 16), 15, &s);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * 176 * 16);
}
BENCHMARK(BM_RunCodedSelectionBar);

}  // namespace

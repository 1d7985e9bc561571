// Mixing one output block (1,378 samples) with 0 to 8 active voices, 16-bit and
// 8-bit samples, at pitches that need interpolation.
#include <benchmark/benchmark.h>

#include <vector>

#include "sound/Mixer.h"

namespace {

void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool eightBit = state.range(1) != 0;
    std::vector<int16_t> d16(22050);
    std::vector<int8_t> d8(22050);
    // Both waves are ramps that climb by 37 a sample and wrap, from -10000 to 9999 in 16 bits and
    // from -100 to 99 in 8 bits.
    for (size_t i = 0; i < d16.size(); ++i) {
        d16[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
        d8[i] = static_cast<int8_t>((i * 37) % 200 - 100);
    }
    Mixer mixer(8);
    for (int v = 0; v < voices; ++v) {
        // The 8-bit data is passed in both cases; only the null 16-bit pointer sets the 8-bit runs
        // apart.
        mixer.setSample(v, eightBit ? nullptr : d16.data(), d8.data(), 22050, 22050);
        int32_t id = mixer.startVoice(v, true);
        mixer.setVoicePitch(id, 9000 + 1000 * v);
    }
    std::vector<int16_t> block(1378);
    for (auto _ : state) {
        // The length is given in bytes: 1,378 samples of two bytes make 2,756.
        mixer.mix(block.data(), block.size() * 2);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * block.size());
}
// Zero voices shows the fixed cost of a block, to be subtracted from the other figures.
BENCHMARK(BM_MixBlock)->ArgsProduct({{0, 1, 4, 8}, {0, 1}});

}  // namespace

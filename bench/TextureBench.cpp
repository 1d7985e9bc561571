// Decoding cost of a 256 x 256 texture in each packing the writer picks.
#include <benchmark/benchmark.h>

#include "gfx/Random.h"
#include "gfx/Texture.h"
#include "tools/TextureWriter.h"

namespace {

// The fixed seed gives the same texels on every run. Without runs each texel draws a new colour;
// with them a texel does so about one time in twelve, which makes stretches of some 12 equal
// texels.
std::vector<uint8_t> picture(int colours, bool runs) {
    Lcg lcg(42);
    std::vector<uint16_t> texels(256 * 256);
    uint16_t current = 1;
    for (auto& t : texels) {
        if (!runs || lcg.nextBelow(12) == 0) {
            // The largest index, 255, gives 0x0800 + 0x41 * 255 = 0x48BF, which still fits 16
            // bits.
            current = static_cast<uint16_t>(0x0800 +
                                            0x41 * lcg.nextBelow(static_cast<uint32_t>(colours)));
        }
        t = current;
    }
    return writeRleTexels(texels, 256, 256);
}

void decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    Texture t;
    for (auto _ : state) {
        // A new reader for each pass starts at the first byte again, while the Texture is reused.
        benchmark::DoNotOptimize(t.decode(ByteReader(file), nullptr, true, false));
        benchmark::DoNotOptimize(t.pixels);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BM_DecodePairs(benchmark::State& s) {
    decode(s, picture(16, false));
}
void BM_DecodeRuns16(benchmark::State& s) {
    decode(s, picture(16, true));
}
void BM_DecodeRuns64(benchmark::State& s) {
    decode(s, picture(64, true));
}
void BM_DecodeBytes(benchmark::State& s) {
    decode(s, picture(256, false));
}

}  // namespace

BENCHMARK(BM_DecodePairs);
BENCHMARK(BM_DecodeRuns16);
BENCHMARK(BM_DecodeRuns64);
BENCHMARK(BM_DecodeBytes);

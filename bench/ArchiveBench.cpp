// Opening data: decoding compressed archive entries and looking names up.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ArchiveIndex.h"
#include "core/ArchiveStream.h"
#include "tools/BarWriter.h"

namespace {

// Both timings run on data made in memory, so neither needs the built data set. One unpacks a
// compressed entry over and over into the same vector; the other searches a parsed directory of
// 1,000 names. Compressing, writing and parsing happen before the timed loops and are not
// measured.
std::vector<uint8_t> tableBytes(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t seed = 7;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // In each 64 bytes the first 48 follow i % 17 and the last 16 take the generator's top
        // byte, so the compressor meets both repeats and noise. The fixed seed gives the same
        // bytes on every run.
        v[i] = static_cast<uint8_t>((i % 64) < 48 ? i % 17 : seed >> 24);
    }
    return v;
}

void BM_DecodeCompressedEntry(benchmark::State& state) {
    const std::vector<uint8_t> entry = compressBarEntry(tableBytes(state.range(0)));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        decodeCompressedEntry(entry.data(), entry.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts bytes before compression, not the size of the packed entry.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeCompressedEntry)->Arg(16 << 10)->Arg(256 << 10);

void BM_DirectoryLookup(benchmark::State& state) {
    std::vector<BarInput> inputs;
    for (int i = 0; i < 1000; ++i)
        inputs.push_back(
            {"textures\\Texture_" + std::to_string(i) + ".rle", {1}, BarStorage::Stored});
    std::vector<uint8_t> bar = writeBar(inputs);
    ArchiveSlot slot;
    ByteReader header(bar);
    uint32_t d = header.u32(), e = header.u32();
    parseBarDirectory(bar.data() + kBarHeaderSize, d, e, slot.entries);
    // No return is needed here: after SkipWithError the timed loop runs no iterations.
    if (slot.entries.size() != 1000) state.SkipWithError("directory not parsed");
    // The names were written with a capital T, so this lower-case key is a hit only while the
    // directory disregards case.
    std::string key = "textures\\texture_517.rle";
    for (auto _ : state) benchmark::DoNotOptimize(slot.entries.find(key));
}
BENCHMARK(BM_DirectoryLookup);

}  // namespace

// Renderer benchmarks: every span filler at every texture width, in each
// instruction set's forms (SSE2 everywhere, AVX2 where the machine has it) and
// at two lengths, and whole triangles of three sizes. bench/callgrind-renderer.sh runs them under
// callgrind and turns the counts into instructions per pixel and per triangle;
// it counts only inside the korvaneMeasured* functions below.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Texture.h"

namespace {

constexpr int kRows = 320;

enum SpanKind { kFlat, kAffine, kPerspective, kAdditive, kShadow, kReflection, kSpanKinds };
const char* const kSpanNames[kSpanKinds] = {"flat",     "affine", "perspective",
                                            "additive", "shadow", "reflection"};

std::unique_ptr<Texture> benchTexture(int width) {
    auto t = std::make_unique<Texture>();
    t->allocate(width, width);
    uint32_t seed = 99;
    for (int i = 0; i < width * width; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // A keyed texture: about one texel in eight transparent.
        t->pixels[i] = (seed >> 29) == 0 ? 0 : static_cast<uint16_t>((seed >> 12) | 1);
    }
    return t;
}

// Fixed iteration counts make the callgrind figures exact; timing runs pick their own.
benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

}  // namespace

// One batch: a span of the given length on each of the 320 rows.
extern "C" __attribute__((noinline)) void korvaneMeasuredSpans(Rasterizer& r, int kind,
                                                               int length) {
    for (int row = 0; row < kRows; ++row) {
        const SpanEdge left{(row & 7) << 14, row << 14, row << 15, (1000 << 12) + row * 64};
        switch (kind) {
            case kFlat:
                r.spanFlat(row, left, length);
                break;
            case kAffine:
                r.spanAffine(row, left, length);
                break;
            case kPerspective:
                r.spanPerspective(row, left, length);
                break;
            case kReflection:
                r.spanAffine(row, left, length);
                break;
            case kAdditive:
                r.spanAdditive(row, left, length);
                break;
            default:
                r.spanShadow(row, left, length);
                break;
        }
    }
}

extern "C" __attribute__((noinline)) void korvaneMeasuredTriangle(Rasterizer& r, const Face& face,
                                                                  uint32_t flags) {
    r.drawTriangle(face, flags);
}

static void spanBench(benchmark::State& state, int kind, int width, int length, SpanIsa isa) {
    const SpanIsa before = spanIsaInUse();
    useSpanIsa(isa);
    Rasterizer r;
    auto tex = benchTexture(width);
    Rasterizer::bindTexture(tex.get(), r.texels);
    r.currentColour = 0x7BEF;
    // About 0.7 texel across and 0.2 down per pixel; a slowly changing inverse depth.
    r.gradientU = 46000;
    r.gradientV = 13000;
    if (kind == kPerspective) {
        r.gradientU = 46000 * 250 / 4096;
        r.gradientV = 13000 * 250 / 4096;
        r.gradientI = 40;
    }
    // The race's car body: about one texel in three mapped to a colour 30 rows down.
    std::vector<uint16_t> map(65536);
    uint32_t seed = 5;
    for (auto& m : map) {
        seed = seed * 1664525u + 1013904223u;
        m = (seed >> 30) == 0 ? static_cast<uint16_t>((seed >> 8) % 60000) : 0;
    }
    if (kind == kReflection) {
        r.shadeMode = 1;
        r.reflectionMap = map.data();
        r.reflectionMapSize = map.size();
    }
    for (auto _ : state) {
        if (kind == kShadow) r.clearShadowMarks();
        korvaneMeasuredSpans(r, kind, length);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows * length);
    useSpanIsa(before);
}

struct TriangleSize {
    const char* name;
    int x[3], y[3];
};
const TriangleSize kTriangleSizes[] = {
    {"small", {100, 108, 103}, {100, 104, 109}},   // about 40 pixels
    {"medium", {60, 120, 80}, {100, 130, 160}},    // about 1,500 pixels
    {"screen", {-20, 260, 100}, {-10, 140, 340}},  // about 38,000 pixels
};

static void triangleBench(benchmark::State& state, uint32_t flags, const TriangleSize& size) {
    Rasterizer r;
    auto tex = benchTexture(128);
    Vertex v[3];
    Face face;
    for (int i = 0; i < 3; ++i) {
        v[i].screenX = size.x[i];
        v[i].screenY = size.y[i];
        v[i].depth = 300 + 150 * i;
        face.corners[i] = {&v[i], size.x[i] * 12, size.y[i] * 12};
    }
    face.texture = tex.get();
    face.colour = 0xF800;
    for (auto _ : state) {
        korvaneMeasuredTriangle(r, face, flags);
        benchmark::ClobberMemory();
    }
}

static const bool registered = [] {
    const std::pair<const char*, SpanIsa> isas[] = {{"sse2", SpanIsa::Sse2},
                                                    {"avx2", SpanIsa::Avx2}};
    for (const auto& [isaName, isa] : isas) {
        if (isa == SpanIsa::Avx2 && !machineHasAvx2()) continue;
        for (int kind = 0; kind < kSpanKinds; ++kind) {
            for (int width : {32, 64, 128, 256}) {
                if ((kind == kFlat && width != 32) || (kind == kReflection && width != 256))
                    continue;
                for (int length : {3, 64}) {
                    const std::string name =
                        std::string("Span/") + isaName + "/" + kSpanNames[kind] + "/" +
                        (kind == kFlat ? std::string("-") : std::to_string(width)) + "/" +
                        std::to_string(length);
                    iterations(benchmark::RegisterBenchmark(name.c_str(), spanBench, kind, width,
                                                            length, isa));
                }
            }
        }
    }
    const std::pair<const char*, uint32_t> kinds[] = {
        {"flat", FaceFlag::kFlat}, {"affine", 0}, {"perspective", FaceFlag::kPerspective}};
    for (const auto& [kindName, flags] : kinds)
        for (const TriangleSize& size : kTriangleSizes) {
            const std::string name = std::string("Triangle/") + kindName + "/" + size.name;
            iterations(benchmark::RegisterBenchmark(name.c_str(), triangleBench, flags, size));
        }
    return true;
}();

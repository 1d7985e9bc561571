// Renderer benchmarks: every span filler at every texture width, and whole
// triangles of three sizes. bench/callgrind-renderer.sh runs them under
// callgrind and turns the counts into instructions per pixel and per triangle;
// it counts only inside the korvaneMeasured* functions below.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/Texture.h"

namespace {

constexpr int kRows = 320;

enum SpanKind { kFlat, kAffine, kPerspective, kAdditive, kShadow, kSpanKinds };
const char* const kSpanNames[kSpanKinds] = {"flat", "affine", "perspective", "additive", "shadow"};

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

static void spanBench(benchmark::State& state, int kind, int width, int length) {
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
    for (auto _ : state) {
        if (kind == kShadow) r.clearShadowMarks();
        korvaneMeasuredSpans(r, kind, length);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows * length);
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
    for (int kind = 0; kind < kSpanKinds; ++kind) {
        for (int width : {32, 64, 128, 256}) {
            if (kind == kFlat && width != 32) continue;
            const std::string name = std::string("Span/") + kSpanNames[kind] + "/" +
                                     (kind == kFlat ? std::string("-") : std::to_string(width)) +
                                     "/64";
            iterations(benchmark::RegisterBenchmark(name.c_str(), spanBench, kind, width, 64));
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

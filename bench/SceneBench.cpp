// A whole 3D frame through the scene: a camera moving down a field of textured
// cubes and roadside sprites (about 800 faces and 60 sprites filed a frame),
// submitted, clipped, projected, rasterised and drawn far to near.
// bench/callgrind-scene.sh counts the instructions per frame inside
// korvaneMeasuredSceneFrame; the timing run reports frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/gfx/SceneFixtures.h"

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 34;
constexpr int32_t kColumnStep = 170;
constexpr int32_t kRowStep = 220;
constexpr int kSpriteRows = 38;
constexpr int32_t kSpriteStep = 160;
// At 20 units a frame, the camera goes from z = 300 to z = -2680 before it starts again. The last
// cubes stand at z = -7260, so the run ends with much of the field still ahead.
constexpr int kLoopFrames = 150;  // the camera run repeats after this many frames

// Owns all that the frame draws. The cubes are built from the plain pointers in tilePtrs and the
// sprites point straight at tree and glow, so the textures must live as long as the field is in
// use.
struct Field {
    std::unique_ptr<Texture> tiles[6];
    Texture* tilePtrs[6];
    std::unique_ptr<Texture> tree, glow;
    std::vector<std::unique_ptr<scenetest::Cube>> cubes;
    std::vector<Vec3> cubePlaces;
    std::vector<Billboard> sprites;
    std::vector<Vec3> spritePlaces;

    Field() {
        for (int i = 0; i < 6; ++i) {
            tiles[i] = scenetest::tileTexture(i);
            tilePtrs[i] = tiles[i].get();
        }
        tree = scenetest::discTexture(0x07E0);
        glow = scenetest::discTexture(0x4208);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Columns 3 and 4 would stand at x = -85 and 85. Leaving them out makes 6 cubes a
                // row, 204 in all, the nearest centred at x = -255 and 255.
                if (c == kColumns / 2 - 1 || c == kColumns / 2) continue;  // the road
                // The sum of row and column varies the size argument from 40 to 68 in steps of 7.
                cubes.push_back(
                    std::make_unique<scenetest::Cube>(40 + 7 * ((r + c) % 5), tilePtrs));
                cubePlaces.emplace_back((c - kColumns / 2) * kColumnStep + kColumnStep / 2,
                                        -20 + 15 * ((r * 3 + c) % 4), -r * kRowStep);
            }
        }
        // Sized once, before references are taken. Sprite 2 * r + side is filled in the same order
        // as spritePlaces grows, so one index serves both vectors.
        sprites.resize(2 * kSpriteRows);
        for (int r = 0; r < kSpriteRows; ++r) {
            for (int side = 0; side < 2; ++side) {
                Billboard& b = sprites[2 * r + side];
                b.size = 70;
                // Every fourth row from row 0 is a pair of additive glows: 10 of the 38 rows, so
                // 20 glows and 56 trees.
                b.texture = (r & 3) == 0 ? glow.get() : tree.get();
                b.flags = (r & 3) == 0 ? BillboardFlag::kAdditive : 0;
                spritePlaces.emplace_back(side ? 120 : -120, 40, -r * kSpriteStep - 80);
            }
        }
    }
};

struct FrameCounts {
    int faces = 0;
    int sprites = 0;
};

// Counts faces and sprites together by walking the list in each bucket. SceneFrame calls it after
// the flush and before the next beginFrame, while the queue still holds that frame's lists.
int filedCount(const RenderQueue& q) {
    int n = 0;
    for (int b = 0; b < RenderQueue::kBucketCount; ++b) {
        for (const Drawable* d = q.buckets[b]; d; d = d->next) ++n;
    }
    return n;
}

benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

}  // namespace

// Returns the sprites filed.
extern "C" __attribute__((noinline)) int korvaneMeasuredSceneFrame(Scene& scene, Field& field,
                                                                   int frame) {
    const int step = frame % kLoopFrames;
    scene.rasterizer->clear(0x5D7F);
    // The heading swings from -20 to 19 and jumps back every 40 frames, so the view cuts the field
    // at changing angles.
    scene.beginFrame(Vec3(10, 90, 300 - step * 20), -30, (step % 40) - 20, 0);
    for (size_t i = 0; i < field.cubes.size(); ++i) {
        const Vec3& p = field.cubePlaces[i];
        // The index terms give neighbouring cubes different values, and the step term moves the
        // first one on by 4 each frame.
        field.cubes[i]->submit(scene, p, static_cast<int32_t>(i * 97 + step * 4),
                               static_cast<int32_t>(i * 31));
    }
    int sprites = 0;
    for (size_t i = 0; i < field.sprites.size(); ++i)
        sprites += scenetest::placeBillboard(scene, field.sprites[i], field.spritePlaces[i]);
    // Cubes and billboards are only filed up to here, so the flush must stay inside the measured
    // function for the drawing to be counted.
    scene.flush();
    return sprites;
}

static void SceneFrame(benchmark::State& state) {
    auto scene = std::make_unique<Scene>();
    Field field;
    int frame = 0;
    FrameCounts total;
    int measured = 0;
    for (auto _ : state) {
        const int sprites = korvaneMeasuredSceneFrame(*scene, field, frame++);
        // Counts cover at most the first 150 frames, one full camera run, so longer runs report
        // the same averages. The clock is stopped because walking the queue is no part of a
        // frame's cost.
        if (measured < kLoopFrames) {
            state.PauseTiming();
            // The queue mixes both kinds, so faces are what remains after the sprites: 860 filed
            // with 60 sprites adds 800.
            total.faces += filedCount(*scene->queue) - sprites;
            total.sprites += sprites;
            ++measured;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(scene->rasterizer->colourBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());  // frames
    // Guards the divisions below when no frame was counted.
    if (measured) {
        state.counters["faces"] = static_cast<double>(total.faces) / measured;
        state.counters["sprites"] = static_cast<double>(total.sprites) / measured;
    }
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond)->Apply([](benchmark::internal::Benchmark* b) {
    iterations(b);
});

// The race view's special drawing: the sky panorama in its two forms, a field of
// lamp glows, and the police helicopter drawn over a frame (model and texture
// built in memory, as the builder makes them).
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/LightGlow.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Sky.h"
#include "gfx/Texture.h"
#include "gfx/VectorMesh.h"
#include "tools/gen/PoliceHelicopterModel.h"
#include "tools/gen/SkyArt.h"

namespace {

// The copy runs to the end of texels, so the vector must hold no more than w * h values. The
// caller owns the texture and must keep it while a scene or mesh uses its plain pointer.
std::unique_ptr<Texture> texture(const std::vector<uint16_t>& texels, int w, int h) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    std::copy(texels.begin(), texels.end(), t->pixels);
    return t;
}

void sky(benchmark::State& state, int32_t roll) {
    auto t = texture(skyart::skyTexels(skyart::Look::Day), skyart::kSkyWidth, skyart::kSkyHeight);
    Scene scene;
    int32_t heading = 0;
    for (auto _ : state) {
        // The mask wraps the heading at 2048, so 2044 is followed by 3. As 7 and 2048 share no
        // factor, all 2,048 headings come up before one repeats, and the cost is averaged over the
        // whole panorama.
        scene.beginFrame(Vec3(), 20, heading = (heading + 7) & 2047, roll);
        scene.drawSky(t.get(), true);
        benchmark::DoNotOptimize(scene.rasterizer->colourBuffer[1000]);
    }
}
void BM_SkyLevel(benchmark::State& s) {
    sky(s, 0);
}
void BM_SkyTilted(benchmark::State& s) {
    sky(s, 40);
}
BENCHMARK(BM_SkyLevel);
BENCHMARK(BM_SkyTilted);

void BM_LampGlows(benchmark::State& state) {
    Scene scene;
    LightGlow glows[24];
    // The glows stand 10 pixels apart, from x = 0 to 230, and widen downwards. Their lower
    // half-widths grow from 12 to 35, so neighbours overlap and many pixels are blended more than
    // once.
    for (int i = 0; i < 24; ++i) {
        LightGlow& g = glows[i];
        g.topX = g.bottomX = 10 * i;
        g.topY = 150 + i;
        g.bottomY = 220 + 2 * i;
        g.topHalfWidth = 2;
        g.bottomHalfWidth = 12 + i;
        g.wide = 1;
        g.colour = 170 * i;
    }
    for (auto _ : state) {
        // The loop starts no new frame, so the glows go over what earlier iterations left in the
        // buffer.
        for (LightGlow& g : glows) g.draw(scene);
        benchmark::DoNotOptimize(scene.rasterizer->colourBuffer[200 * 240]);
    }
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_LampGlows);

void BM_HelicopterFrame(benchmark::State& state) {
    auto body =
        texture(helicopter::bodyTexels(false), helicopter::kBodyWidth, helicopter::kBodyHeight);
    Mesh mesh;
    // The mesh is given a plain pointer to the body texture, which is declared first and so
    // outlives it.
    buildVectorMesh(mesh, helicopter::bodyModel(), body.get(), 1);
    Scene scene;
    for (auto _ : state) {
        scene.beginFrame(Vec3(0, 40, 0), 60, 0, 0);
        // The push and pop must stay paired. Without them the translation would be applied on top
        // of the last one, and the helicopter would drift further off with each iteration.
        scene.queue->pushMatrix();
        // With the camera at y = 40, this puts the model 290 units above it and 800 along negative
        // z.
        scene.queue->top().translateLocal(40, 330, -800);
        scene.queue->submitMesh(mesh.vertices.get(), mesh.vertexCount, mesh.faces.get(),
                                mesh.faceCount, scene.rasterizer.get(), 0, false);
        scene.queue->popMatrix();
        scene.flush();
        benchmark::DoNotOptimize(scene.rasterizer->colourBuffer[160 * 240 + 120]);
    }
    // Items are all the faces of the mesh, whether or not each one ends up on screen.
    state.SetItemsProcessed(state.iterations() * mesh.faceCount);
}
BENCHMARK(BM_HelicopterFrame);

}  // namespace

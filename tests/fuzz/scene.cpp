// Fuzzes the 3D pipeline above the rasteriser: meshes of any camera-space
// corners, styles, focal lengths and matrix nesting go through transform,
// filing, clipping, projection and sprites. Nothing may overflow (UBSan), read
// outside a pool or table (ASan), loop in a bucket list or write outside the
// visible colour buffer (the guard pixels are checked).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/Billboard.h"
#include "gfx/Rasterizer.h"
#include "tests/fuzz/FuzzInput.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"

namespace {

struct Input : FuzzInput {
    // Near the view most of the time, any 32-bit value sometimes.
    int32_t coord(bool wide, int32_t centre) {
        return wide ? i32() : static_cast<int8_t>(u8()) * 6 + centre;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    static Texture tex;
    if (!tex.pixels) {
        tex.allocate(64, 64);
        for (int i = 0; i < 64 * 64; ++i) tex.pixels[i] = static_cast<uint16_t>(i * 40503u);
    }
    Input in{data, size};
    uint16_t* storage = scene.rasterizer->colourBuffer - Rasterizer::kGuardPixels;
    const size_t total = 240 * 320 + 2 * Rasterizer::kGuardPixels;
    for (int i = 0; i < Rasterizer::kGuardPixels; ++i) storage[i] = storage[total - 1 - i] = 0x5A5A;

    const uint8_t setup = in.u8();
    scene.queue->setFocalLength(setup & 1 ? 260 : 100 + in.u8() * 4);
    scene.beginFrame(Vec3(in.i32() & 0xFFF, in.i32() & 0xFFF, in.i32() & 0xFFF), in.i32(), in.i32(),
                     in.i32());
    const int pushes = setup >> 5;
    for (int k = 0; k < pushes + 4; ++k) {
        scene.queue->pushMatrix();
        scene.queue->top().rotateY(in.i32());
    }

    Vertex v[12];
    Face faces[8];
    Billboard sprites[4];
    for (Vertex& x : v) {
        const uint8_t form = in.u8();
        x.objectX = in.coord(form & 1, 0);
        x.objectY = in.coord(form & 2, 0);
        x.objectZ = in.coord(form & 4, -300);
    }
    for (Face& f : faces) {
        for (FaceCorner& c : f.corners)
            c = {&v[in.u8() % 12], in.coord(in.u8() & 1, 512), in.u8() * 16};
        f.texture = &tex;
        f.flags = in.u8() & 1 ? FaceFlag::kEnvironment : 0;
    }
    const uint8_t style = in.u8();
    scene.queue->submitMesh(v, 12, faces, 8, scene.rasterizer.get(), style % 8, style & 8);
    // Filed again on purpose: a second filing must not link a bucket into a loop.
    for (Face& f : faces) scene.queue->enqueue(&f);
    for (Billboard& b : sprites) {
        const uint8_t form = in.u8();
        b.texture = &tex;
        b.size = in.coord(form & 1, 60);
        b.screenX = in.coord(form & 2, 120);
        b.screenY = in.coord(form & 4, 160);
        b.depth = in.coord(form & 8, 300);
        b.flags = static_cast<uint32_t>(in.i32());
        b.u0 = in.i32();
        b.u1 = in.i32();
        scene.queue->enqueue(&b);
    }
    Vertex p;
    scene.project(Vec3(in.i32(), in.i32(), in.i32()), p);
    scene.queue->sphereVisible(Vec3(in.i32(), in.i32(), in.i32()), in.i32());
    scene.flush();
    for (int k = 0; k < pushes + 4; ++k) scene.queue->popMatrix();

    for (int i = 0; i < Rasterizer::kGuardPixels; ++i) {
        if (storage[i] != 0x5A5A || storage[total - 1 - i] != 0x5A5A) std::abort();
    }
    return 0;
}

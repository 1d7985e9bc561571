// Fuzzes the rasteriser with triangles of any corners, fill kind, shade mode and
// texture shape. Nothing may be read outside a texture or table (ASan) or
// written outside the visible colour buffer (the guard pixels are checked).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gfx/Rasterizer.h"
#include "tests/fuzz/FuzzInput.h"
#include "gfx/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rasterizer r;
    FuzzInput in{data, size};
    const uint8_t shape = in.u8();
    Texture tex;
    tex.allocate(1 << (1 + (shape & 7)), 1 << (1 + ((shape >> 3) & 7)));
    if (tex.pixels)
        for (int i = 0; i < tex.width * tex.height; ++i)
            tex.pixels[i] = static_cast<uint16_t>(i * 40503u);
    Texture env;
    env.allocate(64, 32);
    static uint16_t map[65536];
    r.reflectionMap = map;
    r.reflectionMapSize = 65536;
    r.envTexture = &env;
    uint16_t* storage = r.colourBuffer - Rasterizer::kGuardPixels;
    const size_t total = 240 * 320 + 2 * Rasterizer::kGuardPixels;
    for (int i = 0; i < Rasterizer::kGuardPixels; ++i) storage[i] = storage[total - 1 - i] = 0x5A5A;

    while (in.n >= 8) {
        Vertex v[3];
        Face face;
        for (int k = 0; k < 3; ++k) {
            const uint8_t form = in.u8();
            // Small coordinates near the screen most of the time, any 32-bit value sometimes.
            v[k].screenX = form & 1 ? in.i32() : static_cast<int8_t>(in.u8()) * 3 + 120;
            v[k].screenY = form & 2 ? in.i32() : static_cast<int8_t>(in.u8()) * 3 + 160;
            v[k].depth = form & 4 ? in.i32() : in.u8() * 20;
            face.corners[k] = {&v[k], form & 8 ? in.i32() : in.u8() * 16,
                               form & 16 ? in.i32() : in.u8() * 16};
        }
        const uint8_t kind = in.u8();
        static const uint32_t flags[] = {FaceFlag::kFlat, FaceFlag::kPerspective,
                                         FaceFlag::kAdditive, FaceFlag::kShadow, 0};
        face.texture = &tex;
        face.colour = 0xF00F;
        r.shadeMode = (kind >> 3) % 5;
        r.envOffset[0] = in.i32();
        r.envOffset[1] = in.i32();
        r.drawTriangle(face, flags[kind % 5]);
    }
    for (int i = 0; i < Rasterizer::kGuardPixels; ++i)
        if (storage[i] != 0x5A5A || storage[total - 1 - i] != 0x5A5A) std::abort();
    return 0;
}

#pragma once
// Small 3D test scenes: textured cubes and sprites, built without allocating
// once made, for the golden frames, the allocation count and the benchmark.
#include <cstdint>
#include <memory>

#include "gfx/Billboard.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "gfx/Vertex.h"

namespace scenetest {

// A 64 x 64 tile in one hue: a dark frame, a checker of two shades, and a
// bright mark in the top-left quarter so the orientation shows.
inline std::unique_ptr<Texture> tileTexture(int hue) {
    static const uint16_t kLight[6] = {0xF9E7, 0x3FE7, 0x39FF, 0xFFE0, 0xF81F, 0x07FF};
    static const uint16_t kDark[6] = {0x9000, 0x0480, 0x0012, 0x8C60, 0x8012, 0x0452};
    auto t = std::make_unique<Texture>();
    t->allocate(64, 64);
    const uint16_t light = kLight[hue % 6], dark = kDark[hue % 6];
    for (int v = 0; v < 64; ++v) {
        for (int u = 0; u < 64; ++u) {
            uint16_t c = ((u >> 3) ^ (v >> 3)) & 1 ? light : dark;
            if (u < 3 || v < 3 || u > 60 || v > 60) c = 0x2104;
            if (u >= 8 && u < 24 && v >= 8 && v < 12) c = 0xFFFF;  // a bar across the top
            if (u >= 8 && u < 12 && v >= 8 && v < 24) c = 0xFFFF;  // and down the left
            t->pixels[v * 64 + u] = c;
        }
    }
    return t;
}

// A round sprite: a keyed disc with a dark rim; transparent outside.
inline std::unique_ptr<Texture> discTexture(uint16_t colour) {
    auto t = std::make_unique<Texture>();
    t->allocate(32, 32);
    for (int v = 0; v < 32; ++v) {
        for (int u = 0; u < 32; ++u) {
            const int dx = 2 * u - 31, dy = 2 * v - 31, r2 = dx * dx + dy * dy;
            uint16_t c = 0;
            if (r2 < 31 * 31) c = r2 > 26 * 26 ? 0x2104 : colour;
            if (v < 4 && c) c = 0xFFFF;  // first row band: shown at the bottom
            t->pixels[v * 32 + u] = c;
        }
    }
    return t;
}

// A dithered shadow blob: black (0, written by the square dither) inside a
// bright surround that the dither skips.
inline std::unique_ptr<Texture> shadowTexture() {
    auto t = std::make_unique<Texture>();
    t->allocate(32, 32);
    for (int v = 0; v < 32; ++v) {
        for (int u = 0; u < 32; ++u) {
            const int dx = 2 * u - 31, dy = 2 * v - 31;
            t->pixels[v * 32 + u] = dx * dx + 4 * dy * dy < 30 * 30 ? 0 : 0xFFFF;
        }
    }
    return t;
}

// A cube of side 2h around its origin: 8 vertices, 12 faces wound to face out.
struct Cube {
    Vertex vertices[8];
    Face faces[12];

    Cube(int32_t h, Texture* const textures[6]) {
        for (int i = 0; i < 8; ++i) {
            vertices[i].objectX = (i & 1) ? h : -h;
            vertices[i].objectY = (i & 2) ? h : -h;
            vertices[i].objectZ = (i & 4) ? h : -h;
        }
        // Each side as a quad seen from outside, counter-clockwise.
        static const int kQuads[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7},
                                         {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
        const int32_t t = 64 * 16 - 1;  // the whole texture in 1/16 texel
        const int32_t uv[4][2] = {{0, t}, {t, t}, {t, 0}, {0, 0}};
        for (int s = 0; s < 6; ++s) {
            const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (int k = 0; k < 2; ++k) {
                Face& f = faces[2 * s + k];
                f.texture = textures[s];
                for (int i = 0; i < 3; ++i) {
                    const int q = tri[k][i];
                    f.corners[i] = {&vertices[kQuads[s][q]], uv[q][0], uv[q][1]};
                }
            }
        }
    }

    // Files the cube under the current matrix with an object transform.
    void submit(Scene& scene, const Vec3& at, int32_t yaw, int32_t pitch, int style = 0) {
        RenderQueue& q = *scene.queue;
        q.pushMatrix();
        q.top().translateLocal(at.x, at.y, at.z);
        q.top().rotateY(yaw);
        q.top().rotateX(pitch);
        q.submitMesh(vertices, 8, faces, 12, scene.rasterizer.get(), style, false);
        q.popMatrix();
    }
};

// Places a billboard at a world point under the current matrix and files it;
// false when it is behind the near limit or dropped.
inline bool placeBillboard(Scene& scene, Billboard& b, const Vec3& world) {
    const Vec3 c = scene.queue->top().transform(world);
    if (c.z > -65 || c.z < -32767) return false;
    Vertex v;
    scene.project(c, v);
    b.screenX = v.screenX;
    b.screenY = v.screenY;
    b.depth = v.depth;
    return scene.queue->enqueue(&b);
}

}  // namespace scenetest

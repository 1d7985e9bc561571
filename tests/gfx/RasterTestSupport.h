#pragma once
// Helpers of the rasteriser tests: triangles from plain numbers, textures whose
// texels name their own coordinates, frame hashes and PNG snapshots.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/Texture.h"
#include "gfx/Vertex.h"
#include "tests/gfx/TestPng.h"

namespace rastertest {

struct Point {
    int32_t x, y;
    int32_t u = 0, v = 0;  // 1/16 texel
    int32_t depth = 300;
};

// A face with its own three vertices.
struct Triangle {
    Vertex vertices[3];
    Face face;

    Triangle(Point a, Point b, Point c, Texture* texture = nullptr, uint16_t colour = 0) {
        const Point p[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            vertices[i].screenX = p[i].x;
            vertices[i].screenY = p[i].y;
            vertices[i].depth = p[i].depth;
            face.corners[i] = {&vertices[i], p[i].u, p[i].v};
        }
        face.texture = texture;
        face.colour = colour;
    }
};

// Texel (u, v) = 1 + u + (v << 8): it names its coordinates, and is never
// transparent except for (255, 255) of a 256 x 256 texture.
inline std::unique_ptr<Texture> coordTexture(int w, int h) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) t->pixels[v * w + u] = static_cast<uint16_t>(1 + u + (v << 8));
    return t;
}

// A texture of pseudo-random texels; every 7th texel is transparent.
inline std::unique_ptr<Texture> noiseTexture(int w, int h, uint32_t seed) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        t->pixels[i] = (i % 7 == 3) ? 0 : static_cast<uint16_t>((seed >> 16) | 1);
    }
    return t;
}

// Texel (u, v) of a texture, both wrapped.
inline uint16_t texelAt(const Texture& t, int u, int v) {
    return t.pixels[((v & t.heightMask) << t.widthLog2) + (u & t.widthMask)];
}

inline uint64_t frameHash(const Rasterizer& r) {
    uint64_t h = 1469598103934665603ull;
    const size_t n = static_cast<size_t>(r.width()) * r.height();
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ (r.colourBuffer[i] & 0xFF)) * 1099511628211ull;
        h = (h ^ (r.colourBuffer[i] >> 8)) * 1099511628211ull;
    }
    return h;
}

// Writes the colour buffer as a PNG, each pixel a scale x scale block.
inline bool writePng(const Rasterizer& r, const std::string& path, int scale = 1) {
    return testpng::write565(path, r.colourBuffer, r.width(), r.height(), scale);
}

}  // namespace rastertest

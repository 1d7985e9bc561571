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

inline uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Writes the colour buffer as an RGB PNG (stored, uncompressed deflate blocks).
inline bool writePng(const Rasterizer& r, const std::string& path, int scale = 1) {
    const int w = r.width() * scale, h = r.height() * scale;
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint16_t p = r.colourBuffer[(y / scale) * r.width() + x / scale];
            raw.push_back(static_cast<uint8_t>(((p >> 11) & 31) * 255 / 31));
            raw.push_back(static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63));
            raw.push_back(static_cast<uint8_t>((p & 31) * 255 / 31));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(n & 0xFF), z.push_back(n >> 8);
        z.push_back(~n & 0xFF), z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (n == 0) break;
    }
    const uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) z.push_back(static_cast<uint8_t>(adler >> s));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(n >> s));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        const uint32_t c = crc32(body.data(), body.size());
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(c >> s));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace rastertest

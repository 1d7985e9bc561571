#pragma once
// Test helper: draws a vehicle model through the game's own Scene at 240 x 320,
// over a sky backdrop, from an eye point, and lays several such frames side by
// side into one picture for a person to look at.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <algorithm>
#include "gfx/Mesh.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/gfx/TestPng.h"

namespace viewer {

inline void lookAt(Scene& scene, Vec3 eye, Vec3 target) {
    const double dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const double turn = 2048 / (2 * 3.14159265358979);
    const int32_t heading = static_cast<int32_t>(std::lround(std::atan2(-dx, -dz) * turn)) & 2047;
    const int32_t pitch =
        static_cast<int32_t>(std::lround(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * turn)) &
        2047;
    scene.beginFrame(eye, pitch, heading, 0);
}

// The backdrop: a sky of the viewer's own (so other generators' art does not
// change these pictures), light toward a horizon at row 160, the road below.
struct Backdrop {
    bool night = false;
};
inline std::unique_ptr<Backdrop> skyTexture(bool night = false) {
    auto b = std::make_unique<Backdrop>();
    b->night = night;
    return b;
}
inline void paintBackdrop(uint16_t* px, const Backdrop& b) {
    for (int y = 0; y < 320; ++y) {
        int r, g, bl;
        if (y < 160) {
            const int t = y * 256 / 160;
            if (b.night)
                r = 2 + t / 64, g = 4 + t / 40, bl = 10 + t / 24;
            else
                r = 6 + t * 14 / 256, g = 24 + t * 30 / 256, bl = 26 + t * 5 / 256;
        } else {
            const int t = (y - 160) * 256 / 160;
            r = b.night ? 3 : 10 + t / 64, g = b.night ? 6 : 21 + t / 32,
            bl = b.night ? 4 : 10 + t / 64;
        }
        // A few bands of cloud by day.
        if (!b.night && y < 150 && ((y / 9) % 5 == 2)) r += 4, g += 6, bl += 2;
        const uint16_t c =
            static_cast<uint16_t>(std::min(r, 31) << 11 | std::min(g, 63) << 5 | std::min(bl, 31));
        for (int x = 0; x < 240; ++x) px[y * 240 + x] = c;
    }
}

struct Shot {
    Vec3 eye;
    Vec3 target;
};

// Orbit shots round the origin: azimuth in degrees (0 = in front of the nose,
// the model faces -z), elevation in degrees, distance in units.
inline Shot orbit(double azimuth, double elevation, double distance, double targetY = 20) {
    const double a = azimuth * 3.14159265358979 / 180, e = elevation * 3.14159265358979 / 180;
    const double h = distance * std::cos(e);
    return {Vec3(static_cast<int32_t>(-h * std::sin(a)),
                 static_cast<int32_t>(targetY + distance * std::sin(e)),
                 static_cast<int32_t>(-h * std::cos(a))),
            Vec3(0, static_cast<int32_t>(targetY), 0)};
}

// Draws one or more meshes (each with its submit style) into the scene's buffer.
struct Drawn {
    Mesh* mesh;
    int style;
    Vec3 at;
    int32_t heading = 0;
    const Matrix34* local = nullptr;  // a further model transform
};

inline void render(Scene& scene, const Backdrop* sky, const Shot& shot,
                   const std::vector<Drawn>& meshes, const uint16_t* envTable) {
    scene.rasterizer->clear(0);
    scene.rasterizer->clearShadowMarks();
    lookAt(scene, shot.eye, shot.target);
    if (sky) paintBackdrop(scene.rasterizer->colourBuffer, *sky);
    scene.rasterizer->reflectionMap = envTable;
    scene.rasterizer->reflectionMapSize = envTable ? 256 * 256 : 0;
    scene.rasterizer->reflectionColours = scene.rasterizer->colourBuffer;
    scene.rasterizer->reflectionColourCount = 240 * 320;
    scene.rasterizer->addColour = 600;
    for (const Drawn& d : meshes) {
        scene.queue->pushMatrix();
        scene.queue->top().translateLocal(d.at.x, d.at.y, d.at.z);
        scene.queue->top().rotateY(d.heading);
        if (d.local) scene.queue->top().multiply(*d.local);
        scene.queue->submitMesh(d.mesh->vertices.get(), d.mesh->vertexCount, d.mesh->faces.get(),
                                d.mesh->faceCount, scene.rasterizer.get(), d.style,
                                d.mesh->doubleSided != 0);
        scene.queue->popMatrix();
    }
    scene.flush();
}

// Frames laid left to right, top to bottom.
struct Sheet {
    int columns;
    int rows;
    std::vector<uint16_t> pixels;
    Sheet(int c, int r) : columns(c), rows(r), pixels(static_cast<size_t>(c) * 240 * r * 320, 0) {}
    void put(int index, const uint16_t* frame) {
        if (index < 0 || index >= columns * rows) return;
        const int cx = index % columns, cy = index / columns;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                pixels[static_cast<size_t>(cy * 320 + y) * columns * 240 + cx * 240 + x] =
                    frame[y * 240 + x];
    }
    // FNV-1a over the pixels: the pictures are kept as the hashes of what was looked at.
    uint64_t hash() const {
        uint64_t h = 1469598103934665603ull;
        for (uint16_t p : pixels) {
            h = (h ^ (p & 0xff)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
        return h;
    }
    bool write(const std::string& path, int scale = 1) const {
        return testpng::write565(path, pixels.data(), columns * 240, rows * 320, scale);
    }
    // One region of frames (first, count) alone, scaled.
    bool writePart(const std::string& path, int first, int count, int scale) const {
        Sheet part(count, 1);
        for (int i = 0; i < count; ++i) {
            const int cx = (first + i) % columns, cy = (first + i) / columns;
            std::vector<uint16_t> frame(240 * 320);
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 240; ++x)
                    frame[y * 240 + x] =
                        pixels[static_cast<size_t>(cy * 320 + y) * columns * 240 + cx * 240 + x];
            part.put(i, frame.data());
        }
        return part.write(path, scale);
    }
};

}  // namespace viewer

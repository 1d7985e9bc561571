#pragma once
// Test helper: draws a vehicle model through the game's own Scene at 240 x 320,
// over a sky backdrop, from an eye point, and lays several such frames side by
// side into one picture for a person to look at.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Mesh.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/gfx/TestPng.h"
#include "tools/gen/SkyArt.h"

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

// The backdrop: the day sky panorama as the race shows it.
inline std::unique_ptr<Texture> skyTexture(skyart::Look look = skyart::Look::Day) {
    auto t = std::make_unique<Texture>();
    t->decode(ByteReader(skyart::skyFile(look)), nullptr, false, false);
    return t;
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
};

inline void render(Scene& scene, const Texture* sky, const Shot& shot,
                   const std::vector<Drawn>& meshes, const uint16_t* envTable) {
    scene.rasterizer->clear(0);
    scene.rasterizer->clearShadowMarks();
    lookAt(scene, shot.eye, shot.target);
    if (sky) scene.drawSky(sky, true);
    scene.rasterizer->reflectionMap = envTable;
    scene.rasterizer->reflectionMapSize = envTable ? 256 * 256 : 0;
    scene.rasterizer->reflectionColours = scene.rasterizer->colourBuffer;
    scene.rasterizer->reflectionColourCount = 240 * 320;
    scene.rasterizer->addColour = 600;
    for (const Drawn& d : meshes) {
        scene.queue->pushMatrix();
        scene.queue->top().translateLocal(d.at.x, d.at.y, d.at.z);
        scene.queue->top().rotateY(d.heading);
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

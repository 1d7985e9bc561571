// "game\camera.bin": five shots of the car that crashed, was busted or was taken
// down. Keys every few updates along a curve sampled through an ease in and out,
// so the eye starts and stops gently; the camera aims at the car's origin.
#include "tools/gen/CameraPaths.h"

#include <cmath>
#include <functional>

#include "tools/CameraPathWriter.h"
#include "tools/DataRegistry.h"

namespace camerapaths {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x, y, z;
};

// Smoothstep: no speed at either end.
double ease(double t) {
    return t * t * (3 - 2 * t);
}

// A shot of `updates` updates along curve(0..1), a key every `spacing` updates
// (the last key at the last update).
std::vector<camerafile::Key> shot(int updates, int spacing,
                                  const std::function<Point(double)>& curve) {
    std::vector<camerafile::Key> keys;
    for (int f = 0;; f += spacing) {
        if (f > updates) f = updates;
        const Point p = curve(ease(static_cast<double>(f) / updates));
        keys.push_back({static_cast<int32_t>(std::lround(p.x)),
                        static_cast<int32_t>(std::lround(p.y)),
                        static_cast<int32_t>(std::lround(p.z)), f});
        if (f == updates) break;
    }
    return keys;
}

}  // namespace

std::vector<std::vector<camerafile::Key>> defaultPaths() {
    std::vector<std::vector<camerafile::Key>> paths;
    // A low orbit from the front round the right side to the rear.
    paths.push_back(shot(56, 4, [](double u) {
        const double a = kPi * u;
        return Point{320 * std::sin(a), 70 + 24 * std::sin(a), -320 * std::cos(a)};
    }));
    // A high crane coming down behind and to the right, swinging in.
    paths.push_back(shot(60, 4, [](double u) {
        return Point{60 + 150 * u, 520 - 420 * u, 280 - 30 * u};
    }));
    // A side dolly along the left of the car, from ahead of it to behind it.
    paths.push_back(shot(48, 4, [](double u) {
        return Point{-250, 80 + 10 * std::sin(kPi * u), -340 + 680 * u};
    }));
    // An overhead spiral: a turn and a quarter, closing in and rising.
    paths.push_back(shot(64, 4, [](double u) {
        const double a = 2.5 * kPi * u, r = 260 - 120 * u;
        return Point{r * std::sin(a), 340 + 140 * u, r * std::cos(a)};
    }));
    // A fly-past from behind to ahead, close by the left side in the middle.
    paths.push_back(shot(40, 4, [](double u) {
        const double s = std::sin(kPi * u);
        return Point{-70 - 130 * s, 75 + 25 * s, 560 - 1120 * u};
    }));
    return paths;
}

}  // namespace camerapaths

KORVANE_GENERATOR(cameraPaths) {
    out.add(camerafile::kPath, writeCameraPaths(camerapaths::defaultPaths()));
}

#pragma once
// A car and a road for the camera tests, built in memory: the geometry tests'
// ring (straight along +z from the origin for its first eight stretches) with its
// headings and pitches, and a car without files whose model bounds, camera values
// and driving fields the tests set. Test helper only.
#include <memory>

#include "gfx/Mesh.h"
#include "tests/world/GeometryFixture.h"
#include "world/Car.h"

namespace camerafixture {

// The model's extents: ahead, behind, to either side.
constexpr int32_t kAhead = 90, kBehind = 100, kHalfWidth = 40;
// The car file's camera values (the fourth as the car keeps it).
constexpr int32_t kParams[9] = {30, 20, 5, 40, 200, 0, 50, 0, 0};

inline std::unique_ptr<Track> road() {
    std::unique_ptr<Track> t = geometryfixture::ring();
    t->buildSegmentGeometry();
    return t;
}

// A car on the centre line of straight segment s (1..7), at fraction f of the way
// from section s - 1, heading along the road (+z).
inline std::unique_ptr<Car> car(int32_t s = 3, int32_t f = 2048) {
    CarFile file;
    file.gears = {{0, 50, 800, 1000, 45}, {200, 100, 900, 3000, 40}};
    Car::Params p;
    p.modelName = "camera";
    p.carFilePath = "cars\\camera.cfg";
    auto c = std::make_unique<Car>(nullptr, p, file);
    c->model = std::make_unique<Mesh>();
    c->model->bounds[0] = kAhead;
    c->model->bounds[1] = kBehind;
    c->model->bounds[2] = kHalfWidth;
    for (int i = 0; i < 9; ++i) c->cameraParams[i] = kParams[i];
    c->position = geometryfixture::straightPoint(s, f, 0);
    c->segment = s;
    c->alongFraction = f;
    c->headingAngle = kHalfTurn;  // travel along +z
    c->pitch = c->roll = 0;
    c->topSpeed = 300;
    c->speed = c->driveSpeed = 0;
    c->steerSmooth = c->steerHold = 0;
    c->turnCapacity = 1024;
    c->flags = 0;
    c->rebuildOrientation();
    return c;
}

}  // namespace camerafixture

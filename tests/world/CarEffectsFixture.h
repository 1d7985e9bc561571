#pragma once
// A built catalogue vehicle (car 0 or a motorbike) from the built data set, for the
// effects' tests, with a scene whose camera looks at it. Test helper only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/Mesh.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "tests/support/TestDataFolder.h"
#include "tools/gen/CarDescriptions.h"
#include "world/Car.h"

namespace effectsfixture {

inline std::unique_ptr<Car> builtCar(int model) {
    const std::string name = defaultCarLooks()[model].model;
    const std::string path = "cars\\" + name + ".cfg";
    Car::Params p;
    p.modelName = name.c_str();
    p.carFilePath = path.c_str();
    return Car::create(nullptr, p);
}

// Every drawable filed in the queue's buckets, nearest bucket first.
template <class F>
void forEachFiled(RenderQueue& q, F f) {
    for (int b = 0; b < RenderQueue::kBucketCount; ++b)
        for (Drawable* d = q.buckets[b]; d; d = d->next) f(d, b);
}

inline int filedCount(RenderQueue& q) {
    int n = 0;
    forEachFiled(q, [&](Drawable*, int) { ++n; });
    return n;
}

// The camera 600 units behind and 150 above the origin, looking along -z.
inline void lookAtOrigin(Scene& s) {
    s.beginFrame(Vec3(0, 150, 600), 0, 0, 0);
}

}  // namespace effectsfixture

#pragma once
// A plain car for the rule tests: two gears, no model files (the caller keeps an
// empty TestDataFolder alive while it is made), a model whose only content is how
// far it reaches ahead. Test helper.
#include <memory>

#include "world/Car.h"

namespace testcar {

inline std::unique_ptr<Car> make(uint32_t flags = 0, int32_t frontExtent = 0) {
    CarFile f;
    f.gears = {{0, 10, 0, 0, 0}, {100, 10, 0, 0, 0}};
    Car::Params p;
    p.modelName = "x";
    p.lowDetail = true;
    auto c = std::make_unique<Car>(nullptr, p, f);
    c->flags |= flags;
    c->model.reset(new Mesh);
    c->model->bounds[0] = frontExtent;
    return c;
}

}  // namespace testcar

#pragma once
// The cars of a race as one list of 15: the eight racers (the player's car at
// Track::playerCarIndex), then the seven pursuers. Every loop over all cars walks
// it in this order and skips empty slots. The list only looks at the slots; their
// owner (the race object, or a test) keeps the cars.
#include <cstdint>
#include <memory>

class Car;

struct RaceCarList {
    static constexpr int kRacerSlots = 8;
    static constexpr int kPursuerSlots = 7;
    static constexpr int kSize = kRacerSlots + kPursuerSlots;

    std::unique_ptr<Car>* racers = nullptr;
    int32_t racerCount = 0;
    std::unique_ptr<Car>* pursuers = nullptr;
    int32_t pursuerCount = 0;

    RaceCarList() = default;
    RaceCarList(std::unique_ptr<Car>* r, int32_t rc, std::unique_ptr<Car>* p, int32_t pc)
        : racers(r), racerCount(rc), pursuers(p), pursuerCount(pc) {}

    int32_t size() const { return racerCount + pursuerCount; }
    // Element i: racer i, then pursuer i - racerCount; null for an empty slot or
    // an index outside the list.
    Car* at(int32_t i) const {
        if (i < 0) return nullptr;
        if (i < racerCount) return racers ? racers[i].get() : nullptr;
        i -= racerCount;
        if (i < pursuerCount) return pursuers ? pursuers[i].get() : nullptr;
        return nullptr;
    }
};

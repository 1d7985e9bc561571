#pragma once
// The game's random-number step: a 32-bit linear congruential generator. The
// seed wraps on purpose, so it is unsigned.
#include <cstdint>

struct Lcg {
    uint32_t seed = 0;

    Lcg() = default;
    explicit Lcg(uint32_t s) : seed(s) {}

    static constexpr uint32_t kMultiplier = 1664525u;
    static constexpr uint32_t kIncrement = 1013904223u;
    // The stateless hash for shakes and jitter steps a value XOR this.
    static constexpr uint32_t kHashKey = 0x132FAu;

    static constexpr uint32_t step(uint32_t s) { return s * kMultiplier + kIncrement; }

    // 0..n-1 from the next step; n = 0 gives 0 and leaves the seed alone.
    uint32_t nextBelow(uint32_t n) {
        if (n == 0) return 0;
        seed = step(seed);
        return (seed >> 16) % n;
    }

    // 0..n-1 derived from value alone, with no state; n = 0 gives 0.
    static uint32_t hashBelow(uint32_t value, uint32_t n) {
        if (n == 0) return 0;
        return (step(value ^ kHashKey) >> 16) % n;
    }
};

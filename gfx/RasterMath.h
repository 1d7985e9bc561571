#pragma once
// Wrapping 64-bit helpers for the rasteriser's set-up arithmetic. Sane
// triangles never come near 64 bits; absurd corner values must still give
// defined (if meaningless) results, because every write is clamped later.
#include <cstdint>
#include <limits>

namespace rastermath {

inline int64_t mulw(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t addw(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t subw(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t absw(int64_t a) {
    if (a >= 0) return a;
    return a == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -a;
}

}  // namespace rastermath

#pragma once
// The mask of a run's first n pixels as sixteen 16-bit lanes, shared by the AVX2
// forms: a run's last partial block keeps the pixels past its end.
#include <cstdint>

namespace lanemask {

// Sixteen set lanes, then sixteen clear: from kLeading16 + 16 - n the first n are set.
alignas(32) inline constexpr uint16_t kLeading16[32] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

}  // namespace lanemask

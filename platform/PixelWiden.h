#pragma once
// RGB565 pixels widened to 32-bit 0xAARRGGBB (alpha opaque), each channel's top
// bits repeated into its low bits so that full intensity stays full (31 -> 255).
#include <cstddef>
#include <cstdint>

namespace host {

inline uint32_t widenRgb565(uint16_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | (r << 19 | (r >> 2) << 16) | (g << 10 | (g >> 4) << 8) | (b << 3 | b >> 2);
}

inline void widenRgb565(const uint16_t* src, uint32_t* dst, size_t count) {
    for (size_t i = 0; i < count; ++i) dst[i] = widenRgb565(src[i]);
}

}  // namespace host

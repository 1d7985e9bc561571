#pragma once
// The 2D colour rules shared by the surface, the sprite banks, the fonts and the HUD:
// ARGB4444 widening, alpha-nibble weights and the one-multiply RGB565 blend.
#include <cstdint>

namespace blend565 {

// RGB565 with green moved into the high half, so that one multiply scales all
// three channels without them spilling into each other.
constexpr uint32_t kSpreadMask = 0x07E0F81Fu;

constexpr uint32_t spread(uint16_t p) {
    // p | p << 16 (the halves do not overlap), the fields each half keeps.
    return (static_cast<uint32_t>(p) * 0x10001u) & kSpreadMask;
}
constexpr uint16_t unspread(uint32_t s) {
    return static_cast<uint16_t>((s & 0xF81Fu) | ((s >> 16) & 0x07E0u));
}

// ARGB4444 -> RGB565 by shifting each nibble to the top of its field (0xFFF -> 0xF79E).
constexpr uint16_t widen4444(uint16_t argb) {
    return static_cast<uint16_t>(((argb & 0x0F00u) << 4) | ((argb & 0x00F0u) << 3) |
                                 ((argb & 0x000Fu) << 1));
}
constexpr int alphaNibble(uint16_t argb) {
    return (argb >> 12) & 15;
}

// Alpha nibble 0..15 -> weight 0..16: above 8 it gains one, so 15 is a full copy.
constexpr int weightOf(int alpha) {
    return alpha > 8 ? alpha + 1 : alpha;
}

// (s * w + d * (16 - w)) / 16 per channel, truncated; w in 0..16.
constexpr uint16_t blend(uint16_t s, uint16_t d, int w) {
    uint32_t r = spread(s) * static_cast<uint32_t>(w) + spread(d) * static_cast<uint32_t>(16 - w);
    return static_cast<uint16_t>(((r >> 4) & 0xF81Fu) | ((r >> 20) & 0x07E0u));
}

// Every channel halved; the lowest red and green bits go so nothing spills.
constexpr uint16_t halve(uint16_t p) {
    return static_cast<uint16_t>((p & ~0x0820u) >> 1);
}

// Per-channel sum limited to each channel's maximum (31, 63, 31).
constexpr uint16_t addClamped(uint16_t a, uint16_t b) {
    uint32_t r = (a & 0xF800u) + (b & 0xF800u);
    uint32_t g = (a & 0x07E0u) + (b & 0x07E0u);
    uint32_t bl = (a & 0x001Fu) + (b & 0x001Fu);
    if (r > 0xF800u) r = 0xF800u;
    if (g > 0x07E0u) g = 0x07E0u;
    if (bl > 0x001Fu) bl = 0x001Fu;
    return static_cast<uint16_t>(r | g | bl);
}

}  // namespace blend565

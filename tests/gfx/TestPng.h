#pragma once
// Writes an RGB565 picture as an opaque PNG, each pixel a scale x scale block, so a
// person can look at what a test drew. Test helper only.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/PngWriter.h"

namespace testpng {

inline bool write565(const std::string& path, const uint16_t* px, int w, int h, int scale = 1) {
    const int W = w * scale, H = h * scale;
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint16_t p = px[(y / scale) * w + x / scale];
            const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            rgba.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            rgba.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            rgba.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
            rgba.push_back(255);
        }
    }
    return writePng(path, W, H, rgba);
}

}  // namespace testpng

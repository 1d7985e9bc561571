#pragma once
// The hash most golden pictures are kept as: FNV-1a steps over the RGB565 pixels,
// low byte first, from the start value the stored hashes were taken with (not the
// usual FNV offset basis, so pictures hashed from that one keep their own).
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint64_t pixelHash565(const uint16_t* px, size_t count) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        h = (h ^ (px[i] & 0xFF)) * 1099511628211ull;
        h = (h ^ (px[i] >> 8)) * 1099511628211ull;
    }
    return h;
}

inline uint64_t pixelHash565(const std::vector<uint16_t>& px) {
    return pixelHash565(px.data(), px.size());
}

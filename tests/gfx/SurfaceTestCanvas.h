#pragma once
// A small pixel buffer with guard bands before and after it, so a test can prove
// that a drawing operation wrote nothing outside the buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct GuardedCanvas {
    static constexpr uint16_t kGuardValue = 0xA5A5;
    static constexpr int kGuard = 512;

    GuardedCanvas(int w, int h, uint16_t fill = 0)
        : width(w), height(h), mem(static_cast<size_t>(w * h + 2 * kGuard), kGuardValue) {
        for (int i = 0; i < w * h; ++i) pixels()[i] = fill;
    }
    uint16_t* pixels() { return mem.data() + kGuard; }
    uint16_t& at(int x, int y) { return pixels()[y * width + x]; }
    bool guardsIntact() const {
        for (int i = 0; i < kGuard; ++i) {
            if (mem[i] != kGuardValue || mem[kGuard + width * height + i] != kGuardValue)
                return false;
        }
        return true;
    }
    // The pixels that differ from fill, as (x, y) pairs in row order.
    std::vector<std::pair<int, int>> changed(uint16_t fill) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != fill) out.push_back({x, y});
        return out;
    }
    // A picture of the buffer, one string a row: '.' for fill, '#' for anything else.
    std::vector<std::string> art(uint16_t fill) {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string r;
            for (int x = 0; x < width; ++x) r += at(x, y) == fill ? '.' : '#';
            rows.push_back(r);
        }
        return rows;
    }

    int width;
    int height;
    std::vector<uint16_t> mem;
};

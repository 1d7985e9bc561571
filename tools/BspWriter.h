#pragma once
// Writer of sprite bank files (layout in gfx/SpriteBankFormat.h).
#include <array>
#include <cstdint>
#include <vector>

#include "gfx/SpriteBankFormat.h"

struct BspPalette {
    std::vector<std::array<uint8_t, 3>> entries;  // 5-bit R, G, B
};

struct BspFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t flags = 0;  // bsp::kFrameIndexed, kFrameAlpha, kFrameFourBit
    // One entry a pixel, row by row; the writer packs 4-bit data two to a byte.
    std::vector<uint16_t> pixels;  // RGB565, when not indexed
    std::vector<uint8_t> indices;  // when indexed (0..15 with kFrameFourBit)
    std::vector<uint8_t> alpha;    // 0..15, with kFrameAlpha
};

struct BspPart {
    uint16_t frame = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0;
};

struct BspSprite {
    std::vector<BspPart> parts;
};

struct BspBank {
    std::vector<BspPalette> palettes;
    std::vector<BspFrame> frames;
    std::vector<BspSprite> sprites;
};

// The file bytes; empty when the bank does not fit the format (a count above the
// signed 16-bit range, a frame whose data does not match its size, a part naming
// a missing frame, a 4-bit index or an alpha above 15).
std::vector<uint8_t> writeBsp(const BspBank& bank);

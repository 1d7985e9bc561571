#pragma once
// PNG output for looking at what the builder and the game draw (through libpng).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The PNG bytes of an 8-bit RGBA picture, row by row.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Game texels as RGBA: 0 is transparent, everything else opaque RGB565 widened to 8 bits.
std::vector<uint8_t> texelsToRgba8(const uint16_t* texels, size_t count);

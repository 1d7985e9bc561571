#pragma once
// PNG output through libpng, so that a person can look at what a test, a headless run
// or the data builder drew.
#include <cstdint>
#include <string>
#include <vector>

namespace host {
// The PNG bytes of an 8-bit RGBA picture, row by row; empty for a size that does not match.
std::vector<uint8_t> encodePngRgba(int width, int height, const std::vector<uint8_t>& rgba);
bool writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// RGB565 pixels, opaque.
bool writePng565(const std::string& path, const uint16_t* pixels, int width, int height);
}  // namespace host

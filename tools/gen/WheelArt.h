#pragma once
// Wheel textures "Cars\w_<code>0/1/2.rle": 64 x 64, the tyre and rim seen side
// on, frame 0 standing, frames 1 and 2 turning (the race alternates them). The
// disc fills the hexagon of a model's wheel faces; outside it the texture is the
// dark of the wheel well, which the tyre treads also take (texel 0, 0).
#include <cstdint>
#include <string>
#include <vector>

namespace vehicle {

constexpr int kWheelSide = 64;
// The disc's radius in texels (the tyre inside the hexagon's bounding square).
constexpr float kWheelDiscRadius = 27.3f;

// Codes "w01".."w25" and "bad" (the plain wheel every loader falls back to).
std::vector<uint16_t> wheelTexels(const std::string& code, int frame);
std::vector<uint8_t> wheelFile(const std::string& code, int frame);

}  // namespace vehicle

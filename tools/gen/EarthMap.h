#pragma once
// The city select's map of the Earth (RGB565, 256 x 128, in the globe's texel layout).
#include <cstdint>
#include <vector>

std::vector<uint16_t> paintEarthMap();

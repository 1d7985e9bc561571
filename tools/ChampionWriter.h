#pragma once
// Writer of "game\champion.cfg" (layout in app/ChampionFormat.h).
#include <array>
#include <cstdint>
#include <vector>

#include "app/ChampionFormat.h"

// The file with the given car-class lists (entries: car model + 1) and empty tables
// A, B and C. Empty when a list holds more than 255 entries.
std::vector<uint8_t> writeChampionConfig(
    const std::array<std::vector<uint8_t>, champion::kClassListCount>& classLists);

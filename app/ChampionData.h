#pragma once
// The championship data: the car-class lists of "game\champion.cfg". The file's
// other tables are checked and kept, but nothing reads them.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ChampionFormat.h"

struct ChampionData {
    std::vector<uint8_t> bytes;  // the whole file
    // Each list's entries (car model + 1), as the file holds them.
    std::vector<uint8_t> classLists[champion::kClassListCount];

    // Parses a whole file; false when any count or offset falls outside it.
    bool parse(std::vector<uint8_t> file);
    const std::vector<uint8_t>& classList(int index) const;
};

// Reads "game\champion.cfg"; null when it is missing or malformed.
std::unique_ptr<ChampionData> loadChampionConfig();

#pragma once
// Writers of "game\game.cfg" and "game\ia.cfg" (layout in app/GameConfigFormat.h),
// the twins of the game's readers in app/GameConfig.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameConfigFormat.h"

struct NamedConfigRecord {
    std::string name;  // written without a terminator, at most 255 bytes
    int32_t value = 0;
};

struct GameConfigSource {
    std::vector<NamedConfigRecord> tracks;
    std::vector<NamedConfigRecord> cars;  // value: the career level that unlocks the car
    std::vector<std::array<int16_t, kRewardRowValues>> rewardRows;  // money, nitro, wanted, priority
    std::vector<int16_t> wantedThresholds;
    std::vector<int32_t> placePrizes;
    std::vector<int32_t> careerThresholds;
};

using AiRecord = std::array<int16_t, kAiValueCount>;
using AiConfigSource = std::array<AiRecord, kAiRecordCount>;

// Empty when a table holds more than 127 records or a name is longer than 255
// bytes (the format cannot say so).
std::vector<uint8_t> writeGameConfig(const GameConfigSource& source);
std::vector<uint8_t> writeAiConfig(const AiConfigSource& source);

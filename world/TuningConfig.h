#pragma once
// The tuning parts of "game\tuning.cfg": for each of the 122 parts the career
// level that unlocks it and four signed bonuses, and the part groups of the
// tuning shop. tuningBonuses turns the parts fitted to a set-up into the four
// percentages the car loader applies.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CarSetup.h"

struct TuningPart {
    std::string name;
    int8_t level = 0;  // career level that unlocks the part
    int8_t topSpeed = 0;
    int8_t acceleration = 0;
    int8_t braking = 0;
    int8_t power = 0;

    bool operator==(const TuningPart& o) const {
        return name == o.name && level == o.level && topSpeed == o.topSpeed &&
               acceleration == o.acceleration && braking == o.braking && power == o.power;
    }
};

struct TuningConfig {
    std::vector<TuningPart> parts;             // table 0
    std::vector<std::string> texts;            // table 1 (not used by the game)
    std::vector<std::vector<uint8_t>> groups;  // table 2: part numbers, stock part first
    std::vector<std::pair<std::string, std::string>> textPairs;  // table 3 (not used by the game)

    // Part i, or null when the file has fewer parts.
    const TuningPart* part(int i) const {
        return i >= 0 && static_cast<size_t>(i) < parts.size() ? &parts[i] : nullptr;
    }
    // The career level from which part i can be had; a part the file lacks never unlocks.
    int requiredLevel(int i) const {
        const TuningPart* p = part(i);
        return p ? p->level : 127;
    }
    // The group that holds part i, or -1.
    int groupOf(int i) const;
};

// Parses the file's bytes; false for a file whose counts, offsets or strings do
// not lie inside it, or whose groups name a part number of 122 or more.
bool parseTuningConfig(const uint8_t* data, size_t size, TuningConfig& out);

// Reads "game\tuning.cfg"; null when it is missing or malformed.
std::unique_ptr<TuningConfig> loadTuningConfig();

// Percentages: s1 top speed, s2 acceleration, s3 braking, s4 power.
struct TuningBonuses {
    int32_t topSpeed = 0;
    int32_t acceleration = 0;
    int32_t braking = 0;
    int32_t power = 0;
};

// Sums the bonuses of the parts fitted to the set-up (parts the table lacks add
// nothing; so does a null table), adds 15 to the top speed when topSpeedBonus is
// set, and scales each sum by its weight (25, 38, 67, 72 per cent).
TuningBonuses tuningBonuses(const CarSetup& setup, const TuningConfig* config, bool topSpeedBonus);

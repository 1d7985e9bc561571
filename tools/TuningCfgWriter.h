#pragma once
// Writer of "game\tuning.cfg" (layout in world/TuningConfigFormat.h).
#include <cstdint>
#include <vector>

#include "world/TuningConfig.h"

// Header, the four tables back to back, the groups' part lists, then the strings.
std::vector<uint8_t> writeTuningConfig(const TuningConfig& config);

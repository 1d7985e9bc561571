// Fuzzes the tuning table reader and the bonus sums over the parts it read.
#include <cstdint>

#include "world/TuningConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TuningConfig config;
    if (!parseTuningConfig(data, size, config)) return 0;
    CarSetup setup;
    for (int i = 0; i < kTuningPartCount; ++i)
        setup.parts[i] = (i < static_cast<int>(size) && (data[i] & 1)) ? 4 : 3;
    volatile int32_t sink = tuningBonuses(setup, &config, true).topSpeed;
    for (size_t g = 0; g < config.groups.size(); ++g)
        for (uint8_t part : config.groups[g])
            sink += config.requiredLevel(part) + config.groupOf(part);
    (void)sink;
    return 0;
}

// Fuzzes the readers of "game\game.cfg" and "game\ia.cfg": the first byte picks the
// reader, the rest is the file. Every table must stay within its room and every
// name within its slot, whatever the counts say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/GameConfig.h"
#include "world/RaceEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ByteReader in(data + 1, size - 1);
    if (data[0] & 1) {
        int16_t records[kAiRecordCount][kAiValueCount];
        parseAiConfig(in, records);
        return 0;
    }
    auto tables = std::make_unique<GameConfigTables>();
    RaceEvents events;
    parseGameConfig(in, *tables, events);
    if (tables->carCount < 0 || tables->carCount > kCarRoom) std::abort();
    if (tables->trackCount < 0 || tables->trackCount > kTrackRoom) std::abort();
    for (auto& name : tables->carNames)
        if (!std::memchr(name, 0, kConfigNameSlot)) std::abort();
    if (events.lastEvent != RaceEvents::kNoEvent || events.moneyMultiplier != 1) std::abort();
    return 0;
}

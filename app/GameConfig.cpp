#include "app/GameConfig.h"

#include <cstring>
#include <memory>

#include "app/Game.h"
#include "core/DataFiles.h"
#include "world/RaceEvents.h"

namespace {

// One table of named records: each keeps its first 63 name bytes; records beyond
// room are read and dropped. Returns the number of records kept.
int readNamedTable(ByteReader& in, char (*names)[kConfigNameSlot], int32_t* values, int room) {
    int count = in.i8();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        size_t length = in.u8();
        const uint8_t* name = in.view(length);
        int32_t value = in.i32();
        if (!in.ok()) break;  // a record cut short is not kept
        if (kept == room) continue;
        size_t copied = length < kConfigNameSlot - 1 ? length : kConfigNameSlot - 1;
        std::memset(names[kept], 0, kConfigNameSlot);
        if (copied) std::memcpy(names[kept], name, copied);
        values[kept] = value;
        ++kept;
    }
    return kept;
}

// A table of fixed-size values: the first room are stored, the rest skipped.
template <typename Read>
void readValueTable(ByteReader& in, int room, Read store) {
    int count = in.i8();
    for (int i = 0; i < count && in.ok(); ++i) store(i < room ? i : -1);
}

}  // namespace

bool parseGameConfig(ByteReader& in, GameConfigTables& t, RaceEvents& events) {
    t = GameConfigTables();
    for (RaceEventRow& row : events.rows) row = RaceEventRow();
    for (int32_t& w : events.wantedThresholds) w = 0;

    t.trackCount = readNamedTable(in, t.trackNames, t.trackValues, kTrackRoom);
    t.carCount = readNamedTable(in, t.carNames, t.carUnlockLevels, kCarRoom);

    readValueTable(in, kRewardRowRoom, [&](int slot) {
        int16_t v[kRewardRowValues];
        for (int16_t& x : v) x = in.i16();
        if (slot < 0 || !in.ok()) return;
        events.rows[slot] = {v[0], v[1], v[2], v[3]};
    });
    readValueTable(in, kWantedThresholdRoom, [&](int slot) {
        int16_t v = in.i16();
        if (slot >= 0 && in.ok()) events.wantedThresholds[slot] = v;
    });
    readValueTable(in, kPlacePrizeCount, [&](int slot) {
        int32_t v = in.i32();
        if (slot >= 0 && in.ok()) t.placePrizes[slot] = v;
    });
    readValueTable(in, kCareerLevelCount, [&](int slot) {
        int32_t v = in.i32();
        if (slot >= 0 && in.ok()) t.careerThresholds[slot] = v;
    });
    return in.ok();
}

bool parseAiConfig(ByteReader& in, int16_t (&records)[kAiRecordCount][kAiValueCount]) {
    // Past the end the reader gives 0, so a short file leaves the rest at zero.
    for (auto& record : records)
        for (int16_t& value : record) value = in.i16();
    return in.ok();
}

void Game::readGameConfig() {
    if (!raceEvents) raceEvents = std::make_unique<RaceEvents>();
    auto tables = std::make_unique<GameConfigTables>();
    std::unique_ptr<Stream> stream(openStream(kGameConfigPath, kOpenDataFile));
    // A missing file leaves every table empty; start-up goes on.
    if (stream && stream->loadIntoMemory()) {
        ByteReader in = stream->contentReader();
        parseGameConfig(in, *tables, *raceEvents);
    }
    std::memcpy(trackNames, tables->trackNames, sizeof trackNames);
    std::memcpy(trackValues, tables->trackValues, sizeof trackValues);
    trackCount = tables->trackCount;
    std::memcpy(carNames, tables->carNames, sizeof carNames);
    std::memcpy(carUnlockLevels, tables->carUnlockLevels, sizeof carUnlockLevels);
    carCount = tables->carCount;
    std::memcpy(placePrizes, tables->placePrizes, sizeof placePrizes);
    std::memcpy(careerThresholds, tables->careerThresholds, sizeof careerThresholds);
}

void Game::readAiConfig() {
    std::unique_ptr<Stream> stream(openStream(kAiConfigPath, kOpenDataFile));
    ByteReader in;  // empty: every value 0
    if (stream && stream->loadIntoMemory()) in = stream->contentReader();
    parseAiConfig(in, aiRecords);
    currentAiRecord = aiRecords[0];
}

#pragma once
// Readers of "game\game.cfg" and "game\ia.cfg" (layout in app/GameConfigFormat.h).
// The parsers work on the loaded bytes and never read or write outside them or
// outside a table; Game::readGameConfig / Game::readAiConfig (GameConfig.cpp) open
// the files and copy the result into the Game.
#include <cstdint>

#include "app/GameConfigFormat.h"
#include "core/ByteReader.h"

class RaceEvents;

// The Game's tables that "game\game.cfg" fills (the reward rows and wanted
// thresholds go straight into RaceEvents).
struct GameConfigTables {
    char trackNames[kTrackRoom][kConfigNameSlot] = {};
    int32_t trackValues[kTrackRoom] = {};
    int32_t trackCount = 0;
    char carNames[kCarRoom][kConfigNameSlot] = {};
    int32_t carUnlockLevels[kCarRoom] = {};
    int32_t carCount = 0;
    int32_t placePrizes[kPlacePrizeCount] = {};
    int32_t careerThresholds[kCareerLevelCount] = {};
};

// Reads the six tables in order into tables and events (whose other fields are
// left alone). A file that ends early leaves what it did not hold at zero and
// counts only the records it held whole. Returns true when the whole file was there.
bool parseGameConfig(ByteReader& in, GameConfigTables& tables, RaceEvents& events);

// Reads the ten records; a short file leaves the missing values at zero.
// Returns true when all ten were there.
bool parseAiConfig(ByteReader& in, int16_t (&records)[kAiRecordCount][kAiValueCount]);

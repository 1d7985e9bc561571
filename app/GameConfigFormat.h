#pragma once
// Layout of the two compiled tables read at start-up, shared by the game's reader
// (app/GameConfig.cpp) and the data builder's writer (tools/ConfigWriter.cpp).
//
// "game\game.cfg", little-endian, six tables back to back, nothing after the last:
//   each table starts with a signed 8-bit count; 0 or less means no records.
//   1 tracks: count x { u8 name length L, L name bytes (no NUL), i32 value }
//   2 cars:   count x { u8 name length L, L name bytes (no NUL), i32 unlock level }
//   3 reward rows: count x { i16 money, i16 nitro, i16 wanted points, i16 priority }
//   4 wanted thresholds: count x i16
//   5 place prizes: count x i32 (value k for place k + 1)
//   6 career thresholds: count x i32 (cash total of career levels 0..26)
// Records beyond a table's room are skipped, so the later tables stay in step.
//
// "game\ia.cfg": exactly kAiRecordCount records of kAiValueCount signed 16-bit
// little-endian values, no header.
#include <cstddef>
#include <cstdint>

constexpr const char* kGameConfigPath = "game\\game.cfg";
constexpr const char* kAiConfigPath = "game\\ia.cfg";

// Name slots keep at most 63 bytes and their NUL.
constexpr int kConfigNameSlot = 64;
constexpr int kTrackRoom = 16;
constexpr int kCarRoom = 128;
constexpr int kRewardRowRoom = 37;
constexpr int kRewardRowValues = 4;
constexpr int kWantedThresholdRoom = 6;
constexpr int kPlacePrizeCount = 8;
constexpr int kCareerLevelCount = 27;

// Sizes of the fixed-size records, for skipping the ones beyond a table's room.
constexpr size_t kNamedRecordValueSize = 4;  // after the name
constexpr size_t kRewardRowSize = 2 * kRewardRowValues;
constexpr size_t kWantedThresholdSize = 2;
constexpr size_t kCashValueSize = 4;

constexpr int kAiRecordCount = 10;
constexpr int kAiValueCount = 22;
constexpr size_t kAiRecordSize = 2 * kAiValueCount;
constexpr size_t kAiConfigSize = kAiRecordCount * kAiRecordSize;
// The difficulty a new profile starts with.
constexpr int kDefaultAiRecord = 4;

// What the values of one computer-driver record mean (index of the 16-bit value).
enum AiValue : int {
    kAiSpare0 = 0,  // values 0..3 are kept but read by nothing
    kAiGridSkillFirst = 4,  // 4 + grid index (0..8): damage of the player's car above
                            // which the driver at that grid place presses on
    kAiWallDamage = 13,     // damage per step on the wall zone
    kAiOuterBandDamage = 14,
    kAiInnerBandDamage = 15,
    kAiHitDamage = 16,     // damage of a hit
    kAiCrashDamage = 17,   // damage added by a crash
    kAiDamageHeal = 18,    // damage that heals per step
    kAiLoadValueFirst = 19,  // 19, 20, 21: read when a car is loaded (21 times 16)
};

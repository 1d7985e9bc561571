#pragma once
// Layout of "game\tuning.cfg", the table of tuning parts, shared by the game's
// reader (TuningConfig.cpp) and the data builder's writer. Little-endian; every
// offset counts from the start of the file.
//
//   0  u16 x 4  record counts of tables 0..3
//   8  u32 x 4  offsets of tables 0..3
// Table 0, parts (16 bytes): 4 name offset, 8 s8 unlock level, 9..12 s8 bonuses
//   (top speed, acceleration, braking, power).
// Table 1 (8 bytes): 4 text offset.
// Table 2, categories (12 bytes): 4 u32 part count, 8 offset of that many part bytes.
// Table 3 (12 bytes): 0 and 8 text offsets.
// Strings are NUL-terminated.
#include <cstddef>
#include <cstdint>

namespace tuning_format {

constexpr size_t kHeaderSize = 24;
constexpr size_t kTableCount = 4;
constexpr size_t kCountsOffset = 0;
constexpr size_t kTableOffsetsOffset = 8;

constexpr size_t kPartRecordSize = 16;
constexpr size_t kPartNameOffset = 4;
constexpr size_t kPartLevelOffset = 8;
constexpr size_t kPartBonusOffset = 9;  // four s8

constexpr size_t kTextRecordSize = 8;
constexpr size_t kTextRecordTextOffset = 4;

constexpr size_t kCategoryRecordSize = 12;
constexpr size_t kCategoryCountOffset = 4;
constexpr size_t kCategoryListOffset = 8;

constexpr size_t kPairRecordSize = 12;
constexpr size_t kPairFirstOffset = 0;
constexpr size_t kPairSecondOffset = 8;

constexpr size_t kRecordSizes[kTableCount] = {kPartRecordSize, kTextRecordSize, kCategoryRecordSize,
                                              kPairRecordSize};

}  // namespace tuning_format

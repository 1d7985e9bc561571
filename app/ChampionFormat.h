#pragma once
// "game\champion.cfg": the championship data. Little-endian; offsets count from
// the file's start.
//   0   24 bytes  not used
//   24  11 x u32  offsets of the car-class lists: a count byte, then that many
//                 bytes, each a car model + 1
//   68  u8        count of table A      69  u8   count of table B
//   70  u16       count of table C
//   72  u32       offset of table A: 8-byte records, u16 count at byte 2 and at byte 4
//                 the offset of that many bytes of car model + 1
//   76  u32       offset of table B: 8-byte records with an offset at byte 4
//   80  u32       offset of table C: 36-byte records with offsets at bytes 8, 12 and 16;
//                 the one at 12 leads to an array of u32 offsets, its length at byte 3
#include <cstddef>
#include <cstdint>

namespace champion {
constexpr const char* kPath = "game\\champion.cfg";
constexpr int kClassListCount = 11;
constexpr size_t kClassListOffsets = 24;
constexpr size_t kCountA = 68;
constexpr size_t kCountB = 69;
constexpr size_t kCountC = 70;
constexpr size_t kOffsetA = 72;
constexpr size_t kOffsetB = 76;
constexpr size_t kOffsetC = 80;
constexpr size_t kHeaderSize = 84;
constexpr size_t kRecordA = 8;
constexpr size_t kRecordB = 8;
constexpr size_t kRecordC = 36;
// The list of the attract race, of races whose car is not given, and of the garage.
constexpr int kMainClassList = 10;
}  // namespace champion

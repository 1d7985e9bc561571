#pragma once
// Layout of a car description file "Cars\<model>.rc", shared by the game's reader
// (CarProperties.cpp) and the data builder's writer. Little-endian; offsets count
// from the start of the file.
//
//   0  s8   number of integer entries (0..127)
//   1  byte not used
//   2  s8   number of text entries (0..127)
//   3  byte not used
//   4  integer entries: u32 key offset, i32 value
//   then text entries: u32 key offset, u32 value offset
//   then NUL-terminated keys and texts, anywhere in the file
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rc_format {

constexpr size_t kHeaderSize = 4;
constexpr size_t kIntCountOffset = 0;
constexpr size_t kTextCountOffset = 2;
constexpr size_t kEntrySize = 8;
constexpr int kMaxEntries = 127;

}  // namespace rc_format

struct RcIntEntry {
    std::string key;
    int32_t value = 0;
    bool operator==(const RcIntEntry& o) const { return key == o.key && value == o.value; }
};

struct RcTextEntry {
    std::string key;
    std::string text;
    bool operator==(const RcTextEntry& o) const { return key == o.key && text == o.text; }
};

struct RcEntries {
    std::vector<RcIntEntry> ints;
    std::vector<RcTextEntry> texts;
};

// Reads the entries of a description file; false when a count, an offset or a
// string does not lie inside the bytes (a negative count reads no entries).
bool parseCarDescription(const uint8_t* data, size_t size, RcEntries& out);

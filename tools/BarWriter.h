#pragma once
// Writer of .bar archives (layout in core/BarFormat.h), the twin of the game's reader.
#include <cstdint>
#include <string>
#include <vector>

enum class BarStorage : uint8_t {
    Auto,  // compressed when that is smaller
    Stored,
    Compressed,
};

struct BarInput {
    std::string name;  // written as given; the reader lowers it
    std::vector<uint8_t> bytes;
    BarStorage storage = BarStorage::Auto;
};

// A compressed entry of bytes: U (big-endian), then an LZMA-alone stream whose size field
// holds U. Deterministic: the same bytes give the same entry.
std::vector<uint8_t> compressBarEntry(const std::vector<uint8_t>& bytes);

// The archive of the inputs, in the order given (duplicates are kept: the reader takes
// the last). Padded to the reader's minimum archive size. Empty when the archive would not
// fit the format's 31-bit offsets.
std::vector<uint8_t> writeBar(const std::vector<BarInput>& inputs);

#pragma once
// Layout of the .bar archives, shared by the game's reader and the data builder's writer.
//
//   offset 0      u32 D   directory size in bytes
//   offset 4      u32 E   data area size in bytes
//   offset 8      D bytes directory: NUL-terminated name + big-endian u32 word
//                         (bit 31 = compressed, bits 0..30 = offset in the data area)
//   offset 8 + D  E bytes data area
//
// An entry runs from its offset to the next directory entry's offset (the last one to E).
// There is no magic number; a file shorter than kBarMinFileSize is not an archive, so the
// writer pads small archives with unreferenced zero bytes at the start of the data area.
//
// A compressed entry holds its unpacked size U (big-endian u32) followed by an LZMA-alone
// stream: properties byte, u32 dictionary size, u64 unpacked size (little-endian), data.
#include <cstdint>

constexpr int kBarHeaderSize = 8;
constexpr int kBarDirectorySizeOffset = 0;
constexpr int kBarDataSizeOffset = 4;
constexpr int kBarMinFileSize = 1024;
constexpr int kBarEntryWordSize = 4;
constexpr uint32_t kBarCompressedBit = 0x80000000u;
constexpr uint32_t kBarOffsetMask = 0x7fffffffu;

// Compressed entry.
constexpr int kBarUnpackedSizeOffset = 0;
constexpr int kBarLzmaOffset = 4;         // the LZMA-alone stream starts here
constexpr int kLzmaPropertiesOffset = 0;  // offsets inside the LZMA-alone header
constexpr int kLzmaDictionarySizeOffset = 1;
constexpr int kLzmaUnpackedSizeOffset = 5;
constexpr int kLzmaHeaderSize = 13;
constexpr int kBarCompressedHeaderSize = kBarLzmaOffset + kLzmaHeaderSize;  // 17
constexpr int kLzmaPropertiesLimit = 225;  // lc + 9 lp + 45 pb is always below this
// Largest unpacked size the reader accepts: far above any file of the game, low enough
// that a bad header cannot make it allocate without limit.
constexpr uint32_t kBarMaxUnpackedSize = 32u << 20;

constexpr int kArchiveCount = 12;
// Search order: the first archive whose directory holds a name wins.
constexpr const char* kArchiveNames[kArchiveCount] = {
    "main.bar",    "carsa.bar",   "carsb.bar",   "tracksa.bar", "tracksb.bar", "tracksc.bar",
    "tracksd.bar", "trackse.bar", "tracksf.bar", "tracksg.bar", "tracksh.bar", "sounds.bar",
};
constexpr int kArchiveMain = 0;
constexpr int kArchiveCarsFirst = 1;
constexpr int kArchiveCarsCount = 2;
constexpr int kArchiveTracksFirst = 3;
constexpr int kArchiveTracksCount = 8;
constexpr int kArchiveSounds = 11;

inline uint32_t readBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void writeBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

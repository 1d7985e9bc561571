#pragma once
// Layout of the save file ("user.dat" and its backup "user.bak"): a 4096-byte
// block followed by the CRC-32 of the block, little-endian. The writer and the
// reader of the block (Profile::save, Profile::parseBlock) both follow it.
#include <cstddef>
#include <cstdint>

namespace profile_format {

constexpr const char* kSaveName = "user.dat";
constexpr const char* kBackupName = "user.bak";

constexpr size_t kBlockSize = 4096;
constexpr size_t kFileSize = kBlockSize + 4;              // block + CRC
constexpr uint8_t kHeader[4] = {0x06, 0x04, 0x00, 0x01};  // written, not checked

// Fixed offsets at the start of the block.
constexpr size_t kLanguageOffset =
    4;  // language (4), volume, option bytes 1 and 2, mph, crash camera
constexpr size_t kOrientationOffset = 13;
constexpr size_t kAiEntryOffset = 17;
constexpr size_t kCareerWord1Offset = 21;
constexpr size_t kCashOffset = 25;
constexpr size_t kCareerOffset = 29;  // career word 2, level, prizes, places, seen flags
constexpr size_t kCountersOffset = 181;
constexpr size_t kCareerBytesOffset = 429;
constexpr size_t kFlagsOffset = 436;
constexpr size_t kOwnedCountOffset = 489;  // K, then K set-ups, then L, then L set-ups

// A set-up as stored: model, paint, body, vinyl colour, vinyl, neon, wheel,
// extra (i32 each), then one signed byte per tuning part.
constexpr size_t kStoredSetupSize = 154;

// After the lists: the current set-up, the last race (6 x i32), the key bindings
// (3 x 16 u32), three race-choice words, 120 bytes of race-choice data, the two
// city bytes, option byte 3, option byte 4 and the two race option bytes.
constexpr size_t kTailSize = kStoredSetupSize + 24 + 192 + 12 + 120 + 2 + 1 + 3;
// Everything but the two lists: 851 bytes.
constexpr size_t kFixedSize = kOwnedCountOffset + 4 + 4 + kTailSize - kStoredSetupSize;
// Set-ups the two lists can hold together (the current one is in the fixed part).
constexpr size_t kMaxListedSetups = (kBlockSize - kFixedSize - kStoredSetupSize) / kStoredSetupSize;

static_assert(kFixedSize == 851, "fixed part of the save block");
static_assert(kOwnedCountOffset + 8 + kTailSize == 1005,
              "end of the written part with empty lists");
static_assert(kMaxListedSetups == 20, "set-ups that fit the block");

// Bytes written for K owned and L model set-ups.
constexpr size_t writtenSize(size_t owned, size_t models) {
    return kOwnedCountOffset + 8 + (owned + models) * kStoredSetupSize + kTailSize;
}

}  // namespace profile_format

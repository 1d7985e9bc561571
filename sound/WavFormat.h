#pragma once
// The sample file format: a canonical 44-byte RIFF/WAVE header followed by mono
// PCM data (8-bit unsigned or 16-bit signed little-endian). The game reads only
// the rate, the sample size and the data size; the writer fills the whole header.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wav {

constexpr size_t kHeaderSize = 44;
constexpr size_t kRiffOffset = 0;        // "RIFF"
constexpr size_t kRiffSizeOffset = 4;    // file size - 8
constexpr size_t kWaveOffset = 8;        // "WAVE"
constexpr size_t kFmtOffset = 12;        // "fmt "
constexpr size_t kFmtSizeOffset = 16;    // 16
constexpr size_t kFormatTagOffset = 20;  // 1 = PCM
constexpr size_t kChannelsOffset = 22;
constexpr size_t kRateOffset = 24;
constexpr size_t kByteRateOffset = 28;
constexpr size_t kBlockAlignOffset = 32;
constexpr size_t kBitsOffset = 34;
constexpr size_t kDataTagOffset = 36;  // "data"
constexpr size_t kDataSizeOffset = 40;
constexpr size_t kDataOffset = 44;

// Rates the mixer resamples sensibly; anything else is not a sample we can play.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;
// Positions are 20.12 fixed point: longer samples play their first 47 s at 22,050 Hz.
constexpr uint32_t kMaxSampleCount = (1u << 20) - 1;

struct WavInfo {
    uint32_t rate = 0;
    uint16_t bitsPerSample = 0;  // 8 or 16
    uint32_t dataBytes = 0;      // as stored in the header
    uint32_t count = 0;          // samples to play (capped at kMaxSampleCount)
};

// Checks a whole file: header present, 8 or 16 bits, a playable rate and the data
// inside the file. False for anything the mixer could not play safely.
bool readWavHeader(const uint8_t* bytes, size_t size, WavInfo& out);
inline bool readWavHeader(const std::vector<uint8_t>& file, WavInfo& out) {
    return readWavHeader(file.data(), file.size(), out);
}

// A complete file of 16-bit signed mono samples.
std::vector<uint8_t> writeWav16(const std::vector<int16_t>& samples, uint32_t rate);
// A complete file of 8-bit unsigned mono samples (128 = silence).
std::vector<uint8_t> writeWav8(const std::vector<uint8_t>& samples, uint32_t rate);

}  // namespace wav

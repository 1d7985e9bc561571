/*
 * Reads and writes sample files with one fixed header layout. The reader takes its fields from set
 * offsets and passes on only sizes that fit the file; both writers share writeWav for the header.
 */
#include "sound/WavFormat.h"

#include "core/ByteReader.h"

namespace wav {

// On failure out stays zeroed, because it is filled only after the last check.
bool readWavHeader(const uint8_t* bytes, size_t size, WavInfo& out) {
    out = WavInfo{};
    ByteReader r(bytes, size);
    if (!r.fits(0, kHeaderSize)) return false;
    r.seek(kRateOffset);
    uint32_t rate = r.u32();
    r.seek(kBitsOffset);
    uint16_t bits = r.u16();
    r.seek(kDataSizeOffset);
    uint32_t dataBytes = r.u32();
    if (!r.ok()) return false;
    if (bits != 8 && bits != 16) return false;
    if (rate < kMinRate || rate > kMaxRate) return false;
    // A data size larger than the file is refused, not shortened.
    if (!r.fits(kDataOffset, dataBytes)) return false;
    // An odd trailing byte is ignored: 5 bytes of 16-bit data give 2 samples, and 1 byte gives
    // none and is refused.
    uint32_t count = bits == 16 ? dataBytes / 2 : dataBytes;
    if (count == 0) return false;
    out.rate = rate;
    out.bitsPerSample = bits;
    out.dataBytes = dataBytes;
    // Only count is capped; dataBytes keeps the stored size.
    out.count = count < kMaxSampleCount ? count : kMaxSampleCount;
    return true;
}

namespace {
std::vector<uint8_t> writeWav(const void* data, uint32_t dataBytes, uint32_t rate, uint16_t bits) {
    const uint16_t blockAlign = bits / 8;
    ByteWriter w;
    w.bytes("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 data bytes give 136.
    w.u32(static_cast<uint32_t>(kHeaderSize - 8 + dataBytes));
    w.bytes("WAVE", 4);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(1);  // mono
    w.u32(rate);
    w.u32(rate * blockAlign);
    w.u16(blockAlign);
    w.u16(bits);
    w.bytes("data", 4);
    w.u32(dataBytes);
    w.bytes(data, dataBytes);
    return std::move(w.bytes());
}
}  // namespace

std::vector<uint8_t> writeWav16(const std::vector<int16_t>& samples, uint32_t rate) {
    // Little-endian on the file side whatever the host.
    std::vector<uint8_t> le(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t v = static_cast<uint16_t>(samples[i]);
        le[2 * i] = static_cast<uint8_t>(v);
        le[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return writeWav(le.data(), static_cast<uint32_t>(le.size()), rate, 16);
}

// Single bytes have no byte order, so the samples are written as they are.
std::vector<uint8_t> writeWav8(const std::vector<uint8_t>& samples, uint32_t rate) {
    return writeWav(samples.data(), static_cast<uint32_t>(samples.size()), rate, 8);
}

}  // namespace wav

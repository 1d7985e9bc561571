// The sample file: writer and reader agree, and a bad header is refused.
#include "sound/WavFormat.h"

#include <gtest/gtest.h>

#include "core/ByteReader.h"

namespace {

TEST(SoundWav, RoundTrip16And8Bit) {
    // Holds both 16-bit extremes and values around zero, so a mistake in sign or byte order shows
    // up.
    std::vector<int16_t> s16 = {0, 1, -1, 32767, -32768, 1234};
    std::vector<uint8_t> f16 = wav::writeWav16(s16, 22050);
    ASSERT_EQ(f16.size(), wav::kHeaderSize + 12);
    wav::WavInfo info;
    ASSERT_TRUE(wav::readWavHeader(f16, info));
    EXPECT_EQ(info.rate, 22050u);
    EXPECT_EQ(info.bitsPerSample, 16);
    // count is in samples, not bytes: 12 data bytes make 6.
    EXPECT_EQ(info.count, s16.size());
    ByteReader r(f16);
    r.seek(wav::kDataOffset);
    for (int16_t v : s16) EXPECT_EQ(r.i16(), v);
    // The rest of the header is a canonical PCM mono header.
    r.seek(0);
    EXPECT_EQ(r.u32(), 0x46464952u);  // "RIFF"
    // The RIFF size leaves out the 8 bytes of the tag and of the size field itself.
    EXPECT_EQ(r.u32(), f16.size() - 8);
    r.seek(wav::kChannelsOffset);
    EXPECT_EQ(r.u16(), 1);
    r.seek(wav::kByteRateOffset);
    // 22050 samples a second, one channel, 2 bytes each.
    EXPECT_EQ(r.u32(), 44100u);

    // 8-bit WAV data is unsigned with 128 as its midpoint, unlike the signed 16-bit kind.
    std::vector<uint8_t> s8 = {128, 0, 255};
    std::vector<uint8_t> f8 = wav::writeWav8(s8, 11025);
    ASSERT_TRUE(wav::readWavHeader(f8, info));
    EXPECT_EQ(info.rate, 11025u);
    EXPECT_EQ(info.bitsPerSample, 8);
    EXPECT_EQ(info.count, 3u);
}

TEST(SoundWav, MalformedHeadersAreRefused) {
    const std::vector<uint8_t> good = wav::writeWav16(std::vector<int16_t>(100, 7), 22050);
    // The width is a parameter because the header mixes 2-byte and 4-byte fields, and a patch must
    // not spill into the next one.
    auto patched = [&](size_t offset, uint32_t value, int bytes) {
        std::vector<uint8_t> f = good;
        for (int i = 0; i < bytes; ++i) f[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return f;
    };
    // The good file has 200 data bytes, so 202 is just one sample too many. 0xFFFFFFF0 is so large
    // that adding the header size in 32 bits would wrap to a small number and seem to fit.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 43)},
        {"rate 0", patched(wav::kRateOffset, 0, 4)},
        {"rate absurd", patched(wav::kRateOffset, 0xFFFFFFFFu, 4)},
        {"24-bit", patched(wav::kBitsOffset, 24, 2)},
        {"0-bit", patched(wav::kBitsOffset, 0, 2)},
        {"data past the end", patched(wav::kDataSizeOffset, 202, 4)},
        {"data size huge", patched(wav::kDataSizeOffset, 0xFFFFFFF0u, 4)},
        {"no data", patched(wav::kDataSizeOffset, 0, 4)},
        {"half a 16-bit sample", patched(wav::kDataSizeOffset, 1, 4)},
    };
    for (const Case& c : cases) {
        wav::WavInfo info;
        EXPECT_FALSE(wav::readWavHeader(c.file, info)) << c.what;
        // A refused file must also report no samples, not just return false.
        EXPECT_EQ(info.count, 0u) << c.what;
    }
    // Trailing bytes after the data are fine; an odd 16-bit size drops the half sample.
    wav::WavInfo info;
    // 101 bytes make 50 whole samples; the other 99 bytes of the file count as trailing.
    EXPECT_TRUE(wav::readWavHeader(patched(wav::kDataSizeOffset, 101, 4), info));
    EXPECT_EQ(info.count, 50u);
}

TEST(SoundWav, LongDataIsCutToWhatPositionsHold) {
    std::vector<uint8_t> f =
        wav::writeWav8(std::vector<uint8_t>(wav::kMaxSampleCount + 100, 128), 22050);
    wav::WavInfo info;
    ASSERT_TRUE(wav::readWavHeader(f, info));
    // Too long a sample is shortened, not refused, so the call above still succeeds.
    EXPECT_EQ(info.count, wav::kMaxSampleCount);
}

}  // namespace

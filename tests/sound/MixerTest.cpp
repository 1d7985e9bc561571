// The mixer on its own: voice allocation, interpolation, volume, pitch and clamping.
#include "sound/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// mix() takes its length in bytes, hence the doubling for 16-bit samples. The fill value is not 0,
// so a stretch that the mixer left alone would fail the checks for silence instead of passing by
// luck.
std::vector<int16_t> mixOut(Mixer& m, size_t samples) {
    std::vector<int16_t> out(samples, 0x5A5A);  // garbage the mixer must overwrite
    m.mix(out.data(), out.size() * 2);
    return out;
}

TEST(SoundMixer, SilenceIsExactZerosWithNoVoice) {
    Mixer m(4);
    std::vector<int16_t> data = {1000, 2000};
    m.setSample(0, data.data(), nullptr, 22050, 2);
    for (int16_t s : mixOut(m, 1378)) ASSERT_EQ(s, 0);
    // And once a one-shot has ended.
    ASSERT_GT(m.startVoice(0, false), 0);
    // A 22050 Hz sample is read one source sample per output sample. At the start volume of 128
    // each is scaled by 128 / 256, so 1000 and 2000 come out as 500 and 1000, and the voice has
    // then run out.
    std::vector<int16_t> out = mixOut(m, 100);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 1000);
    for (size_t i = 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(SoundMixer, InterpolatesAndWrapsToSampleZeroAsRightNeighbour) {
    Mixer m(1);
    std::vector<int16_t> data = {1000, 3000};
    // Positions carry 12 fraction bits, so 4096 is one whole sample and 2048 half of one. The
    // reads fall at 0, 0.5, 1 and 1.5, giving 1000, 2000, 3000 and 2000 before the volume is
    // applied. Position 2 is the end of the one-shot.
    m.setSample(0, data.data(), nullptr, 11025, 2);  // half speed: step 2048
    ASSERT_GT(m.startVoice(0, false), 0);
    std::vector<int16_t> out = mixOut(m, 6);
    // Volume 128 of master 128 halves the sample; the last sample's right
    // neighbour is sample 0.
    EXPECT_EQ(out, (std::vector<int16_t>{500, 1000, 1500, 1000, 0, 0}));
}

TEST(SoundMixer, EightBitSamplesAreScaledUp) {
    Mixer m(1);
    std::vector<int8_t> data = {-64, 100};
    // The data comes in through either the 16-bit or the 8-bit pointer, and the other is null. An
    // 8-bit value counts 256 times as much, and the start volume halves it: -64 * 256 / 2 = -8192.
    m.setSample(0, nullptr, data.data(), 22050, 2);
    ASSERT_GT(m.startVoice(0, false), 0);
    std::vector<int16_t> out = mixOut(m, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{-64 * 128, 100 * 128, 0}));
}

TEST(SoundMixer, NinthVoiceIsDroppedWhileEightPlay) {
    Mixer m(1);
    std::vector<int16_t> data(1000, 100);
    m.setSample(0, data.data(), nullptr, 22050, 1000);
    std::vector<int32_t> ids;
    for (int i = 0; i < kMixerVoiceCount; ++i) {
        // Loops and one-shots alternate, so the limit is shown to hold for both kinds. Nothing is
        // mixed in this test, so no one-shot can end and free its voice early.
        ids.push_back(m.startVoice(0, i % 2 == 0));
        ASSERT_GT(ids.back(), 0);
    }
    // Every started voice is protected, so nothing is stolen.
    EXPECT_EQ(m.startVoice(0, false), 0);
    for (int32_t id : ids) EXPECT_TRUE(m.isActive(id));
    m.stopVoice(ids[3]);
    int32_t again = m.startVoice(0, false);
    // Ids keep growing while slots are reused: the new voice sits in slot 3, yet its id is above
    // those given out before. The old id therefore can't be mistaken for the new voice.
    EXPECT_GT(again, ids.back());
    EXPECT_EQ(m.voice(3).id, again);
}

TEST(SoundMixer, VolumeAndClamping) {
    Mixer m(2);
    std::vector<int16_t> loud(64, 30000);
    std::vector<int16_t> low(64, -30000);
    m.setSample(0, loud.data(), nullptr, 22050, 64);
    m.setSample(1, low.data(), nullptr, 22050, 64);

    int32_t id = m.startVoice(0, true);
    m.setVoiceVolume(id, 255);  // almost twice the master volume
    EXPECT_EQ(m.voice(0).volume, 255);
    // 30000 * 255 / 256 is 29882, still within 16 bits, so a single voice does not clamp.
    EXPECT_EQ(mixOut(m, 1)[0], (30000 * 255) >> 8);
    m.setVoiceVolume(id, 0x100 + 64);  // only the low byte counts
    EXPECT_EQ(m.voice(0).volume, 64);

    m.stopAllVoices();
    // One sample may sound on several voices at once. Three at 29882 add up to 89646, far above
    // 32767, so the sum has to be held in more than 16 bits and clamped at the end. The negative
    // sample checks the lower limit in the same way.
    for (int i = 0; i < 3; ++i) m.setVoiceVolume(m.startVoice(0, true), 255);
    for (int16_t s : mixOut(m, 64)) ASSERT_EQ(s, 32767);
    m.stopAllVoices();
    for (int i = 0; i < 3; ++i) m.setVoiceVolume(m.startVoice(1, true), 255);
    for (int16_t s : mixOut(m, 64)) ASSERT_EQ(s, -32768);
}

TEST(SoundMixer, MasterVolumeIsTheStartVolume) {
    Mixer m(1);
    std::vector<int16_t> data(8, 1000);
    m.setSample(0, data.data(), nullptr, 22050, 8);
    m.setMasterVolume(200);
    int32_t id = m.startVoice(0, true);
    EXPECT_EQ(m.voice(0).volume, 200);
    m.setVoiceVolume(id, 128);
    // A voice volume is relative to the master, with 128 as unity: 128 * 200 / 128 = 200.
    EXPECT_EQ(m.voice(0).volume, 200);
    EXPECT_EQ(mixOut(m, 1)[0], (1000 * 200) >> 8);
}

TEST(SoundMixer, PitchIsClampedToASaneRange) {
    Mixer m(1);
    std::vector<int16_t> data(100, 10);
    m.setSample(0, data.data(), nullptr, 22050, 100);
    int32_t id = m.startVoice(0, true);
    // 16000 is the neutral pitch, and the step follows it in proportion: 32000 gives 8192. The
    // last three values show the limits, 256 (a sixteenth of normal speed) and 16384 (four times).
    // 1 << 30 times 4096 would not fit in 32 bits.
    struct Case {
        int value;
        uint32_t step;
    } cases[] = {
        {16000, 4096}, {32000, 8192}, {8000, 2048}, {0, 256}, {-5000, 256}, {1 << 30, 16384},
    };
    for (const Case& c : cases) {
        m.setVoicePitch(id, c.value);
        EXPECT_EQ(m.voice(0).step, c.step) << c.value;
    }
}

TEST(SoundMixer, LongSamplesNeverOverrunAtTheHighestRateAndPitch) {
    Mixer m(1);
    // Longer than 20.12 positions can hold: cut to what they can.
    const int32_t count = 1 << 21;
    // A constant 2 stays 2 wherever a position falls between samples, and half volume turns it
    // into 1. Each output sample before the end can thus be told from silence.
    std::vector<int16_t> data(count, 2);
    m.setSample(0, data.data(), nullptr, 192000, count);
    int32_t id = m.startVoice(0, false);
    m.setVoicePitch(id, 64000);
    const uint32_t step = m.voice(0).step;
    const uint64_t end = static_cast<uint64_t>((1u << 20) - 1) << 12;
    // Rounded up, because a last partial step still yields an output sample. With an end of 10 and
    // a step of 4, the positions 0, 4 and 8 are read, and (10 + 3) / 4 is 3.
    const uint64_t expected = (end + step - 1) / step;  // output samples until the end
    std::vector<int16_t> out(expected + 10);
    m.mix(out.data(), out.size() * 2);
    EXPECT_EQ(out[expected - 1], 1);
    EXPECT_EQ(out[expected], 0);
    EXPECT_FALSE(m.isActive(id));
}

TEST(SoundMixer, ClearingASampleStopsItsVoices) {
    Mixer m(2);
    std::vector<int16_t> a(10, 100), b(10, 200);
    m.setSample(0, a.data(), nullptr, 22050, 10);
    m.setSample(1, b.data(), nullptr, 22050, 10);
    int32_t ia = m.startVoice(0, true);
    int32_t ib = m.startVoice(1, true);
    // Only voices that play the cleared sample stop; the one on sample 1 goes on.
    m.clearSample(0);
    EXPECT_FALSE(m.isActive(ia));
    EXPECT_TRUE(m.isActive(ib));
    EXPECT_EQ(m.startVoice(0, true), 0);  // nothing left to play
}

}  // namespace

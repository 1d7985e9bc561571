#pragma once
// The software mixer: eight voices over the loaded samples, linearly
// interpolated, summed into 22,050 Hz signed 16-bit mono.
//
// The game thread starts, stops and changes voices while the feeder thread
// mixes them. Every voice operation and every mixed block take the mixer's
// lock, so a block sees each voice either wholly before or wholly after a
// change, and a voice stopped under the lock is never read again.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

constexpr int kMixerRate = 22050;
constexpr int kMixerVoiceCount = 8;
constexpr int kPositionShift = 12;  // voice positions and steps are 20.12 fixed point
constexpr int kPitchOne = 1 << kPositionShift;

struct SampleInfo {
    const int16_t* data16 = nullptr;  // 16-bit samples, or null
    const int8_t* data8 = nullptr;    // 8-bit samples (made signed), or null
    int32_t is16 = 0;
    int32_t rate = 0;
    int32_t step = 0;   // rate x 4096 / 22050: source samples per output sample
    int32_t count = 0;  // 0: nothing to play
    uint32_t end = 0;   // count << 12
};

struct MixerVoice {
    int32_t id = -1;  // -1 when idle
    const SampleInfo* sample = nullptr;
    uint32_t position = 0;
    int32_t pitch = kPitchOne;
    uint32_t step = 0;
    int32_t volume = 0;
    uint8_t loop = 0;
    uint8_t isProtected = 0;
};

class Mixer {
  public:
    explicit Mixer(int sampleCount);

    // Installs sample index's data (the memory stays the caller's and must outlive
    // every voice playing it); a count of 0 makes it silent.
    void setSample(int index, const int16_t* data16, const int8_t* data8, int32_t rate,
                   int32_t count);
    // Voices over the sample are made idle first, so its memory can then be freed.
    void clearSample(int index);

    // Starts sample index on the first idle voice; returns its voice id, or 0
    // when no voice is free or the sample has nothing to play.
    int32_t startVoice(int sampleIndex, bool loop);
    // True while id names a playing voice (ids are never 0 or negative).
    bool isActive(int32_t id) const;
    void stopVoice(int32_t id);
    void stopAllVoices();
    // v is a volume 0..255 where 128 is the master volume.
    void setVoiceVolume(int32_t id, int v);
    // value in sixteen-thousandths of the recorded rate, clamped to kMinPitch..kMaxPitch.
    void setVoicePitch(int32_t id, int value);

    int32_t masterVolume() const;
    void setMasterVolume(int32_t volume);

    // Fills bytes / 2 output samples.
    void mix(int16_t* out, size_t bytes);

    // A copy of a voice, for tests and diagnostics.
    MixerVoice voice(int index) const;

    static constexpr int kMinPitch = 1000;   // 1/16 of the recorded rate
    static constexpr int kMaxPitch = 64000;  // four times the recorded rate

  private:
    MixerVoice* find(int32_t id);
    const MixerVoice* find(int32_t id) const;
    void mixLocked(int16_t* out, size_t samples);

    mutable std::mutex lock_;
    MixerVoice voices_[kMixerVoiceCount];
    int32_t voiceIdCounter_ = 0;
    std::vector<SampleInfo> samples_;
    int32_t masterVolume_ = 128;
    std::vector<int64_t> sum_;  // the feeder's accumulator, sized once
};

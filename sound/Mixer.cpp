/*
 * Sums the active voices into one block of 16-bit output. setSample turns a rate and count into a
 * fixed-point step and end, startVoice copies that step into a voice, and mixLocked moves each
 * voice's position by its step until it reaches the end. Voices point straight into samples_,
 * which is sized once in the constructor so those pointers stay valid. lock_ is not recursive, so
 * find and mixLocked leave locking to their callers.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cstring>

Mixer::Mixer(int sampleCount) : samples_(sampleCount > 0 ? sampleCount : 0) {}

void Mixer::setSample(int index, const int16_t* data16, const int8_t* data8, int32_t rate,
                      int32_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || index >= static_cast<int>(samples_.size())) return;
    SampleInfo& s = samples_[index];
    // A voice left running would apply its old position to the new data, possibly beyond its end.
    for (MixerVoice& v : voices_) {
        if (v.sample == &s) v = MixerVoice{};
    }
    s = SampleInfo{};
    if (count <= 0 || rate <= 0 || (!data16 && !data8)) return;
    // The largest count, 1048575, shifted left by 12 is 4294963200 and still fits 32 bits; one
    // more sample would wrap end to 0.
    if (count > static_cast<int32_t>((1u << 20) - 1)) count = (1 << 20) - 1;
    s.data16 = data16;
    s.data8 = data16 ? nullptr : data8;
    s.is16 = data16 ? 1 : 0;
    s.rate = rate;
    // A rate of 44100 gives 8192, two source samples per output sample, and 11025 gives 2048, half
    // a sample. The product is 64-bit because it can exceed 32 bits before the division.
    s.step = static_cast<int32_t>(static_cast<uint64_t>(rate) * kPitchOne / kMixerRate);
    s.count = count;
    s.end = static_cast<uint32_t>(count) << kPositionShift;
}

void Mixer::clearSample(int index) {
    setSample(index, nullptr, nullptr, 0, 0);
}

int32_t Mixer::startVoice(int sampleIndex, bool loop) {
    std::lock_guard<std::mutex> guard(lock_);
    if (sampleIndex < 0 || sampleIndex >= static_cast<int>(samples_.size())) return 0;
    const SampleInfo& s = samples_[sampleIndex];
    if (s.count <= 0) return 0;
    MixerVoice* chosen = nullptr;
    for (MixerVoice& v : voices_) {
        if (!v.sample) {
            chosen = &v;
            break;
        }
    }
    if (!chosen) {
        for (MixerVoice& v : voices_) {
            if (!v.isProtected && !v.loop) {
                chosen = &v;
                break;
            }
        }
    }
    if (!chosen) return 0;
    // Ids stay positive: 0 means "none" to the callers and -1 an idle voice.
    voiceIdCounter_ = voiceIdCounter_ == INT32_MAX ? 1 : voiceIdCounter_ + 1;
    chosen->sample = &s;
    chosen->position = 0;
    // The master volume is copied at the start, so a later setMasterVolume does not reach this
    // voice until setVoiceVolume is called for it.
    chosen->volume = masterVolume_;
    chosen->isProtected = 1;
    chosen->pitch = kPitchOne;
    chosen->loop = loop ? 1 : 0;
    chosen->step = static_cast<uint32_t>(s.step) & 0xFFFFFu;
    chosen->id = voiceIdCounter_;
    return chosen->id;
}

// Requires lock_, and the result may be used only while it is held. An ended or stopped voice has
// its id reset to -1, so a stale id finds nothing.
MixerVoice* Mixer::find(int32_t id) {
    if (id <= 0) return nullptr;
    for (MixerVoice& v : voices_) {
        if (v.id == id && v.sample) return &v;
    }
    return nullptr;
}

const MixerVoice* Mixer::find(int32_t id) const {
    return const_cast<Mixer*>(this)->find(id);
}

bool Mixer::isActive(int32_t id) const {
    std::lock_guard<std::mutex> guard(lock_);
    return find(id) != nullptr;
}

void Mixer::stopVoice(int32_t id) {
    std::lock_guard<std::mutex> guard(lock_);
    if (MixerVoice* v = find(id)) *v = MixerVoice{};
}

void Mixer::stopAllVoices() {
    std::lock_guard<std::mutex> guard(lock_);
    for (MixerVoice& v : voices_) v = MixerVoice{};
}

void Mixer::setVoiceVolume(int32_t id, int v) {
    std::lock_guard<std::mutex> guard(lock_);
    if (MixerVoice* voice = find(id)) {
        // With a master of 128, v = 128 gives 128 and v = 255 gives 255. Only the low eight bits
        // count, so 256 acts as 0.
        voice->volume =
            static_cast<int32_t>((static_cast<int64_t>(v & 0xFF) * 2 * masterVolume_) >> 8);
    }
}

void Mixer::setVoicePitch(int32_t id, int value) {
    std::lock_guard<std::mutex> guard(lock_);
    MixerVoice* voice = find(id);
    if (!voice) return;
    value = std::clamp(value, kMinPitch, kMaxPitch);
    // 16000 becomes 4096 and 8000 becomes 2048. The clamp above keeps the shifted value within 32
    // bits.
    voice->pitch = (value << kPositionShift) / 16000;
    // Scaled from the sample's own step, not the voice's current one, so repeated calls do not
    // compound.
    voice->step = static_cast<uint32_t>(
        (static_cast<int64_t>(voice->sample->step) * voice->pitch) >> kPositionShift);
}

int32_t Mixer::masterVolume() const {
    std::lock_guard<std::mutex> guard(lock_);
    return masterVolume_;
}

void Mixer::setMasterVolume(int32_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    masterVolume_ = volume;
}

MixerVoice Mixer::voice(int index) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || index >= kMixerVoiceCount) return MixerVoice{};
    return voices_[index];
}

// An odd last byte is left unwritten.
void Mixer::mix(int16_t* out, size_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    mixLocked(out, bytes / 2);
}

void Mixer::mixLocked(int16_t* out, size_t samples) {
    bool any = false;
    for (const MixerVoice& v : voices_) any = any || v.sample;
    if (!any) {
        std::memset(out, 0, samples * sizeof(int16_t));
        return;
    }
    // Voice by voice into a 64-bit sum (integer sums do not depend on the order),
    // so that loud voices at a high master volume cannot overflow.
    if (sum_.size() < samples) sum_.resize(samples);
    // sum_ keeps its size and old contents between blocks, so the part in use is cleared.
    std::fill(sum_.begin(), sum_.begin() + samples, 0);
    for (MixerVoice& v : voices_) {
        const SampleInfo* s = v.sample;
        if (!s) continue;
        const uint32_t count = static_cast<uint32_t>(s->count);
        for (size_t n = 0; n < samples; ++n) {
            const uint32_t i = v.position >> kPositionShift;
            // The last sample has no successor and is interpolated towards sample 0.
            const uint32_t j = i + 1 >= count ? 0 : i + 1;
            const int32_t f = static_cast<int32_t>(v.position & (kPitchOne - 1));
            if (s->is16) {
                const int32_t a = s->data16[i];
                const int32_t b = s->data16[j];
                // With a = 100, b = 200 and f = 1024, a quarter of the way, the value is 125
                // before the volume is applied.
                sum_[n] += static_cast<int64_t>(a + (((b - a) * f) >> kPositionShift)) * v.volume;
            } else {
                const int32_t a = s->data8[i];
                const int32_t b = s->data8[j];
                // The factor 256 lifts 8-bit samples to the 16-bit scale, so both kinds share one
                // sum.
                sum_[n] +=
                    static_cast<int64_t>(a + (((b - a) * f) >> kPositionShift)) * v.volume * 256;
            }
            // 64-bit so that a position near the end of a long sample cannot wrap past it.
            const uint64_t next = static_cast<uint64_t>(v.position) + v.step;
            if (next < s->end) {
                v.position = static_cast<uint32_t>(next);
            } else if (v.loop) {
                // Any overshoot past the end is dropped; each pass begins exactly on sample 0.
                v.position = 0;
            } else {
                v = MixerVoice{};
                break;
            }
        }
    }
    for (size_t n = 0; n < samples; ++n) {
        // The shift makes volume 256 full scale and 128 half. Clamping only the finished sum lets
        // loud voices of opposite sign cancel first.
        out[n] = static_cast<int16_t>(std::clamp<int64_t>(sum_[n] >> 8, -32768, 32767));
    }
}

#pragma once
// Shared helpers of the sound tests: sample files and a sound manager over the
// headless audio device.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/headless/HeadlessAudio.h"
#include "sound/SoundManager.h"
#include "sound/WavFormat.h"

namespace soundtest {

// n samples: start, start + step, ... (16-bit).
inline std::vector<int16_t> ramp(int n, int start, int step) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(start + i * step);
    return v;
}

inline std::vector<uint8_t> wav16(const std::vector<int16_t>& s, uint32_t rate = 22050) {
    return wav::writeWav16(s, rate);
}

// A SoundManager whose output is a headless device the test plays by hand.
class HeadlessSound {
  public:
    HeadlessSound() : previous_(host::audioBackend()) {
        host::setAudioBackend(&host::makeHeadlessAudio);
        sound = std::make_unique<SoundManager>();
        device = static_cast<host::HeadlessAudio*>(sound->output().device());
    }
    ~HeadlessSound() {
        sound.reset();
        host::setAudioBackend(previous_);
    }

    // Plays n more blocks and returns what was heard.
    std::vector<int16_t> render(int blocks) {
        if (!device || !device->playBlocks(blocks)) return {};
        return device->takePlayed();
    }

    std::unique_ptr<SoundManager> sound;
    host::HeadlessAudio* device = nullptr;

  private:
    host::AudioBackend previous_;
};

// Index of the first non-zero sample at or after from, or -1.
inline int onset(const std::vector<int16_t>& v, size_t from = 0) {
    for (size_t i = from; i < v.size(); ++i) {
        if (v[i] != 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace soundtest

#pragma once
// The game's one sound interface: play, stop, loop, volume and pitch of the 38
// named sounds by SoundId. Owns the loaded samples and the sound output.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundId.h"
#include "sound/WaveOutDevice.h"

// The output device and, per sound, the voice id of its last start (-1 = none).
struct SoundSlotTable {
    SoundSlotTable() : device(kSoundCount) {
        for (int32_t& id : voiceIds) id = -1;
    }
    WaveOutDevice device;
    int32_t voiceIds[kSoundCount];
};

class SoundManager {
  public:
    // Opens the sound output; without a device every call still works, silently.
    SoundManager();
    // Stops the output (and with it all mixing) before the samples go.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Reads every "Sounds\<name>.wav" once per run; a second call does nothing.
    // False when any sample could not be read or is not playable (it stays
    // silent; the others load).
    bool loadAll();
    // loadAll over another file source (path in the game's form -> whole file).
    using FileReader = std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>;
    bool loadAll(const FileReader& read);
    // Installs one sample from its file bytes; false (and silence) for a bad file.
    bool loadSample(int id, std::vector<uint8_t> file);

    void play(int id, bool loop);
    void stop(int id);
    void stopAll();
    // 0..255, where 128 is the master volume.
    void setVolume(int id, int volume);
    // In sixteen-thousandths of the recorded rate: 16000 = as recorded.
    void setPitch(int id, int value);
    bool isPlaying(int id);

    bool loaded() const { return loaded_; }
    bool soundLoaded(int id) const;
    Mixer& mixer() { return slots_->device.mixer(); }
    WaveOutDevice& output() { return slots_->device; }
    // The voice id recorded for a sound (-1 none, 0 dropped for want of a voice).
    int32_t voiceId(int id) const;

  private:
    struct Sample {
        std::vector<int16_t> pcm16;
        std::vector<int8_t> pcm8;
        bool loaded = false;
    };

    bool validId(int id) const { return id >= 0 && id < kSoundCount; }

    bool loaded_ = false;
    std::vector<Sample> samples_;
    std::unique_ptr<SoundSlotTable> slots_;
};

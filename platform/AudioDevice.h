#pragma once
// The host's audio output, shaped like the handheld's wave-out device: the game
// writes blocks of PCM samples, the device plays them in order and reports each
// played block back through a block-done notification. Backends: platform/sdl
// (the sound card) and platform/headless (tests hand blocks back on request).
#include <cstdint>
#include <memory>

namespace host {

struct AudioFormat {
    uint32_t sampleRate = 22050;
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
};

// One queued block, owned by the caller and left alone until it is reported done.
struct AudioBlock {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    void* user = nullptr;  // the caller's tag, untouched by the device
};

// Called once per played block, on a thread of the device's choosing; it must
// only post the block somewhere and return.
using AudioBlockDone = void (*)(void* context, AudioBlock* block);

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Opens the output for the format; false when no output accepts it.
    virtual bool open(const AudioFormat& format, AudioBlockDone done, void* context) = 0;
    // Queues a block after those already queued.
    virtual bool write(AudioBlock* block) = 0;
    // Stops playing, keeping the queue.
    virtual void pause() = 0;
    // Plays again after a pause.
    virtual void restart() = 0;
    // Stops and closes; no notification arrives after it returns, and the queued
    // blocks are the caller's again.
    virtual void close() = 0;
};

using AudioBackend = std::unique_ptr<AudioDevice> (*)();

// The backend the game's sound output uses; without one the game runs silent.
void setAudioBackend(AudioBackend backend);
AudioBackend audioBackend();
// A new device of the current backend, or null when there is none.
std::unique_ptr<AudioDevice> makeAudioDevice();

}  // namespace host

/*
 * Plays queued mono sample blocks through SDL2. open() starts a device, write() appends block
 * pointers, and fill() copies them out on SDL's audio thread, reporting each block once it is used
 * up. Both threads share queue_ and offset_, guarded by lock_. Blocks are borrowed, so the caller
 * keeps each one alive until it is reported or close() has returned.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace host {
namespace {

// SDL pulls samples on its own audio thread; blocks are consumed in the order
// written, and each one fully consumed is reported done from that thread.
class SdlAudio : public AudioDevice {
  public:
    ~SdlAudio() override { close(); }

    bool open(const AudioFormat& format, AudioBlockDone done, void* context) override {
        // One device at a time: a second open() fails until close() has run.
        if (device_) return false;
        if (format.channels != 1 || (format.bitsPerSample != 16 && format.bitsPerSample != 8)) {
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        // Set before the device opens, because the audio thread reads both without the lock.
        done_ = done;
        context_ = context;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = static_cast<int>(format.sampleRate);
        want.format = format.bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlAudio::pull;
        want.userdata = this;
        // The final 0 in the open calls allows no format changes, so SDL converts for the hardware
        // and fill() works in the requested format.
        SDL_AudioSpec have;
        // The default output first, then each named one, like trying device numbers in turn.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        for (int i = 0; !device_ && i < SDL_GetNumAudioDevices(0); ++i) {
            device_ = SDL_OpenAudioDevice(SDL_GetAudioDeviceName(i, 0), 0, &want, &have, 0);
        }
        if (!device_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem_ = false;
            return false;
        }
        // Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0.
        silence_ = format.bitsPerSample == 16 ? 0 : 0x80;
        paused_ = false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool write(AudioBlock* block) override {
        if (!device_ || !block) return false;
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(block);
        return true;
    }

    // The queue and offset_ stay as they are, so restart() resumes in the middle of a block.
    void pause() override {
        if (!device_) return;
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }

    void restart() override {
        if (!device_) return;
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }

    void close() override {
        // Closed without holding lock_: a callback waiting for the lock would otherwise never
        // finish.
        if (device_) {
            // Waits for a running callback: no notification comes after this.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Blocks still queued are dropped without being reported.
            queue_.clear();
            offset_ = 0;
        }
        if (subsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem_ = false;
        }
    }

  private:
    static void SDLCALL pull(void* userdata, Uint8* stream, int len) {
        static_cast<SdlAudio*>(userdata)->fill(stream, len);
    }

    // For 1024 bytes and two 600-byte blocks, it copies 600, reports the first block, copies 424
    // and leaves offset_ at 424. The next call takes the remaining 176 and pads 848 with silence.
    void fill(Uint8* stream, int len) {
        size_t want = static_cast<size_t>(len);
        size_t filled = 0;
        std::unique_lock<std::mutex> lock(lock_);
        while (filled < want && !queue_.empty()) {
            AudioBlock* block = queue_.front();
            size_t left = block->bytes > offset_ ? block->bytes - offset_ : 0;
            size_t n = left < want - filled ? left : want - filled;
            if (n) std::memcpy(stream + filled, block->data + offset_, n);
            filled += n;
            offset_ += n;
            if (offset_ >= block->bytes) {
                queue_.pop_front();
                offset_ = 0;
                // Runs with lock_ held, so the callback must not call write() or close() on this
                // device.
                if (done_) done_(context_, block);
            }
        }
        lock.unlock();
        // Underrun: silence until the feeder catches up.
        if (filled < want) std::memset(stream + filled, silence_, want - filled);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool paused_ = false;
    int silence_ = 0;
    AudioBlockDone done_ = nullptr;
    void* context_ = nullptr;
    std::mutex lock_;
    std::deque<AudioBlock*> queue_;
    size_t offset_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudio() {
    return std::make_unique<SdlAudio>();
}

}  // namespace host

#pragma once
// The sound output: the host audio device, a ring of five blocks and the feeder
// thread that hands each played block back to the device and mixes the next.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioDevice.h"
#include "sound/Mixer.h"

class WaveOutDevice {
  public:
    static constexpr int kBlockSamples = 1378;
    static constexpr int kBlockBytes = kBlockSamples * 2;
    static constexpr int kRingBlocks = 5;
    static constexpr int kQueuedBlocks = 4;

    explicit WaveOutDevice(int sampleCount);
    ~WaveOutDevice();

    // Opens the host device and starts the feeder thread; false (and silence)
    // when there is no device or it refuses the format.
    bool open();
    // Stops the feeder thread, then closes the device; after it returns nothing
    // mixes any more. Safe to call twice.
    void close();

    bool opened() const { return opened_; }
    Mixer& mixer() { return mixer_; }
    // The host device, or null when none opened (tests reach the headless device through it).
    host::AudioDevice* device() { return device_.get(); }

  private:
    static void onBlockDone(void* context, host::AudioBlock* block);
    void feed();
    void refill(host::AudioBlock* block);

    Mixer mixer_;
    std::unique_ptr<host::AudioDevice> device_;
    host::AudioFormat format_;
    host::AudioBlock headers_[kQueuedBlocks];
    std::vector<int16_t> ring_;
    int nextIndex_ = 1;
    int16_t* nextBlock_ = nullptr;
    std::thread feeder_;

    // The feeder's message queue and stop request, both under queueLock_.
    std::mutex queueLock_;
    std::condition_variable wake_;
    std::vector<host::AudioBlock*> done_;
    bool stop_ = false;

    bool opened_ = false;
};

#pragma once
// An audio device for tests: nothing plays by itself. The test decides when the
// device has played its oldest blocks; their samples are kept, in order, as the
// stream a listener would have heard.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioDevice.h"

namespace host {

class HeadlessAudio : public AudioDevice {
  public:
    ~HeadlessAudio() override;

    bool open(const AudioFormat& format, AudioBlockDone done, void* context) override;
    bool write(AudioBlock* block) override;
    void pause() override;
    void restart() override;
    void close() override;

    // Plays the oldest queued blocks one by one: keeps their samples, reports each
    // done and waits (up to timeoutMs) until the writer has queued a block in its
    // place. False when the device is closed or paused, the queue is empty or the
    // writer did not answer in time.
    bool playBlocks(int count, int timeoutMs = 5000);
    // The samples played so far (16-bit mono), taken out of the device.
    std::vector<int16_t> takePlayed();
    size_t queuedBlocks() const;
    bool isOpen() const;
    bool isPaused() const;
    AudioFormat format() const;

    // Makes the next devices refuse to open (a host without sound).
    static void setRefuseOpen(bool refuse);

  private:
    mutable std::mutex lock_;
    std::condition_variable written_;
    std::deque<AudioBlock*> queue_;
    std::vector<int16_t> played_;
    AudioFormat format_;
    AudioBlockDone done_ = nullptr;
    void* context_ = nullptr;
    uint64_t writes_ = 0;
    bool open_ = false;
    bool paused_ = false;
};

// The backend factory for tests: host::setAudioBackend(&makeHeadlessAudio).
std::unique_ptr<AudioDevice> makeHeadlessAudio();

}  // namespace host

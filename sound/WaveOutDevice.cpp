#include "sound/WaveOutDevice.h"

#include <system_error>

WaveOutDevice::WaveOutDevice(int sampleCount) : mixer_(sampleCount) {}

WaveOutDevice::~WaveOutDevice() {
    close();
}

bool WaveOutDevice::open() {
    if (opened_) return true;
    ring_.assign(static_cast<size_t>(kBlockSamples) * kRingBlocks, 0);
    nextIndex_ = 1;
    nextBlock_ = ring_.data() + kBlockSamples * nextIndex_;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        stop_ = false;
        done_.clear();
        done_.reserve(kQueuedBlocks * 2);
    }
    format_ = host::AudioFormat{};
    format_.sampleRate = kMixerRate;
    format_.channels = 1;
    format_.bitsPerSample = 16;

    device_ = host::makeAudioDevice();
    if (!device_ || !device_->open(format_, &WaveOutDevice::onBlockDone, this)) {
        device_.reset();
        ring_.clear();
        nextBlock_ = nullptr;
        return false;
    }

    // Four short blocks of silence, so that the device soon reports them done and
    // the feeder takes over with full blocks.
    device_->pause();
    for (host::AudioBlock& h : headers_) {
        h = host::AudioBlock{};
        h.data = reinterpret_cast<const uint8_t*>(ring_.data());
        h.bytes = 8;
        device_->write(&h);
    }

    try {
        feeder_ = std::thread(&WaveOutDevice::feed, this);
    } catch (const std::system_error&) {
        device_->close();
        device_.reset();
        ring_.clear();
        nextBlock_ = nullptr;
        return false;
    }
    device_->restart();
    opened_ = true;
    return true;
}

void WaveOutDevice::close() {
    if (feeder_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            stop_ = true;
        }
        wake_.notify_all();
        feeder_.join();
    }
    // The thread is gone: nothing mixes or writes now; closing the device ends
    // its notifications before the ring goes. The device object itself stays
    // until this object goes, so that a host thread still inside it is safe.
    if (device_) device_->close();
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        done_.clear();
    }
    ring_.clear();
    nextBlock_ = nullptr;
    opened_ = false;
}

void WaveOutDevice::onBlockDone(void* context, host::AudioBlock* block) {
    if (!block) return;
    auto* self = static_cast<WaveOutDevice*>(context);
    {
        std::lock_guard<std::mutex> guard(self->queueLock_);
        self->done_.push_back(block);
    }
    self->wake_.notify_one();
}

void WaveOutDevice::feed() {
    std::unique_lock<std::mutex> lock(queueLock_);
    while (!stop_) {
        // Every finished block and the stop request notify the condition, so the
        // thread sleeps until there is work (no timed polling of an idle queue).
        wake_.wait(lock, [this] { return stop_ || !done_.empty(); });
        while (!stop_ && !done_.empty()) {
            host::AudioBlock* block = done_.front();
            done_.erase(done_.begin());
            lock.unlock();
            refill(block);
            lock.lock();
        }
    }
}

void WaveOutDevice::refill(host::AudioBlock* block) {
    // The block to queue was mixed one notification ago; the ring block after it
    // is free now (five blocks, four queued) and gets the next mix. Mixing before
    // the write lets a device take the write as the end of the feeder's turn.
    block->data = reinterpret_cast<const uint8_t*>(nextBlock_);
    block->bytes = kBlockBytes;
    nextIndex_ = (nextIndex_ + 1) % kRingBlocks;
    nextBlock_ = ring_.data() + kBlockSamples * nextIndex_;
    mixer_.mix(nextBlock_, kBlockBytes);
    device_->write(block);
}

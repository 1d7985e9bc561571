/*
 * Simulates a sound card whose playback is driven by the caller of playBlocks. The writer queues
 * blocks with write; playBlocks takes the oldest, stores its samples, calls the done callback and
 * waits for the writer's next block. One mutex guards the queue, the samples and the state flags,
 * and a condition variable carries the news of each write back to playBlocks.
 */
#include "platform/headless/HeadlessAudio.h"

#include <atomic>
#include <chrono>

namespace host {
namespace {
// Shared by all devices and read at each open, so a device already open is unaffected.
std::atomic<bool> gRefuseOpen{false};
}

void HeadlessAudio::setRefuseOpen(bool refuse) {
    gRefuseOpen.store(refuse);
}

std::unique_ptr<AudioDevice> makeHeadlessAudio() {
    return std::make_unique<HeadlessAudio>();
}

HeadlessAudio::~HeadlessAudio() {
    close();
}

bool HeadlessAudio::open(const AudioFormat& format, AudioBlockDone done, void* context) {
    if (gRefuseOpen.load()) return false;
    std::lock_guard<std::mutex> guard(lock_);
    // A second open fails and leaves the first format and callback in place until close.
    if (open_) return false;
    format_ = format;
    done_ = done;
    context_ = context;
    open_ = true;
    paused_ = false;
    return true;
}

bool HeadlessAudio::write(AudioBlock* block) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_ || !block) return false;
        queue_.push_back(block);
        // Counts writes over the device's whole life and is not reset by close; playBlocks
        // compares two readings of it.
        ++writes_;
    }
    written_.notify_all();
    return true;
}

void HeadlessAudio::pause() {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = true;
}

void HeadlessAudio::restart() {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = false;
}

void HeadlessAudio::close() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
    // Queued blocks are dropped without a done notification; they belong to the caller.
    queue_.clear();
    done_ = nullptr;
    context_ = nullptr;
}

bool HeadlessAudio::playBlocks(int count, int timeoutMs) {
    for (int n = 0; n < count; ++n) {
        AudioBlock* block = nullptr;
        AudioBlockDone done = nullptr;
        void* context = nullptr;
        uint64_t writesBefore = 0;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!open_ || paused_ || queue_.empty()) return false;
            block = queue_.front();
            queue_.pop_front();
            // Whole 16-bit samples only: a block of 5 bytes yields 2 samples and its last byte is
            // ignored.
            const size_t samples = block->bytes / 2;
            for (size_t i = 0; i < samples; ++i) {
                const uint8_t* p = block->data + 2 * i;
                // Joins little-endian bytes whatever the machine's order: 0x00, 0x80 gives -32768.
                played_.push_back(static_cast<int16_t>(p[0] | (p[1] << 8)));
            }
            done = done_;
            context = context_;
            // Read before the callback runs, so a write made during the callback, or before the
            // wait starts, still counts as the answer. Testing the queue for blocks would not do,
            // as older ones may still be waiting there.
            writesBefore = writes_;
        }
        // Outside the lock: the writer answers with write() on its own thread.
        if (done) done(context, block);
        std::unique_lock<std::mutex> lock(lock_);
        // The predicate is tested before sleeping and after each wake, so an early or spurious
        // wake does no harm. The timeout applies to each block, not to the whole call.
        if (!written_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return !open_ || writes_ > writesBefore; })) {
            return false;
        }
        if (!open_) return false;
    }
    return true;
}

std::vector<int16_t> HeadlessAudio::takePlayed() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<int16_t> out;
    out.swap(played_);
    return out;
}

size_t HeadlessAudio::queuedBlocks() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queue_.size();
}

bool HeadlessAudio::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

bool HeadlessAudio::isPaused() const {
    std::lock_guard<std::mutex> guard(lock_);
    return paused_;
}

AudioFormat HeadlessAudio::format() const {
    std::lock_guard<std::mutex> guard(lock_);
    return format_;
}

}  // namespace host

// The game thread and the feeder thread together: starting, stopping, changing
// and freeing samples while blocks are mixed, and shutting down mid-sound.
// Meant to run under ThreadSanitizer as well as the other sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/sound/SoundTestSupport.h"

namespace {
using soundtest::HeadlessSound;
using soundtest::ramp;
using soundtest::wav16;

// Plays blocks on its own thread, like a sound card, until told to stop.
class Listener {
  public:
    explicit Listener(host::HeadlessAudio* device)
        : thread_([this, device] {
              while (!stop_.load()) {
                  if (!device->playBlocks(1, 1000)) break;
                  blocks_.fetch_add(1);
                  if (blocks_.load() % 64 == 0) device->takePlayed();
              }
          }) {}
    ~Listener() {
        stop_.store(true);
        thread_.join();
    }
    int blocks() const { return blocks_.load(); }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

TEST(SoundThreads, StartStopChangeAndFreeWhileMixing) {
    HeadlessSound out;
    ASSERT_NE(out.device, nullptr);
    for (int id = 0; id < kSoundCount; ++id) {
        ASSERT_TRUE(out.sound->loadSample(id, wav16(ramp(200 + 37 * id, 100, 3))));
    }
    Listener listener(out.device);
    // Until the listener has heard enough blocks that mixing and calls surely overlapped.
    int round = 0;
    for (; listener.blocks() < 400 && round < 50000000; ++round) {
        int id = round % kSoundCount;
        out.sound->play(id, round % 3 == 0);
        out.sound->setVolume(id, round & 0xFF);
        out.sound->setPitch(id, 4000 + (round * 97) % 40000);
        out.sound->isPlaying((id * 7) % kSoundCount);
        if (round % 5 == 0) out.sound->stop((id + 11) % kSoundCount);
        if (round % 50 == 0) {
            // Replacing a sample frees the old data while its voice may be playing.
            out.sound->play(kSoundMusicTitle, true);
            out.sound->loadSample(kSoundMusicTitle, wav16(ramp(300 + round % 100, -500, 5)));
        }
        if (round % 300 == 0) out.sound->stopAll();
        if (round % 100 == 0) std::this_thread::yield();
    }
    EXPECT_GE(listener.blocks(), 400) << "the feeder stalled";
}

TEST(SoundThreads, ShutdownWhileSoundsPlayAndBlocksFlow) {
    for (int run = 0; run < 20; ++run) {
        HeadlessSound out;
        ASSERT_NE(out.device, nullptr);
        for (int id = 0; id < 8; ++id) {
            ASSERT_TRUE(out.sound->loadSample(id, wav16(ramp(5000, 10, 1))));
            out.sound->play(id, true);
        }
        host::HeadlessAudio* device = out.device;
        std::atomic<bool> stop{false};
        // Blocks are reported done while the output shuts down, and after.
        std::thread listener([&] {
            while (!stop.load()) {
                if (!device->playBlocks(1, 50)) std::this_thread::yield();
            }
        });
        while (device->queuedBlocks() == 4 && run % 2 == 0) std::this_thread::yield();
        out.sound->stopAll();
        out.sound->play(run % 8, false);
        out.sound->output().close();
        EXPECT_FALSE(device->isOpen());
        stop.store(true);
        listener.join();
        out.sound.reset();
    }
}

}  // namespace

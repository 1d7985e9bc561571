#pragma once
// The deterministic headless race harness: the real program (the shell over the
// headless host, its Game, its sound into the headless audio device) over a data
// folder, on a fake clock that starts at a fixed time and moves in ticks of a
// chosen length. The Game's seed and the C library's generator come from the
// caller's seed, so the same options give the same race bit for bit.
//
// Each tick in which the race ran simulation steps folds a record of the race
// (steps, result, standing, the cars, the presented frame, the mixer's voices)
// into a 64-bit digest.
// Keys reach the game as virtual keys through the host's message queue: from a
// script at chosen steps, or from a driver asked before every step. The race
// always renders (its frame draws from the Game's generator), and the presented
// frames can be hashed into the digest or written as PNGs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessHost.h"

class Game;
class RaceScene;
namespace host {
class HeadlessAudio;
}

class RaceHarness {
  public:
    struct Options {
        std::string dataFolder;   // the archives (a temporary folder of the test's own)
        uint32_t startMs = 4000;  // the fake clock at start-up
        uint32_t seed = 1;
        uint32_t tickMs = 16;      // fake time per game tick
        bool soundOn = true;       // the answer to the first-start sound question
        bool hashFrames = false;   // fold every presented frame into the digest
        bool recordSound = false;  // keep the mixed sound (writeSoundWav)
        // Makes the races in place of the Game's own factory (a stand-in race).
        std::function<RaceScene*(Game&)> raceFactory;
    };

    // A race as the garage sets it up; -1 keeps what the race table or the
    // profile gives.
    struct RaceChoice {
        int city = 0;
        int event = 0;
        int car = 0;
        int paint = 0;
        int laps = -1;
        bool reversed = false;
        int difficulty = -1;  // Profile::aiEntry
    };

    // A key press or release before simulation step `step` of the running race
    // (0 = its first step).
    struct KeyEvent {
        int32_t step;
        uint32_t virtualKey;
        bool down;
    };
    // Asked before every simulation step: the virtual keys to hold in it.
    using Driver = std::function<std::vector<uint32_t>(const RaceScene& race, const Game& game)>;
    using Condition = std::function<bool(const RaceHarness& harness)>;

    explicit RaceHarness(const Options& options);
    ~RaceHarness();
    RaceHarness(const RaceHarness&) = delete;
    RaceHarness& operator=(const RaceHarness&) = delete;

    // The shell's start-up over the data folder (the first tick comes after).
    bool launch();
    // First start (launch when not done yet) until the attract race runs. Every
    // tick answers the first-start sound question and a loading screen's wait.
    bool startUp(int maxTicks = 20000);
    // Sets the race choice as the garage would and loads it (ending the race
    // that runs); true once the new race runs.
    bool loadRace(const RaceChoice& choice, int maxTicks = 2000);

    // The shell's shut-down after the program quit; its exit code.
    int shutDown();

    // One tick: due keys, the clock moved on, one pass of the main loop, the
    // sound device played up to the new time, the record folded.
    void tick();
    // Runs until n more simulation steps ran; false when maxTicks ran out first.
    bool runSteps(int64_t n, int maxTicks = 1000000);
    bool runUntil(const Condition& done, int maxTicks = 1000000);
    // Until the race that runs now is gone (the Game ended it).
    bool runToEnd(int maxTicks = 1000000);
    void runFor(uint32_t ms);

    void setKeyScript(std::vector<KeyEvent> script);
    void setDriver(Driver driver) { driver_ = std::move(driver); }

    uint64_t digest() const { return digest_; }
    void resetDigest();
    // Simulation steps run in the current race, and ticks since start-up.
    int64_t raceStepsRun() const;
    int64_t ticks() const { return ticks_; }
    // Races made since start-up (each load makes one).
    int racesMade() const { return racesMade_; }
    uint64_t lastFrameHash() const;
    bool writeFramePng(const std::string& path) const;
    // The sound mixed since start-up (with Options::recordSound), 16-bit mono at the
    // mixer's rate, as a WAV file.
    const std::vector<int16_t>& recordedSound() const { return sound_; }
    void clearRecordedSound() { sound_.clear(); }
    bool writeSoundWav(const std::string& path) const;

    Game* game() const;
    RaceScene* race() const;
    HeadlessHost& host() { return host_; }
    host::HeadlessAudio* audio() const;

    // FNV-1a over bytes, folded into h.
    static uint64_t fold(uint64_t h, const void* data, size_t bytes);

  private:
    void answerScreens();
    void postDueKeys();
    void recordStep(int stepsThisTick);
    void playSound();

    Options options_;
    HeadlessHost host_;
    bool running_ = false;
    bool seeded_ = false;
    int64_t ticks_ = 0;
    uint64_t elapsedMs_ = 0;
    uint64_t blocksPlayed_ = 0;
    uint64_t digest_ = 0;
    int racesMade_ = 0;
    RaceScene* watched_ = nullptr;
    int32_t stepsBefore_ = 0;
    size_t framesRecorded_ = 0;  // frames presented when the record last took one
    std::vector<KeyEvent> script_;
    size_t scriptNext_ = 0;
    Driver driver_;
    std::vector<uint32_t> held_;
    std::vector<int16_t> sound_;
    host::AudioBackend previousBackend_ = nullptr;
};

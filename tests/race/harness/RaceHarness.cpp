/*
 * Drives the game in fixed slices of fake time and condenses what the race did into a digest that
 * two runs can compare. Launching installs the headless host and audio backend and wraps the race
 * factory. The run functions then loop over one tick, which posts keys, drains messages, advances
 * the clock, makes a shell pass, plays the sound due and folds the race state. Races come and go
 * inside the Game, so the race is looked up afresh and a remembered pointer serves to notice a
 * change. Shutting down restores the previous audio backend.
 */
#include "tests/race/harness/RaceHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/CarSetup.h"
#include "app/Game.h"
#include "app/Shell.h"
#include "core/ArchiveIndex.h"
#include "core/Platform.h"
#include "platform/HostFiles.h"
#include "platform/PngWriter.h"
#include "platform/headless/HeadlessAudio.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "sound/SoundId.h"
#include "sound/WavFormat.h"
#include "sound/WaveOutDevice.h"
#include "world/Car.h"
#include "world/CarProperties.h"

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Hashes the bytes of v as stored, so its type counts as well as its value: a 1 held in an int32_t
// folds four bytes, in a bool usually one. Pass scalars, since padding bytes in a struct could
// differ between equal values.
template <typename T>
uint64_t foldValue(uint64_t h, T v) {
    return RaceHarness::fold(h, &v, sizeof v);
}

}  // namespace

// The result can be passed back in as h, so folding two pieces in turn equals folding them joined.
// Zero bytes leave h as it was, and the product wraps modulo 2^64.
uint64_t RaceHarness::fold(uint64_t h, const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

RaceHarness::RaceHarness(const Options& options) : options_(options), digest_(kFnvOffset) {
    // With a tick of 0 the elapsed time would stand still and runFor would never reach its end.
    if (options_.tickMs == 0) options_.tickMs = 1;
    host_.sleepAdvancesClock = false;
    // One frame is enough, as lastFrameHash reads just the newest.
    host_.frameHistory = 1;
}

RaceHarness::~RaceHarness() {
    if (running_) {
        shellShutdown();
        host::setCurrent(nullptr);
        host::setAudioBackend(previousBackend_);
    }
}

int RaceHarness::shutDown() {
    if (!running_) return -1;
    // Cleared before the shell goes down, so game() and race() already give null and the
    // destructor will not shut down a second time.
    running_ = false;
    const int code = shellShutdown();
    host::setCurrent(nullptr);
    host::setAudioBackend(previousBackend_);
    return code;
}

Game* RaceHarness::game() const {
    return running_ ? gPlatform.game : nullptr;
}

RaceScene* RaceHarness::race() const {
    Game* g = game();
    return g && g->raceScene ? g->raceScene.get() : nullptr;
}

host::HeadlessAudio* RaceHarness::audio() const {
    Game* g = game();
    // The cast relies on launch having installed makeHeadlessAudio before the shell started.
    return g ? static_cast<host::HeadlessAudio*>(g->sound.output().device()) : nullptr;
}

int64_t RaceHarness::raceStepsRun() const {
    const RaceScene* r = race();
    return r ? r->stepsRun : 0;
}

void RaceHarness::resetDigest() {
    digest_ = kFnvOffset;
}

bool RaceHarness::launch() {
    if (running_) return true;
    // Saved before the replacement below, for a failed start, shutDown or the destructor to put
    // back.
    previousBackend_ = host::audioBackend();
    host::setAudioBackend(&host::makeHeadlessAudio);
    if (!options_.dataFolder.empty()) {
        host::setDataRoot(options_.dataFolder);
        ArchiveIndex::discard();
    }
    host::setCurrent(&host_);
    host_.setTime(options_.startMs);
    int code = 0;
    if (shellStartup(code) != StartupResult::Run) {
        host::setCurrent(nullptr);
        host::setAudioBackend(previousBackend_);
        return false;
    }
    running_ = true;
    Game& g = *gPlatform.game;
    // Count every race the Game makes.
    auto make = options_.raceFactory ? options_.raceFactory : g.raceFactory;
    g.raceFactory = [this, make](Game& owner) -> RaceScene* {
        ++racesMade_;
        return make ? make(owner) : nullptr;
    };
    return true;
}

bool RaceHarness::startUp(int maxTicks) {
    if (!launch()) return false;
    return runUntil([](const RaceHarness& h) { return h.game()->state == kStateRace && h.race(); },
                    maxTicks);
}

bool RaceHarness::loadRace(const RaceChoice& c, int maxTicks) {
    Game* gp = game();
    if (!gp) return false;
    Game& g = *gp;
    // An index out of range goes to the nearest end; with no cars at all the upper bound becomes 0
    // rather than -1, which clamp needs.
    const int car = std::clamp(c.car, 0, std::max(0, g.carCount - 1));
    // The garage's start stops the title music.
    if (g.sound.isPlaying(kSoundMusicTitle)) g.sound.stop(kSoundMusicTitle);
    g.attractRace = 0;
    g.attractPending = 0;
    g.raceFromGarage = 1;
    g.raceSetupPending = 1;
    g.raceCity = std::clamp(c.city, 0, kEventCities - 1);
    g.raceEvent = std::clamp(c.event, 0, kEventsPerCity - 1);
    CarSetup* setup = static_cast<size_t>(car) < g.profile.modelSetups.size()
                          ? &g.profile.modelSetups[car]
                          : nullptr;
    {
        CarProperties description(g.carNames[car]);
        g.startRace(car, c.paint, &description, setup);
    }
    // The overrides come after startRace so that it cannot overwrite them; a negative laps or
    // difficulty leaves the value already there.
    if (c.laps >= 0) g.raceLaps = c.laps;
    g.raceReversed = c.reversed ? 1 : 0;
    if (c.difficulty >= 0) g.profile.aiEntry = c.difficulty;
    g.beginLoadingScreen();
    g.state = kStateLoading;
    // The old race may still exist here, so the wait asks for a higher count as well as the race
    // state.
    const int before = racesMade_;
    return runUntil(
        [before](const RaceHarness& h) {
            return h.racesMade() > before && h.game()->state == kStateRace && h.race();
        },
        maxTicks);
}

void RaceHarness::answerScreens() {
    Game& g = *game();
    // Waits until earlier messages are taken, so an answer is not queued again on top of one still
    // unread. Dereferencing game() above relies on tick having checked running_.
    if (host_.hasPendingMessages()) return;
    if (g.state == kStateSoundQuestion && !g.titleMenuStepsAside()) {
        // The first-start sound question.
        const uint32_t answer = options_.soundOn ? host::VkDelete : host::VkPageDown;
        host_.postKey(true, answer);
        host_.postKey(false, answer);
    } else if (g.state == kStateLoading && g.loadStepCount != 0 && g.loadStep > g.loadStepCount) {
        // A chosen race's loading screen waits for a key at its end.
        host_.postKey(true, '0');
        host_.postKey(false, '0');
    }
}

void RaceHarness::setKeyScript(std::vector<KeyEvent> script) {
    // The stable sort keeps events of the same step in the caller's order, so a press and release
    // both at step 10 stay in that sequence.
    std::stable_sort(script.begin(), script.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.step < b.step; });
    script_ = std::move(script);
    scriptNext_ = 0;
}

void RaceHarness::postDueKeys() {
    RaceScene* r = race();
    Game* g = game();
    if (!r || !g || g->state != kStateRace) return;
    // The steps the coming tick will run.
    int real = 0, sim = 0;
    // The clock has not moved yet, so the tick's length is added here to foresee the count. The
    // shift puts milliseconds into units of 1/256.
    RaceScene::clockCounts(r->lastClock, (host_.time() + options_.tickMs) << 8, r->timeScale, real,
                           sim);
    // No step is coming, so the script waits and the driver is not asked.
    if (sim == 0) return;
    const int32_t first = r->stepsRun;
    // With first at 100 and sim at 2, events for steps 100 and 101 go out together before the
    // tick, along with any overdue ones.
    while (scriptNext_ < script_.size() && script_[scriptNext_].step < first + sim) {
        const KeyEvent& e = script_[scriptNext_++];
        host_.postKey(e.down, e.virtualKey);
    }
    // The driver is asked once per tick, and its answer holds for all the steps in it. Only
    // differences are posted: going from A, B to B, C releases A, presses C and leaves B alone.
    if (driver_) {
        std::vector<uint32_t> want = driver_(*r, *g);
        for (uint32_t vk : held_)
            if (std::find(want.begin(), want.end(), vk) == want.end()) host_.postKey(false, vk);
        for (uint32_t vk : want)
            if (std::find(held_.begin(), held_.end(), vk) == held_.end()) host_.postKey(true, vk);
        held_ = std::move(want);
    }
}

void RaceHarness::tick() {
    if (!running_) return;
    if (race() != watched_) {
        // A new race: its steps count from 0, its script from the start.
        watched_ = race();
        scriptNext_ = 0;
        // With nothing counted as held, the driver's first answer in the new race is posted
        // entirely as fresh presses.
        held_.clear();
    }
    answerScreens();
    postDueKeys();
    // Messages first: a pass that takes a message does not tick.
    while (host_.hasPendingMessages() && !gPlatform.quitRequested) shellPass();
    // Read after the messages are drained, so the difference below covers just the timed pass.
    stepsBefore_ = watched_ ? watched_->stepsRun : 0;
    host_.advance(options_.tickMs);
    elapsedMs_ += options_.tickMs;
    shellPass();
    ++ticks_;
    Game* g = game();
    if (g && !seeded_ && g->state == kStateLoadProfile) {
        // The configuration has just been read and nothing has drawn yet.
        g->rngSeed = options_.seed;
        std::srand(options_.seed);
        seeded_ = true;
    }
    playSound();
    RaceScene* r = race();
    // If the pass replaced or ended the race, the two counts belong to different races and nothing
    // is recorded.
    const int ran = r && r == watched_ ? r->stepsRun - stepsBefore_ : 0;
    if (ran > 0) recordStep(ran);
    if (options_.hashFrames) digest_ = foldValue(digest_, lastFrameHash());
}

void RaceHarness::playSound() {
    host::HeadlessAudio* device = audio();
    if (!device || !device->isOpen() || device->isPaused()) return;
    // Worked out from the total time, so fractions of a block carry over: ticks worth 0.7 block
    // each play 0, 1 and 1 blocks. While the device is closed or paused blocksPlayed_ stands
    // still, and the blocks missed are played together afterwards.
    const uint64_t due = elapsedMs_ * kMixerRate / 1000 / WaveOutDevice::kBlockSamples;
    if (due > blocksPlayed_) {
        const int n = static_cast<int>(due - blocksPlayed_);
        if (device->playBlocks(n)) {
            std::vector<int16_t> played = device->takePlayed();
            if (options_.recordSound) sound_.insert(sound_.end(), played.begin(), played.end());
        }
        blocksPlayed_ = due;
    }
}

// Needs a live race, which tick ensures by calling it only when steps ran. The order and types of
// the folds are part of the digest, so changing either changes the result for an identical race.
void RaceHarness::recordStep(int stepsThisTick) {
    const RaceScene& r = *race();
    uint64_t h = digest_;
    h = foldValue(h, stepsThisTick);
    h = foldValue(h, r.raceSteps);
    h = foldValue(h, r.stepCount);
    h = foldValue(h, r.result);
    h = foldValue(h, r.finalStanding);
    h = foldValue(h, r.raceOver);
    h = foldValue(h, r.stepsSinceEnd);
    h = foldValue(h, r.timeScale);
    for (int32_t v : {r.lapsDone, r.checkpoint, r.splitCount, r.splitFlash, r.captionTimer,
                      r.takedownCamera, r.slowDelay, r.slowDuration, int32_t{r.frozen},
                      r.freezeDelay, r.freezeDuration, r.crashSlowMotions, r.otherSlowMotions,
                      r.duelGap, int32_t{r.introFlyby}, int32_t{r.audioOn}})
        h = foldValue(h, v);
    for (int32_t v : r.splits) h = foldValue(h, v);
    h = foldValue(h, game()->rngSeed);
    const Camera& c = r.camera;
    for (int32_t v : {c.mode, c.position.x, c.position.y, c.position.z, c.pitch, c.yaw, c.roll,
                      c.focalLength, c.fade})
        h = foldValue(h, v);
    for (int i = 0; i < r.cars.size(); ++i) {
        const Car* car = r.cars.at(i);
        // Folding the presence flag makes an empty slot count, so the same cars in different slots
        // give a different digest.
        h = foldValue(h, car != nullptr);
        if (!car) continue;
        h = foldValue(h, car->position.x);
        h = foldValue(h, car->position.y);
        h = foldValue(h, car->position.z);
        h = foldValue(h, car->headingAngle);
        h = foldValue(h, car->speed);
        h = foldValue(h, car->segment);
        h = foldValue(h, car->laps);
        h = foldValue(h, car->flags);
        h = foldValue(h, car->racePosition);
    }
    // The picture presented in this tick, when there was one.
    if (host_.framesPresented() != framesRecorded_) {
        framesRecorded_ = host_.framesPresented();
        h = foldValue(h, lastFrameHash());
    }
    // The sound due in this tick has already been played, so the voice positions include it.
    Mixer& mixer = game()->sound.mixer();
    for (int i = 0; i < kMixerVoiceCount; ++i) {
        const MixerVoice v = mixer.voice(i);
        h = foldValue(h, v.id);
        if (v.id < 0) continue;
        h = foldValue(h, v.position);
        h = foldValue(h, v.pitch);
        h = foldValue(h, v.volume);
        h = foldValue(h, v.loop);
    }
    digest_ = h;
}

void RaceHarness::runFor(uint32_t ms) {
    // Whole ticks are run, so the end can be overshot: 20 ms at 16 ms a tick takes two ticks, 32
    // ms.
    const uint64_t end = elapsedMs_ + ms;
    while (running_ && elapsedMs_ < end && !gPlatform.quitRequested) tick();
}

bool RaceHarness::runSteps(int64_t n, int maxTicks) {
    int64_t done = 0;
    for (int i = 0; i < maxTicks && done < n; ++i) {
        RaceScene* r = race();
        const int32_t before = r ? r->stepsRun : 0;
        tick();
        // Steps count only when the same race stands before and after the tick. One tick may run
        // several, so the total can pass n.
        if (race() == r && r) done += r->stepsRun - before;
        if (gPlatform.quitRequested) return false;
    }
    return done >= n;
}

bool RaceHarness::runUntil(const Condition& done, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        // Tested before each tick, so a condition that already holds costs no tick; the test after
        // the loop covers the last one. A quit gives false even if that tick met the condition.
        if (done(*this)) return true;
        tick();
        if (!running_ || gPlatform.quitRequested) return false;
    }
    return done(*this);
}

bool RaceHarness::runToEnd(int maxTicks) {
    const int made = racesMade_;
    RaceScene* current = race();
    if (!current) return false;
    return runUntil(
        [current, made](const RaceHarness& h) {
            // A new race could be allocated at the old address, which the count catches; a race
            // that ends without a successor shows in the pointer. The old pointer is compared,
            // never dereferenced.
            return h.racesMade() != made || h.race() != current;
        },
        maxTicks);
}

uint64_t RaceHarness::lastFrameHash() const {
    const auto& frames = host_.frames();
    if (frames.empty()) return 0;
    const std::vector<uint16_t>& f = frames.back();
    // Starts from the fixed offset rather than the digest, so equal pictures hash alike whenever
    // they appear.
    return fold(kFnvOffset, f.data(), f.size() * sizeof(uint16_t));
}

bool RaceHarness::writeFramePng(const std::string& path) const {
    return host_.writeLastFramePng(path);
}

bool RaceHarness::writeSoundWav(const std::string& path) const {
    const std::vector<uint8_t> bytes = wav::writeWav16(sound_, kMixerRate);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so that the file is closed even after a short write;
    // buffered data may also fail only at this point.
    return std::fclose(f) == 0 && ok;
}

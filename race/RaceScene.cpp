#include "race/RaceScene.h"

#include <cstring>

#include "app/Game.h"
#include "core/Platform.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Vec3.h"
#include "race/EventTable.h"
#include "sound/SoundId.h"
#include "world/Track.h"

namespace {

// The hidden mini mode's keys, held together when the race is made: Z, S and 0.
constexpr uint32_t kMiniModeKeys = (1u << kKeyZ) | (1u << kKeyS) | (1u << kKeyDigit0);

int32_t clampRaceType(int32_t type) {
    return type >= kRaceCircuit && type <= kRaceMoney ? type : kRaceCircuit;
}

int clampIndex(int32_t i, int count) {
    return i < 0 ? 0 : i >= count ? count - 1 : i;
}

int clampCount(uint64_t n) {
    return n > static_cast<uint64_t>(RaceScene::kMaxStepsPerTick) ? RaceScene::kMaxStepsPerTick
                                                                  : static_cast<int>(n);
}

// Periods of length p whose end lies in (last, now]: the elapsed time is taken
// as an unsigned difference, so a frame time that wraps past zero counts the
// time that really passed.
uint64_t periodsCrossed(uint32_t last, uint32_t now, uint32_t p) {
    return (static_cast<uint64_t>(last % p) + static_cast<uint32_t>(now - last)) / p;
}

}  // namespace

RaceScene::RaceScene(Game& g) {
    screenWidth = &g.width;
    screenHeight = &g.height;
    raceType = clampRaceType(g.raceType);
    if (raceType == kRaceCircuit || raceType == kRacePolice) {
        miniMode = (g.platform->keys.down & kMiniModeKeys) == kMiniModeKeys ? 1 : 0;
    }
    nitroBlurOn = g.profile.nitroBlur;
    minimapOn = g.profile.minimap;
    if (g.raceEvents) g.raceEvents->messagePending = 0;
    cars = RaceCarList(nullptr, RaceCarList::kRacerSlots, nullptr, RaceCarList::kPursuerSlots);
}

RaceScene::~RaceScene() = default;

void RaceScene::attach(Game& g) {
    game = &g;
    lastClock = g.platform->tick;
    RaceView::setActive(this);
}

bool RaceScene::loadTrack() {
    track.reset();
    if (!game) return false;
    Game& g = *game;
    // The duel races one rival without traffic; every other race seven opponents in traffic.
    const bool duel = raceType == kRaceDuel;
    const int racers = duel ? 2 : RaceCarList::kRacerSlots;
    g.currentAiRecord = g.aiRecords[clampIndex(g.profile.aiEntry, kAiRecordCount)];
    const int city = clampIndex(g.raceLoadTrack, kCityCount);
    track = std::make_unique<Track>(city, racers, duel ? 0 : 1, g.raceReversed != 0);
    if (!track->loaded()) {
        // No race without its track.
        track.reset();
        return false;
    }
    return true;
}

bool RaceScene::spawnCars() {
    return true;
}

bool RaceScene::loadHud() {
    loadHudResources();
    checkpoint = 0;
    splitCount = 0;
    splitFlash = 0;
    for (int32_t& s : splits) s = 0;
    return true;
}

bool RaceScene::resetRace() {
    hud.resetPopups(screenWidth ? *screenWidth : 240, game ? &game->texts : nullptr);
    if (game && game->raceEvents) game->raceEvents->resetForRace();
    playerLightsOn = 1;
    result = -1;
    racersOut = 0;
    audioOn = 0;
    introFlyby = game && game->attractRace ? 0 : 1;
    if (game) game->platform->keys.clear();
    return true;
}

void RaceScene::clockCounts(uint32_t last, uint32_t now, int32_t scale, int& real, int& sim) {
    real = clampCount(periodsCrossed(last, now, kPeriod));
    // The simulation period: 16000 normally, 32000 in slow motion.
    int64_t p = (static_cast<int64_t>(kPeriod) * scale) >> 8;
    if (p < 1) p = 1;
    if (p > 0xFFFFFFFFll) p = 0xFFFFFFFFll;
    sim = clampCount(periodsCrossed(last, now, static_cast<uint32_t>(p)));
}

void RaceScene::countSteps(int& real, int& sim) {
    const uint32_t now = game ? game->platform->tick : gPlatform.tick;
    clockCounts(lastClock, now, timeScale, real, sim);
    lastClock = now;
}

int RaceScene::update(Game& g) {
    int real = 0, sim = 0;
    countSteps(real, sim);
    KeyState& keys = g.platform->keys;
    for (int i = 0; i < sim; ++i) {
        keys.update();
        if (keys.down & ~keys.prevDown) g.elapsedMs = 0;
        g.updateTitleMenu(keys);
        if (g.titleMenuCountdownEnds()) {
            g.releaseTitleMenuSheets();
            g.retryRace = 1;
            g.restartRace();
            return 1;
        }
        ++stepsRun;
        if (int r = step(g)) return r;
        if (g.leaveRace) return 1;
    }
    for (int i = sim; i < real; ++i) idleStep();
    if (real > 0) render(g.scene, g);
    return 0;
}

int RaceScene::step(Game&) {
    return 0;
}

int RaceScene::idleStep() {
    return 0;
}

void RaceScene::render(Scene* scene, Game& g) {
    ++framesRendered;
    if (scene && scene->rasterizer && g.platform->backBuffer) {
        const Rasterizer& r = *scene->rasterizer;
        std::memcpy(g.platform->backBuffer, r.colourBuffer,
                    static_cast<size_t>(r.width()) * r.height() * sizeof(uint16_t));
    }
    if (g.attractRace) g.drawTitleMenu();
}

int32_t RaceScene::orbitSense(const Vec3& c, const Vec3& s, const Vec3& p) {
    // Coordinate differences pass 32 bits, their products 64.
    const __int128 cross = static_cast<__int128>(int64_t{s.x} - p.x) * (int64_t{c.z} - p.z) -
                           static_cast<__int128>(int64_t{s.z} - p.z) * (int64_t{c.x} - p.x);
    return cross > 0 ? -1 : 1;
}

int32_t RaceScene::endOrbitDirection() const {
    return 1;
}

void RaceScene::finishRace(int32_t raceResult) {
    if (raceOver) return;
    result = raceResult;
    raceOver = 1;
    stepsSinceEnd = 1;
    orbitDirection = endOrbitDirection();
    if (game && !game->attractRace) playEndMusic(raceResult == 1);
}

void RaceScene::playEndMusic(bool won) {
    raceOver = 1;
    if (!game) return;
    game->sound.stopAll();
    game->sound.play(won ? kSoundMusicWin : kSoundMusicLose, false);
}

void RaceScene::releaseAssets() {
    if (game && game->scene && game->scene->queue)
        game->scene->queue->setFocalLength(kDefaultFocalLength);
    hud.releaseResources();
    track.reset();
    stepCount = 0;
}

RaceScene* createRaceScene(Game& game) {
    return new RaceScene(game);
}

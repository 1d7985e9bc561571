/*
 * Builds a race from the Game's current choices, runs its clock and tears it down again.
 * Construction copies options and leaves the game pointer null, so attach must come next; the
 * track has to load before the cars, which are placed on its segments. After that, update turns
 * elapsed platform time into simulation steps, idle steps and at most one rendered frame. The
 * track, racer and pursuer slots and the time scale are the state shared by these stages, and many
 * helpers tolerate a missing game or track by falling back to a default.
 */
#include "race/RaceScene.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/PopupFrame.h"
#include "gfx/FixedMath.h"
#include "gfx/Mesh.h"
#include "gfx/Random.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Vec3.h"
#include "race/EventTable.h"
#include "race/RaceGrid.h"
#include "sound/SoundId.h"
#include "world/Car.h"
#include "world/CarProperties.h"
#include "world/PursuerDispatch.h"
#include "world/Snow.h"
#include "world/Track.h"

namespace {

// The hidden mini mode's keys, held together when the race is made: Z, S and 0.
constexpr uint32_t kMiniModeKeys = (1u << kKeyZ) | (1u << kKeyS) | (1u << kKeyDigit0);

// Types outside the contiguous range from kRaceCircuit to kRaceMoney run as the circuit race, so
// later comparisons on raceType meet known values only.
int32_t clampRaceType(int32_t type) {
    return type >= kRaceCircuit && type <= kRaceMoney ? type : kRaceCircuit;
}

// Needs a count of at least 1: with a count of 0, an index of 0 would come back as -1.
int clampIndex(int32_t i, int count) {
    return i < 0 ? 0 : i >= count ? count - 1 : i;
}

// The comparison is made in 64 bits before narrowing, so a huge count becomes the cap instead of
// being truncated to a small or negative int.
int clampCount(uint64_t n) {
    return n > static_cast<uint64_t>(RaceScene::kMaxStepsPerTick) ? RaceScene::kMaxStepsPerTick
                                                                  : static_cast<int>(n);
}

// Periods of length p whose end lies in (last, now]: the elapsed time is taken
// as an unsigned difference, so a frame time that wraps past zero counts the
// time that really passed.
uint64_t periodsCrossed(uint32_t last, uint32_t now, uint32_t p) {
    // The remainder of last carries the unfinished part of a period forward. With last 15000, now
    // 33000 and p 16000, this is (15000 + 18000) / 16000 = 2, for the multiples 16000 and 32000.
    return (static_cast<uint64_t>(last % p) + static_cast<uint32_t>(now - last)) / p;
}

}  // namespace

RaceScene::RaceScene(Game& g) {
    camera.randomSeed = &g.rngSeed;  // the crash shots draw from the Game's generator
    // These point into the Game rather than copy its size, so a later change of size is seen here
    // and the Game must outlive the race.
    screenWidth = &g.width;
    screenHeight = &g.height;
    raceType = clampRaceType(g.raceType);
    if (raceType == kRaceCircuit || raceType == kRacePolice) {
        miniMode = (g.platform->keys.down & kMiniModeKeys) == kMiniModeKeys ? 1 : 0;
    }
    nitroBlurOn = g.profile.nitroBlur;
    minimapOn = g.profile.minimap;
    if (g.raceEvents) g.raceEvents->messagePending = 0;
    // Its own generator, seeded without drawing from the Game's.
    if (g.raceCity == kSnowCity) snow = std::make_unique<Snow>(g.rngSeed);
    // The list is built over slot arrays that are still empty; spawnCars fills them later, and a
    // slot may stay null.
    cars = RaceCarList(racers, RaceCarList::kRacerSlots, pursuers, RaceCarList::kPursuerSlots);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
RaceScene::~RaceScene() = default;

// Null before attach, and also when the Game has no event object, so callers have to test the
// result.
RaceEvents* RaceScene::raceEvents() const {
    return game ? game->raceEvents.get() : nullptr;
}

int32_t RaceScene::companion() const {
    return game ? game->profile.companion : -1;
}

int32_t RaceScene::raceLaps() const {
    return game ? game->raceLaps : 1;
}

// The track test comes first because the dispatch takes the track by reference; without one the
// request is simply refused.
bool RaceScene::dispatchPursuer(Car* target, int32_t segmentsBehind, int32_t unit) {
    return track && dispatchPursuerIn(cars, *track, raceType, target, segmentsBehind, unit);
}

void RaceScene::attach(Game& g) {
    game = &g;
    // Starts the clock at the present tick. From its initial 0, the first count would take all the
    // platform's earlier time as race time and run into the step cap.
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
    // The profile's entry is clamped to the table, so an out-of-range value selects the first or
    // last record instead of reading past the array.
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

namespace {

// Grid slot g's place: its cross-section point, heading toward the same point of
// the next segment.
void gridPlace(const Track& t, int32_t segment, int point, Vec3& position, Vec3& angles) {
    // The segment index must already be in range; only the following one is wrapped, so the last
    // segment takes its heading from segment 0.
    const TrackSegment& s = t.segments[segment];
    const TrackSegment& next = t.segments[(segment + 1) % t.segmentCount];
    position = s.points[point];
    const int32_t dx = next.points[point].x - s.points[point].x;
    const int32_t dz = next.points[point].z - s.points[point].z;
    // Adds half of the 2048-unit turn and wraps: an angleOf result of 1500 gives 2524, which the
    // mask brings to 476.
    angles = Vec3(0, (angleOf(dz, dx) + 1024) & 2047, 0);
}

struct PursuerRow {
    const char* model;
    const char* file;
    int32_t unit;
};
// Pursuer slots 1..6 (slot 0 stays empty).
constexpr PursuerRow kPursuerRows[RaceCarList::kPursuerSlots] = {
    {nullptr, nullptr, 0},
    {"Pomoto", "cars\\Pomoto.cfg", kPoliceMotorbike},
    {"helicopter", "cars\\helicopter.cfg", kPoliceHelicopter},
    {"cop", "cars\\cop.cfg", kPoliceCopCar},
    {"police", "cars\\popo.cfg", kPolicePatrolCar},
    {"police", "cars\\popo.cfg", kPolicePatrolCar},
    {"police", "cars\\popo.cfg", kPolicePatrolCar},
};

// The mini mode's quarter-size meshes while the cars load, full size after.
struct QuarterSizeScope {
    // The quarter-size switch is global to mesh loading, so the destructor restores it on every
    // way out of spawnCars, including the early return when the player's car fails. Copying is
    // disabled because a destroyed copy would switch it off too soon.
    explicit QuarterSizeScope(bool on) { setMeshQuarterSize(on); }
    ~QuarterSizeScope() { setMeshQuarterSize(false); }
    QuarterSizeScope(const QuarterSizeScope&) = delete;
    QuarterSizeScope& operator=(const QuarterSizeScope&) = delete;
};

// The minimap's dot colour of a 0x0RGB paint colour.
uint16_t dotColourOf(uint16_t c) {
    // Spreads the 4-bit channels over a 16-bit colour, whose lowest bit the final shift leaves
    // clear: 0x0F00 becomes 0xF000 and 0x0FFF becomes 0xFFFE.
    return static_cast<uint16_t>(((c & 0xF) | ((c & 0xFC) << 2) | ((c & 0xFF80) << 3)) << 1);
}

}  // namespace

// Before the track exists, index 0 is assumed. The result is null until spawnCars has filled the
// slot and again after releaseAssets.
Car* RaceScene::playerCar() const {
    const int i = track ? track->playerCarIndex : 0;
    return i >= 0 && i < RaceCarList::kRacerSlots ? racers[i].get() : nullptr;
}

bool RaceScene::spawnCars() {
    if (!game || !track || !track->loaded()) return false;
    Game& g = *game;
    const Track& t = *track;
    const int racerCount = std::clamp<int>(t.racerCount, 1, RaceCarList::kRacerSlots);
    const int n = racerCount - 1;
    // A catalogue of at least one entry keeps clampIndex within its precondition for the model and
    // for the name lookups below.
    const int32_t catalogue = std::max(1, g.carCount);
    const int32_t model = clampIndex(g.raceLoadCar, catalogue);
    auto nameOf = [&g, catalogue](int32_t m) { return g.carNames[clampIndex(m, catalogue)]; };

    // The opponents' models and paints and their shuffle, from the Game's generator.
    race_grid::OpponentSlot slots[race_grid::kMaxOpponents];
    // Models, paints and shuffle run in this order on one slot array: the paints need the chosen
    // models' palette counts, and the shuffle then moves finished slots.
    race_grid::fillOpponentModels(model, raceType, n, slots);
    Lcg lcg(g.rngSeed);
    race_grid::drawOpponentPaints(
        model, g.racePaint + 1, n, slots,
        [&](int32_t m) { return static_cast<int32_t>(CarProperties(nameOf(m)).paletteCount()); },
        lcg);
    race_grid::shuffleOpponents(n, slots, lcg);
    // Writing the advanced seed back lets the Game's next draws continue the sequence instead of
    // repeating the ones used for the grid.
    g.rngSeed = lcg.seed;

    const bool night = t.lightingMode == 0 || t.lightingMode == 3;
    const bool bonus = g.profile.companion == 0;
    const QuarterSizeScope quarter(miniMode != 0);
    for (int slot = 0; slot < racerCount; ++slot) {
        const int32_t segment =
            (t.startSegment + race_grid::gridSegmentOffset(slot, raceType)) % t.segmentCount;
        const int32_t m = slot == 0 ? model : slots[slot - 1].model;
        const std::string file = std::string("cars\\") + nameOf(m) + ".cfg";
        Car::Params p;
        p.modelName = nameOf(m);
        p.carFilePath = file.c_str();
        p.startSegment = segment;
        gridPlace(t, segment, race_grid::gridPoint(slot), p.position, p.angles);
        p.topSpeedBonus = bonus;
        p.night = night;
        p.active = true;
        if (slot == 0) {
            p.lowDetail = false;
            // Grid indices run opposite to the slots: in a duel of two racers the player in slot 0
            // gets 2 and the rival in slot 1 gets 1.
            p.gridIndex = racerCount;
            // Car paints are 1-based with 0 as the default, while racePaint is 0-based, hence the
            // added one here and the plain value in the palette lookup for the minimap dot.
            p.paint = g.racePaint + 1;
            p.body = g.raceBody;
            p.setup = g.raceSetup;
        } else {
            p.lowDetail = true;
            p.gridIndex = racerCount - slot;
            p.paint = slots[slot - 1].paint;
        }
        std::unique_ptr<Car> car = Car::create(&g, p);
        if (slot == 0) {
            // No race without the player's car.
            if (!car) return false;
            if (car->properties && hud.minimap)
                hud.minimap->dotColour = dotColourOf(car->properties->paletteColourAt(g.racePaint));
            car->flags |= kCarPlayer;
            if (raceType == kRacePolice) car->police = 1;
            car->createEffects();
        } else if (car) {
            // Odd slots get lane -1 and even ones +1. An opponent that could not be created does
            // not stop the load; its slot stays null, and loops over the cars have to skip it.
            car->lane = (slot & 1) ? -1 : 1;
        }
        racerPaints[slot] = p.paint;
        racers[slot] = std::move(car);
    }

    // In the police race the player's own car is the police, so the pursuer slots stay empty. In
    // the other types the pursuers are built in advance, all at point 4 of segment 0 and inactive,
    // so sharing one place is intended.
    if (raceType != kRacePolice) {
        Vec3 position, angles;
        gridPlace(t, 0, 4, position, angles);
        for (int slot = 1; slot < RaceCarList::kPursuerSlots; ++slot) {
            const PursuerRow& row = kPursuerRows[slot];
            Car::Params p;
            p.modelName = row.model;
            p.carFilePath = row.file;
            p.startSegment = 0;
            p.position = position;
            p.angles = angles;
            p.lowDetail = true;
            p.active = false;
            std::unique_ptr<Car> car = Car::create(&g, p);
            if (car) {
                car->police = 1;
                car->policeUnit = row.unit;
            }
            pursuers[slot] = std::move(car);
        }
    }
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
    // The drivers' lanes are drawn from the race's own generator, seeded without
    // drawing from the Game's.
    if (game && track) track->laneRng.seed = game->rngSeed;
    playerLightsOn = 1;
    result = -1;
    racersOut = 0;
    audioOn = 0;
    introFlyby = game && game->attractRace ? 0 : 1;
    // Drops key state gathered during loading, so it does not act as input on the first step.
    if (game) game->platform->keys.clear();
    return true;
}

void RaceScene::clockCounts(uint32_t last, uint32_t now, int32_t scale, int& real, int& sim) {
    real = clampCount(periodsCrossed(last, now, kPeriod));
    // The simulation period: 16000 normally, 32000 in slow motion.
    int64_t p = (static_cast<int64_t>(kPeriod) * scale) >> 8;
    // The limits keep the period a nonzero 32-bit divisor whatever the scale: a scale of 0 would
    // otherwise divide by zero in periodsCrossed.
    if (p < 1) p = 1;
    if (p > 0xFFFFFFFFll) p = 0xFFFFFFFFll;
    sim = clampCount(periodsCrossed(last, now, static_cast<uint32_t>(p)));
}

void RaceScene::countSteps(int& real, int& sim) {
    const uint32_t now = game ? game->platform->tick : gPlatform.tick;
    clockCounts(lastClock, now, timeScale, real, sim);
    // The mark moves to now even when a count was capped, so time beyond five periods is dropped
    // rather than caught up later. The part of a period left over survives, because the next count
    // takes the remainder of this mark.
    lastClock = now;
}

int RaceScene::update(Game& g) {
    int real = 0, sim = 0;
    // Both counts are fixed before the first step, so a time scale changed by a step applies from
    // the next tick.
    countSteps(real, sim);
    KeyState& keys = g.platform->keys;
    for (int i = 0; i < sim; ++i) {
        keys.update();
        // Any newly pressed key restarts the Game's elapsed time; a key that is merely held does
        // not.
        if (keys.down & ~keys.prevDown) g.elapsedMs = 0;
        g.updateTitleMenu(keys);
        if (g.titleMenuCountdownEnds()) {
            g.releaseTitleMenuSheets();
            g.retryRace = 1;
            g.restartRace();
            // Returning here skips the remaining steps and the frame once a restart has been
            // requested.
            return 1;
        }
        ++stepsRun;
        if (int r = step(g)) return r;
        if (g.leaveRace) return 1;
    }
    // Fills the real periods that had no step. From tick 15000 to 33000 at scale 512 there are 2
    // real periods but 1 of 32000, so one step and one idle step run. If sim is not below real,
    // the loop does nothing.
    for (int i = sim; i < real; ++i) idleStep();
    if (real > 0) render(g.scene, g);
    return 0;
}

int RaceScene::idleStep() {
    // Crash tumbles play on through the periods without a step (slow motion).
    if (!overlay && !endMenu && raceSteps >= kRunningStep && !frozen) {
        for (int i = 0; i < cars.size(); ++i) {
            Car* car = cars.at(i);
            if (car && car->isCrashing()) car->advanceCrashFrame();
        }
    }
    updateCamera(kCameraRequestNone, false);
    return 0;
}

int32_t RaceScene::orbitSense(const Vec3& c, const Vec3& s, const Vec3& p) {
    // Coordinate differences pass 32 bits, their products 64.
    const __int128 cross = static_cast<__int128>(int64_t{s.x} - p.x) * (int64_t{c.z} - p.z) -
                           static_cast<__int128>(int64_t{s.z} - p.z) * (int64_t{c.x} - p.x);
    // With p at the origin and s at z = 10, a car at x = -5 gives a cross product of 50 and so -1;
    // at x = 5 it gives -50 and so +1. A car exactly on the line gets +1.
    return cross > 0 ? -1 : 1;
}

int32_t RaceScene::endOrbitDirection() const {
    const Car* car = playerCar();
    if (!car || !track || track->segmentCount <= 0) return 1;
    const int32_t count = track->segmentCount;
    const int32_t s = clampIndex(car->segment, count);
    // Adding count before the modulo makes segment 0 use the last segment as its predecessor
    // instead of index -1.
    const int32_t p = (s + count - 1) % count;
    return orbitSense(car->position, track->segments[s].points[4], track->segments[p].points[4]);
}

void RaceScene::finishRace(int32_t raceResult) {
    if (raceOver) return;
    result = raceResult;
    raceOver = 1;
    stepsSinceEnd = 1;
    // Taken once, at the moment of the finish, so the orbit keeps its sense while the car moves
    // on. The attract race gets it too, but no end music.
    orbitDirection = endOrbitDirection();
    if (game && !game->attractRace) playEndMusic(raceResult == 1);
}

void RaceScene::playEndMusic(bool won) {
    // Also set here, so a direct call closes the race even without a game. finishRace returns
    // early from then on, so a result has to be recorded before such a call.
    raceOver = 1;
    if (!game) return;
    game->sound.stopAll();
    game->sound.play(won ? kSoundMusicWin : kSoundMusicLose, false);
}

void RaceScene::releaseAssets() {
    // The render queue belongs to the Game's scene and outlives the race, so the focal length is
    // put back for whatever is drawn next.
    if (game && game->scene && game->scene->queue)
        game->scene->queue->setFocalLength(kDefaultFocalLength);
    hud.releaseResources();
    endMenu.reset();
    overlay.reset();
    // The cars are released while the track they were placed on still exists; the track goes last.
    for (auto& car : racers) car.reset();
    for (auto& car : pursuers) car.reset();
    track.reset();
    stepCount = 0;
}

// The caller owns the returned object and must call attach before the load steps: without a game
// pointer, loadTrack and spawnCars return false.
RaceScene* createRaceScene(Game& game) {
    return new RaceScene(game);
}

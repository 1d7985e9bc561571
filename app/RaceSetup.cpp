// The race choice: a race from the garage, the title menu's quick race that
// repeats the last one, and the attract race; and the small career operations
// around a race.
#include "app/RaceSetup.h"

#include <vector>

#include "app/CarSetup.h"
#include "app/ChampionData.h"
#include "app/Game.h"
#include "frontend/ProgressScreen.h"
#include "gfx/Random.h"
#include "gfx/Texture.h"
#include "race/EventTable.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

namespace {

const char* const kRacerNames[kRacerNameCount] = {
    "Vex",    "Marlo",  "Juno",   "Kestrel", "Dax",    "Rook",   "Sable",  "Tamsin",
    "Orrin",  "Brix",   "Nadia",  "Cole",    "Ysolde", "Fenn",   "Lark",   "Quill",
    "Zane",   "Ivo",    "Petra",  "Hale",    "Mika",   "Corvin", "Esme",   "Tor",
    "Ravi",   "Wren",   "Gideon", "Lux",     "Odette", "Sly",    "Bastian",
};

// Models the attract race never shows (they are the police and special cars).
bool attractExcluded(int model) { return model == 38 || model == 39 || model == 44; }

}  // namespace

// An index outside 0..30 gives an empty string, for example the -1 that pickOpponents stores in
// slot 0.
const char* racerName(int index) {
    return index >= 0 && index < kRacerNameCount ? kRacerNames[index] : "";
}

const char* randomRacerName(Game& game, int slot) {
    // The generator is a local copy of the game's seed, so its new seed must be stored back, or
    // the next call would draw the same name again. A slot outside 0..7 still uses up a draw but
    // records nothing.
    Lcg lcg(game.rngSeed);
    int index = static_cast<int>(lcg.nextBelow(kRacerNameCount));
    game.rngSeed = lcg.seed;
    if (slot >= 0 && slot < 8) game.racerSlots[slot] = index;
    return kRacerNames[index];
}

// Takes and returns list entries, not model numbers: drawClassListModel reads an entry e of the
// main list as model e - 1. Without champion data, or with an empty list, entry comes back
// unchanged.
int pickOpponentModel(const Game& game, int entry, int step) {
    if (!game.championData) return entry;
    const std::vector<uint8_t>& list = game.championData->classList(game.classListIndex);
    const int n = static_cast<int>(list.size());
    if (n == 0) return entry;
    for (int i = 0; i < n; ++i) {
        if (list[i] == entry) {
            // Steps of any size wrap around the list.
            int at = ((i + step) % n + n) % n;
            // With n = 5, i = 1 and step = -3, i + step is -2. The % operator keeps the minus
            // sign, so n is added before the second %, which gives 3.
            return list[at];
        }
    }
    return list[0];
}

// Fills slots 1 to 7 with different names by redrawing a slot until it matches no earlier one.
// This ends because 31 names serve 7 slots, but each redraw moves the seed on, so the number of
// steps varies. Slot 0 is -1 and takes no part in the comparison.
void Game::pickOpponents(int type) {
    raceType = type;
    racerSlots[0] = -1;
    for (int slot = 1; slot < 8; ++slot) {
        for (;;) {
            randomRacerName(*this, slot);
            bool repeat = false;
            for (int k = 1; k < slot; ++k) repeat |= racerSlots[k] == racerSlots[slot];
            if (!repeat) break;
        }
    }
}

int Game::drawClassListModel() {
    // The pool: entries of the main list that name a car of the catalogue, and that
    // the caller's rule allows. Filtering first means a draw always ends.
    std::vector<int> pool, all;
    if (championData) {
        for (uint8_t e : championData->classList(champion::kMainClassList)) {
            int model = e - 1;
            // Entry 0 would become model -1, and a model past the catalogue would index
            // carUnlockLevels and carNames out of range.
            if (e == 0 || model >= carCount) continue;
            all.push_back(model);
            bool allowed = attractRace ? !attractExcluded(model)
                                       : profile.careerLevel >= carUnlockLevels[model];
            if (allowed) pool.push_back(model);
        }
    }
    // When the rule rejects every usable entry, the draw falls back to the unfiltered ones. With
    // none of those either, model 0 is returned and the seed stays as it was.
    if (pool.empty()) pool = all;
    if (pool.empty()) return 0;
    Lcg lcg(rngSeed);
    int k = static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(pool.size())));
    rngSeed = lcg.seed;
    return pool[k];
}

// Does nothing unless raceSetupPending was set beforehand. It reads raceType, so pickOpponents has
// to run first.
void Game::prepareEventList() {
    if (!raceSetupPending) return;
    raceLaps = attractRace ? 0 : raceType == kRaceDuel ? 2 : 3;
}

void Game::startRace(int car, int paint, const CarProperties* properties, CarSetup* setup) {
    musicPending = 1;
    createLoadingScreen();
    setLoadingWaitsForKey(true);
    pickOpponents(eventTableRow(raceCity, raceEvent).raceType);
    // The draw is made even when car is valid and replaces its result, so the seed advances either
    // way.
    int model = drawClassListModel();
    if (car >= 0 && car < carCount) model = car;
    // Taken only after the opponent and model draws, which advance rngSeed themselves. An earlier
    // copy would undo their steps when it is stored back below.
    Lcg lcg(rngSeed);
    if (!properties) {
        CarProperties description(carNames[model]);
        racePaint = 0;
        raceBody = description.bodyKitCount() > 0
                       ? static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(description.bodyKitCount())))
                       : -1;
    } else {
        racePaint = paint;
        raceBody = properties->bodyKitCount() > 0 ? 1 : -1;
    }
    rngSeed = lcg.seed;
    // The test for -1 has to precede the range check, which would turn -1 into city 0 instead of
    // 5.
    if (attractRace || raceCity == -1) raceCity = 5;
    if (raceCity < 0 || raceCity >= kEventCities) raceCity = 0;
    if (raceEvent < 0 || raceEvent >= kEventsPerCity) raceEvent = 0;
    classListIndex = champion::kMainClassList;
    raceCar = model;
    raceReversed = 0;
    // The paint is written into the caller's set-up, not a copy. From restartRace that is an
    // element of profile.modelSetups, so the profile itself changes, and raceSetup keeps pointing
    // into that vector: resizing it could leave the pointer dangling.
    if (paint != -1 && setup) setup->paint = paint;
    raceSetup = setup;
    profile.raceSeen[raceCity][raceEvent] = 1;
    prepareEventList();
}

// The flags are set before startRace because the code it calls reads them: attractRace selects the
// model rule and the lap count, and raceSetupPending lets prepareEventList act. A lastCar without
// a model set-up passes a null set-up.
void Game::restartRace() {
    createLoadingScreen();
    setLoadingWaitsForKey(true);
    raceCity = profile.lastCity;
    raceEvent = profile.lastEvent;
    raceCar = profile.lastCar;
    racePaint = profile.lastPaint;
    musicPending = 1;
    raceFromGarage = 0;
    attractRace = 0;
    raceSetupPending = 1;
    CarSetup* setup = nullptr;
    if (profile.lastCar >= 0 && static_cast<size_t>(profile.lastCar) < profile.modelSetups.size())
        setup = &profile.modelSetups[profile.lastCar];
    startRace(profile.lastCar, profile.lastPaint, nullptr, setup);
    state = kStateLoading;
    beginLoadingScreen();
}

void Game::startAttractRace() {
    // A retry keeps attractRace as it was. The retry flag is used up here, so the next call starts
    // an attract race again.
    if (!retryRace) attractRace = 1;
    raceSetupPending = 1;
    retryRace = 0;
    setupAttractRace();
    state = kStateLoading;
    createLoadingScreen();
    setLoadingWaitsForKey(false);
    beginLoadingScreen();
}

void Game::setupAttractRace() {
    pickOpponents(kRaceCircuit);
    int model = drawClassListModel();
    CarProperties description(carNames[model]);
    // Copied after the draws above have moved the seed. Paint is drawn before body kit, and a
    // count of 0 skips its draw, leaving paint 0 or kit -1.
    Lcg lcg(rngSeed);
    racePaint = description.paletteCount() > 0
                    ? static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(description.paletteCount())))
                    : 0;
    raceBody = description.bodyKitCount() > 0
                   ? static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(description.bodyKitCount())))
                   : -1;
    rngSeed = lcg.seed;
    if (attractRace || raceCity == -1) raceCity = 0;
    if (raceCity < 0 || raceCity >= kEventCities) raceCity = 0;
    classListIndex = champion::kMainClassList;
    raceCar = model;
    raceReversed = 0;
    raceSetup = nullptr;
    prepareEventList();
}

Texture* Game::skidMarkTexture(bool dark) {
    // Later requests of the same race get the first one's texture.
    for (auto& t : skidMarks)
        if (t) return t.get();
    skidMarks[0] = std::make_unique<Texture>(dark ? "textures\\skidmark_dark.rle"
                                                  : "textures\\skidmark_light.rle",
                                             true);
    return skidMarks[0].get();
}

// Until this runs, skidMarkTexture keeps returning the texture already loaded, whatever its
// argument. Pointers it returned earlier are invalid afterwards.
void Game::freeSkidMarkTextures() {
    for (auto& t : skidMarks) t.reset();
}

// Cash counts for up to 90 points and first places for up to 10, over 6 cities of 4 events. Half
// the top threshold and 12 first places give 45 + 120 / 24 = 50. The product is 64-bit because 90
// times a large cash value would overflow 32 bits.
int32_t Game::completionPercent() const {
    const int32_t top = careerThresholds[kCareerLevelCount - 1];
    int64_t a = top > 0 ? int64_t{90} * profile.cash / top : 0;
    if (a < 0) a = 0;
    if (a > 90) a = 90;
    int gold = 0;
    for (const auto& city : profile.bestPlace)
        for (uint8_t place : city) gold += place == 1;
    int32_t result = static_cast<int32_t>(a) + 10 * gold / 24;
    if (result == 0 && profile.careerLevel > 0) result = 1;
    return result;
}

// Only parts in state 0 change, so repeated calls leave the others alone. A part whose required
// level is reached becomes 3 at career level 0 and 1 at later levels. Without the tuning table
// nothing changes.
void Game::refreshUpgradeLocks() {
    std::unique_ptr<TuningConfig> table = loadTuningConfig();
    if (!table) return;
    for (int i = 0; i < kTuningPartCount; ++i) {
        int32_t& st = profile.partStates[i];
        if (st != 0) continue;
        if (table->requiredLevel(i) > profile.careerLevel) continue;
        st = profile.careerLevel == 0 ? 3 : 1;
    }
}

// Relies on ascending thresholds, since the scan stops at the first one above cash. With 0, 100,
// 300, a cash of 150 gives level 1 and exactly 300 gives level 2. Cash below the first threshold
// gives -1.
int32_t Game::careerLevelForCash(int32_t cash) const {
    int32_t level = -1;
    while (level + 1 < kCareerLevelCount && careerThresholds[level + 1] <= cash) ++level;
    return level;
}

void Game::openProgressScreen() {
    if (!progressScreen) progressScreen = std::make_unique<ProgressScreen>(*this);
    progressScreen->buildRewardRows();
    progressScreen->applyRaceResult();
    // Booked at once: the result is kept even if the screen is never looked at.
    saveProfile(false);
}

void Game::playCueAtMasterVolume() {
    sound.play(kSoundConfirm, false);
    sound.setVolume(kSoundConfirm, sound.mixer().masterVolume());
}

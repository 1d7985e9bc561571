// Laps and splits, nitro refill, the standings and the finish order, the rules
// of each race type, the place voice and the end sequence.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "frontend/PopupFrame.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "sound/SoundId.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

constexpr uint32_t kCarOut = kCarInactive | kCarParkRequest;  // wrecked or busted
constexpr int32_t kNitroReserveMax = 2304;
constexpr int32_t kPoliceWinDistance = 500;
constexpr int32_t kSplitFlashSteps = 32;
constexpr int32_t kLapTimePopupSteps = 100;
constexpr int32_t kEndNitroOff = 80;
constexpr int32_t kEndResults = 144;
constexpr int32_t kPlaceVoiceStep = 32;
constexpr int kSplitSlots = 8;

}  // namespace

// Zero stands for no lap limit: countLapsAndSplits then counts every lap, and step finishes no car
// by laps. A negative setting is read as zero.
int32_t RaceScene::lapCount() const {
    return game ? std::max<int32_t>(0, game->raceLaps) : 0;
}

// Distance in 1/4096ths of a segment, counted from the start segment. With 100 segments, start 10,
// a car in segment 5 with fraction 1024 after 2 laps: q is -5, wrapped to 95, so 95 * 4096 + 1024
// + 2 * 409600 = 1209344. The result is also stored in the car, because the standings use that
// stored value while the car is crashing.
int64_t RaceScene::raceDistanceOf(Car& c) const {
    const int32_t count = track ? track->segmentCount : 0;
    if (count <= 0) return 0;
    int64_t q = int64_t{c.segment} - track->startSegment;
    if (q < 0) q += count;
    const int64_t lap = int64_t{count} * 4096;
    // With a negative lapMark the part lap counts as nothing. Otherwise a car just behind the
    // start segment would rank almost a full lap ahead.
    const int64_t into = c.lapMark < 0 ? 0 : c.alongFraction + q * 4096;
    c.raceDistance = into + int64_t{c.laps} * lap;
    return c.raceDistance;
}

namespace {

// The standings' key of a running car: -1 out of the race, the cached distance
// while it tumbles, else its distance now.
int64_t runningKey(const RaceScene& race, Car& c) {
    if (c.flags & kCarOut) return -1;
    if (c.isCrashing()) return c.raceDistance;
    return race.raceDistanceOf(c);
}

}  // namespace

void RaceScene::sortPositions() {
    // Once the race is over the places stay as they were.
    if (raceOver || !track) return;
    const int n = std::clamp<int>(track->racerCount, 0, RaceCarList::kRacerSlots);
    Car* order[RaceCarList::kRacerSlots] = {};
    int64_t key[RaceCarList::kRacerSlots] = {};
    int m = 0;
    for (int i = 0; i < n; ++i) {
        Car* c = racers[i].get();
        if (!c) continue;
        order[m] = c;
        // The key has two meanings: race steps for a finished car, where fewer is better, and
        // distance for a running one, where more is better. The comparison below never sets one
        // kind against the other.
        key[m] = c->finished ? int64_t{c->raceSteps} : runningKey(*this, *c);
        ++m;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < m; ++i) {
            const Car& a = *order[i];
            const Car& b = *order[i + 1];
            // Finished cars go ahead of running ones. The comparisons are strict, so equal keys
            // keep their slot order and the loop is sure to end.
            const bool swap = (a.finished && b.finished && key[i + 1] < key[i]) ||
                              (!a.finished && b.finished) ||
                              (!a.finished && !b.finished && key[i] < key[i + 1]);
            if (!swap) continue;
            std::swap(order[i], order[i + 1]);
            std::swap(key[i], key[i + 1]);
            swapped = true;
        }
    }
    // Places run from 1 without gaps. Cars that are out have key -1 and so end up behind the
    // running ones.
    for (int i = 0; i < m; ++i) order[i]->racePosition = i + 1;
}

// Gives the cars still running a finish time once the player is home. It needs places fresh from
// sortPositions, with the finished cars first.
void RaceScene::finishCarsBehind() {
    if (!track) return;
    const int n = std::clamp<int>(track->racerCount, 0, RaceCarList::kRacerSlots);
    auto atPlace = [&](int place) -> Car* {
        for (int i = 0; i < n; ++i)
            if (racers[i] && racers[i]->racePosition == place) return racers[i].get();
        return nullptr;
    };
    auto distance = [&](Car& c) -> int64_t {
        if (c.flags & kCarOut) return -1;
        if (c.isCrashing()) return c.raceDistance;
        return raceDistanceOf(c);
    };
    // Works from the front backwards, because each car's time is built on the one just given to
    // the car ahead.
    for (int place = 2; place <= n; ++place) {
        Car* a = atPlace(place - 1);
        Car* c = atPlace(place);
        if (!a || !c || c->finished) continue;
        // The cars behind finish as far behind the car ahead as they lie.
        const int64_t gap = std::max<int64_t>(1, (distance(*a) - distance(*c)) / 512);
        // A distance of 5120 behind a car that finished at step 1000 gives a gap of 10, so 1010.
        // The gap is at least 1, so no two neighbours tie, and the sum is capped to fit 32 bits.
        c->raceSteps = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, a->raceSteps + gap));
        c->finished = 1;
    }
}

void RaceScene::countLapsAndSplits(Car& p) {
    const int32_t laps = lapCount();
    // The last lap is not counted here: in a 3-lap race, reaching 3 laps shows no lap time pop-up
    // and leaves the splits as they are.
    if (p.laps != lapsDone && (p.laps < laps || laps == 0)) {
        ++lapsDone;
        lapTimePopup = kLapTimePopupSteps;
        splitCount = 0;
        checkpoint = 0;
    }
    const int32_t s = p.segment;
    const int n = std::clamp<int>(track->checkpointCount, 0, kSplitSlots);
    for (int k = 0; k < n; ++k) {
        const int32_t at = track->checkpoints[k];
        const bool inOrder = k == 0 || checkpoint == track->checkpoints[k - 1];
        // A checkpoint counts only in the exact segment, going forwards, and after the one before
        // it. With checkpoints at 30 and 60, reaching 60 while checkpoint is still 0 does nothing.
        // This relies on the checkpoints being in rising order.
        if (checkpoint < s && checkpoint < at && s == at && inOrder &&
            !(p.flags & kCarMovingBackwards)) {
            checkpoint = s;
            if (splitCount < kSplitSlots) splits[splitCount] = p.lapSteps;
            // The first split of the first lap does not flash. The test must come before
            // splitCount is raised, or that split would flash too.
            if (p.laps > 0 || splitCount > 0) splitFlash = kSplitFlashSteps;
            if (splitCount < kSplitSlots) ++splitCount;
        }
    }
}

void RaceScene::refillNitroAndSort(Car& p) {
    // A finished player gets no more refill. The sort must come first, as finishCarsBehind looks
    // cars up by place.
    if (p.finished) {
        sortPositions();
        finishCarsBehind();
        return;
    }
    // Last among the cars still in: with 6 racers and 1 out, that is place 5. The place is the one
    // from the previous sort.
    const bool last = p.racePosition == track->racerCount - racersOut;
    // The last car refills on every step, the others on three steps out of four, so the car at the
    // back gains a third more. Nothing refills before the running step or behind a pop-up.
    if (raceSteps >= kRunningStep && !overlay && !endMenu && (last || raceSteps % 4 < 3))
        p.nitroReserve = std::min(kNitroReserveMax, p.nitroReserve + p.nitroRate / 256);
    sortPositions();
}

void RaceScene::applyRaceRules(Car& p) {
    const EventTableEntry& row =
        eventTableRow(game ? game->raceCity : 0, game ? game->raceEvent : 0);
    // Standings 1 to 3 are the medal places. Race types without medals pass 0, and -1 marks a lost
    // race, which playPlaceVoice keeps silent.
    auto win = [&](int32_t standing) {
        finalStanding = standing;
        finishRace(1);
    };
    auto lose = [&](int32_t standing) {
        finalStanding = standing;
        finishRace(0);
    };
    const int32_t place = p.racePosition;
    switch (raceType) {
        case kRaceTakedown:
            // Gold is reached, not hit: two takedowns in one step still pass it.
            if (!p.finished && p.takedowns < row.gold) return;
            // Gold depends on takedowns alone and ends the race at once. Silver and bronze are
            // judged only at the finish, and also need a place in the first three.
            if (p.takedowns >= row.gold)
                win(1);
            else if (place <= 3 && p.takedowns >= row.silver)
                win(2);
            else if (place <= 3 && p.takedowns >= row.bronze)
                win(3);
            else
                lose(-1);
            return;
        case kRacePolice: {
            // Reaching the finish loses this race type: it has to be won before that.
            if (p.finished) {
                lose(-1);
                return;
            }
            // The target is the leader, or the car in second place when the player leads. A player
            // in place 3 therefore needs place 1 to crash.
            const int32_t wanted = place == 1 ? 2 : 1;
            for (int i = 0; i < track->racerCount && i < RaceCarList::kRacerSlots; ++i) {
                Car* c = racers[i].get();
                if (!c || c == &p || !c->isCrashing() || c->racePosition != wanted) continue;
                // A crash counts only within 500 of the player, ahead or behind. If it is further
                // away the race simply goes on.
                if (std::llabs(int64_t{trackDistance(p, *c)}) < kPoliceWinDistance) win(0);
                return;
            }
            return;
        }
        case kRaceDuel: {
            const Car* rival = racers[1].get();
            // The race ends as soon as either of the two finishes; the places decide who won.
            if (!p.finished && !(rival && rival->finished)) return;
            if (place == 1)
                win(0);
            else
                lose(-1);
            return;
        }
        case kRaceMoney:
            if (!p.finished) return;
            // The place is tested before the money, so a rich player in place 4 still loses.
            if (place > 3)
                lose(-1);
            else if (p.score.money >= row.gold)
                win(1);
            else if (p.score.money >= row.silver)
                win(2);
            else if (p.score.money >= row.bronze)
                win(3);
            else
                lose(-1);
            return;
        default:
            if (p.finished) finishRace(place <= 3 ? 1 : 0);
            // Kept up to date at every call, so it holds the current place while the race is still
            // running.
            finalStanding = place;
            return;
    }
}

void RaceScene::playPlaceVoice(Car& p) {
    // An exact match rather than a threshold, so the voice is asked for on a single step.
    if (stepsSinceEnd != kPlaceVoiceStep || raceType == kRacePolice || raceType == kRaceDuel ||
        finalStanding == -1 || !game)
        return;
    int id = -1;
    if (finalStanding == 1) {
        id = kSoundVoice1st;
    } else if (finalStanding == 2) {
        id = kSoundVoice2nd;
    } else if (finalStanding == 3) {
        id = kSoundVoice3rd;
    } else {
        // "Last place" only when every other present racer is ahead.
        int others = 0;
        bool aheadOfOne = false;
        for (int i = 0; i < track->racerCount && i < RaceCarList::kRacerSlots; ++i) {
            const Car* c = racers[i].get();
            if (!c || c == &p) continue;
            ++others;
            if (p.racePosition < c->racePosition) aheadOfOne = true;
        }
        // With fewer than two others, being last is not announced. A place from 4 down that still
        // has someone behind leaves id at -1 and plays nothing.
        if (!aheadOfOne && others >= 2) id = kSoundVoiceLastPlace;
    }
    if (id < 0) return;
    game->sound.play(id, false);
    game->sound.setVolume(id, 100);
}

// Returns 1 when the caller should leave the race; results and the lost-race question are set up
// here while still returning 0.
int RaceScene::runEndSequence(Game& g) {
    if (!raceOver || stepsSinceEnd < kEndNitroOff) return 0;
    Car* p = playerCar();
    if (stepsSinceEnd == kEndNitroOff) {
        if (p) {
            p->boostTimer = 0;
            p->flags &= ~static_cast<uint32_t>(kCarNitro);
        }
        // Any other result skips the music here. A race ended by the step cap, for example, has
        // already set 0 and started its own.
        if (result == -1) {
            g.sound.stopAll();
            g.sound.play(p && p->racePosition <= 3 ? kSoundMusicWin : kSoundMusicLose, false);
        }
    }
    // An attract race leaves here, before anything is saved and before any results.
    if (g.attractRace) {
        g.beginLoadingScreen();
        return 1;
    }
    g.savePending = 1;
    // While the question is open there is nothing left to decide; runLostRaceQuestion takes its
    // answer.
    if (endMenu) return 0;
    if (stepsSinceEnd >= kEndResults) {
        // A result of 0 asks the lost-race question; any other goes on to the progress screen.
        if (result != 0) {
            g.openProgressScreen();
            g.leaveRace = 1;
            g.afterRaceState = kStateProgress;
            g.sound.play(kSoundMusicDebriefing, false);
        } else {
            openLostRaceQuestion(g);
        }
    }
    return 0;
}

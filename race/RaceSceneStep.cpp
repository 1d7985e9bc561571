// One simulation step of the race: slow motion and freeze, the racing block, the
// sounds and the camera, the pop-ups, the fly-by and countdown, then laps,
// standings, the race-type rules and the end sequence.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/PopupFrame.h"
#include "gfx/FixedMath.h"
#include "gfx/Random.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "sound/SoundId.h"
#include "world/Car.h"
#include "world/RaceEvents.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

constexpr int kActionBrake = 0;
constexpr int kActionAccelerate = 1;
constexpr int kActionLeft = 2;
constexpr int kActionRight = 3;
constexpr int kActionDriftLeft = 4;
constexpr int kActionDriftRight = 5;
constexpr int kActionNextView = 7;
constexpr int kActionPreviousView = 8;

// The attract race's car never shows nitro or the drift and crash states these hold.
constexpr uint32_t kAttractClearedFlags = kCarNitro | 0x400u | kCarOffRoadCrash;

// Slow motion outside the player's own crash needs a road at least this wide, as measured by
// roadWidth.
constexpr int32_t kMinSlowMotionWidth = 900;
// Crashes and other causes have separate limits, so using up one kind does not block the other.
constexpr int32_t kCrashSlowMotions = 2;
constexpr int32_t kOtherSlowMotions = 3;
constexpr int32_t kDuelEventGap = 40;
constexpr int32_t kEarlyBoostSteps = 768;
// Used with kEarlyBoostSteps: place 1 may boost from step 1, place 3 only once raceSteps is above
// 192.
constexpr int32_t kBoostStagger = 96;

int32_t viewRequest(const KeyState& keys) {
    // Next is tested first, so it wins when both view keys are active.
    if (keys.isActionActive(kActionNextView, false)) return kCameraRequestNext;
    if (keys.isActionActive(kActionPreviousView, false)) return kCameraRequestPrevious;
    return kCameraRequestNone;
}

// Counts a timer down; true on the step it runs out.
bool countDown(int32_t& timer) {
    // A timer at zero or below stays stopped and reports false, so running out is reported exactly
    // once.
    if (timer <= 0) return false;
    return --timer == 0;
}

}  // namespace

// Measures the distance between points 1 and 7 of the player's segment. It returns 0 without a
// track or car, which fails the slow-motion width test.
int32_t RaceScene::roadWidth() const {
    const Car* p = playerCar();
    if (!track || track->segmentCount <= 0 || !p) return 0;
    const int32_t s = std::clamp<int32_t>(p->segment, 0, track->segmentCount - 1);
    const Vec3& a = track->segments[s].points[1];
    const Vec3& b = track->segments[s].points[7];
    // The differences are widened before they are squared, because the squares of large
    // coordinates do not fit 32 bits.
    const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y, dz = int64_t{a.z} - b.z;
    return tableSqrtOfSum(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz));
}

int32_t RaceScene::playerInputBits(Game& g, Car& p, int32_t& request) {
    KeyState& keys = g.platform->keys;
    request = viewRequest(keys);
    int32_t b = 0;
    if (keys.isActionActive(kActionBrake, true)) {
        // One key serves two purposes by direction of travel: it brakes while rolling forwards,
        // and reverses when standing or already rolling back. From a standstill the key must also
        // pass the second test.
        if (p.driveSpeed > 0) b |= kInputBrake;
        if ((p.driveSpeed == 0 && keys.isActionActive(kActionBrake, false)) || p.driveSpeed < 0)
            b |= kInputReverse;
    }
    // Accelerating always asks for nitro as well. Braking wins over it when both keys are active.
    if (keys.isActionActive(kActionAccelerate, false) && !(b & kInputBrake))
        b |= kInputThrottle | kInputNitro;
    // A double tap on a steering key does the same as the drift key, and a drift also steers to
    // its side.
    if (keys.isActionActive(kActionDriftLeft, true) || keys.isActionDoubleTapped(kActionLeft))
        b |= kInputDriftLeft | kInputLeft;
    if (keys.isActionActive(kActionDriftRight, true) || keys.isActionDoubleTapped(kActionRight))
        b |= kInputDriftRight | kInputRight;
    if (keys.isActionActive(kActionLeft, true)) {
        b |= kInputLeft;
        // Releases the opposite keys before they are tested below, so the order of these two
        // blocks decides what happens when both are held.
        keys.releaseActionKeys(kActionRight);
    }
    if (keys.isActionActive(kActionRight, true)) {
        b |= kInputRight;
        keys.releaseActionKeys(kActionLeft);
    }
    // Auto throttle only keeps a car going that already rolls forwards; it does not start one from
    // rest, and it does not ask for nitro.
    if (g.profile.autoThrottle && !(b & (kInputBrake | kInputReverse)) && p.driveSpeed > 0)
        b |= kInputThrottle;
    if (stepsSinceEnd > 16) {
        // After the end the player's car only brakes.
        b = kInputBrake;
        p.boostTimer = 0;
        p.flags &= ~static_cast<uint32_t>(kCarNitro);
    }
    return b;
}

// The caller must have checked the track and the player's car, as both are dereferenced at once.
// The order matters: every car is driven first, then contacts are resolved, then cars move, and
// last a takedown picks its camera.
void RaceScene::runRacingBlock(Game& g, int32_t w, int32_t& bits, int32_t& request) {
    Track& t = *track;
    Car& p = *playerCar();
    const int32_t count = t.segmentCount;

    // Traffic is placed from just behind the camera.
    stepTraffic(t.wrapSegment(int64_t{camera.segment} - (camera.looksBack ? 8 : 2)));

    if (raceType == kRaceDuel) {
        const Car* rival = nullptr;
        for (int i = 0; i < RaceCarList::kRacerSlots && !rival; ++i) {
            const Car* c = racers[i].get();
            if (c && c != &p && c->racePosition != 0) rival = c;
        }
        if (rival) duelGap = rival->segment;
        // duelGap is a true distance only while the player is second. Otherwise it keeps the
        // rival's segment number from the line above.
        if (rival && p.racePosition == 2) {
            duelGap = rival->segment - p.segment;
            // The gap wraps over the start of the track: with 100 segments, a rival in 5 and the
            // player in 95 gives -90, which becomes 10.
            if (duelGap < 0) duelGap += count;
            if (duelGap > kDuelEventGap) {
                // The message comes on every second step while the gap stays.
                if (duelToggle) {
                    if (!raceOver) postDuelEvent(p);
                    duelToggle = 0;
                } else {
                    duelToggle = 1;
                }
            }
        }
    }

    for (int i = 0; i < cars.size(); ++i) {
        Car* c = cars.at(i);
        if (!c) continue;
        // During a takedown caption, and in an attract race, the player's car falls through to the
        // computer driver. bits and request then keep the caller's values.
        if (c == &p && !g.attractRace && captionTimer == 0) {
            // Read even when the player has finished and the computer drives, because it also
            // delivers the view request.
            bits = playerInputBits(g, p, request);
            if (p.finished)
                driveComputerCar(p);
            else
                drivePlayerCar(p, bits);
            continue;
        }
        // A car asked to park is made inactive here and is not driven in this step.
        if (c->flags & kCarParkRequest) {
            c->flags |= kCarInactive;
            continue;
        }
        driveComputerCar(*c);
        if (i < cars.racerCount && c != &p) {
            // The opponents start their early boost one after another, by place.
            if (raceSteps <= kEarlyBoostSteps) {
                if (int64_t{raceSteps} > int64_t{kBoostStagger} * (int64_t{c->racePosition} - 1))
                    c->aiBoost = 1;
            } else if (c->racePosition < p.racePosition) {
                // After the early phase, opponents ahead of the player lose their boost, while
                // those behind keep what they have.
                c->aiBoost = 0;
            }
        }
    }

    // The camera still stands where the previous step left it, because updateCamera runs after
    // this block.
    const SegmentWindow window = camera.window(t);

    // Traffic and cars all begin their contact step before the first pair is tested, as each test
    // involves two objects.
    for (auto& traffic : t.trafficCars)
        if (traffic) beginContactStep(*traffic);
    for (int i = 0; i < cars.size(); ++i) {
        Car* c = cars.at(i);
        if (c && c->canBeHit()) beginContactStep(*c);
    }

    Vec3 ahead;
    p.forwardVector(ahead);
    for (int i = 0; i < cars.size(); ++i) {
        Car* a = cars.at(i);
        if (!a || !a->canBeHit()) continue;
        // Contacts the player cannot see (behind the car) are resolved quietly.
        const int64_t dot = (int64_t{a->position.x} - p.position.x) * ahead.x +
                            (int64_t{a->position.y} - p.position.y) * ahead.y +
                            (int64_t{a->position.z} - p.position.z) * ahead.z;
        const bool seen = a == &p || dot > 0;
        // Starting at i + 1 tests each pair once and never a car against itself.
        for (int j = i + 1; j < cars.size(); ++j) {
            Car* b = cars.at(j);
            if (b && b->canBeHit()) collideCars(*a, *b, seen);
        }
        if (t.trafficEnabled) collideWithTraffic(*a, seen);
    }
    collideTrackObjects(window);

    for (int i = 0; i < cars.size(); ++i) {
        Car* c = cars.at(i);
        if (!c) continue;
        if (c == &p && !g.attractRace) {
            moveCar(p);
            continue;
        }
        // A request raised since the driving loop, by a contact for instance, takes the car out
        // before it moves.
        if (c->flags & kCarParkRequest)
            c->flags |= kCarInactive;
        else if (!(c->flags & kCarInactive))
            moveCar(*c);
    }

    if (p.flags & kCarTakedown) {
        // The flag is cleared whatever happens next, so one takedown is handled once even if no
        // camera shot follows.
        p.flags &= ~static_cast<uint32_t>(kCarTakedown);
        WorldObject* v = p.contactPartner ? p.contactPartner : p.lastPartner;
        // The partner can be an object that is not a car; victim is then null and no shot starts.
        Car* victim = v ? v->asCar() : nullptr;
        if (g.profile.crashCamera && captionTimer == 0 && victim) {
            g.rngSeed = Lcg::step(g.rngSeed);
            const int64_t dx = int64_t{victim->position.x} - p.position.x;
            const int64_t dz = int64_t{victim->position.z} - p.position.z;
            // 90000 is 300 squared, so close means under 300 on the ground plane. Far looks at the
            // larger axis only, so 15000 along x alone is enough. Height is left out of both.
            const bool close = dx * dx + dz * dz < 90000;
            const bool far = std::max(std::llabs(dx), std::llabs(dz)) >= 15000;
            p.takedownVictim = victim;
            // One random bit chooses between the shots, but a victim very near or very far gets
            // the victim's camera every time.
            if ((g.rngSeed & 0x10000u) || close || far) {
                takedownCamera = 1;
                captionTimer = captionLength = 32;
            } else {
                captionTimer = captionLength = 24;
                takedownCamera = 0;
                if (otherSlowMotions < kOtherSlowMotions) {
                    g.rngSeed = Lcg::step(g.rngSeed);
                    // About one chance in four. The random number is drawn only while slow motions
                    // remain, so the seed moves on differently once they are used up.
                    if ((g.rngSeed >> 16) % 100 < 25 && w >= kMinSlowMotionWidth) {
                        slowDelay = 8;
                        slowDuration = 8;
                        ++otherSlowMotions;
                    }
                }
            }
        }
    }

    advanceMessages();
}

int RaceScene::step(Game& g) {
    Car* player = playerCar();
    if (!track || track->segmentCount <= 0 || !player) {
        // A race without its track or the player's car runs only its pop-ups.
        updateCamera(kCameraRequestNone);
        // A nonzero result is handed straight to the caller, here and below, and the rest of the
        // step is skipped.
        if (int r = runPauseMenu(g)) return r;
        if (!overlay) checkPause(g);
        pauseRequest = 0;
        return runLostRaceQuestion(g);
    }
    Car& p = *player;
    const int32_t w = roadWidth();

    // The camera leaves a pair here: the delay, then the duration. It is cleared below even when
    // the slow motion is refused, so an old request does not wait for a better moment.
    int32_t* slow = camera.slowMotionRequest;
    if (slow[0] > 0) {
        const bool crashing = p.isCrashing();
        // A crash needs only its own count below the limit. Other causes also need the wide road.
        if (crashing ? crashSlowMotions < kCrashSlowMotions
                     : otherSlowMotions < kOtherSlowMotions && w >= kMinSlowMotionWidth) {
            ++(crashing ? crashSlowMotions : otherSlowMotions);
            slowDelay = slow[0];
            slowDuration = slow[1];
        }
        slow[0] = slow[1] = 0;
    }
    if (countDown(slowDelay)) timeScale = kSlowTimeScale;
    // Runs in the same step that starts the slow motion, so that step already uses up one of the
    // duration.
    if (timeScale != kNormalTimeScale && countDown(slowDuration)) timeScale = kNormalTimeScale;

    int32_t* freeze = camera.freezeRequest;
    if (freeze[0] > 0) {
        freezeDelay = freeze[0];
        freezeDuration = freeze[1];
        freeze[0] = freeze[1] = 0;
    }
    if (countDown(freezeDelay)) frozen = 1;
    // As above, the step that freezes also counts: a duration of 3 goes to 2 at once, then 1, then
    // 0, so the race is frozen for two steps.
    if (frozen && countDown(freezeDuration)) frozen = 0;

    if (!frozen) ++stepCount;
    // A crash of the player cuts the takedown caption off at once, so that the two do not overlap.
    if (captionTimer != 0) captionTimer = (p.flags & kCarCrashed) ? 0 : captionTimer - 1;

    int32_t request = kCameraRequestNone;
    int32_t bits = 0;
    const bool runs = !overlay && !endMenu && raceSteps >= kRunningStep && !frozen;
    if (runs) {
        runRacingBlock(g, w, bits, request);
    } else if (endMenu) {
        // With the end menu open the racing block no longer runs, so the car's motion and engine
        // values are cleared here rather than left at their last state.
        p.accelState = 0;
        p.enginePitch = 0;
        p.driveSpeed = 0;
        p.previousSpeed = 0;
        p.contactWord = 0;
        // Its state flags; what the car is (the player's, a motorbike) stays.
        p.flags &= kCarPlayer | kCarMotorbike;
    } else if (!overlay) {
        // The view keys keep working in the countdown and during a freeze, when playerInputBits is
        // not called.
        request = viewRequest(g.platform->keys);
    }
    // Comes after the racing block and before sounds and camera, so neither of them sees flags set
    // during this step.
    if (g.attractRace) p.flags &= ~kAttractClearedFlags;

    updateSounds(bits);
    updateCamera(request);

    if (int r = runPauseMenu(g)) return r;
    // Tested again because runPauseMenu may just have closed the menu.
    if (!overlay) {
        if (introFlyby && !pauseRequest) {
            camera.mode = kCameraStartFlyby;
            camera.update(*track, p, kCameraRequestNone, 0, 0);
            const KeyState& keys = g.platform->keys;
            // Any key newly pressed in this step ends the fly-by early; one held since before does
            // not.
            if (camera.startAnimationFinished() || (keys.down & ~keys.prevDown)) {
                if (!g.sound.isPlaying(kSoundStart)) g.sound.play(kSoundStart, false);
                g.sound.setVolume(kSoundStart, 30);
                if (miniMode) g.sound.setPitch(kSoundStart, 16000);
                audioOn = 1;
                introFlyby = 0;
                // A key may end it in the fly-over's long lens, which the chase
                // would keep for the race (it only widens a shorter one).
                camera.focalLength = Camera::kDefaultFocalLength;
                camera.mode = camera.lastPlayerView =
                    p.isMotorbike() ? kCameraChaseMiddle : kCameraChaseFar;
            } else {
                // Pausing in the fly-by leaves the sounds running, unlike the pause during the
                // race.
                checkPause(g, false);
            }
        } else {
            p.shakeSeed = 0;
            // Stands still during the fly-by and behind the pause menu. Below kRunningStep it is
            // the countdown, which runs without the racing block. A freeze does not stop it, only
            // the traffic clock.
            ++raceSteps;
            if (!frozen) {
                prevTrafficClock = trafficClock;
                // Added as unsigned, because signed overflow would be undefined when the clock
                // wraps.
                trafficClock = static_cast<int32_t>(static_cast<uint32_t>(trafficClock) + 256u);
            }
            checkPause(g);
        }
    }
    // A request that was not taken in this step is dropped and does not open the menu later.
    pauseRequest = 0;
    if (int r = runLostRaceQuestion(g)) return r;

    countLapsAndSplits(p);
    refillNitroAndSort(p);
    if (const int32_t laps = lapCount()) {
        for (int i = 0; i < track->racerCount && i < RaceCarList::kRacerSlots; ++i) {
            Car* c = racers[i].get();
            // Set after the sort, so applyRaceRules sees the finish in this step, while the
            // standings treat the car as finished from the next one.
            if (c && c->laps >= laps) c->finished = 1;
        }
    }

    if (!overlay) {
        bool cappedNow = false;
        if (raceSteps >= kRaceStepCap && !g.attractRace) {
            // Holds the counter at the cap, so it cannot grow on during the end sequence.
            raceSteps = kRaceStepCap;
            if (!raceOver) {
                result = 0;
                raceOver = 1;
                // The value 1 sends this step through applyRaceRules below instead of the place
                // voice.
                stepsSinceEnd = 1;
                orbitDirection = endOrbitDirection();
                g.sound.stopAll();
                g.sound.play(kSoundMusicLose, false);
                finalStanding = -1;
                cappedNow = true;
            }
        }
        if (raceOver && stepsSinceEnd != 1) {
            playPlaceVoice(p);
        } else {
            applyRaceRules(p);
            // A race lost to the cap shows no place and hears no place voice.
            if (cappedNow) finalStanding = -1;
        }
        // Does not advance behind the pause menu, so the end sequence waits for the player.
        if (raceOver) ++stepsSinceEnd;
    }
    return runEndSequence(g);
}

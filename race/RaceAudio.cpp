// The race's sound effects, once per simulation step: the player's engine, tyres,
// scrapes, impacts and pickups, the countdown and launch, and the police nearby.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/PopupFrame.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "sound/SoundId.h"
#include "world/Car.h"

namespace {

constexpr int32_t kQuietSpeed = 10;  // at or below it no tyre, brake or scrape sound
// Below this speed the kSoundMuscle loop plays.
constexpr int32_t kIdleSpeed = 20;

// The volume is a percentage; the two pitches belong to the low and high end of the gear's revs.
struct EngineRow {
    int32_t volume, pitchLow, pitchHigh;
};
// By gear; gears above 6 use the last row.
constexpr EngineRow kEngineRows[] = {
    {100, 7000, 7000}, {100, 6000, 9000}, {97, 6700, 10500}, {95, 7400, 13000},
    {93, 8100, 14500}, {91, 8900, 16000}, {90, 9600, 17500},
};
constexpr int kEngineRowCount = sizeof(kEngineRows) / sizeof(kEngineRows[0]);

// Clamps the index, so a gear number out of range reads the first or last slot and not memory
// beside the table.
const Gear& gearOf(const Car& c, int32_t g) {
    return c.gears[std::clamp<int32_t>(g, 0, Car::kGearSlots - 1)];
}

// A slide angle of 100 gives 25 above the base, and the rise stops at 64. Widening before llabs
// keeps the most negative angle valid.
int32_t slideVolume(const Car& c, int32_t base) {
    return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{c.slideAngle}) / 4, 64)) +
           base;
}

// Leaves a loop that is already sounding alone; playing it anew each step would keep it at its
// beginning.
void playLooped(SoundManager& s, int id) {
    if (!s.isPlaying(id)) s.play(id, true);
}

// Unlike playLooped(), cuts off a sounding instance, so a second pickup in quick succession is
// heard from its start.
void restart(SoundManager& s, int id, int volume) {
    s.stop(id);
    s.play(id, false);
    s.setVolume(id, volume);
}

}  // namespace

// Stops all the loops updateEngineSound() can choose from, as well as the idle and roar sounds, so
// it need not know which one this car uses.
void RaceScene::stopEngineSounds() {
    if (!game) return;
    for (int id :
         {kSoundMotorRpm, kSoundLowRpm, kSoundHiRpm, kSoundMediumRpm, kSoundMuscle, kSoundRoar})
        game->sound.stop(id);
}

// Turns the player car's state into sounds for one step and uses up its one-shot marks, kCarLanded
// and pickupFlash. A muted step returns before that, so this method leaves those marks set for a
// later step.
void RaceScene::updateSounds(int32_t) {
    Car* car = playerCar();
    if (!game || !car) return;
    Game& g = *game;
    SoundManager& snd = g.sound;
    Car& c = *car;

    // Over the attract race the title menu may have stepped aside: its sounds run.
    const bool aside = g.titleMenuStepsAside() && g.state != kStateSoundQuestion;
    if ((overlay || endMenu || !audioOn) && !aside) {
        // The engine sounds are stopped once, on the first muted step; audioActive then keeps
        // later ones from repeating it.
        if (audioActive == 1) stopEngineSounds();
        audioActive = 0;
        return;
    }
    audioActive = 1;
    const int32_t s = c.speed;

    if ((c.flags & kCarBrakeLights) && !(c.flags & kCarAirborne) && s > kQuietSpeed) {
        if (!snd.isPlaying(kSoundBrake)) {
            snd.play(kSoundBrake, true);
            snd.setVolume(kSoundBrake, 100);
        }
    } else {
        snd.stop(kSoundBrake);
    }

    // Testing for a single timer value starts the sound at one point of the boost; a test for the
    // flag alone would restart it on each step.
    if ((c.flags & kCarNitro) && c.boostTimer == 39) {
        restart(snd, kSoundNitroBoost, 100);
        if (miniMode) snd.setPitch(kSoundNitroBoost, 12000);
    }

    if ((c.sliding || c.startPenalty != 0) && s > kQuietSpeed) {
        playLooped(snd, kSoundDrift);
        // Set on each step, so the loudness follows the slide angle: from 28 with no angle up to
        // 92.
        snd.setVolume(kSoundDrift, slideVolume(c, 28));
    } else if (s < kQuietSpeed) {
        snd.stop(kSoundDrift);
    }

    if (c.startPenalty == 0 && c.drifting) {
        playLooped(snd, kSoundSuperdrift);
        snd.setVolume(kSoundSuperdrift, slideVolume(c, 60));
    } else {
        snd.stop(kSoundSuperdrift);
    }

    if (s > kQuietSpeed && c.sparkFrames != 0) {
        if (!snd.isPlaying(kSoundGrindLoop)) {
            const int32_t top = gearOf(c, c.topGear).topSpeed;
            // The volume is fixed when the loop starts: at half the top speed it is 25 + 20 = 45.
            // A top speed of zero would divide by zero and gets 70 instead.
            const int64_t volume = top != 0 ? int64_t{s} * 50 / top + 20 : 70;
            snd.play(kSoundGrindLoop, true);
            snd.setVolume(kSoundGrindLoop, static_cast<int>(std::clamp<int64_t>(volume, 0, 255)));
        }
    } else {
        snd.stop(kSoundGrindLoop);
    }

    // Read before the crash below can start, so a wall hit and a crash may both begin in the same
    // step; a crash still sounding from earlier mutes the wall hit.
    const bool crashSounding = snd.isPlaying(kSoundBigCrash);
    if (s > kQuietSpeed && c.sparkFrames <= 1 && (c.contactWord & 0x3000) && !crashSounding) {
        snd.play(kSoundImpactWall, false);
        snd.setVolume(kSoundImpactWall, 24);
    }
    if ((c.flags & kCarInContact) && c.sparkFrames <= 1 && !snd.isPlaying(kSoundBigCrash)) {
        snd.play(kSoundBigCrash, false);
        snd.setVolume(kSoundBigCrash, 64);
    }
    if (c.flags & kCarLanded) {
        // Cleared even when a crash drowns the landing, or the thud would come late, once the
        // crash had ended.
        c.flags &= ~static_cast<uint32_t>(kCarLanded);
        if (!snd.isPlaying(kSoundBigCrash)) {
            snd.play(kSoundLanding, false);
            snd.setVolume(kSoundLanding, 32);
        }
    }

    if (c.pickupFlash != 0) {
        // The object hit sounds louder the faster the car goes.
        const int64_t v = std::clamp<int64_t>(int64_t{s} * 144 / 100 * 128 / 300, 64, 128);
        switch (c.pickupFlash) {
            case 3:
                if (!snd.isPlaying(kSoundBigCrash)) snd.play(kSoundObjectImpactWoodblock, false);
                snd.setVolume(kSoundObjectImpactWoodblock, static_cast<int>(v));
                break;
            case 4:
                restart(snd, kSoundPickupItem, 100);
                break;
            case 5:
                restart(snd, kSoundPickUpNitro, 100);
                break;
            default:
                break;
        }
        // Cleared for values without a sound too, so each mark is handled in one step only.
        c.pickupFlash = 0;
    }

    c.flags &= ~static_cast<uint32_t>(kCarNearTraffic);
    if (c.nearPassTimer != 0) --c.nearPassTimer;

    // Must run before updateEngineSound(), which turns the enginePitch set here into the loop's
    // volume and pitch.
    if (raceSteps <= kRunningStep) updateStartSounds();
    updateEngineSound();
    updatePoliceSounds();

    // Comes after the engine update, so a clutch sound started here can lower the engine's volume
    // from the next step at the earliest.
    if (c.shiftCountdown != 0 && !snd.isPlaying(kSoundClutch)) {
        snd.play(kSoundClutch, false);
        snd.setVolume(kSoundClutch, 50);
    }
}

// Picks one loop per car and bends its volume and pitch with the revs. Once the race is over it
// returns at once and leaves the sounds as they are.
void RaceScene::updateEngineSound() {
    Car* car = playerCar();
    if (raceOver || !game || !car) return;
    SoundManager& snd = game->sound;
    const Car& c = *car;
    const int32_t s = c.speed;
    const int32_t r = c.enginePitch;

    // The loop is the car's own: chosen by its top gear's revs.
    const int32_t topRevs = gearOf(c, c.topGear).rpmHigh;
    const int loop = topRevs > 10000  ? kSoundMotorRpm
                     : topRevs > 7000 ? kSoundHiRpm
                     : topRevs > 5000 ? kSoundMediumRpm
                                      : kSoundLowRpm;

    if (s < kIdleSpeed) {
        playLooped(snd, kSoundMuscle);
        snd.setVolume(kSoundMuscle, 35);
        snd.setPitch(kSoundMuscle, 7000);
    } else {
        snd.stop(kSoundMuscle);
    }

    // During a gear shift the loop keeps its last volume and pitch. At speeds from 1 to 19 it
    // sounds together with the idle loop above.
    if (c.shiftCountdown == 0 && s > 0) {
        const int32_t g = std::clamp<int32_t>(c.gear, 0, Car::kGearSlots - 1);
        const EngineRow& row = kEngineRows[std::min(g, kEngineRowCount - 1)];
        const Gear& gear = c.gears[g];
        playLooped(snd, loop);
        // In gear 3 at 6000 revs this is 95 * (28 + 47) / 100 = 71, and 47 while the clutch or
        // nitro sound plays over it.
        int64_t volume = int64_t{row.volume} * (int64_t{r} * 47 / 10000 + 47) / 100;
        if (snd.isPlaying(kSoundClutch) || snd.isPlaying(kSoundNitroBoost)) volume = 2 * volume / 3;
        const int64_t span = int64_t{gear.rpmHigh} - gear.rpmLow;
        // Interpolates between the row's pitches: in gear 3, with a rev range of 4000 to 8000,
        // 6000 revs give 13000 - 5600 * 2000 / 4000 = 10200. Revs outside the range extrapolate,
        // hence the clamp below; an empty range would divide by zero.
        const int64_t pitch = span == 0 ? row.pitchHigh
                                        : row.pitchHigh - (int64_t{row.pitchHigh} - row.pitchLow) *
                                                              (int64_t{gear.rpmHigh} - r) / span;
        snd.setVolume(loop, static_cast<int>(std::clamp<int64_t>(volume, 0, 255)));
        snd.setPitch(loop, static_cast<int>(std::clamp<int64_t>(pitch, 0, INT32_MAX)));
    }

    // The roar belongs to revving at a standstill: it needs revs above first gear's low end that
    // are still rising, and stops on the first step they do not rise.
    if (s <= 0 && r > gearOf(c, 1).rpmLow && r > prevRpm) {
        if (!snd.isPlaying(kSoundRoar)) snd.play(kSoundRoar, false);
    } else {
        snd.stop(kSoundRoar);
    }
    prevRpm = r;
}

void RaceScene::updateStartSounds() {
    Car* car = playerCar();
    if (!game || !car) return;
    Game& g = *game;
    Car& c = *car;

    // The cues come 16 steps apart, and the exact comparison keeps each from repeating on the
    // steps between.
    const int voice = raceSteps == 16   ? kSoundVoice3
                      : raceSteps == 32 ? kSoundVoice2
                      : raceSteps == 48 ? kSoundVoice1
                      : raceSteps == 64 ? kSoundVoiceGo
                                        : -1;
    if (voice >= 0) {
        g.sound.play(voice, false);
        g.sound.setVolume(voice, 64);
    }

    // Revving on the grid; too many revs at the launch is a bad start.
    const Gear& gear = gearOf(c, 1);
    const KeyState& keys = g.platform->keys;
    if (keys.wasPressed(kKeyUp) || keys.isActionActive(1, true))
        c.engine = std::min(c.engine + 64, gear.range);
    else if (c.engine >= 64)
        c.engine -= 64;
    if (gear.range > 0) {
        // Half the gear's range gives index 2048. The upper bound is included, so the easing table
        // must have an entry 4096; an eased value of 4096 means rpmHigh.
        const int64_t i = std::clamp<int64_t>((int64_t{c.engine} << 12) / gear.range, 0, 4096);
        c.enginePitch = static_cast<int32_t>(
            gear.rpmLow + int64_t{EasingTables[i]} * (int64_t{gear.rpmHigh} - gear.rpmLow) / 4096);
    } else {
        c.enginePitch = gear.rpmLow;
    }
    // Settles the launch on the last step before running. With a range of 900, 500 brings the
    // penalty and drops to 300, 400 drops to 300 without one, and 200 is halved to 100. Exactly
    // half the range, 450, is not yet punished.
    if (raceSteps == kRunningStep - 1) {
        if (c.engine > gear.range / 2) {
            c.startPenalty = 20;
            c.engine = gear.range / 3;
        } else if (c.engine > gear.range / 3) {
            c.engine = gear.range / 3;
        } else {
            c.engine /= 2;
        }
    }
}

// In a police race the siren simply loops from step 17 on, whatever the distance. Otherwise the
// siren follows the nearest police car and the rotor the nearest helicopter.
void RaceScene::updatePoliceSounds() {
    Car* car = playerCar();
    if (!game || !car) return;
    SoundManager& snd = game->sound;
    if (raceType == kRacePolice) {
        if (!snd.isPlaying(kSoundPoliceSirenSlow) && raceSteps > 16 && !raceOver)
            snd.play(kSoundPoliceSirenSlow, true);
        return;
    }
    if (raceOver) return;

    // With no police car in range this start value makes the siren level far below zero, which
    // silences it.
    int64_t nearestHelicopter = 0x7FFFFFFF, nearestCar = 0x7FFFFFFF;
    bool helicopter = false;
    for (const auto& slot : pursuers) {
        const Car* p = slot.get();
        if (!p || (p->flags & kCarInactive)) continue;
        const int64_t dx = int64_t{p->position.x} - car->position.x;
        const int64_t dy = int64_t{p->position.y} - car->position.y;
        const int64_t dz = int64_t{p->position.z} - car->position.z;
        // A cheap box test before the squares; the 64-bit sum holds even three differences near
        // 32768.
        if (std::llabs(dx) >= 32768 || std::llabs(dy) >= 32768 || std::llabs(dz) >= 32768) continue;
        const int64_t q = dx * dx + dy * dy + dz * dz;
        if (p->policeUnit == kPoliceHelicopter) {
            helicopter = true;
            nearestHelicopter = std::min(nearestHelicopter, q);
        } else {
            nearestCar = std::min(nearestCar, q);
        }
    }
    // A helicopter inside the box is never quieter than 50; at 1000 units it has 100 - 15 = 85.
    const int64_t rotor = helicopter ? std::max<int64_t>(50, 100 - (nearestHelicopter >> 16)) : 0;
    // Positive only below 1024 units, where the squared distance shifted by 13 reaches 128. At 512
    // units the level is 96, played at a volume of 24.
    const int64_t siren = 128 - (nearestCar >> 13);
    if (siren > 0) {
        playLooped(snd, kSoundPoliceSirenSlow);
        snd.setVolume(kSoundPoliceSirenSlow, static_cast<int>(siren / 4));
    } else {
        snd.stop(kSoundPoliceSirenSlow);
    }
    if (rotor != 0) {
        playLooped(snd, kSoundHelicopterLoop);
        snd.setVolume(kSoundHelicopterLoop, static_cast<int>(rotor));
    } else {
        snd.stop(kSoundHelicopterLoop);
    }
}

// The race's sounds read from the mixer after each call: the gate, the effects by
// speed and car state, the engine loop and its pitch, the countdown and the launch,
// and the police by distance.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "frontend/PopupFrame.h"
#include "race/RaceScene.h"
#include "sound/SoundId.h"
#include "tests/race/RaceStepFixture.h"
#include "world/Car.h"

namespace {

using racetest::asMixerVolume;
using racetest::mixerVolume;
using racetest::soundPlays;

class RaceAudio : public racetest::RaceStepFixture {
  protected:
    void SetUp() override {
        RaceStepFixture::SetUp();
        race = &load(0, 0);
        car = race->playerCar();
        // A plain car in gear 2 cruising, no effects running.
        for (int g = 0; g < Car::kGearSlots; ++g) {
            car->gears[g].topSpeed = 100 * g;
            car->gears[g].range = 4096;
            car->gears[g].rpmLow = 2000 + 500 * g;
            car->gears[g].rpmHigh = 6000 + 500 * g;
        }
        car->topGear = 5;
        car->gear = 2;
        car->gears[5].rpmHigh = 8000;
        car->speed = 100;
        car->flags &= kCarPlayer;
        car->sparkFrames = 0;
        car->shiftCountdown = 0;
        car->enginePitch = 5000;
        race->raceSteps = 200;
    }
    void run() { race->updateSounds(0); }
    bool plays(int id) { return soundPlays(game(), id); }
    int32_t volume(int id) { return mixerVolume(game(), id); }
    int32_t set(int v) { return asMixerVolume(game(), v); }

    RaceScene* race = nullptr;
    Car* car = nullptr;
};

TEST_F(RaceAudio, BlockedByPopupsOrSoundsOffStopsTheEngineOnce) {
    run();
    ASSERT_TRUE(plays(kSoundHiRpm));
    EXPECT_EQ(race->audioActive, 1);
    race->overlay = std::make_unique<PopupFrame>(nullptr);
    run();
    EXPECT_FALSE(plays(kSoundHiRpm));
    EXPECT_EQ(race->audioActive, 0);
    // Blocked, nothing else runs: the landing flag stays for a later step.
    car->flags |= kCarLanded;
    run();
    EXPECT_TRUE(car->flags & kCarLanded);
    race->overlay.reset();
    race->audioOn = 0;
    run();
    EXPECT_FALSE(plays(kSoundHiRpm));
    race->audioOn = 1;
    run();
    EXPECT_TRUE(plays(kSoundHiRpm));
    EXPECT_FALSE(car->flags & kCarLanded);
    // The loop waits while the car stands or shifts, and starts again once it moves.
    race->endMenu = std::make_unique<PopupFrame>(nullptr);
    run();
    race->endMenu.reset();
    car->speed = 0;
    run();
    EXPECT_FALSE(plays(kSoundHiRpm));
    car->speed = 100;
    car->shiftCountdown = 3;
    run();
    EXPECT_FALSE(plays(kSoundHiRpm));
    EXPECT_TRUE(plays(kSoundClutch));
    car->shiftCountdown = 0;
    run();
    EXPECT_TRUE(plays(kSoundHiRpm));
}

TEST_F(RaceAudio, EffectsAtTheQuietSpeed) {
    struct Case {
        int32_t speed;
        bool brake, drift, grind, wall;
    };
    // Speed 10 stops the brake and the scrape and plays no wall hit; the slide's
    // drift neither starts nor stops there.
    const Case cases[] = {{11, true, true, true, true},
                          {10, false, true, false, false},
                          {9, false, false, false, false}};
    for (bool startedBefore : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.speed << (startedBefore ? " after 11" : ""));
            game().sound.stopAll();
            car->flags = kCarPlayer | kCarBrakeLights;
            car->sliding = 1;
            car->sparkFrames = 1;
            car->contactWord = 0x1000;
            if (startedBefore) {
                car->speed = 11;
                run();
                game().sound.stop(kSoundImpactWall);
            }
            car->speed = c.speed;
            run();
            EXPECT_EQ(plays(kSoundBrake), c.brake);
            const bool drift = c.speed == 10 ? startedBefore : c.drift;
            EXPECT_EQ(plays(kSoundDrift), drift);
            EXPECT_EQ(plays(kSoundGrindLoop), c.grind);
            EXPECT_EQ(plays(kSoundImpactWall), c.wall);
        }
    }
}

TEST_F(RaceAudio, EffectVolumes) {
    car->sliding = 1;
    car->slideAngle = -100;
    car->drifting = 1;
    car->sparkFrames = 2;
    car->speed = 250;  // top gear's top speed 500: half way
    run();
    EXPECT_EQ(volume(kSoundDrift), set(25 + 28));
    EXPECT_EQ(volume(kSoundSuperdrift), set(25 + 60));
    EXPECT_EQ(volume(kSoundGrindLoop), set(250 * 50 / 500 + 20));
    car->slideAngle = 1000;
    car->speed = 500;
    run();
    EXPECT_EQ(volume(kSoundDrift), set(64 + 28));
    EXPECT_EQ(volume(kSoundSuperdrift), set(64 + 60));
    EXPECT_EQ(volume(kSoundGrindLoop), set(45));  // kept while it plays
    // Without a top speed the scrape plays at 70.
    game().sound.stopAll();
    car->gears[5].topSpeed = 0;
    run();
    EXPECT_EQ(volume(kSoundGrindLoop), set(70));
    // A bad start slides but does not drift.
    game().sound.stopAll();
    car->startPenalty = 5;
    run();
    EXPECT_TRUE(plays(kSoundDrift));
    EXPECT_FALSE(plays(kSoundSuperdrift));
}

TEST_F(RaceAudio, NitroOnlyOnTheBoostsFirstStep) {
    car->flags |= kCarNitro;
    for (int32_t timer : {38, 40, 0}) {
        car->boostTimer = timer;
        run();
        EXPECT_FALSE(plays(kSoundNitroBoost)) << timer;
    }
    car->boostTimer = 39;
    run();
    EXPECT_TRUE(plays(kSoundNitroBoost));
    EXPECT_EQ(volume(kSoundNitroBoost), set(100));
}

TEST_F(RaceAudio, EngineLoopByTopGearRevsAndItsPitch) {
    struct Case {
        int32_t topRevs;
        int loop;
    };
    const Case cases[] = {{10001, kSoundMotorRpm}, {10000, kSoundHiRpm},    {7001, kSoundHiRpm},
                          {7000, kSoundMediumRpm}, {5001, kSoundMediumRpm}, {5000, kSoundLowRpm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topRevs);
        game().sound.stopAll();
        car->gears[5].rpmHigh = c.topRevs;
        run();
        EXPECT_TRUE(plays(c.loop));
    }
    // Gear 2, revs 5000 of 3000..7000: the volume 97 x (23 + 47) / 100, the pitch half
    // way between 6700 and 10500.
    game().sound.stopAll();
    car->gears[5].rpmHigh = 8000;
    run();
    EXPECT_EQ(volume(kSoundHiRpm), set(97 * 70 / 100));
    // Above gear 6 the last row; equal revs bounds give its top pitch.
    car->gear = 8;
    car->gears[8].rpmLow = car->gears[8].rpmHigh = 9000;
    run();
    EXPECT_EQ(volume(kSoundHiRpm), set(90 * 70 / 100));
}

TEST_F(RaceAudio, IdleRumbleAndRoar) {
    car->speed = 20;
    run();
    EXPECT_FALSE(plays(kSoundMuscle));
    car->speed = 19;
    run();
    EXPECT_TRUE(plays(kSoundMuscle));
    EXPECT_EQ(volume(kSoundMuscle), set(35));
    // Revs rising above gear 1's bottom at rest: the roar.
    car->speed = 0;
    car->enginePitch = car->gears[1].rpmLow + 10;
    race->prevRpm = car->enginePitch - 1;
    run();
    EXPECT_TRUE(plays(kSoundRoar));
    run();  // the same revs: not rising
    EXPECT_FALSE(plays(kSoundRoar));
    car->enginePitch = car->gears[1].rpmLow;
    race->prevRpm = 0;
    run();
    EXPECT_FALSE(plays(kSoundRoar));
}

TEST_F(RaceAudio, ImpactsLandingAndPickups) {
    car->flags |= kCarInContact;
    run();
    EXPECT_TRUE(plays(kSoundBigCrash));
    EXPECT_EQ(volume(kSoundBigCrash), set(64));
    // A crash sounding masks the wall, the landing and the object hit.
    car->flags = kCarPlayer | kCarLanded;
    car->contactWord = 0x2000;
    car->pickupFlash = 3;
    run();
    EXPECT_FALSE(car->flags & kCarLanded);
    EXPECT_FALSE(plays(kSoundLanding));
    EXPECT_FALSE(plays(kSoundImpactWall));
    EXPECT_FALSE(plays(kSoundObjectImpactWoodblock));
    EXPECT_EQ(car->pickupFlash, 0);
    game().sound.stopAll();
    car->flags = kCarPlayer | kCarLanded;
    car->pickupFlash = 3;
    car->speed = 100;  // shown 144: volume 61, kept within 64..128
    run();
    EXPECT_EQ(volume(kSoundLanding), set(32));
    EXPECT_EQ(volume(kSoundImpactWall), set(24));
    EXPECT_EQ(volume(kSoundObjectImpactWoodblock), set(64));
    struct Pickup {
        uint8_t flash;
        int id;
    };
    for (const Pickup& p : {Pickup{4, kSoundPickupItem}, Pickup{5, kSoundPickUpNitro}}) {
        car->pickupFlash = p.flash;
        run();
        EXPECT_EQ(volume(p.id), set(100));
        EXPECT_EQ(car->pickupFlash, 0);
    }
    game().sound.stopAll();
    car->contactWord = 0;
    car->pickupFlash = 9;  // unknown: cleared without a sound
    run();
    EXPECT_EQ(car->pickupFlash, 0);
    for (int id = 0; id < kSoundCount; ++id) {
        if (id == kSoundHiRpm) continue;
        EXPECT_FALSE(plays(id)) << id;
    }
    // The near pass is forgotten and its timer counts down.
    car->flags |= kCarNearTraffic;
    car->nearPassTimer = 2;
    run();
    EXPECT_FALSE(car->flags & kCarNearTraffic);
    EXPECT_EQ(car->nearPassTimer, 1);
}

TEST_F(RaceAudio, CountdownVoicesRevvingAndTheLaunch) {
    const int voices[][2] = {
        {16, kSoundVoice3}, {32, kSoundVoice2}, {48, kSoundVoice1}, {64, kSoundVoiceGo}};
    for (const auto& v : voices) {
        game().sound.stopAll();
        race->raceSteps = v[0] - 1;
        run();
        EXPECT_FALSE(plays(v[1]));
        race->raceSteps = v[0];
        run();
        EXPECT_EQ(volume(v[1]), set(64)) << v[0];
    }
    // Held throttle revs by 64 up to the range; released, down by 64.
    const Gear& g1 = car->gears[1];
    race->raceSteps = 10;
    car->engine = 4096 - 32;
    keys().down = 1u << kKeyUp;
    keys().prevDown = keys().down;
    run();
    EXPECT_EQ(car->engine, 4096);
    EXPECT_EQ(car->enginePitch, g1.rpmHigh);
    keys().down = keys().prevDown = 0;
    car->engine = 63;
    run();
    EXPECT_EQ(car->engine, 63);
    EXPECT_EQ(car->enginePitch, g1.rpmLow + EasingTables[63] * (g1.rpmHigh - g1.rpmLow) / 4096);
    struct Launch {
        int32_t engine;  // after this step's revving down by 64
        int32_t after;
        int32_t penalty;
    };
    // The range 4096: a bad start above half; at half a third; at or below a third halved.
    const Launch launches[] = {
        {2049, 1365, 20}, {2048, 1365, 0}, {1366, 1365, 0}, {1365, 682, 0}, {100, 50, 0}};
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.engine);
        race->raceSteps = RaceScene::kRunningStep - 1;
        car->startPenalty = 0;
        car->engine = l.engine + 64;
        run();
        EXPECT_EQ(car->engine, l.after);
        EXPECT_EQ(car->startPenalty, l.penalty);
    }
    // Gear 1 without a range leaves the engine at its bottom revs.
    car->gears[1].range = 0;
    race->raceSteps = 10;
    car->engine = 0;
    run();
    EXPECT_EQ(car->enginePitch, car->gears[1].rpmLow);
}

TEST_F(RaceAudio, PoliceSirenAndRotorByDistance) {
    Car* heli = nullptr;
    Car* patrol = nullptr;
    for (auto& p : race->pursuers) {
        if (!p) continue;
        if (p->policeUnit == kPoliceHelicopter) heli = p.get();
        if (p->policeUnit == kPolicePatrolCar && !patrol) patrol = p.get();
    }
    ASSERT_NE(heli, nullptr);
    ASSERT_NE(patrol, nullptr);
    struct Case {
        int32_t heliDx;  // -1: inactive
        int32_t patrolDx;
        int32_t rotor;  // -1: silent
        int32_t siren;
    };
    const Case cases[] = {
        {30000, -1, 50, -1}, {32768, -1, -1, -1}, {100, -1, 100, -1},
        {-1, 0, -1, 32},     {-1, 512, -1, 24},   {-1, 1024, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heliDx << " " << c.patrolDx);
        for (Car* p : {heli, patrol}) p->flags |= kCarInactive;
        if (c.heliDx >= 0) {
            heli->flags &= ~kCarInactive;
            heli->position = car->position;
            heli->position.x += c.heliDx;
        }
        if (c.patrolDx >= 0) {
            patrol->flags &= ~kCarInactive;
            patrol->position = car->position;
            patrol->position.z += c.patrolDx;
        }
        run();
        EXPECT_EQ(volume(kSoundHelicopterLoop), c.rotor < 0 ? -1 : set(c.rotor));
        EXPECT_EQ(volume(kSoundPoliceSirenSlow), c.siren < 0 ? -1 : set(c.siren));
    }
    // After the end the police sounds are left as they are.
    patrol->flags &= ~kCarInactive;
    patrol->position = car->position;
    run();
    race->raceOver = 1;
    patrol->flags |= kCarInactive;
    run();
    EXPECT_TRUE(plays(kSoundPoliceSirenSlow));
}

TEST_F(RaceAudio, ThePoliceRaceHearsItsOwnSirenAfterStep16) {
    RaceScene& r = load(0, 2);
    r.raceSteps = 16;
    r.updateSounds(0);
    EXPECT_FALSE(soundPlays(game(), kSoundPoliceSirenSlow));
    r.raceSteps = 17;
    r.updateSounds(0);
    EXPECT_TRUE(soundPlays(game(), kSoundPoliceSirenSlow));
}

}  // namespace

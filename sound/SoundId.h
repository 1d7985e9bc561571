#pragma once
// The game's 38 sounds; each plays the sample "Sounds\" + name + ".wav".
#include <string>

enum SoundId : int {
    kSoundPickupItem = 0,
    kSoundPickUpNitro = 1,
    kSoundBigCrash = 2,
    kSoundBrake = 3,
    kSoundClutch = 4,
    kSoundDrift = 5,
    kSoundHelicopterLoop = 6,
    kSoundImpactWall = 7,
    kSoundNitroBoost = 8,
    kSoundObjectImpactWoodblock = 9,
    kSoundPoliceSirenSlow = 10,
    kSoundSuperdrift = 11,
    kSoundHiRpm = 12,
    kSoundLowRpm = 13,
    kSoundMediumRpm = 14,
    kSoundMotorRpm = 15,
    kSoundMuscle = 16,
    kSoundRoar = 17,
    kSoundStart = 18,
    kSoundBack = 19,
    kSoundConfirm = 20,
    kSoundConfirmBig = 21,
    kSoundMove = 22,
    kSoundMusicDebriefing = 23,
    kSoundMusicLose = 24,
    kSoundMusicTitle = 25,
    kSoundMusicWin = 26,
    kSoundSwitchOn = 27,
    kSoundVoice1 = 28,
    kSoundVoice1st = 29,
    kSoundVoice2 = 30,
    kSoundVoice2nd = 31,
    kSoundVoice3 = 32,
    kSoundVoice3rd = 33,
    kSoundVoiceGo = 34,
    kSoundVoiceLastPlace = 35,
    kSoundGrindLoop = 36,
    kSoundLanding = 37,
    kSoundCount = 38,
};

// The sample name of a sound ("pickup_item", ...); null outside 0..37.
const char* soundName(int id);
// "Sounds\" + name + ".wav", the sample file of a sound.
std::string soundSamplePath(int id);

/*
 * Looks up a sound's name by id in one table and builds its sample path from it; an id out of
 * range gives null or an empty path.
 */
#include "sound/SoundId.h"

namespace {
// Indexed by SoundId, so the order must follow the enum. The spelling goes into the file path
// unchanged.
const char* const kSoundNames[kSoundCount] = {
    "pickup_item",
    "pick_up_nitro",
    "big_crash",
    "brake",
    "clutch",
    "drift",
    "helicopter_loop",
    "impact_wall",
    "nitro_boost",
    "object_impact_woodblock",
    "police_siren_slow",
    "superdrift",
    "hi_rpm",
    "low_rpm",
    "meddium_rpm",
    "motor_rpm",
    "muscle",
    "roar",
    "start",
    "back",
    "confirm",
    "confirm_big",
    "move",
    "m_debriefing",
    "m_lose",
    "m_title",
    "m_win",
    "switch_on",
    "1",
    "1st",
    "2",
    "2nd",
    "3",
    "3rd",
    "go",
    "lastplace",
    "grind_loop",
    "landing",
};
}

const char* soundName(int id) {
    return id >= 0 && id < kSoundCount ? kSoundNames[id] : nullptr;
}

std::string soundSamplePath(int id) {
    const char* name = soundName(id);
    return name ? std::string("Sounds\\") + name + ".wav" : std::string();
}

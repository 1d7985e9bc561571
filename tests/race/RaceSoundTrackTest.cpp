// The mixed sound of a real race's first 40 seconds, driven with the player's keys
// (a patrol car sent after the player at 15 s), written as a WAV into the build
// folder for a person to listen to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "race/RaceScene.h"
#include "sound/Mixer.h"
#include "sound/SoundId.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"

namespace {

// Loudest sample magnitude in [from, to) seconds.
int peak(const std::vector<int16_t>& s, double from, double to) {
    const size_t a = static_cast<size_t>(from * kMixerRate);
    const size_t b = std::min(s.size(), static_cast<size_t>(to * kMixerRate));
    int m = 0;
    for (size_t i = a; i < b; ++i) m = std::max(m, std::abs(static_cast<int>(s[i])));
    return m;
}

TEST(RaceSoundTrack, FirstFortySecondsOfARaceWrittenAsWav) {
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.recordSound = true;
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    h.setDriver(lapDriver());
    RaceHarness::RaceChoice c;
    c.city = 0;
    c.event = 0;
    ASSERT_TRUE(h.loadRace(c));
    h.clearRecordedSound();
    h.runFor(15000);
    // A patrol car sent after the player, as a wanted level would: its siren passes.
    RaceScene& r = *h.race();
    ASSERT_TRUE(r.dispatchPursuer(r.playerCar(), 2, 1));
    bool siren = false;
    h.runUntil(
        [&](const RaceHarness& hh) {
            siren |= hh.game()->sound.isPlaying(kSoundPoliceSirenSlow);
            return hh.recordedSound().size() >= static_cast<size_t>(40 * kMixerRate);
        },
        100000);
    EXPECT_TRUE(siren);
    const std::vector<int16_t>& race = h.recordedSound();
    EXPECT_GE(race.size(), static_cast<size_t>(39 * kMixerRate));
    // The countdown and the start are heard; the race goes on sounding after.
    EXPECT_GT(r.raceSteps, RaceScene::kRunningStep);
    EXPECT_GT(peak(race, 0, 10), 1000);
    EXPECT_GT(peak(race, 20, 40), 200);
    EXPECT_TRUE(h.writeSoundWav(std::string(KORVANE_BINARY_DIR) + "/race-first-40s.wav"));
}

}  // namespace

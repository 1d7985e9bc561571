#pragma once
// A race loaded through the harness for the step's rule and audio tests, past its
// fly-by and countdown, its car fields then set by hand.
#include <gtest/gtest.h>

#include <memory>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "race/RaceScene.h"
#include "sound/Mixer.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"

namespace racetest {

// A race that counts the duel's messages.
class CountingRace : public RaceScene {
  public:
    explicit CountingRace(Game& g) : RaceScene(g) {}
    void postDuelEvent(Car&) override { ++duelMessages; }
    int duelMessages = 0;
};

inline bool soundPlays(Game& g, int id) {
    return g.sound.isPlaying(id);
}

// The mixer volume of a playing sound (-1 when it does not play), and what a
// volume set through the sound manager becomes there.
inline int32_t mixerVolume(Game& g, int id) {
    if (!g.sound.isPlaying(id)) return -1;
    Mixer& m = g.sound.mixer();
    for (int i = 0; i < kMixerVoiceCount; ++i) {
        const MixerVoice v = m.voice(i);
        if (v.id == g.sound.voiceId(id)) return v.volume;
    }
    return -1;
}
inline int32_t asMixerVolume(Game& g, int volume) {
    return static_cast<int32_t>((int64_t{volume & 0xFF} * 2 * g.sound.mixer().masterVolume()) >> 8);
}

class RaceStepFixture : public testing::Test {
  protected:
    void SetUp() override {
        RaceHarness::Options o;
        o.dataFolder = data.path();
        o.raceFactory = [](Game& g) -> RaceScene* { return new CountingRace(g); };
        h = std::make_unique<RaceHarness>(o);
        ASSERT_TRUE(h->startUp());
    }
    // A race of the table's city and event, past its fly-by and countdown, with
    // every racer on the start segment and not yet placed.
    CountingRace& load(int city, int event) {
        RaceHarness::RaceChoice c;
        c.city = city;
        c.event = event;
        EXPECT_TRUE(h->loadRace(c));
        auto& r = static_cast<CountingRace&>(*h->race());
        r.introFlyby = 0;
        r.audioOn = 1;
        r.raceSteps = RaceScene::kRunningStep;
        game().sound.stopAll();
        return r;
    }
    Game& game() { return *h->game(); }
    int step() { return h->race()->step(game()); }
    KeyState& keys() { return game().platform->keys; }

    TestDataFolder data;
    std::unique_ptr<RaceHarness> h;
};

}  // namespace racetest

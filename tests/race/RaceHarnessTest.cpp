// The headless race harness over the built data set: the real program from its
// first start into the attract race, on a fake clock.
#include "tests/race/harness/RaceHarness.h"

#include <gtest/gtest.h>

#include "app/Game.h"
#include "platform/headless/HeadlessAudio.h"
#include "race/RaceScene.h"
#include "tests/race/RaceTestData.h"

namespace {

RaceHarness::Options optionsFor(TestDataFolder& data, uint32_t seed) {
    racetest::addFixtureTrack(data);
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = seed;
    return o;
}

TEST(RaceHarness, FirstStartReachesTheAttractRaceAndRendersSixteenFramesASecond) {
    TestDataFolder data;
    RaceHarness h(optionsFor(data, 7));
    ASSERT_TRUE(h.startUp());
    Game& g = *h.game();
    EXPECT_EQ(g.state, kStateRace);
    EXPECT_TRUE(g.attractRace);
    EXPECT_TRUE(g.soundQuestionDone);
    EXPECT_EQ(h.race()->raceSteps, RaceScene::kRunningStep);
    h.runFor(500);  // past the catch-up of the time the loading took
    const int32_t frames = h.race()->framesRendered;
    const int32_t steps = h.race()->stepsRun;
    h.runFor(4000);  // 64 periods of 62.5 ms
    EXPECT_EQ(h.race()->framesRendered - frames, 64);
    EXPECT_EQ(h.race()->stepsRun - steps, 64);
    EXPECT_EQ(h.racesMade(), 1);
    // The sound went to the headless device.
    ASSERT_NE(h.audio(), nullptr);
    EXPECT_TRUE(h.audio()->isOpen());
    h.writeFramePng(::testing::TempDir() + "korvane-harness-attract.png");
}

TEST(RaceHarness, SameOptionsGiveTheSameDigest) {
    uint64_t digests[3] = {};
    const uint32_t seeds[3] = {11, 11, 12};
    for (int i = 0; i < 3; ++i) {
        TestDataFolder data;
        RaceHarness::Options o = optionsFor(data, seeds[i]);
        o.hashFrames = true;
        RaceHarness h(o);
        ASSERT_TRUE(h.startUp());
        h.runFor(2000);
        digests[i] = h.digest();
    }
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_NE(digests[0], digests[2]);
}

TEST(RaceHarness, TenMinutesOfAttractRaceRunWithoutAFault) {
    TestDataFolder data;
    RaceHarness::Options o = optionsFor(data, 3);
    o.tickMs = 50;
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    const int32_t before = h.race()->stepsRun;
    h.runFor(10 * 60 * 1000);
    ASSERT_NE(h.race(), nullptr);
    EXPECT_EQ(h.game()->state, kStateRace);
    EXPECT_GE(h.race()->stepsRun - before, 9590);  // 9600 periods, less the first tick's catch-up
    h.writeFramePng(::testing::TempDir() + "korvane-harness-ten-minutes.png");
}

}  // namespace

// The race object on a Game of its own, without data: the clock, the update
// loop, the construction values and the end of a race.
#include "race/RaceScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "gfx/Mesh.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Vec3.h"
#include "race/EventTable.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TestDataFolder.h"

namespace {

// Counts what the update loop asks of the race.
class CountingRace : public RaceScene {
  public:
    using RaceScene::RaceScene;
    // The base step runs but its result is dropped, so only endAtStep can make a step report the
    // end of the race.
    int step(Game& g) override {
        ++steps;
        RaceScene::step(g);
        return steps == endAtStep ? 1 : 0;
    }
    int idleStep() override {
        ++idles;
        return RaceScene::idleStep();
    }
    void render(Scene* scene, Game& g) override {
        ++renders;
        RaceScene::render(scene, g);
    }
    int steps = 0, idles = 0, renders = 0;
    // The default of -1 never matches, because steps is at least 1 when it is compared.
    int endAtStep = -1;
};

class RaceSceneTest : public ::testing::Test {
  protected:
    // Whatever an earlier test left is destroyed and the platform is made anew, so keys and tick
    // start from known values.
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 0;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
    }
    // The races are locals of the tests and are gone by now. The global pointer is cleared so that
    // it doesn't outlive the Game.
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    // The tick has to be set before the race is made, because the race takes it as its lastClock,
    // and the first update measures from there.
    std::unique_ptr<CountingRace> makeRace(uint32_t tick) {
        gPlatform.tick = tick;
        auto race = std::make_unique<CountingRace>(*game_);
        race->attach(*game_);
        return race;
    }
    TestDataFolder data_;
    Game* game_ = nullptr;
};

// A step period of 16000 units is therefore 62.5 ms.
constexpr uint32_t kMs = 256;  // frame time units per millisecond

TEST_F(RaceSceneTest, ClockCountsStepsIdleStepsAndRendersPerTick) {
    // The time is absolute, while the counts are what this one update adds, not running totals.
    struct Tick {
        uint32_t at;
        int32_t timeScale;
        int steps, idles, renders;
    };
    // Periods are counted by the multiples of 16000 passed. A second is 256000 units, or 16
    // periods, of which 5 are stepped. At time scale 512 a full step needs a multiple of 32000:
    // going from 225000 to 241000 passes only 240000, which gives an idle step, while going from
    // 241000 to 257000 passes 256000, which gives a step. In the wrapping case the clock lands on
    // 7999 and then 11999, so the second tick passes no multiple.
    struct Case {
        const char* name;
        uint32_t start;
        std::vector<Tick> ticks;
    } cases[] = {
        {"10 ms into a period: nothing", 16000 * 10, {{16000 * 10 + 10 * kMs, 256, 0, 0, 0}}},
        {"a one-second stall: 5 steps and one render, not 16",
         16000 * 10,
         {{16000 * 10 + 1000 * kMs, 256, 5, 0, 1}}},
        {"slow motion over a 62.5 ms but no 125 ms boundary: one idle step",
         32000 * 7 + 1000,
         {{32000 * 7 + 17000, 512, 0, 1, 1}}},
        {"slow motion over a 125 ms boundary: one step",
         32000 * 7 + 17000,
         {{32000 * 8 + 1000, 512, 1, 0, 1}}},
        {"the part of a period left over counts at the next tick",
         0,
         {{10000, 256, 0, 0, 0},
          {20000, 256, 1, 0, 1},
          {31999, 256, 0, 0, 0},
          {32000, 256, 1, 0, 1}}},
        {"steady 16 ms ticks: one step every fourth tick or so",
         16000 * 3,
         {{16000 * 3 + 16 * kMs, 256, 0, 0, 0},
          {16000 * 3 + 32 * kMs, 256, 0, 0, 0},
          {16000 * 3 + 48 * kMs, 256, 0, 0, 0},
          {16000 * 3 + 64 * kMs, 256, 1, 0, 1}}},
        {"the frame time wrapping past zero counts the time that passed",
         0xFFFFFFFFu - 8000,
         {{0xFFFFFFFFu - 8000 + 16000, 256, 1, 0, 1}, {0xFFFFFFFFu - 8000 + 20000, 256, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new race for each case, so its counters and lastClock start afresh.
        auto race = makeRace(c.start);
        for (const Tick& t : c.ticks) {
            SCOPED_TRACE(t.at);
            race->timeScale = t.timeScale;
            // Taken before the update, so the differences below belong to this tick alone.
            const int steps = race->steps, idles = race->idles, renders = race->renders;
            gPlatform.tick = t.at;
            EXPECT_EQ(race->update(*game_), 0);
            EXPECT_EQ(race->steps - steps, t.steps);
            EXPECT_EQ(race->idles - idles, t.idles);
            EXPECT_EQ(race->renders - renders, t.renders);
            // lastClock moves on even when nothing ran. No time is lost by that: after 10000, a
            // tick at 20000 still passes 16000 and steps.
            EXPECT_EQ(race->lastClock, t.at);
        }
    }
}

TEST_F(RaceSceneTest, UpdateEndsAtTheStepThatEndsTheRaceOrLeavesIt) {
    // A stall of five periods whose second step ends the race: no third step, no frame.
    auto race = makeRace(0);
    race->endAtStep = 2;
    // Five periods are due, so stopping at the second step comes from its result and not from the
    // limit of 5.
    gPlatform.tick = 16000 * 5;
    EXPECT_EQ(race->update(*game_), 1);
    EXPECT_EQ(race->steps, 2);
    EXPECT_EQ(race->renders, 0);

    // Leaving the race ends it after the step that saw the flag.
    race = makeRace(0);
    // CountingRace's step returns 0 here, so update has to look at the flag itself after the step.
    // The other four periods are dropped.
    game_->leaveRace = 1;
    gPlatform.tick = 16000 * 5;
    EXPECT_EQ(race->update(*game_), 1);
    EXPECT_EQ(race->steps, 1);
}

// The idle time is elapsedMs. Only a step reads the keys, so a press between steps has to wait
// without being lost.
TEST_F(RaceSceneTest, AKeyDownInAStepRestartsTheIdleTime) {
    auto race = makeRace(0);
    game_->elapsedMs = 5000;
    // Half a period, and the tick stays there for the second update too, so neither of them steps.
    gPlatform.tick = 8000;
    race->update(*game_);  // no step: the key waits in the ring
    gPlatform.keys.onKey(true, 'X');
    race->update(*game_);
    EXPECT_EQ(game_->elapsedMs, 5000);
    // The first multiple of 16000: this step reads the waiting key and clears the idle time.
    gPlatform.tick = 16000;
    race->update(*game_);
    EXPECT_EQ(game_->elapsedMs, 0);
    // Held, not new: the idle time runs on.
    game_->elapsedMs = 300;
    // No release was sent, so the next step finds the same key still down, which is not a new
    // press.
    gPlatform.tick = 32000;
    race->update(*game_);
    EXPECT_EQ(game_->elapsedMs, 300);
}

TEST_F(RaceSceneTest, RenderPresentsTheColourBuffer) {
    // The scene has to exist first, because the colour buffer belongs to its rasterizer.
    game_->initScene();
    Rasterizer& r = *game_->scene->rasterizer;
    for (int i = 0; i < r.width() * r.height(); ++i)
        r.colourBuffer[i] = static_cast<uint16_t>(i * 7);
    auto race = makeRace(0);
    // One period gives one step and one render, the render being what copies the buffer out.
    gPlatform.tick = 16000;
    race->update(*game_);
    ASSERT_EQ(race->renders, 1);
    // Looks at 78 pixels spread over the screen. 997 shares no factor with the width of 240, so
    // the samples fall in changing columns and a shifted row would show. The values wrap at 16
    // bits: pixel 9970 holds 69790 - 65536 = 4254.
    for (int i = 0; i < 240 * 320; i += 997)
        ASSERT_EQ(backBuffer[i], static_cast<uint16_t>(i * 7)) << i;
}

TEST_F(RaceSceneTest, ConstructionValues) {
    // The settings go in before the race is made, because it copies them. The two differ, so a
    // mix-up between them would show.
    game_->profile.nitroBlur = 0;
    game_->profile.minimap = 1;
    game_->raceType = kRaceMoney;
    auto race = makeRace(1234);
    EXPECT_EQ(race->timeScale, 256);
    EXPECT_EQ(race->takedownCamera, -1);
    EXPECT_EQ(race->duelToggle, 1);
    EXPECT_EQ(race->result, 0);
    EXPECT_EQ(race->raceSteps, 0);
    EXPECT_EQ(race->nitroBlurOn, 0);
    EXPECT_EQ(race->minimapOn, 1);
    EXPECT_EQ(race->raceType, kRaceMoney);
    EXPECT_EQ(race->lastClock, 1234u);
    // The race points at the Game's own width and height, so the Game has to outlive it.
    EXPECT_EQ(race->screenWidth, &game_->width);
    EXPECT_EQ(race->screenHeight, &game_->height);
    // Room for the 8 racers and the 7 pursuers, all empty until cars are made.
    EXPECT_EQ(race->cars.size(), 15);
    for (int i = 0; i < race->cars.size(); ++i) EXPECT_EQ(race->cars.at(i), nullptr);
    // The race is the active view from its making to its destruction, which clears the pointer
    // again.
    EXPECT_EQ(RaceView::active(), race.get());
    race.reset();
    EXPECT_EQ(RaceView::active(), nullptr);

    // A race type outside the table runs as the plain race.
    game_->raceType = 77;
    EXPECT_EQ(makeRace(0)->raceType, kRaceCircuit);
}

// The keys are looked at once, when the race is made, so they have to be down before that.
TEST_F(RaceSceneTest, MiniModeOnlyWithTheThreeKeysInTheRaceTypesThatAllowIt) {
    struct Case {
        int raceType;
        std::vector<uint32_t> held;  // virtual keys
        bool mini;
    } cases[] = {
        {kRaceCircuit, {'Z', 'S', '0'}, true},   {kRacePolice, {'Z', 'S', '0'}, true},
        {kRaceTakedown, {'Z', 'S', '0'}, false}, {kRaceDuel, {'Z', 'S', '0'}, false},
        {kRaceCircuit, {'Z', 'S'}, false},       {kRaceCircuit, {'S', '0'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raceType << " with " << c.held.size() << " keys");
        // Drops the keys held for the case before, which would otherwise complete a two-key case.
        gPlatform.keys.clear();
        for (uint32_t vk : c.held) gPlatform.keys.onKey(true, vk);
        // onKey only queues the press; update turns it into a held key that the race can see.
        gPlatform.keys.update();
        game_->raceType = c.raceType;
        EXPECT_EQ(makeRace(0)->miniMode, c.mini ? 1 : 0);
    }
    // A new Game starts with the meshes at full size, whatever a run left behind.
    setMeshQuarterSize(true);
    AppContext::destroy();
    gPlatform = Platform();
    // The mesh size is kept outside the Game and survives its destruction, so making a Game has to
    // set it back.
    game_ = new Game(gPlatform);
    EXPECT_FALSE(meshQuarterSize());
}

// Every field is first given a value that the reset should change, or, for lastEvent, one that it
// should keep.
TEST_F(RaceSceneTest, ResetStartsTheRaceState) {
    for (bool attract : {false, true}) {
        SCOPED_TRACE(attract);
        game_->attractRace = attract;
        game_->raceEvents = std::make_unique<RaceEvents>();
        game_->raceEvents->moneyMultiplier = 2;
        game_->raceEvents->messagePending = 3;
        game_->raceEvents->lastEvent = 5;
        // X is read into the held keys and C stays unread in the ring, so the reset has both to
        // clear.
        gPlatform.keys.onKey(true, 'X');
        gPlatform.keys.update();
        gPlatform.keys.onKey(true, 'C');
        auto race = makeRace(0);
        EXPECT_EQ(game_->raceEvents->messagePending, 0);  // the constructor's
        // Set again after the constructor cleared it, so the zero below is the work of resetRace.
        game_->raceEvents->messagePending = 3;
        ASSERT_TRUE(race->resetRace());
        // Both 0 and 1 are results of a race, so -1 stands for a race that has none yet.
        EXPECT_EQ(race->result, -1);
        EXPECT_EQ(race->playerLightsOn, 1);
        EXPECT_EQ(race->introFlyby, attract ? 0 : 1);
        EXPECT_EQ(game_->raceEvents->moneyMultiplier, 1);
        EXPECT_EQ(game_->raceEvents->messagePending, 0);
        EXPECT_EQ(game_->raceEvents->lastEvent, 5);  // carries over
        EXPECT_EQ(gPlatform.keys.down, 0u);
        // Equal indices mean an empty ring: the press of C will not reach the first step.
        EXPECT_EQ(gPlatform.keys.readIndex, gPlatform.keys.writeIndex);
    }
}

TEST_F(RaceSceneTest, FinishRaceKeepsTheFirstResultAndPlaysTheEndMusicOutsideTheAttractRace) {
    // The test has no sound data, so the three pieces of music get a generated ramp as their
    // samples.
    for (int id : {kSoundMusicWin, kSoundMusicLose, kSoundMusicTitle})
        ASSERT_TRUE(game_->sound.loadSample(id, soundtest::wav16(soundtest::ramp(40000, 1, 0))));
    // The second result contradicts the first each time, so overwriting it would show.
    struct Case {
        bool attract;
        int first, second;
        int music;  // -1 none
    } cases[] = {
        {false, 1, 0, kSoundMusicWin},
        {false, 0, 1, kSoundMusicLose},
        {true, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attract " << c.attract << " first " << c.first);
        game_->sound.stopAll();
        game_->sound.play(kSoundMusicTitle, true);
        game_->attractRace = c.attract;
        auto race = makeRace(0);
        // The reset has to come first: it sets the result to -1, which lets the first finishRace
        // store its own.
        race->resetRace();
        race->finishRace(c.first);
        // A marker: a second finishRace that started the end again would set the count back.
        race->stepsSinceEnd = 9;
        race->finishRace(c.second);
        EXPECT_EQ(race->result, c.first);
        EXPECT_EQ(race->raceOver, 1);
        EXPECT_EQ(race->stepsSinceEnd, 9);
        EXPECT_TRUE(race->raceIsOver());
        // With music at -1 neither comparison holds, so both end pieces have to be silent.
        EXPECT_EQ(game_->sound.isPlaying(kSoundMusicWin), c.music == kSoundMusicWin);
        EXPECT_EQ(game_->sound.isPlaying(kSoundMusicLose), c.music == kSoundMusicLose);
        // The end music stops what played before it; the attract race leaves it.
        EXPECT_EQ(game_->sound.isPlaying(kSoundMusicTitle), c.music == -1);
    }
}

// The expected sign is that of dz * cx - dx * cz, where d runs from previous to centre and c from
// previous to the car, with zero counted as 1. In the first row that is 10 * 10 - 0 = 100, giving
// 1. In the first large row both differences are 4000000000, past a signed 32-bit value, and their
// product of 1.6e19 is past a signed 64-bit one.
TEST(RaceOrbit, SenseByTheSideOfTheCarWithoutOverflow) {
    const int32_t big = 2000000000;
    struct Case {
        Vec3 car, centre, previous;
        int32_t sense;
    } cases[] = {
        // Road along +z: the two sides and the line itself.
        {{10, 0, 5}, {0, 0, 10}, {0, 0, 0}, 1},
        {{-10, 0, 5}, {0, 0, 10}, {0, 0, 0}, -1},
        {{0, 0, 5}, {0, 0, 10}, {0, 0, 0}, 1},
        // Road along +x.
        {{5, 0, 10}, {10, 0, 0}, {0, 0, 0}, -1},
        {{5, 0, -10}, {10, 0, 0}, {0, 0, 0}, 1},
        // Far apart: the differences pass 32 bits and their products 64.
        {{big, 0, -big}, {-big, 0, big}, {-big, 0, -big}, 1},
        {{0, 0, big}, {big, 0, -big}, {-big, 0, -big}, -1},
        {{-big, 0, big}, {big, 0, -big}, {big, 0, big}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.car.x << "," << c.car.z);
        EXPECT_EQ(RaceScene::orbitSense(c.car, c.centre, c.previous), c.sense);
    }
}

TEST_F(RaceSceneTest, ReleaseSetsTheFocalLengthBack) {
    game_->initScene();
    auto race = makeRace(0);
    // Changed after the race is made, so the 260 found below can only come from the release.
    game_->scene->queue->setFocalLength(400);
    race->stepCount = 12;
    // Also sets stepCount back to 0, and works on a race that never loaded its track or HUD.
    race->releaseAssets();
    EXPECT_EQ(race->stepCount, 0);
    EXPECT_EQ(game_->scene->queue->focal, 260);
}

}  // namespace

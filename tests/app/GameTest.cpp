// The game's state machine, driven tick by tick with a fake clock.
#include "app/Game.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ChampionData.h"
#include "core/Platform.h"
#include "platform/Host.h"
#include "platform/HostFiles.h"
#include "platform/PngWriter.h"
#include "race/RaceScene.h"
#include "tests/support/TestDataFolder.h"

namespace {

// Belongs to the fixture and not to a race, so the counts outlast the races that the Game deletes.
// The flags work the other way: a test sets them to steer what the fake race answers.
struct RaceLog {
    int made = 0, deleted = 0, updates = 0;
    bool failTrack = false;
    bool finish = false;
};

// A race without assets whose loading steps succeed at once, except loadTrack when failTrack is
// set. Constructor and destructor count in the shared log, so made equal to deleted means that no
// race was left behind.
class FakeRace : public RaceScene {
public:
    FakeRace(Game& g, RaceLog& log) : RaceScene(g), log_(log) { ++log_.made; }
    ~FakeRace() override { ++log_.deleted; }
    int update(Game&) override {
        ++log_.updates;
        return log_.finish ? 1 : 0;
    }
    void releaseAssets() override {}
    bool loadTrack() override { return !log_.failTrack; }
    bool spawnCars() override { return true; }
    bool loadHud() override { return true; }
    bool resetRace() override { return true; }

private:
    // A reference, so the log has to outlive the race. TearDown deletes the Game before the
    // fixture's members go.
    RaceLog& log_;
};

class GameTest : public ::testing::Test {
protected:
    // The order matters: the Game of an earlier run is deleted first, then the platform is reset,
    // and the back buffer is in place before the new Game is constructed.
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        // The clock counts in 1/256 ms, so the low 8 bits are a fraction and this start value is
        // 1000 ms.
        gPlatform.tick = 1000u << 8;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        game_->raceFactory = [this](Game& g) { return new FakeRace(g, log_); };
    }
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    // One tick, 1 ms later; records each state change.
    void tick() {
        gPlatform.tick += 1u << 8;
        game_->tick();
        // Only changes are recorded, so a state that lasts many ticks appears once. A state
        // entered and left within one tick does not appear at all.
        if (trace_.empty() || trace_.back() != game_->state) trace_.push_back(game_->state);
    }
    // The default limit is 10000 ticks, 10 seconds on the fake clock. A failed ASSERT here leaves
    // only this helper, and the calling test goes on.
    void tickUntil(int state, int limit = 10000) {
        for (int i = 0; i < limit && game_->state != state; ++i) tick();
        ASSERT_EQ(game_->state, state);
    }
    // Key down and key up both arrive before the next tick, so the game has to notice a press
    // whose key is already up again.
    void press(uint32_t vk) {
        gPlatform.keys.onKey(true, vk);
        gPlatform.keys.onKey(false, vk);
    }

    TestDataFolder data_;
    Game* game_ = nullptr;
    RaceLog log_;
    std::vector<int> trace_;
};

TEST_F(GameTest, FirstStartRunsFromTheLogoToTheAttractRace) {
    // tick() records a state only after running, so the start state has to be put in by hand.
    trace_.push_back(game_->state);
    tickUntil(kStateSoundQuestion);
    const std::vector<int> expected = {0, 3, 4, 19, 5, 6, 2, 7, 10, 11, 8};
    EXPECT_EQ(trace_, expected);
    EXPECT_EQ(log_.made, 1);
    EXPECT_EQ(game_->raceScene->raceSteps, 64);  // the attract race starts without a countdown
    EXPECT_TRUE(game_->attractRace);

    // The sound question waits for a soft key.
    for (int i = 0; i < 50; ++i) tick();
    EXPECT_EQ(game_->state, kStateSoundQuestion);
    press(host::VkPageDown);  // no: sound off
    tickUntil(kStateRace);
    // The last entry is the race itself, so the one before it shows which state led there.
    EXPECT_EQ(trace_[trace_.size() - 2], kStateSoundQuestionDone);
    EXPECT_EQ(game_->profile.volume, 0);
    EXPECT_TRUE(game_->soundQuestionDone);
    EXPECT_EQ(game_->stateAfterLoading, kStateRace);  // later loads go straight to the race
}

TEST_F(GameTest, SoundQuestionAnswers) {
    struct Case {
        const char* name;
        std::vector<uint32_t> keys;
        int savedVolume;
        int volume;
    } cases[] = {
        {"yes with a saved volume of 0 turns it to 100", {host::VkDelete}, 0, 100},
        {"yes keeps a saved volume", {host::VkDelete}, 40, 40},
        {"no turns sound off", {host::VkPageDown}, 70, 0},
        {"both in one tick: off", {host::VkDelete, host::VkPageDown}, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh Game, so the fixture is torn down and set up again by hand.
        // Google Test has already run SetUp once, hence TearDown comes first.
        TearDown();
        SetUp();
        tickUntil(kStateSoundQuestion);
        // Set only once the question is showing, directly before the tick that handles the answer.
        game_->profile.volume = c.savedVolume;
        // The keys go down without a tick between them, so in the last case yes and no arrive
        // together, and no wins: 70 becomes 0.
        for (uint32_t vk : c.keys) gPlatform.keys.onKey(true, vk);
        tick();
        EXPECT_EQ(game_->state, kStateSoundQuestionDone);
        EXPECT_EQ(game_->profile.volume, c.volume);
    }
}

TEST_F(GameTest, PauseAndResumeKeepTheState) {
    tickUntil(kStateSoundQuestion);
    press(host::VkDelete);
    tickUntil(kStateRace);

    // The attract race opens no pause menu.
    game_->pause();
    EXPECT_EQ(game_->state, kStatePaused);
    EXPECT_EQ(game_->raceScene->pauseRequest, 0);
    game_->pause();  // a second pause keeps the state
    // If the second pause stored the current state, pausedState would become kStatePaused and
    // resume() could not lead back to the race.
    EXPECT_EQ(game_->pausedState, kStateRace);
    // A large idle time makes the restart visible: one tick of 1 ms after the resume may leave at
    // most 1, not 5001.
    game_->elapsedMs = 5000;
    game_->resume();
    EXPECT_EQ(game_->state, kStateRace);
    tick();
    EXPECT_LE(game_->elapsedMs, 1);  // the idle time restarts after a resume

    // A real race asks for its pause menu.
    game_->attractRace = 0;
    game_->pause();
    EXPECT_EQ(game_->raceScene->pauseRequest, 1);
    game_->resume();

    // Any other state is kept and given back.
    game_->state = kStateMenu;
    game_->pause();
    EXPECT_EQ(game_->pausedState, kStateMenu);
    game_->resume();
    EXPECT_EQ(game_->state, kStateMenu);
}

TEST_F(GameTest, FailedLoadsFreeTheRaceAndDoNotRetryForEver) {
    log_.failTrack = true;
    // The logo holds the first 3000 ms.
    for (int i = 0; i < 5000; ++i) tick();
    // The logo takes 3000 of the 5000 ticks, and the rest leaves room for far more attempts than
    // the limit. An exact count therefore shows that the game stopped trying by itself.
    EXPECT_EQ(log_.made, Game::kMaxLoadFailures) << ::testing::PrintToString(trace_);
    EXPECT_EQ(log_.deleted, log_.made);  // each half-built race freed at once
    EXPECT_EQ(game_->raceScene, nullptr);
    EXPECT_EQ(game_->state, kStateMenu);
    EXPECT_FALSE(game_->attractPending);
}

TEST_F(GameTest, WithoutARaceTheGameSettlesInTheMenus) {
    game_->raceFactory = nullptr;
    for (int i = 0; i < 5000; ++i) tick();
    EXPECT_EQ(game_->state, kStateMenu);
}

TEST_F(GameTest, RaceEndLeadsToTheNextStateOnce) {
    tickUntil(kStateSoundQuestion);
    press(host::VkDelete);
    tickUntil(kStateRace);
    // Sets by hand what the end of a race would request. The tick deletes the race and puts
    // afterRaceState back to -1, so the same request is not followed twice.
    game_->leaveRace = 1;
    game_->afterRaceState = kStateProgress;
    tick();
    EXPECT_EQ(log_.deleted, 1);
    EXPECT_EQ(game_->afterRaceState, -1);
    // No results screen to show: the game does not hang in the results state.
    tick();
    EXPECT_EQ(game_->state, kStateHoldLogo);
}

TEST_F(GameTest, QuitStateSetsTheQuitFlag) {
    game_->state = kStateQuit;
    tick();
    EXPECT_TRUE(gPlatform.quitRequested);
}

// The table has 4097 entries, for positions 0 to 4096 inclusive. Halfway, at 2048, the value is
// already 2560, so the curve is ahead of a straight line there. Equal neighbours are allowed,
// falling ones are not.
TEST(EasingTables, PinnedValuesAndRising) {
    buildEasingTables();
    EXPECT_EQ(EasingTables[0], 0);
    EXPECT_EQ(EasingTables[2048], 2560);
    EXPECT_EQ(EasingTables[4096], 4096);
    for (int i = 1; i <= 4096; ++i) ASSERT_GE(EasingTables[i], EasingTables[i - 1]) << i;
}

}  // namespace

namespace {

TEST(GameShutdown, SavesTheProfileOnlyWithChampionshipData) {
    for (bool withChampionData : {false, true}) {
        SCOPED_TRACE(withChampionData);
        TestDataFolder folder(TestDataFolder::kEmpty);
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        // This Game never runs a tick, so a user.dat in the folder can only come from its
        // shutdown.
        Game* game = new Game(gPlatform);
        if (withChampionData) game->championData = std::make_unique<ChampionData>();
        game->profile.cash = 4321;
        AppContext::destroy();  // deletes the Game, which saves first
        EXPECT_EQ(folder.exists("user.dat"), withChampionData);
    }
}

}  // namespace

namespace {

TEST_F(GameTest, LogoStaysAtLeastThreeSecondsFromItsFirstFrame) {
    gPlatform.keys.onKey(true, 'F');  // keys during the logo are drained without effect
    tickUntil(kStateHoldLogo);
    ASSERT_NE(game_->logo, nullptr);
    const uint32_t start = game_->logoStart;
    host::writePng565(::testing::TempDir() + "korvane-logo-frame.png", backBuffer, 240, 320);
    tickUntil(kStateEnterMenu, 5000);
    // Subtracting before shifting keeps the unsigned difference right even if the clock wraps. The
    // shift then turns 1/256 ms into whole milliseconds, and the upper bound of 3002 leaves two
    // ticks for the change of state.
    EXPECT_GE((gPlatform.tick - start) >> 8, 3000u);
    EXPECT_LE((gPlatform.tick - start) >> 8, 3002u);
    EXPECT_EQ(game_->logo, nullptr);
    tickUntil(kStateSoundQuestion);
    host::writePng565(::testing::TempDir() + "korvane-sound-question-frame.png", backBuffer, 240, 320);
}

}  // namespace

// The race choice of the three ways a race starts, and the career operations.
#include "app/RaceSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/ChampionData.h"
#include "app/Game.h"
#include "core/Platform.h"
#include "platform/HostFiles.h"
#include "race/EventTable.h"
#include "tests/support/TestDataFolder.h"
#include "tools/ChampionWriter.h"
#include "world/CarProperties.h"

namespace {

// Each test gets a fresh Game with 45 cars. The data folder member exists before SetUp creates the
// Game and goes only after TearDown has run, so files can be loaded at any point of a test.
class RaceSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        game_ = new Game(gPlatform);
        // 45 cars; car i unlocks at level i / 2; list 10 holds them all.
        game_->carCount = 45;
        std::array<std::vector<uint8_t>, champion::kClassListCount> lists;
        // The class list counts cars from 1 while carNames and carUnlockLevels are indexed from 0:
        // car 44 unlocks at level 44 / 2 = 22 and stands in the list as 45.
        for (int i = 0; i < 45; ++i) {
            std::snprintf(game_->carNames[i], sizeof game_->carNames[i], "car%02d", i);
            game_->carUnlockLevels[i] = i / 2;
            lists[champion::kMainClassList].push_back(static_cast<uint8_t>(i + 1));
        }
        game_->championData = std::make_unique<ChampionData>();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a half-filled Game.
        ASSERT_TRUE(game_->championData->parse(writeChampionConfig(lists)));
        // The fixed seed makes the draws the same in each run.
        game_->rngSeed = 12345;
    }
    void TearDown() override { AppContext::destroy(); }
    TestDataFolder data_;
    Game* game_ = nullptr;
};

TEST_F(RaceSetupTest, AttractRaceAvoidsSpecialCarsAndIgnoresTheCareer) {
    game_->profile.careerLevel = 0;
    std::set<int> seen;
    // With 45 equally likely cars, a given one would be missing from 400 draws about once in 8000
    // runs, so a banned car's absence is no accident.
    for (int i = 0; i < 400; ++i) {
        game_->startAttractRace();
        EXPECT_TRUE(game_->attractRace);
        seen.insert(game_->raceCar);
        EXPECT_EQ(game_->raceCity, 0);
        EXPECT_EQ(game_->raceLaps, 0);
        EXPECT_EQ(game_->state, kStateLoading);
    }
    for (int banned : {38, 39, 44}) EXPECT_EQ(seen.count(banned), 0u) << banned;
    // Level 0 opens just cars 0 and 1, so an index above 10 can only come from a draw that ignores
    // unlock levels.
    EXPECT_GT(*seen.rbegin(), 10);  // locked cars are shown too
}

TEST_F(RaceSetupTest, RealRaceCarsNeverAboveTheCareerLevel) {
    game_->attractRace = 0;
    // Level 3 opens cars 0 to 7, since 7 / 2 = 3 and 8 / 2 = 4.
    game_->profile.careerLevel = 3;
    for (int i = 0; i < 300; ++i) {
        game_->startRace(-1, -1, nullptr, nullptr);
        EXPECT_LE(game_->carUnlockLevels[game_->raceCar], 3);
    }
    // Car 17 unlocks at level 8, above the career's 3: the level limits the draw, not a car the
    // caller names.
    game_->startRace(17, -1, nullptr, nullptr);  // a given car wins over the draw
    EXPECT_EQ(game_->raceCar, 17);
}

TEST_F(RaceSetupTest, GivenDescriptionKeepsItsPaintAndTakesBodyKitOne) {
    // The callback stands in for the search for files. Saying yes to names with "_t" gives the car
    // body kits without any file on disk.
    CarProperties withKits("car05", nullptr, 0, [](const std::string& p) {
        return p.find("_t") != std::string::npos;
    });
    ASSERT_GT(withKits.bodyKitCount(), 0);
    game_->attractRace = 0;
    CarSetup setup{};
    game_->startRace(5, 3, &withKits, &setup);
    EXPECT_EQ(game_->racePaint, 3);
    EXPECT_EQ(game_->raceBody, 1);
    EXPECT_EQ(setup.paint, 3);
    // The Game keeps the caller's pointer and writes the paint through it, so a CarSetup must
    // outlive the race that uses it.
    EXPECT_EQ(game_->raceSetup, &setup);
    // No name is found here, so the car has no kits and the body becomes -1 instead of 1.
    CarProperties plain("car05", nullptr, 0, [](const std::string&) { return false; });
    game_->startRace(5, 2, &plain, nullptr);
    EXPECT_EQ(game_->raceBody, -1);
}

TEST_F(RaceSetupTest, LapsPerRaceType) {
    struct Case {
        int city, event;
        bool attract;
        int laps;
    } cases[] = {{0, 0, false, 3}, {0, 3, false, 2}, {1, 2, false, 3}, {0, 0, true, 0}};
    for (const Case& c : cases) {
        game_->raceCity = c.city;
        game_->raceEvent = c.event;
        game_->attractRace = c.attract;
        // Set for each case, as prepareEventList leaves raceLaps alone without it. The last case
        // repeats the first one's event with attract on, which turns 3 laps into 0.
        game_->raceSetupPending = 1;
        game_->pickOpponents(eventTableRow(c.city, c.event).raceType);
        game_->prepareEventList();
        EXPECT_EQ(game_->raceLaps, c.laps) << c.city << "," << c.event;
    }
    game_->raceSetupPending = 0;
    // No case above gives 7 laps, so a recount would show.
    game_->raceLaps = 7;
    game_->prepareEventList();  // only while a set-up is pending
    EXPECT_EQ(game_->raceLaps, 7);
}

TEST_F(RaceSetupTest, OpponentsNamesAllDiffer) {
    for (int round = 0; round < 50; ++round) {
        game_->pickOpponents(20);
        // The end pointer is exclusive, so this covers slots 1 to 7. A racer drawn twice would
        // collapse in the set and leave fewer than 7.
        std::set<int> names(game_->racerSlots + 1, game_->racerSlots + 8);
        EXPECT_EQ(names.size(), 7u);
        EXPECT_EQ(game_->racerSlots[0], -1);
        for (int i = 1; i < 8; ++i) EXPECT_STRNE(racerName(game_->racerSlots[i]), "");
    }
}

TEST_F(RaceSetupTest, PickOpponentModelFindsStepsAndWraps) {
    // The model numbers are entries of the class list, counted from 1, and the step moves along
    // that list.
    EXPECT_EQ(pickOpponentModel(*game_, 5, 1), 6);
    EXPECT_EQ(pickOpponentModel(*game_, 5, -1), 4);
    EXPECT_EQ(pickOpponentModel(*game_, 45, 1), 1);   // last entry wraps to the first
    EXPECT_EQ(pickOpponentModel(*game_, 1, -1), 45);  // and back
    EXPECT_EQ(pickOpponentModel(*game_, 200, 1), 1);  // not in the list: the first entry
}

TEST_F(RaceSetupTest, CompletionPercent) {
    game_->careerThresholds[kCareerLevelCount - 1] = 1000000;
    Profile& p = game_->profile;
    p.cash = 0;
    p.careerLevel = 0;
    std::memset(p.bestPlace, 0, sizeof p.bestPlace);
    EXPECT_EQ(game_->completionPercent(), 0);
    p.careerLevel = 1;
    EXPECT_EQ(game_->completionPercent(), 1);
    // This still fits in 32 signed bits, but a hundred times as much would not, so the percentage
    // needs care with overflow as well as a cap.
    p.cash = 2000000000;  // far above the top threshold: still at most 100
    std::memset(p.bestPlace, 1, sizeof p.bestPlace);
    EXPECT_EQ(game_->completionPercent(), 100);
    game_->careerThresholds[kCareerLevelCount - 1] = 0;  // no division by zero
    // Cash, level and places are as in the check before, so the fall from 100 to 10 comes from the
    // zero threshold alone.
    EXPECT_EQ(game_->completionPercent(), 10);
}

TEST_F(RaceSetupTest, SkidMarkTextureIsLoadedOncePerRace) {
    Texture* first = game_->skidMarkTexture(true);
    ASSERT_NE(first, nullptr);
    // The argument counts only on the call that loads; later calls return the stored texture until
    // endRace empties the slot.
    EXPECT_EQ(game_->skidMarkTexture(false), first);  // the first request's texture
    game_->endRace();
    EXPECT_EQ(game_->skidMarks[0], nullptr);
    EXPECT_NE(game_->skidMarkTexture(false), nullptr);  // loaded anew for the next race
}

TEST(ChampionData, RoundTripAndMalformedFiles) {
    std::array<std::vector<uint8_t>, champion::kClassListCount> lists;
    // Out of order on purpose: parsing must keep the order of a list, not sort it.
    lists[10] = {3, 1, 2};
    lists[0] = {9};
    std::vector<uint8_t> good = writeChampionConfig(lists);
    ChampionData d;
    ASSERT_TRUE(d.parse(good));
    EXPECT_EQ(d.classList(10), lists[10]);
    EXPECT_EQ(d.classList(0), lists[0]);
    EXPECT_TRUE(d.classList(11).empty());

    // Overwrites four bytes of a copy of the good file, lowest byte first, so each case differs
    // from a valid file in one place.
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = good;
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return f;
    };
    // The two patches at 24 + 40 change the same word. 100000 lies outside the file, while size -
    // 1 is its last byte, so there the offset passes and what it leads to must be refused.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 80)},
        {"list offset past the end", patched(24 + 40, 100000)},
        {"list count past the end", patched(24 + 40, static_cast<uint32_t>(good.size() - 1))},
        {"table A records past the end", [&] {
             auto f = good;
             f[champion::kCountA] = 4;
             return f;
         }()},
        {"table C offset past the end", [&] {
             auto f = patched(champion::kOffsetC, 0xFFFFFFF0u);
             // The count makes the table's offset matter. At 0xFFFFFFF0, adding a length of 16 or
             // more in 32 bits would wrap to a small number and seem to fit.
             f[champion::kCountC] = 1;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        // A new object per case, so the empty list shows that a failed parse leaves nothing
        // behind.
        ChampionData bad;
        EXPECT_FALSE(bad.parse(c.file)) << c.name;
        EXPECT_TRUE(bad.classList(10).empty()) << c.name;
    }
}

TEST(ChampionData, BuiltFileHoldsTheWholeCatalogueByUnlockLevel) {
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    std::unique_ptr<ChampionData> d = loadChampionConfig();
    // Called before the checks, so a failing ASSERT_NE cannot leave the build folder as the data
    // root of later tests.
    host::setDataRoot("");
    ASSERT_NE(d, nullptr);
    EXPECT_GE(d->classList(10).size(), 9u);
}

}  // namespace

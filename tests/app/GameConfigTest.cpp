// "game\game.cfg" and "game\ia.cfg": the readers against the builder's writers and
// against files that overrun their tables, lie about their counts or end early.
#include "app/GameConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/Game.h"
#include "core/Platform.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/ConfigWriter.h"
#include "tools/gen/GameConfigContent.h"
#include "world/RaceEvents.h"

namespace {

struct Parsed {
    GameConfigTables tables;
    RaceEvents events;
    bool complete = false;
};

std::unique_ptr<Parsed> parse(const std::vector<uint8_t>& bytes) {
    auto p = std::make_unique<Parsed>();
    ByteReader in(bytes);
    p->complete = parseGameConfig(in, p->tables, p->events);
    return p;
}

// A small source whose every table has its own recognisable values.
GameConfigSource smallSource() {
    GameConfigSource s;
    s.tracks = {{"alpha", 11}, {"beta", 12}};
    s.cars = {{"Kestrel", 0}, {"Bruiser", 3}, {"Dukano", 26}};
    for (int i = 0; i < kRewardRowRoom; ++i)
        s.rewardRows.push_back({int16_t(100 * i), int16_t(-i), int16_t(i * 3), int16_t(i % 7)});
    s.wantedThresholds = {10, 20, 30, 40, 50, 60};
    s.placePrizes = {800, 700, 600, 500, 400, 300, 200, 100};
    for (int i = 0; i < kCareerLevelCount; ++i) s.careerThresholds.push_back(1000 * i * i);
    return s;
}

void expectTablesAfterCars(const Parsed& p, const GameConfigSource& s) {
    int rows = std::min<int>(s.rewardRows.size(), kRewardRowRoom);
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(p.events.rows[i].money, s.rewardRows[i][0]) << "row " << i;
        EXPECT_EQ(p.events.rows[i].nitro, s.rewardRows[i][1]) << "row " << i;
        EXPECT_EQ(p.events.rows[i].wantedPoints, s.rewardRows[i][2]) << "row " << i;
        EXPECT_EQ(p.events.rows[i].priority, s.rewardRows[i][3]) << "row " << i;
    }
    for (int i = 0; i < kWantedThresholdRoom && i < int(s.wantedThresholds.size()); ++i)
        EXPECT_EQ(p.events.wantedThresholds[i], s.wantedThresholds[i]);
    for (int i = 0; i < kPlacePrizeCount && i < int(s.placePrizes.size()); ++i)
        EXPECT_EQ(p.tables.placePrizes[i], s.placePrizes[i]);
    for (int i = 0; i < kCareerLevelCount && i < int(s.careerThresholds.size()); ++i)
        EXPECT_EQ(p.tables.careerThresholds[i], s.careerThresholds[i]) << "level " << i;
}

TEST(GameConfig, DefaultTablesRoundTrip) {
    const GameConfigSource& s = defaultGameConfig();
    std::vector<uint8_t> bytes = writeGameConfig(s);
    ASSERT_FALSE(bytes.empty());
    auto p = parse(bytes);
    EXPECT_TRUE(p->complete);
    ASSERT_EQ(p->tables.carCount, int(s.cars.size()));
    for (size_t i = 0; i < s.cars.size(); ++i) {
        EXPECT_STREQ(p->tables.carNames[i], s.cars[i].name.c_str());
        EXPECT_EQ(p->tables.carUnlockLevels[i], s.cars[i].value);
    }
    ASSERT_EQ(p->tables.trackCount, int(s.tracks.size()));
    EXPECT_STREQ(p->tables.trackNames[5], s.tracks[5].name.c_str());
    expectTablesAfterCars(*p, s);
}

// The shipped content: the counts that fit, and what the career relies on.
TEST(GameConfig, DefaultContentFitsTheGame) {
    const GameConfigSource& s = defaultGameConfig();
    EXPECT_EQ(s.rewardRows.size(), size_t(kRewardRowRoom));
    EXPECT_EQ(s.wantedThresholds.size(), size_t(kWantedThresholdRoom));
    EXPECT_EQ(s.placePrizes.size(), size_t(kPlacePrizeCount));
    EXPECT_EQ(s.careerThresholds.size(), size_t(kCareerLevelCount));
    // Models 0..8 are the ones the race set-up is built around; a new career's quick
    // race uses model 7, so it and at least one other start unlocked.
    ASSERT_GE(s.cars.size(), 9u);
    EXPECT_EQ(s.cars[7].value, 0);
    int bottom = 0;
    for (const NamedConfigRecord& car : s.cars) {
        EXPECT_GE(car.value, 0);
        EXPECT_LE(car.value, 26);
        EXPECT_LT(car.name.size(), size_t(kConfigNameSlot));
        bottom += car.value == 0;
    }
    EXPECT_GE(bottom, 2);
    // Every set-up of the catalogue fits the save block beside a few owned ones.
    EXPECT_LE(s.cars.size(), 16u);
    for (size_t i = 1; i < s.careerThresholds.size(); ++i)
        EXPECT_GT(s.careerThresholds[i], s.careerThresholds[i - 1]);
    for (size_t i = 1; i < s.wantedThresholds.size(); ++i)
        EXPECT_GT(s.wantedThresholds[i], s.wantedThresholds[i - 1]);
    // A crash row with money would swallow the crash event itself.
    EXPECT_EQ(s.rewardRows[31][0], 0);
}

TEST(GameConfig, NamesAreCutToTheirSlots) {
    GameConfigSource s = smallSource();
    s.cars = {{std::string(63, 'a'), 1}, {std::string(64, 'b'), 2}, {std::string(255, 'c'), 3},
              {"", 4}, {"Last", 5}};
    auto p = parse(writeGameConfig(s));
    ASSERT_EQ(p->tables.carCount, 5);
    EXPECT_EQ(std::string(p->tables.carNames[0]), std::string(63, 'a'));
    EXPECT_EQ(std::string(p->tables.carNames[1]), std::string(63, 'b'));
    EXPECT_EQ(std::string(p->tables.carNames[2]), std::string(63, 'c'));
    EXPECT_STREQ(p->tables.carNames[3], "");
    EXPECT_STREQ(p->tables.carNames[4], "Last");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p->tables.carUnlockLevels[i], i + 1);
    expectTablesAfterCars(*p, s);
}

// Tables longer than their room: the extra records are skipped and every later
// table is still read from the right place.
TEST(GameConfig, OverlongTablesKeepLaterTablesInStep) {
    struct Case {
        const char* what;
        size_t tracks, cars, rows, wanted, prizes, levels;
    };
    const Case cases[] = {
        {"40 rows", 2, 3, 40, 6, 8, 27},
        {"30 career thresholds", 2, 3, 37, 6, 8, 30},
        {"20 tracks", 20, 3, 37, 6, 8, 27},
        {"127 cars", 2, 127, 37, 6, 8, 27},
        {"9 wanted, 12 prizes", 2, 3, 37, 9, 12, 27},
        {"fewer than the room", 1, 1, 5, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameConfigSource s;
        for (size_t i = 0; i < c.tracks; ++i) s.tracks.push_back({"t" + std::to_string(i), int(i)});
        for (size_t i = 0; i < c.cars; ++i) s.cars.push_back({"car" + std::to_string(i), int(i % 27)});
        for (size_t i = 0; i < c.rows; ++i)
            s.rewardRows.push_back({int16_t(i + 1), int16_t(i + 2), int16_t(i + 3), int16_t(i + 4)});
        for (size_t i = 0; i < c.wanted; ++i) s.wantedThresholds.push_back(int16_t(100 + i));
        for (size_t i = 0; i < c.prizes; ++i) s.placePrizes.push_back(int32_t(5000 - i));
        for (size_t i = 0; i < c.levels; ++i) s.careerThresholds.push_back(int32_t(7 * i + 1));
        auto p = parse(writeGameConfig(s));
        EXPECT_TRUE(p->complete);
        EXPECT_EQ(p->tables.trackCount, int(std::min<size_t>(c.tracks, kTrackRoom)));
        EXPECT_EQ(p->tables.carCount, int(c.cars));
        EXPECT_STREQ(p->tables.carNames[c.cars - 1], s.cars.back().name.c_str());
        expectTablesAfterCars(*p, s);
        if (c.rows < size_t(kRewardRowRoom)) {
            EXPECT_EQ(p->events.rows[kRewardRowRoom - 1].money, 0);
        }
        if (c.levels < size_t(kCareerLevelCount)) {
            EXPECT_EQ(p->tables.careerThresholds[26], 0);
        }
    }
}

// A count byte of 128 or more is negative: no records follow for that table.
TEST(GameConfig, NegativeCountsReadNoRecords) {
    GameConfigSource s = smallSource();
    s.cars.clear();
    std::vector<uint8_t> bytes = writeGameConfig(s);
    // The car count byte follows the track table.
    size_t carCount = 1;
    for (const NamedConfigRecord& t : s.tracks) carCount += 1 + t.name.size() + 4;
    for (uint8_t count : {0x80, 0xFF, 0x9C}) {
        SCOPED_TRACE(int(count));
        bytes[carCount] = count;
        auto p = parse(bytes);
        EXPECT_TRUE(p->complete);
        EXPECT_EQ(p->tables.carCount, 0);
        EXPECT_EQ(p->tables.trackCount, 2);
        expectTablesAfterCars(*p, s);
    }
}

// A file that ends anywhere: nothing is read past its end, records cut short are
// not kept, and what the file did not hold stays zero.
TEST(GameConfig, ShortFilesLeaveZeros) {
    GameConfigSource s = smallSource();
    std::vector<uint8_t> whole = writeGameConfig(s);
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        auto p = parse(cut);
        ASSERT_FALSE(p->complete) << n;
        ASSERT_LE(p->tables.carCount, 3) << n;
        for (int i = 0; i < p->tables.carCount; ++i)
            ASSERT_STREQ(p->tables.carNames[i], s.cars[i].name.c_str()) << n;
        ASSERT_EQ(p->tables.careerThresholds[26], 0) << n;
    }
    auto empty = parse({});
    EXPECT_EQ(empty->tables.carCount, 0);
    EXPECT_EQ(empty->tables.trackCount, 0);
    EXPECT_EQ(empty->events.rows[12].money, 0);
    // Cut inside the second car's name: only the first car is kept.
    size_t secondName = 1 + (1 + 5 + 4) + (1 + 4 + 4) + 1 + (1 + 7 + 4) + 1 + 3;
    auto p = parse(std::vector<uint8_t>(whole.begin(), whole.begin() + secondName));
    EXPECT_EQ(p->tables.carCount, 1);
    EXPECT_STREQ(p->tables.carNames[0], "Kestrel");
    EXPECT_STREQ(p->tables.carNames[1], "");
}

TEST(AiConfig, RoundTripAndShortFiles) {
    const AiConfigSource& s = defaultAiConfig();
    std::vector<uint8_t> bytes = writeAiConfig(s);
    ASSERT_EQ(bytes.size(), kAiConfigSize);
    int16_t records[kAiRecordCount][kAiValueCount];
    ByteReader in(bytes);
    EXPECT_TRUE(parseAiConfig(in, records));
    for (int r = 0; r < kAiRecordCount; ++r)
        for (int v = 0; v < kAiValueCount; ++v) ASSERT_EQ(records[r][v], s[r][v]) << r << "/" << v;

    // Cut in the middle of record 3's value 5: the values before it stay, the rest is 0.
    size_t cut = 3 * kAiRecordSize + 2 * 5 + 1;
    ByteReader shortIn(bytes.data(), cut);
    EXPECT_FALSE(parseAiConfig(shortIn, records));
    EXPECT_EQ(records[3][4], s[3][4]);
    EXPECT_EQ(records[3][5], 0);
    EXPECT_EQ(records[9][21], 0);
    EXPECT_EQ(records[2][kAiCrashDamage], s[2][kAiCrashDamage]);
}

// The difficulty grows from record 0 to record 9 in every value the race reads.
TEST(AiConfig, DefaultRecordsRiseInDifficulty) {
    const AiConfigSource& s = defaultAiConfig();
    for (int r = 1; r < kAiRecordCount; ++r) {
        SCOPED_TRACE(r);
        EXPECT_LT(s[r][kAiGridSkillFirst + 4], s[r - 1][kAiGridSkillFirst + 4]);
        EXPECT_GT(s[r][kAiWallDamage], s[r - 1][kAiWallDamage]);
        EXPECT_GT(s[r][kAiCrashDamage], s[r - 1][kAiCrashDamage]);
        EXPECT_LT(s[r][kAiDamageHeal], s[r - 1][kAiDamageHeal]);
        EXPECT_GT(s[r][kAiDamageHeal], 0);
        for (int k = 0; k <= 8; ++k) EXPECT_GT(s[r][kAiGridSkillFirst + k], 0);
    }
}

// The Game reads both files from the archives; without them it starts with zeros.
class GameConfigLoad : public ArchiveTestFolder {
protected:
    void SetUp() override {
        ArchiveTestFolder::SetUp();
        AppContext::destroy();
        gPlatform = Platform();
        game = new Game(gPlatform);
    }
    void TearDown() override {
        AppContext::destroy();
        ArchiveTestFolder::TearDown();
    }
    Game* game = nullptr;
};

TEST_F(GameConfigLoad, ReadsTheTablesFromTheArchives) {
    GameConfigSource s = smallSource();
    put("main.bar", writeBar({{kGameConfigPath, writeGameConfig(s)},
                              {kAiConfigPath, writeAiConfig(defaultAiConfig())}}));
    game->readGameConfig();
    ASSERT_NE(game->raceEvents, nullptr);
    EXPECT_EQ(game->raceEvents->moneyMultiplier, 1);
    EXPECT_EQ(game->raceEvents->lastEvent, RaceEvents::kNoEvent);
    EXPECT_EQ(game->raceEvents->messagePending, 0);
    EXPECT_EQ(game->carCount, 3);
    EXPECT_STREQ(game->carNames[2], "Dukano");
    EXPECT_EQ(game->carUnlockLevels[2], 26);
    EXPECT_EQ(game->trackCount, 2);
    EXPECT_EQ(game->raceEvents->rows[36].money, 3600);
    EXPECT_EQ(game->raceEvents->wantedThresholds[5], 60);
    EXPECT_EQ(game->placePrizes[7], 100);
    EXPECT_EQ(game->careerThresholds[26], 1000 * 26 * 26);

    game->readAiConfig();
    EXPECT_EQ(game->currentAiRecord, game->aiRecords[0]);
    EXPECT_EQ(game->aiRecords[kDefaultAiRecord][kAiHitDamage],
              defaultAiConfig()[kDefaultAiRecord][kAiHitDamage]);
}

TEST_F(GameConfigLoad, MissingFilesLeaveZerosAndStartUpGoesOn) {
    game->readGameConfig();
    RaceEvents* events = game->raceEvents.get();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(game->carCount, 0);
    EXPECT_EQ(game->careerThresholds[0], 0);
    EXPECT_EQ(events->rows[0].money, 0);
    // The reward table is made once only.
    game->readGameConfig();
    EXPECT_EQ(game->raceEvents.get(), events);

    game->readAiConfig();
    ASSERT_NE(game->currentAiRecord, nullptr);
    EXPECT_EQ(game->currentAiRecord[kAiCrashDamage], 0);
}

}  // namespace

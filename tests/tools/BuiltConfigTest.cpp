// The built data set at start-up: the Game walks its loading states and ends with
// both tables and the texts of the profile's language.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "core/ArchiveIndex.h"
#include "core/Platform.h"
#include "tests/support/TestDataFolder.h"
#include "tools/gen/GameConfigContent.h"

namespace {

class BuiltConfig : public ::testing::Test {
protected:
    // The old context goes first, then the platform is reset to its defaults and given a buffer
    // and a clock before the Game is built from it. data_ is a member, so the data root already
    // points at the test's folder by then.
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = pixels_;
        gPlatform.tick = 1000u << 8;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
    }
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    void startUp() {
        // Each pass moves the clock on by one unit of 1 << 8 and ticks once. The limit of 100
        // turns a loading state that never finishes into a failure instead of a hang.
        for (int i = 0; i < 100 && game_->state != kStateHoldLogo; ++i) {
            gPlatform.tick += 1u << 8;
            game_->tick();
        }
        ASSERT_EQ(game_->state, kStateHoldLogo);
    }
    TestDataFolder data_;
    Game* game_ = nullptr;
    uint16_t pixels_[kScreenWidth * kScreenHeight] = {};
};

TEST_F(BuiltConfig, StartUpLoadsBothTablesAndTheTexts) {
    startUp();
    // Expected values come from the source that the data set is generated from, so a change of
    // content needs no change here.
    const GameConfigSource& s = defaultGameConfig();
    // Fatal, because the lines below index into the loaded tables.
    ASSERT_EQ(game_->carCount, int(s.cars.size()));
    EXPECT_STREQ(game_->carNames[7], s.cars[7].name.c_str());
    EXPECT_EQ(game_->careerThresholds[26], s.careerThresholds[26]);
    EXPECT_EQ(game_->placePrizes[0], s.placePrizes[0]);
    ASSERT_NE(game_->raceEvents, nullptr);
    EXPECT_EQ(game_->raceEvents->rows[12].money, s.rewardRows[12][0]);
    EXPECT_EQ(game_->raceEvents->wantedThresholds[5], s.wantedThresholds[5]);
    // Compares addresses: the current record must be the first row itself, not a copy with equal
    // values.
    EXPECT_EQ(game_->currentAiRecord, game_->aiRecords[0]);
    EXPECT_EQ(game_->aiRecords[kDefaultAiRecord][kAiCrashDamage],
              defaultAiConfig()[kDefaultAiRecord][kAiCrashDamage]);
    EXPECT_EQ(game_->texts.language, game_->profile.language);
    EXPECT_STREQ(getText(1152), "Start race");
}

TEST_F(BuiltConfig, EveryOfferedLanguageIsThereAndChineseFallsBack) {
    // Texts are single-byte, so the accented letter is written as the byte 0xE8 and not as UTF-8.
    const char* careers[] = {"Career", "Carri\xE8re", "Karriere", "Trayectoria", "Carriera"};
    for (int l = 0; l < 5; ++l) {
        SCOPED_TRACE(l);
        ASSERT_TRUE(loadLanguage(l, game_->texts));
        EXPECT_EQ(game_->texts.language, l);
        EXPECT_STREQ(getText(0), careers[l]);
    }
    EXPECT_EQ(game_->formatMoney(12000), "12.000$");  // Italian, the last loaded
    // Loading these two succeeds, but the language recorded is 0 and the texts are English.
    // Callers must read texts.language to learn what they got.
    for (int l : {5, 6}) {
        ASSERT_TRUE(loadLanguage(l, game_->texts));
        EXPECT_EQ(game_->texts.language, 0);
        EXPECT_STREQ(getText(0), "Career");
    }
}

}  // namespace

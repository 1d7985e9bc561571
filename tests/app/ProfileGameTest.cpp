// The profile inside the running Game: a career survives a restart, and a damaged
// save falls back to the backup.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/Game.h"
#include "app/GameConfigFormat.h"
#include "core/Platform.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/ConfigWriter.h"
#include "tools/RcWriter.h"
#include "tools/TuningCfgWriter.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/GameConfigContent.h"
#include "tools/gen/TuningTable.h"

namespace {

// Gives each test an archive with the game configuration, the tuning and a description of each
// car. A test then starts the Game several times over the same folder, so what one run passes to
// the next goes through the files.
class ProfileInGame : public ArchiveTestFolder {
  protected:
    void SetUp() override {
        ArchiveTestFolder::SetUp();
        std::vector<BarInput> files = {
            {kGameConfigPath, writeGameConfig(defaultGameConfig())},
            {"game\\tuning.cfg", writeTuningConfig(defaultTuningConfig())}};
        for (const CarLook& look : defaultCarLooks())
            files.push_back(
                {"Cars\\" + look.model + ".rc", writeCarDescription(carDescription(look))});
        put("main.bar", writeBar(files));
    }
    void TearDown() override {
        // The Game goes first, because deleting it can still save the profile into the folder that
        // the base class then takes down.
        AppContext::destroy();
        gPlatform.game = nullptr;
        ArchiveTestFolder::TearDown();
    }
    // Starts the game and runs it past the profile state.
    Game& start() {
        // Deletes the Game of the previous start, so a reference returned earlier must not be used
        // after this call. That Game may also save its profile on the way out.
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        Game* game = new Game(gPlatform);
        gPlatform.game = game;
        // The hold-logo state comes after the profile state, so reaching it means that the profile
        // has been loaded. Ten ticks bound the loop if the start gets stuck.
        for (int i = 0; i < 10 && game->state != kStateHoldLogo; ++i) {
            gPlatform.tick += 1u << 8;
            game->tick();
        }
        // Not an ASSERT, because those return without a value and this function has to return a
        // reference.
        EXPECT_EQ(game->state, kStateHoldLogo);
        return *game;
    }
    std::vector<uint8_t> read(const std::string& rel) {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen((root + "/" + rel).c_str(), "rb");
        if (!f) return bytes;
        // The character is kept in an int so that a byte of 0xFF is not taken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }
};

}  // namespace

TEST_F(ProfileInGame, ACareerSurvivesARestartAndADamagedSave) {
    Game& first = start();
    EXPECT_EQ(first.profile.modelSetups.size(), defaultGameConfig().cars.size());
    first.profile.cash = 75000;
    first.profile.careerLevel = 4;
    first.setVolume(40);
    ASSERT_TRUE(first.writeProfile());

    Game& second = start();
    EXPECT_EQ(second.profile.cash, 75000);
    EXPECT_EQ(second.profile.careerLevel, 4);
    EXPECT_EQ(second.profile.volume, 40);
    // Loading the profile also has to hand its key bindings to the platform, where key presses are
    // looked up.
    EXPECT_EQ(gPlatform.keys.bindings, second.profile.keyBindings[0]);
    // That start copied the good save to the backup; the game ends, then the save gets damaged.
    AppContext::destroy();
    std::vector<uint8_t> save = read("user.dat");
    ASSERT_EQ(read("user.bak"), save);
    // Flipping one bit keeps the file's length, so the damage can be noticed only from the
    // content.
    save[30] ^= 0x40;
    put("user.dat", save);

    Game& third = start();
    EXPECT_EQ(third.profile.cash, 75000);
    // The start also repairs user.dat from the backup, so the two files match again.
    EXPECT_EQ(read("user.dat"), read("user.bak"));
}

TEST_F(ProfileInGame, AnUnreadableSaveSurvivesAStartAndAQuitUntouched) {
    Game& first = start();
    first.profile.cash = 75000;
    ASSERT_TRUE(first.writeProfile());
    AppContext::destroy();
    const std::vector<uint8_t> good = read("user.dat");
    std::remove((root + "/user.bak").c_str());
    // The backup cannot be read (a folder stands in for a file the system refuses).
    put("user.bak/inside", {1});

    ::testing::internal::CaptureStderr();
    Game& second = start();
    EXPECT_EQ(second.profile.cash, 75000);  // user.dat itself is fine
    AppContext::destroy();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read("user.bak/inside"), std::vector<uint8_t>{1});

    // Moves the good save aside so that a folder can take its name. Its content is compared at the
    // end.
    std::rename((root + "/user.dat").c_str(), (root + "/kept.dat").c_str());
    put("user.dat/inside", {2});
    ::testing::internal::CaptureStderr();
    Game& third = start();
    EXPECT_EQ(third.profile.cash, 0);  // a new profile for this run
    third.profile.cash = 5;
    // As the existing save could not be read, this run must not write over it, even when asked to
    // directly.
    EXPECT_FALSE(third.writeProfile());
    AppContext::destroy();  // the quit saves nothing either
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("user.dat could not be read"), std::string::npos) << err;
    EXPECT_EQ(read("user.dat/inside"), std::vector<uint8_t>{2});
    EXPECT_EQ(read("user.bak/inside"), std::vector<uint8_t>{1});
    EXPECT_EQ(read("kept.dat"), good);
    // Neither a set-aside copy nor a half-written temporary file may be left, which shows that no
    // save was begun.
    EXPECT_FALSE(std::filesystem::exists(root + "/user.dat.bad"));
    EXPECT_FALSE(std::filesystem::exists(root + "/user.dat.tmp"));
}

// The profile inside the running Game: a career survives a restart, and a damaged
// save falls back to the backup.
#include <gtest/gtest.h>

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
        AppContext::destroy();
        gPlatform.game = nullptr;
        ArchiveTestFolder::TearDown();
    }
    // Starts the game and runs it past the profile state.
    Game& start() {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        Game* game = new Game(gPlatform);
        gPlatform.game = game;
        for (int i = 0; i < 10 && game->state != kStateHoldLogo; ++i) {
            gPlatform.tick += 1u << 8;
            game->tick();
        }
        EXPECT_EQ(game->state, kStateHoldLogo);
        return *game;
    }
    std::vector<uint8_t> read(const std::string& rel) {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen((root + "/" + rel).c_str(), "rb");
        if (!f) return bytes;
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
    EXPECT_EQ(gPlatform.keys.bindings, second.profile.keyBindings[0]);
    // That start copied the good save to the backup; the game ends, then the save gets damaged.
    AppContext::destroy();
    std::vector<uint8_t> save = read("user.dat");
    ASSERT_EQ(read("user.bak"), save);
    save[30] ^= 0x40;
    put("user.dat", save);

    Game& third = start();
    EXPECT_EQ(third.profile.cash, 75000);
    EXPECT_EQ(read("user.dat"), read("user.bak"));
}

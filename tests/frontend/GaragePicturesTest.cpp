// Golden frames of the garage: the built room and cars from the presets in use,
// a locked car, and every car screen in its locked and open forms (hashes of
// pictures a person looked at; the PNGs go to the temporary folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/frontend/GarageTestSupport.h"

using garagetest::GarageGame;
using garagetest::Shot;

namespace {

void toPreset(GarageGame& g, int preset) {
    g.view().camera.moveTo(preset, 1);
}

TEST(GaragePictures, PresetsAndCarScreens) {
    const auto screen = [](int s, int level) {
        return [s, level](GarageGame& g) {
            g.game->profile.careerLevel = level;
            g.game->refreshUpgradeLocks();
            g.screen().selectCar(0);
            g.menu().setScreen(s);
        };
    };
    const std::vector<Shot> shots = {
        {"city-select", 0, screen(FrontEndMenu::kCitySelect, 0), 12},
        {"car-select", 0, screen(FrontEndMenu::kCarSelect, 26), 12},
        {"car-select-locked", 0,
         [](GarageGame& g) {
             g.game->profile.careerLevel = 0;
             // The car that unlocks last.
             int last = 0;
             for (int m = 0; m < 9; ++m)
                 if (g.game->carUnlockLevels[m] > g.game->carUnlockLevels[last]) last = m;
             g.game->raceCar = last;
             g.screen().selectCar(0);
             g.menu().setScreen(FrontEndMenu::kCarSelect);
         },
         12},
        {"car-colour", 0, screen(FrontEndMenu::kCarColour, 26), 12},
        {"race-setup", 0, screen(FrontEndMenu::kRaceSetup, 26), 12},
        {"companions-open", 0, screen(FrontEndMenu::kLadySelect, 26), 12},
        {"companions-locked", 0,
         [](GarageGame& g) {
             g.game->profile.careerLevel = 1;
             g.menu().setScreen(FrontEndMenu::kLadySelect);
             g.menu().item = 2;
         },
         6},
        {"showcase", 0, [](GarageGame& g) { g.menu().setScreen(FrontEndMenu::kNewCarShowcase); },
         12},
        {"tuning-front-engine", 0,
         [](GarageGame& g) {
             g.game->raceCar = 0;
             g.screen().selectCar(0);
             g.menu().setScreen(FrontEndMenu::kTuningShop);
             g.screen().cameraForTuningCategory(4);
         },
         14},
        {"tuning-mid-engine", 0,
         [](GarageGame& g) {
             g.game->raceCar = 2;
             g.screen().selectCar(0);
             g.menu().setScreen(FrontEndMenu::kTuningShop);
             g.screen().cameraForTuningCategory(4);
         },
         14},
        {"tuning-exhaust", 0,
         [](GarageGame& g) {
             g.game->raceCar = 7;
             g.screen().selectCar(0);
             g.menu().setScreen(FrontEndMenu::kTuningShop);
             g.screen().cameraForTuningCategory(7);
         },
         14},
        {"car-select-fr", 1, screen(FrontEndMenu::kCarSelect, 26), 12},
        {"car-colour-de", 2, screen(FrontEndMenu::kCarColour, 26), 12},
        {"race-setup-fr", 1, screen(FrontEndMenu::kRaceSetup, 26), 12},
    };
    const std::map<std::string, uint64_t> golden = {
        {"city-select", 0x2aacf2fe5253fb47ull},
        {"car-select", 0xb061bbd297f49db7ull},
        {"car-select-locked", 0xb11a4a42c4488980ull},
        {"car-colour", 0xac4336b9720c2c24ull},
        {"race-setup", 0x60b12c09e8da2981ull},
        {"companions-open", 0x88aaf945c3f31a0aull},
        {"companions-locked", 0xd52f06a59feed05cull},
        {"showcase", 0x5ccb48b0a4df1f8bull},
        {"tuning-front-engine", 0xf70140dcb67daee3ull},
        {"tuning-mid-engine", 0xc451a3c907e9a102ull},
        {"tuning-exhaust", 0x992cb09c0f6125efull},
        {"car-select-fr", 0x015cc99ecb187cb6ull},
        {"car-colour-de", 0x298b39a0a9a16477ull},
        {"race-setup-fr", 0xe29427f87962e9c0ull},
    };
    for (const Shot& s : shots) {
        GarageGame g(s.language);
        s.setUp(g);
        std::vector<uint16_t> px;
        for (int i = 0; i < s.frames; ++i) {
            g.step();
            px = g.frame();
        }
        garagetest::expectGolden(s.name, px, golden);
    }
}

// The room holds up round the car from every preset in use and through the full turn
// of the turntable: the cleared background shows through nowhere above the last rows.
TEST(GaragePictures, TheWorkshopFromEveryPresetInUse) {
    GarageGame g;
    g.menu().setScreen(FrontEndMenu::kCarSelect);
    // Above the floor nearer than the renderer's near limit (the screen's last rows).
    auto background = [](const std::vector<uint16_t>& px) {
        return std::count(px.begin(), px.begin() + 280 * 240, kGarageClearColour);
    };
    std::vector<int> presets = {1, 6};
    for (int p = 8; p < kGaragePresets; ++p) presets.push_back(p);
    for (int p : presets) {
        toPreset(g, p);
        g.step();
        g.frame();
        const std::vector<uint16_t> px = g.frame();
        GarageGame::writePng("preset-" + std::to_string(p), px);
        EXPECT_LT(background(px), 240 * 320 / 200) << "preset " << p;
    }
    for (int p : {0, 7}) {
        toPreset(g, p);
        g.step();
        g.frame();
        for (int k = 0; k < 8; ++k) {
            g.view().camera.start.yaw = k * 256;
            const std::vector<uint16_t> px = g.frame();
            GarageGame::writePng("turn-" + std::to_string(p) + "-" + std::to_string(k), px);
            EXPECT_LT(background(px), 240 * 320 / 200) << "preset " << p << " yaw " << k * 256;
        }
    }
}

}  // namespace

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

// Each golden picture comes from a garage built afresh: a set-up function puts it in the wanted
// state, a fixed number of updates and draws run, and the last frame is hashed. The workshop test
// keeps one garage instead, moves its camera from preset to preset in one-frame moves, and counts
// pixels still holding the clear colour.
void toPreset(GarageGame& g, int preset) {
    g.view().camera.moveTo(preset, 1);
}

TEST(GaragePictures, PresetsAndCarScreens) {
    const auto screen = [](int s, int level) {
        // Captured by value, because the returned function is stored in a Shot and runs long after
        // these parameters are gone.
        return [s, level](GarageGame& g) {
            g.game->profile.careerLevel = level;
            // The locks follow from the career level, so they are refreshed before the car is
            // chosen.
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
             // The strict comparison keeps the lowest model number when several share the highest
             // level.
             for (int m = 0; m < 9; ++m)
                 if (g.game->carUnlockLevels[m] > g.game->carUnlockLevels[last]) last = m;
             g.game->raceCar = last;
             // Unlike 1 and 2, which step forward and back through the series, 0 is used here to
             // take up the car just put in raceCar.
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
             // The camera depends on the car as well as the category, so the car is chosen first:
             // category 4 takes preset 12 for model 0 but 13 for model 2.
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
    // Looked up by shot name, so a renamed shot needs its key renamed too. An entry that no shot
    // uses goes unnoticed.
    const std::map<std::string, uint64_t> golden = {
        {"city-select", 0x0c343681d40ba14full},
        {"car-select", 0xe45917678edf3719ull},
        {"car-select-locked", 0xb4c8c11985741ca0ull},
        {"car-colour", 0x13d865c4ce4caf7dull},
        {"race-setup", 0xc37adf19f5a6e306ull},
        {"companions-open", 0x22828b5cb974568eull},
        {"companions-locked", 0xe63141954679ea5cull},
        {"showcase", 0x8ce6ab57defd89e3ull},
        {"tuning-front-engine", 0x2f924a9aaeb3598eull},
        {"tuning-mid-engine", 0x77aec15b0fcd7be0ull},
        {"tuning-exhaust", 0xd6540c0a67ec6e69ull},
        {"car-select-fr", 0xa32c02a494be2cc0ull},
        {"car-colour-de", 0x8c2d091c22967c8aull},
        {"race-setup-fr", 0xa44a032660649fbfull},
    };
    for (const Shot& s : shots) {
        GarageGame g(s.language);
        s.setUp(g);
        std::vector<uint16_t> px;
        // The frame count is part of the picture: slides and camera moves advance with each pass,
        // so changing it can change the hash.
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
        // Counts over the first 280 of the 320 rows, each 240 pixels wide.
        return std::count(px.begin(), px.begin() + 280 * 240, kGarageClearColour);
    };
    std::vector<int> presets = {1, 6};
    // Presets 0 and 7 turn with the turntable and have their own loop below; 2 to 5 are not
    // visited.
    for (int p = 8; p < kGaragePresets; ++p) presets.push_back(p);
    for (int p : presets) {
        toPreset(g, p);
        g.step();
        // This frame is dropped, so the one-frame move is over in the one measured.
        g.frame();
        const std::vector<uint16_t> px = g.frame();
        GarageGame::writePng("preset-" + std::to_string(p), px);
        // The limit is 76800 / 200 = 384 pixels, so up to 383 stray matches pass.
        EXPECT_LT(background(px), 240 * 320 / 200) << "preset " << p;
    }
    for (int p : {0, 7}) {
        toPreset(g, p);
        g.step();
        g.frame();
        // A full turn is 2048 units, so eight steps of 256 look every 45 degrees, from 0 to 1792.
        for (int k = 0; k < 8; ++k) {
            // A camera at rest shows its start pose, so writing the yaw there turns the view
            // without a new move.
            g.view().camera.start.yaw = k * 256;
            const std::vector<uint16_t> px = g.frame();
            GarageGame::writePng("turn-" + std::to_string(p) + "-" + std::to_string(k), px);
            EXPECT_LT(background(px), 240 * 320 / 200) << "preset " << p << " yaw " << k * 256;
        }
    }
}

}  // namespace

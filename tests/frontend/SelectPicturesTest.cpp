// Golden frames of the city select, the race select and the tuning shop (hashes of
// pictures a person looked at; the PNGs go to the temporary folder).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/CarSetup.h"
#include "tests/frontend/GarageTestSupport.h"
#include "world/TuningConfig.h"

using garagetest::GarageGame;
using garagetest::Shot;

namespace {

// Checks each screen as one picture: a shot's set-up puts a fresh game into a known state, a few
// frames are drawn, and the last one is compared with the hash stored under the shot's name. The
// helpers write profile and game fields directly, then open a page through setScreen. The order
// matters: midCareer comes first, and fields that a page reads on opening are set before the page
// opens. The clock starts from a fixed tick, so time-driven parts look the same on every run.
void midCareer(GarageGame& g, int level = 10, int32_t cash = 12000) {
    // A frame time in the shown phase of the blinking markers.
    g.game->platform->tick = 0x50000;
    g.game->profile.careerLevel = level;
    g.game->profile.cash = cash;
    g.game->refreshUpgradeLocks();
    g.screen().selectCar(0);
}

// The globe takes its starting city from lastCity when the page opens, so the field is written
// before setScreen.
void toCity(GarageGame& g, int city) {
    g.game->profile.lastCity = city;
    g.menu().setScreen(FrontEndMenu::kCitySelect);
}

void toRace(GarageGame& g, int city, int race) {
    g.game->raceCity = city;
    g.menu().setScreen(FrontEndMenu::kRaceSelect);
    g.menu().item = race;
}

// The category is reached by key presses, one to the right for each place, so 3 means three
// presses and 0 none.
void toTuning(GarageGame& g, int category) {
    g.menu().setScreen(FrontEndMenu::kTuningShop);
    for (int i = 0; i < category; ++i) g.step(kKeyRight);
    g.settle(12);
}

TEST(SelectPictures, CitiesRacesAndTheTuningShop) {
    const std::vector<Shot> shots = {
        {"city-open", 0,
         [](GarageGame& g) {
             midCareer(g);
             toCity(g, 1);
         },
         12},
        {"city-open-rome", 0,
         [](GarageGame& g) {
             midCareer(g);
             toCity(g, 3);
         },
         12},
        {"city-closed", 0,
         [](GarageGame& g) {
             midCareer(g, 1);
             // City 5 opens at level 17, so level 1 shows it closed.
             toCity(g, 5);
         },
         12},
        {"city-turning", 0,
         [](GarageGame& g) {
             midCareer(g);
             toCity(g, 3);
             g.settle(4);
             g.step(kKeyRight);
             // The tick holds milliseconds shifted left by 8, so this moves the clock on by 700
             // ms, into the turn that the key has just started.
             g.game->platform->tick += 700u << 8;
         },
         1},
        {"race-open-medal", 0,
         [](GarageGame& g) {
             midCareer(g);
             g.game->profile.bestPlace[1][0] = 1;
             g.game->profile.bestPrize[1][0] = 8500;
             g.game->profile.bestPlace[1][1] = 3;
             g.game->profile.raceSeen[1][0] = 1;
             toRace(g, 1, 0);
         },
         12},
        {"race-locked", 0,
         [](GarageGame& g) {
             midCareer(g);
             toRace(g, 1, 3);
         },
         12},
        {"race-bets", 0,
         [](GarageGame& g) {
             midCareer(g);
             toRace(g, 3, 2);
             g.step(kKeyFire);
             g.step(kKeyDown);
         },
         12},
        {"race-no-bet", 0,
         [](GarageGame& g) {
             // One short of the smallest stake of 5000, so the box opens with nothing to bet.
             midCareer(g, 10, 4999);
             toRace(g, 3, 2);
             g.step(kKeyFire);
         },
         12},
        {"race-no-bet-fr", 1,
         [](GarageGame& g) {
             midCareer(g, 10, 4999);
             toRace(g, 3, 2);
             g.step(kKeyFire);
         },
         12},
        {"tuning-carousel", 0,
         [](GarageGame& g) {
             midCareer(g, 26);
             toTuning(g, 3);
         },
         4},
        {"tuning-gliding", 0,
         [](GarageGame& g) {
             midCareer(g, 26);
             toTuning(g, 0);
             g.step(kKeyLeft);
         },
         1},
        {"tuning-paint-list", 0,
         [](GarageGame& g) {
             midCareer(g, 26);
             toTuning(g, 0);
             g.step(kKeyFire);
             g.step(kKeyDown);
         },
         14},
        {"tuning-part-list-new", 0,
         [](GarageGame& g) {
             midCareer(g, 26);
             // A turbo that came with the last race, not yet seen.
             const std::vector<uint8_t>& turbo = g.screen().tuning->groups[3];
             // The state goes into both the set-up and the profile so that the two agree, and
             // before the shop opens. Group 3 sits at carousel place 4, because place 0 is the
             // paint list.
             g.screen().setup->parts[turbo[3]] = kPartNew;
             g.game->profile.partStates[turbo[3]] = kPartNew;
             toTuning(g, 4);
             g.step(kKeyFire);
             g.step(kKeyDown);
         },
         14},
    };
    const std::map<std::string, uint64_t> golden = {
        {"city-closed", 0xdb4577754c3158a6ull},
        {"city-open", 0xe440e91085ba37f4ull},
        {"city-open-rome", 0xd7b9e5fd087445cfull},
        {"city-turning", 0x3b605acfa48c09c6ull},
        {"race-bets", 0x5472383399e9f827ull},
        {"race-locked", 0x10266ea0e12a1fe8ull},
        {"race-no-bet", 0x64e723ca5c8f2a64ull},
        {"race-no-bet-fr", 0x0af0deecff02e624ull},
        {"race-open-medal", 0x52eadc9c318bd693ull},
        {"tuning-carousel", 0xe9f1ff7897deb6e6ull},
        {"tuning-gliding", 0xab70466cde2166fdull},
        {"tuning-paint-list", 0xe621603c15616620ull},
        {"tuning-part-list-new", 0x0e1bc2c0d80c5a86ull},
    };
    for (const Shot& s : shots) {
        GarageGame g(s.language);
        s.setUp(g);
        std::vector<uint16_t> px;
        for (int i = 0; i < s.frames; ++i) {
            // The first pass draws without a step, so a shot of 1 frame shows the state exactly as
            // set up, and 12 frames mean 11 steps.
            if (i) g.step();
            px = g.frame();
        }
        garagetest::expectGolden(s.name, px, golden);
    }
}

}  // namespace

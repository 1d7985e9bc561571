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

void midCareer(GarageGame& g, int level = 10, int32_t cash = 12000) {
    // A frame time in the shown phase of the blinking markers.
    g.game->platform->tick = 0x50000;
    g.game->profile.careerLevel = level;
    g.game->profile.cash = cash;
    g.game->refreshUpgradeLocks();
    g.screen().selectCar(0);
}

void toCity(GarageGame& g, int city) {
    g.game->profile.lastCity = city;
    g.menu().setScreen(FrontEndMenu::kCitySelect);
}

void toRace(GarageGame& g, int city, int race) {
    g.game->raceCity = city;
    g.menu().setScreen(FrontEndMenu::kRaceSelect);
    g.menu().item = race;
}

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
             toCity(g, 5);
         },
         12},
        {"city-turning", 0,
         [](GarageGame& g) {
             midCareer(g);
             toCity(g, 3);
             g.settle(4);
             g.step(kKeyRight);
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
             g.screen().setup->parts[turbo[3]] = kPartNew;
             g.game->profile.partStates[turbo[3]] = kPartNew;
             toTuning(g, 4);
             g.step(kKeyFire);
             g.step(kKeyDown);
         },
         14},
    };
    const std::map<std::string, uint64_t> golden = {
        {"city-closed", 0xe1c76a6034f8cadcull},
        {"city-open", 0x3ad1d65046d7c628ull},
        {"city-open-rome", 0x98ac43a5781a4081ull},
        {"city-turning", 0x092f1ac79591c961ull},
        {"race-bets", 0x9d0403f005721907ull},
        {"race-locked", 0xe98a2d8672bf55c5ull},
        {"race-no-bet", 0x47a2a89ec61d37f4ull},
        {"race-no-bet-fr", 0xa11dafafbc540774ull},
        {"race-open-medal", 0x5f3635b90bcbed16ull},
        {"tuning-carousel", 0xa5c91579c822fe29ull},
        {"tuning-gliding", 0x75d87b8e9f168fbaull},
        {"tuning-paint-list", 0xfa179d22fc0f6e9cull},
        {"tuning-part-list-new", 0x403232280bcb9526ull},
    };
    for (const Shot& s : shots) {
        GarageGame g(s.language);
        s.setUp(g);
        std::vector<uint16_t> px;
        for (int i = 0; i < s.frames; ++i) {
            if (i) g.step();
            px = g.frame();
        }
        garagetest::expectGolden(s.name, px, golden);
    }
}

}  // namespace

#pragma once
// A walk through the real game, headless, from the title menu's Career action
// through the garage's screens to the start of a race: the race harness (the
// shell, its Game and the real race object over the built data) driven with the
// host's keys as a player presses them, a PNG of each stop in the temporary
// folder. Tests of later screens start from any of its stops.
//
//   TestDataFolder data;
//   GarageWalk walk(data, "my-test");
//   walk.toTitle(10, 12000);      // the attract race with the title menu over it
//   walk.career();                // the garage, on its first screen
//   walk.toCity(3);               // the globe turned there, the turn over
//   walk.press(GarageWalk::kConfirm);
//   ...
//   walk.startRace();             // race set-up's start, through the tip loading page
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/EarthGlobe.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/RootFrame.h"
#include "frontend/SharedMenu.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"

class GarageWalk {
  public:
    // The keys as the host has them: fire confirms, the right soft key goes back.
    static constexpr uint32_t kConfirm = host::VkSpace, kBack = host::VkPageDown,
                              kLeft = host::VkLeft, kRight = host::VkRight, kUp = host::VkUp,
                              kDown = host::VkDown;

    GarageWalk(TestDataFolder& data, std::string name, uint32_t seed = 1)
        : harness_(options(data, seed)), name_(std::move(name)) {}

    RaceHarness& harness() { return harness_; }
    Game& game() { return *harness_.game(); }
    // The garage's controller while the front end is up, else null.
    FrontEndMenu* menu() {
        Game* g = harness_.game();
        if (!g || g->state != kStateMenu || !g->rootFrame || g->rootFrame->pages.empty())
            return nullptr;
        auto* s = dynamic_cast<FrontEndScreen*>(g->rootFrame->pages.back());
        return s ? s->menu.get() : nullptr;
    }
    int screen() {
        FrontEndMenu* m = menu();
        return m ? m->screen : -1;
    }

    // First start to the attract race under the title menu, with the career at the
    // given level and cash (as a saved career would give them).
    bool toTitle(int careerLevel, int32_t cash) {
        if (!harness_.startUp()) return false;
        Profile& p = game().profile;
        p.careerLevel = careerLevel;
        p.cash = cash;
        game().refreshUpgradeLocks();
        settle(30);  // the sound question's answer shown
        return game().state == kStateRace && game().attractRace;
    }
    // The title's second item, Career: the attract race ends and the garage opens.
    bool career(int maxTicks = 3000) {
        press(kDown, 2);
        press(kConfirm, 2);
        for (int i = 0; i < maxTicks && !menu(); ++i) harness_.tick();
        settle();
        return menu() != nullptr;
    }
    // A key pressed and let go, then ticks for the screens to act on it.
    void press(uint32_t vk, int ticks = 3) {
        harness_.host().postKey(true, vk);
        harness_.tick();
        harness_.host().postKey(false, vk);
        for (int i = 0; i < ticks; ++i) harness_.tick();
    }
    // Ticks until the garage's camera move and any slide are over.
    void settle(int ticks = 40) {
        for (int i = 0; i < ticks; ++i) harness_.tick();
    }
    // On the city select: turns the globe (the way `right` says) until it faces
    // city, and lets the turn end.
    bool toCity(int city, bool right = true) {
        FrontEndMenu* m = menu();
        if (!m || !m->globe) return false;
        for (int i = 0; i < kSelectCityCount && m->globe && m->globe->city != city; ++i)
            press(right ? kRight : kLeft, 1);
        for (int i = 0; i < 400 && m->globe && m->globe->turning; ++i) harness_.tick();
        return m->globe && m->globe->city == city && !m->globe->turning;
    }
    // On the race select: moves the cursor right to race (0..3).
    bool toRace(int race) {
        FrontEndMenu* m = menu();
        for (int i = 0; i < 4 && m && m->item != race; ++i) press(kRight, 1);
        return m && m->item == race;
    }
    // The race set-up's start: through the race's loading screen (a picture of its
    // tip page as it waits) until the race runs.
    bool startRace(int maxTicks = 20000) {
        FrontEndMenu* m = menu();
        if (!m || m->screen != FrontEndMenu::kRaceSetup) return false;
        while (m->item != 0) press(kUp, 1);
        press(kConfirm, 0);
        bool waited = false;
        for (int i = 0; i < maxTicks; ++i) {
            Game& g = game();
            if (g.state == kStateLoading && g.loadStepCount != 0 && g.loadStep > g.loadStepCount &&
                !waited) {
                waited = true;
                picture("loading-tip");
            }
            if (g.state == kStateRace && g.raceScene && !g.attractRace) return true;
            harness_.tick();
        }
        return false;
    }
    // The last presented frame as korvane-<name>-NN-<stop>-2x.png.
    void picture(const std::string& stop) {
        char file[160];
        std::snprintf(file, sizeof file, "korvane-%s-%02d-%s-2x.png", name_.c_str(), ++pictures_,
                      stop.c_str());
        if (harness_.host().frames().empty()) return;
        testpng::write565(::testing::TempDir() + file, harness_.host().frames().back().data(),
                          kScreenWidth, kScreenHeight, 2);
    }

  private:
    static RaceHarness::Options options(TestDataFolder& data, uint32_t seed) {
        RaceHarness::Options o;
        o.dataFolder = data.path();
        o.seed = seed;
        return o;
    }
    RaceHarness harness_;
    std::string name_;
    int pictures_ = 0;
};

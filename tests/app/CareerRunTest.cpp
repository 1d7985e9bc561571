// The whole career played headless through the real menus over the built data set:
// the first start, the title, Career, the garage's screens, the races driven with the
// player's keys at the easiest difficulty, their results or the lost-race question,
// the way back to the garage and out to the title; and the last race of a career near
// its end to the closing panel. The runs assert the career's state (the trace of its
// races, the screens in order, the cash booked, the save), never frame hashes; their
// pictures and a contact sheet go to the temporary folder for a person.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CarSetup.h"
#include "app/Game.h"
#include "app/Profile.h"
#include "frontend/FrontEndMenu.h"
#include "race/EventTable.h"
#include "tests/app/CareerRun.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using Screens = std::vector<std::string>;

const Screens kFirstStart = {"logo",       "front end",   "loading",     "sound question",
                             "title",      "city select", "race select", "car select",
                             "car colour", "race set-up", "loading tip", "fly-by",
                             "countdown",  "race",        "race end"};

Screens operator+(Screens a, const Screens& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The save on disk read back as the game reads it.
void expectSavedCareer(CareerRun& run) {
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(run.game().carCatalogue());
    const Profile& p = run.game().profile;
    EXPECT_EQ(saved.cash, p.cash);
    EXPECT_EQ(saved.careerLevel, p.careerLevel);
    for (int c = 0; c < Profile::kCityCount; ++c)
        for (int e = 0; e < Profile::kEventCount; ++e) {
            EXPECT_EQ(saved.bestPlace[c][e], p.bestPlace[c][e]) << c << " " << e;
            EXPECT_EQ(saved.bestPrize[c][e], p.bestPrize[c][e]) << c << " " << e;
        }
}

// Every won race booked exactly its rows, and the level is the one its cash reaches.
void expectBookedAsShown(const CareerRun& run) {
    for (const CareerRace& r : run.trace) {
        if (!r.won) continue;
        EXPECT_EQ(r.rowsSum, r.raceCash) << r;
        EXPECT_EQ(r.cashGain, r.raceCash) << r;
    }
    const Game& g = run.game();
    EXPECT_EQ(g.profile.careerLevel, std::max(0, careerLevelForCash(g, g.profile.cash)));
}

// The first race of a new career, at the easiest difficulty, is lost on its first try:
// the field of the first city's circuit rides with the player's car and most of it
// stays ahead (places 1 to 3 win). Which place it ends in moves with every change of
// driving, drivers, traffic or tracks, so only the loss is held.
void expectFirstRaceLost(const CareerRace& r) {
    EXPECT_EQ(r.city, 0) << r;
    EXPECT_EQ(r.event, 0) << r;
    EXPECT_FALSE(r.won) << r;
    EXPECT_GE(r.place, 4) << r;
    EXPECT_LE(r.place, 8) << r;
    EXPECT_EQ(r.raceCash, 0) << r;
    EXPECT_EQ(r.level, 0) << r;
}

TEST(CareerRun, FirstStartThroughTheMenusToTheFirstRaceAndBackToTheGarage) {
    CareerRun run("first-race");
    ASSERT_TRUE(run.startToTitle());
    ASSERT_TRUE(run.chooseCareer());
    EXPECT_EQ(run.game().profile.cash, 0);
    EXPECT_EQ(run.game().profile.careerLevel, 0);
    ASSERT_TRUE(run.chooseRaceAndStart(0, 0));
    EXPECT_EQ(run.game().raceType, kRaceCircuit);
    EXPECT_EQ(run.game().profile.aiEntry, CareerRun::kEasiest);
    ASSERT_TRUE(run.driveRace());
    ASSERT_TRUE(run.answerLostRace(false)) << run.screen() << " place " << run.lastPlace;
    EXPECT_EQ(run.screen(), "city select");
    run.writeContactSheet();

    EXPECT_EQ(run.screens(), (kFirstStart + Screens{"lost-race question", "city select"}));
    ASSERT_EQ(run.trace.size(), 1u);
    expectFirstRaceLost(run.trace[0]);
    EXPECT_EQ(run.game().profile.cash, 0);
    expectBookedAsShown(run);
    expectSavedCareer(run);
}

// The career's first race as a player takes it: the first city's circuit lost,
// retried from the question and won (cars won and shown in the showcase, a level that
// opens a new city); out of the garage to the title, its quick race (the last race
// again) and the exit.
TEST(CareerRun, TheFirstCircuitRetriedUntilWonTheShowcaseTheNewCityTheQuickRaceAndTheExit) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer build runs the first race only";
    CareerRun run("career");
    ASSERT_TRUE(run.startToTitle());
    ASSERT_TRUE(run.chooseCareer());
    EXPECT_FALSE(run.garageMenu()->isCityOpen(3));
    ASSERT_TRUE(run.raceUntilWon(0, 0)) << run.screen();
    EXPECT_EQ(run.screen(), "new car showcase");
    ASSERT_TRUE(run.passShowcase());
    EXPECT_FALSE(run.shownCars.empty());
    EXPECT_TRUE(run.garageMenu()->isCityOpen(3));
    ASSERT_TRUE(run.leaveGarage());
    // The title's quick race: the last race again.
    ASSERT_TRUE(run.quickRaceFromTitle());
    ASSERT_TRUE(run.driveRace());
    if (run.screen() == "results rows")
        ASSERT_TRUE(run.takeResults());
    else
        ASSERT_TRUE(run.answerLostRace(false)) << run.screen();
    run.writeContactSheet();

    // The tries are held as a player meets them: lost ones back to the question, the won
    // one through the results and the showcase; on which try it is won moves with every
    // change of driving, drivers, traffic or tracks, so only the bound is held.
    const Screens race = {"loading", "fly-by", "countdown", "race", "race end"};
    const auto& t = run.trace;
    ASSERT_GE(t.size(), 3u);
    ASSERT_LE(t.size(), static_cast<size_t>(CareerRun::kMaxTries) + 1);
    expectFirstRaceLost(t[0]);
    const size_t won = t.size() - 2;
    for (size_t k = 1; k < won; ++k) {
        EXPECT_FALSE(t[k].won) << t[k];
        EXPECT_EQ(t[k].level, 0) << t[k];
    }
    const CareerRace& w = t[won];
    EXPECT_TRUE(w.won) << w;
    EXPECT_EQ(w.city, 0);
    EXPECT_EQ(w.event, 0);
    EXPECT_GE(w.place, 1);
    EXPECT_LE(w.place, 3);
    EXPECT_GT(w.raceCash, 0);
    EXPECT_GT(w.level, 0);
    // The quick race repeats the first city's circuit, here lost.
    EXPECT_EQ(t.back(), (CareerRace{0, 0, false, t.back().place, 0, w.level}));

    Screens expected = kFirstStart;
    for (size_t k = 0; k < won; ++k) expected = expected + Screens{"lost-race question"} + race;
    expected = expected + Screens{"results rows", "results level panel", "new car showcase",
                                  "city select", "loading", "title", "loading tip", "fly-by",
                                  "countdown", "race", "race end", "lost-race question",
                                  "front end", "loading", "title"};
    EXPECT_EQ(run.screens(), expected);
    for (int car : run.shownCars)
        EXPECT_LE(run.game().carUnlockLevels[car], w.level) << "car " << car;
    expectBookedAsShown(run);
    expectSavedCareer(run);
    EXPECT_EQ(run.exitFromTitle(), 0);
}

// A career at level 9, written with the profile writer as the first cities' circuits
// leave it: in Rome's garage a part the level unlocked is fitted, then the duel is
// raced for the stake the list offers and won; the part stays fitted in the save.
TEST(CareerRun, AtLevelNineANewPartFittedAndTheDuelForAStakeWon) {
    CareerRun run("career-duel");
    ASSERT_TRUE(run.launchWithProfile([&](Profile& p) {
        p.careerLevel = 9;
        p.cash = run.game().careerThresholds[9] + 2500;
        p.bestPlace[0][0] = 1;
        p.bestPlace[2][0] = 3;
        p.bestPlace[3][0] = 2;
        p.bestPlace[4][0] = 2;
        p.aiEntry = CareerRun::kEasiest;
    }));
    ASSERT_TRUE(run.startToTitle());
    ASSERT_TRUE(run.chooseCareer());
    const int32_t cashBefore = run.game().profile.cash;
    ASSERT_EQ(eventTableRow(3, 2).raceType, kRaceDuel);
    ASSERT_TRUE(run.raceUntilWon(3, 2, CareerRun::kMaxTries, [&] { return run.fitNewPart(); }))
        << run.screen();
    EXPECT_GT(run.game().raceStake, 0);
    run.writeContactSheet();

    // The first engine stage; the duel lost once (second place), then won.
    EXPECT_EQ(run.fittedPart, 10);
    EXPECT_EQ(run.game().raceStake, 5000);
    EXPECT_EQ(run.screens(), (Screens{"logo",
                                      "front end",
                                      "loading",
                                      "sound question",
                                      "title",
                                      "city select",
                                      "race select",
                                      "car select",
                                      "car colour",
                                      "race set-up",
                                      "tuning shop",
                                      "race set-up",
                                      "loading tip",
                                      "fly-by",
                                      "countdown",
                                      "race",
                                      "race end",
                                      "lost-race question",
                                      "loading",
                                      "fly-by",
                                      "countdown",
                                      "race",
                                      "race end",
                                      "results rows",
                                      "results level panel",
                                      "city select"}));
    EXPECT_EQ(run.trace,
              (std::vector<CareerRace>{{3, 2, false, 2, 0, 9}, {3, 2, true, 1, 9525, 9}}));
    EXPECT_EQ(run.game().profile.partStates[run.fittedPart], kPartOwned);
    EXPECT_EQ(run.game().profile.cash, cashBefore + run.trace.back().raceCash);
    expectBookedAsShown(run);
    expectSavedCareer(run);
    // The set-up raced with is saved with the part on it.
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(run.game().carCatalogue());
    const int car = run.game().raceCar;
    ASSERT_LT(static_cast<size_t>(car), saved.modelSetups.size());
    EXPECT_EQ(saved.modelSetups[static_cast<size_t>(car)].parts[run.fittedPart], kPartFitted);
    EXPECT_EQ(saved.partStates[run.fittedPart], kPartOwned);
}

// A career near its end, written with the profile writer before the game loads it:
// level 25, every race gold but the first city's duel, cash a little below the last
// threshold. The duel won gives level 26 and the closing panel at 100 %.
TEST(CareerRun, LastRaceOfTheCareerWonToTheClosingPanel) {
    CareerRun run("career-end");
    ASSERT_TRUE(run.launchWithProfile([&](Profile& p) {
        for (auto& city : p.bestPlace)
            for (uint8_t& place : city) place = 1;
        p.bestPlace[0][3] = 0;
        p.careerLevel = 25;
        p.cash = run.game().careerThresholds[kCareerLevelCount - 1] - 1000;
        p.aiEntry = CareerRun::kEasiest;
    }));
    ASSERT_TRUE(run.startToTitle());
    EXPECT_LT(run.game().completionPercent(), 100);
    ASSERT_TRUE(run.chooseCareer());
    const int32_t cashBefore = run.game().profile.cash;
    ASSERT_TRUE(run.raceUntilWon(0, 3)) << run.screen();
    EXPECT_EQ(run.game().raceType, kRaceDuel);
    EXPECT_GT(run.game().raceStake, 0);
    run.writeContactSheet();

    EXPECT_EQ(run.screens(), (kFirstStart + Screens{"results rows", "results level panel",
                                                    "results closing panel", "city select"}));
    ASSERT_EQ(run.trace.size(), 1u);
    const CareerRace& r = run.trace[0];
    EXPECT_EQ(r, (CareerRace{0, 3, true, 1, r.raceCash, 26}));
    EXPECT_GT(r.raceCash, 1000);
    EXPECT_EQ(run.game().profile.cash, cashBefore + r.raceCash);
    EXPECT_EQ(run.game().profile.bestPlace[0][3], 1);
    EXPECT_EQ(run.game().completionPercent(), 100);
    expectBookedAsShown(run);
    expectSavedCareer(run);
}

}  // namespace

// The whole career played headless through the real menus over the built data set:
// the first start, the title, Career, the garage's screens, the races driven with the
// player's keys at the easiest difficulty, their results or the lost-race question,
// the way back to the garage and out to the title; and the last race of a career near
// its end to the closing panel. The runs assert the career's state (the trace of its
// races, the screens in order, the cash booked, the save), never frame hashes; their
// pictures and a contact sheet go to the temporary folder for a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CarSetup.h"
#include "app/Game.h"
#include "app/Profile.h"
#include "frontend/FrontEndMenu.h"
#include "race/EventTable.h"
#include "tests/app/CareerRun.h"
#include "world/TuningConfig.h"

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

// The first start to the garage's first screen.
const Screens kStart = {"logo", "front end", "loading", "sound question", "title", "city select"};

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

// The next circuit of a career as a player takes them on: the first open one not
// placed yet, in the order the levels open them; when every open circuit is placed,
// the one placed worst again, for a better medal. (The run's driver races to win:
// the takedown, police and money races ask for ramming, arresting and collecting.)
std::pair<int, int> nextCircuit(CareerRun& run) {
    const Profile& p = run.game().profile;
    int city = -1, worst = 0, worstCity = -1;
    for (int c = 0; c < kEventCities; ++c) {
        const EventTableEntry& row = eventTableRow(c, 0);
        if (row.raceType != kRaceCircuit || p.careerLevel < row.requiredLevel) continue;
        const int open = row.requiredLevel;
        if (p.bestPlace[c][0] == 0 && (city < 0 || open < eventTableRow(city, 0).requiredLevel))
            city = c;
        if (p.bestPlace[c][0] > worst) worst = p.bestPlace[c][0], worstCity = c;
    }
    return {city >= 0 ? city : worstCity, 0};
}

// The screens of one race from the city select back to it: the choice, each try (the
// lost ones end on the question), the results of a won one and the showcase of the
// cars it won.
Screens raceScreens(const std::vector<CareerRace>& tries, bool partFitted, bool carsShown,
                    bool closingPanel = false) {
    Screens s = {"race select", "car select", "car colour", "race set-up"};
    if (partFitted) s = s + Screens{"tuning shop", "race set-up"};
    s.push_back("loading tip");
    for (size_t k = 0; k < tries.size(); ++k) {
        if (k > 0) s.push_back("loading");
        s = s + Screens{"fly-by", "countdown", "race", "race end"};
        if (!tries[k].won) s.push_back("lost-race question");
    }
    if (!tries.empty() && tries.back().won) s = s + Screens{"results rows", "results level panel"};
    if (closingPanel) s.push_back("results closing panel");
    if (carsShown) s.push_back("new car showcase");
    s.push_back("city select");
    return s;
}

// One race of the run as its trace holds it, however many tries it took: every try in
// the city and race chosen, the lost ones booking nothing and leaving the level, the
// won one (the last) booking exactly its rows, its level the one its cash reaches.
void expectRaceBooked(const Game& g, const std::vector<CareerRace>& tries, int city, int event,
                      int32_t cashBefore, int levelBefore) {
    ASSERT_FALSE(tries.empty());
    EXPECT_LE(tries.size(), static_cast<size_t>(CareerRun::kMaxTries));
    for (const CareerRace& r : tries) {
        EXPECT_EQ(r.city, city) << r;
        EXPECT_EQ(r.event, event) << r;
    }
    for (size_t k = 0; k + 1 < tries.size(); ++k) {
        const CareerRace& r = tries[k];
        EXPECT_FALSE(r.won) << r;
        EXPECT_EQ(r.raceCash, 0) << r;
        EXPECT_EQ(r.level, levelBefore) << r;
        EXPECT_EQ(r.cashAfter, cashBefore) << r;
    }
    const CareerRace& w = tries.back();
    ASSERT_TRUE(w.won) << w;
    EXPECT_GE(w.place, 1) << w;
    EXPECT_LE(w.place, eventTableRow(city, event).raceType == kRaceCircuit ? 3 : 1) << w;
    EXPECT_GT(w.raceCash, 0) << w;
    EXPECT_EQ(w.rowsSum, w.raceCash) << w;
    EXPECT_EQ(w.cashGain, w.raceCash) << w;
    EXPECT_EQ(w.cashAfter, cashBefore + w.raceCash) << w;
    EXPECT_EQ(w.level, std::max(levelBefore, careerLevelForCash(g, w.cashAfter))) << w;
}

// A duel lost on purpose from the city select: no key held, the rival finishes its two
// laps; retried once, lost again, given up: the stake paid, nothing booked, the level
// kept, the race still unplaced. Its screens are added to `expected`.
void loseTheDuelOnPurpose(CareerRun& run, int city, int event, Screens& expected) {
    const Game& g = run.game();
    const size_t first = run.trace.size();
    const int32_t cash = g.profile.cash;
    const int level = g.profile.careerLevel;
    ASSERT_EQ(eventTableRow(city, event).raceType, kRaceDuel);
    ASSERT_TRUE(run.loseOnPurpose(city, event)) << run.screen();
    const int32_t stake = g.raceStake;
    EXPECT_EQ(stake, 5000);  // the first stake the list offers
    ASSERT_EQ(run.trace.size(), first + 2);
    for (size_t k = first; k < run.trace.size(); ++k) {
        const CareerRace& r = run.trace[k];
        EXPECT_EQ(r, (CareerRace{city, event, false, 2, 0, level})) << r;
    }
    EXPECT_EQ(run.trace[first].cashAfter, cash);
    EXPECT_EQ(run.trace[first + 1].cashAfter, cash - stake);
    EXPECT_EQ(g.profile.cash, cash - stake);
    EXPECT_EQ(g.profile.careerLevel, level);
    EXPECT_EQ(g.profile.bestPlace[city][event], 0);
    expected = expected + raceScreens({run.trace[first], run.trace[first + 1]}, false, false);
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

// A career raced through the real menus: the circuits as nextCircuit picks them, each
// retried from the question until won; the screens the player saw and the cities that
// opened kept.
class CareerStage {
  public:
    explicit CareerStage(const std::string& name) : run(name) {}

    // One race from the city select, retried until won, back to the city select (the
    // showcase passed); its tries checked as booked.
    bool race(int city, int event, const std::function<bool()>& atSetup) {
        const Game& g = run.game();
        const size_t first = run.trace.size(), shown = run.shownCars.size();
        const int32_t cash = g.profile.cash;
        const int level = g.profile.careerLevel;
        bool open[kEventCities];
        for (int c = 0; c < kEventCities; ++c) open[c] = run.garageMenu()->isCityOpen(c);
        const int partBefore = run.fittedPart;
        EXPECT_TRUE(run.raceUntilWon(city, event, CareerRun::kMaxTries, atSetup))
            << "city " << city << " race " << event << ": " << run.screen();
        const std::vector<CareerRace> tries(run.trace.begin() + static_cast<long>(first),
                                            run.trace.end());
        std::printf("career run: city %d race %d, %zu tries:", city, event, tries.size());
        for (const CareerRace& r : tries) std::printf(" %s", ::testing::PrintToString(r).c_str());
        std::printf("\n");
        const bool showcase = run.screen() == "new car showcase";
        EXPECT_TRUE(!showcase || run.passShowcase());
        expectRaceBooked(g, tries, city, event, cash, level);
        // The cars shown are those the new level unlocked.
        for (size_t k = shown; k < run.shownCars.size(); ++k) {
            EXPECT_GT(g.carUnlockLevels[run.shownCars[k]], level) << "car " << run.shownCars[k];
            EXPECT_LE(g.carUnlockLevels[run.shownCars[k]], g.profile.careerLevel);
        }
        for (int c = 0; c < kEventCities; ++c)
            if (!open[c] && run.garageMenu() && run.garageMenu()->isCityOpen(c))
                citiesOpened.push_back(c);
        expected = expected + raceScreens(tries, run.fittedPart != partBefore, showcase);
        return !tries.empty() && tries.back().won && run.screen() == "city select";
    }

    // The next circuits while `more` holds; the first race after a level-up that
    // unlocked parts fits one of them.
    void raceCircuitsWhile(const std::function<bool()>& more) {
        const Game& g = run.game();
        for (int n = 0; more(); ++n) {
            ASSERT_LT(n, kMostRaces) << "level " << g.profile.careerLevel;
            const auto [city, event] = nextCircuit(run);
            ASSERT_GE(city, 0);
            std::function<bool()> fit;
            if (run.fittedPart < 0 && g.profile.careerLevel > 0)
                fit = [&] { return run.fitNewPart(); };
            ASSERT_TRUE(race(city, event, fit));
        }
    }

    bool opened(int city) const {
        return std::find(citiesOpened.begin(), citiesOpened.end(), city) != citiesOpened.end();
    }

    static constexpr int kMostRaces = 12;
    CareerRun run;
    Screens expected = kStart;
    std::vector<int> citiesOpened;
};

// The whole career from a new profile in one run, as a player plays it: the first
// start, the title, Career; the circuits the rising level opens (the first city's
// first; a part the first level-up unlocked fitted at the next race's set-up; the won
// cars looked at in the showcase; new cities opening), each retried from the question
// until won, until the level opens Rome's duel; the duel for the stake the list offers
// lost on purpose with no key held (retried once, then left, the stake paid), then
// raced again and won; out of the garage to the title over the attract race, its
// quick race and the exit. Which try wins a race moves with every change of driving,
// drivers, traffic or tracks: the run holds what must be true however many it takes.
TEST(CareerRun, TheWholeCareerFromANewProfileToADuelForAStakeTheQuickRaceAndTheExit) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer build runs the first race and the career's end";
    CareerStage stage("career");
    CareerRun& run = stage.run;
    ASSERT_TRUE(run.startToTitle());
    ASSERT_TRUE(run.chooseCareer());
    const Game& g = run.game();
    constexpr int kDuelCity = 3, kDuelRace = 2;
    ASSERT_EQ(eventTableRow(kDuelCity, kDuelRace).raceType, kRaceDuel);
    const int duelLevel = eventTableRow(kDuelCity, kDuelRace).requiredLevel;
    EXPECT_FALSE(run.garageMenu()->isCityOpen(kDuelCity));
    ASSERT_EQ(nextCircuit(run).first, 0);
    stage.raceCircuitsWhile([&] { return g.profile.careerLevel < duelLevel; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(run.shownCars.empty()) << "the first win brings cars";
    ASSERT_GE(run.fittedPart, 0);
    EXPECT_TRUE(stage.opened(kDuelCity));
    Screens& expected = stage.expected;

    loseTheDuelOnPurpose(run, kDuelCity, kDuelRace, expected);
    ASSERT_FALSE(HasFatalFailure());
    // The duel for the stake, raced to win.
    ASSERT_TRUE(stage.race(kDuelCity, kDuelRace, nullptr));
    EXPECT_EQ(g.raceStake, 5000);
    EXPECT_EQ(g.profile.bestPlace[kDuelCity][kDuelRace], 1);

    // Out of the garage to the title over the attract race; its quick race, the last
    // race again (the last city's; the profile keeps no last race of the city, so its
    // first), raced once: its results when won, else the question, left; the exit.
    ASSERT_TRUE(run.leaveGarage());
    expected = expected + Screens{"loading", "title"};
    ASSERT_TRUE(run.quickRaceFromTitle());
    EXPECT_EQ(g.raceCity, kDuelCity);
    EXPECT_EQ(g.raceCity, g.profile.lastCity);
    EXPECT_EQ(g.raceEvent, g.profile.lastEvent);
    {
        const size_t first = run.trace.size();
        const int32_t cash = g.profile.cash;
        const int level = g.profile.careerLevel;
        const int city = g.raceCity, event = g.raceEvent;
        ASSERT_TRUE(run.driveOnce()) << run.screen();
        ASSERT_EQ(run.trace.size(), first + 1);
        const CareerRace& q = run.trace.back();
        std::printf("career run: the quick race: %s\n", ::testing::PrintToString(q).c_str());
        EXPECT_EQ(q.city, city);
        EXPECT_EQ(q.event, event);
        if (q.won) {
            expectRaceBooked(g, {q}, city, event, cash, level);
        } else {
            EXPECT_EQ(q, (CareerRace{city, event, false, q.place, 0, level})) << q;
            EXPECT_EQ(q.cashAfter, cash) << q;
        }
        Screens quick = raceScreens({q}, false, false);
        quick.erase(quick.begin(), quick.begin() + 4);  // no garage before it
        quick.back() = "front end";
        expected = expected + quick + Screens{"loading", "title"};
    }
    run.writeContactSheet();
    EXPECT_EQ(run.screens(), expected);
    expectBookedAsShown(run);
    expectSavedCareer(run);
    // The part the first level-up unlocked is owned and stays fitted on the car raced.
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(g.carCatalogue());
    EXPECT_EQ(saved.partStates[run.fittedPart], kPartOwned);
    ASSERT_LT(static_cast<size_t>(run.fittedCar), saved.modelSetups.size());
    EXPECT_EQ(saved.modelSetups[static_cast<size_t>(run.fittedCar)].parts[run.fittedPart],
              kPartFitted);
    // The whole save is the career as the game holds it (its block written anew from it).
    ASSERT_TRUE(run.game().profile.writeBlock());
    EXPECT_EQ(0, std::memcmp(g.profile.block, saved.block, sizeof saved.block));
    EXPECT_EQ(run.exitFromTitle(), 0);
    std::printf("career run: %zu races, %zu frames presented, %lld ticks\n", run.trace.size(),
                run.harness().host().framesPresented(),
                static_cast<long long>(run.harness().ticks()));
}

// A career at level 9, written with the profile writer as the first cities' circuits
// leave it: Rome's duel for the stake the list offers lost on purpose with no key held
// (retried once, then given up); then, with a part the level unlocked fitted in the
// tuning shop, raced for the stake again and won; the part stays fitted in the save.
TEST(CareerRun, AtLevelNineTheDuelLostOnPurposeThenANewPartFittedAndTheDuelForAStakeWon) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer build runs the first race and the career's end";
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
    Screens expected = kStart;
    loseTheDuelOnPurpose(run, 3, 2, expected);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t cashBefore = run.game().profile.cash;
    const size_t lost = run.trace.size();
    ASSERT_TRUE(run.raceUntilWon(3, 2, CareerRun::kMaxTries, [&] { return run.fitNewPart(); }))
        << run.screen();
    run.writeContactSheet();

    // The first engine stage; the duel, however many tries it takes, won for the stake.
    EXPECT_EQ(run.fittedPart, 10);
    EXPECT_EQ(run.game().raceStake, 5000);
    const std::vector<CareerRace> tries(run.trace.begin() + static_cast<long>(lost),
                                        run.trace.end());
    EXPECT_EQ(run.screens(), expected + raceScreens(tries, true, false));
    expectRaceBooked(run.game(), tries, 3, 2, cashBefore, 9);
    EXPECT_EQ(run.game().profile.partStates[run.fittedPart], kPartOwned);
    EXPECT_EQ(run.game().profile.cash, cashBefore + run.trace.back().raceCash);
    expectBookedAsShown(run);
    expectSavedCareer(run);
    // The set-up raced with is saved with the part on it.
    Profile saved;
    ASSERT_EQ(saved.readFileState("user.dat"), SaveFileState::Good);
    saved.parseBlock(run.game().carCatalogue());
    const int car = run.fittedCar;
    EXPECT_EQ(car, run.game().raceCar);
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

    EXPECT_EQ(run.screens(), kStart + raceScreens(run.trace, false, false, true));
    expectRaceBooked(run.game(), run.trace, 0, 3, cashBefore, 25);
    const CareerRace& r = run.trace.back();
    EXPECT_EQ(r, (CareerRace{0, 3, true, 1, r.raceCash, 26}));
    EXPECT_GT(r.raceCash, 1000);
    EXPECT_EQ(run.game().profile.cash, cashBefore + r.raceCash);
    EXPECT_EQ(run.game().profile.bestPlace[0][3], 1);
    EXPECT_EQ(run.game().completionPercent(), 100);
    expectBookedAsShown(run);
    expectSavedCareer(run);
}

}  // namespace

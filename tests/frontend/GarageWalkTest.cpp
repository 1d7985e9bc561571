// The real game, headless, from the title menu's Career action through the garage:
// a mid-career player with 12,000 turns the globe both ways, picks a duel in Rome
// and bets, chooses car and paint, browses the tuning shop and starts the race
// through its tip page; and a won car waiting in the showcase on the way back to
// the attract race. A PNG of each stop goes to the temporary folder.
#include "tests/frontend/GarageWalk.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/CarSetup.h"
#include "race/EventTable.h"
#include "world/TuningConfig.h"

namespace {

using K = GarageWalk;

TEST(GarageWalk, FromCareerThroughADuelAndTheTuningShopToTheStart) {
    TestDataFolder data;
    GarageWalk walk(data, "garage-walk");
    ASSERT_TRUE(walk.toTitle(10, 12000));
    walk.picture("title");
    ASSERT_TRUE(walk.career());
    ASSERT_EQ(walk.screen(), FrontEndMenu::kCitySelect);
    EXPECT_EQ(walk.game().raceScene, nullptr);  // the attract race has ended
    walk.picture("city-select");

    // Both ways round the globe: left past Tokyo to St Petersburg, right to Tokyo
    // (closed at this level: confirm stays), left again to Rome.
    ASSERT_TRUE(walk.toCity(4, false));
    walk.picture("city-turned-left");
    ASSERT_TRUE(walk.toCity(5, true));
    walk.picture("city-closed");
    walk.press(K::kConfirm);
    EXPECT_EQ(walk.screen(), FrontEndMenu::kCitySelect);
    ASSERT_TRUE(walk.toCity(3, false));
    walk.press(K::kConfirm);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kRaceSelect);
    EXPECT_EQ(walk.game().profile.lastCity, 3);

    // The duel and its bet: 12,000 covers two stakes.
    ASSERT_TRUE(walk.toRace(2));
    ASSERT_EQ(eventTableRow(3, 2).raceType, kRaceDuel);
    walk.settle(20);
    walk.picture("race-duel");
    walk.press(K::kConfirm);
    FrontEndMenu& m = *walk.menu();
    EXPECT_EQ(m.lastBet, 1);
    walk.press(K::kDown);
    walk.picture("bets");
    walk.press(K::kConfirm);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kCarSelect);
    EXPECT_EQ(walk.game().raceStake, 10000);
    walk.settle();
    walk.picture("car-select");

    // Car and paint.
    walk.press(K::kConfirm);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kCarColour);
    const int paint = walk.game().racePaint;
    walk.press(K::kDown);
    walk.settle();
    walk.picture("car-colour");
    walk.press(K::kConfirm);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kRaceSetup);
    walk.settle();
    walk.picture("race-setup");

    // The tuning shop: the first part category the career opened, browsed and put back.
    walk.press(K::kDown);
    walk.press(K::kConfirm);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kTuningShop);
    FrontEndMenu& shop = *walk.menu();
    int category = 3;
    while (category < 16 && !shop.tuningCategories[category].available) ++category;
    ASSERT_LT(category, 16) << "no part category open at level 10";
    while (shop.item != category) walk.press(K::kRight, 1);
    walk.settle(20);
    walk.picture("tuning-shop");
    walk.press(K::kConfirm);
    ASSERT_EQ(shop.listOpen, 1);
    const CarSetup& setup = *walk.game().raceSetup;
    const std::vector<uint8_t>& group =
        dynamic_cast<FrontEndScreen*>(walk.game().rootFrame->pages.back())
            ->tuning->groups[static_cast<size_t>(category - 1)];
    const int fitted = shop.listFitted;
    walk.press(K::kDown);
    walk.settle(20);
    walk.picture("part-fitted");
    EXPECT_EQ(setup.parts[group[static_cast<size_t>(fitted + 1)]], kPartFitted);
    walk.press(K::kBack);
    EXPECT_EQ(shop.listOpen, 0);
    EXPECT_EQ(setup.parts[group[static_cast<size_t>(fitted)]], kPartFitted);
    walk.settle(20);
    walk.picture("tuning-back");
    walk.press(K::kBack);
    ASSERT_EQ(walk.screen(), FrontEndMenu::kRaceSetup);

    // The start, through the tip page, to the duel.
    ASSERT_TRUE(walk.startRace());
    Game& g = walk.game();
    EXPECT_EQ(g.raceCity, 3);
    EXPECT_EQ(g.raceEvent, 2);
    EXPECT_EQ(g.raceType, kRaceDuel);
    EXPECT_EQ(g.raceStake, 10000);
    EXPECT_NE(g.racePaint, paint);
    walk.harness().runSteps(40);
    walk.picture("race");
}

TEST(GarageWalk, AWonCarWaitsInTheShowcaseThenTheAttractRaceReturns) {
    TestDataFolder data;
    GarageWalk walk(data, "garage-walk-showcase");
    ASSERT_TRUE(walk.toTitle(4, 40000));
    // As the results screen leaves it after a race that won a car.
    walk.game().wonCarCount = 1;
    walk.game().wonCar = 7;
    ASSERT_TRUE(walk.career());
    ASSERT_EQ(walk.screen(), FrontEndMenu::kNewCarShowcase);
    walk.picture("showcase");
    walk.press(K::kConfirm);
    // Not from a garage race: the front end is left for a new attract race.
    EXPECT_EQ(walk.game().state, kStateLoading);
    walk.harness().tick();
    walk.picture("attract-loading");
    ASSERT_TRUE(walk.harness().runUntil(
        [](const RaceHarness& h) {
            return h.game()->state == kStateRace && h.game()->attractRace && h.race();
        },
        20000));
    EXPECT_EQ(walk.game().wonCarCount, 0);
}

}  // namespace

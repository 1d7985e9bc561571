// The tuning shop: the carousel's wrap and glide, the category locks, and the part
// lists (fitting as the cursor moves, keeping, putting back, scrolling, the new
// parts seen, what rebuilds the car).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/CarSetup.h"
#include "frontend/GarageView.h"
#include "tests/frontend/GarageTestSupport.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

using garagetest::GarageGame;

namespace {

constexpr int kConfirm = kKeyFire, kBack = kKeySoftRight;

struct TuningShop : ::testing::Test {
    explicit TuningShop(int model = 0) {
        g.game->profile.careerLevel = 26;
        g.game->refreshUpgradeLocks();
        g.game->raceCar = model;
        g.screen().selectCar(0);
        g.menu().setScreen(FrontEndMenu::kTuningShop);
    }
    FrontEndMenu& m() { return g.menu(); }
    CarSetup& setup() { return *g.screen().setup; }
    const std::vector<uint8_t>& group(int category) {
        return g.screen().tuning->groups[static_cast<size_t>(category - 1)];
    }
    // Leaves every part of the category's group owned, entry `fitted` fitted (-1: none).
    void fitOnly(int category, int fitted) {
        const std::vector<uint8_t>& grp = group(category);
        for (size_t i = 0; i < grp.size(); ++i) {
            setup().parts[grp[i]] = static_cast<int>(i) == fitted ? kPartFitted : kPartOwned;
            g.game->profile.partStates[grp[i]] = setup().parts[grp[i]];
        }
    }
    // One update of the screens alone (the page would rebuild a car at once).
    void menuKey(int key) {
        KeyState k;
        k.down = 1u << key;
        m().update(k);
    }
    void toCategory(int c) {
        while (m().item != c) g.step(kKeyRight);
    }
    GarageGame g;
};

TEST_F(TuningShop, LeftFromTheFirstLandsOnTheLastAndTheIconsGlideTheShortWay) {
    g.step(kKeyLeft);
    EXPECT_EQ(m().item, 16);
    // Past half a turn the offset moves by a whole turn of 17 icons.
    m().carouselOffset = -240;
    g.step(kKeyLeft);
    EXPECT_EQ(m().item, 15);
    EXPECT_EQ(m().carouselOffset, 240 - 15);  // +510, then the glide's first step
    m().carouselOffset = 240;
    g.step(kKeyRight);
    EXPECT_EQ(m().item, 16);
    EXPECT_EQ(m().carouselOffset, -240 + 15);
    // The glide slows as it arrives and comes to rest at 0.
    int previous = m().carouselOffset, steps = 0;
    while (m().carouselOffset != 0 && steps < 100) {
        g.step();
        EXPECT_LE(std::abs(m().carouselOffset), std::abs(previous));
        previous = m().carouselOffset;
        ++steps;
    }
    EXPECT_EQ(m().carouselOffset, 0);
    g.step();
    EXPECT_EQ(m().carouselStep, 0);
}

TEST_F(TuningShop, CategoryLocks) {
    const int turbo = 4;
    struct Case {
        const char* what;
        int category, model, secondState;
        bool locked;
    } cases[] = {
        {"paint of a car with many paints", 0, 0, 1, false},
        {"start the race", 16, 0, 0, false},
        {"second entry owned", turbo, 0, kPartOwned, false},
        {"second entry new", turbo, 0, kPartNew, false},
        {"second entry locked", turbo, 0, kPartLocked, true},
        {"a single vinyl", 1, 3, kPartOwned, true},  // model 3 has only the stock vinyl
        {"a bike's wheels", 2, 10, kPartOwned, true},
    };
    for (const Case& c : cases) {
        if (c.category >= 1 && c.category <= 15)
            g.game->profile.partStates[group(c.category)[1]] = c.secondState;
        g.screen().setup->model = c.model;
        EXPECT_EQ(m().isTuningCategoryLocked(c.category, c.model), c.locked) << c.what;
    }
    // A locked category shows its word and does not open, unless everything is unlocked.
    g.screen().setup->model = 0;
    g.game->profile.partStates[group(turbo)[1]] = kPartLocked;
    m().setScreen(FrontEndMenu::kTuningShop);
    toCategory(turbo);
    EXPECT_EQ(m().tuningCategories[turbo].available, 0);
    g.step(kConfirm);
    EXPECT_EQ(m().listOpen, 0);
    g.game->unlockAll = 1;
    g.step(kConfirm);
    EXPECT_EQ(m().listOpen, 1);
}

TEST_F(TuningShop, OpeningWithNothingFittedFitsTheStockPart) {
    fitOnly(4, -1);
    toCategory(4);
    g.step(kConfirm);
    ASSERT_EQ(m().listOpen, 1);
    EXPECT_EQ(m().listFitted, 0);
    EXPECT_EQ(setup().parts[group(4)[0]], kPartFitted);
    EXPECT_EQ(m().listCursor, 0);
}

TEST_F(TuningShop, BackPutsBackExactlyThePartFittedAtOpening) {
    fitOnly(4, 1);
    int32_t before[4];
    m().tunedValues(before);
    toCategory(4);
    g.step(kConfirm);
    EXPECT_EQ(m().listFitted, 1);
    g.takeCues();
    menuKey(kKeyDown);
    menuKey(kKeyDown);
    EXPECT_EQ(setup().parts[group(4)[3]], kPartFitted);
    EXPECT_EQ(setup().parts[group(4)[1]], kPartOwned);
    int32_t browsing[4];
    m().tunedValues(browsing);
    EXPECT_FALSE(std::equal(before, before + 4, browsing));  // the panel shows the stage
    EXPECT_EQ(g.screen().reloadCountdown, -1);  // a performance part leaves the car's look
    EXPECT_TRUE(g.takeCues().empty());          // no cue for the cursor
    g.step(kBack);
    EXPECT_EQ(m().listOpen, 0);
    for (size_t i = 0; i < group(4).size(); ++i)
        EXPECT_EQ(setup().parts[group(4)[i]], i == 1 ? kPartFitted : kPartOwned) << i;
    int32_t after[4];
    m().tunedValues(after);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    EXPECT_EQ(g.view().partMesh, -1);
    // Confirm keeps what the cursor is on.
    g.step(kConfirm);
    g.step(kKeyDown);
    g.step(kConfirm);
    EXPECT_EQ(setup().parts[group(4)[2]], kPartFitted);
    EXPECT_EQ(setup().parts[group(4)[1]], kPartOwned);
}

TEST_F(TuningShop, ALongListScrollsOneRowAtATime) {
    // The longest performance group, every entry counted.
    g.game->unlockAll = 1;
    int category = 3;
    for (int c = 3; c <= 15; ++c)
        if (group(c).size() > group(category).size()) category = c;
    const int n = static_cast<int>(group(category).size());
    ASSERT_GE(n, 6);
    fitOnly(category, 0);
    toCategory(category);
    g.step(kConfirm);
    ASSERT_EQ(m().listCount, n);
    EXPECT_EQ(m().listFirst, 0);
    EXPECT_EQ(m().listLast, 3);
    for (int k = 1; k < n; ++k) {
        g.step(kKeyDown);
        EXPECT_EQ(m().listCursor, k);
        EXPECT_EQ(m().listLast, std::max(3, k));
        EXPECT_EQ(m().listFirst, std::max(0, k - 3));
    }
    g.step(kKeyDown);  // the last row stays
    EXPECT_EQ(m().listCursor, n - 1);
    for (int k = n - 2; k >= 0; --k) {
        g.step(kKeyUp);
        EXPECT_EQ(m().listFirst, std::min(k, n - 4));
        EXPECT_EQ(m().listLast, m().listFirst + 3);
    }
}

TEST_F(TuningShop, NewPartsAreSeenWhenTheirListCloses) {
    fitOnly(4, 0);
    const int fresh = group(4)[2];
    setup().parts[fresh] = g.game->profile.partStates[fresh] = kPartNew;
    EXPECT_TRUE(m().hasNewPart(4));
    toCategory(4);
    g.step(kConfirm);
    g.step(kConfirm);
    EXPECT_EQ(setup().parts[fresh], kPartOwned);
    EXPECT_EQ(g.game->profile.partStates[fresh], kPartOwned);
    EXPECT_FALSE(m().hasNewPart(4));
}

TEST_F(TuningShop, PaintVinylsAndWheelsRebuildTheCar) {
    // A car with vinyls and wheels to choose from.
    g.game->raceCar = 7;
    g.screen().selectCar(0);
    g.settle(2);
    ASSERT_EQ(setup().model, 7);
    for (int category : {0, 1, 2}) {
        if (category) fitOnly(category, 0);
        m().setScreen(FrontEndMenu::kTuningShop);
        toCategory(category);
        g.step(kConfirm);
        ASSERT_EQ(m().listOpen, 1) << category;
        g.screen().reloadCountdown = -1;
        menuKey(kKeyDown);
        EXPECT_EQ(g.screen().reloadCountdown, 0) << category;
        const int32_t chosen[3] = {setup().paint, setup().vinyl, setup().wheel};
        EXPECT_EQ(chosen[category], 1) << category;
        g.step(kConfirm);
    }
}

TEST_F(TuningShop, TheLastCategoryStartsTheRaceButNotDuringATransition) {
    g.step(kKeyLeft);
    ASSERT_EQ(m().item, 16);
    g.screen().inTransition = 1;
    g.step(kConfirm);
    EXPECT_EQ(g.game->state, kStateMenu);
    EXPECT_EQ(g.screen().inTransition, 0);  // cleared by every update
    g.step(kConfirm);
    EXPECT_EQ(g.game->state, kStateLoading);
}

}  // namespace

// The city and race select: locks by career level, the new-race markers, turning
// the globe and going on, the bets of a duel, and the track maps of the six cities
// in their window at every angle of their turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/EarthGlobe.h"
#include "gfx/Rasterizer.h"
#include "gfx/VectorMesh.h"
#include "race/EventTable.h"
#include "tests/frontend/GarageTestSupport.h"

using garagetest::GarageGame;

namespace {

// Plays the two select pages through key steps and reads back the menu, the globe, the profile and
// the game. Career level, cash and city are written before a page opens, since opening and
// confirming act on them. Sound cues collect until takeCues is called, so tests drain them before
// checking the cue of a single key. The map test skips the keys and measures the drawn pixels in
// the rasterizer's buffer instead.
constexpr int kConfirm = kKeyFire, kBack = kKeySoftRight;

TEST(SelectLocks, RacesCitiesAndNewRacesByCareerLevel) {
    GarageGame g;
    FrontEndMenu& m = g.menu();
    // Most rows come in pairs on both sides of a limit: city 3 opens at level 3, city 5 at 17 and
    // its race 3 at 26. A city counts as open once its race 0 is unlocked, even while later races
    // stay locked.
    const struct {
        int level;
        bool unlockAll;
        int city, race;
        bool raceLocked, cityOpen;
    } cases[] = {
        {0, false, 0, 0, false, true},  {0, false, 0, 1, true, true},
        {2, false, 3, 0, true, false},  {3, false, 3, 0, false, true},
        {16, false, 5, 0, true, false}, {17, false, 5, 0, false, true},
        {0, true, 5, 3, false, true},   {25, false, 5, 3, true, true},
        {26, false, 5, 3, false, true},
    };
    for (const auto& c : cases) {
        g.game->profile.careerLevel = c.level;
        g.game->unlockAll = c.unlockAll;
        EXPECT_EQ(m.isRaceLocked(c.city, c.race), c.raceLocked)
            << c.level << " " << c.city << c.race;
        EXPECT_EQ(m.isCityOpen(c.city), c.cityOpen) << c.level << " " << c.city;
    }
    // The last row left level 26 in place, which opens city 5, so these two are refused for being
    // outside 0..5 and not for the level.
    EXPECT_FALSE(m.isCityOpen(-1));
    EXPECT_FALSE(m.isCityOpen(6));
    // The marker stays until each open race of the city was seen; locked ones do not count.
    g.game->unlockAll = 0;
    // Level 1 opens races 0 and 1 of city 0, so seeing the first alone must not clear the marker.
    g.game->profile.careerLevel = 1;
    EXPECT_TRUE(m.cityHasNewRace(0));
    g.game->profile.raceSeen[0][0] = 1;
    EXPECT_TRUE(m.cityHasNewRace(0));
    g.game->profile.raceSeen[0][1] = 1;
    EXPECT_FALSE(m.cityHasNewRace(0));
    EXPECT_FALSE(m.cityHasNewRace(3));  // nothing open there yet
}

TEST(CitySelect, TurnsBothWaysAndGoesOnOnlyFromAnOpenCity) {
    GarageGame g;
    g.game->profile.careerLevel = 3;
    g.game->profile.lastCity = 5;
    FrontEndMenu& m = g.menu();
    m.setScreen(FrontEndMenu::kCitySelect);
    ASSERT_TRUE(m.globe);
    EXPECT_EQ(m.globe->city, 5);
    g.step(kConfirm);  // Tokyo is closed at level 3: the cue only
    EXPECT_EQ(m.screen, FrontEndMenu::kCitySelect);
    EXPECT_EQ(g.takeCues(), std::vector<int>{kSoundConfirm});
    g.step(kKeyRight);
    EXPECT_EQ(m.globe->city, 0);
    EXPECT_TRUE(m.globe->turning);
    // From city 0 the first left wraps to 5 and the second reaches 4. Both count although the
    // globe was still turning from the key before.
    g.step(kKeyLeft);
    g.step(kKeyLeft);
    EXPECT_EQ(m.globe->city, 4);
    g.step(kKeyLeft);
    EXPECT_EQ(m.globe->city, 3);
    // Moves the clock 3000 ms on, long enough to finish the turn; the step after it lets the globe
    // notice.
    g.game->platform->tick += 3000u << 8;
    g.step();
    EXPECT_FALSE(m.globe->turning);
    g.step(kConfirm);
    EXPECT_EQ(m.screen, FrontEndMenu::kRaceSelect);
    EXPECT_EQ(g.game->raceCity, 3);
    // The choice is kept in the profile as well, so coming back later opens the globe at city 3
    // again.
    EXPECT_EQ(g.game->profile.lastCity, 3);
    EXPECT_FALSE(m.globe);  // freed on leaving
    EXPECT_FALSE(m.tvFrame);
    ASSERT_TRUE(m.trackSpline);
    EXPECT_GT(m.trackSpline->vertexCount, 0);
    // Back to the cities and out of the front end: the globe goes with it.
    g.step(kBack);
    EXPECT_EQ(m.screen, FrontEndMenu::kCitySelect);
    EXPECT_FALSE(m.trackSpline);
    EXPECT_EQ(m.globe->city, 3);
    g.step(kBack);
    EXPECT_EQ(g.game->state, kStateLoading);
    EXPECT_FALSE(m.globe);
}

TEST(CitySelect, ALastCityOutsideTheTableStartsAtTheFirst) {
    GarageGame g;
    g.game->profile.lastCity = 77;
    g.menu().setScreen(FrontEndMenu::kCitySelect);
    // Both raceCity and the globe fall back to 0, so the bad value is not carried on to the race
    // select.
    EXPECT_EQ(g.game->raceCity, 0);
    EXPECT_EQ(g.menu().globe->city, 0);
}

struct RaceSelectFixture : ::testing::Test {
    // Pressing right from race 0 reaches the wanted race, which relies on setScreen starting at
    // race 0 each time, even when the page is opened again. The cues of those presses are dropped
    // at the end.
    void open(int32_t cash, int city = 3, int race = 2) {
        g.game->profile.careerLevel = 10;
        g.game->profile.cash = cash;
        g.game->raceCity = city;
        g.menu().setScreen(FrontEndMenu::kRaceSelect);
        for (int i = 0; i < race; ++i) g.step(kKeyRight);
        g.takeCues();
    }
    GarageGame g;
};

TEST_F(RaceSelectFixture, ADuelOffersTheStakesTheCashCovers) {
    // lastBet is the index of the highest stake the cash covers, with -1 for none. A stake equal
    // to the cash is allowed: 5000 gives 0, while 12000 covers 10000 but not the third stake and
    // gives 1.
    const struct {
        int32_t cash;
        int lastBet;
    } cases[] = {{4999, -1}, {5000, 0}, {12000, 1}, {15000, 2}};
    for (const auto& c : cases) {
        open(c.cash);
        FrontEndMenu& m = g.menu();
        ASSERT_EQ(eventTableRow(3, m.item).raceType, kRaceDuel);
        g.step(kConfirm);
        EXPECT_EQ(m.screen, FrontEndMenu::kRaceSelect) << c.cash;
        // A betChoice of 0 means an open box even when no stake can be paid; -1 means closed. Only
        // lastBet tells the two open cases apart.
        EXPECT_EQ(m.betChoice, 0) << c.cash;  // the box is open
        EXPECT_EQ(m.lastBet, c.lastBet) << c.cash;
        EXPECT_EQ(g.game->profile.raceSeen[3][2], 1);
        g.step(kBack);  // only closes the box
        EXPECT_EQ(m.screen, FrontEndMenu::kRaceSelect);
        EXPECT_EQ(m.betChoice, -1);
        EXPECT_EQ(m.lastBet, -1);
        // Opening the box marked the race as seen; clearing it makes the next row prove that
        // again.
        g.game->profile.raceSeen[3][2] = 0;
    }
}

TEST_F(RaceSelectFixture, WithoutAStakeTheBoxOnlySaysSo) {
    open(4999);
    FrontEndMenu& m = g.menu();
    g.step(kConfirm);
    // The braces need one common type for the loop, and kConfirm is an int, so the key constants
    // are converted too.
    for (int key : {int{kKeyUp}, int{kKeyDown}, kConfirm, int{kKeyLeft}}) g.step(key);
    EXPECT_EQ(m.screen, FrontEndMenu::kRaceSelect);
    EXPECT_EQ(m.betChoice, 0);
    EXPECT_EQ(m.lastBet, -1);
    EXPECT_EQ(m.item, 2);  // left and right do not move under the box
    // showLeftKey is read only after a frame has been drawn, and with no stake to confirm it must
    // be 0.
    g.frame();
    EXPECT_EQ(m.showLeftKey, 0);
}

TEST_F(RaceSelectFixture, AChosenStakeGoesOnToTheCars) {
    open(12000);
    FrontEndMenu& m = g.menu();
    g.step(kConfirm);
    g.step(kKeyDown);
    EXPECT_EQ(m.betChoice, 1);
    // The wrap follows lastBet and not the full list: with 12000 only choices 0 and 1 exist, so
    // down from 1 gives 0.
    g.step(kKeyDown);  // the last wraps to the first
    EXPECT_EQ(m.betChoice, 0);
    g.step(kKeyUp);
    EXPECT_EQ(m.betChoice, 1);
    g.step(kConfirm);
    EXPECT_EQ(m.screen, FrontEndMenu::kCarSelect);
    EXPECT_EQ(g.game->raceEvent, 2);
    EXPECT_EQ(g.game->raceStake, 10000);
    EXPECT_FALSE(m.trackSpline);
}

TEST_F(RaceSelectFixture, OtherRacesHaveNoStakeAndLockedOnesGiveTheCueOnly) {
    // A stake left from an earlier duel must be replaced by -1 when a race without bets is chosen.
    g.game->raceStake = 5000;
    open(12000, 3, 1);
    FrontEndMenu& m = g.menu();
    g.step(kConfirm);
    EXPECT_EQ(m.screen, FrontEndMenu::kCarSelect);
    EXPECT_EQ(g.game->raceEvent, 1);
    EXPECT_EQ(g.game->raceStake, -1);
    EXPECT_EQ(g.game->profile.raceSeen[3][1], 1);
    open(12000, 3, 3);  // level 13 needed
    g.step(kConfirm);
    EXPECT_EQ(m.screen, FrontEndMenu::kRaceSelect);
    EXPECT_EQ(g.game->profile.raceSeen[3][3], 0);
    EXPECT_EQ(g.takeCues(), std::vector<int>{kSoundConfirm});
}

// Every city's map stays inside its window whatever the angle of its turn, and
// fills a good part of it.
TEST(TrackMaps, EachCityFillsItsWindowAtEveryAngle) {
    GarageGame g;
    FrontEndMenu& m = g.menu();
    Rasterizer& r = *g.game->scene->rasterizer;
    std::vector<uint16_t> scratch(240 * 320);
    Surface surface(scratch.data(), 240, 320);
    for (int city = 0; city < kSelectCityCount; ++city) {
        g.game->raceCity = city;
        // The map is chosen by raceCity, so that is set first.
        m.loadTrackSpline();
        ASSERT_GT(m.trackSpline->vertexCount, 0) << city;
        int widest = 0, tallest = 0;
        for (int angle = 0; angle < 2048; angle += 64) {
            // The turn is driven by the frame counter, taken here as ten angle units a count.
            // Integer division drops the rest: 64 gives count 6, which stands for 60.
            m.frameCounter = angle / 10;
            m.drawTrackMap(surface, 193, 240, 94, 40, -15);
            // The bounds start inside out, so the first map pixel sets all four. If nothing was
            // drawn x1 stays -1, and the assert after the scan catches it.
            int x0 = 240, x1 = -1, y0 = 320, y1 = -1;
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    if (r.colourBuffer[y * r.width() + x] != kGarageKeyColour) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            ASSERT_GE(x1, 0) << city;
            // The window: buffer columns 0..199, rows 128..221.
            EXPECT_GE(x0, 0) << city << " at " << angle;
            EXPECT_LE(x1, 199) << city << " at " << angle;
            EXPECT_GE(y0, 128) << city << " at " << angle;
            EXPECT_LE(y1, 221) << city << " at " << angle;
            // The largest extent over the whole turn is kept, since a long track seen end-on is
            // narrow at some angles. The limits below ask for 130 of the 200 columns and 45 of the
            // 94 rows.
            widest = std::max(widest, x1 - x0 + 1);
            tallest = std::max(tallest, y1 - y0 + 1);
        }
        EXPECT_GE(widest, 130) << city;
        EXPECT_GE(tallest, 45) << city;
    }
    // A missing map draws nothing.
    m.trackSpline.reset();
    // Every pixel gets a marker value first, so the count of 240 * 320 proves that none was
    // touched.
    std::fill(scratch.begin(), scratch.end(), uint16_t{0x1234});
    m.drawTrackMap(surface, 193, 240, 94, 40, -15);
    EXPECT_EQ(std::count(scratch.begin(), scratch.end(), uint16_t{0x1234}), 240 * 320);
}

}  // namespace

// The garage screens' controller: the flow between the screens with their cues,
// the start of a race and the way out, the cheats, and the car screens' rules.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/LoadingScreen.h"
#include "tests/frontend/GarageTestSupport.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

using garagetest::GarageGame;

namespace {

using Screen = FrontEndMenu::Screen;
// Key numbers, not masks, as step takes them.
constexpr int kConfirm = kKeyFire, kBack = kKeySoftRight;

TEST(FrontEndFlow, ScreensFollowTheirKeysWithTheirCues) {
    // One row is one key press on one screen. A row whose target equals its start expects the
    // screen to stay, and the cue tells a handled key from an ignored one.
    struct Case {
        const char* what;
        int from;
        int item;
        bool locked;  // the current car / companion locked
        int key;
        int to;  // -1: the front end was left for the loading screen
        int cue;
    } cases[] = {
        {"city confirm", FrontEndMenu::kCitySelect, 0, false, kConfirm, FrontEndMenu::kRaceSelect,
         kSoundConfirm},
        {"city back", FrontEndMenu::kCitySelect, 0, false, kBack, -1, kSoundBack},
        {"race confirm", FrontEndMenu::kRaceSelect, 0, false, kConfirm, FrontEndMenu::kCarSelect,
         kSoundConfirm},
        {"race back", FrontEndMenu::kRaceSelect, 0, false, kBack, FrontEndMenu::kCitySelect,
         kSoundBack},
        {"car confirm", FrontEndMenu::kCarSelect, 0, false, kConfirm, FrontEndMenu::kCarColour,
         kSoundConfirm},
        {"locked car confirm", FrontEndMenu::kCarSelect, 0, true, kConfirm,
         FrontEndMenu::kCarSelect, kSoundConfirm},
        {"car back", FrontEndMenu::kCarSelect, 0, false, kBack, FrontEndMenu::kRaceSelect,
         kSoundBack},
        {"car right", FrontEndMenu::kCarSelect, 0, false, kKeyRight, FrontEndMenu::kCarSelect,
         kSoundMove},
        {"colour confirm", FrontEndMenu::kCarColour, 0, false, kConfirm, FrontEndMenu::kRaceSetup,
         kSoundConfirm},
        {"colour back", FrontEndMenu::kCarColour, 0, false, kBack, FrontEndMenu::kCarSelect,
         kSoundBack},
        {"colour down", FrontEndMenu::kCarColour, 0, false, kKeyDown, FrontEndMenu::kCarColour,
         kSoundMove},
        {"set-up start", FrontEndMenu::kRaceSetup, 0, false, kConfirm, -1, kSoundConfirm},
        {"set-up tuning", FrontEndMenu::kRaceSetup, 1, false, kConfirm, FrontEndMenu::kTuningShop,
         kSoundConfirm},
        {"set-up companions", FrontEndMenu::kRaceSetup, 2, false, kConfirm,
         FrontEndMenu::kLadySelect, kSoundConfirm},
        {"set-up down", FrontEndMenu::kRaceSetup, 0, false, kKeyDown, FrontEndMenu::kRaceSetup,
         kSoundMove},
        {"set-up back", FrontEndMenu::kRaceSetup, 0, false, kBack, FrontEndMenu::kCarSelect,
         kSoundBack},
        {"tuning back", FrontEndMenu::kTuningShop, 0, false, kBack, FrontEndMenu::kRaceSetup,
         kSoundBack},
        {"companion confirm", FrontEndMenu::kLadySelect, 0, false, kConfirm,
         FrontEndMenu::kRaceSetup, kSoundConfirm},
        {"locked companion", FrontEndMenu::kLadySelect, 2, true, kConfirm,
         FrontEndMenu::kLadySelect, kSoundConfirm},
        {"companion back", FrontEndMenu::kLadySelect, 0, false, kBack, FrontEndMenu::kRaceSetup,
         kSoundBack},
        {"companion left", FrontEndMenu::kLadySelect, 0, false, kKeyLeft, FrontEndMenu::kLadySelect,
         kSoundMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row keeps the choices and screen changes of one case out of the
        // next.
        GarageGame g;
        // Two locks are set together because the screens use different ones: cars go by the locked
        // flag of the set-up, companions by the career level. Level 26 opens all three companions,
        // level 0 none.
        g.game->profile.careerLevel = c.locked ? 0 : 26;
        FrontEndMenu& m = g.menu();
        m.setScreen(c.from);
        m.item = c.item;
        g.screen().setup->locked = c.locked ? 1 : 0;
        // Throws away the cues of the start and of setScreen, so that the later take holds those
        // of the tested key.
        g.takeCues();
        g.step(c.key);
        const std::vector<int> cues = g.takeCues();
        // The cue has to be among those played; others in the same step are allowed.
        EXPECT_NE(std::find(cues.begin(), cues.end(), c.cue), cues.end());
        // Leaving the front end changes the game's state at once: the loading screen exists,
        // drawing of the scene is off and loading stands at its first step.
        if (c.to == -1) {
            EXPECT_EQ(g.game->state, kStateLoading);
            EXPECT_NE(g.game->loadingScreen, nullptr);
            EXPECT_EQ(g.game->scene->drawingEnabled, 0);
            EXPECT_EQ(g.game->loadStep, 0);
        } else {
            EXPECT_EQ(g.game->state, kStateMenu);
            EXPECT_EQ(m.screen, c.to);
        }
    }
}

TEST(FrontEndFlow, StartingARaceAndLeavingSetTheGamesChoice) {
    {
        GarageGame g;
        FrontEndMenu& m = g.menu();
        m.setScreen(FrontEndMenu::kRaceSetup);
        g.game->sound.play(kSoundMusicTitle, true);
        m.startRace();
        EXPECT_FALSE(g.game->sound.isPlaying(kSoundMusicTitle));
        EXPECT_EQ(g.game->raceFromGarage, 1);
        EXPECT_EQ(g.game->attractRace, 0);
        EXPECT_EQ(g.game->raceSetupPending, 1);
        // The race gets the screen's own set-up object, not a copy, so it must stay alive after
        // the menu has started the race.
        EXPECT_EQ(g.game->raceSetup, g.screen().setup);
        EXPECT_EQ(g.game->raceCar, g.screen().setup->model);
        EXPECT_EQ(g.game->state, kStateLoading);
        EXPECT_TRUE(g.game->loadingWaitsForKey());  // a chosen race shows the tip page
    }
    {
        GarageGame g;
        // Leaving without a race also goes through loading, but with the attract race and no
        // pending set-up. The pending flags are what tell the two ways apart.
        g.menu().leaveFrontEnd();
        EXPECT_EQ(g.game->raceSetupPending, 0);
        EXPECT_EQ(g.game->attractRace, 1);
        EXPECT_EQ(g.game->musicPending, 1);
        EXPECT_EQ(g.game->state, kStateLoading);
    }
}

TEST(FrontEndCheats, SequencesToggleUnlockAndAddMoney) {
    GarageGame g;
    FrontEndMenu& m = g.menu();
    KeyState k;
    // Feeds one new press and then the same keys held. The second call must add nothing to the
    // history, or a key held for two frames would break a sequence.
    auto press = [&](uint32_t bits) {
        k.prevDown = 0;
        k.down = bits;
        m.matchCheatKeys(k);
        k.prevDown = k.down;  // held: no new press
        m.matchCheatKeys(k);
    };
    auto enter = [&](std::initializer_list<int> keys) {
        for (int key : keys) press(1u << key);
    };
    // The sequences are key numbers, entered one press at a time. This one flips unlock-all, so
    // entering it again turns it off.
    enter({11, 4, 18, 7});
    EXPECT_EQ(g.game->unlockAll, 1);
    EXPECT_EQ(m.messageFrames, 40);
    EXPECT_STREQ(m.message, "CHEAT:\nUNLOCK ENABLED");
    // The history was reset: the last three keys and one more do not toggle again.
    enter({4, 18, 7});
    EXPECT_EQ(g.game->unlockAll, 1);
    enter({11, 4, 18, 7});
    EXPECT_EQ(g.game->unlockAll, 0);
    // Of several keys pressed at once the highest counts; bit 0 never does.
    enter({2, 17, 9});
    // Key 12 completes the money sequence although key 3 and bit 0 go down with it.
    press(1u << 12 | 1u << 3 | 1u);
    EXPECT_STREQ(m.message, "CHEAT:\nMORE MONEY");

    // Below the top level the cheat lifts the cash to the next level's threshold and does not add
    // to it: level 25 with 5 ends at exactly t[26]. At level 26 there is no next threshold, so
    // t[26] is added, stopping at INT32_MAX.
    const int32_t* t = g.game->careerThresholds;
    struct Case {
        int level;
        int32_t cash;
        int32_t cashAfter;
    } cases[] = {
        {24, 0, t[25]},
        {25, 5, t[26]},
        {26, 100, 100 + t[26]},
        {26, INT32_MAX - 1, INT32_MAX},  // saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g.game->profile.careerLevel = c.level;
        g.game->profile.cash = c.cash;
        // The full sequence is needed for each case, as a match resets the history.
        enter({2, 17, 9, 12});
        EXPECT_EQ(g.game->profile.cash, c.cashAfter);
        EXPECT_GE(g.game->profile.careerLevel, c.level);
    }
    // Level n runs from t[n] up to just below t[n + 1]. Cash below t[0] has no level and gives -1.
    EXPECT_EQ(careerLevelForCash(*g.game, t[0] - 1), -1);
    EXPECT_EQ(careerLevelForCash(*g.game, t[1] - 1), 0);
    EXPECT_EQ(careerLevelForCash(*g.game, t[26]), 26);
}

TEST(CarScreens, SpecRecordsPaintsCompanionsAndTheTunedPanel) {
    GarageGame g;
    FrontEndMenu& m = g.menu();
    // A model without a record shows model 6's.
    g.game->raceCar = 12;
    // Comparing addresses shows that the fallback is the table's own row, not an equal copy.
    EXPECT_EQ(&m.currentSpec(), &m.carSpecs[6]);
    g.game->raceCar = 9;
    EXPECT_EQ(m.currentSpec().name, 1576);  // the first motorbike's own row

    // Paint wraps both ways over the car's palettes and rebuilds the car at once.
    FrontEndScreen& s = g.screen();
    // Puts back the car of the set-up after the two models forced above, so that the colour screen
    // and the specs below speak of the same car.
    g.game->raceCar = s.setup->model;
    m.setScreen(FrontEndMenu::kCarColour);
    const int n = s.properties->paletteCount();
    // With a single palette, wrapping would look the same as standing still.
    ASSERT_GE(n, 2);
    s.setup->paint = 0;
    g.step(kKeyUp);
    // Up from paint 0 goes to the last palette and down from there returns to 0; with four
    // palettes that is 0, 3, 0.
    EXPECT_EQ(s.setup->paint, n - 1);
    EXPECT_EQ(s.reloadCountdown, -1);  // the display car was rebuilt in the same update
    ASSERT_TRUE(g.view().car);
    g.step(kKeyDown);
    EXPECT_EQ(s.setup->paint, 0);

    // Companions open at levels 1, 10 and 17, or all with unlock-all.
    struct Open {
        int level, companion;
        // Pairs on both sides of a limit pin it down: companion 1 is closed at level 9 and open at
        // 10.
        bool open;
    } open[] = {{0, 0, false}, {1, 0, true},   {9, 1, false},
                {10, 1, true}, {16, 2, false}, {17, 2, true}};
    for (const Open& o : open) {
        g.game->profile.careerLevel = o.level;
        EXPECT_EQ(FrontEndMenu::companionOpen(*g.game, o.companion), o.open) << o.level;
    }
    g.game->profile.careerLevel = 0;
    g.game->unlockAll = 1;
    EXPECT_TRUE(FrontEndMenu::companionOpen(*g.game, 2));
    g.game->unlockAll = 0;

    // The tuned panel: fitted parts' bonuses against the base kept while a list is open.
    ASSERT_TRUE(s.tuning);
    const CarSpec& spec = m.currentSpec();
    // Owned but not fitted parts give no bonus, so the first draw must store the plain figures of
    // the car.
    for (int& p : s.setup->parts) p = kPartOwned;
    std::vector<uint16_t> px(240 * 320);
    Surface surface(px.data(), 240, 320);
    // The base figures are worked out while drawing, so each change below needs another draw
    // before it shows in statBase.
    m.drawTunedCarSpecs(surface);
    EXPECT_EQ(m.statBase[0], spec.topSpeed);
    EXPECT_EQ(m.statBase[1], spec.zeroTo60);
    // Looks for the first part that improves both figures, so that one fitted part can prove both
    // formulas. Slots without a part are skipped.
    int fast = -1;
    for (int i = 0; i < kTuningPartCount && fast < 0; ++i)
        if (const TuningPart* p = s.tuning->part(i))
            if (p->topSpeed > 0 && p->acceleration > 0) fast = i;
    ASSERT_GE(fast, 0);
    // An open list freezes the base, which lets a newly fitted part be compared with the figures
    // from before. Closing the list lets the next draw take the part into the base.
    m.listOpen = 1;
    s.setup->parts[fast] = kPartFitted;
    m.drawTunedCarSpecs(surface);
    EXPECT_EQ(m.statBase[0], spec.topSpeed);  // kept while the list is open
    m.listOpen = 0;
    m.drawTunedCarSpecs(surface);
    const TuningPart& p = *s.tuning->part(fast);
    // Whole-number division cuts at each step, so the order of operations matters. A bonus of 10
    // on a top speed of 200 gives 10 * 25 / 100 = 2, then 200 * 102 / 100 = 204. The time to sixty
    // shrinks instead: a bonus of 10 on 60 gives 100 - 3 = 97, then 97 * 60 / 100 = 58.
    EXPECT_EQ(m.statBase[0], spec.topSpeed * (p.topSpeed * 25 / 100 + 100) / 100);
    EXPECT_EQ(m.statBase[1], (100 - p.acceleration * 38 / 100) * spec.zeroTo60 / 100);
}

TEST(CarScreens, TheShowcaseShowsEachWonCarWithOneConfirm) {
    // With won cars, the first is on show from the start, won - 1 confirms bring up the others and
    // one more leaves. For three cars the third confirm is the way out.
    for (int won = 1; won <= 3; ++won) {
        SCOPED_TRACE(won);
        GarageGame g(0, won, 3);
        FrontEndMenu& m = g.menu();
        ASSERT_EQ(m.screen, FrontEndMenu::kNewCarShowcase);
        EXPECT_EQ(g.game->raceCar, 3);
        std::vector<int> shown = {g.game->raceCar};
        for (int i = 1; i < won; ++i) {
            g.step(kConfirm);
            ASSERT_EQ(m.screen, FrontEndMenu::kNewCarShowcase);
            shown.push_back(g.game->raceCar);
        }
        EXPECT_EQ(g.game->state, kStateMenu);
        g.step(kConfirm);  // the last car seen: out to the title (not from the garage)
        EXPECT_EQ(g.game->state, kStateLoading);
        // Neighbours in the list must differ, which shows that each confirm moved on to another
        // car.
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
    }
    GarageGame g(0, 1, 0);
    // The same last confirm leads to the city select when the race was started from the garage.
    g.game->raceFromGarage = 1;
    g.step(kConfirm);
    EXPECT_EQ(g.menu().screen, FrontEndMenu::kCitySelect);
}

}  // namespace

// The title menu on a Game in the race state with the attract race: its idle spell,
// the root page's keys, blinks and cues, the options, settings and language pages,
// and the two confirmation pages.
#include "frontend/SharedMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/LanguageMenu.h"
#include "tests/frontend/TitleTestSupport.h"
#include "tools/LanguageWriter.h"

namespace {

using titletest::TitleGame;

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kQuartered = 0x39E7;  // white with each channel quartered
constexpr uint16_t kHalved = 0x7BEF;

// Rows from the top (or the bottom) of a screen of one colour that became c.
int rowsOf(const std::vector<uint16_t>& px, uint16_t c, bool fromBottom) {
    int n = 0;
    for (int r = 0; r < kScreenHeight; ++r) {
        const int y = fromBottom ? kScreenHeight - 1 - r : r;
        if (px[static_cast<size_t>(y) * kScreenWidth + 5] != c) break;
        ++n;
    }
    return n;
}

void whiteScreen() {
    std::fill(backBuffer, backBuffer + kScreenWidth * kScreenHeight, kWhite);
}

TEST(SharedMenu, IdleSpellSlidesTheBandsAwayAndLeavesTheLogo) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    struct Row {
        int32_t count;
        int top, bottom;
        bool logoOnly;
    } rows[] = {{0, 80, 28, false}, {2000, 40, 14, false}, {3999, 0, 0, false}, {4000, 0, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        g.elapsedMs = SharedMenu::kIdleMs + 1;
        m.wasIdle = 1;
        g.attractTimerMs = r.count;
        g.lastTick = gPlatform.tick;  // no time passes at the checks
        whiteScreen();
        m.dimScreen(*g.surface, true);
        const std::vector<uint16_t> dimmed = t.screen();
        EXPECT_EQ(rowsOf(dimmed, kQuartered, false), r.top);
        EXPECT_EQ(rowsOf(dimmed, kQuartered, true), r.bottom);
        EXPECT_EQ(dimmed[160 * kScreenWidth + 5], kHalved);
        EXPECT_EQ(m.attractDue(), r.logoOnly);
        // Only the logos over the race: the middle of the screen is not dimmed.
        whiteScreen();
        m.draw(*g.surface);
        EXPECT_EQ(backBuffer[200 * kScreenWidth + 5] == kWhite, r.logoOnly);
        // The title music plays only while the logo alone shows.
        t.step();
        EXPECT_EQ(g.sound.isPlaying(kSoundMusicTitle), r.logoOnly);
    }
    // The next key brings the menu back and does nothing else.
    const int selection = m.rootSelection;
    g.elapsedMs = 0;  // the race zeroes the idle time on a new key
    t.step(kKeyFire);
    EXPECT_FALSE(m.attractDue());
    EXPECT_FALSE(g.sound.isPlaying(kSoundMusicTitle));
    EXPECT_EQ(m.pendingAction, -1);
    EXPECT_EQ(m.rootSelection, selection);
    EXPECT_EQ(g.attractTimerMs, 0);
    EXPECT_EQ(t.keys().down, 0u);
    EXPECT_TRUE(t.takeCues().empty());
}

TEST(SharedMenu, AttractCountAddsTheFrameTimeOfEveryCheck) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    struct Case {
        const char* name;
        uint32_t last, now;
        int32_t added;
    } cases[] = {
        {"20 ms", 1000u << 8, 1020u << 8, 20},
        {"across the tick's wrap", 0xFFFFF000u, 0x00001000u, 32},
        {"no previous tick", 0, 5000u << 8, 0},
        {"time running backwards", 2000u << 8, 1000u << 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.elapsedMs = SharedMenu::kIdleMs + 1;
        m.wasIdle = 1;
        g.attractTimerMs = 100;
        g.lastTick = c.last;
        gPlatform.tick = c.now;
        m.attractDue();
        EXPECT_EQ(g.attractTimerMs, 100 + c.added);
        m.attractDue();  // every check adds
        EXPECT_EQ(g.attractTimerMs, 100 + 2 * c.added);
    }
    // Other pages never step aside, and keep the idle time at zero.
    m.page = kTitleOptions;
    g.elapsedMs = 40000;
    g.attractTimerMs = 5000;
    EXPECT_FALSE(m.attractDue());
    EXPECT_EQ(g.elapsedMs, 0);
}

// Whether the selection bar shows under root item `item` (its middle is amber).
bool barShown(TitleGame& t, int item) {
    std::fill(backBuffer, backBuffer + kScreenWidth * kScreenHeight, 0);
    t.menu->draw(*t.game->surface);
    const uint16_t p = backBuffer[(90 + 24 * item + 8) * kScreenWidth + 60];
    return ((p >> 11) & 31) > 16 && ((p >> 5) & 63) > 16;
}

TEST(SharedMenu, RootKeysInTheirOrderWithTheirCues) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    // Back opens the exit page, with the confirm cue; back there returns.
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleExit);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundConfirm});
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleRoot);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundBack});
    // Up from the first item wraps to the last, down from the last to the first.
    t.step(kKeyUp);
    EXPECT_EQ(m.rootSelection, 5);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundMove});
    t.step(kKeyDown);
    EXPECT_EQ(m.rootSelection, 0);
    t.step(kKeyDown);
    t.step(kKeyDown);
    t.takeCues();
    // A confirm blinks for 8 steps, the bar shown at 8, 5, 4 and 1, then the page opens.
    t.step(kKeyDigit5);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundConfirm});
    std::vector<int> shown;
    for (int i = 0; i < SharedMenu::kBlinkSteps; ++i) {
        if (barShown(t, 2)) shown.push_back(m.blinkFrames);
        t.step(kKeyDown);  // keys do nothing while the blink runs
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 5, 4, 1}));
    EXPECT_EQ(m.page, kTitleOptions);
    EXPECT_EQ(m.optionSelection, 0);

    // The quick race: no cue at the press; confirm_big when the blink ends; the race
    // restarts on the tenth step after.
    t.step(kKeySoftRight);
    m.rootSelection = 0;
    t.takeCues();
    t.step(kKeySoftLeft);
    EXPECT_TRUE(t.takeCues().empty());
    for (int i = 0; i < SharedMenu::kBlinkSteps; ++i) t.step();
    EXPECT_EQ(m.startCountdown, SharedMenu::kStartCountdownSteps);
    EXPECT_EQ(g.attractPending, 1);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundConfirmBig});
    for (int i = 1; i < SharedMenu::kStartCountdownSteps; ++i)
        EXPECT_FALSE(m.countDownStart()) << i;
    EXPECT_TRUE(m.countDownStart());
    EXPECT_FALSE(m.countDownStart());
    // While a countdown runs the root takes no keys and lets its art go.
    m.startCountdown = 3;
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleRoot);
    EXPECT_EQ(m.menuSheet, nullptr);
}

TEST(SharedMenu, OnlyTheLeftSoftKeyQuitsOrResetsTheCareer) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    for (int page : {kTitleExit, kTitleReset}) {
        SCOPED_TRACE(page);
        m.page = page;
        g.profile.cash = 5000;
        for (int key : {kKeyFire, kKeyDigit5}) {
            t.step(key);
            EXPECT_EQ(m.page, page);
            EXPECT_EQ(g.state, kStateRace);
            EXPECT_EQ(g.profile.cash, 5000);
        }
        t.step(kKeySoftLeft);
        if (page == kTitleExit) {
            EXPECT_EQ(g.state, kStateQuit);
            g.state = kStateRace;
        } else {
            EXPECT_EQ(g.profile.cash, 0);
            EXPECT_EQ(m.page, kTitleOptions);
            EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundConfirm});
        }
    }
}

TEST(SharedMenu, SoundOffIsSilentAndSoundOnPlaysTheMusic) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    m.page = kTitleOptions;
    g.profile.volume = 80;
    g.sound.play(kSoundMusicTitle, true);
    auto confirmItem0 = [&] {
        m.optionSelection = 0;
        t.step(kKeyFire);
        for (int i = 0; i < SharedMenu::kBlinkSteps; ++i) t.step();
    };
    confirmItem0();
    EXPECT_EQ(g.profile.volume, 0);
    EXPECT_EQ(g.sound.mixer().masterVolume(), 0);
    EXPECT_TRUE(t.takeCues().empty());  // everything stopped, no cue
    confirmItem0();
    EXPECT_EQ(g.profile.volume, 100);
    EXPECT_EQ(g.sound.mixer().masterVolume(), 200);
    EXPECT_EQ(t.takeCues(), (std::vector<int>{kSoundSwitchOn, kSoundMusicTitle}));
    EXPECT_EQ(m.page, kTitleOptions);
}

TEST(SharedMenu, SettingsToggleAtOnce) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    m.page = kTitleSettings;
    g.profile.useMph = 0;
    g.profile.crashCamera = 1;
    struct Step {
        int key;
        int selection;
        uint8_t mph, crash;
    } steps[] = {
        {kKeyFire, 0, 1, 1},   {kKeyLeft, 0, 0, 1}, {kKeyRight, 0, 1, 1}, {kKeyDown, 1, 1, 1},
        {kKeyDigit5, 1, 1, 0}, {kKeyDown, 0, 1, 0}, {kKeyUp, 1, 1, 0},
    };
    for (const Step& s : steps) {
        t.step(s.key);
        EXPECT_EQ(m.settingSelection, s.selection);
        EXPECT_EQ(g.profile.useMph, s.mph);
        EXPECT_EQ(g.profile.crashCamera, s.crash);
        EXPECT_EQ(m.page, kTitleSettings);
    }
    t.takeCues();
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleOptions);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundBack});
}

TEST(SharedMenu, TheActiveLanguageReloadsNothingAnotherReloadsTheTexts) {
    TitleGame t;
    Game& g = *t.game;
    SharedMenu& m = *t.menu;
    // A stand-in table shows whether the texts were loaded again.
    TextSource marker;
    marker[0] = "marker";
    ASSERT_TRUE(g.texts.parse(writeLanguageFile(textTable(marker))));
    auto choose = [&](int row) {
        m.page = kTitleOptions;
        m.optionSelection = 2;
        t.step(kKeyFire);
        for (int i = 0; i < SharedMenu::kBlinkSteps; ++i) t.step();
        ASSERT_EQ(m.page, kTitleLanguage);
        LanguageMenu* lm = AppContext::languageMenu();
        // The chooser opens on the language in use.
        EXPECT_EQ(lm->row, g.profile.language);
        lm->row = row;
        t.step(kKeyFire);
        for (int i = 0; i < LanguageMenu::kBlinkSteps + 1 && m.page == kTitleLanguage; ++i)
            t.step();
        EXPECT_EQ(m.page, kTitleOptions);
    };
    choose(0);
    EXPECT_STREQ(getText(0), "marker");
    choose(1);
    EXPECT_EQ(g.profile.language, 1);
    EXPECT_STREQ(getText(0), "Carri\xE8re");
}

TEST(LanguageMenu, RowsWrapOverTheOfferedLanguagesOnly) {
    TitleGame t;
    LanguageMenu* lm = AppContext::languageMenu();
    lm->lendArt(t.menu->selectionSheet.get(), t.menu->fontBig.get());
    KeyState& keys = t.keys();
    auto press = [&](int key) {
        keys.prevDown = 0;
        keys.down = 1u << key;
        return lm->handleKeys(keys);
    };
    lm->row = 4;
    press(kKeyDown);
    EXPECT_EQ(lm->row, 0);
    press(kKeyUp);
    EXPECT_EQ(lm->row, 4);
    press(kKeyDigit8);  // keypad 8 is down too
    EXPECT_EQ(lm->row, 0);
    EXPECT_EQ(keys.down, 0u);
    // The two Chinese rows are never drawn: their places stay as they were.
    std::fill(backBuffer, backBuffer + kScreenWidth * kScreenHeight, 0x1234);
    lm->draw(*t.game->surface);
    for (int row : {5, 6})
        for (int y = 98 + 27 * row - 10; y < 98 + 27 * row + 10; ++y)
            for (int x = 40; x < 200; ++x)
                ASSERT_EQ(backBuffer[y * kScreenWidth + x], 0x1234) << x << "," << y;
    // A choice blinks, then reports the row.
    EXPECT_FALSE(press(kKeyFire));
    int steps = 1;
    while (!press(0)) ++steps;
    EXPECT_EQ(steps, LanguageMenu::kBlinkSteps);
    t.takeCues();
    // Self-contained it plays no cues.
    lm->lendArt(nullptr, nullptr);
    EXPECT_TRUE(lm->selfContained);
    press(kKeyDown);
    press(kKeyFire);
    EXPECT_TRUE(t.takeCues().empty());
}

}  // namespace

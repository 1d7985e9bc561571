// The title menu's about and help pages: the about scroll, the help page's turning
// and cues, its header in the two forms, and what an empty page draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/SharedMenu.h"
#include "tests/frontend/TitleTestSupport.h"

namespace {

using titletest::TitleGame;

constexpr uint16_t kGround = 0x8410;

std::unique_ptr<HelpText> helpOf(const std::string& s) {
    auto h = std::make_unique<HelpText>();
    h->parse(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return h;
}

// Pixels of the rows [y0, y1) that are not c.
int changed(int y0, int y1, uint16_t c) {
    int n = 0;
    for (int i = y0 * kScreenWidth; i < y1 * kScreenWidth; ++i) n += backBuffer[i] != c;
    return n;
}

void drawHelpOnGround(TitleGame& t, bool widget) {
    std::fill(backBuffer, backBuffer + kScreenWidth * kScreenHeight, kGround);
    t.menu->drawHelp(*t.game->surface, widget);
}

TEST(SharedMenuHelp, AboutScrollRestartsPastTheEndDownDoublesUpStopsAtZero) {
    using namespace std::string_literals;
    TitleGame t;
    SharedMenu& m = *t.menu;
    m.page = kTitleAbout;
    const std::string text = "*A\0*B\0*C\0*D\0e\0f\0g\0"s;  // 100 pixels high
    m.about = std::make_unique<AboutText>();
    m.about->parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kScreenHeight);
    for (int i = 0; i < 312; ++i) t.step();
    EXPECT_EQ(m.about->scroll, 312 * 256);
    t.step();  // the step past 312 pixels starts again from below
    EXPECT_EQ(m.about->scroll, 0);
    constexpr uint32_t kDown = 1u << kKeyDown, kUp = 1u << kKeyUp;
    t.step(0, kDown);
    t.step(0, kDown | kUp);  // down wins
    EXPECT_EQ(m.about->scroll, 4 * 256);
    for (int i = 0; i < 6; ++i) t.step(0, kUp);
    EXPECT_EQ(m.about->scroll, 0);
    // Back frees the text.
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleRoot);
    EXPECT_EQ(m.about, nullptr);
    EXPECT_EQ(t.takeCues(), std::vector<int>{kSoundBack});
}

TEST(SharedMenuHelp, PagesTurnOncePerPressWithTheMoveCue) {
    using namespace std::string_literals;
    TitleGame t;
    SharedMenu& m = *t.menu;
    m.page = kTitleHelp;
    m.help = helpOf("%%One\0a\0%L%Wide\0%P%Two\0b\0"s);
    struct Step {
        int key;
        uint32_t held;
        int number;
        bool cue;
    } steps[] = {
        {kKeyRight, 0, 1, true},    {0, 1u << kKeyRight, 1, false},  // held: one page only
        {kKeyRight, 0, 0, true},    {kKeyLeft, 0, 1, true},
        {kKeySoftLeft, 0, 0, true}, {kKeyDigit6, 0, 1, true},  // keypad 6 is right
        {kKeyUp, 0, 1, false},
    };
    for (const Step& s : steps) {
        t.step(s.key, s.held);
        EXPECT_EQ(m.help->pageNumber, s.number);
        EXPECT_EQ(!t.takeCues().empty(), s.cue);
        EXPECT_EQ(t.keys().down, 0u);
    }
    // Nothing to turn to: no cue, no move.
    m.help = helpOf("%L%only hidden"s);
    t.step(kKeyRight);
    EXPECT_TRUE(t.takeCues().empty());
    t.step(kKeySoftRight);
    EXPECT_EQ(m.page, kTitleRoot);
    EXPECT_EQ(m.help, nullptr);
}

TEST(SharedMenuHelp, HeaderOnlyWithPagesToCountBoxedFormAlways) {
    using namespace std::string_literals;
    TitleGame t;
    SharedMenu& m = *t.menu;
    const uint16_t quarter = (kGround >> 2) & 0x39E7;
    // The header sits between the title and the window (rows 40..58).
    m.help = helpOf("%%One\0a\0"s);
    drawHelpOnGround(t, false);
    EXPECT_EQ(changed(42, 58, quarter), 0);
    m.help = helpOf("%%One\0a\0%%Two\0b\0"s);
    drawHelpOnGround(t, false);
    EXPECT_GT(changed(42, 58, quarter), 100);
    // The boxed form: a black box with its border, and the header inside it at 45.
    m.help = helpOf("%%One\0a\0"s);
    drawHelpOnGround(t, true);
    EXPECT_EQ(backBuffer[40 * kScreenWidth + 100], 0xF500);
    EXPECT_GT(changed(45, 60, 0), 100);
    EXPECT_EQ(backBuffer[30 * kScreenWidth + 100], kGround);  // nothing drawn above the box
}

TEST(SharedMenuHelp, APageWithoutLinesDrawsNoBody) {
    using namespace std::string_literals;
    TitleGame t;
    SharedMenu& m = *t.menu;
    const uint16_t half = (kGround & 0xF7DE) >> 1;
    for (const std::string& text : {"%%"s, "no page at all"s, "%L%hidden\0x\0"s}) {
        SCOPED_TRACE(text);
        m.help = helpOf(text);
        drawHelpOnGround(t, false);
        EXPECT_EQ(changed(82, 290, half), 0);
    }
    // With a line, the body shows.
    m.help = helpOf("%%Title\0line\0"s);
    drawHelpOnGround(t, false);
    EXPECT_GT(changed(82, 290, half), 100);
}

}  // namespace

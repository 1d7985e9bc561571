// The captions that replace the HUD: the letterbox bars and their text, and the news
// helicopter's screen over its filming time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "tests/race/HudFixture.h"
#include "tools/LanguageWriter.h"

namespace {

using hudtest::HudFixture;

constexpr uint16_t kBackdrop = 0x39E7;

TEST_F(HudFixture, LetterboxOpensShowsItsTextAndCloses) {
    // Duration 40: the bars open over steps 0..8 and close over 32..40; the text only
    // while they are fully open.
    for (int32_t t = -1; t <= 41; ++t) {
        SCOPED_TRACE(t);
        fill(kBackdrop);
        hud->drawLetterboxCaption(*surface, t, 40, "BUSTED", false, 0, 0, kW, kH);
        int bar = 0;
        while (bar < kH / 2 && at(0, bar) == 0) ++bar;
        const int want = t <= 8       ? std::max(0, 50 * t / 9)
                         : 40 < t + 9 ? std::max(0, 50 * (40 - t) / 9)
                                      : 50;
        EXPECT_EQ(bar, want);
        EXPECT_EQ(at(0, kH - 1) == 0, want > 0);
        int text = 0;
        for (int y = kH - 50; y < kH; ++y)
            for (int x = 0; x < kW; ++x) text += at(x, y) != 0 && at(x, y) != kBackdrop;
        EXPECT_EQ(text > 0, t >= 9 && t <= 31);
    }
    // With the nitro bar the text stands in the top bar and the bar is drawn.
    fill(kBackdrop);
    hud->drawLetterboxCaption(*surface, 20, 40, "TAKEDOWN!", true, 2304, 1, kW, kH);
    int top = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < kW; ++x) top += at(x, y) != 0;
    EXPECT_GT(top, 50);
    EXPECT_GT(changed(0, kH - 5, 160, kH, 0), 100);
    EXPECT_EQ(changed(0, kH - 45, kW, kH - 5, 0), 0);
}

TEST_F(HudFixture, ReporterScreenFollowsItsTime) {
    SpriteBank& bank = *hud->reporterBank;
    const struct {
        int32_t t;
        std::vector<int> top;
        int bottom;
    } cases[] = {
        {0, {3}, 2},    {2, {3}, 2},       {4, {4}, 17},   {6, {5}, 18},      {8, {6}, 19},
        {10, {10}, 24}, {12, {1}, 24},     {16, {10}, 24}, {17, {9, 12}, 24}, {18, {9, 11}, 24},
        {20, {9}, 24},  {21, {9, 11}, 24}, {639, {9}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        fill(kBackdrop);
        hud->drawReporterOverlay(*surface, texts, 5, c.t, kW, kH);
        std::vector<uint16_t> want(kW * kH, kBackdrop);
        Surface s(want.data(), kW, kH);
        s.drawRect(0, 0, kW, 40, 0, kNoColour);
        s.drawRect(0, kH - 40, kW, 40, 0, kNoColour);
        for (int sprite : c.top) bank.drawSprite(s, kW / 2, 0, sprite);
        bank.drawSprite(s, kW / 2, kH - 38, c.bottom);
        SpriteBank& font = *hud->yellowFont->bank;
        font.drawText(s, kW / 2, kH - 40, texts.get(1430), kSpriteCentreX);
        font.drawText(s, kW / 2, kH - 25, "TOKYO", kSpriteCentreX);
        EXPECT_EQ(pixels, want);
    }
}

TEST_F(HudFixture, ReporterCityNameIsCappedAndInCapitals) {
    // A language file whose city name is 150 letters long: the first 100 are shown,
    // in capitals; a city past the table shows no name.
    std::vector<std::string> table(1431);
    table[1263] = std::string(120, 'a') + std::string(30, 'b');
    table[1430] = "On air";
    LanguageTexts odd;
    ASSERT_TRUE(odd.parse(writeLanguageFile(table)));
    SpriteBank& font = *hud->yellowFont->bank;
    for (int32_t city : {0, 6, -1}) {
        SCOPED_TRACE(city);
        fill(kBackdrop);
        hud->drawReporterOverlay(*surface, odd, city, 30, kW, kH);
        std::vector<uint16_t> want(kW * kH, kBackdrop);
        Surface s(want.data(), kW, kH);
        s.drawRect(0, 0, kW, 40, 0, kNoColour);
        s.drawRect(0, kH - 40, kW, 40, 0, kNoColour);
        hud->reporterBank->drawSprite(s, kW / 2, 0, 9);
        hud->reporterBank->drawSprite(s, kW / 2, kH - 38, 24);
        font.drawText(s, kW / 2, kH - 40, "On air", kSpriteCentreX);
        if (city == 0)
            font.drawText(s, kW / 2, kH - 25, std::string(100, 'A').c_str(), kSpriteCentreX);
        EXPECT_EQ(pixels, want);
    }
}

}  // namespace

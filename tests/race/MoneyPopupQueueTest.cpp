// The money pop-ups: merging, the second slot, dropping the oldest, the life of one
// pop-up, and where its glyphs land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/RawImage.h"
#include "race/MoneyPopupQueue.h"
#include "tests/race/HudFixture.h"

namespace {

using hudtest::HudFixture;

// One scripted step. A push reads both numbers, as amount and multiplier; an update reads only a,
// so its b is just a filler.
struct Op {
    char kind;  // 'p' push (a, b), 'u' update a frames
    int32_t a, b;
};

// What one surviving pop-up must hold. The counter is the number of frames left in its current
// phase.
struct Want {
    int32_t state, amount, multiplier, entering, counter;
};

struct Case {
    const char* name;
    std::vector<Op> ops;
    std::vector<Want> popups;  // oldest first
};

// Unscoped names, so that the states convert to the int32_t field of Want in the table.
enum { kIdle = MoneyPopup::kIdle, kShine = MoneyPopup::kShining, kMove = MoneyPopup::kMoving };

// A pop-up lives 40 updates: 10 entering, 20 shining and 10 leaving. Entering and leaving share
// the moving state and are told apart by the entering field. So 15 updates leave a shining counter
// of 20 - 5 = 15, and 32 a leaving one of 10 - 2 = 8. A merge restarts a shining counter at 20 but
// keeps an entering one, at 7 after 3 updates. In the three-push case the last multiplier equals
// the oldest one's, yet the amounts are not added: the oldest goes and the newcomer starts afresh.
const Case kCases[] = {
    {"a gain enters from below", {{'p', 100, 1}}, {{kMove, 100, 1, 1, 10}}},
    {"it still enters after 9 frames", {{'p', 100, 1}, {'u', 9, 0}}, {{kMove, 100, 1, 1, 1}}},
    {"and shines from the 10th", {{'p', 100, 1}, {'u', 10, 0}}, {{kShine, 100, 1, 0, 20}}},
    {"shines through the 29th", {{'p', 100, 1}, {'u', 29, 0}}, {{kShine, 100, 1, 0, 1}}},
    {"leaves from the 30th", {{'p', 100, 1}, {'u', 30, 0}}, {{kMove, 100, 1, 0, 10}}},
    {"is still leaving at the 39th", {{'p', 100, 1}, {'u', 39, 0}}, {{kMove, 100, 1, 0, 1}}},
    {"and is gone at the 40th", {{'p', 100, 1}, {'u', 40, 0}}, {}},
    {"the same multiplier merges into a shining one and restarts it",
     {{'p', 100, 1}, {'u', 15, 0}, {'p', 50, 1}},
     {{kShine, 150, 1, 0, 20}}},
    {"it merges into an entering one too",
     {{'p', 100, 2}, {'u', 3, 0}, {'p', 50, 2}},
     {{kMove, 150, 2, 1, 7}}},
    {"but not into a leaving one",
     {{'p', 100, 1}, {'u', 32, 0}, {'p', 50, 1}},
     {{kMove, 100, 1, 0, 8}, {kMove, 50, 1, 1, 10}}},
    {"another multiplier takes the second slot",
     {{'p', 100, 1}, {'u', 15, 0}, {'p', 50, 2}},
     {{kShine, 100, 1, 0, 15}, {kMove, 50, 2, 1, 10}}},
    {"a third drops the oldest at once",
     {{'p', 100, 1}, {'p', 200, 2}, {'p', 300, 1}},
     {{kMove, 200, 2, 1, 10}, {kMove, 300, 1, 1, 10}}},
    {"a loss never merges",
     {{'p', 100, 1}, {'u', 15, 0}, {'p', -50, 1}},
     {{kShine, 100, 1, 0, 15}, {kMove, -50, 1, 1, 10}}},
    {"nor does a gain merge into a loss",
     {{'p', -50, 1}, {'u', 15, 0}, {'p', 20, 1}},
     {{kShine, -50, 1, 0, 15}, {kMove, 20, 1, 1, 10}}},
    {"two large gains saturate instead of wrapping",
     {{'p', 2000000000, 1}, {'u', 12, 0}, {'p', 2000000000, 1}},
     {{kShine, INT32_MAX, 1, 0, 20}}},
};

TEST_F(HudFixture, MoneyPopupSequences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new queue for each case, so that no pop-up is left over from the one before.
        MoneyPopupQueue q(kW, &texts);
        RawImage screen(pixels.data(), kW, kH);
        for (const Op& op : c.ops) {
            if (op.kind == 'p') q.push(op.a, op.b);
            for (int i = 0; op.kind == 'u' && i < op.a; ++i) q.update(screen);
        }
        // Asserted before the slots are read: with a wrong count the comparisons below would read
        // slots that hold no expected pop-up.
        ASSERT_EQ(q.count, static_cast<int32_t>(c.popups.size()));
        for (size_t k = 0; k < c.popups.size(); ++k) {
            const MoneyPopup& p = q.slot(static_cast<int>(k));
            const Want& w = c.popups[k];
            EXPECT_EQ(p.state, w.state) << k;
            EXPECT_EQ(p.amount, w.amount) << k;
            EXPECT_EQ(p.multiplier, w.multiplier) << k;
            EXPECT_EQ(p.entering, w.entering) << k;
            EXPECT_EQ(p.counter, w.counter) << k;
        }
    }
}

// The glyphs of a text laid right to left from the right edge, the sign first.
std::vector<uint16_t> expectedGlyphs(const StripImage& font,
                                     const std::vector<int>& framesLeftToRight, int row, int width,
                                     int height, uint16_t background) {
    std::vector<uint16_t> px(static_cast<size_t>(width) * height, background);
    RawImage screen(px.data(), width, height);
    // The last glyph ends 4 pixels short of the right edge, and the others are placed leftwards
    // from it.
    int x = width - font.frameWidth - 4;
    for (size_t i = framesLeftToRight.size(); i-- > 0;) {
        // A gap draws nothing, but x still steps below, so it is as wide as a glyph.
        if (framesLeftToRight[i] >= 0)
            font.drawFrameBlended(screen, framesLeftToRight[i], x, row, 7);
        x -= font.frameWidth;
    }
    return px;
}

TEST_F(HudFixture, MoneyPopupGlyphsAndTheirPlaces) {
    MoneyPopupQueue q(kW, &texts);
    ASSERT_GT(q.font->frameWidth, 0);
    // The rows show the frame numbering: 0 to 9 are the digits, 10 the dollar, 11 the minus, 12
    // the plus, 13 the x and 16 the comma. A multiplier of 1 is not written. The last amount has
    // the magnitude 2147483648, one more than int32_t can hold.
    struct Shown {
        int32_t amount, multiplier;
        std::vector<int> frames;  // sign first; -1 a gap
    } shown[] = {
        {-500, 1, {11, 10, 5, 0, 0}},                // the minus and "$500"
        {1250, 2, {12, 10, 1, 16, 2, 5, 0, 13, 2}},  // "+$1,250x2"
        {INT32_MIN, 1, {11, 10, 2, 16, 1, 4, 7, 16, 4, 8, 3, 16, 6, 4, 8}},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.amount);
        MoneyPopup p;
        p.amount = s.amount;
        p.multiplier = s.multiplier;
        fill(0x1082);
        RawImage screen(pixels.data(), kW, kH);
        p.drawGlyphs(screen, *q.font, &texts, 60, 7, false);
        // The whole screen is compared, so a stray pixel anywhere fails as well as a misplaced
        // glyph.
        EXPECT_EQ(pixels, expectedGlyphs(*q.font, s.frames, 60, kW, kH, 0x1082));
    }
    // French money puts a space before the dollar: the space is a gap.
    LanguageTexts french;
    ASSERT_TRUE(loadLanguage(1, french));  // French
    MoneyPopup p;
    p.amount = 75;
    p.multiplier = 1;
    fill(0x1082);
    RawImage screen(pixels.data(), kW, kH);
    p.drawGlyphs(screen, *q.font, &french, 60, 7, false);
    EXPECT_EQ(pixels, expectedGlyphs(*q.font, {12, 7, 5, -1, 10}, 60, kW, kH, 0x1082));
}

TEST_F(HudFixture, MoneyPopupNearTheBottomAdvancesUndrawn) {
    MoneyPopupQueue q(kW, &texts);
    std::vector<uint16_t> low(kW * 83, 0x1082);  // row 75 + 9 reaches past the bottom
    RawImage screen(low.data(), kW, 83);
    q.push(300, 1);
    for (int i = 0; i < 15; ++i) q.update(screen);
    EXPECT_EQ(q.slot(0).state, MoneyPopup::kShining);
    // The 10th update set the counter to 20 and five more took it to 15, just as on a screen where
    // the pop-up fits.
    EXPECT_EQ(q.slot(0).counter, 15);
    for (uint16_t p : low) ASSERT_EQ(p, 0x1082);
    // On a full screen the same pop-up is drawn, shining, at row 75.
    MoneyPopupQueue shown(kW, &texts);
    RawImage full(pixels.data(), kW, kH);
    shown.push(300, 1);
    for (int i = 0; i < 14; ++i) shown.update(full);
    // Wipes what the first 14 updates drew, so that the checks see the 15th frame alone.
    fill(0x1082);
    shown.update(full);
    EXPECT_GT(changed(150, 75, kW, 84, 0x1082), 20);
    EXPECT_EQ(changed(0, 84, kW, kH, 0x1082), 0);
}

}  // namespace

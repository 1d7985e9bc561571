#pragma once
// The money amounts won or lost in a race: each slides in at the right edge, shines,
// and slides out. Two at most are shown; a gain of the same multiplier as the newest
// one merges into it. Fed by the race's reward events, drawn once per HUD frame.
#include <cstdint>
#include <memory>

#include "gfx/SmallFont.h"

class LanguageTexts;
class RawImage;

struct MoneyPopup {
    enum State : int32_t { kIdle = 0, kShining = 1, kLeaving = 2, kMoving = 3 };
    static constexpr int32_t kEnterFrom = 100, kRow = 75, kLeaveTo = 50;
    static constexpr int32_t kMoveFrames = 10, kShineFrames = 20;
    static constexpr int32_t kRowHeight = 9;  // the next shown pop-up sits this much lower

    int32_t state = kIdle;
    int32_t amount = 0;
    int32_t multiplier = 0;  // 2 adds "x2"
    int32_t counter = 0;     // frames left in the state
    int32_t y = 0;           // current row while moving
    int32_t targetY = 0;
    int32_t bandX = 0;  // the shine band's screen column
    uint8_t entering = 0;

    // Shows a (new or merged) amount: a shining pop-up shines again; any other
    // enters from below, or goes on moving from where it is.
    void start(int32_t amount, int32_t multiplier, int32_t screenWidth);
    // One frame of a moving pop-up: its row steps toward the target and it fades.
    void draw(RawImage& screen, const StripImage& font, const LanguageTexts* texts);
    // The amount's glyphs at row y in the given look (a blend mode, or the shine).
    void drawGlyphs(RawImage& screen, const StripImage& font, const LanguageTexts* texts,
                    int32_t row, int mode, bool shining) const;
};

class MoneyPopupQueue {
  public:
    static constexpr int kFontFrames = 17;

    // Loads the small money font ("moneyfontsmall.rle"); texts (may be null) give
    // the money format of the language.
    MoneyPopupQueue(int32_t screenWidth, const LanguageTexts* texts);
    // With a font of the caller's.
    MoneyPopupQueue(std::unique_ptr<StripImage> font, int32_t screenWidth,
                    const LanguageTexts* texts);

    void push(int32_t amount, int32_t multiplier);
    void update(RawImage& screen);

    MoneyPopup& slot(int k) { return slots[(head + k) & 1]; }

    int32_t slide = 0;  // extra downward offset of the shown rows, back to 0 by one a frame
    int32_t head = 0;
    int32_t count = 0;
    MoneyPopup slots[2];
    std::unique_ptr<StripImage> font;
    int32_t screenWidth;
    const LanguageTexts* texts;
};

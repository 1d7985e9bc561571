/*
 * Keeps the money pop-ups in a two-slot ring and draws them with a strip font, right-aligned at
 * the screen's edge. push() merges a gain into the newest entry or starts a slot, dropping the
 * oldest when both are taken. update() moves the entries present on by one step, from moving in
 * through shining to moving out, and draws them in their new state. A pop-up that starts to leave
 * adds a row height to slide, which later calls take off again one by one, so the rows below glide
 * up.
 */
#include "race/MoneyPopupQueue.h"

#include <string>

#include "app/LanguageTexts.h"
#include "gfx/FixedMath.h"
#include "gfx/RawImage.h"

namespace {

constexpr const char* kFontPath = "textures\\interf\\hud\\moneyfontsmall.rle";

// Frames of the small money font.
enum MoneyGlyph : int {
    kDollar = 10,
    kMinus = 11,
    kPlus = 12,
    kTimes = 13,
    kDot = 15,
    kComma = 16
};

int glyphOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case '$':
            return kDollar;
        case ',':
            return kComma;
        case '.':
            return kDot;
        case 'x':
            return kTimes;
        default:
            return -1;  // a space, '/' or a sign the strip lacks: a gap
    }
}

// The language's money text of |amount|: the format of the amount with its sign
// (and the space after it) taken off, so the most negative amount needs no case.
std::string moneyText(const LanguageTexts* texts, int32_t amount, int32_t multiplier) {
    static const LanguageTexts kNoTexts;
    std::string s = formatMoney(texts ? *texts : kNoTexts, amount);
    // Only a leading minus is stripped, since drawGlyphs() draws the sign itself from the amount.
    if (amount < 0 && !s.empty() && s[0] == '-') {
        s.erase(0, 1);
        if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    }
    if (multiplier == 2) s += "x2";
    return s;
}

}  // namespace

void MoneyPopup::start(int32_t newAmount, int32_t newMultiplier, int32_t screenWidth) {
    amount = newAmount;
    multiplier = newMultiplier;
    // A shining pop-up already gets the target row and the cleared entering flag of its departure,
    // because update() sets neither when the shine ends.
    if (state == kShining) {
        counter = kShineFrames;
        targetY = kLeaveTo;
        entering = 0;
    } else {
        // A pop-up already moving keeps its row and its frames left, so one turned back does not
        // jump to the entry row.
        if (state != kMoving) {
            y = kEnterFrom;
            state = kMoving;
            counter = kMoveFrames;
        }
        entering = 1;
        targetY = kRow;
    }
    bandX = screenWidth - 74;
}

void MoneyPopup::drawGlyphs(RawImage& screen, const StripImage& font, const LanguageTexts* texts,
                            int32_t row, int mode, bool shining) const {
    if (font.frameWidth <= 0) return;
    const std::string text = moneyText(texts, amount, multiplier);
    // Glyphs go from right to left, which keeps text of any length right-aligned; the 64-bit
    // column can run past the left edge without wrapping.
    int64_t x = int64_t{screen.width} - font.frameWidth - 4;
    auto put = [&](int frame) {
        if (frame >= 0 && x > INT32_MIN && x < INT32_MAX) {
            if (shining)
                font.drawFrameHighlighted(screen, frame, static_cast<int32_t>(x), row, bandX);
            else
                font.drawFrameBlended(screen, frame, static_cast<int32_t>(x), row, mode);
        }
        x -= font.frameWidth;
    };
    for (size_t i = text.size(); i-- > 0;) put(glyphOf(text[i]));
    put(amount < 0 ? kMinus : kPlus);
}

void MoneyPopup::draw(RawImage& screen, const StripImage& font, const LanguageTexts* texts) {
    // Dividing the remaining way by the frames left lands exactly on the target when counter is 1.
    // On entry update() has lowered counter to 9 by the first draw: 100 + (75 - 100) / 9 gives 98,
    // and the ninth draw reaches 75.
    if (counter != 0) y = saturate32(int64_t{y} + (int64_t{targetY} - y) / counter);
    const int64_t d = int64_t{y} - targetY;
    int mode = d > 32 ? 7 : static_cast<int>(floorShift(d, 2));
    // Entering at row 98 gives 23 >> 2 = 5 and so mode 2, rising to 7 at the target; leaving runs
    // down to 0 instead.
    if (entering) mode = 7 - mode;
    if (int64_t{y} + kRowHeight >= screen.height) return;
    drawGlyphs(screen, font, texts, y, mode, false);
}

MoneyPopupQueue::MoneyPopupQueue(int32_t width, const LanguageTexts* languageTexts)
    : MoneyPopupQueue(std::make_unique<StripImage>(kFontPath, kFontFrames), width, languageTexts) {}

// Takes ownership of the font. It may be null: update() then runs the states without drawing.
MoneyPopupQueue::MoneyPopupQueue(std::unique_ptr<StripImage> stripFont, int32_t width,
                                 const LanguageTexts* languageTexts)
    : font(std::move(stripFont)), screenWidth(width), texts(languageTexts) {}

void MoneyPopupQueue::push(int32_t amount, int32_t multiplier) {
    if (amount > 0 && count > 0) {
        MoneyPopup& newest = slot(count - 1);
        const bool showing = newest.state == MoneyPopup::kShining ||
                             (newest.state == MoneyPopup::kMoving && newest.entering);
        if (newest.amount > 0 && showing && newest.multiplier == multiplier) {
            // The sum saturates: two large gains must not wrap round to a loss.
            newest.start(saturate32(int64_t{newest.amount} + amount), multiplier, screenWidth);
            return;
        }
    }
    // Moving head on turns the oldest pop-up's slot into slot 1, which start() reuses together
    // with the state it was in.
    if (count == 2) {
        head = (head + 1) & 1;
        count = 1;
    }
    slot(count).start(amount, multiplier, screenWidth);
    ++count;
}

void MoneyPopupQueue::update(RawImage& screen) {
    if (slide != 0) --slide;
    int32_t row = slide + MoneyPopup::kRow;
    bool anyShining = false;
    // head and count can change inside the loop, so the walk uses copies taken before it.
    const int32_t present = count, first = head;
    for (int32_t k = 0; k < present; ++k) {
        MoneyPopup& p = slots[(first + k) & 1];
        if (p.state == MoneyPopup::kShining) {
            // kLeaving lasts only until the switch below in the same call, so push() does not meet
            // it.
            if (--p.counter <= 0) p.state = MoneyPopup::kLeaving;
        } else if (p.state == MoneyPopup::kMoving) {
            if (--p.counter <= 0) {
                if (p.entering) {
                    p.state = MoneyPopup::kShining;
                    p.start(p.amount, p.multiplier, screenWidth);
                } else {
                    p.state = MoneyPopup::kIdle;
                }
            }
        }
        switch (p.state) {
            case MoneyPopup::kIdle:
                head = (head + 1) & 1;
                --count;
                break;
            case MoneyPopup::kShining:
                anyShining = true;
                if (font && int64_t{row} + MoneyPopup::kRowHeight < screen.height)
                    p.drawGlyphs(screen, *font, texts, row, 7, true);
                p.bandX = saturate32(int64_t{p.bandX} + 6);
                row += MoneyPopup::kRowHeight;
                break;
            case MoneyPopup::kLeaving:
                p.state = MoneyPopup::kMoving;
                p.counter = MoneyPopup::kMoveFrames;
                // The row shown until now is where the way out starts. The added slide keeps a
                // shining pop-up below in place: it stood at 84, is drawn at 84 again, and moves
                // to 83 in the next call.
                p.y = row;
                if (count > 0) {
                    slide += MoneyPopup::kRowHeight;
                    row += MoneyPopup::kRowHeight;
                }
                if (font) p.draw(screen, *font, texts);
                break;
            default:
                if (font) p.draw(screen, *font, texts);
                break;
        }
    }
    // With nothing shining there is no row to glide, and the next pop-up to shine starts at kRow.
    if (!anyShining) slide = 0;
}

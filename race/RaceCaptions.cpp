// The nitro bar and the two full-frame captions that replace the HUD for a while:
// the news helicopter's screen and the letterbox of crashes, arrests and takedowns.
#include <algorithm>
#include <string>

#include "app/LanguageTexts.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "race/RaceHud.h"

namespace {

// Both ends are included. Each table's spans join without gap or overlap, so one sprite shows at a
// time up to step 999.
struct Span {
    int32_t from, to, sprite;
};

// The reporter screen's sprites over the filming time.
constexpr Span kTopSprites[] = {{0, 2, 3},   {3, 4, 4},   {5, 6, 5},    {7, 8, 6},
                                {9, 10, 10}, {11, 12, 1}, {13, 16, 10}, {17, 999, 9}};
constexpr Span kBottomSprites[] = {{0, 2, 2}, {3, 4, 17}, {5, 6, 18}, {7, 8, 19}, {9, 999, 24}};

// Height of the reporter screen's black bars.
constexpr int32_t kBarHeight = 40;
// Height of a fully open letterbox bar; the caption text waits until exactly this height is
// reached.
constexpr int32_t kCaptionBar = 50;
constexpr size_t kCityNameLength = 100;

}  // namespace

void RaceHud::drawNitroBar(Surface& surface, int32_t gauge, int32_t raceSteps, int32_t height) {
    // Both frame widths are read below, so a bank with fewer than two frames draws nothing.
    if (!nitroBank || nitroBank->frames.size() < 2) return;
    nitroBank->drawSprite(surface, 0, height - 5, 0);
    // Steps through sprites 1 to 8, one per race step, with 8 standing in for a remainder of 0.
    const int sprite = (raceSteps & 7) == 0 ? 8 : (raceSteps & 7);
    const int64_t x =
        int64_t{gauge} * nitroBank->frames[0].width / 2304 - nitroBank->frames[1].width;
    // The column grows with the gauge: with frames 320 and 20 wide, a gauge of 1152 gives 160 - 20
    // = 140, and 2304 gives 300, where the second frame's width ends level with the first's.
    nitroBank->drawSprite(surface, saturate32(x), height - 5, sprite);
}

// Draws back to front: bars, sprites, then text. A missing sprite bank or font drops only its own
// part, so the black bars always appear.
void RaceHud::drawReporterOverlay(Surface& surface, const LanguageTexts& texts, int32_t raceCity,
                                  int32_t t, int32_t width, int32_t height) {
    surface.drawRect(0, 0, width, kBarHeight, 0, kNoColour);
    surface.drawRect(0, height - kBarHeight, width, kBarHeight, 0, kNoColour);
    if (reporterBank) {
        for (const Span& s : kTopSprites)
            if (t >= s.from && t <= s.to) reporterBank->drawSprite(surface, width / 2, 0, s.sprite);
        for (const Span& s : kBottomSprites)
            if (t >= s.from && t <= s.to)
                reporterBank->drawSprite(surface, width / 2, height - 38, s.sprite);
        // A flicker over the last top sprite in a cycle of five steps: remainders 1 and 3 show
        // sprite 11, 2 shows 12, and 0 and 4 show neither. It begins at t = 17 with sprite 12.
        if (t > 16) {
            const int32_t m = t % 5;
            if (m == 1 || m == 3) reporterBank->drawSprite(surface, width / 2, 0, 11);
            if (m == 2) reporterBank->drawSprite(surface, width / 2, 0, 12);
        }
    }
    if (!yellowFont) return;
    SpriteBank& font = *yellowFont->bank;
    // Palette and spacing are set in the shared bank and not put back, so other text drawn with
    // this font must set its own.
    font.currentPalette = 1;
    font.letterSpacing = -1;
    font.drawText(surface, width / 2, height - kBarHeight, texts.get(hudtext::kLiveFrom),
                  kSpriteCentreX);
    // The city's name in capitals (the language file is outside input: any length).
    std::string city =
        raceCity >= 0 && raceCity < 6 ? texts.get(hudtext::kCityNames[raceCity]) : "";
    if (city.size() > kCityNameLength) city.resize(kCityNameLength);
    // Only plain a to z change; bytes of accented letters pass through as they are.
    for (char& c : city)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    font.drawText(surface, width / 2, height - 25, city.c_str(), kSpriteCentreX);
}

void RaceHud::drawLetterboxCaption(Surface& surface, int32_t t, int32_t duration, const char* text,
                                   bool withNitroBar, int32_t gauge, int32_t raceSteps,
                                   int32_t width, int32_t height) {
    // The bars open over the first 9 steps and close over the last 9.
    int64_t h = kCaptionBar;
    // Step 4 gives 50 * 4 / 9 = 22 and step 8 gives 44; step 9 is the first at full height. With a
    // duration of 60 the closing starts at step 52, again with 44, and reaches 0 at step 60. Later
    // steps go negative and draw no bars.
    if (t <= 8)
        h = int64_t{kCaptionBar} * t / 9;
    else if (int64_t{duration} < int64_t{t} + 9)
        h = int64_t{kCaptionBar} * (int64_t{duration} - t) / 9;
    if (h > 0) {
        const int32_t bar = static_cast<int32_t>(std::min<int64_t>(h, kCaptionBar));
        surface.drawRect(0, 0, width, bar, 0, kNoColour);
        surface.drawRect(0, height - bar, width, bar, 0, kNoColour);
    }
    // Text shows only between fully open bars, so it never spills out of one that is still moving.
    const bool showText = text && h == kCaptionBar && yellowFont;
    if (showText) {
        SpriteBank& font = *yellowFont->bank;
        font.currentPalette = 1;
        font.letterSpacing = -1;
        // The nitro bar takes the bottom of the screen, so the text then moves to the middle of
        // the upper bar.
        font.drawText(surface, width / 2, withNitroBar ? 25 : height - 25, text,
                      kSpriteCentreX | kSpriteCentreY);
    }
    // Drawn last, or the lower black bar would cover it.
    if (withNitroBar) drawNitroBar(surface, gauge, raceSteps, height);
}

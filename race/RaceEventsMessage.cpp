// The race-event message of the HUD: drawn here, beside the HUD, for the events'
// message ring (world/RaceEvents.h).
#include <algorithm>
#include <string>

#include "app/LanguageTexts.h"
#include "gfx/FixedMath.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "race/RaceHud.h"
#include "world/RaceEvents.h"

void RaceEvents::drawMessage(Surface& surface, SpriteBank& font, const LanguageTexts& texts,
                             int32_t duelGap, bool overlayOpen) {
    if (messagePending == 0) return;
    const int32_t id = messages[messageHead & (kMessageRing - 1)];
    // The text comes from the language file, whatever its length: drawn where it
    // lies, or, with the duel's gap added, as a string of its own.
    const char* text = texts.get(id);
    std::string withGap;
    if (id == hudtext::kDuelGap) {
        withGap = std::string(text) + ": " + std::to_string(duelGap);
        text = withGap.c_str();
    }
    font.measureText(text, nullptr);
    const uint64_t w = static_cast<uint16_t>(std::max<int16_t>(font.measuredWidth, 0));
    uint64_t offset = 0;
    if (messageAge > 25) offset = w * (messageAge - 25) / 5;
    if (messageAge < 5) offset = w * (5 - messageAge) / 5;
    const int32_t screenWidth = surface.screenWidth ? *surface.screenWidth : surface.width;
    font.letterSpacing = -3;
    const int64_t x = std::min<int64_t>(
        static_cast<int64_t>(std::min<uint64_t>(offset, INT32_MAX)) + screenWidth - 6, INT32_MAX);
    font.drawText(surface, static_cast<int32_t>(x), 42, text, kSpriteRight);
    if (!overlayOpen) ++messageAge;
}

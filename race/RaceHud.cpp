/*
 * Loads the race display's sprites, strips and fonts, and draws one frame of it from a HudView.
 * loadResources has to run first; the drawing parts test for their main bank or font and leave
 * their piece out when it is null. draw fixes the layering, since later parts paint over earlier
 * ones. It also advances the wanted bar, the pick-up icon, the lap pop-up and the split flash, so
 * it should run once per frame. The sprite banks keep their selected font sprite, palette and
 * spacing between calls, so each part selects what it needs before drawing.
 */
#include "race/RaceHud.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/LanguageTexts.h"
#include "gfx/FixedMath.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SmallFont.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "world/RaceEvents.h"

namespace {

// Both folders end in a separator because file names are appended directly.
const std::string kHud = "textures\\interf\\hud\\";
const std::string kRaceTxt = "textures\\interf\\RaceTxt\\";

// Sprites of the counters' bank.
enum PosSprite : int {
    // Values are sprite numbers in the bank and must keep its order; the results add the final
    // standing to kStartSign.
    kBigDigits = 0,
    kSmallDigits = 1,
    kSeparator = 2,
    kPlaceLabel = 3,
    kLapLabel = 4,
    kCountdownDigits = 5,
    kStartSign = 6,  // the final places follow: 7..14
};

std::unique_ptr<Texture> texture(const std::string& path) {
    return std::make_unique<Texture>(path.c_str(), false);
}

// A strip font with the character map that sends every unlisted byte to the last frame.
void loadStripFont(HudStripFont& font, const std::string& path, int frames, const char* chars) {
    font.strip = std::make_unique<StripImage>(path.c_str(), frames);
    font.letterSpacing = -2;
    // The last frame is the blank one in the fonts that pass a map: the 40 characters of the
    // action words end in a space, which gets frame 39, so an unknown byte prints as a space.
    // Without a map every byte gets the last frame.
    font.charMap.fill(static_cast<uint8_t>(frames - 1));
    for (int i = 0; chars && chars[i]; ++i)
        font.charMap[static_cast<uint8_t>(chars[i])] = static_cast<uint8_t>(i);
}

}  // namespace

// One step is 5 hundredths: 1500 steps make 7500, shown as 01:15:00. The tens of seconds come from
// h / 1000 % 6, here 7 % 6 = 1. Minutes wrap to 00 after 99. The 64-bit product lets even the
// lowest int32_t be negated, and a sign, eight characters and the terminator exactly fill
// kRaceTimeSize.
void formatRaceTime(int32_t steps, char (&out)[kRaceTimeSize]) {
    const int64_t signedHundredths = int64_t{steps} * 5;
    const int64_t h = signedHundredths < 0 ? -signedHundredths : signedHundredths;
    std::snprintf(out, kRaceTimeSize, "%s%d%d:%d%d:%d%d", signedHundredths < 0 ? "-" : "",
                  static_cast<int>(h / 60000 % 10), static_cast<int>(h / 6000 % 10),
                  static_cast<int>(h / 1000 % 6), static_cast<int>(h / 100 % 10),
                  static_cast<int>(h / 10 % 10), static_cast<int>(h % 10));
}

const LanguageTexts& textsOf(const HudView& v) {
    // Static, so the returned reference stays valid after the call.
    static const LanguageTexts kNoTexts;
    return v.texts ? *v.texts : kNoTexts;
}

RawImage rawImageOf(const Texture* t) {
    return t && t->pixels ? RawImage(t->pixels, t->width, t->height) : RawImage();
}

RaceHud::RaceHud() : minimap(std::make_unique<Minimap>()) {}

// Defined here and not in the header, which only forward-declares the classes behind the
// unique_ptr members; deleting them needs the complete types included above.
RaceHud::~RaceHud() = default;

// Image fields are filled by index, and the drawing code computes the same indices, so a changed
// order of names here has to be matched there.
void RaceHud::loadResources(Surface* surface) {
    turnSigns[0] = texture(kHud + "vir_g.rle");
    turnSigns[1] = texture(kHud + "eping_g.rle");
    rpmBank = std::make_unique<SpriteBank>("textures\\rpm.bsp");
    rpmBank->letterSpacing = -2;
    fontPosBank = std::make_unique<SpriteBank>("textures\\font_pos.bsp");
    loadStripFont(moneyFont, kHud + "moneyfont.rle", 11, nullptr);
    beatEmAllBank = std::make_unique<SpriteBank>("textures\\beatemall_icon.bsp");
    loadStripFont(actionWordsFont, kHud + "font_actionwords.rle", 40,
                  "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'!? ");
    loadStripFont(chaseTextFont, kHud + "font_chasehudtext.rle", 28,
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ: ");
    smallFont = std::make_unique<SmallFont>("textures\\interf\\font_small");
    yellowFont = std::make_unique<SpriteFont>("textures\\font_ingame_yellow.bsp");
    yellowFont->bank->letterSpacing = -1;
    nitroBank = std::make_unique<SpriteBank>("textures\\nitro.bsp");
    reporterBank = std::make_unique<SpriteBank>("textures\\reporter.bsp");
    copChaseImage = texture(kHud + "copchase.rle");
    cameraIcon = texture(kHud + "camera.rle");
    // Clockwise from up; the table that picks a pursuer's arrow uses these indices.
    const char* arrows[8] = {"copup",   "copupright",  "copright", "copdownright",
                             "copdown", "copdownleft", "copleft",  "copupleft"};
    for (int i = 0; i < 8; ++i) copArrows[i] = texture(kHud + arrows[i] + ".rle");
    softKeyIcon = texture(kHud + "igm_softkey.rle");
    const char* wanted[5] = {"wantedgrey", "wantedblue", "wantedviolet", "wantedred",
                             "wantedflare"};
    for (int i = 0; i < 5; ++i) wantedImages[i] = texture(kHud + wanted[i] + ".rle");
    wantedBank = std::make_unique<SpriteBank>("textures\\wanted.bsp");
    const char* icons[4] = {"icon_exclaim01", "icon_exclaim02", "icon_skull01", "icon_skull02"};
    for (int i = 0; i < 4; ++i) raceIcons[i] = texture(kRaceTxt + icons[i] + ".rle");
    for (int i = 0; i < 3; ++i)
        n2oIcons[i] = texture(kRaceTxt + "n2o_0" + std::to_string(i + 1) + ".rle");
    // Three opening frames for each level: index 5 is level 2, frame 3, file nitro2_03.rle.
    // drawPickupIcons finds it as boostLevel 1 * 3 + frame 2.
    for (int i = 0; i < 9; ++i)
        nitroIcons[i] = texture(kHud + "nitro" + std::to_string(i / 3 + 1) + "_0" +
                                std::to_string(i % 3 + 1) + ".rle");
    placeMarkers = std::make_unique<StripImage>("textures\\interf\\1st2nd3rd_ingame.rle", 10);

    FontRegistry* registry = FontRegistry::get();
    submenuFont = registry->find("submenufont");
    cashFont = registry->find("menucashfont2");
    // Either font may be absent from the registry, and then its pointer stays null and the text
    // drawn with it is left out.
    for (Font* f : {submenuFont, cashFont}) {
        if (!f) continue;
        f->setColours(0xFFFF, 0xF000, false);
        f->setSurface(surface);
        if (surface) f->clipBox = clipRectOf(0, 0, surface->width, surface->height);
    }
}

void RaceHud::releaseResources() {
    for (auto& t : turnSigns) t.reset();
    rpmBank.reset();
    fontPosBank.reset();
    moneyFont.strip.reset();
    beatEmAllBank.reset();
    actionWordsFont.strip.reset();
    chaseTextFont.strip.reset();
    smallFont.reset();
    yellowFont.reset();
    nitroBank.reset();
    reporterBank.reset();
    copChaseImage.reset();
    cameraIcon.reset();
    for (auto& t : copArrows) t.reset();
    softKeyIcon.reset();
    for (auto& t : wantedImages) t.reset();
    wantedBank.reset();
    for (auto& t : raceIcons) t.reset();
    for (auto& t : n2oIcons) t.reset();
    for (auto& t : nitroIcons) t.reset();
    placeMarkers.reset();
    // The registry owns these two fonts, so the pointers are only cleared. The minimap is made by
    // the constructor and is kept for the object's whole life.
    submenuFont = nullptr;
    cashFont = nullptr;
    moneyPopups.reset();
}

// Until this has run, draw finds no queue and shows no pop-ups; releaseResources drops the queue
// again. Pop-ups still waiting in an old queue are lost.
void RaceHud::resetPopups(int32_t screenWidth, const LanguageTexts* texts) {
    moneyPopups = std::make_unique<MoneyPopupQueue>(screenWidth, texts);
}

void RaceHud::draw(Surface& surface, HudView& v) {
    RawImage screen(surface.pixels, surface.width, surface.height);
    // The font is borrowed, so its clip box, spacing, colours, target and opacity are set anew for
    // each frame instead of being taken as left.
    if (submenuFont) {
        submenuFont->clipBox = clipRectOf(0, 0, v.width, v.height);
        submenuFont->letterSpacing = 0;
        submenuFont->setColours(0xFFFF, 0xF000, false);
        submenuFont->setSurface(&surface);
        submenuFont->opacity = 15;
    }
    // The update comes first so that the bar shows this frame's points. Race type 22 has no wanted
    // bar, and its counters stand still.
    if (v.raceType != 22) {
        updateWantedBar(v);
        drawWantedBar(surface, v);
    }
    if (moneyPopups) moneyPopups->update(screen);
    drawPickupIcons(screen, v);
    // The start sign is shown through step 79, so the place markers do not overlap the countdown.
    if (v.raceSteps > 80) drawCarMarkers(screen, v);
    // Everything in this block disappears under the end menu. The lap pop-up is counted down by
    // its own drawing, so its timer stops meanwhile too.
    if (!v.endMenuOpen) {
        drawPursuerArrows(screen, v);
        drawNitroBar(surface, v.player.nitro, v.raceSteps, v.height);
        drawGauges(surface, v);
        drawLapPopup(surface, v);
        drawCounters(surface, v);
        if (v.minimapOn && minimap && minimap->segmentCount() > 0)
            minimap->draw(screen, v.player.position, v.player.heading, v.player.segment);
        drawTurnSign(screen, v);
        if (yellowFont && v.events) {
            yellowFont->bank->currentPalette = 1;
            v.events->drawMessage(surface, *yellowFont->bank, textsOf(v), v.duelGap, v.overlayOpen);
        }
    }
    drawCountdown(surface, v);
    // Blinks, four steps on and four off.
    if ((v.player.flags & hudflag::kWrongWay) && (v.raceSteps & 7) < 4 && !v.raceOver &&
        yellowFont) {
        yellowFont->bank->currentPalette = 0;
        yellowFont->bank->drawText(surface, v.width / 2, 68, textsOf(v).get(hudtext::kWrongWay),
                                   kSpriteCentreX);
    }
    drawResults(surface, v);
    // Holds its value while an overlay is open, so the flash resumes afterwards.
    if (!v.raceOver && v.splitFlash != 0 && !v.overlayOpen) --v.splitFlash;
}

// Turns level and points into a bar length in pixels, then lets the shown length follow.
// kWantedMarks holds the pixel where each level ends. At level 0 with a first threshold of 100, 40
// points give 40 * 35 / 100 = 14 pixels. At level 6 start and end are both 139, so the span is 0
// and the bar stays there.
void RaceHud::updateWantedBar(const HudView& v) {
    const int32_t level = std::clamp(v.player.wantedLevel, 0, 6);
    const int32_t start = level == 0 ? 0 : kWantedMarks[level - 1];
    const int32_t end = level >= 6 ? kWantedMarks[5] : kWantedMarks[level];
    const int64_t span = end - start;
    auto threshold = [&](int i) { return v.wantedThresholds ? int64_t{v.wantedThresholds[i]} : 0; };
    const int64_t points = int64_t{v.player.wantedPoints} - (level > 0 ? threshold(level - 1) : 0);
    const int64_t t = threshold(std::min(level, 5));
    // A threshold of 0 or less (a short configuration) divides nothing: any points
    // fill the level's span.
    const int64_t part = t > 0 ? points * span / t : (points > 0 ? span : 0);
    // The cap keeps points beyond the threshold from running past the level's mark; the level
    // itself is changed elsewhere.
    const int32_t fill = saturate32(start + std::min(span, part));
    // A rise is delayed and a fall shows at once. After a rise to 14, wantedBarGrow goes 4, 8, 12,
    // 16, and on the fourth call wantedBarShown jumps to 14. Another rise before that restarts the
    // count from 0.
    if (fill > wantedBarTarget) {
        wantedBarTarget = fill;
        wantedBarGrow = 0;
    } else if (fill < wantedBarTarget) {
        wantedBarTarget = wantedBarShown = fill;
        wantedBarGrow = 0;
    }
    if (wantedBarGrow < wantedBarTarget) wantedBarGrow += 4;
    if (wantedBarGrow >= fill) wantedBarShown = wantedBarTarget;
}

void RaceHud::drawWantedBar(Surface& surface, const HudView& v) {
    if (!wantedBank) return;
    wantedBank->drawSprite(surface, kWantedX, kWantedY, 0);
    // Keeps the clip on the screen and within int16_t; a view narrower than kWantedX gives width
    // 0, not a negative one.
    const int32_t w = std::clamp(std::min(wantedBarShown, v.width - kWantedX), 0, 0x7FFF);
    surface.spriteClip = {static_cast<int16_t>(kWantedX), static_cast<int16_t>(kWantedY),
                          static_cast<int16_t>(w), static_cast<int16_t>(kWantedH)};
    // The fill cycles through sprites 1 to 4, one per step, cut off at the shown length.
    wantedBank->drawSprite(surface, kWantedX, kWantedY, (v.raceSteps & 3) + 1);
    // The clip must end here, or it would go on cutting the sprites drawn after it to the bar's
    // length.
    surface.spriteClip.x = -1;
    // A bar at least as wide as its background flashes for two steps in every four. The check for
    // empty frames guards the read of frames[0].
    if ((v.raceSteps & 2) && !wantedBank->frames.empty() &&
        wantedBarShown >= wantedBank->frames[0].width)
        wantedBank->drawSprite(surface, kWantedX, kWantedY, 5);
}

void RaceHud::drawPickupIcons(RawImage& screen, const HudView& v) {
    // The timer runs down from kN2oFrames, so a counts up from 0. The first three frames open the
    // icon, which then stays on the last one. From a = 25 it fades and sinks 2 pixels a frame: at
    // a = 29 the opacity is 15 - 12 = 3 and the shift 8. The timer falls once per drawn frame.
    if (n2oIconTimer > 0) {
        const int32_t a = kN2oFrames - n2oIconTimer;
        const int frame = std::clamp(a, 0, 2);
        const RawImage icon = rawImageOf(n2oIcons[frame].get());
        const RawImage full = rawImageOf(n2oIcons[2].get());
        int alpha = 15;
        int64_t y = int64_t{v.height} - 30 - 2 * (full.height / 2);
        if (a >= 25) {
            alpha = 15 - (a - 25) * 15 / 5;
            y += 2 * (a - 25);
        }
        y = std::min<int64_t>(y, int64_t{v.height} - full.height);
        screen.blitBlendFlippedV(icon, 0, static_cast<int32_t>(y), full.width, full.height, alpha);
        --n2oIconTimer;
    }
    const HudPlayer& p = v.player;
    // The level check also keeps the index into the nine nitroIcons valid. A timer above 39 holds
    // the first frame. From a = 34, five steps before the end, the icon fades and sinks: timer 1
    // gives a = 38, opacity 15 - 10 = 5 and a drop of 4. The timer belongs to the race and is only
    // read here.
    if (p.boostTimer > 0 && !p.finished && p.boostLevel >= 0 && p.boostLevel <= 2) {
        const int32_t a = std::max(0, 39 - p.boostTimer);
        const int frame = std::min(a, 2);
        int alpha = 15;
        int32_t drop = 0;
        if (a >= 34) {
            alpha = 15 - (a - 34) * 15 / 6;
            drop = a - 34;
        }
        const RawImage icon = rawImageOf(nitroIcons[p.boostLevel * 3 + frame].get());
        screen.blitBlendFlippedV(icon, v.width - 10 - icon.width,
                                 v.height - 60 - icon.height + drop, -1, -1, alpha);
    }
}

void RaceHud::drawGauges(Surface& surface, const HudView& v) {
    if (!rpmBank) return;
    const HudPlayer& p = v.player;
    rpmBank->drawSprite(surface, v.width, v.height, v.milesPerHour ? 1 : 0);
    // The needle's angle goes linearly from 900 at 0 rpm to 2295 at 10000; 5000 rpm gives 697 +
    // 900 = 1597. Its tip lies 19 pixels from the pivot at 211, 296.
    const int32_t a = saturate32(int64_t{p.rpm} * 1395 / 10000 + 900);
    const int32_t tipX = 211 + static_cast<int16_t>(fixCos(a)) * 19 / 16384;
    const int32_t tipY = 296 + static_cast<int16_t>(fixSin(a)) * 19 / 16384;
    surface.drawClippedLine(tipX, tipY, 211, 296, 0xF000);
    // The shown speed scales by the car's shown top speed; a car without an internal
    // top speed shows the plain conversion instead of dividing by 0.
    int64_t shown = p.topSpeed != 0 ? int64_t{p.speed} * p.shownTopSpeed / p.topSpeed
                                    : int64_t{p.speed} * 144 / 100;
    // Applied after either conversion, so a shown 200 becomes 124.
    if (v.milesPerHour) shown = shown * 62 / 100;
    rpmBank->fontSprite = 2;
    rpmBank->drawNumber(surface, v.width - 30, v.height - 17, saturate32(shown), kSpriteRight);
}

// Centres the text by its measured width, with the top at 60. Opacity goes back to 15 at the end
// because later text in this shared font expects to be opaque.
void RaceHud::drawRaceTime(int32_t steps, int32_t opacity, int32_t width) {
    if (!submenuFont) return;
    char text[kRaceTimeSize];
    formatRaceTime(steps, text);
    const int32_t w = submenuFont->textWidth(text), h = submenuFont->textHeight(text);
    const int32_t x = width / 2 - w / 2;
    submenuFont->opacity = opacity;
    submenuFont->drawInBox(clipRectOf(x, 60, x + w, 60 + h), text);
    submenuFont->opacity = 15;
}

// Needs fontPosBank, which both callers check before the call. The bank is shared with the other
// counters, so its letter spacing is put back; the font sprite is not, and the next user selects
// its own.
void RaceHud::drawMoney(Surface& surface, const HudView& v, int32_t y) {
    const std::string money = formatMoney(textsOf(v), v.player.money);
    const int16_t spacing = fontPosBank->letterSpacing;
    fontPosBank->fontSprite = kSmallDigits;
    fontPosBank->letterSpacing = -3;
    fontPosBank->drawTextAlt(surface, v.width / 2, y, money.c_str(), kSpriteCentreX);
    fontPosBank->letterSpacing = spacing;
}

// Has the same precondition and the same care for the spacing as drawMoney.
void RaceHud::drawHitCount(Surface& surface, const HudView& v, int32_t x, int32_t y, int flags) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", v.player.hits, v.goldTarget);
    const int16_t spacing = fontPosBank->letterSpacing;
    fontPosBank->fontSprite = kSmallDigits;
    fontPosBank->letterSpacing = -3;
    fontPosBank->drawTextAlt(surface, x, y, text, flags);
    fontPosBank->letterSpacing = spacing;
}

void RaceHud::drawLapPopup(Surface& surface, HudView& v) {
    if (v.lapTimePopup <= 0) return;
    --v.lapTimePopup;
    // Fades in and out over 7 steps. Starting from 100, the first frame has t = 99 and n = 1, so
    // opacity 2; from t = 93 down to 7 it is 14, then it falls to 0. The count is expected to be
    // 100 at most, as a larger one would make n negative.
    const int32_t n = std::min({v.lapTimePopup, 100 - v.lapTimePopup, 7});
    if (v.raceType != 22 && v.player.lastLapTime != 0)
        drawRaceTime(v.player.lastLapTime, 2 * n, v.width);
    if (!fontPosBank) return;
    // Announces the coming lap during the first third of the pop-up, visible in five of every
    // eight steps, and not after the last lap.
    if (v.lapTimePopup > 66 && (v.lapTimePopup & 7) > 2 && v.player.lapsDone != v.lapCount) {
        const int32_t x = v.width / 2;
        fontPosBank->fontSprite = kBigDigits;
        fontPosBank->drawNumber(surface, x + 10, 110, std::min(v.player.lapsDone + 1, v.lapCount),
                                kSpriteRight);
        fontPosBank->drawSprite(surface, x + 10, 110, kLapLabel);
        fontPosBank->drawSprite(surface, x + 4, 109, kSeparator);
        fontPosBank->fontSprite = kSmallDigits;
        fontPosBank->drawNumber(surface, x + 11, 109, v.lapCount, 0);
    }
    if (v.raceType == 24) drawMoney(surface, v, 130);
}

void RaceHud::drawCounters(Surface& surface, const HudView& v) {
    if (!fontPosBank) return;
    fontPosBank->fontSprite = kBigDigits;
    // The place ends at x = 39 and the field size begins at 40, with the separator between them.
    // Cars that are out are subtracted: 8 racers with 2 out show as 6.
    fontPosBank->drawNumber(surface, 39, 5, v.player.place, kSpriteRight);
    fontPosBank->drawSprite(surface, 39, 5, kPlaceLabel);
    fontPosBank->drawSprite(surface, 33, 4, kSeparator);
    fontPosBank->fontSprite = kSmallDigits;
    fontPosBank->drawNumber(surface, 40, 4, v.racerCount - v.racersOut, 0);

    const int32_t x = v.width;
    fontPosBank->fontSprite = kBigDigits;
    // lapsDone counts completed laps, so the current one is one more. The limit keeps a finished
    // three-lap race at 3 instead of 4.
    fontPosBank->drawNumber(surface, x - 29, 5, std::min(v.player.lapsDone + 1, v.lapCount),
                            kSpriteRight);
    fontPosBank->drawSprite(surface, x - 29, 5, kLapLabel);
    fontPosBank->drawSprite(surface, x - 35, 4, kSeparator);
    fontPosBank->fontSprite = kSmallDigits;
    fontPosBank->drawNumber(surface, x - 28, 4, v.lapCount, 0);

    if (v.raceType == 21 && !v.raceOver && beatEmAllBank) {
        beatEmAllBank->drawSprite(surface, 28, 88, 0);
        // The count goes below the icon, so it follows the icon's height; an empty bank counts as
        // height 0.
        const int32_t h = beatEmAllBank->frames.empty() ? 0 : beatEmAllBank->frames[0].height;
        drawHitCount(surface, v, 28, 93 + h, kSpriteCentreX | kSpriteBottom);
    }
}

// Each value is moved by 4096 toward zero, so values at 4096 or -4096 add nothing and give no
// sign. Five values of 3700 sum to -1980, so f is 1980 and the result 1; with backwards set it is
// -1. Zero takes the second branch and adds 4096. The limits are exclusive: exactly 1024 still
// means no sign.
int turnSignOf(const int32_t turns[5], bool backwards) {
    int64_t sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += turns[i] > 0 ? int64_t{turns[i]} - 4096 : int64_t{turns[i]} + 4096;
    const int64_t f = backwards ? sum : -sum;
    if (f > 3192) return 2;
    if (f > 1024) return 1;
    if (f < -3192) return -2;
    if (f < -1024) return -1;
    return 0;
}

void RaceHud::drawTurnSign(RawImage& screen, const HudView& v) {
    if ((v.player.flags & hudflag::kBackwards) || v.raceOver) return;
    // On the wrong way the view lists the segments in the opposite direction, so left and right
    // swap.
    const int sign = turnSignOf(v.turns, (v.player.flags & hudflag::kWrongWay) != 0);
    if (sign == 0) return;
    const RawImage image = rawImageOf(turnSigns[sign == 2 || sign == -2 ? 1 : 0].get());
    const int32_t x = (v.width - 48) / 2;
    if (sign > 0)
        screen.blitKeyedMirrored(image, x, 58);
    else
        screen.blitKeyed(image, x, 58);
}

void RaceHud::drawCountdown(Surface& surface, const HudView& v) {
    if (v.introFlyby) return;
    const int32_t s = v.raceSteps, x = v.width / 2;
    if (s >= 0 && s < 16) {
        if (yellowFont) {
            yellowFont->bank->currentPalette = 0;
            yellowFont->bank->drawText(surface, x, 100, textsOf(v).get(hudtext::kGetReady),
                                       kSpriteCentreX);
        }
        return;
    }
    if (!fontPosBank) return;
    fontPosBank->fontSprite = kCountdownDigits;
    // The digits last 16 steps each: 3 from step 16, 2 from 32, 1 from 48. Step 40 gives 3 - 24 /
    // 16 = 2. The start sign then covers steps 64 to 79, and outside these ranges nothing is
    // drawn.
    if (s >= 16 && s < 64)
        fontPosBank->drawNumber(surface, x, 80, 3 - (s - 16) / 16, kSpriteCentreX);
    else if (s >= 64 && s < 80)
        fontPosBank->drawSprite(surface, x, 80, kStartSign);
}

void RaceHud::drawResults(Surface& surface, const HudView& v) {
    // The results stay up for the first 64 steps after the end.
    if (!v.raceOver || v.stepsSinceEnd >= 64) return;
    const int32_t x = v.width / 2;
    if (fontPosBank) fontPosBank->fontSprite = kCountdownDigits;
    // Standings 0 and -1 are shown as the won and lost texts; 1 to 8 select a place sprite, with
    // first place at kStartSign + 1 = 7.
    if (v.finalStanding == -1 || v.finalStanding == 0) {
        if (yellowFont) {
            yellowFont->bank->currentPalette = 0;
            yellowFont->bank->drawText(
                surface, x, 2 * v.height / 5,
                textsOf(v).get(v.finalStanding == 0 ? hudtext::kWon : hudtext::kLost),
                kSpriteCentreX);
        }
    } else if (v.finalStanding >= 1 && v.finalStanding <= 8 && fontPosBank) {
        fontPosBank->drawSprite(surface, x, 112, kStartSign + v.finalStanding);
    }
    if (v.player.lastLapTime != 0) drawRaceTime(v.player.lastLapTime, 15, v.width);
    if (!fontPosBank) return;
    if (v.raceType == 21 && beatEmAllBank) {
        beatEmAllBank->drawSprite(surface, x - 20, 160, 0);
        const int32_t iconW = beatEmAllBank->frames.empty() ? 0 : beatEmAllBank->frames[0].width;
        drawHitCount(surface, v, x - 20 + iconW / 2 + 5, 165, kSpriteBottom);
    }
    // No money is shown after a loss.
    if (v.raceType == 24 && v.finalStanding != -1) drawMoney(surface, v, 150);
}

/*
 * Runs the car pages of the front-end menu: race set-up, car select, car colour, companions and
 * the showcase of won cars. Each page has an update method that turns at most one key press into a
 * change of item, setting or screen, and a draw method that paints from the current state. The
 * pages share helpers for the car sheet, the price bar and the sliding picture. Choices go
 * straight into the game, profile or car setup rather than a copy held by the page. Code that
 * changes the letter spacing of a shared font puts it back.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Game.h"
#include "app/RaceSetup.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/FrontEndText.h"
#include "frontend/GarageView.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "race/EventTable.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

// clang-format off
const CarSpec kCarSpecs[kCarSpecCount] = {
    {1578, 1586, 3461, 380, 50, 282, 50, 320, 8},
    {1574, 1574, 2679, 168, 68, 220, 70, 620, 2},
    {1584, 1584, 3637, 640, 33, 354, 52, 320, 3},
    {1577, 1577, 3672, 276, 52, 250, 52, 320, 1},
    {1582, 1582, 3461, 650, 37, 354, 52, 320, 9},
    {1583, 1583, 2711, 602, 36, 345, 52, 320, 0},
    {1581, 1588, 3560, 520, 37, 314, 52, 320, 3},
    {1575, 1575, 3483, 300, 52, 240, 79, 400, 5},
    {1579, 1587, 3132, 505, 37, 318, 52, 320, 7},
    // The motorbikes: the handling table's figures.
    {1576, 1576, 440, 95, 36, 230, 45, 560, 10},
    {1580, 1580, 420, 130, 32, 270, 42, 480, 11},
    {1585, 1585, 430, 190, 29, 299, 40, 420, 12},
};
// clang-format on

namespace {

constexpr int kRaceSetupItems = 3;
// Same order as the cases of raceSetupConfirm: race, tuning shop, companions.
constexpr int kRaceSetupTexts[kRaceSetupItems] = {1152, 70, 1224};
constexpr int kCompanionCount = 3;
struct Companion {
    int name, description, level;
};
// Text ids of name and description, then the career level that opens the companion.
constexpr Companion kCompanions[kCompanionCount] = {
    {1409, 1412, 1}, {1410, 1413, 10}, {1411, 1414, 17}};
// Indexed by tuning column, not by model; the stock entry is not counted, so offeredEntriesFor
// adds 1.
constexpr int8_t kVinylCounts[9] = {1, 4, 0, 0, 4, 0, 0, 4, 3};
constexpr int8_t kWheelCounts[9] = {1, 3, 3, 0, 3, 2, 3, 3, 2};
constexpr uint16_t kGreen4444 = 0x00F0, kRed4444 = 0x0F00;

int cityText(int city) {
    // Cities 0 to 4 have consecutive ids up to 1267; the sixth is 1269, so it cannot be computed
    // the same way.
    return city >= 0 && city < 5 ? 1263 + city : 1269;
}

int raceTypeText(int type) {
    switch (type) {
        case 21:
            return 1427;
        case 22:
            return 1428;
        case 23:
            return 1426;
        case 24:
            return 1429;
        default:
            return 1425;
    }
}

}  // namespace

const CarSpec& FrontEndMenu::currentSpec() const {
    const int m = game ? game->raceCar : 0;
    return m >= 0 && m < kCarSpecCount ? carSpecs[m] : carSpecs[kFallbackSpecModel];
}

bool FrontEndMenu::currentCarLocked() const {
    const CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    // Without a setup the car counts as open, and unlockAll overrides the lock.
    return s && s->locked && !(game && game->unlockAll);
}

bool FrontEndMenu::companionOpen(const Game& g, int i) {
    if (i < 0 || i >= kCompanionCount) return false;
    // At level 10 the first two companions are open; the third needs 17.
    return g.unlockAll || g.profile.careerLevel >= kCompanions[i].level;
}

bool FrontEndMenu::hasNewPart(int category) const {
    if (category < 1 || category > 15 || !game || !frontEndScreen || !frontEndScreen->tuning)
        return false;
    const TuningConfig& t = *frontEndScreen->tuning;
    const int offered = offeredEntries(category);
    const std::vector<uint8_t>& group = t.groups[static_cast<size_t>(category - 1)];
    // Entries past the offered ones raise no marker, and a group value outside the part table is
    // skipped before it can index partStates.
    for (int i = 0; i < offered; ++i)
        if (group[i] < kTuningPartCount && game->profile.partStates[group[i]] == kPartNew)
            return true;
    return false;
}

int FrontEndMenu::offeredEntries(int category) const {
    const CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    return offeredEntriesFor(category, s ? s->model : -1);
}

int FrontEndMenu::offeredEntriesFor(int category, int model) const {
    if (category < 1 || category > 15 || !frontEndScreen || !frontEndScreen->tuning) return 0;
    const TuningConfig& t = *frontEndScreen->tuning;
    // The groups come from the tuning data, so a category it does not hold offers nothing.
    if (static_cast<size_t>(category - 1) >= t.groups.size()) return 0;
    const int length = static_cast<int>(t.groups[static_cast<size_t>(category - 1)].size());
    const int column = tuningColumn(model);
    // Vinyls and wheels are limited by the model's column: column 4 offers 4 vinyls plus stock, 5
    // entries, even when the group is longer.
    int offered = length;
    // A model without a column has only the stock vinyl and wheel.
    if (category == 1) offered = column < 0 ? 1 : kVinylCounts[column] + 1;
    if (category == 2) offered = column < 0 ? 1 : kWheelCounts[column] + 1;
    // A short group in the file is never read past.
    return std::min(offered, length);
}

void FrontEndMenu::drawCarListDots(Surface& surface, int y) {
    if (!frontEndScreen || !game) return;
    const std::vector<int> cars = frontEndScreen->seriesCars();
    for (size_t i = 0; i < cars.size(); ++i) {
        // The series list counts models from 1, raceCar from 0.
        const int model = cars[i] - 1;
        const bool current = model == game->raceCar;
        const bool open = !frontEndScreen->modelLocked(model);
        // Sprite number: 1 for the current car plus 2 for an open one, so 0 is another car that is
        // locked.
        const int sprite = current ? (open ? 3 : 1) : (open ? 2 : 0);
        scrollDots->drawSprite(surface, 120 - 72 + 12 * static_cast<int>(i), y + 4, sprite);
    }
}

void FrontEndMenu::drawPriceBar(Surface& surface, int32_t amount) {
    if (!game) return;
    surface.fillRectBlend(0, 267, 240, 20, 0, 10);
    const std::string money = game->formatMoney(amount);
    SpriteBank& b = *fontBody->bank;
    // The amount is measured first because the label ends to its left: a width of 50 puts the
    // label's right edge at 180 and the amount at 185 to 235.
    b.measureText(money.c_str(), nullptr);
    const int w = b.measuredWidth;
    b.drawText(surface, 240 - w - 10, 269, game->texts.get(1460), kSpriteRight);
    b.drawText(surface, 240 - w - 5, 270, money.c_str(), 0);
}

void FrontEndMenu::drawCarSpecs(Surface& surface) {
    if (!game) return;
    const CarSpec& spec = currentSpec();
    const LanguageTexts& t = game->texts;
    dimOutsideBand(surface, 21, 85, false);
    menuItems->drawSprite(surface, 0, 106, 33);
    dimOutsideBand(surface, 107, 13, false);
    menuItems->drawSprite(surface, 0, 120, 33);
    drawCarListDots(surface, 109);
    SpriteBank& name = *fontOutlineBold->bank;
    // Spacing belongs to the bank, which other pages draw with too, so it is restored after the
    // name.
    const int16_t spacing = name.letterSpacing;
    name.letterSpacing = -1;
    name.currentPalette = 0;
    name.drawText(surface, 5, 26, t.get(spec.name), 0);
    name.letterSpacing = spacing;
    const bool mph = game->profile.useMph != 0;
    char v[64];
    // The weight unit follows the language, the speed unit the profile. 3461 pounds become 34610 /
    // 22 = 1573.
    if (t.language == 0)
        std::snprintf(v, sizeof v, "%d %s", spec.weight, t.get(1228));
    else
        std::snprintf(v, sizeof v, "%d %s", spec.weight * 10 / 22, t.get(1227));
    drawMenuFontUpper(surface, 105, 45, t.get(128));
    drawMenuFontUpper(surface, 170, 45, v);
    std::snprintf(v, sizeof v, "%d %s", spec.power, t.get(126));
    drawMenuFontUpper(surface, 105, 60, t.get(1226));
    drawMenuFontUpper(surface, 170, 60, v);
    // Tenths are split into two whole numbers: 68 prints as 6.8.
    std::snprintf(v, sizeof v, "%d.%d %s", spec.zeroTo60 / 10, spec.zeroTo60 % 10, t.get(1229));
    drawMenuFontUpper(surface, 105, 75, t.get(mph ? 1255 : 1253));
    drawMenuFontUpper(surface, 170, 75, v);
    // A top speed of 282 km/h shows as 282 * 62 / 100 = 174 mph.
    if (mph)
        std::snprintf(v, sizeof v, "%d %s", spec.topSpeed * 62 / 100, t.get(1258));
    else
        std::snprintf(v, sizeof v, "%d %s", spec.topSpeed, t.get(1257));
    drawMenuFontUpper(surface, 105, 90, t.get(127));
    drawMenuFontUpper(surface, 170, 90, v);
    carLogos->drawSprite(surface, 54, 70, spec.logo);
}

void FrontEndMenu::tunedValues(int32_t (&out)[4]) const {
    const CarSpec& spec = currentSpec();
    int32_t s[4] = {};
    const CarSetup* setup = frontEndScreen ? frontEndScreen->setup : nullptr;
    const TuningConfig* tuning = frontEndScreen ? frontEndScreen->tuning.get() : nullptr;
    // Without a setup or tuning data the sums stay 0 and the sheet's own figures come out.
    if (setup && tuning)
        for (int i = 0; i < kTuningPartCount; ++i)
            if (setup->parts[i] == kPartFitted)
                if (const TuningPart* p = tuning->part(i)) {
                    s[0] += p->topSpeed;
                    s[1] += p->acceleration;
                    s[2] += p->braking;
                    s[3] += p->power;
                }
    // Each sum is weighted to a percentage, truncated, then applied. A top-speed sum of 40 gives
    // 10, so 250 km/h becomes 275; an acceleration sum of 50 gives 19, so a time of 50 tenths
    // falls to 40.
    const int32_t value[4] = {
        spec.topSpeed * (s[0] * 25 / 100 + 100) / 100,
        (100 - s[1] * 38 / 100) * spec.zeroTo60 / 100,
        (100 - s[2] * 67 / 100) * spec.braking / 100,
        spec.rating * (s[3] * 72 / 100 + 100) / 100,
    };
    std::copy(value, value + 4, out);
}

void FrontEndMenu::drawTunedCarSpecs(Surface& surface) {
    if (!game || !frontEndScreen) return;
    const CarSpec& spec = currentSpec();
    const LanguageTexts& t = game->texts;
    SpriteBank& name = *fontOutlineBold->bank;
    const int16_t spacing = name.letterSpacing;
    name.letterSpacing = -1;
    name.currentPalette = 0;
    name.drawText(surface, 5, 23, t.get(spec.name), 0);
    name.letterSpacing = spacing;
    int32_t value[4] = {};
    tunedValues(value);
    // While the list is closed the base follows the current figures; once it opens the base stands
    // still, so the rows below can show what changed since.
    if (!listOpen) std::copy(value, value + 4, statBase);
    const bool mph = game->profile.useMph != 0;
    char v[4][64];
    if (mph)
        std::snprintf(v[0], sizeof v[0], "%d %s", value[0] * 62 / 100, t.get(1258));
    else
        std::snprintf(v[0], sizeof v[0], "%d %s", value[0], t.get(1257));
    std::snprintf(v[1], sizeof v[1], "%d.%d %s", value[1] / 10, value[1] % 10, t.get(1229));
    std::snprintf(v[2], sizeof v[2], "%d.%d %s", value[2] / 10, value[2] % 10, t.get(1229));
    std::snprintf(v[3], sizeof v[3], "%d %s", value[3], t.get(1259));
    const int labels[4] = {127, mph ? 1255 : 1253, mph ? 1256 : 1254, 1159};
    Font* f = sheetFont.get();
    if (!f) return;
    for (int r = 0; r < 4; ++r) {
        const int y = 38 + 15 * r;
        drawMenuFontUpper(surface, 3, y, t.get(labels[r]));
        // Rows 0 and 3 are top speed and rating, where more is better; rows 1 and 2 are times,
        // where less is.
        const bool higherIsBetter = r == 0 || r == 3;
        const int32_t d = value[r] - statBase[r];
        const bool better = higherIsBetter ? d > 0 : d < 0;
        const bool worse = higherIsBetter ? d < 0 : d > 0;
        // The old colours are kept to undo the green or red after the value. With a negative
        // foreground the row is neither tinted nor restored.
        const int32_t fg = f->lastForeground, bg = f->lastBackground;
        if ((better || worse) && fg >= 0) f->setColours(better ? kGreen4444 : kRed4444, bg, true);
        drawMenuFontUpper(surface, 63, y, v[r]);
        if ((better || worse) && fg >= 0) f->setColours(fg, bg, true);
    }
    carLogos->drawSprite(surface, 185, 67, spec.logo);
}

// Car select asks for 0 and car colour for -90, and both share ladySlide, so the picture glides
// when the page changes. An elapsed time of 20480 moves it 20 pixels; min and max stop it at the
// target.
void FrontEndMenu::drawLadyPicture(Surface& surface, int towardX) {
    const uint32_t now = frameTime();
    const int32_t stepPx = static_cast<int32_t>((now - drawTime) >> 10);
    if (ladySlide < towardX) ladySlide = std::min(towardX, ladySlide + stepPx);
    if (ladySlide > towardX) ladySlide = std::max(towardX, ladySlide - stepPx);
    ladies->drawSprite(surface, ladySlide, 126, 0);
}

// --- race set-up

void FrontEndMenu::raceSetupConfirm() {
    switch (item) {
        case 0:
            startRace();
            break;
        case 1:
            setScreen(kTuningShop);
            break;
        default:
            setScreen(kLadySelect);
            break;
    }
    if (game) game->playCueAtMasterVolume();
}

void FrontEndMenu::updateRaceSetup(KeyState& keys) {
    // The chain handles one key per call, with confirm ahead of the others.
    if (confirmPressed(keys)) {
        raceSetupConfirm();
    } else if (keys.wasDownPressed()) {
        selectNext(kRaceSetupItems);
    } else if (keys.wasUpPressed()) {
        selectPrevious(kRaceSetupItems);
    } else if (backPressed(keys)) {
        setScreen(kCarSelect);
    }
}

void FrontEndMenu::drawRaceSetup(Surface& surface) {
    if (!game) return;
    const LanguageTexts& t = game->texts;
    surface.fillRectBlend(0, 21, 240, 67, 0, 9);
    menuItems->drawSprite(surface, 0, 0, 0);
    SharedMenu* shared = AppContext::sharedMenu();
    for (int i = 0; i < kRaceSetupItems; ++i) {
        const int y = 20 + 21 * i;
        const char* text = t.get(kRaceSetupTexts[i]);
        SpriteFont* f = fontGradient.get();
        // Without the shared big font the chosen row is drawn like the others, with no arrow.
        if (i == item && shared && shared->fontBig) {
            f = shared->fontBig.get();
            f->bank->currentPalette = 2;
            f->drawFitted(surface, 14, y, text, 230, 0);
            f->bank->currentPalette = 0;
            animatedArrow->drawSprite(surface, 13, y + 14, frameCounter % 10);
        } else {
            const int16_t spacing = f->bank->letterSpacing;
            f->bank->letterSpacing = -1;
            f->bank->currentPalette = 0;
            f->drawFitted(surface, 14, y, text, 230, 0);
            f->bank->letterSpacing = spacing;
        }
        bool marker = false;
        // One new part in categories 1 to 15 is enough, so the scan stops there.
        if (i == 1)
            for (int c = 1; c <= 15 && !marker; ++c) marker = hasNewPart(c);
        if (i == 2) marker = game->profile.companionNew != 0;
        if (marker && blinkOn(frameTime())) {
            // f is still the font this row was drawn with, so the width fits. The marker stands 17
            // pixels after the text: a width of 100 gives x 131. The cap of 225 holds it on the
            // 240-pixel screen for long texts.
            f->bank->measureText(text, nullptr);
            interfaceElements->drawSprite(surface, std::min(f->bank->measuredWidth + 31, 225),
                                          y + 8, 7);
        }
    }
    menuItems->drawSprite(surface, 0, 243, 33);
    surface.fillRectBlend(0, 244, 240, 43, 0, 9);
    SpriteBank& label = *fontOutlineBold->bank;
    label.currentPalette = 0;
    label.drawText(surface, 5, 244, t.get(1457), 0);
    label.drawText(surface, 5, 257, t.get(1459), 0);
    label.drawText(surface, 5, 270, t.get(1458), 0);
    fontBody->bank->drawText(surface, 235, 244, t.get(currentSpec().shortName), kSpriteRight);
    drawUpperText(surface, *fontBody, 235, 257, t.get(cityText(game->raceCity)));
    const int type = eventTableRow(game->raceCity, game->raceEvent).raceType;
    drawUpperText(surface, *fontBody, 235, 270, t.get(raceTypeText(type)));
}

// --- car select

void FrontEndMenu::updateCarSelect(KeyState& keys) {
    if (confirmPressed(keys)) {
        // Confirm on a locked car is used up without a change of page.
        if (currentCarLocked()) return;
        setScreen(kCarColour);
    } else if (keys.wasLeftPressed()) {
        playMove();
        if (frontEndScreen) frontEndScreen->selectCar(2);
    } else if (keys.wasRightPressed()) {
        playMove();
        if (frontEndScreen) frontEndScreen->selectCar(1);
    } else if (backPressed(keys)) {
        setScreen(kRaceSelect);
    }
}

void FrontEndMenu::drawCarSelect(Surface& surface) {
    if (!game) return;
    drawCarSpecs(surface);
    if (currentCarLocked()) {
        menuItems->drawSprite(surface, 160, 190, 20);
        const int m = game->raceCar;
        // The model is checked against carCount and falls back to level 0 outside it; the level is
        // then clamped so that it stays inside the threshold table.
        const int level = m >= 0 && m < game->carCount ? game->carUnlockLevels[m] : 0;
        drawPriceBar(surface, game->careerThresholds[std::clamp(level, 0, kCareerLevelCount - 1)]);
    }
    drawLadyPicture(surface, 0);
    menuItems->drawSprite(surface, 0, 0, 2);
    drawTitle(surface, 1223);
    // w runs from 0 to 3 and starts again, moving the two side sprites towards each other by up to
    // 3 pixels.
    const int w = static_cast<int>((frameTime() >> 9) & 3);
    menuItems->drawSprite(surface, 85 + w, 195, 6);
    menuItems->drawSprite(surface, 239 - w, 195, 7);
}

// --- car colour

void FrontEndMenu::updateCarColour(KeyState& keys) {
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    const int count = frontEndScreen && frontEndScreen->properties
                          ? frontEndScreen->properties->paletteCount()
                          : 0;
    // The paint was already stored on each up or down press, so confirm and back just change the
    // page and both keep it.
    if (confirmPressed(keys)) {
        setScreen(kRaceSetup);
    } else if (keys.wasUpPressed() || keys.wasDownPressed()) {
        playMove();
        // A car without palettes keeps its paint.
        if (s && count > 0) {
            const bool up = keys.wasUpPressed();
            // Paint wraps at both ends: with 4 palettes, up from 0 gives 3 and down from 3 gives
            // 0.
            s->paint = up ? (s->paint <= 0 ? count - 1 : s->paint - 1)
                          : (s->paint + 1 >= count ? 0 : s->paint + 1);
            if (game) game->racePaint = s->paint;
            frontEndScreen->reloadCountdown = 0;
        }
    } else if (backPressed(keys)) {
        setScreen(kCarSelect);
    }
}

void FrontEndMenu::drawColourList(Surface& surface) {
    const CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    const CarProperties* p = frontEndScreen ? frontEndScreen->properties.get() : nullptr;
    const int n = p ? p->paletteCount() : 0;
    if (n <= 0) return;
    surface.drawArrow(218, 178, 15, 15, 0, 0);
    surface.drawArrow(220, 180, 11, 11, 0xFFFF, 0);
    // The lower arrow sits right under the last 15-pixel cell: 4 colours fill 193 to 252 and it
    // starts at 253.
    surface.drawArrow(218, n * 15 + 193, 15, 15, 0, 1);
    surface.drawArrow(220, n * 15 + 195, 11, 11, 0xFFFF, 1);
    for (int i = 0; i < n; ++i) {
        const int y = 193 + 15 * i;
        // The chosen paint gets two nested frames, 15 and 13 pixels wide, around its 11-pixel
        // swatch.
        if (s && s->paint == i) {
            surface.drawRect(218, y, 15, 15, 0, kNoColour);
            surface.drawRect(219, y + 1, 13, 13, 0xFFFF, kNoColour);
        }
        surface.drawRect(220, y + 2, 11, 11, paintSwatch(p->paletteColourAt(i)), 0);
    }
}

void FrontEndMenu::drawCarColour(Surface& surface) {
    drawCarSpecs(surface);
    drawLadyPicture(surface, -90);
    menuItems->drawSprite(surface, 0, 0, 2);
    drawTitle(surface, 1223);
    drawColourList(surface);
}

// --- companions

void FrontEndMenu::updateLadySelect(KeyState& keys) {
    if (!game) return;
    Profile& p = game->profile;
    if (confirmPressed(keys)) {
        // A closed companion cannot be chosen: the key is used up and companionNew stays as it
        // was.
        if (!companionOpen(*game, item)) return;
        p.companionNew = 0;
        p.companion = item;
        setScreen(kRaceSetup);
    } else if (keys.wasLeftPressed()) {
        item = item <= 0 ? kCompanionCount - 1 : item - 1;
        playMove();
    } else if (keys.wasRightPressed()) {
        selectNext(kCompanionCount);
    } else if (backPressed(keys)) {
        // Leaving without a choice also counts as having seen the page, so the marker in race
        // set-up goes out.
        p.companionNew = 0;
        setScreen(kRaceSetup);
    }
}

void FrontEndMenu::drawLadySelect(Surface& surface) {
    if (!game) return;
    const LanguageTexts& t = game->texts;
    const int i = std::clamp(item, 0, kCompanionCount - 1);
    const bool open = companionOpen(*game, i);
    // The band is 12 pixels taller for a closed companion, reaching y 122, to take the text line
    // at 104.
    const int d = open ? 60 : 72;
    dimOutsideBand(surface, 50, d, true);
    menuItems->drawSprite(surface, 0, 49, 33);
    menuItems->drawSprite(surface, 0, 50 + d, 33);
    static const int kBounce[8] = {5, 4, 3, 2, 1, 2, 3, 4};
    // The index moves on every second frame, so the swing repeats after 16 frames; the two sprites
    // mirror each other.
    const int b = kBounce[(frameCounter >> 1) & 7];
    interfaceElements->drawSprite(surface, b, 43 + d / 2, 0);
    interfaceElements->drawSprite(surface, 240 - b, 43 + d / 2, 1);
    menuItems->drawSprite(surface, 0, 0, 10);
    drawTitle(surface, 1224);
    static const int kOutlineX[3] = {0, 85, 165};
    for (int j = 0; j < kCompanionCount; ++j)
        if (j != i) girlOutlines->drawFrame(surface, kOutlineX[j], 162, j, 0);
    if (i < static_cast<int>(ladies->frames.size())) {
        const SpriteFrame& f = ladies->frames[static_cast<size_t>(i)];
        // Left, centre and right for companions 0, 1 and 2: a width of 100 gives x 2, 70 and 138.
        const int x = i == 0 ? 2 : i == 1 ? (240 - f.width) / 2 : 240 - 2 - f.width;
        // drawLadyPicture uses the same bank, so the grey effect lasts for this one drawing.
        const int32_t effect = ladies->colourEffect;
        if (!open) ladies->colourEffect = kEffectGrey;
        ladies->drawFrame(surface, x, 320 - 34 - f.height, i, 0);
        ladies->colourEffect = effect;
    }
    SpriteBank& g = *fontGradient->bank;
    g.currentPalette = 0;
    g.drawText(surface, 120, 52, t.get(kCompanions[i].name), kSpriteCentreX);
    if (open) {
        fontBody->drawWrapped(surface, 120, 76, t.get(kCompanions[i].description), 228, true,
                              kSpriteCentreX);
    } else {
        menuItems->drawSprite(surface, 120, 76, 22);
        fontOutlineBold->bank->drawText(surface, 120, 104, t.get(120), kSpriteCentreX);
        const int level = std::clamp(kCompanions[i].level, 0, kCareerLevelCount - 1);
        drawPriceBar(surface, game->careerThresholds[level]);
    }
}

// --- the new-car showcase

void FrontEndMenu::enterNewCarShowcase() {
    if (garageView) {
        garageView->fillScreen();
        garageView->camera.moveToUnlessThere(6, 1);
    }
    if (!game) return;
    // Entering uses up one car of the count. wonCar counts models from 0 while pickOpponentModel
    // works from 1, hence the + 1 and - 1. With 3 cars won the count becomes 2 and wonCar is
    // advanced.
    --game->wonCarCount;
    if (game->wonCarCount > 0) game->wonCar = pickOpponentModel(*game, game->wonCar + 1, 1) - 1;
}

void FrontEndMenu::updateNewCarShowcase(KeyState& keys) {
    if (!game) return;
    Game& g = *game;
    if (confirmPressed(keys)) {
        // Each confirm uses up another car: a count of 2 takes two presses to reach 0, and the
        // third leaves the page. wonCar is advanced only while cars remain after the decrement.
        if (g.wonCarCount > 0) {
            --g.wonCarCount;
            if (g.wonCarCount > 0) g.wonCar = pickOpponentModel(g, g.wonCar + 1, 1) - 1;
            if (frontEndScreen) frontEndScreen->selectCar(1);
        } else if (g.raceFromGarage) {
            setScreen(kCitySelect);
        } else {
            leaveFrontEnd();
        }
    } else if (backPressed(keys)) {
        // Back leaves at once, even with cars still to show.
        leaveFrontEnd();
    }
}

void FrontEndMenu::drawNewCarShowcase(Surface& surface) {
    if (!game) return;
    menuItems->drawSprite(surface, 0, 0, 26);
    drawTitle(surface, 1566);
    surface.fillRectBlend(0, 245, 240, 27, 0, 9);
    SpriteBank& b = *fontDisplay->bank;
    const int16_t spacing = b.letterSpacing;
    b.letterSpacing = -1;
    b.drawText(surface, 120, 254, game->texts.get(currentSpec().name), kSpriteCentreX);
    b.letterSpacing = spacing;
}

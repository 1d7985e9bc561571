// The tuning shop: the carousel of the 17 categories gliding under the garage,
// and a category's list, whose cursor fits each entry as it moves so that the car
// and the tuned panel show it at once; confirm keeps it, back puts back the one
// fitted when the list opened.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/CarSetup.h"
#include "app/Game.h"
#include "core/KeyState.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/FrontEndText.h"
#include "frontend/GarageView.h"
#include "frontend/SharedMenu.h"
#include "gfx/FixedMath.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

namespace {

constexpr int kStep = 240 / 8;
// One full round of the carousel: 17 icons at 30 pixels make 510.
constexpr int kTurn = FrontEndMenu::kCategoryCount * kStep;
// Categories 1 to 15 lie between these two and belong to tuning group category - 1, which is why
// that subtraction recurs below.
constexpr int kPaintCategory = 0, kStartCategory = 16;
constexpr int kVisibleRows = 4;
constexpr uint16_t kBoxBorder = 0x0F0F;
constexpr int32_t kInkWhite = 0xFFFF, kInkYellow = 0xFFE0, kInkOutline = 0xF000;  // ARGB4444

}  // namespace

// Start is always open and paint needs at least two colours. The others need two offered entries,
// and then the second one decides, since the first is the stock part. The count must be tested
// before entry 1 is read.
bool FrontEndMenu::isTuningCategoryLocked(int category, int model) const {
    if (category == kStartCategory) return false;
    if (category == kPaintCategory) {
        const CarProperties* p = frontEndScreen ? frontEndScreen->properties.get() : nullptr;
        return !p || p->paletteCount() < 2;
    }
    if (category < 1 || category > 15 || !game) return true;
    if (offeredEntriesFor(category, model) < 2) return true;
    const int second = frontEndScreen->tuning->groups[static_cast<size_t>(category - 1)][1];
    return game->profile.partStates[second] == kPartLocked;
}

void FrontEndMenu::enterTuningShop() {
    if (garageView) garageView->fillScreen();
    item = 0;
    carouselOffset = carouselStep = 0;
    listOpen = 0;
    const CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    // Availability is worked out once on entry, for the car chosen at that moment; drawing and
    // confirming use the stored result.
    for (int i = 0; i < kCategoryCount; ++i)
        tuningCategories[i].available = isTuningCategoryLocked(i, s ? s->model : -1) ? 0 : 1;
}

void FrontEndMenu::updateTuningShop(KeyState& keys) {
    // An open list takes all the keys, but the glide below still runs, so the icons come to rest
    // behind it.
    if (listOpen) {
        updatePartList(keys);
    } else if (confirmPressed(keys)) {
        if (!frontEndScreen || !frontEndScreen->inTransition) tuningConfirm();
    } else if (keys.wasRightPressed()) {
        selectNext(kCategoryCount);
        // The item changes at once and the offset makes up for it: the old icon, now one place to
        // the left, is drawn at 30 - 30 + 45 = 45, where it was before, and then slides away.
        carouselOffset += kStep;
        // Keeps the offset within half a round when the key is pressed quickly: 240 + 30 = 270
        // reaches 255 and becomes -240, which shows the same icons in the same places.
        if (carouselOffset >= kTurn / 2) carouselOffset -= kTurn;
    } else if (keys.wasLeftPressed()) {
        selectPrevious(kCategoryCount);
        carouselOffset -= kStep;
        if (carouselOffset <= -kTurn / 2) carouselOffset += kTurn;
    } else if (backPressed(keys)) {
        setScreen(kRaceSetup);
        return;
    }
    // The icons glide into place, slowing as they arrive.
    const int32_t r = tableSqrt(std::abs(carouselOffset));
    carouselOffset += carouselOffset < 0 ? r : -r;
    carouselStep = r;
    // Cleared after the keys are handled, so the first update following a transition still ignores
    // confirm.
    if (frontEndScreen) frontEndScreen->inTransition = 0;
}

void FrontEndMenu::tuningConfirm() {
    if (!game) return;
    const int c = std::clamp(item, 0, kCategoryCount - 1);
    if (!tuningCategories[c].available && !game->unlockAll) return;
    if (c == kStartCategory)
        startRace();
    else
        openPartList(c);
    game->playCueAtMasterVolume();
}

void FrontEndMenu::openPartList(int c) {
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    if (!game || !s || c < 0 || c >= kStartCategory) return;
    int count = 0, fitted = -1;
    const std::vector<uint8_t>* group = nullptr;
    if (c == kPaintCategory) {
        const CarProperties* p = frontEndScreen->properties.get();
        count = p ? p->paletteCount() : 0;
        fitted = std::clamp(s->paint, 0, std::max(count - 1, 0));
    } else {
        group = &frontEndScreen->tuning->groups[static_cast<size_t>(c - 1)];
        const int offered = offeredEntries(c);
        for (int k = 0; k < offered; ++k) {
            const int part = (*group)[k];
            // The rows are group positions 0 to count - 1, so this count fits only if the locked
            // parts come after all the others in the group.
            if (s->parts[part] != kPartLocked || game->unlockAll) ++count;
            if (s->parts[part] == kPartFitted && fitted < 0) fitted = k;
        }
    }
    // An empty list does not open.
    if (count <= 0) return;
    listOpen = 1;
    frontEndScreen->cameraForTuningCategory(c);
    listCategory = c;
    // Taken before any entry is fitted, so statBase keeps the values the car had when the list
    // opened.
    tunedValues(statBase);
    // With nothing usable fitted, the stock part goes on, so that back always has an entry to
    // return to.
    if (group && (fitted < 0 || fitted >= count)) {
        fitted = 0;
        const int stock = (*group)[0];
        s->parts[stock] = kPartFitted;
        if (game->profile.partStates[stock] != kPartFitted)
            game->profile.partStates[stock] = kPartOwned;
    }
    listCount = count;
    listFitted = fitted;
    listCursor = listFirst = listFitted;
    // The window starts at the fitted entry and is pulled back at the end of the list. With 10
    // entries, entry 3 shows rows 3 to 6, while entry 8 shows 6 to 9; a list of 2 shows 0 to 1.
    listLast = listFitted + kVisibleRows - 1;
    if (listFitted + kVisibleRows - 1 >= listCount) {
        listFirst = std::max(listCount - kVisibleRows, 0);
        listLast = listCount - 1;
    }
}

// Works on the car's set-up directly, with p as a position in the list and not a part number.
// Whatever was fitted in the group drops to owned first, so one part per group stays fitted.
// Out-of-range positions are ignored.
void FrontEndMenu::applyPartEntry(int p) {
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    if (!game || !s || p < 0 || p >= listCount) return;
    const int c = listCategory;
    if (c == kPaintCategory) {
        s->paint = p;
    } else {
        const std::vector<uint8_t>& group =
            frontEndScreen->tuning->groups[static_cast<size_t>(c - 1)];
        if (static_cast<size_t>(p) >= group.size()) return;
        for (uint8_t part : group)
            if (s->parts[part] == kPartFitted) s->parts[part] = kPartOwned;
        const int e = group[static_cast<size_t>(p)];
        // The profile has to learn that the part is no longer new, or applyInstalledParts could
        // bring the mark back on another car.
        if (s->parts[e] == kPartNew) s->parts[e] = game->profile.partStates[e] = kPartOwned;
        s->parts[e] = kPartFitted;
        if (c == 1) {
            s->vinyl = p;
            s->vinylColour = 0;
        }
        if (c == 2) s->wheel = p;
    }
    // The look changes only with paint, vinyl and wheels.
    if (c <= 2) frontEndScreen->reloadCountdown = 0;
}

void FrontEndMenu::updatePartList(KeyState& keys) {
    bool closed = false;
    if (confirmPressed(keys)) {
        // Confirm has nothing to apply: the entry under the cursor was fitted when the cursor
        // reached it.
        closed = true;
    } else if (backPressed(keys)) {
        closed = true;
        applyPartEntry(listFitted);
    } else if (keys.wasUpPressed()) {
        if (listCursor >= 1) {
            --listCursor;
            // The window follows the cursor and keeps its four rows: from rows 3 to 6, moving up
            // to 2 gives 2 to 5. The down key does the same at the other end, and neither wraps.
            if (listCursor < listFirst) listFirst = listCursor;
            if (listLast - listFirst > kVisibleRows - 1) listLast = listFirst + kVisibleRows - 1;
            applyPartEntry(listCursor);
        }
    } else if (keys.wasDownPressed()) {
        if (listCursor < listCount - 1) {
            ++listCursor;
            if (listCursor > listLast) listLast = listCursor;
            if (listLast - listFirst > kVisibleRows - 1) listFirst = listLast - (kVisibleRows - 1);
            applyPartEntry(listCursor);
        }
    }
    if (!closed) return;
    listOpen = 0;
    if (garageView) garageView->camera.moveToUnlessThere(7, 10);
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    if (listCategory != kPaintCategory && s && game) {
        // What was shown in the list is no longer new.
        for (uint8_t part : frontEndScreen->tuning->groups[static_cast<size_t>(listCategory - 1)])
            if (s->parts[part] == kPartNew)
                s->parts[part] = game->profile.partStates[part] = kPartOwned;
        if (garageView) garageView->partMesh = -1;
    }
}

void FrontEndMenu::drawTuningShop(Surface& surface) {
    if (!game) return;
    menuItems->drawSprite(surface, 0, 0, 1);
    surface.fillRectBlend(0, 21, 240, 78, 0, 9);
    drawTitle(surface, 70);
    interfaceElements->drawSprite(surface, 45, 102, 2);
    const int current = std::clamp(item, 0, kCategoryCount - 1);
    const bool blink = blinkOn(frameTime());
    // Draws spare icons on both sides so that a glide does not uncover an empty edge: at an offset
    // of 150 the leftmost is still at 150 - 210 + 45 = -15.
    for (int i = -7; i <= 12; ++i) {
        const int x = carouselOffset + kStep * i + 45;
        // Adding the count keeps the remainder positive: i = -7 with item 0 gives category 10.
        const int e = (i + current + kCategoryCount) % kCategoryCount;
        // The icon in the middle of the selection uses the second set of sprites, which begins at
        // kCategoryCount.
        tuningIcons->drawSprite(surface, x, 120, i == 0 ? e + kCategoryCount : e);
        if (blink && hasNewPart(e)) interfaceElements->drawSprite(surface, x, 100, 7);
    }
    SharedMenu* shared = AppContext::sharedMenu();
    if (!tuningCategories[current].available && !game->unlockAll) {
        if (shared && shared->fontBig) {
            SpriteBank& b = *shared->fontBig->bank;
            const int16_t palette = b.currentPalette;
            b.currentPalette = 1;
            b.drawText(surface, 4, 142, game->texts.get(120), 0);
            b.currentPalette = palette;
        }
    } else {
        SpriteBank& b = *fontGradient->bank;
        b.currentPalette = 1;
        b.drawText(surface, 4, 142, game->texts.get(tuningCategories[current].text), 0);
        b.currentPalette = 0;
    }
    drawTunedCarSpecs(surface);
    // Comes last so that the open list covers the icons and the panel.
    if (listOpen) drawPartList(surface);
}

void FrontEndMenu::drawPartList(Surface& surface) {
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    if (!game || !s) return;
    surface.drawRect(110, 26, 130, 70, 0x0000, kBoxBorder);
    Font* f = listFont();
    const uint32_t now = frameTime();
    const int arrowFrame = frameCounter % 10;
    if (listCategory == kPaintCategory) {
        const CarProperties* p = frontEndScreen->properties.get();
        for (int i = listFirst; i <= listLast && p; ++i) {
            const int y = 35 + 14 * (i - listFirst);
            const uint16_t colour = paintSwatch(p->paletteColourAt(i));
            if (i == listCursor) {
                // The chosen swatch is one pixel larger on each side than the others and has a
                // border.
                surface.drawRect(113, y - 1, 124, 12, colour, 0xFFFF);
                animatedArrow->drawSprite(surface, 113, y + 6, arrowFrame);
            } else {
                surface.drawRect(114, y, 122, 10, colour, kNoColour);
            }
        }
    } else if (f) {
        const std::vector<uint8_t>& group =
            frontEndScreen->tuning->groups[static_cast<size_t>(listCategory - 1)];
        f->setSurface(&surface);
        const int32_t fg = f->lastForeground, bg = f->lastBackground;
        const int32_t outline = bg >= 0 ? bg : kInkOutline;
        for (int i = listFirst; i <= listLast; ++i) {
            if (i < 0 || static_cast<size_t>(i) >= group.size()) continue;
            const int y = 35 + 13 * (i - listFirst);
            const int part = group[static_cast<size_t>(i)];
            const bool cursor = i == listCursor;
            f->setColours(cursor ? kInkYellow : kInkWhite, outline, true);
            // Part names are looked up by part number, not by row, so part 5 reads text 1292
            // wherever it stands in its group.
            f->drawAt(114, y, upperAscii(game->texts.get(1287 + part)).c_str());
            if (cursor) animatedArrow->drawSprite(surface, 113, y + 6, arrowFrame);
            if (s->parts[part] == kPartNew && blinkOn(now))
                interfaceElements->drawSprite(surface, 220, y, 7);
        }
        if (fg >= 0) f->setColours(fg, bg, true);
    }
    // These arrows appear only when entries lie above or below the visible rows.
    if (listFirst > 0) interfaceElements->drawSprite(surface, 136, 29, 3);
    if (listLast < listCount - 1) interfaceElements->drawSprite(surface, 136, 93, 5);
}

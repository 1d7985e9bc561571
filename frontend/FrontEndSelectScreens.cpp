// The city select, race select and tuning shop in their first form: the flow
// between the screens and their headers; the globe, the race cards and the
// tuning carousel come with their own screens.
#include "app/Game.h"
#include "core/KeyState.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/GarageView.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "race/EventTable.h"

namespace {
int cityName(int city) {
    return city >= 0 && city < 5 ? 1263 + city : 1269;
}
int raceTypeName(int type) {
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

void FrontEndMenu::enterCitySelect() {
    if (garageView) {
        garageView->fillScreen();
        garageView->camera.moveToUnlessThere(1, 10);
    }
}

void FrontEndMenu::updateCitySelect(KeyState& keys) {
    if (!game) return;
    if (confirmPressed(keys)) {
        setScreen(kRaceSelect);
    } else if (keys.wasLeftPressed()) {
        playMove();
        game->raceCity = game->raceCity <= 0 ? kEventCities - 1 : game->raceCity - 1;
    } else if (keys.wasRightPressed()) {
        playMove();
        game->raceCity = game->raceCity + 1 >= kEventCities ? 0 : game->raceCity + 1;
    } else if (backPressed(keys)) {
        leaveFrontEnd();
    }
}

void FrontEndMenu::drawCitySelect(Surface& surface) {
    if (!game) return;
    dimOutsideBand(surface, -1, 0, false);
    menuItems->drawSprite(surface, 0, 0, 10);
    drawTitle(surface, 1423);
    surface.fillRectBlend(0, 240, 240, 40, 0, 10);
    menuItems->drawSprite(surface, 0, 239, 33);
    menuItems->drawSprite(surface, 0, 280, 33);
    drawUpperText(surface, *fontGradient, 238, 248, game->texts.get(cityName(game->raceCity)));
}

void FrontEndMenu::loadTrackSpline() {
    if (game && (game->raceEvent < 0 || game->raceEvent >= kEventsPerCity)) game->raceEvent = 0;
}

void FrontEndMenu::updateRaceSelect(KeyState& keys) {
    if (!game) return;
    if (confirmPressed(keys)) {
        setScreen(kCarSelect);
    } else if (keys.wasLeftPressed()) {
        playMove();
        game->raceEvent = game->raceEvent <= 0 ? kEventsPerCity - 1 : game->raceEvent - 1;
    } else if (keys.wasRightPressed()) {
        playMove();
        game->raceEvent = game->raceEvent + 1 >= kEventsPerCity ? 0 : game->raceEvent + 1;
    } else if (backPressed(keys)) {
        setScreen(kCitySelect);
    }
}

void FrontEndMenu::drawRaceSelect(Surface& surface) {
    if (!game) return;
    surface.fillRectBlend(0, 21, 240, 265, 0, 9);
    menuItems->drawSprite(surface, 0, 0, 21);
    drawTitle(surface, 1424);
    const int type = eventTableRow(game->raceCity, game->raceEvent).raceType;
    for (int r = 0; r < kEventsPerCity; ++r) {
        const int t = eventTableRow(game->raceCity, r).raceType;
        static const int kIcon[5] = {19, 16, 32, 18, 17};
        const int x = 4 + 60 * r;
        menuItems->drawSprite(surface, x, 49, kIcon[t >= 20 && t <= 24 ? t - 20 : 0]);
        menuItems->drawSprite(surface, x, 49, r == game->raceEvent ? 15 : 12);
    }
    SpriteBank& b = *fontOutlineBold->bank;
    b.currentPalette = 2;
    b.drawText(surface, 129, 96, game->texts.get(raceTypeName(type)), kSpriteCentreX);
    b.currentPalette = 0;
}

void FrontEndMenu::enterTuningShop() {
    if (garageView) garageView->fillScreen();
    item = 0;
    carouselOffset = carouselStep = 0;
    listOpen = 0;
}

void FrontEndMenu::updateTuningShop(KeyState& keys) {
    if (confirmPressed(keys)) return;
    if (backPressed(keys)) {
        if (garageView) garageView->partMesh = -1;
        if (garageView) garageView->camera.moveToUnlessThere(7, 10);
        setScreen(kRaceSetup);
    }
}

void FrontEndMenu::drawTuningShop(Surface& surface) {
    menuItems->drawSprite(surface, 0, 0, 1);
    surface.fillRectBlend(0, 21, 240, 78, 0, 9);
    drawTitle(surface, 70);
    drawTunedCarSpecs(surface);
}

// The city select (the turning Earth in its TV set, the city markers, the city's
// band) and the race select (the city's four races, the chosen race's card with
// its turning track map, the bets of a duel).
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/EarthGlobe.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/FrontEndText.h"
#include "frontend/GarageView.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "gfx/VectorMesh.h"
#include "race/EventTable.h"

// Must stay in rising order: updateRaceSelect counts from the smallest stake up and stops at the
// first one the cash does not cover.
const int32_t FrontEndMenu::kBets[FrontEndMenu::kBetCount] = {5000, 10000, 15000};

namespace {

// Used here only as a membership test in isCityOpen. The left and right keys step by city number,
// not in this order.
constexpr int kCityOrder[kSelectCityCount] = {0, 5, 3, 2, 4, 1};
constexpr uint16_t kBoxBorder = 0x0F0F, kBoxTitle = 0x0287;
constexpr int32_t kInkWhite = 0xFFFF, kInkYellow = 0xFFE0, kInkOutline = 0xF000;  // ARGB4444
constexpr int kMapFocal = 260;
constexpr int32_t kMapDistance = 7000;

int clampCity(int c) {
    return std::clamp(c, 0, kSelectCityCount - 1);
}
int clampRace(int r) {
    return std::clamp(r, 0, kEventsPerCity - 1);
}
// The frame time carries 8 bits below the unit the globe's animation works in, so 0x40000 becomes
// 1024.
uint32_t msOf(uint32_t tick) {
    return tick >> 8;
}

// Puts each word of a city name on its own line for the band. Null gives an empty string, the
// result stops at 100 characters, and two spaces in a row leave a blank line between the words.
// Bytes outside a to z, accented letters included, pass through unchanged.
std::string upperLines(const char* text) {
    std::string s;
    for (const char* p = text; p && *p && s.size() < 100; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ' ') c = '\n';
        s.push_back(c);
    }
    return s;
}

}  // namespace

int FrontEndMenu::cityName(int city) {
    return kSelectCities[clampCity(city)].nameText;
}

// Returns a text number for game->texts, not the text itself. An unknown type is named like a
// circuit race.
int FrontEndMenu::raceTypeName(int type) {
    switch (type) {
        case kRaceTakedown:
            return 1427;
        case kRacePolice:
            return 1428;
        case kRaceDuel:
            return 1426;
        case kRaceMoney:
            return 1429;
        default:
            return 1425;
    }
}

// The descriptions follow one another in the texts, so the race type constants must run without
// gaps from kRaceCircuit to kRaceMoney. The third type gives 1461 + 2 = 1463, and a type outside
// the range gets the first description.
int FrontEndMenu::raceTypeDescription(int type) {
    return type >= kRaceCircuit && type <= kRaceMoney ? 1461 + (type - kRaceCircuit) : 1461;
}

// Gives a sprite number in menuItems. The table is indexed by distance from kRaceCircuit, so a new
// type needs its entry here as well as a text in the two functions above.
int FrontEndMenu::raceIcon(int type) {
    static const int kIcon[5] = {19, 16, 32, 18, 17};
    return kIcon[type >= kRaceCircuit && type <= kRaceMoney ? type - kRaceCircuit : 0];
}

// Reaching the required level exactly opens the race. With no game everything counts as locked,
// and unlockAll overrides the career. City and race are clamped, so a bad index answers for the
// nearest real race.
bool FrontEndMenu::isRaceLocked(int city, int race) const {
    if (!game) return true;
    if (game->unlockAll) return false;
    return game->profile.careerLevel <
           eventTableRow(clampCity(city), clampRace(race)).requiredLevel;
}

// A city is open as soon as its first race is. The range test comes first because isRaceLocked
// clamps its arguments and would answer for another city.
bool FrontEndMenu::isCityOpen(int city) const {
    if (city < 0 || city >= kSelectCityCount) return false;
    if (std::find(kCityOrder, kCityOrder + kSelectCityCount, city) == kCityOrder + kSelectCityCount)
        return false;
    return (game && game->unlockAll) || !isRaceLocked(city, 0);
}

// New means open but not yet confirmed: updateRaceSelect sets raceSeen when the player confirms a
// race, so merely passing over it keeps the marker.
bool FrontEndMenu::cityHasNewRace(int city) const {
    if (!game || city < 0 || city >= kSelectCityCount) return false;
    for (int r = 0; r < kEventsPerCity; ++r)
        if (!isRaceLocked(city, r) && game->profile.raceSeen[city][r] == 0) return true;
    return false;
}

// --- the city select

void FrontEndMenu::enterCitySelect() {
    tvFrame = std::make_unique<SpriteBank>("textures\\tv_frame.bsp");
    if (garageView) {
        garageView->fillScreen();
        garageView->camera.moveToUnlessThere(1, 10);
    }
    // Without a game no globe is built, and updateCitySelect and drawCitySelect both test for
    // that: the first then reacts to back alone, the second draws nothing.
    if (!game) return;
    game->raceCity = game->profile.lastCity;
    // The saved city can lie outside the table, and it is used as an index later on, so it falls
    // back to city 0.
    if (game->raceCity < 0 || game->raceCity >= kSelectCityCount) game->raceCity = 0;
    globe = std::make_unique<EarthGlobe>();
    globe->buildSphereMap();
    globe->buildTextureMap();
    globe->turnToCity(0, false);
    globe->turnToCity(game->raceCity, false);
}

void FrontEndMenu::freeCitySelect() {
    globe.reset();
    tvFrame.reset();
}

void FrontEndMenu::updateCitySelect(KeyState& keys) {
    if (!game || !globe) {
        if (backPressed(keys)) leaveFrontEnd();
        return;
    }
    // One reading of the clock serves both the animation and a turn started below, so the two
    // agree on when the turn began.
    const uint32_t now = msOf(frameTime());
    globe->animate(now);
    if (confirmPressed(keys)) {
        const int c = globe->city;
        // Confirm on a closed city does nothing; the band already shows the money it takes.
        if (isCityOpen(c)) {
            game->raceCity = game->profile.lastCity = c;
            setScreen(kRaceSelect);
            freeCitySelect();
        }
    } else if (keys.wasLeftPressed()) {
        playMove();
        // Steps wrap round at both ends, and closed cities are not skipped, so the player can look
        // at their price.
        globe->turnToCity(globe->city <= 0 ? kSelectCityCount - 1 : globe->city - 1, true, now);
    } else if (keys.wasRightPressed()) {
        playMove();
        globe->turnToCity(globe->city >= kSelectCityCount - 1 ? 0 : globe->city + 1, true, now);
    } else if (backPressed(keys)) {
        freeCitySelect();
        leaveFrontEnd();
    }
}

// The marker sits right of the city's mark, except for city 0, where it goes below, and city 1,
// where it goes above. A selected city pushes it further out: with the mark at 100, 80, city 3
// gets 126, 77 when selected and 122, 77 when not.
void FrontEndMenu::drawCityNewMarker(Surface& surface, int city, int x, int y, bool selected) {
    if (!isCityOpen(city) || !cityHasNewRace(city) || !blinkOn(frameTime())) return;
    const int dx = city <= 1 ? 0 : (selected ? 26 : 22);
    const int dy = city == 0 ? (selected ? 14 : 10) : city == 1 ? (selected ? -19 : -15) : -3;
    interfaceElements->drawSprite(surface, x + dx, y + dy, 7);
}

void FrontEndMenu::drawCitySelect(Surface& surface) {
    if (!game || !globe) return;
    surface.fillRectBlend(0, 0, surface.width, surface.height, 0, 6);
    menuItems->drawSprite(surface, 0, 0, 10);
    // Lays one-pixel rows in two alternating shades from row 29 to row 172, as the screen behind
    // the globe.
    for (int y = 30; y <= 172; y += 2) {
        surface.fillRectBlend(17, y - 1, 205, 1, 0x0060, 14);
        surface.fillRectBlend(17, y, 205, 1, 0x00A0, 14);
    }
    if (tvFrame) tvFrame->drawSprite(surface, 120, 29, 1);
    globe->srcX = globe->srcY = 0;
    globe->destY = 45;
    globe->destX = 60;
    globe->width = globe->height = EarthGlobe::kSize;
    globe->draw(surface);
    const int selected = globe->city;
    SpriteBank& marks = *trackSelection;
    // The bank's palette is switched per city below and is put back after the last mark, so other
    // users of the bank find it as it was.
    const int16_t palette = marks.currentPalette;
    for (int c = 0; c < kSelectCityCount; ++c) {
        // The selected city is left for last so that its mark lies over any neighbour it overlaps.
        if (c == selected) continue;
        const EarthGlobe::Projection p = globe->projectCity(c);
        if (!p.visible) continue;
        marks.currentPalette = isCityOpen(c) ? 0 : 2;
        marks.drawSprite(surface, p.x, p.y, 3);
        drawCityNewMarker(surface, c, p.x, p.y, false);
    }
    const EarthGlobe::Projection p = globe->projectCity(selected);
    if (p.visible) {
        drawCityNewMarker(surface, selected, p.x, p.y, true);
        marks.currentPalette = isCityOpen(selected) ? 0 : 2;
        // Sprites 0 to 2 play in turn, two frames each; sprite 3 is the still mark of the other
        // cities.
        marks.drawSprite(surface, p.x, p.y, (frameCounter >> 1) % 3);
    }
    marks.currentPalette = palette;
    // Swings 4, 3, 2, 1, 0, 1, 2, 3 with each value held for two frames. The two arrows move in
    // opposite directions, at x 34 and 206 when b is 4 and at 30 and 210 when it is 0.
    const int b = std::abs(4 - ((frameCounter >> 1) & 7));
    interfaceElements->drawSprite(surface, 30 + b, 98, 4);
    interfaceElements->drawSprite(surface, 210 - b, 98, 6);
    // The city's band: the name on as many lines as it has words.
    const std::string name = upperLines(game->texts.get(cityName(selected)));
    SpriteBank& big = *fontGradient->bank;
    // measureText leaves its result in the bank, so it has to run before measuredHeight is read.
    // The band's lower edge is fixed at 280 and it grows upwards with the name: a height of 30
    // starts it at 210, with 70 rows to fill.
    big.measureText(name.c_str(), nullptr);
    const int hText = big.measuredHeight;
    surface.fillRectBlend(0, 240 - hText, 240, hText + 40, 0, 10);
    menuItems->drawSprite(surface, 0, 239 - hText, 33);
    menuItems->drawSprite(surface, 0, 280, 33);
    big.currentPalette = 0;
    big.drawText(surface, 238, 240 - hText + 2, name.c_str(), kSpriteRight);
    SpriteBank& body = *fontBody->bank;
    if (isCityOpen(selected)) {
        body.drawText(surface, 230, 244, game->texts.get(1415), kSpriteRight);
        body.drawText(surface, 230, 261, game->texts.get(kSelectCities[selected].infoText),
                      kSpriteRight);
    } else {
        // Uses the first race's level because that is the race isCityOpen goes by. The clamp keeps
        // it a valid index into careerThresholds.
        const int level =
            std::clamp(eventTableRow(selected, 0).requiredLevel, 0, kCareerLevelCount - 1);
        body.drawText(surface, 230, 244, game->texts.get(1460), kSpriteRight);
        body.drawText(surface, 230, 261, game->formatMoney(game->careerThresholds[level]).c_str(),
                      kSpriteRight);
        menuItems->drawSprite(surface, 115, 262, 31);
    }
    ladies->drawSprite(surface, 0, 125, 2);
    drawTitle(surface, 1423);
}

// --- the race select

void FrontEndMenu::loadTrackSpline() {
    const int city = clampCity(game ? game->raceCity : 0);
    const std::string mesh =
        std::string("objects\\trackspline_") + kSelectCities[city].fileName + ".vobj";
    trackSpline =
        std::make_unique<TexturedMesh>(mesh.c_str(), "objects\\trackspline_texture.rle", 5);
    // The race choice starts afresh with each load: first race, and -1 in betChoice, which means
    // that the bet list is closed.
    if (game) game->raceEvent = 0;
    item = 0;
    if (garageView) garageView->camera.moveToUnlessThere(1, 10);
    betChoice = lastBet = -1;
}

void FrontEndMenu::freeTrackSpline() {
    trackSpline.reset();
}

// Renders the track into the scene's own picture and copies part of it to the surface, so whatever
// that picture held before is lost. Rows and columns falling outside either picture are skipped.
// offX moves the map right and a negative offY moves it up.
void FrontEndMenu::drawTrackMap(Surface& surface, int destY, int width, int height, int offX,
                                int offY) {
    if (!trackSpline || trackSpline->vertexCount <= 0 || !game || !game->scene) return;
    Scene& scene = *game->scene;
    if (!scene.rasterizer || !scene.queue) return;
    Rasterizer& r = *scene.rasterizer;
    r.clear(kGarageKeyColour);
    scene.queue->setFocalLength(kMapFocal);
    scene.beginFrame(Vec3(), 0, 0, 0);
    Matrix34 m;
    // A fixed tilt about the X axis of roughly 26 degrees, with 16384 standing for 1: 14680 /
    // 16384 is 0.896, the cosine, and 7276 / 16384 is 0.444, the sine.
    m.r[1][1] = 14680;
    m.r[1][2] = 7276;
    m.r[2][1] = -7276;
    m.r[2][2] = 14680;
    m.tz = -kMapDistance;
    Matrix34 turn;
    // The angle comes from the frame counter, so the map turns at the pace of the frames and not
    // of the clock.
    turn.setRotationY(frameCounter * 10);
    m.multiply(turn);
    RenderQueue& q = *scene.queue;
    q.pushMatrix();
    q.top() = m;
    TexturedMesh& mesh = *trackSpline;
    q.submitMesh(mesh.vertices.get(), mesh.vertexCount, mesh.faces.get(), mesh.faceCount, &r, 0,
                 mesh.doubleSided != 0);
    // The flush has to come before the pixels are read below, as the submitted mesh waits in the
    // queue until then.
    scene.flush();
    q.popMatrix();
    // The window of the picture round its centre, pasted with the key colour clear.
    const int rows = r.height(), cols = r.width();
    // With 320 rows, a height of 94 and offY of -15 the window starts at 160 - 47 + 15 = 128, that
    // is 15 rows below the centred position.
    const int srcTop = rows / 2 - height / 2 - offY;
    for (int i = 0; i < height; ++i) {
        const int sy = srcTop + i, dy = destY + i;
        if (sy < 0 || sy >= rows || dy < 0 || dy >= surface.height) continue;
        const uint16_t* from = r.colourBuffer + static_cast<size_t>(sy) * cols;
        uint16_t* to = surface.pixels + static_cast<size_t>(dy) * surface.width;
        // width is the right-hand limit on the surface, not a number of columns: 240 with offX 40
        // copies at most 200 columns, starting from the picture's column 0.
        for (int j = 0; j + offX < width && j < cols; ++j) {
            const int dx = offX + j;
            if (dx < 0 || dx >= surface.width) continue;
            if (from[j] != kGarageKeyColour) to[dx] = from[j];
        }
    }
}

// Two states share these keys. While betChoice is -1 the left and right keys choose a race;
// otherwise the bet list is open, the race stays put and up and down choose a stake. lastBet is
// the highest stake the cash covers, or -1 if it covers none. One key at most is handled per
// update, confirm before the rest.
void FrontEndMenu::updateRaceSelect(KeyState& keys) {
    if (!game) return;
    const int city = clampCity(game->raceCity);
    item = clampRace(item);
    const bool listOpenNow = betChoice != -1;
    if (confirmPressed(keys)) {
        if (listOpenNow) {
            // With no stake the player can cover, the box only says so.
            if (lastBet >= 0) {
                game->raceEvent = item;
                game->raceStake = kBets[std::clamp(betChoice, 0, kBetCount - 1)];
                freeTrackSpline();
                setScreen(kCarSelect);
            }
        } else if (!isRaceLocked(city, item)) {
            // Set before the bet list opens, so a duel counts as seen even if the player then
            // backs out of the bet.
            game->profile.raceSeen[city][item] = 1;
            if (eventTableRow(city, item).raceType == kRaceDuel) {
                int k = 0;
                while (k < kBetCount && game->profile.cash >= kBets[k]) ++k;
                // With 12000 in cash the loop stops at k = 2, so lastBet is 1 and the stakes 5000
                // and 10000 are offered. With less than 5000 it is -1, yet the list still opens to
                // show its message.
                lastBet = k - 1;
                betChoice = 0;
            } else {
                // -1 marks a race without a bet.
                game->raceStake = -1;
                game->raceEvent = item;
                freeTrackSpline();
                setScreen(kCarSelect);
            }
        }
    } else if (keys.wasLeftPressed()) {
        playMove();
        if (!listOpenNow) item = item <= 0 ? kEventsPerCity - 1 : item - 1;
    } else if (keys.wasRightPressed()) {
        playMove();
        if (!listOpenNow) item = item >= kEventsPerCity - 1 ? 0 : item + 1;
    } else if (keys.wasUpPressed()) {
        playMove();
        // Wraps within the stakes on offer: with lastBet 1, up from the first stake goes to the
        // second.
        if (listOpenNow && lastBet >= 0) betChoice = betChoice <= 0 ? lastBet : betChoice - 1;
    } else if (downPressed(keys)) {
        if (listOpenNow && lastBet >= 0) betChoice = betChoice >= lastBet ? 0 : betChoice + 1;
    } else if (backPressed(keys)) {
        if (listOpenNow) {
            // Back closes only the list; a second press leaves for the city select.
            betChoice = lastBet = -1;
        } else {
            freeTrackSpline();
            setScreen(kCitySelect);
        }
    }
}

void FrontEndMenu::drawRaceSelect(Surface& surface) {
    if (!game) return;
    const int city = clampCity(game->raceCity);
    const int race = clampRace(item);
    const Profile& p = game->profile;
    const LanguageTexts& t = game->texts;
    const int type = eventTableRow(city, race).raceType;
    const bool locked = isRaceLocked(city, race);
    // 0 means there is no result to show yet; places 1 to 3 also earn a medal.
    const int place = p.bestPlace[city][race];
    const bool medal = place >= 1 && place <= 3;
    SpriteBank& head = *fontOutlineBold->bank;
    SpriteBank& body = *fontBody->bank;
    if (locked) {
        surface.fillRectBlend(0, 21, 240, 265, 0, 9);
    } else {
        surface.fillRectBlend(0, 21, 240, 76, 0, 9);
        surface.fillRectBlend(0, 97, 240, 96, 0, 13);
        surface.fillRectBlend(0, 193, 240, 74, 0, 9);
        surface.fillRectBlend(0, 267, 240, 20, 0, place ? 13 : 9);
        menuItems->drawSprite(surface, 0, 97, 33);
        menuItems->drawSprite(surface, 0, 193, 33);
        head.currentPalette = 2;
        head.drawText(surface, 129, 96, t.get(raceTypeName(type)), kSpriteCentreX);
        head.currentPalette = 0;
        std::string wrapped;
        body.wrapText(t.get(raceTypeDescription(type)), wrapped, 162, false);
        // The font bank is shared, so the tighter line spacing is undone right after the
        // description is drawn.
        const int16_t spacing = body.lineSpacing;
        body.lineSpacing = static_cast<int16_t>(spacing - 1);
        body.drawText(surface, 77, 110, wrapped.c_str(), 0);
        body.lineSpacing = spacing;
        // 94 rows from 193 end at 287, which covers the last two bands filled above.
        drawTrackMap(surface, 193, 240, 94, 40, -15);
    }
    head.currentPalette = 2;
    head.drawText(surface, 129, 25, t.get(cityName(city)), kSpriteCentreX);
    head.currentPalette = 0;
    const uint32_t now = frameTime();
    for (int r = 0; r < kEventsPerCity; ++r) {
        const int x = 4 + 60 * r;
        if (isRaceLocked(city, r)) {
            menuItems->drawSprite(surface, x, 49, (now & 0x8000) ? 13 : 14);
        } else {
            menuItems->drawSprite(surface, x, 49, raceIcon(eventTableRow(city, r).raceType));
            if (p.raceSeen[city][r] == 0 && blinkOn(now))
                interfaceElements->drawSprite(surface, x + 30, 69, 7);
        }
        // Drawn after the icon so that the frame lies over it: sprite 15 for the chosen race, 12
        // for the others.
        menuItems->drawSprite(surface, x, 49, r == race ? 15 : 12);
        const int rp = p.bestPlace[city][r];
        // Places 1, 2 and 3 give sprites 28, 29 and 30.
        if (rp >= 1 && rp <= 3) menuItems->drawSprite(surface, x - 2, 38, 27 + rp);
    }
    if (place) {
        const int x = medal ? 214 : 236;
        const std::string money = game->formatMoney(p.bestPrize[city][race]);
        body.drawText(surface, x, 269, money.c_str(), kSpriteRight);
        body.measureText(money.c_str(), nullptr);
        // The label ends 2 pixels left of the amount, whatever its length: an amount 50 wide next
        // to a medal puts the label's right edge at 214 - 50 - 2 = 162.
        body.drawText(surface, x - body.measuredWidth - 2, 269, t.get(115), kSpriteRight);
        if (medal) menuItems->drawSprite(surface, x + 3, 267, 27 + place);
    }
    if (locked) {
        const int level =
            std::clamp(eventTableRow(city, race).requiredLevel, 0, kCareerLevelCount - 1);
        drawPriceBar(surface, game->careerThresholds[level]);
    }
    menuItems->drawSprite(surface, 0, 0, 21);
    ladies->drawSprite(surface, 0, 125, 2);
    drawTitle(surface, 1424);
    if (betChoice != -1) drawBetList(surface);
}

// Fills each line with as many words as fit. Runs of spaces count as one and empty text gives no
// lines. A single word wider than width still gets a line of its own, so a line can be too wide
// but the loop always moves on.
std::vector<std::string> FrontEndMenu::fitLines(const Font& f, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j == i) break;
        const std::string word = text.substr(i, j - i);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (line.empty() || f.textWidth(joined.c_str()) <= width) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
        i = j;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Prefers the menu's own sheet font once it has glyphs. The result can be null, so callers must
// test it; the caller does not own it.
Font* FrontEndMenu::listFont() const {
    if (sheetFont && sheetFont->hasGlyphs()) return sheetFont.get();
    return FontRegistry::get() ? FontRegistry::get()->find("menufont") : nullptr;
}

void FrontEndMenu::drawBetList(Surface& surface) {
    if (!game) return;
    surface.drawRect(110, 116, 130, 70, 0x0000, kBoxBorder);
    Font* menuFont = listFont();
    if (lastBet < 0) {
        // Word-wrapped and centred: one line is too long in some languages.
        showLeftKey = 0;
        Font* f = menuFont;
        if (!f) return;
        f->setSurface(&surface);
        const std::vector<std::string> lines = fitLines(*f, upperAscii(game->texts.get(1568)), 124);
        const int lineH = std::max<int>(f->lineHeight, 10) + 2;
        // Centres the block in the 70-pixel box: two lines of 12 start at 116 + (70 - 24) / 2 =
        // 139.
        int y = 116 + (70 - lineH * static_cast<int>(lines.size())) / 2;
        for (const std::string& l : lines) {
            f->drawAt(110 + (130 - f->textWidth(l.c_str())) / 2, y, l.c_str());
            y += lineH;
        }
        return;
    }
    surface.drawRect(110, 116, 130, 15, kBoxTitle, kBoxBorder);
    if (!menuFont) return;
    menuFont->setSurface(&surface);
    // The font may be shared, so its colours are noted here and put back at the end. A negative
    // value means there is no colour to reuse, so the outline turns to black and nothing is
    // restored.
    const int32_t fg = menuFont->lastForeground, bg = menuFont->lastBackground;
    const int32_t outline = bg >= 0 ? bg : kInkOutline;
    menuFont->setColours(kInkWhite, outline, true);
    menuFont->drawAt(124, 119, upperAscii(game->texts.get(1567)).c_str());
    // Lists just the stakes the player can cover, so the rows match the range in which
    // updateRaceSelect moves betChoice.
    for (int j = 0; j <= lastBet && j < kBetCount; ++j) {
        const bool chosen = j == betChoice;
        menuFont->setColours(chosen ? kInkYellow : kInkWhite, outline, true);
        menuFont->drawAt(124, 138 + 13 * j, game->formatMoney(kBets[j]).c_str());
        if (chosen) animatedArrow->drawSprite(surface, 123, 144 + 13 * j, frameCounter % 10);
    }
    if (fg >= 0) menuFont->setColours(fg, bg, true);
}

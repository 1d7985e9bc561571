/*
 * Runs one menu screen at a time: setScreen stores a screen's number and does its entry work, and
 * from then on update and draw switch on that number. The constructor loads the art and fonts
 * before it picks the first screen. Each update matches the cheat keys and then passes the same
 * keys to the current screen, whose code shares the selection in item and the key helpers that
 * play sounds. Each draw paints the screen first and the common overlays over it. Both ways out,
 * startRace and leaveFrontEnd, set flags in Game and end in enterLoading.
 */
#include "frontend/FrontEndMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/EarthGlobe.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/GarageView.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/Scene.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "gfx/VectorMesh.h"
#include "sound/SoundId.h"

namespace {

constexpr int kHalfVolume = 64;
// Counted in draw calls, not in updates or milliseconds.
constexpr int kMessageFrames = 40;
// Each entry is a bit number in KeyState::down, oldest press first, as matchCheatKeys stores them.
constexpr uint8_t kUnlockSequence[4] = {11, 4, 18, 7};
constexpr uint8_t kMoneySequence[4] = {2, 17, 9, 12};
constexpr int kBottomBand = 18;
// Four bits each of alpha, red, green and blue: opaque white ink with an opaque black outline.
constexpr int32_t kSheetInk = 0xFFFF, kSheetOutline = 0xF000;  // ARGB4444

std::unique_ptr<SpriteFont> font(const char* path, int spacing) {
    auto f = std::make_unique<SpriteFont>(path);
    f->bank->letterSpacing = static_cast<int16_t>(spacing);
    return f;
}

// Null gives an empty string and text past 100 characters is cut. Just a to z change; accented
// letters and other bytes pass through as they are.
std::string upper(const char* text) {
    std::string s;
    for (const char* p = text; p && *p && s.size() < 100; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        s.push_back(c);
    }
    return s;
}

}  // namespace

// Walks up from level 0 and stops at the first threshold the cash misses. If the table began 0,
// 100, 300, a cash of 250 would pass 100, fail 300 and give level 1.
int careerLevelForCash(const Game& g, int32_t cash) {
    const int32_t* t = g.careerThresholds;
    if (cash < t[0]) return -1;
    int level = 0;
    for (int k = 1; k < kCareerLevelCount && cash >= t[k]; ++k) level = k;
    return level;
}

FrontEndMenu::FrontEndMenu(GarageView* view, FrontEndScreen* s)
    : carSpecs(), garageView(view), frontEndScreen(s) {
    std::copy(kCarSpecs, kCarSpecs + kCarSpecCount, carSpecs);
    game = s ? s->game : nullptr;
    if (game) {
        // Pointers into Game, so a later change of its size is seen here. Without a game they stay
        // null and the drawing code falls back to 240 by 320.
        screenWidth = &game->width;
        screenHeight = &game->height;
        game->raceCity = 0;
    }
    // Text ids run from 1270 to 1286, and category 0 alone starts as unavailable.
    for (int i = 0; i < kCategoryCount; ++i) tuningCategories[i] = {1270 + i, uint8_t(i != 0)};
    tuningIcons = std::make_unique<SpriteBank>("textures\\tuning_icons.bsp");
    carLogos = std::make_unique<SpriteBank>("textures\\car_logos.bsp");
    ladies = std::make_unique<SpriteBank>("textures\\ladies.bsp");
    menuItems = std::make_unique<SpriteBank>("textures\\menu_items.bsp");
    interfaceElements = std::make_unique<SpriteBank>("textures\\arcade_interface_elements.bsp");
    trackSelection = std::make_unique<SpriteBank>("textures\\track_selection.bsp");
    animatedArrow = std::make_unique<SpriteBank>("textures\\animated_arrow.bsp");
    raceIcons = std::make_unique<SpriteBank>("textures\\race_icons.bsp");
    girlOutlines = std::make_unique<SpriteBank>("textures\\girl_outlines.bsp");
    fontGradient = font("textures\\font_big_gradient.bsp", -3);
    fontBody = font("textures\\font_arial_13pt.bsp", 1);
    fontDisplay = font("textures\\font_kenyan_coffee_14pt.bsp", 0);
    font16 = font("textures\\font16pt_Kartika.bsp", 0);
    fontTitle20 = font("textures\\font20pt_title1.bsp", -3);
    fontOutline = font("textures\\font_arial_12pt_outline.bsp", -1);
    fontOutlineBold = font("textures\\font_arial_12pt_outline_bold.bsp", 0);
    gradients = std::make_unique<SpriteBank>("textures\\gradients.bsp");
    scrollDots = std::make_unique<SpriteBank>("textures\\car_choosing_scrollbar.bsp");
    sheetFont =
        std::make_unique<Font>("sheetfont", game ? game->surface.get() : nullptr, kFontTwoColours);
    sheetFont->letterSpacing = 0;
    sheetFont->setColours(kSheetInk, kSheetOutline, true);
    // These fonts belong to the registry, so the spacing also applies to other code that draws
    // with them.
    if (FontRegistry* r = FontRegistry::get()) {
        for (const char* name : {"menufont", "submenufont"})
            if (Font* f = r->find(name)) f->letterSpacing = 1;
    }
    if (garageView) garageView->camera.moveToUnlessThere(1, 1);
    // Comes last because a screen's entry code may use the art, fonts and game pointer set above.
    setScreen(game && game->wonCarCount >= 1 ? kNewCarShowcase : kCitySelect);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete,
// and deleting needs them complete.
FrontEndMenu::~FrontEndMenu() = default;

uint32_t FrontEndMenu::frameTime() const {
    return game && game->platform ? game->platform->tick : 0;
}

// The number is stored before the entry work runs. An unlisted value is stored too, and then
// update and draw show no screen for it.
void FrontEndMenu::setScreen(int s) {
    screen = s;
    switch (s) {
        case kRaceSetup:
            item = 0;
            break;
        case kTuningShop:
            enterTuningShop();
            break;
        case kCarSelect:
            if (garageView) {
                garageView->fillScreen();
                garageView->camera.moveToUnlessThere(0, 10);
            }
            break;
        case kCarColour:
            if (garageView) garageView->camera.moveToUnlessThere(7, 10);
            break;
        case kCitySelect:
            enterCitySelect();
            break;
        case kLadySelect:
            // A negative companion means none is chosen, so the selection falls back to the first
            // entry.
            item = game && game->profile.companion >= 0 ? game->profile.companion : 0;
            break;
        case kRaceSelect:
            loadTrackSpline();
            break;
        case kNewCarShowcase:
            enterNewCarShowcase();
            break;
        default:
            break;
    }
}

// A hit also starts the sound, so ask once per update and keep the result. Without a game the
// press is still reported, silently.
bool FrontEndMenu::confirmPressed(KeyState& keys) {
    if (!keys.wasPressed(kKeySoftLeft) && !keys.wasPressed(kKeyFire) &&
        !keys.wasPressed(kKeyDigit5))
        return false;
    if (game) {
        game->sound.play(kSoundConfirm, false);
        game->sound.setVolume(kSoundConfirm, kHalfVolume);
    }
    return true;
}

bool FrontEndMenu::backPressed(KeyState& keys) {
    if (!keys.wasPressed(kKeySoftRight)) return false;
    if (game) {
        game->sound.play(kSoundBack, false);
        game->sound.setVolume(kSoundBack, kHalfVolume);
    }
    return true;
}

void FrontEndMenu::playMove() {
    if (game) game->sound.play(kSoundMove, false);
}

// Plays the move sound itself, while the up, left and right versions just report the press.
bool FrontEndMenu::downPressed(KeyState& keys) {
    if (!keys.wasDownPressed()) return false;
    playMove();
    return true;
}

bool FrontEndMenu::upPressed(KeyState& keys) {
    return keys.wasUpPressed();
}
bool FrontEndMenu::leftPressed(KeyState& keys) {
    return keys.wasLeftPressed();
}
bool FrontEndMenu::rightPressed(KeyState& keys) {
    return keys.wasRightPressed();
}

// Wraps at the end: with count 3, item 2 goes to 0. Both selection steps expect a count of at
// least 1, as stepping back from 0 gives count - 1.
void FrontEndMenu::selectNext(int count) {
    item = item + 1 >= count ? 0 : item + 1;
    playMove();
}

void FrontEndMenu::selectPrevious(int count) {
    item = item <= 0 ? count - 1 : item - 1;
    playMove();
}

// Uses game unchecked, so callers must have ruled out null, as startRace and leaveFrontEnd do.
void FrontEndMenu::enterLoading() {
    Game& g = *game;
    g.state = kStateLoading;
    g.loadStep = g.loadStepCount = 0;
    g.setSceneDrawing(false);
    g.ensureLoadingScreen();
    g.drawLoadingStep(g.loadStep, g.loadStepCount - 1);
}

void FrontEndMenu::startRace() {
    if (!game) return;
    Game& g = *game;
    if (g.sound.isPlaying(kSoundMusicTitle)) g.sound.stop(kSoundMusicTitle);
    g.raceFromGarage = 1;
    g.attractRace = 0;
    g.raceSetupPending = 1;
    CarSetup* s = frontEndScreen ? frontEndScreen->setup : nullptr;
    // Without a set-up the car and paint already held by the game are used, and the null set-up is
    // passed on.
    g.startRace(s ? s->model : g.raceCar, s ? s->paint : g.racePaint,
                frontEndScreen ? frontEndScreen->properties.get() : nullptr, s);
    enterLoading();
}

// Sets the two flags opposite to startRace: attractRace on and raceSetupPending off. It also asks
// for music, which startRace does not.
void FrontEndMenu::leaveFrontEnd() {
    if (!game) return;
    Game& g = *game;
    g.state = kStateLoading;
    g.raceSetupPending = 0;
    g.attractRace = 1;
    g.musicPending = 1;
    enterLoading();
}

// A negative y or an empty height means no band, and the whole screen gets one even blend.
// Otherwise the band and the areas above and below meet without overlapping, so no pixel is
// blended twice. On a 320-high screen, y 100 and h 50 leave 0 to 99 above and 170 rows from 150
// below.
void FrontEndMenu::dimOutsideBand(Surface& surface, int y, int h, bool outside) {
    const int w = screenWidth ? *screenWidth : 240, sh = screenHeight ? *screenHeight : 320;
    if (y < 0 || h <= 0) {
        surface.fillRectBlend(0, 0, w, sh, 0, 6);
        return;
    }
    surface.fillRectBlend(0, y, w, h, 0, 9);
    if (!outside) return;
    surface.fillRectBlend(0, 0, w, y, 0, 6);
    surface.fillRectBlend(0, y + h, w, sh - y - h, 0, 6);
}

void FrontEndMenu::drawMenuFontUpper(Surface& surface, int x, int y, const char* text) {
    Font* f = sheetFont && sheetFont->hasGlyphs() ? sheetFont.get()
                                                  : FontRegistry::get()->find("menufont");
    if (!f) return;
    // The font keeps its target surface between calls, so it is pointed at this one before
    // drawing.
    f->setSurface(&surface);
    f->drawAt(x, y, upper(text).c_str());
}

// x is the right edge of the text, not its start.
void FrontEndMenu::drawUpperText(Surface& surface, SpriteFont& f, int x, int y, const char* text) {
    f.bank->drawText(surface, x, y, upper(text).c_str(), kSpriteRight);
}

void FrontEndMenu::matchCheatKeys(KeyState& keys) {
    // Keys that went down since the last update, leaving out bit 0. A held key therefore counts
    // once.
    const uint32_t fresh = keys.down & ~keys.prevDown & ~1u;
    if (fresh) {
        // Takes the highest new bit, so of two keys pressed in the same update just one is
        // recorded. The loop ends because fresh is not zero.
        int k = 31;
        while (!(fresh & (1u << k))) --k;
        // Drops the oldest of the four presses to make room for the new one at the end.
        std::memmove(cheatKeys, cheatKeys + 1, 3);
        cheatKeys[3] = static_cast<uint8_t>(k);
    }
    if (!game) return;
    Game& g = *game;
    if (std::memcmp(cheatKeys, kUnlockSequence, 4) == 0) {
        // Each full entry flips the flag. Both texts are filled in because draw picks between them
        // by the flag's value.
        g.unlockAll = g.unlockAll ? 0 : 1;
        if (frontEndScreen) frontEndScreen->selectCar(0);
        std::snprintf(message, sizeof message, "CHEAT:\nUNLOCK ENABLED");
        std::snprintf(altMessage, sizeof altMessage, "CHEAT:\nUNLOCK DISABLED");
        messageFrames = kMessageFrames;
        // The comparison runs on every update, so without this reset the flag would flip again
        // each time. 0xFF cannot match, since recorded bit numbers stop at 31.
        std::memset(cheatKeys, 0xFF, 4);
    }
    if (std::memcmp(cheatKeys, kMoneySequence, 4) == 0) {
        Profile& p = g.profile;
        // A level of -1, below the first threshold, is treated as 0. The cash then becomes
        // threshold 1, and the level is recomputed from it.
        const int level = std::clamp(p.careerLevel, 0, kCareerLevelCount - 1);
        // Above level 25 the level's own threshold is added to the cash; up to 25 the cash is set
        // to the next threshold, which keeps level + 1 at 26 or less.
        if (level > 25) {
            // Saturates: the cash never wraps to a negative amount.
            p.cash = static_cast<int32_t>(
                std::min<int64_t>(int64_t{p.cash} + g.careerThresholds[level], INT32_MAX));
        } else {
            p.cash = g.careerThresholds[level + 1];
        }
        const int reached = careerLevelForCash(g, p.cash);
        // The level is raised to match the cash but never lowered here.
        if (p.careerLevel < reached) p.careerLevel = reached;
        std::snprintf(message, sizeof message, "CHEAT:\nMORE MONEY");
        std::snprintf(altMessage, sizeof altMessage, "CHEAT:\nMORE MONEY");
        messageFrames = kMessageFrames;
        std::memset(cheatKeys, 0xFF, 4);
    }
}

void FrontEndMenu::update(KeyState& keys) {
    // Runs before the screen's own update, so the screen already sees a changed unlock flag or
    // cash. The keys are not used up and reach the screen as well.
    matchCheatKeys(keys);
    runScreenUpdate(keys);
}

void FrontEndMenu::runScreenUpdate(KeyState& keys) {
    // The screen is read once, so if a handler calls setScreen, the new screen gets its first
    // update on the next call.
    switch (screen) {
        case kRaceSetup:
            updateRaceSetup(keys);
            break;
        case kTuningShop:
            updateTuningShop(keys);
            break;
        case kCarSelect:
            updateCarSelect(keys);
            break;
        case kCarColour:
            updateCarColour(keys);
            break;
        case kCitySelect:
            updateCitySelect(keys);
            break;
        case kLadySelect:
            updateLadySelect(keys);
            break;
        case kRaceSelect:
            updateRaceSelect(keys);
            break;
        case kNewCarShowcase:
            updateNewCarShowcase(keys);
            break;
        default:
            break;
    }
}

void FrontEndMenu::runScreenDraw(Surface& surface) {
    switch (screen) {
        case kRaceSetup:
            drawRaceSetup(surface);
            break;
        case kTuningShop:
            drawTuningShop(surface);
            break;
        case kCarSelect:
            drawCarSelect(surface);
            break;
        case kCarColour:
            drawCarColour(surface);
            break;
        case kCitySelect:
            drawCitySelect(surface);
            break;
        case kLadySelect:
            drawLadySelect(surface);
            break;
        case kRaceSelect:
            drawRaceSelect(surface);
            break;
        case kNewCarShowcase:
            drawNewCarShowcase(surface);
            break;
        default:
            break;
    }
}

void FrontEndMenu::draw(Surface& surface) {
    ++frameCounter;
    SharedMenu* shared = AppContext::sharedMenu();
    if (shared) shared->loadSheets();
    // Reset before the screen draws, so a screen can hide a soft key for this frame by clearing
    // its flag.
    showLeftKey = showRightKey = 1;
    runScreenDraw(surface);
    const int w = screenWidth ? *screenWidth : 240, h = screenHeight ? *screenHeight : 320;
    surface.fillRectBlend(0, h - kBottomBand, w, kBottomBand, 0, 9);
    if (shared) shared->drawSoftKeys(surface, showLeftKey, showRightKey, 0);
    // The count drops on every draw, even when the shared menu is absent. Starting at 40, the
    // message shows for 40 draws; the next one takes the count to -1 and the check below returns
    // it to 0.
    if (messageFrames-- > 0 && shared && shared->fontBig) {
        SpriteBank& b = *shared->fontBig->bank;
        // The bank belongs to the shared menu, so its palette is put back after the message.
        const int16_t palette = b.currentPalette;
        b.currentPalette = 2;
        b.drawText(surface, 120, 160, game && game->unlockAll ? message : altMessage,
                   kSpriteCentreX);
        b.currentPalette = palette;
    }
    if (messageFrames < 0) messageFrames = 0;
    drawTime = frameTime();
    if (game && fontOutlineBold) {
        SpriteBank& b = *fontOutlineBold->bank;
        b.currentPalette = 2;
        // Fixed at y 286, which on a 320-high screen lies above the bottom strip starting at 302.
        b.drawText(surface, 2, 286, game->formatMoney(game->profile.cash).c_str(), 0);
        char line[96];
        std::snprintf(line, sizeof line, "%s %d%%", game->texts.get(1456),
                      static_cast<int>(game->completionPercent()));
        b.drawText(surface, 238, 286, line, kSpriteRight);
        b.currentPalette = 0;
    }
}

// Fitting to 236 around x 120 leaves 2 pixels free on each side of a 240-wide screen. Nothing is
// drawn without a game, since the text comes from it.
void FrontEndMenu::drawTitle(Surface& surface, int textId) {
    if (!fontGradient || !game) return;
    SpriteBank& b = *fontGradient->bank;
    b.currentPalette = 0;
    fontGradient->drawFitted(surface, 120, -1, game->texts.get(textId), 236, kSpriteCentreX);
}

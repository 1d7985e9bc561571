/*
 * Runs the title menu over the attract race: update hands the keys to the current page's handler,
 * and draw dims the picture and paints that same page. On the root and options pages a confirmed
 * item waits in pendingAction while it blinks, then runs, opening a page or changing the Game.
 * Both update and draw ask attractDue before turning to the page, since a long idle spell on the
 * root page hides the menu. The sheets load on demand and are shared with the language chooser,
 * which must let go of them before they are released.
 */
#include "frontend/SharedMenu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/ChampionData.h"
#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/LanguageMenu.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

namespace {

// Text numbers of the pages.
constexpr int kRootTexts[SharedMenu::kRootItems] = {19, 0, 3, 1239, 63, 4};
constexpr int kTextOptionsTitle = 620, kTextSound = 618, kTextOn = 188, kTextOff = 189;
constexpr int kTextSettings = 1591, kTextLanguage = 613, kTextReset = 614;
constexpr int kTextSpeedUnit = 81, kTextKmh = 1257, kTextMph = 1258, kTextCrashCamera = 1593;
constexpr int kTextAreYouSure = 553, kTextQuit1 = 1249, kTextQuit2 = 1250;

// Each RGB565 channel halved or quartered (no carry between channels), eight pixels
// at a time.
using Pixels8 = uint16_t __attribute__((vector_size(16)));
// The mask clears the lowest bit of each channel before the shift, so none slips into the channel
// below: 0xFFFF becomes 0xF7DE, then 0x7BEF.
inline uint16_t half565(uint16_t p) {
    return static_cast<uint16_t>((p & 0xF7DE) >> 1);
}
// Here the mask follows the shift and removes the two bits that came down from the channel above:
// 0xFFFF becomes 0x3FFF, then 0x39E7.
inline uint16_t quarter565(uint16_t p) {
    return static_cast<uint16_t>((p >> 2) & 0x39E7);
}

// Each pass takes two vectors, 16 pixels, and the last loop does the rest singly: 20 pixels are
// one pass and four single ones. The memcpy calls let p start at any pixel, as a vector load
// through a cast pointer would need 16-byte alignment.
void halveRows(uint16_t* p, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Pixels8 a, b;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, p + i + 8, sizeof b);
        a = (a & 0xF7DE) >> 1;
        b = (b & 0xF7DE) >> 1;
        std::memcpy(p + i, &a, sizeof a);
        std::memcpy(p + i + 8, &b, sizeof b);
    }
    for (; i < n; ++i) p[i] = half565(p[i]);
}

void quarterRows(uint16_t* p, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Pixels8 a, b;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, p + i + 8, sizeof b);
        a = (a >> 2) & 0x39E7;
        b = (b >> 2) & 0x39E7;
        std::memcpy(p + i, &a, sizeof a);
        std::memcpy(p + i + 8, &b, sizeof b);
    }
    for (; i < n; ++i) p[i] = quarter565(p[i]);
}

int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Quarters the top rows, halves the middle and quarters (or halves) the bottom rows.
void dimBands(Surface& s, int top, int bottom, bool darkBottom) {
    if (!s.pixels) return;
    const int w = s.width, h = s.height;
    // The bottom band gets at most what the top one leaves, so the height of the middle cannot go
    // negative and turn into a huge size_t. With 320 rows, a top of 300 and a bottom of 28, the
    // bottom shrinks to 20 and the middle is empty.
    top = clampInt(top, 0, h);
    bottom = clampInt(bottom, 0, h - top);
    const size_t row = static_cast<size_t>(w);
    quarterRows(s.pixels, row * top);
    halveRows(s.pixels + row * top, row * (h - top - bottom));
    uint16_t* low = s.pixels + row * (h - bottom);
    if (darkBottom)
        quarterRows(low, row * bottom);
    else
        halveRows(low, row * bottom);
}

Game* theGame() {
    return AppContext::game();
}

}  // namespace

// A bit is set only in the step where the key goes down; a key that is held has its bit in
// prevDown too and drops out.
uint32_t newlyPressed(const KeyState& keys) {
    return keys.down & ~keys.prevDown;
}

// With both masks at zero, anything that reads the keys later in the same step sees neither a
// press nor a held key.
void clearKeyMasks(KeyState& keys) {
    keys.down = keys.prevDown = 0;
}

SharedMenu* AppContext::sharedMenu() {
    // The constructor enters the new menu in the service slot itself, so the pointer need not be
    // stored here and the next call finds it. A failed allocation of the menu returns null.
    if (auto* m = static_cast<SharedMenu*>(service(kSlotSharedMenu))) return m;
    return new (std::nothrow) SharedMenu;
}

SharedMenu::SharedMenu() {
    AppContext::setService(kSlotSharedMenu, this);
    if (Game* g = theGame()) {
        // These point at the Game's own fields, so the menu follows a later change of the screen
        // size.
        screenWidth = &g->width;
        screenHeight = &g->height;
    }
    loadSheets();
    page = kTitleRoot;
    startCountdown = 0;
    // As resetRoot, but the keys stay: the menu is made on first use, which can be in
    // the middle of a step that still reads them.
    rootSelection = 0;
    pendingAction = -1;
    blinkFrames = 0;
}

SharedMenu::~SharedMenu() {
    releaseSheets();
    AppContext::clearService(kSlotSharedMenu, this);
}

void SharedMenu::loadSheets() {
    // Each sheet is loaded only while its pointer is null, which lets draw call this every frame.
    // Palettes and spacing are set just at loading, so a later change to them lasts until the
    // sheet is released.
    if (!menuSheet) menuSheet = std::make_unique<SpriteBank>("textures\\menu.bsp");
    if (!selectionSheet) selectionSheet = std::make_unique<SpriteBank>("textures\\selection.bsp");
    if (!fontBig) {
        fontBig = std::make_unique<SpriteFont>("textures\\font_big.bsp");
        fontBig->bank->letterSpacing = -1;
    }
    if (!fontBold)
        fontBold = std::make_unique<SpriteFont>("textures\\font_arial_12pt_outline_bold.bsp");
    if (!softKeySheet) {
        softKeySheet = std::make_unique<SpriteBank>("textures\\softkeys.bsp");
        softKeySheet->currentPalette = 1;
    }
    if (!arrowSheet) {
        arrowSheet = std::make_unique<SpriteBank>("textures\\menu_arrows.bsp");
        arrowSheet->currentPalette = 1;
    }
}

void SharedMenu::releaseSheets() {
    // The language chooser may hold the lent bar and font: it forgets them first.
    if (auto* lm = static_cast<LanguageMenu*>(AppContext::existingService(kSlotLanguageMenu)))
        if (!lm->selfContained) lm->freeArt();
    menuSheet.reset();
    selectionSheet.reset();
    fontBig.reset();
    fontBold.reset();
    softKeySheet.reset();
    arrowSheet.reset();
}

void SharedMenu::resetRoot() {
    rootSelection = 0;
    pendingAction = -1;
    blinkFrames = 0;
    clearKeyMasks(gPlatform.keys);
}

void SharedMenu::backToRoot() {
    page = kTitleRoot;
    if (Game* g = theGame()) g->sound.play(kSoundBack, false);
}

// --- the attract spell

bool SharedMenu::attractDue() {
    Game* g = theGame();
    if (!g) return false;
    // Away from the root page the idle clock is held at zero, so the wait begins anew once the
    // player is back there.
    if (page != kTitleRoot) {
        g->elapsedMs = 0;
        wasIdle = 0;
        return false;
    }
    if (!g->attractRace) return false;
    const bool idle = g->elapsedMs > kIdleMs;
    // The slide timer restarts both when the idle spell begins and when it ends. The dimming reads
    // the same timer, so waking the menu brings the dark bands back to full height at once.
    if (idle && !wasIdle) g->attractTimerMs = 0;
    if (wasIdle && !idle) {
        g->attractTimerMs = 0;
        clearKeyMasks(g->platform->keys);  // the key that woke the menu does nothing else
    }
    wasIdle = idle ? 1 : 0;
    if (idle && g->lastTick != 0) {
        // The signed difference of the wrapping tick, as the Game's own clock takes it.
        const int32_t diff = static_cast<int32_t>(g->platform->tick - g->lastTick);
        // Every check adds; the count saturates long before it could overflow.
        if (diff > 0 && g->attractTimerMs < (1 << 30)) g->attractTimerMs += diff >> 8;
    }
    // Being idle is not enough: the menu stays until the slide has run its full time, during which
    // the bands shrink to nothing.
    return idle && g->attractTimerMs >= kAttractSlideMs;
}

void SharedMenu::update(KeyState& keys) {
    Game* g = theGame();
    if (!g || g->state != kStateRace) return;
    // While the spell is due the page gets no keys; attractDue itself notices the waking key and
    // swallows it.
    if (attractDue()) {
        attractMusicOn = 1;
        g->sound.play(kSoundMusicTitle, true);
        return;
    }
    // Only music that the idle spell started is stopped here. Title music switched on from the
    // options page leaves attractMusicOn at 0 and plays on.
    if (attractMusicOn && g->sound.isPlaying(kSoundMusicTitle)) g->sound.stop(kSoundMusicTitle);
    attractMusicOn = 0;
    runPage(keys);
}

void SharedMenu::runPage(KeyState& keys) {
    switch (page) {
        case kTitleRoot:
            updateRoot(keys);
            break;
        case kTitleAbout:
            updateAbout(keys);
            break;
        case kTitleHelp:
            updateHelp(keys);
            break;
        case kTitleOptions:
            updateOptions(keys);
            break;
        case kTitleExit:
            updateExitConfirm(keys);
            break;
        case kTitleReset:
            updateResetConfirm(keys);
            break;
        case kTitleLanguage:
            updateLanguage(keys);
            break;
        case kTitleSettings:
            updateSettings(keys);
            break;
        default:
            break;
    }
}

void SharedMenu::draw(Surface& surface) {
    // Art released while the menu could not be used comes back at the next draw.
    loadSheets();
    if (attractDue()) {
        // The two title sprites keep the places they have on the root page, so they do not jump
        // when the menu around them disappears.
        menuSheet->drawSprite(surface, 120, 11, 0);
        menuSheet->drawSprite(surface, 120, 317, 1);
        return;
    }
    switch (page) {
        case kTitleRoot:
            drawRoot(surface);
            break;
        case kTitleAbout:
            drawAbout(surface);
            break;
        case kTitleHelp:
            drawHelp(surface, false);
            break;
        case kTitleOptions:
            drawOptions(surface);
            break;
        case kTitleExit:
            drawExitConfirm(surface);
            break;
        case kTitleReset:
            drawResetConfirm(surface);
            break;
        case kTitleLanguage:
            drawLanguage(surface);
            break;
        case kTitleSettings:
            drawSettings(surface);
            break;
        default:
            break;
    }
}

bool SharedMenu::countDownStart() {
    // Zero means that no countdown is running. From 3, successive calls return false, false, true
    // and then false again, so the start is reported exactly once.
    if (startCountdown == 0) return false;
    return --startCountdown <= 0;
}

// --- drawing services

void SharedMenu::dimScreen(Surface& surface, bool darkBottom) {
    const int32_t timer = theGame() ? theGame()->attractTimerMs : 0;
    // k falls from kAttractSlideMs to 0 as the timer runs, and the bands with it: the top goes
    // from 80 rows through 40 at half time to 0, the bottom from 28 to 0. Multiplying before
    // dividing keeps the steps fine, as the quotient alone would be 0 or 1.
    const int k = clampInt(kAttractSlideMs - timer, 0, kAttractSlideMs);
    dimBands(surface, k * 80 / kAttractSlideMs, k * 28 / kAttractSlideMs, darkBottom);
}

void SharedMenu::dimScreenCompact(Surface& surface) {
    const int32_t timer = theGame() ? theGame()->attractTimerMs : 0;
    const int k = clampInt(kAttractSlideMs - timer, 0, kAttractSlideMs);
    // The same slide from smaller bands, 60 rows at the top and 18 at the bottom.
    dimBands(surface, k * 60 / kAttractSlideMs, k * 18 / kAttractSlideMs, true);
}

void SharedMenu::drawFittedText(Surface& surface, int x, int y, const char* text, int alignFlags,
                                int palette, int shadowAlpha) {
    if (!fontBig) loadSheets();
    SpriteBank& b = *fontBig->bank;
    // The spacing starts afresh for every text, because the bank is shared and an earlier long
    // text may have tightened it.
    b.letterSpacing = -1;
    for (;;) {
        b.measureText(text, nullptr);
        // Letters move closer one pixel at a time until the text leaves 4 pixels of the width
        // free, so 236 on a 240 pixel screen. At -10 the loop gives up and the text is drawn even
        // if it is still too wide.
        if (b.measuredWidth <= width() - 4 || b.letterSpacing <= -10) break;
        --b.letterSpacing;
    }
    // The bank's alpha is put back at the end, but its palette and spacing stay as this text left
    // them, which matters to code that draws with the bank directly.
    const int16_t keptAlpha = b.alpha;
    b.currentPalette = 1;
    b.alpha = static_cast<int16_t>(clampInt(shadowAlpha, 0, 15));
    // The shadow goes first so that the text covers it; a shadowAlpha of 0 or less leaves it out.
    if (b.alpha > 0) b.drawText(surface, x + 1, y + 1, text, alignFlags);
    b.currentPalette = static_cast<int16_t>(palette);
    b.alpha = 15;
    b.drawText(surface, x, y, text, alignFlags);
    b.alpha = keptAlpha;
}

void SharedMenu::drawSoftKeys(Surface& surface, bool showLeft, bool showRight, int palette) {
    if (!softKeySheet) loadSheets();
    SpriteBank& keys = *softKeySheet;
    const bool show[2] = {showLeft, showRight};
    for (int i = 0; i < 2; ++i) {
        if (!show[i] || i >= static_cast<int>(keys.sprites.size())) continue;
        const SpriteDef& sprite = keys.sprites[i];
        // The size is that of the sprite's first part; a sprite without parts counts as 0 by 0 and
        // then starts 2 pixels from the chosen edge.
        const SpriteFrame* f = sprite.parts.empty() ? nullptr : keys.frameOf(sprite.parts[0]);
        const int w = f ? f->width : 0, h = f ? f->height : 0;
        // One bit per edge: 1 left, 2 right, 4 top, 8 bottom. A value of 10 is 2 + 8, the bottom
        // right corner; if both bits of an axis are set, the right or bottom one wins because it
        // is tested last.
        const int c = gPlatform.softKeyPlacement[i];
        int x = 0, y = 0;
        if (c & 1) x = 2;
        if (c & 2) x = width() - w - 2;
        if (c & 4) y = 2;
        if (c & 8) y = height() - h - 2;
        keys.currentPalette = static_cast<int16_t>(palette);
        keys.drawSprite(surface, x, y, i);
    }
}

void SharedMenu::drawItem(Surface& surface, int y, const char* text, bool selected) {
    if (!selected) {
        drawFittedText(surface, 120, y, text, kSpriteCentreX, 0, 4);
        return;
    }
    // While its action is pending the selected item blinks (shown at 8, 5, 4 and 1).
    if (pendingAction != -1 && blinkFrames % 4 >= 2) return;
    selectionSheet->drawSprite(surface, 120, y + 8, 0);
    drawFittedText(surface, 120, y, text, kSpriteCentreX, 2, 15);
}

// --- root page

void SharedMenu::updateRoot(KeyState& keys) {
    Game* g = theGame();
    if (!g) return;
    // The page has two states. With pendingAction at -1 it reads keys; otherwise it ignores them
    // and only counts the blink down.
    if (pendingAction == -1) {
        // With no attract race, a start under way or the race being left, the menu takes no input
        // and gives its art back; the next draw would load it again.
        if (!g->attractRace || startCountdown != 0 || g->leaveRace) {
            releaseSheets();
            return;
        }
        const uint32_t pressed = newlyPressed(keys);
        if (pressed & kBackKey) {
            page = kTitleExit;
            g->sound.play(kSoundConfirm, false);
        } else if (pressed & kConfirmKeys) {
            blinkFrames = kBlinkSteps;
            pendingAction = rootSelection;
            // The quick race has its own cue when the blink ends.
            if (rootSelection != 0) g->sound.play(kSoundConfirm, false);
        } else if (keys.wasDownPressed()) {
            rootSelection = (rootSelection + 1) % kRootItems;
            g->sound.play(kSoundMove, false);
        } else if (keys.wasUpPressed()) {
            // kRootItems is added first because the remainder of -1 would be negative: going up
            // from item 0 must land on the last one.
            rootSelection = (rootSelection + kRootItems - 1) % kRootItems;
            g->sound.play(kSoundMove, false);
        }
        return;
    }
    if (--blinkFrames > 0) return;
    const int item = pendingAction;
    // Cleared before the action runs, so that it runs once and a page it opens finds the shared
    // field free for its own use.
    pendingAction = -1;
    runRootAction(item);
}

void SharedMenu::runRootAction(int item) {
    Game* g = theGame();
    // The case numbers are positions in kRootTexts, so reordering the labels means reordering the
    // cases.
    switch (item) {
        case 0:
            // The race does not start here: this only sets the counter that countDownStart takes
            // down to zero.
            startCountdown = kStartCountdownSteps;
            g->attractPending = 1;
            if (g->sound.isPlaying(kSoundMusicTitle)) g->sound.stop(kSoundMusicTitle);
            g->sound.play(kSoundConfirmBig, false);
            g->sound.setVolume(kSoundConfirmBig, 128);
            break;
        case 1:
            g->ensureLoadingScreen();
            g->drawLoadingStep(0, 2);
            g->attractPending = 0;
            g->leaveRace = 1;
            break;
        case 2:
            page = kTitleOptions;
            optionSelection = 0;
            break;
        case 3:
            loadHelp();
            page = kTitleHelp;
            break;
        case 4:
            loadAbout();
            page = kTitleAbout;
            break;
        case 5:
            page = kTitleExit;
            break;
        default:
            break;
    }
}

void SharedMenu::drawRoot(Surface& surface) {
    dimScreen(surface, true);
    if (!menuSheet) loadSheets();
    menuSheet->drawSprite(surface, 120, 11, 0);
    menuSheet->drawSprite(surface, 120, 317, 1);
    for (int i = 0; i < kRootItems; ++i)
        drawItem(surface, 90 + 24 * i, getText(kRootTexts[i]), i == rootSelection);
    drawSoftKeys(surface, true, true, 1);
}

// --- options

void SharedMenu::updateOptions(KeyState& keys) {
    Game* g = theGame();
    if (!g) return;
    // The same cycle of choosing, blinking and running as on the root page, with the same
    // pendingAction and blinkFrames; only one page is active at a time, so they do not clash.
    if (pendingAction == -1) {
        const uint32_t pressed = newlyPressed(keys);
        if (pressed & kConfirmKeys) {
            blinkFrames = kBlinkSteps;
            pendingAction = optionSelection;
        } else if (pressed & kBackKey) {
            backToRoot();
            return;
        } else if (keys.wasDownPressed()) {
            optionSelection = (optionSelection + 1) % kOptionItems;
            g->sound.play(kSoundMove, false);
        } else if (keys.wasUpPressed()) {
            optionSelection = (optionSelection + kOptionItems - 1) % kOptionItems;
            g->sound.play(kSoundMove, false);
        }
        clearKeyMasks(keys);
        return;
    }
    if (--blinkFrames > 0) return;
    const int item = pendingAction;
    pendingAction = -1;
    runOptionAction(item);
}

void SharedMenu::runOptionAction(int item) {
    Game* g = theGame();
    switch (item) {
        case 0:
            // The volume doubles as the on/off switch: anything but 0 counts as on, and switching
            // on always sets 100.
            if (g->profile.volume != 0) {
                g->setSoundEnabled(false);
                g->sound.stopAll();
            } else {
                g->profile.volume = 100;
                g->setSoundEnabled(true);
                g->sound.play(kSoundSwitchOn, false);
                g->sound.play(kSoundMusicTitle, true);
            }
            break;
        case 1:
            page = kTitleSettings;
            settingSelection = 0;
            g->sound.play(kSoundConfirm, false);
            break;
        case 2:
            openLanguagePage();
            g->sound.play(kSoundConfirm, false);
            break;
        case 3:
            page = kTitleReset;
            g->sound.play(kSoundConfirm, false);
            break;
        default:
            break;
    }
}

void SharedMenu::drawOptions(Surface& surface) {
    dimScreenCompact(surface);
    drawFittedText(surface, 120, 30, getText(kTextOptionsTitle), kTextCentred, 0, 10);
    const Game* g = theGame();
    // The first label is put together here from two texts and cut at 159 characters. The items
    // array points into this buffer, so it has to live until the loop has drawn it.
    char sound[160];
    std::snprintf(sound, sizeof sound, "%s: %s", getText(kTextSound),
                  getText(g && g->profile.volume != 0 ? kTextOn : kTextOff));
    const char* items[kOptionItems] = {sound, getText(kTextSettings), getText(kTextLanguage),
                                       getText(kTextReset)};
    for (int i = 0; i < kOptionItems; ++i)
        drawItem(surface, 80 + 34 * i, items[i], i == optionSelection);
    drawSoftKeys(surface, true, true, 1);
}

// --- settings

void SharedMenu::updateSettings(KeyState& keys) {
    Game* g = theGame();
    if (!g) return;
    const uint32_t pressed = newlyPressed(keys);
    if ((pressed & kConfirmKeys) || keys.wasLeftPressed() || keys.wasRightPressed()) {
        // Both settings have just two values, so confirm, left and right all do the same flip. It
        // goes straight into the profile, without a blink or a pending action.
        uint8_t& value = settingSelection == 0 ? g->profile.useMph : g->profile.crashCamera;
        value = value ? 0 : 1;
    } else if (pressed & kBackKey) {
        page = kTitleOptions;
        g->sound.play(kSoundBack, false);
        return;
    } else if (keys.wasDownPressed() || keys.wasUpPressed()) {
        // With two rows, up and down come to the same: 0 becomes 1 and 1 becomes 0. A third row
        // would need the wrapping steps of the other pages.
        settingSelection = 1 - settingSelection;
        g->sound.play(kSoundMove, false);
    }
    clearKeyMasks(keys);
}

void SharedMenu::drawSettings(Surface& surface) {
    dimScreenCompact(surface);
    drawFittedText(surface, 120, 30, getText(kTextSettings), kTextCentred, 0, 10);
    const Game* g = theGame();
    const int labels[kSettingItems] = {kTextSpeedUnit, kTextCrashCamera};
    const int values[kSettingItems] = {g && g->profile.useMph ? kTextMph : kTextKmh,
                                       g && g->profile.crashCamera ? kTextOn : kTextOff};
    for (int i = 0; i < kSettingItems; ++i) {
        const int y = 130 + 66 * i, vy = y + 33;
        const bool selected = i == settingSelection;
        if (selected) selectionSheet->drawSprite(surface, 120, y + 8, 0);
        drawFittedText(surface, 120, y, getText(labels[i]), kSpriteCentreX, selected ? 2 : 0,
                       selected ? 15 : 4);
        drawFittedText(surface, 120, vy, getText(values[i]), kSpriteCentreX, 1, 4);
        if (selected) {
            arrowSheet->drawSprite(surface, 80, vy + 4, 2);
            arrowSheet->drawSprite(surface, 160, vy + 4, 5);
        }
    }
    drawSoftKeys(surface, true, true, 1);
}

// --- language

void SharedMenu::openLanguagePage() {
    page = kTitleLanguage;
    LanguageMenu* lm = AppContext::languageMenu();
    if (!lm) return;
    // The chooser gets plain pointers while this menu remains the owner, which is why
    // releaseSheets makes it drop them first.
    lm->lendArt(selectionSheet.get(), fontBig.get());
    lm->loadArt();
    // The chooser opens on the language in use, or on the first when that is not offered.
    const Game* g = theGame();
    const int language = g ? g->profile.language : 0;
    lm->row = LanguageMenu::rowOffered(language) ? language : 0;
}

void SharedMenu::updateLanguage(KeyState& keys) {
    Game* g = theGame();
    LanguageMenu* lm = AppContext::languageMenu();
    if (!g || !lm) return;
    if (pendingAction == -1) {
        if (newlyPressed(keys) & kBackKey) {
            lm->freeArt();
            page = kTitleOptions;
            g->sound.play(kSoundBack, false);
        } else if (lm->handleKeys(keys)) {
            // Here pendingAction holds a language row, not a menu item. It is applied at the next
            // update, without counting blinkFrames down.
            pendingAction = lm->row;
            blinkFrames = 1;
        }
        clearKeyMasks(keys);
        return;
    }
    const int chosen = pendingAction;
    pendingAction = -1;
    blinkFrames = 0;
    // The texts are loaded again only when the language really changes.
    if (chosen != g->profile.language) {
        g->profile.language = chosen;
        loadLanguage(chosen, g->texts);
    }
    page = kTitleOptions;
}

void SharedMenu::drawLanguage(Surface& surface) {
    dimScreen(surface, true);
    drawFittedText(surface, 120, 40, getText(kTextLanguage), kTextCentred, 0, 10);
    if (LanguageMenu* lm = AppContext::languageMenu()) lm->draw(surface);
}

// --- career reset and exit

void SharedMenu::updateResetConfirm(KeyState& keys) {
    Game* g = theGame();
    if (!g) return;
    const uint32_t pressed = newlyPressed(keys);
    if (pressed & kLeftSoftKey) {
        // The reset comes before the save, so that the file receives the fresh career and not the
        // old one.
        g->profile.resetCareer(g->carCatalogue());
        g->saveProfile(false);
        page = kTitleOptions;
        g->sound.play(kSoundConfirm, false);
    } else if (pressed & kBackKey) {
        page = kTitleOptions;
        g->sound.play(kSoundBack, false);
    }
}

void SharedMenu::drawResetConfirm(Surface& surface) {
    dimScreen(surface, true);
    drawFittedText(surface, 120, 40, getText(kTextReset), kTextCentred, 0, 10);
    drawSoftKeys(surface, true, true, 1);
    // The font needs no check here, since drawFittedText above has loaded it if it was missing.
    SpriteBank& b = *fontBig->bank;
    b.currentPalette = 0;
    b.drawText(surface, 120, 160, getText(kTextAreYouSure), kTextCentred);
}

void SharedMenu::updateExitConfirm(KeyState& keys) {
    Game* g = theGame();
    if (!g) return;
    const uint32_t pressed = newlyPressed(keys);
    if (pressed & kLeftSoftKey) {
        g->state = kStateQuit;
    } else if (pressed & kBackKey) {
        page = kTitleRoot;
        g->sound.play(kSoundBack, false);
    }
}

void SharedMenu::drawExitConfirm(Surface& surface) {
    // Unlike the other pages this one has no darker band at the top and does not follow the slide
    // timer: the bottom 28 rows are quartered and everything above is halved.
    dimBands(surface, 0, 28, true);
    // No drawFittedText call comes before the bank is used here, so the font is checked directly.
    if (!fontBig) loadSheets();
    SpriteBank& b = *fontBig->bank;
    b.currentPalette = 2;
    b.drawText(surface, 120, 131, getText(kTextQuit1), kTextCentred);
    b.drawText(surface, 120, 161, getText(kTextQuit2), kTextCentred);
    drawSoftKeys(surface, true, true, 1);
}

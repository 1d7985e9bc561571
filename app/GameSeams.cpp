// Where the game's states reach the rest of the program. Each seam calls the
// part that does the work; a part that is not built yet leaves its seam empty.
#include "app/ChampionData.h"
#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/ConfirmOverlay.h"
#include "frontend/LoadingScreen.h"
#include "frontend/ProgressScreen.h"
#include "frontend/RootFrame.h"
#include "frontend/SharedMenu.h"
#include "gfx/FontRegistry.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

// Keeps a bank that is already loaded, so repeated calls read the file once. This relies on
// freeLogo nulling the pointer: otherwise the next call would keep a deleted bank.
void Game::loadLogo() {
    if (!logo) logo = new SpriteBank("textures\\drenmoor.bsp");
}
void Game::drawLogo() {
    // A logo frame: the whole surface black, the logo centred.
    surface->drawRect(0, 0, width, height, 0, kNoColour);
    if (logo) logo->drawSprite(*surface, width / 2, height / 2, 0);
}
void Game::freeLogo() {
    delete logo;
    logo = nullptr;
}

void Game::loadConfiguration() {
    championData = loadChampionConfig();
    readGameConfig();
}
// The profile comes first because the key bindings and the language used below are taken from it.
// The result of load is not needed here: even when it is false, the profile has been filled with
// defaults.
void Game::loadProfileAndTexts() {
    profile.load(carCatalogue(), true);
    refreshUpgradeLocks();
    platform->keys.bindings = profile.keyBindings[0];  // the portrait table is the one in use
    texts.clear();
    // When the chosen language cannot be loaded, texts.language becomes English while
    // profile.language keeps the player's choice, so the two can differ afterwards.
    loadLanguage(profile.language, texts);
    readAiConfig();
}
void Game::reloadStandardFonts(bool full) {
    FontRegistry* fonts = AppContext::fontRegistry();
    fonts->clear();
    fonts->loadStandardFonts(surface.get(), full);
}

void Game::stopAllSounds() { sound.stopAll(); }
void Game::playTitleMusic() { sound.play(kSoundMusicTitle, true); }
bool Game::titleMusicPlaying() { return sound.isPlaying(kSoundMusicTitle); }
// The samples are loaded once per run, before the first race.
void Game::loadAllSounds() {
    if (!sound.loaded()) sound.loadAll();
}
void Game::applyMasterVolume(int v) { sound.mixer().setMasterVolume(v); }

void Game::createSoundQuestion() { soundQuestion = new ConfirmOverlay; }
void Game::drawSoundQuestion() {
    if (soundQuestion) soundQuestion->draw(*surface);
}
// Deleting null is harmless, so this may be called without a question; the null left behind turns
// drawSoundQuestion into a no-op.
void Game::deleteSoundQuestion() {
    delete soundQuestion;
    soundQuestion = nullptr;
}

void Game::resetTitleMenu() {
    if (SharedMenu* menu = AppContext::sharedMenu()) menu->resetRoot();
}
bool Game::titleMenuStepsAside() {
    SharedMenu* menu = AppContext::sharedMenu();
    // Without a menu the answer is false, which makes titleMenuCoversRace true during an attract
    // race.
    return menu && menu->attractDue();
}
void Game::releaseTitleMenuSheets() {
    // Releasing never makes the menu.
    if (auto* menu = static_cast<SharedMenu*>(AppContext::existingService(kSlotSharedMenu)))
        menu->releaseSheets();
}
// The title menu runs in the race state only.
void Game::updateTitleMenu(KeyState& keys) {
    if (state != kStateRace) return;
    if (SharedMenu* menu = AppContext::sharedMenu()) menu->update(keys);
}
// Outside the race state this answers false before the menu is fetched, so countDownStart is not
// called there.
bool Game::titleMenuCountdownEnds() {
    if (state != kStateRace) return false;
    SharedMenu* menu = AppContext::sharedMenu();
    return menu && menu->countDownStart();
}
// attractRace is tested first, so in an ordinary race the shared menu is not even asked for.
bool Game::titleMenuCoversRace() { return attractRace && !titleMenuStepsAside(); }
void Game::drawTitleMenu() {
    if (SharedMenu* menu = AppContext::sharedMenu()) menu->draw(*surface);
}

// Without a front-end page to start with there is no frame: the menus show the
// front-end background.
void Game::createRootFrame() {
    // The old frame goes first, whether or not a factory is set, so the call ends with either a
    // fresh frame or null.
    deleteRootFrame();
    if (frontEndPageFactory) rootFrame = new RootFrame(*this);
}
void Game::deleteRootFrame() {
    delete rootFrame;
    rootFrame = nullptr;
}
void Game::drawRootFrame() {
    if (rootFrame) rootFrame->draw(surface.get());
}
// A missing frame gives false, so true means that a frame exists and its page list has run out.
bool Game::rootFramePagesEmpty() { return rootFrame && rootFrame->pages.empty(); }
void Game::notifyRootFramePause(bool paused) {
    if (rootFrame) rootFrame->onPause(paused);
}

int Game::updateProgressScreen() {
    // With no progress screen the result is 1 at once; otherwise the screen's own result is passed
    // on.
    return progressScreen ? progressScreen->update(platform->keys) : 1;
}
void Game::drawProgressScreen() {
    if (progressScreen) progressScreen->draw(*surface);
}
void Game::deleteProgressScreen() {
    // The guard is needed because freeArt is called through the pointer, and it must run while the
    // object still exists.
    if (!progressScreen) return;
    progressScreen->freeArt();
    progressScreen.reset();
}

void Game::createLoadingScreen() {
    // The screen starts from loadingTip, which deleteLoadingScreen updated when the previous
    // screen closed, so the tip state carries over from one loading screen to the next.
    if (!loadingScreen) loadingScreen = new LoadingScreen(loadingTip);
}
void Game::setLoadingWaitsForKey(bool wait) {
    if (loadingScreen) loadingScreen->setTipMode(wait);
}
void Game::drawLoadingStep(int step, int lastStep) {
    if (loadingScreen) loadingScreen->drawStep(*surface, step, lastStep);
}
bool Game::loadingWaitsForKey() { return loadingScreen && loadingScreen->tipMode; }
void Game::deleteLoadingScreen() {
    // close has to run before the delete because its result outlives the screen; with no screen,
    // loadingTip keeps its value.
    if (loadingScreen) loadingTip = loadingScreen->close();
    delete loadingScreen;
    loadingScreen = nullptr;
}
void Game::setSceneDrawing(bool enabled) {
    if (scene) scene->drawingEnabled = enabled ? 1 : 0;
}

void Game::loadFrontEndArt() {
    // Palette and letter spacing are set only when the font is created, so a later call leaves
    // changes to them alone.
    if (!outlineFont) {
        outlineFont = new SpriteFont("textures\\font_arial_12pt_outline.bsp");
        outlineFont->bank->currentPalette = 2;
        outlineFont->bank->letterSpacing = 0;
    }
    if (!boldFont) boldFont = new SpriteFont("textures\\font_arial_12pt_outline_bold.bsp");
    if (!splashBank) splashBank = new SpriteBank("textures\\splash.bsp");
    if (!menuBank) menuBank = new SpriteBank("textures\\menu.bsp");
    // Unlike the font settings, the effects are reset on every call, even for banks that were
    // already loaded, so an effect left on them does not carry over.
    splashBank->colourEffect = kEffectNone;
    menuBank->colourEffect = kEffectNone;
}
void Game::drawFrontEndBackground(bool withMenuArt) {
    if (splashBank) splashBank->drawSprite(*surface, 0, 0, 0);
    if (withMenuArt && menuBank) menuBank->drawSprite(*surface, 120, 11, 0);
    if (outlineFont)
        outlineFont->bank->drawText(*surface, width / 2, height - 2, getText(1573),
                                    kSpriteCentreX | kSpriteBottom);
}
// The nulls matter to two methods: drawFrontEndBackground skips whatever is null, and
// loadFrontEndArt loads only what is null.
void Game::unloadFrontEndArt() {
    delete splashBank;
    delete menuBank;
    delete boldFont;
    delete outlineFont;
    splashBank = menuBank = nullptr;
    boldFont = outlineFont = nullptr;
}

void Game::presentNow() { Platform::presentFrame(); }
// False when saving is blocked, when the set-up lists are too long for the block, or when the file
// could not be written.
bool Game::writeProfile() {
    return profile.save();
}

// Where the game's states reach the rest of the program. Each seam calls the
// part that does the work; a part that is not built yet leaves its seam empty.
#include "app/ChampionData.h"
#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/ProgressScreen.h"
#include "frontend/RootFrame.h"
#include "gfx/FontRegistry.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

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
void Game::loadProfileAndTexts() {
    profile.load(carCatalogue(), true);
    refreshUpgradeLocks();
    platform->keys.bindings = profile.keyBindings[0];  // the portrait table is the one in use
    texts.clear();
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

void Game::createSoundQuestion() {}
void Game::drawSoundQuestion() {}
void Game::deleteSoundQuestion() { soundQuestion = nullptr; }

void Game::resetTitleMenu() {}
bool Game::titleMenuStepsAside() { return false; }
void Game::releaseTitleMenuSheets() {}
// Until the title menu is built it takes no keys and never covers the race.
void Game::updateTitleMenu(KeyState&) {}
bool Game::titleMenuCountdownEnds() { return false; }
bool Game::titleMenuCoversRace() { return false; }
void Game::drawTitleMenu() {}

// Without a front-end page to start with there is no frame: the menus show the
// front-end background.
void Game::createRootFrame() {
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
bool Game::rootFramePagesEmpty() { return rootFrame && rootFrame->pages.empty(); }
void Game::notifyRootFramePause(bool paused) {
    if (rootFrame) rootFrame->onPause(paused);
}

int Game::updateProgressScreen() {
    return progressScreen ? progressScreen->update(platform->keys) : 1;
}
void Game::drawProgressScreen() {
    if (progressScreen) progressScreen->draw(*surface);
}
void Game::deleteProgressScreen() {
    if (!progressScreen) return;
    progressScreen->freeArt();
    progressScreen.reset();
}

void Game::createLoadingScreen() {}
void Game::drawLoadingStep(int, int) {}
bool Game::loadingWaitsForKey() { return false; }
void Game::deleteLoadingScreen() { loadingScreen = nullptr; }
void Game::setSceneDrawing(bool enabled) {
    if (scene) scene->drawingEnabled = enabled ? 1 : 0;
}

void Game::loadFrontEndArt() {
    if (!outlineFont) {
        outlineFont = new SpriteFont("textures\\font_arial_12pt_outline.bsp");
        outlineFont->bank->currentPalette = 2;
        outlineFont->bank->letterSpacing = 0;
    }
    if (!boldFont) boldFont = new SpriteFont("textures\\font_arial_12pt_outline_bold.bsp");
    if (!splashBank) splashBank = new SpriteBank("textures\\splash.bsp");
    if (!menuBank) menuBank = new SpriteBank("textures\\menu.bsp");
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
void Game::unloadFrontEndArt() {
    delete splashBank;
    delete menuBank;
    delete boldFont;
    delete outlineFont;
    splashBank = menuBank = nullptr;
    boldFont = outlineFont = nullptr;
}

void Game::presentNow() { Platform::presentFrame(); }
bool Game::writeProfile() {
    return profile.save();
}

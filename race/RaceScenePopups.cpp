// The race's side of its two pop-ups: opening them over the race picture, running
// them in the simulation step, and letting them present the frame.
#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/PauseMenuPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuestionPage.h"
#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "race/RaceScene.h"

// The pointer is borrowed from the scene's rasteriser. Null means there is no picture of the right
// size; both openers still open their pop-up and pass the null on.
const uint16_t* RaceScene::racePicture(Game& g) const {
    const Rasterizer* r = g.scene ? g.scene->rasterizer.get() : nullptr;
    // A pop-up copies a whole 240 x 320 screen from it.
    if (!r || !r->colourBuffer || r->width() != PopupFrame::kSnapshotWidth ||
        r->height() != PopupFrame::kSnapshotHeight)
        return nullptr;
    return r->colourBuffer;
}

bool RaceScene::openPauseMenu(Game& g, bool stopSounds) {
    // One pop-up at a time, and none over an attract race. False tells the caller that nothing was
    // opened.
    if (overlay || endMenu || g.attractRace) return false;
    if (stopSounds) g.sound.stopAll();
    overlay = openPauseMenuPopup(racePicture(g));
    return true;
}

bool RaceScene::checkPause(Game& g, bool stopSounds) {
    const KeyState& keys = g.platform->keys;
    const uint32_t pauseKey = 1u << kKeySoftLeft;
    // The menu opens when the key is let go, not when it is pressed.
    const bool released = (keys.prevDown & pauseKey) && !(keys.down & pauseKey);
    if (!released && !pauseRequest) return false;
    // The request is used up even if openPauseMenu then refuses.
    pauseRequest = 0;
    return openPauseMenu(g, stopSounds);
}

void RaceScene::openLostRaceQuestion(Game& g) {
    if (!endMenu) endMenu = openQuestionPopup(racePicture(g));
}

// Returns 1 only when the race is to be left; closing the menu to play on returns 0.
int RaceScene::runPauseMenu(Game& g) {
    if (!overlay) return 0;
    if (g.attractRace) {
        overlay.reset();
        return 0;
    }
    if (!g.dispatchMenuKeys(overlay.get(), false)) return 0;
    overlay.reset();
    if (!g.quitRaceOnClose) return 0;
    // Cleared once read, so that it cannot end a later race.
    g.quitRaceOnClose = 0;
    return 1;
}

int RaceScene::runLostRaceQuestion(Game& g) {
    if (!endMenu || !g.dispatchMenuKeys(endMenu.get(), false)) return 0;
    endMenu.reset();
    g.beginLoadingScreen();
    g.quitRaceOnClose = 0;
    return 1;
}

bool RaceScene::presentPopup(Game& g) {
    // The pause menu takes precedence over the end menu.
    PopupFrame* frame = overlay ? overlay.get() : endMenu.get();
    if (!frame) return false;
    frame->draw(g.surface.get());
    return true;
}

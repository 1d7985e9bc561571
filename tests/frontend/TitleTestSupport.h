#pragma once
// The title menu and its screens in tests: a Game over a data folder of its own
// (the built data set), with its texts, the standard fonts and the 3D scene, put in
// the attract race's state without running the state machine. The menu's cues are
// short samples on a sound manager without a device, so a started sound stays
// playing until something stops it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/SharedMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "sound/WavFormat.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"

namespace titletest {

class TitleGame {
  public:
    explicit TitleGame(int language = 0) {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        game = new Game(gPlatform);
        gPlatform.game = game;
        game->profile.language = language;
        loadLanguage(language, game->texts);
        gPlatform.keys.bindings = game->profile.keyBindings[0];
        game->reloadStandardFonts(true);
        // The race's HUD load gives the borrowed small menu font its colours.
        if (Font* sub = AppContext::fontRegistry()->find("submenufont"))
            sub->setColours(0xFFFF, 0xF000, false);
        game->initScene();
        game->state = kStateRace;
        game->attractRace = 1;
        game->lastTick = gPlatform.tick;
        // Every cue a short sound, so that it can be seen playing.
        for (int id : {kSoundBack, kSoundConfirm, kSoundConfirmBig, kSoundMove, kSoundMusicTitle,
                       kSoundSwitchOn})
            game->sound.loadSample(id, wav::writeWav16(std::vector<int16_t>(64, 1000), 22050));
        menu = AppContext::sharedMenu();
    }
    ~TitleGame() {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    TitleGame(const TitleGame&) = delete;
    TitleGame& operator=(const TitleGame&) = delete;

    KeyState& keys() { return gPlatform.keys; }
    // One simulation step of the menu with a game key newly pressed (0: none), as
    // the race hands it the drained masks. The clock stands still.
    void step(int key = 0, uint32_t held = 0) {
        KeyState& k = keys();
        k.prevDown = held;
        k.down = held | (key ? 1u << key : 0u);
        game->lastTick = gPlatform.tick;
        menu->update(k);
    }
    // Which of the cues are playing now; stops them all for the next look.
    std::vector<int> takeCues() {
        std::vector<int> cues;
        for (int id : {kSoundBack, kSoundConfirm, kSoundConfirmBig, kSoundMove, kSoundSwitchOn,
                       kSoundMusicTitle})
            if (game->sound.isPlaying(id)) cues.push_back(id);
        game->sound.stopAll();
        return cues;
    }
    // The splash under the menu, as a stand-in for the race picture.
    void drawBackground() {
        SpriteBank splash("textures\\splash.bsp");
        splash.drawSprite(*game->surface, 0, 0, 0);
    }
    // The back buffer after the background and the menu's draw.
    std::vector<uint16_t> frame() {
        drawBackground();
        menu->draw(*game->surface);
        return screen();
    }
    std::vector<uint16_t> screen() const {
        return std::vector<uint16_t>(backBuffer, backBuffer + kScreenWidth * kScreenHeight);
    }
    static void writePng(const std::string& name, const std::vector<uint16_t>& px) {
        testpng::write565(::testing::TempDir() + "korvane-" + name + "-2x.png", px.data(),
                          kScreenWidth, kScreenHeight, 2);
    }

    TestDataFolder data;
    Game* game = nullptr;
    SharedMenu* menu = nullptr;
};

inline uint64_t hash565(const std::vector<uint16_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

}  // namespace titletest

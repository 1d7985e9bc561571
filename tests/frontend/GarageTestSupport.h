#pragma once
// The garage front end in tests: a Game over a data folder of its own (the built
// data set) with its configuration, texts, fonts, a new profile and the 3D scene,
// in the menu state with the root frame and its front-end page made as the game
// makes them. Steps feed the page the keys of one update; frames are the root
// frame's draw. The cues are short samples on a device-less sound manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/GarageView.h"
#include "frontend/RootFrame.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "sound/WavFormat.h"
#include "tests/gfx/PixelHash.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"

namespace garagetest {

class GarageGame {
  public:
    // wonCars: new cars waiting for the showcase (models from wonCar on).
    explicit GarageGame(int language = 0, int wonCars = 0, int wonCar = 0) {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        game = new Game(gPlatform);
        gPlatform.game = game;
        game->loadConfiguration();
        game->profile.initDefaults(game->carCatalogue());
        game->refreshUpgradeLocks();
        game->profile.language = language;
        loadLanguage(language, game->texts);
        gPlatform.keys.bindings = game->profile.keyBindings[0];
        game->reloadStandardFonts(true);
        if (Font* sub = AppContext::fontRegistry()->find("submenufont"))
            sub->setColours(0xFFFF, 0xF000, false);
        game->initScene();
        for (int id : {kSoundBack, kSoundConfirm, kSoundConfirmBig, kSoundMove, kSoundMusicTitle})
            game->sound.loadSample(id, wav::writeWav16(std::vector<int16_t>(64, 1000), 22050));
        game->state = kStateMenu;
        game->attractPending = 0;
        game->wonCarCount = wonCars;
        game->wonCar = wonCar;
        game->frontEndPageFactory = makeFrontEndScreen;
        game->createRootFrame();
        settle();
    }
    ~GarageGame() {
        game->deleteRootFrame();
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    GarageGame(const GarageGame&) = delete;
    GarageGame& operator=(const GarageGame&) = delete;

    FrontEndScreen& screen() const {
        return *static_cast<FrontEndScreen*>(game->rootFrame->pages.back());
    }
    FrontEndMenu& menu() const { return *screen().menu; }
    GarageView& view() const { return *screen().view; }

    // One update of the page with a game key newly pressed (0: none).
    void step(int key = 0) {
        KeyState& k = gPlatform.keys;
        k.prevDown = 0;
        k.down = key ? 1u << key : 0u;
        game->rootFrame->update();
        k.prevDown = k.down;
    }
    // Updates and draws until the page's slide-in and the camera's move are over.
    void settle(int frames = 24) {
        for (int i = 0; i < frames; ++i) {
            step();
            frame();
        }
    }
    std::vector<uint16_t> frame() {
        game->drawRootFrame();
        return std::vector<uint16_t>(backBuffer, backBuffer + kScreenWidth * kScreenHeight);
    }
    std::vector<int> takeCues() {
        std::vector<int> cues;
        for (int id : {kSoundBack, kSoundConfirm, kSoundMove, kSoundMusicTitle})
            if (game->sound.isPlaying(id)) cues.push_back(id);
        game->sound.stopAll();
        return cues;
    }
    static void writePng(const std::string& name, const std::vector<uint16_t>& px) {
        testpng::write565(::testing::TempDir() + "korvane-garage-" + name + "-2x.png", px.data(),
                          kScreenWidth, kScreenHeight, 2);
    }

    TestDataFolder data;
    Game* game = nullptr;
};

inline uint64_t hash565(const std::vector<uint16_t>& px) {
    return pixelHash565(px);
}

// One golden frame of a table: a new garage in the language, the set-up, then the
// frames drawn (the last one kept).
struct Shot {
    const char* name;
    int language;
    std::function<void(GarageGame&)> setUp;
    int frames;
};

// Writes the frame's PNG and checks its hash against the looked-at table; a name
// missing from the table fails with the hash to take.
inline void expectGolden(const std::string& name, const std::vector<uint16_t>& px,
                         const std::map<std::string, uint64_t>& golden) {
    GarageGame::writePng(name, px);
    const auto it = golden.find(name);
    if (it == golden.end()) {
        ADD_FAILURE() << name << " " << std::hex << hash565(px);
        return;
    }
    EXPECT_EQ(hash565(px), it->second) << name << " " << std::hex << hash565(px);
}

}  // namespace garagetest

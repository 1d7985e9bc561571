#pragma once
// Menu trees under a Game of their own: the built fonts, images and English texts
// (from a data folder of the test's own), and the three menu cues loaded as long
// samples so a test can see which of them plays.
#include <gtest/gtest.h>

#include <memory>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "sound/SoundId.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TestDataFolder.h"

namespace menutest {

class MenuGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer;
        gPlatform.tick = 1000u << 8;
        game = new Game(gPlatform);
        gPlatform.game = game;
        game->frontEndPageFactory = nullptr;  // the frames' own pages only, no garage
        loadLanguage(0, game->texts);
        game->reloadStandardFonts(true);
        for (int id : {kSoundBack, kSoundConfirm, kSoundMove})
            game->sound.loadSample(id, soundtest::wav16(soundtest::ramp(200000, 0, 0)));
    }
    void TearDown() override {
        AppContext::destroy();  // the Game first, then the registries
        gPlatform.game = nullptr;
    }
    bool playing(int id) { return game->sound.isPlaying(id); }
    // The mixer volume of a playing sound, or -1.
    int volumeOf(int id) {
        const int32_t voice = game->sound.voiceId(id);
        for (int i = 0; i < kMixerVoiceCount; ++i) {
            const MixerVoice v = game->sound.mixer().voice(i);
            if (v.id == voice && voice > 0) return v.volume;
        }
        return -1;
    }
    void silence() { game->sound.stopAll(); }

    TestDataFolder data;
    Game* game = nullptr;
};

}  // namespace menutest

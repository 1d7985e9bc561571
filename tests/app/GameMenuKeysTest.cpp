// The Game hands a frame the menu actions of the keys: new presses to handleInput,
// releases to keyReleased, in ascending key order, then one update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/Widget.h"
#include "platform/Host.h"
#include "tests/frontend/MenuTestSupport.h"

namespace {

// Stands in for a menu screen. Each call the Game makes on it becomes one line in log, so a single
// vector shows which calls came and also in what order they came.
struct RecordingFrame : Widget {
    RecordingFrame() : Widget("", nullptr, nullptr, true) {}
    int handleInput(int action) override {
        log.push_back("press " + std::to_string(action));
        return 1;
    }
    int keyReleased(int action) override {
        log.push_back("release " + std::to_string(action));
        return 0;
    }
    void update() override { log.push_back("update"); }
    std::vector<std::string> log;
};

class GameMenuKeys : public menutest::MenuGameTest {};

// Sets bit k for each key number k in the list, which therefore has to lie in 0 to 31. A key
// listed twice changes nothing, because the bits are combined with OR.
uint32_t keys(std::initializer_list<int> list) {
    uint32_t m = 0;
    for (int k : list) m |= 1u << k;
    return m;
}

TEST_F(GameMenuKeys, NewPressesAndReleasesInAscendingKeyOrderThenOneUpdate) {
    struct Case {
        const char* name;
        // A key in down but not in before is a press, one in before but not in down a release, and
        // one in both is silent. In the case with both kinds, left is held, right gives "release
        // 3", down gives "press 1" and the left soft key "release 4": presses and releases share
        // one pass over the keys.
        uint32_t down, before;
        std::vector<std::string> log;
    } cases[] = {
        {"nothing: one update", 0, 0, {"update"}},
        {"up pressed", keys({kKeyUp}), 0, {"press 0", "update"}},
        {"a held key is neither", keys({kKeyUp}), keys({kKeyUp}), {"update"}},
        {"fire released", 0, keys({kKeyFire}), {"release 4", "update"}},
        {"ascending: keypad 5, up, right soft key",
         keys({kKeySoftRight, kKeyUp, kKeyDigit5}),
         0,
         {"press 4", "press 0", "press 5", "update"}},
        {"the keypad directions 3, 5, 7 and 9",
         keys({kKeyDigit2, kKeyDigit4, kKeyDigit6, kKeyDigit8}),
         0,
         {"press 0", "press 2", "press 3", "press 1", "update"}},
        {"a press and a release together",
         keys({kKeyDown, kKeyLeft}),
         keys({kKeyLeft, kKeyRight, kKeySoftLeft}),
         {"release 3", "press 1", "release 4", "update"}},
        {"unbound keys do nothing", keys({kKeyZ, kKeyDigit0, kKeyP}), 0, {"update"}},
    };
    game->enterMenu();  // sets the menu key map
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFrame frame;
        // Both masks are written straight into the key state, so no case inherits keys from the
        // one before it.
        gPlatform.keys.down = c.down;
        gPlatform.keys.prevDown = c.before;
        EXPECT_FALSE(game->dispatchMenuKeys(&frame, false));
        EXPECT_EQ(frame.log, c.log);
    }
}

TEST_F(GameMenuKeys, TrueOnceTheFrameReportsItHasClosed) {
    game->enterMenu();
    RecordingFrame frame;
    frame.id = 0;
    EXPECT_FALSE(game->dispatchMenuKeys(&frame, false));
    frame.id = 1;
    EXPECT_TRUE(game->dispatchMenuKeys(&frame, false));
    // Without a frame the keys are only drained.
    gPlatform.keys.onKey(true, host::VkUp);
    // A null frame gives false, and the press fed to onKey can still be read with wasPressed
    // afterwards.
    EXPECT_FALSE(game->dispatchMenuKeys(nullptr, true));
    EXPECT_TRUE(gPlatform.keys.wasPressed(kKeyUp));
}

}  // namespace

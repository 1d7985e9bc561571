#pragma once
// The one record of the running program, reached by every part of the game.
#include <cstdint>

#include "core/KeyState.h"

class Game;

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// The 240 x 320 RGB565 back buffer, rows top to bottom; allocated before the
// program entry runs and never freed.
extern uint16_t* backBuffer;

struct Platform {
    KeyState keys;
    int32_t bitsPerPixel = -1;
    uint16_t* backBuffer = nullptr;
    uint32_t tick = 0;  // ms << 8; wraps every 4.66 hours: take unsigned differences
    int32_t pathPrefixLength = 2;
    char pathBuffer[260] = {};
    Game* game = nullptr;
    uint8_t quitRequested = 0;
    int32_t softKeyPlacement[2] = {9, 10};
    int32_t orientation = 1;

    // Makes the Game (service slot 0); false when it cannot be made.
    static bool createGame();
    // "Storage Card\Games\Korvane\" + name, in pathBuffer; valid until the next call.
    static char* dataPath(const char* relativeName);
    // Copies the back buffer to the window.
    static void presentFrame();
    // The landscape warning, each idle pass before the tick.
    static void checkOrientation();
};

extern Platform gPlatform;

#include "race/RaceScene.h"

// The race is not built yet: no race object can be made, so every load ends
// at its first step and the game stays in its menus.
RaceScene* createRaceScene(Game&) { return nullptr; }

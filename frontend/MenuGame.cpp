/*
 * Looks the Game up in the AppContext on each call, so callers must handle its absence every time.
 */
#include "frontend/MenuGame.h"

#include "app/Game.h"
#include "core/AppContext.h"

Game* menuGame() {
    return static_cast<Game*>(AppContext::existingService(kSlotGame));
}

SoundManager* menuSound() {
    Game* game = menuGame();
    return game ? &game->sound : nullptr;
}

int menuGameState() {
    Game* game = menuGame();
    return game ? game->state : -1;
}

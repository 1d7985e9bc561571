#pragma once
// How the menus reach the Game: through the AppContext, none in trees built
// without one (tests).
class Game;
class SoundManager;

Game* menuGame();
// The Game's sound manager, or null.
SoundManager* menuSound();
// The Game's state, or -1 without a Game.
int menuGameState();

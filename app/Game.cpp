#include "app/Game.h"

#include "app/Platform.h"

Game::Game(Platform& p) : platform(p) { AppContext::setService(kSlotGame, this); }

Game::~Game() { AppContext::clearService(kSlotGame, this); }

void Game::tick() {}

void Game::pause() {}

void Game::resume() {}

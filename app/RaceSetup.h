#pragma once
// Race set-up helpers beside the Game's own race-choice operations.
class Game;

constexpr int kRacerNameCount = 31;

// The racers' display names.
const char* racerName(int index);
// Draws a name for a racer slot (one step of the game's seed) and records its index.
const char* randomRacerName(Game& game, int slot);
// In the game's class list, the entry step places after entry (wrapping); the
// list's first entry when entry is not in it.
int pickOpponentModel(const Game& game, int entry, int step);

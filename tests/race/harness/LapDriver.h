#pragma once
// A test driver for the harness that races the player's car with the player's own
// keys: it ends the start fly-by with a key, keeps the revs low on the grid, presses
// accelerate at the start (and again whenever the car stands), steers toward the
// centre line a few segments ahead where the walls leave a clear line to it, brakes
// into turns too sharp for its speed, and backs out (brake held from standing) when
// it stands against something. Nothing of the race is changed by hand, so its races
// are whole races.
#include "tests/race/harness/RaceHarness.h"

struct LapDriverOptions {
    int32_t lookAhead = 3;   // segments ahead of the car's own it steers for
    int32_t deadBand = 24;   // heading error (1/2048 turn) it leaves alone
    int32_t restSteps = 6;   // steps standing before accelerate is pressed again
    int32_t backSteps = 14;  // steps backing out once pressing accelerate did not help
};

RaceHarness::Driver lapDriver(const LapDriverOptions& options = LapDriverOptions());

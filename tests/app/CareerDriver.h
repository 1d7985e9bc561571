#pragma once
// The career run's driver: the harness's lap driver, which races with the player's
// keys along the centre line, and steers round the traffic ahead of it as a player
// would (the lap driver alone drives into it), braking only into the sharpest turns.
#include "tests/race/harness/RaceHarness.h"

RaceHarness::Driver careerDriver();

#pragma once
#include "tools/BspWriter.h"

// "textures\splash.bsp": sprite 0 is the 240 x 320 front-end background, a city
// street at dusk, drawn at (0, 0).
BspBank makeSplashBank();
// "textures\menu.bsp": sprite 0 the game's title logo (top centre, drawn at its
// horizontal centre and top), sprite 1 a small form of it for the bottom of a screen
// (drawn at its horizontal centre and bottom).
BspBank makeMenuBank();

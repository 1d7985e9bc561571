#pragma once
#include "tools/BspWriter.h"

constexpr int kCompanionCount = 3;
constexpr int kPortraitW = 90, kPortraitH = 194;

// "textures\ladies.bsp": frame and sprite i the portrait of companion i (texts
// 1409 + i), 90 x 194, drawn at its top-left corner.
BspBank makeCompanionPortraits();

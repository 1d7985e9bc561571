#pragma once
#include "tools/BspWriter.h"

// The maker's logo, "textures\drenmoor.bsp": sprite 0 is the emblem (a moon over
// moorland hills in a gold ring) above the lettering, centred on the point it is
// drawn at by its part offsets.
BspBank makeMakerLogo();

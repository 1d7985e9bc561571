#pragma once
// Writer of the ".vobj" mesh file (layout in gfx/VobjFormat.h).
#include <cstdint>
#include <vector>

#include "gfx/VobjFormat.h"

// The file's bytes; the unused words are written as 0.
std::vector<uint8_t> writeVobj(const vobj::File& f);

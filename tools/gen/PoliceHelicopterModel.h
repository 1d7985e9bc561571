#pragma once
// The police helicopter of the default data: its three ".vobj" parts and its
// textures, also used by the tests that look at it.
#include <cstdint>
#include <vector>

#include "gfx/VobjFormat.h"

namespace helicopter {

vobj::File bodyModel();
vobj::File tailRotorModel();
vobj::File mainRotorModel();
// 256 x 256 texels: the two sides, the top and the belly (day or night livery).
std::vector<uint16_t> bodyTexels(bool night);
constexpr int kBodyWidth = 256;
constexpr int kBodyHeight = 256;
// The spinning-blade disc, 64 x 64: colour for the additive form, blue's low
// nibble the strength of the shadow form.
std::vector<uint16_t> rotorTexels();
constexpr int kRotorSide = 64;

}  // namespace helicopter

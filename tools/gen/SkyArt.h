#pragma once
// Sky panoramas and the sun flare for the tracks' generators: a track names its
// own files, so these give the pictures and the track writes them where it wants.
#include <cstdint>
#include <vector>

namespace skyart {

enum class Look { Day, Dusk, Night };

// 256 x 256 texels (sky textures are loaded without options). Rows 0..159 are
// the sky down to the horizon, which the race shows at screen rows 70..229 when
// level; the city skyline stands on row 160; rows below are the ground colour,
// which fills the screen below the horizon in the views that ask for it. The
// picture wraps round horizontally.
constexpr int kSkyWidth = 256;
constexpr int kSkyHeight = 256;
constexpr int kHorizonRow = 160;
std::vector<uint16_t> skyTexels(Look look);

// 64 x 64 additive sun flare, symmetric top to bottom (stored as a mirrored square).
constexpr int kFlareSide = 64;
std::vector<uint16_t> flareTexels();
// The ".rle" files of both.
std::vector<uint8_t> skyFile(Look look);
std::vector<uint8_t> flareFile();

}  // namespace skyart

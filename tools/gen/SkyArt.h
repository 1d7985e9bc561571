#pragma once
// Sky panoramas and the sun flare for the tracks' generators: a track names its
// own files, so these give the pictures and the track writes them where it wants.
#include <cstdint>
#include <vector>

#include "tools/Canvas.h"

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

// The city tracks' skies, 256 x 256 like the others but with the horizon at row
// kCityHorizonRow, where the race's level view has its horizon (row 90 of the band
// that starts 70 rows down the screen, on the screen's middle row). Above it the sky
// with clouds, sun glow or stars; on it the city's skyline; below it the distant
// ground or sea down to row kHorizonRow, then the flat ground colour.
constexpr int kCityHorizonRow = 90;
enum class Skyline { None, Hills, Resort, Desert, Domes, Spires, Towers, Harbour };
struct SkyStyle {
    Rgba zenith, horizon, ground;  // ground: the flat rows and the distant ground's base
    Rgba distant;                  // the band just below the horizon (sea, haze, land)
    Rgba cloud;
    float clouds = 0.4f;    // 0 clear .. 1 heavy
    bool overcast = false;  // a low even cloud deck instead of broken clouds
    float stars = 0;
    Rgba sunGlow;           // brightening toward the sun (alpha = strength)
    float sunColumn = 128;  // texture column facing the sun
    float sunRow = 60;
    Skyline skyline = Skyline::None;
    Rgba skylineNear, skylineFar;
    Rgba windows;  // lit windows of the skyline (alpha = share)
    uint32_t seed = 1;
};
std::vector<uint16_t> skyTexels(const SkyStyle& style);

// 64 x 64 additive sun flare, symmetric top to bottom (stored as a mirrored square).
constexpr int kFlareSide = 64;
std::vector<uint16_t> flareTexels();
// The ".rle" files of both.
std::vector<uint8_t> skyFile(Look look);
std::vector<uint8_t> flareFile();

}  // namespace skyart

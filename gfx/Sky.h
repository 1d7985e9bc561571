#pragma once
// The sky panorama behind the 3D scene. The queue's top matrix holds the
// rotation about X by -pitch while it draws; heading is the accumulated one.
// Rows above the band take the sky's top colour; with fillGround the level
// form paints the rows below it in the sky's ground colour.
#include <cstdint>

class Rasterizer;
class RenderQueue;
class Texture;

// Screen row of the band's top at zero pitch, above the screen's middle row.
constexpr int32_t kSkyTopRow = 70;
// Rows a sky texture needs at least; a smaller one is not drawn.
constexpr int kSkyMinRows = 161;

// With clearRest every pixel it leaves is cleared to 0: the picture of a clear before
// it, without clearing the rows it covers anyway.
void drawSkyPanorama(const Texture* sky, RenderQueue& queue, Rasterizer& rasterizer, int32_t pitch,
                     int32_t heading, int32_t roll, bool fillGround, bool clearRest = false);

// The sky's row fills and copies in 32-byte stores where the machine has AVX2, chosen
// at start; tests choose the 16-byte ones too. False (AVX2 off) where the machine lacks it.
bool useSkyAvx2(bool on);

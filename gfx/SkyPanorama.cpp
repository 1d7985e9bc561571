#include "gfx/Sky.h"

// Draws nothing until the panorama drawing lands here.
void drawSkyPanorama(const Texture*, RenderQueue&, Rasterizer&, int32_t, int32_t, int32_t, bool) {}

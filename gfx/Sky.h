#pragma once
// The sky panorama behind the 3D scene. The queue's top matrix holds the
// rotation about X by -pitch while it draws; heading is the accumulated one.
#include <cstdint>

class Rasterizer;
class RenderQueue;
class Texture;

void drawSkyPanorama(const Texture* sky, RenderQueue& queue, Rasterizer& rasterizer, int32_t pitch,
                     int32_t heading, int32_t roll, bool fillGround);

/*
 * Files a sprite by depth and hands it to the rasterizer as a square or a stretched texel window,
 * with one mode picked from its flags.
 */
#include "gfx/Billboard.h"

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"

namespace {
constexpr int32_t kAdditiveLift = 32;  // additive sprites are filed this much nearer
}

int32_t Billboard::sortKey() const {
    return (flags & BillboardFlag::kAdditive) ? wrapSub(depth, kAdditiveLift) : depth;
}

void Billboard::draw(Scene& scene) {
    // Dither wins when both flags are set, yet sortKey() still applies the additive lift.
    const int mode = (flags & BillboardFlag::kDither)     ? SpriteMode::kDither
                     : (flags & BillboardFlag::kAdditive) ? SpriteMode::kAdditive
                                                          : SpriteMode::kKeyed;
    Rasterizer& r = *scene.rasterizer;
    const int32_t focal = scene.queue->focal;
    if (flags & BillboardFlag::kStretched) {
        // Width follows the window, 64 texels per size: size 100 with 0..128 gives 200.
        const int64_t w = int64_t{size} * (int64_t{u1} - u0) / 64;
        r.drawSpriteStretched(screenX, screenY, depth, texture, saturate32(w), size, focal, mode,
                              u0, u1);
    } else {
        r.drawSprite(screenX, screenY, depth, texture, size, focal, mode);
    }
}

/*
 * Draws an additive billboard that follows the view in x and z, sized by the sky visible around
 * its projected centre. The sky bits are read back from the colour buffer, so the scene must be
 * drawn there first. Without a loaded texture there is no billboard and draw does nothing.
 */
#include "gfx/SunFlare.h"

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/View.h"

namespace {
constexpr uint16_t kSkyBit = 0x20;  // set in every sky texel
}

SunFlare::SunFlare(const char* texturePath, const char* /*secondPath*/, const Vec3& offset_)
    : offset(offset_) {
    if (!texturePath) return;
    texture.reset(new Texture(texturePath, true));
    if (!texture->pixels) {
        texture.reset();
        return;
    }
    // The flare's texels never change: its rows' black ends are skipped when drawn.
    texture->measureLitSpans();
    billboard.reset(new Billboard);
    billboard->flags = BillboardFlag::kAdditive;
    billboard->texture = texture.get();
}

SunFlare::~SunFlare() = default;

void SunFlare::draw(Scene& scene) {
    if (!billboard) return;
    const View& view = *scene.view;
    const Vec3 sun(wrapAdd(view.x, offset.x), offset.y, wrapAdd(view.z, offset.z));
    const Vec3 p = scene.queue->top().transform(sun);
    if (p.z < kFarthestZ || p.z > kNearestZ) return;
    Vertex v;
    scene.project(p, v);
    billboard->screenX = v.screenX;
    billboard->screenY = v.screenY;
    billboard->depth = kDepth;

    Rasterizer& r = *scene.rasterizer;
    const int w = r.width(), h = r.height();
    const int64_t x = v.screenX, y = v.screenY;
    const int64_t dx = x - w / 2;
    // Largest at the middle column, zero half a screen beyond either side: with w = 640, x = 320
    // gives 640, x = 0 gives 320 and x = 960 gives 0.
    const int64_t edge = w - (dx < 0 ? -dx : dx);
    if (edge <= 0) return;
    if (x >= 0 && x < w && y >= 0 && y < h && r.colourBuffer) {
        const uint16_t* px = r.colourBuffer;
        int32_t count = 0;
        // A cross of up to 16 reads, the centre taken twice at k = 0; those off screen add
        // nothing.
        for (int64_t k = -3; k <= 4; ++k) {
            const int64_t sx = x + k, sy = y + k;
            if (sx >= 0 && sx < w) count += (px[y * w + sx] & kSkyBit) != 0;
            if (sy >= 0 && sy < h) count += (px[sy * w + x] & kSkyBit) != 0;
        }
        // Kept between draws: while the centre is off screen the last count still sets the size.
        sampleCount = count;
    }
    const int64_t intensity = edge * sampleCount / kSamples;
    if (intensity <= 0) return;
    billboard->size = static_cast<int32_t>(intensity);
    billboard->draw(scene);
}

#include "world/Snow.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteBlit.h"
#include "gfx/Surface.h"
#include "world/Car.h"

namespace {
constexpr int32_t kMargin = 16;
constexpr int32_t kDriftSpeed = 5;

// Every flake drifts at speed 5: its step by angle, made once.
struct DriftSteps {
    int8_t x[kAngleMask + 1];
    int8_t y[kAngleMask + 1];
};
const DriftSteps& driftSteps() {
    static const DriftSteps steps = [] {
        DriftSteps d{};
        for (int32_t a = 0; a <= kAngleMask; ++a) {
            d.x[a] = static_cast<int8_t>(floorShift(int64_t{kDriftSpeed} * fixCos(a), 14));
            d.y[a] = static_cast<int8_t>(floorShift(int64_t{kDriftSpeed} * fixSin(a), 14));
        }
        return d;
    }();
    return steps;
}
}  // namespace

Snow::Snow(uint32_t seed) : random(seed) {
    for (SnowFlake& f : flakes) renew(f);
    sprites.reset(new SpriteBank("textures\\snow.bsp"));
}

Snow::~Snow() = default;

void Snow::renew(SnowFlake& f) {
    f.x = static_cast<int32_t>(random.nextBelow(1024)) - 512;
    f.y = static_cast<int32_t>(random.nextBelow(1024)) - 512;
    f.depth = static_cast<int32_t>(random.nextBelow(1023)) + 1;
    f.driftSpeed = kDriftSpeed;
    f.driftAngle = (static_cast<int32_t>(random.nextBelow(60)) + 60) * 2048 / 360;
}

void Snow::updateAndDraw(Surface& surface, const Car* player) {
    const int32_t v = player ? player->speed : 0;
    // A car without a top speed does not rush the flakes.
    const int32_t p = player && player->topSpeed != 0
                          ? static_cast<int32_t>(int64_t{v} * 100 / player->topSpeed)
                          : 0;
    const int32_t rush = static_cast<int32_t>(int64_t{p} * 128 / 100);
    const int32_t W = surface.width, H = surface.height;
    SpriteBank* bank = sprites.get();
    const bool canDraw = bank && static_cast<int>(bank->sprites.size()) >= kSpriteCount;
    // Most flakes are a pixel or a few: a sprite of one small frame in source order is
    // blitted straight where it lies wholly inside the bank's window (drawFrame's own
    // window), the rest go through drawFrame.
    Direct direct[kSpriteCount];
    Window window;
    const DriftSteps& drift = driftSteps();
    if (canDraw) prepareDirect(surface, direct, window);
    for (SnowFlake& f : flakes) {
        if (canDraw) {
            const int32_t alpha = 14 - (f.depth * 8) / 1024;
            const int32_t sx = (f.x * W) / f.depth + W / 2;
            const int32_t sy = (f.y * H) / f.depth + H / 2;
            const int k = spriteFor(f.depth);
            const Direct& d = direct[k];
            if (sx >= d.x0 && sx <= d.x1 && sy >= d.y0 && sy <= d.y1 &&
                static_cast<uint32_t>(alpha) <= 15) {
                if (window.setClip)
                    surface.spriteClip = {0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H)};
                spriteblit::blitStamp(
                    d.stamp, surface.pixels + static_cast<ptrdiff_t>(sy + d.dy) * W + sx + d.dx,
                    alpha);
            } else if (sx > -kMargin && sx < W + kMargin && sy > -kMargin && sy < H + kMargin) {
                // A flake's sprite is at most 7 pixels: one off the surface draws nothing.
                bank->alpha = static_cast<int16_t>(alpha);
                for (const SpritePart& part : bank->sprites[k].parts) {
                    if (part.frame < 0) continue;
                    bank->drawFrame(surface, sx + part.x, sy + part.y, part.frame, part.flags);
                }
            }
        }
        if (f.driftSpeed == kDriftSpeed) {
            f.x += drift.x[f.driftAngle & kAngleMask];
            f.y += drift.y[f.driftAngle & kAngleMask];
        } else {
            f.x +=
                static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixCos(f.driftAngle), 14));
            f.y +=
                static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixSin(f.driftAngle), 14));
        }
        if (v != 0) f.depth -= rush;
        if (f.x < -512 || f.x > 512 || f.y < -512 || f.y > 128 || f.depth < 1) renew(f);
    }
    if (bank) bank->alpha = 15;
}

void Snow::prepareDirect(const Surface& surface, Direct* direct, Window& window) const {
    const SpriteBank& bank = *sprites;
    if (!surface.pixels || bank.referenceBlit || bank.colourEffect != kEffectNone) return;
    // drawFrame's window: the sprite clip (the whole surface while it is not set, which
    // the first draw then sets), the surface and its clip rectangle.
    SpriteClip clip = surface.spriteClip;
    window.setClip = clip.x == -1;
    if (window.setClip)
        clip = {0, 0, static_cast<int16_t>(surface.width), static_cast<int16_t>(surface.height)};
    const ClipRect& cr = surface.clipRect();
    window.x0 = std::max({int{clip.x}, 0, int{cr.x0}});
    window.y0 = std::max({int{clip.y}, 0, int{cr.y0}});
    window.x1 = std::min({clip.x + clip.w, int{surface.width}, int{cr.x1}});
    window.y1 = std::min({clip.y + clip.h, int{surface.height}, int{cr.y1}});
    const bool palette =
        bank.currentPalette >= 0 && bank.currentPalette < static_cast<int>(bank.palettes.size());
    const uint16_t* lut = palette ? bank.palettes[bank.currentPalette].colours.data() : nullptr;
    for (int k = 0; k < kSpriteCount; ++k) {
        const SpriteDef& s = bank.sprites[k];
        if (s.parts.size() != 1) continue;
        const SpritePart& part = s.parts[0];
        const SpriteFrame* f = bank.frameOf(part);
        if (!f || part.flags != 0) continue;
        Direct& d = direct[k];
        if (!spriteblit::makeStamp(*f, lut, surface.width, d.stamp) || d.stamp.count == 0) continue;
        // The flake positions whose stamp lies inside the window and that are on the
        // surface as the general path sees it.
        d.dx = part.x;
        d.dy = part.y;
        d.x0 = std::max(window.x0 - d.dx, -kMargin + 1);
        d.x1 = std::min(window.x1 - d.stamp.width - d.dx, surface.width + kMargin - 1);
        d.y0 = std::max(window.y0 - d.dy, -kMargin + 1);
        d.y1 = std::min(window.y1 - d.stamp.height - d.dy, surface.height + kMargin - 1);
    }
}

#include "world/Snow.h"

#include "gfx/FixedMath.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "world/Car.h"

namespace {
constexpr int32_t kMargin = 16;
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
    f.driftSpeed = 5;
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
    for (SnowFlake& f : flakes) {
        if (canDraw) {
            bank->alpha = static_cast<int16_t>(14 - (f.depth * 8) / 1024);
            const int32_t sx = (f.x * W) / f.depth + W / 2;
            const int32_t sy = (f.y * H) / f.depth + H / 2;
            // A flake's sprite is at most 7 pixels: one off the surface draws nothing.
            const bool onSurface =
                sx > -kMargin && sx < W + kMargin && sy > -kMargin && sy < H + kMargin;
            if (onSurface)
                for (const SpritePart& part : bank->sprites[spriteFor(f.depth)].parts) {
                    if (part.frame < 0) continue;
                    bank->drawFrame(surface, sx + part.x, sy + part.y, part.frame, part.flags);
                }
        }
        f.x += static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixCos(f.driftAngle), 14));
        f.y += static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixSin(f.driftAngle), 14));
        if (v != 0) f.depth -= rush;
        if (f.x < -512 || f.x > 512 || f.y < -512 || f.y > 128 || f.depth < 1) renew(f);
    }
    if (bank) bank->alpha = 15;
}

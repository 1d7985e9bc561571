/*
 * Draws the nitro exhaust as a row of sprites that grow with distance behind the car. The flame
 * counter in the track climbs by one per animated call during a boost and sinks by one after it,
 * even when nothing is drawn, and sets how many puffs appear. Each puff is jittered with numbers
 * from the caller's seed, which moves on only for puffs that are really placed.
 */
#include "world/NitroFlames.h"

#include <algorithm>

#include "gfx/Billboard.h"
#include "gfx/FixedMath.h"
#include "gfx/Mesh.h"
#include "gfx/Random.h"
#include "gfx/Scene.h"
#include "world/Car.h"
#include "world/SpriteTransforms.h"

namespace {

struct ExhaustLayout {
    int32_t spread;
    int32_t height;
};

// By catalogue car 0..8; the car generator builds the exhaust tips there.
constexpr ExhaustLayout kExhaustLayout[9] = {{32, 3}, {0, -5}, {0, 0},   {27, -5}, {22, -7},
                                             {0, 10}, {30, 0}, {27, -3}, {0, -5}};

constexpr uint32_t kFlameFlags = 0x9000;  // additive sprite

}  // namespace

const int32_t nitroFlameLength[Track::kNitroLevels] = {42, 45, 48};

void exhaustOffsetsForCar(int32_t model, int32_t& spread, int32_t& height) {
    const bool known = model >= 0 && model < 9;
    spread = known ? kExhaustLayout[model].spread : 0;
    height = known ? kExhaustLayout[model].height : 0;
}

void drawNitroFlames(Track& track, Scene& scene, const Car& car, int32_t carModel, bool draw,
                     bool animate, uint32_t& seed) {
    // Once the boost ends, c drops to 0, so the dying flames use the length, limit and texture of
    // level 0.
    const bool boosting = car.boostTimer > 0 && car.nitroLevel >= 0;
    const int32_t c = boosting && car.nitroLevel < Track::kNitroLevels ? car.nitroLevel : 0;
    const int32_t most = std::clamp(track.maxFlames[c], 0, Track::kMaxFlames);
    if (animate) {
        track.flameCounter = car.boostTimer != 0 ? std::min(track.flameCounter + 1, most)
                                                 : std::max(track.flameCounter - 1, 0);
    }
    const int32_t n = std::min(track.flameCounter, Track::kMaxFlames);
    if (n <= 0 || !draw || most <= 0 || !track.flameBillboards) return;
    // With level 0, n = 3 and most = 6, length is 21, and the puffs sit at d = 7, 14 and 21 with
    // radius 8, 16 and 25.
    const int32_t length = nitroFlameLength[c] * n / most;
    const int32_t half = (length / n) / 2;
    int32_t spread = 0, height = 0;
    exhaustOffsetsForCar(carModel, spread, height);
    const int32_t rear = car.model ? car.model->bounds[1] : 0;
    const Texture* texture = track.halfSmokeTextures[c].get();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = length * (i + 1) / n;
        const int32_t radius = 6 * d / 5;
        // A radius below 2 would make q zero and the modulo below divide by zero.
        if (radius < 2) continue;
        const uint32_t q = static_cast<uint32_t>(radius / 2);
        seed = Lcg::step(seed);
        // The square root of an even random value spreads puffs evenly over a disc instead of
        // crowding its centre. The draw has 16 bits, so w / 1024 stays below 64 however large q
        // is.
        const uint32_t w = (seed >> 16) % (q * q * 1024u);
        const int32_t t = tableSqrt(static_cast<int32_t>(w / 1024));
        seed = Lcg::step(seed);
        const int32_t a = static_cast<int32_t>((seed >> 16) & 0x7ff);
        track.flameCentre = Vec3(0, 20, rear + d - 8);
        track.flamePuff =
            Vec3(static_cast<int32_t>(floorShift(int64_t{t} * fixSin(a) + 8192, kUnitShift)),
                 20 + static_cast<int32_t>(floorShift(int64_t{t} * fixCos(a) + 8192, kUnitShift)),
                 track.flameCentre.z + half);
        const Vec3& p = track.flamePuff;
        // Twin exhausts share one jittered puff, mirrored in x, so the seed advances equally for
        // one or two.
        for (int side = 0; side < (spread == 0 ? 1 : 2); ++side) {
            Billboard& b = track.flameBillboards[256 * i + 128 * side];
            b.flags = kFlameFlags;
            b.size = radius;
            b.texture = texture;
            const int32_t x = spread == 0 ? 0 : side == 0 ? spread : -spread;
            queueBillboard(scene, b, Vec3(p.x + x, p.y + height, p.z));
        }
    }
}

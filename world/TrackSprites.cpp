// The track's sprites of the race frame, from the object billboard pool.
#include "gfx/Billboard.h"
#include "world/SpriteTransforms.h"
#include "world/Track.h"

namespace {
// Additive sprites (the lamps, pickups and lights of the pool).
constexpr uint32_t kObjectSpriteFlags = 0x8000 | BillboardFlag::kAdditive;
}  // namespace

bool Track::addBillboard(Scene& scene, int32_t size, const Texture* texture, const Vec3& point) {
    if (!objectBillboards || objectBillboardCount >= kObjectBillboardCount) return false;
    Billboard& b = objectBillboards[objectBillboardCount];
    b.flags = kObjectSpriteFlags;
    b.size = size;
    b.texture = texture;
    if (!queueBillboard(scene, b, point)) return false;
    ++objectBillboardCount;
    return true;
}

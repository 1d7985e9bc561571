// The race's cars against the track objects near the player: obstacle blocks,
// ramps, and for the player's car the pickups and the breakables.
#include "app/Game.h"
#include "world/Car.h"
#include "world/RaceCarList.h"
#include "world/RaceEvents.h"
#include "world/Track.h"

namespace {

constexpr int kSoundWoodblock = 9;
constexpr int kWoodblockVolume = 128;
constexpr int32_t kLoudBreakable = 3;

int64_t absDiff(int64_t a, int64_t b) {
    const int64_t d = a - b;
    return d < 0 ? -d : d;
}

bool within(const Car& car, int32_t dx, int32_t dz, const TrackObject& o, int64_t k) {
    return absDiff(int64_t{car.position.x} + dx, o.x) < k &&
           absDiff(int64_t{car.position.z} + dz, o.z) < k;
}

}  // namespace

void Track::collideObjects(const RaceCarList& cars, int32_t from, int32_t to) {
    if (!objects) return;
    for (int32_t i = 0; i < objectCount; ++i) {
        TrackObject& o = objects[i];
        if (o.removed()) continue;
        if (o.segment != TrackObject::kEverySegment && !segmentInWindow(o.segment, from, to))
            continue;
        // A box index from the file is used only when the track has that box.
        const bool hasBox = o.counter >= 0 && o.counter < collisionBoxCount && collisionBoxes;
        for (int32_t c = 0; c < cars.size(); ++c) {
            Car* car = cars.at(c);
            if (!car) continue;
            const int32_t pickup = pickupKind(o.type);
            if (o.type == 'I') {
                // A car rising off a ramp clears the blocks.
                if (hasBox && !(car->rampJump && car->verticalSpeed > 0))
                    car->collideWithBox(collisionBoxes[o.counter]);
            } else if (o.type == 'J') {
                if (hasBox) car->collideWithRamp(collisionBoxes[o.counter], o.rampVector());
            } else if (pickup >= 0) {
                if (car->isPlayerCar() && o.isIntact() && within(*car, 0, 0, o, o.radius) &&
                    car->collectPickup(pickup))
                    o.counter = 1;
            } else if (o.type == 'D' && car->isPlayerCar()) {
                car->refreshCollisionBox();
                const int64_t k = int64_t{car->collisionBox.halfB} + o.radius;
                // A quarter step ahead as well, so a fast car does not pass through.
                const bool hit = within(*car, 0, 0, o, k) ||
                                 within(*car, car->velocity.x / 4, car->velocity.z / 4, o, k);
                if (hit && o.isIntact()) {
                    car->pickupFlash = static_cast<uint8_t>(o.objectClass);
                    postRaceEvent(*car, kEventSmash);
                    if (o.objectClass == kLoudBreakable && car->game) {
                        car->game->sound.play(kSoundWoodblock, false);
                        car->game->sound.setVolume(kSoundWoodblock, kWoodblockVolume);
                    }
                    o.counter = 1;
                }
            }
        }
    }
}

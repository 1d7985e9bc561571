// The race object's choice of camera view each step: the end orbit, the overhead
// switch, the trackside view while the car is held, the crash and takedown shots,
// the filming helicopter, and back to the player's view.
#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "race/RaceScene.h"
#include "world/Car.h"

void RaceScene::updateCamera(int32_t request, bool keysDrained) {
    Car* player = playerCar();
    if (!track || track->segmentCount <= 0 || !player) return;
    const Track& t = *track;

    if (raceOver) {
        // The end orbit; the orbit's yaw is an angle, kept within a turn.
        const int64_t orbit = int64_t{orbitDirection} * stepsSinceEnd * 15;
        camera.update(t, *player, kCameraRequestChaseNear, 0,
                      static_cast<int32_t>(orbit & kAngleMask));
        return;
    }

    if (game) {
        // Idle steps see the masks of the step before them: a press counts once.
        const KeyState& keys = game->platform->keys;
        const uint32_t p = 1u << kKeyP;
        if (keysDrained && (keys.down & p) && !(keys.prevDown & p)) game->overheadCamera ^= 1;
    }
    // The start fly-by is the race step's: it sets the mode and runs the camera
    // itself. Taking the mode back to the player's view here would restart the
    // fly-by at every step, and running it here too would play it twice as fast.
    if (camera.mode == kCameraStartFlyby) return;
    if (game && game->overheadCamera) {
        camera.mode = camera.lastPlayerView = kCameraOverhead;
        request = kCameraRequestNone;
    }

    bool special = false;
    if (camera.mode != kCameraStartFlyby && (player->hangSteps != 0 || player->respawnHold != 0)) {
        special = true;
        if (camera.mode != kCameraTrackside) {
            camera.segment = -1;
            camera.update(t, *player, kCameraRequestTrackside, 0, 0);
        }
    }
    // Without paths the crash shots are seen from the player's view.
    const bool shots = camera.pathCount > 0;
    if (shots && (player->flags & (kCarCrashed | kCarBusted))) {
        special = true;
        camera.mode = kCameraPath;
    }
    const bool victimCamera = captionTimer != 0 && takedownCamera == 1;
    if (shots && victimCamera) {
        special = true;
        camera.mode = kCameraPath;
    }
    for (int i = 0; i < RaceCarList::kPursuerSlots; ++i) {
        const Car* c = pursuers[i].get();
        if (c && !(c->flags & kCarInactive) && c->policeUnit == kPoliceHelicopter &&
            c->chaseState == 0) {
            special = true;
            camera.mode = kCameraHelicopter;
            break;
        }
    }
    if (!special && camera.mode != camera.lastPlayerView) {
        camera.focalLength = Camera::kDefaultFocalLength;
        camera.mode = camera.lastPlayerView;
    }

    if (victimCamera && player->takedownVictim)
        camera.update(t, *player->takedownVictim, request, 0, 0);
    else
        camera.update(t, *player, request, captionTimer, 0);
}

/*
 * Starts from the camera's own angles and position and fixes the look-at point first, along the
 * original view direction. The eye is then held to the road and a minimum height. Cockpit modes
 * stop there, with their pitch tied to the car's; the others lift the eye over the car and aim
 * again from where it ended up.
 */
#include "race/FramePose.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/FixedMath.h"
#include "race/Camera.h"
#include "world/Car.h"
#include "world/Track.h"

// The mask folds negative input too: -2100 becomes 1996, in the upper half, so the result is -52.
int32_t signedAngle(int64_t a) {
    const int32_t m = static_cast<int32_t>(a & kAngleMask);
    return m >= kHalfTurn ? m - kFullTurn : m;
}

namespace {

constexpr int32_t kNearest = 25;
constexpr int32_t kFarthest = 500;
constexpr int32_t kYawLimit = 341;

bool cockpitMode(int32_t mode) {
    return mode == kCameraCockpit || mode == kCameraCockpitBack;
}

int32_t lookDistance(const Vec3& eye, const Vec3& car) {
    const int64_t d[3] = {int64_t{car.x} - eye.x, int64_t{car.y} - eye.y, int64_t{car.z} - eye.z};
    // Leaving here also keeps the squares below within 64 bits.
    for (int64_t v : d)
        if (v >= 45000 || v <= -45000) return kFarthest;
    // 32-bit sum as the table root takes it: an overflowing sum gives 1.
    const uint64_t sum = static_cast<uint64_t>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return std::clamp(tableSqrtOfSum(sum), kNearest, kFarthest);
}

}  // namespace

FramePose computeFramePose(const Track& track, const Camera& camera, const Car& car) {
    FramePose f;
    f.eye = camera.position;
    f.pitch = camera.pitch;
    f.yaw = camera.yaw;
    f.roll = camera.roll;

    // The camera's view direction, 4096 long.
    const int64_t cp = fixCos(camera.pitch);
    const Vec3 v(static_cast<int32_t>(floorShift(-fixSin(camera.yaw) * cp, 16)),
                 static_cast<int32_t>(floorShift(int64_t{fixSin(camera.pitch)}, 2)),
                 static_cast<int32_t>(floorShift(-fixCos(camera.yaw) * cp, 16)));
    const int32_t d = lookDistance(f.eye, car.position);
    f.lookAt = Vec3(saturate32(f.eye.x + int64_t{v.x} * d / 4096),
                    saturate32(f.eye.y + int64_t{v.y} * d / 4096),
                    saturate32(f.eye.z + int64_t{v.z} * d / 4096));

    // The minimum height: lower for a long lens, higher looking down.
    const int32_t p = std::clamp(-signedAngle(camera.pitch), 0, 512);
    const int32_t focal = camera.focalLength;
    // Blends level and straight-down heights by p / 512: focal 100 and p 256 mix 90 and 165 into
    // 127.
    const int32_t m = static_cast<int32_t>(
        (int64_t{512 - p} * std::max(190 - focal, 15) + int64_t{p} * std::max(265 - focal, 90)) >>
        9);
    const bool cockpit = cockpitMode(camera.mode);
    track.clampToRoad(f.eye, cockpit ? 100 : 75, m, car.segment);

    if (cockpit) {
        // The view may tip at most 64 above the car's own pitch and never below it.
        const int32_t rel = std::clamp(signedAngle(int64_t{f.pitch} - car.pitch), 0, 64);
        f.pitch = (car.pitch + rel) & kAngleMask;
        return f;
    }
    // Keep the eye over the car's roof when it comes near.
    const int64_t bx = std::max(std::abs(car.boundsMin.x), std::abs(car.boundsMax.x));
    const int64_t bz = std::max(std::abs(car.boundsMin.z), std::abs(car.boundsMax.z));
    const int32_t r = tableSqrtOfSum(static_cast<uint64_t>(bx * bx + bz * bz));
    const int64_t L = int64_t{4} * r / 3 + m;  // m >= 15, so L > 0
    const int64_t H = m + int64_t{3} * std::max(car.boundsMax.y, 0) / 2;
    const int64_t dx = int64_t{f.eye.x} - car.position.x, dz = int64_t{f.eye.z} - car.position.z;
    // A dome over the car, H high at its centre and falling to nothing at distance L: with L 300,
    // H 190 and distance 150, q is 75 and the lift 142.
    const int64_t q = (dx * dx + dz * dz) / L;
    if (q < L) {
        const int64_t lift = car.position.y + H * (L - q) / L;
        if (lift > f.eye.y) f.eye.y = saturate32(lift);
    }
    // Yaw 0 looks along -z, hence the half turn.
    int32_t yaw = angleOf(f.lookAt.z - f.eye.z, f.lookAt.x - f.eye.x) + kHalfTurn;
    const int32_t rel = std::clamp(signedAngle(int64_t{yaw} - camera.yaw), -kYawLimit, kYawLimit);
    f.yaw = camera.yaw + rel;
    // Needs the lifted eye, so it comes last.
    f.pitch = pitchAngle(f.eye, f.lookAt);
    return f;
}

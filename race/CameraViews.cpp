// The placement of each view mode of the race camera: eye, angles, focal length,
// segment and backward flag for one update.
#include <algorithm>

#include "race/Camera.h"
#include "world/Car.h"

namespace {

int64_t abs64(int64_t v) {
    return v < 0 ? -v : v;
}

// An angle into -1024..1024.
int32_t wrapHalf(int32_t a) {
    // The mask also brings negative angles into one turn: 1500 becomes -548, and -1024 becomes
    // 1024.
    a &= kAngleMask;
    return a > kHalfTurn ? a - kFullTurn : a;
}

void add(Vec3& p, int64_t x, int64_t y, int64_t z) {
    p.set(wrapAdd(p.x, saturate32(x)), wrapAdd(p.y, saturate32(y)), wrapAdd(p.z, saturate32(z)));
}

// Ground-plane dot product of two differences, at most 0: the camera looks back.
bool facesBack(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
    // A difference of two 32-bit coordinates needs 33 bits, so the products can pass 64.
    const __int128 d = static_cast<__int128>(int64_t{a1.x} - a0.x) * (int64_t{b1.x} - b0.x) +
                       static_cast<__int128>(int64_t{a1.z} - a0.z) * (int64_t{b1.z} - b0.z);
    return d <= 0;
}

// tableSqrt of the ground distance squared; 1 when it passes 31 bits.
int32_t groundDistance(const Vec3& a, const Vec3& b) {
    const int64_t dx = int64_t{a.x} - b.x, dz = int64_t{a.z} - b.z;
    const uint64_t sum = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dz * dz);
    return tableSqrtOfSum(sum);
}

// Yaw looking from eye toward a point.
int32_t yawToward(const Vec3& eye, const Vec3& at) {
    // A yaw looks along (-sin, -cos) in x and z, hence the half turn off the angle of the
    // difference.
    return angleOf(wrapSub(at.z, eye.z), wrapSub(at.x, eye.x)) - kHalfTurn;
}

bool isBike(const Car& car) {
    return (car.flags & kCarMotorbike) != 0;
}
bool nitroRuns(const Car& car) {
    return (car.flags & kCarNitro) != 0;
}
int32_t wrongWay(const Car& car) {
    return (car.flags & kCarWrongWay) ? 1 : 0;
}

// sin(((lapSteps x speed + 64) x 8) mod 2048), the rough road's bump.
int32_t bump(const Car& car) {
    // The product is masked while still 64 bits wide, so a long run can't overflow it. At speed 0
    // the angle is 64 x 8 = 512, a quarter turn, so the bump stands at its peak.
    return fixSin(
        static_cast<int32_t>(((int64_t{car.lapSteps} * car.speed + 64) * 8) & kAngleMask));
}

}  // namespace

int32_t Camera::swingTarget(int32_t s) {
    const int64_t a = abs64(s);
    if (a < 113) return s;
    // The line joins both neighbours: 113 gives 114 x 169 / 114 - 56 = 113, 170 gives 84 - 56 =
    // 28, and 227 would give -56. The sign of the hold is put back last.
    if (a < 227) return static_cast<int32_t>((s < 0 ? -1 : 1) * ((227 - a) * 169 / 114 - 56));
    return s > 0 ? -56 : 56;
}

// Sets the eye behind the car along the swung base direction, then corrects it for slope, lean,
// nitro and shake. The caption turn comes after these because it replaces their yaw, pitch and
// focal length, and the backward flag comes last because it depends on the final yaw.
void Camera::updateChaseViews(const Car& car, const TrackSegment& next, const TrackSegment& current,
                              const TrackSegment& previous, int32_t captionTimer,
                              int32_t orbitYaw) {
    const int32_t heading = car.headingAngle;
    if (previousMode != mode) {
        pitch = car.pitch;
        roll = car.roll;
        yaw = wrapSub(wrapAdd(heading, orbitYaw), 1536);
    }
    // The near view's numbers, which the default case keeps. Farther modes raise distance and
    // height together and tip the view further down, a negative pitch looking downward.
    int32_t extra = 0, height = 43, pitchOffset = -20;
    switch (mode) {
        case kCameraChaseMiddle:
            extra = 40, height = 53, pitchOffset = -25;
            break;
        case kCameraChaseFar:
            extra = 80, height = 58, pitchOffset = -30;
            break;
        case kCameraHelicopter:
            extra = 200, height = 593, pitchOffset = -220;
            break;
        default:
            break;
    }
    const int32_t* c = car.cameraParams;
    int64_t distance = int64_t{c[4]} + smoothedSpeed / 4 + extra;
    if (car.bodyPitch < 0) distance += car.bodyPitch;

    // The swing into a held turn, toward the target of the hold.
    int32_t fx = forward.x, fz = forward.z;
    if (!car.drifting) {
        const int32_t target = swingTarget(car.steerHold);
        const int64_t v = swing;
        // Swing settles near minus the target, by an eighth of the gap while it has to grow and a
        // quarter otherwise. From 0 with target 80 it goes -10, -18 and so on; truncation stops it
        // at -73. From -80 with target 0 it returns to -60 at once. A drift leaves it as it was.
        swing = static_cast<int32_t>(abs64(target) > abs64(v) ? (7 * v - target) / 8
                                                              : (3 * v - target) / 4);
        const int64_t sn = fixSin(swing), cs = fixCos(swing);
        fx = static_cast<int32_t>(floorShift(fz * sn + fx * cs + 8192, kUnitShift));
        // Reads forward.x because fx already holds the turned value. The 8192 is half a unit, for
        // rounding.
        fz = static_cast<int32_t>(
            floorShift(int64_t{forward.z} * cs - forward.x * sn + 8192, kUnitShift));
    }
    position = car.position;
    add(position, -int64_t{fx} * distance / 4096, -int64_t{forward.y} * distance / 4096,
        -int64_t{fz} * distance / 4096);
    add(position, 0, int64_t{c[3]} + height, 0);
    pitch = wrapAdd(car.pitch, pitchOffset);

    // The whole gap is closed in one update, so yaw lands on heading plus orbitYaw plus steerLag,
    // give or take a full turn. After a mode change the gap is 1536, which becomes -512, the same
    // direction.
    int32_t q = wrapSub(wrapAdd(heading, orbitYaw), yaw);
    if (q > kHalfTurn) q -= kFullTurn;
    yaw = wrapAdd(wrapAdd(steerLag, yaw), q);
    yaw = wrapAdd(yaw, car.drifting ? car.slideAngle / 6 : swing);

    // Up and down over the road's slope.
    const int64_t fr = car.alongFraction;
    // Blends the height step behind with the one ahead by the car's place in the segment, so the
    // lift doesn't jump at a segment border. Steps of 80 and 160 at fraction 2048 give 120 / 8 =
    // 15: the eye rises 15 and the pitch drops 15. Absolute steps treat climbs and descents alike.
    const int64_t j = ((4096 - fr) * abs64(int64_t{previous.points[4].y} - current.points[4].y) +
                       fr * abs64(int64_t{current.points[4].y} - next.points[4].y)) /
                      4096 / 8;
    add(position, 0, j, 0);
    pitch = wrapSub(pitch, saturate32(j));
    roll = 0;

    if (isBike(car)) {
        roll = car.steerSmooth / 128;
        add(position, 0, -abs64(car.steerSmooth / 256) + smoothedSpeed / 8, 0);
        yaw = wrapAdd(yaw, car.steerSmooth / 64);
    }

    if (nitroRuns(car) && car.boostTimer > 24) {
        // A higher nitro level allows a shorter focal length: a car at level 2 goes from 260 to
        // 180 in 16 updates. The last step of 5 may pass the limit slightly, as on a bike at level
        // 1, which stops at 105 for a limit of 108.
        const int64_t limit =
            isBike(car) ? 116 - 8 * int64_t{car.nitroLevel} : 200 - 10 * int64_t{car.nitroLevel};
        if (focalLength > limit) focalLength -= 5;
    } else if (focalLength < kDefaultFocalLength) {
        focalLength = std::min(kDefaultFocalLength, focalLength + 5);
    }

    if (!car.finished) applyShake(car);

    // The takedown caption turns the camera to the victim and back.
    if (captionTimer != 0 && car.takedownVictim) {
        // The fourth power holds the victim in view around the middle of the caption. Timer 12
        // gives k = 4 and weight 0, all victim; 18 gives 2050, 1025, then weight 256, one
        // sixteenth ahead; 24 gives weight 4096, the plain view ahead.
        const int64_t k = abs64(int64_t{captionTimer} - 12) * 341 + 4;
        const int64_t k2 = k * k / 4096;
        const int64_t weight = k2 * k2 / 4096;
        const int64_t x = 4096 - weight;
        const int64_t cp = fixCos(pitch);
        // A point 4096 units from the car along the current view. The sine and cosine product
        // carries 28 fraction bits, so a shift of 16 leaves 4096 for 1.
        const int64_t ahead[3] = {
            int64_t{car.position.x} + floorShift(-fixSin(yaw) * cp, 16),
            int64_t{car.position.y} + floorShift(int64_t{fixSin(pitch)} * kFracOne, kUnitShift),
            int64_t{car.position.z} + floorShift(-fixCos(yaw) * cp, 16)};
        const Vec3& v = car.takedownVictim->position;
        const Vec3 aim(saturate32((v.x * x + ahead[0] * weight) / 4096),
                       saturate32((v.y * x + ahead[1] * weight) / 4096),
                       saturate32((v.z * x + ahead[2] * weight) / 4096));
        yaw = yawToward(position, aim);
        pitch = pitchAngle(position, aim);
        // Lengthens from 260 to 324 when the victim is fully in view.
        focalLength = saturate32(x / 64 + 260);
    }

    segment = car.segment;
    looksBack = wrongWay(car);
    // A yaw more than a quarter turn off the heading, as from a large orbitYaw, reverses the flag.
    const int32_t off = wrapHalf(wrapSub(yaw, heading));
    if (off > 512 || off < -512) looksBack ^= 1;
}

// Gathers pitch and roll in 64-bit p and r while the eye is placed, and stores them saturated only
// once the bike, nitro and rough road terms are in. Shake, the side push jitter and the airborne
// pitch then work on the stored angles.
void Camera::updateCockpitView(const Car& car, const Matrix34& road) {
    orientation = road;
    const int32_t* c = car.cameraParams;
    const int64_t c1 = c[1];
    position = car.position;
    add(position, -forward.x * c1 / 4096 + car.forward.x / 64,
        int64_t{c[0]} - forward.y * c1 / 4096 + car.forward.y / 64,
        -forward.z * c1 / 4096 + car.forward.z / 64);
    int64_t p = int64_t{car.pitch} + c[2] + int64_t{car.bodyMotion[0]} * car.bodyPitch / 4096;
    yaw = car.headingAngle;
    int64_t r = int64_t{car.roll} + 4 * int64_t{car.sidePush};

    if (isBike(car)) {
        r += car.steerSmooth / 32;
        add(position, 0, -abs64(car.steerSmooth / 256), 0);
        if (car.bodyPitch < 0) {
            add(position, int64_t{forward.x} * car.bodyPitch / 8192,
                int64_t{forward.y} * car.bodyPitch / 8192 - car.bodyPitch / 4,
                int64_t{forward.z} * car.bodyPitch / 8192);
            p -= 2 * int64_t{car.bodyPitch};
        }
        // The eye falls back by an eighth of the speed still missing: at 240 of 400 it sits 20
        // units further back, at top speed none.
        const int64_t back = (int64_t{car.topSpeed} - car.speed) / 8;
        add(position, -forward.x * back / 4096, -forward.y * back / 4096, -forward.z * back / 4096);
        // Shifts the eye at right angles to the car's ground direction: steerSmooth 640 gives 10 x
        // 9 / 8 = 11 sideways and 1 down.
        const int64_t n = (car.steerSmooth / 64) * 9 / 8;
        add(position, int64_t{car.forward.z} * n / 4096, -abs64(n) / 8,
            -int64_t{car.forward.x} * n / 4096);
        if (nitroRuns(car)) {
            // By k, the push rises one per count to its plateau at 16, falls by two per count to
            // the level's share at 24, and beyond that only trembles. A timer of 40 or more also
            // takes the plateau. At level 1 and k = 8, q is 24, scaled to 18: 54 back, 13 up and 9
            // more pitch.
            const int64_t k = 40 - int64_t{car.boostTimer};
            const int64_t l = 16 * int64_t{car.nitroLevel};
            int64_t q;
            if (k >= 1 && k <= 15)
                q = k + l;
            else if (k <= 0 || k == 16)
                q = l + 16;
            else if (k <= 24)
                q = l + 2 * (24 - k);
            else
                q = fixSin(static_cast<int32_t>(((int64_t{car.lapSteps} + 1) * 512) & kAngleMask)) /
                    8192;
            q = 3 * q / 4;
            const int64_t u = 3 * q;
            add(position, -forward.x * u / 4096, u / 4 - forward.y * u / 4096,
                -forward.z * u / 4096);
            p += q / 2;
        }
    }

    yaw = wrapSub(yaw, steerLag);
    if (nitroRuns(car)) p += 16;
    if (car.surfaceLoss != 0) {
        const int64_t g = bump(car), depth = car.borderDepth;
        // The bump adds at most half the depth to the pitch, and twice that when both edges are
        // passed; only the road edge tilts the roll.
        if (car.contactWord & WorldObject::kPastRoadEdge) {
            p += g * depth / 32768;
            r += depth * car.borderSide * 3 / 2;
        }
        if (car.contactWord & WorldObject::kPastBandEdge) p += g * depth / 32768;
    }
    pitch = saturate32(p);
    roll = saturate32(r);
    applyShake(car);
    if (car.sidePush != 0) {
        // The angle moves half a turn per lap step, so the yaw jitters between about +4 and -3.
        const int64_t s =
            fixSin(static_cast<int32_t>((512 - 1024 * int64_t{car.lapSteps}) & kAngleMask));
        yaw = wrapAdd(yaw, static_cast<int32_t>((s + 2048) * 8 / 32768));
    }
    // The view tips down by 8 more for each step in the air.
    if (car.flags & kCarAirborne) pitch = wrapSub(pitch, saturate32(8 * int64_t{car.airSteps}));
    segment = car.segment;
    looksBack = wrongWay(car);

    // Bikes keep a fixed focal length. Cars narrow by 5 per update to 180 under nitro, then come
    // back by 5 from either side; 255 to 265 snaps to 260 so that it can't hover around it.
    if (isBike(car))
        focalLength = kDefaultFocalLength;
    else if (nitroRuns(car))
        focalLength = focalLength > 180 ? focalLength - 5 : focalLength;
    else if (focalLength <= 254)
        focalLength += 5;
    else if (focalLength <= 265)
        focalLength = kDefaultFocalLength;
    else
        focalLength -= 5;
}

// Sits 1/64 of the base direction ahead of the car's position and faces the other way. It has no
// shake or bike lean of its own, so the eye stays steadier than in the forward view.
void Camera::updateCockpitLookBack(const Car& car, const Matrix34& road) {
    orientation = road;
    const int32_t* c = car.cameraParams;
    position = car.position;
    add(position, int64_t{forward.x} * 2 / 128, int64_t{forward.y} * 2 / 128 + c[0],
        int64_t{forward.z} * 2 / 128);
    int64_t p = int64_t{car.pitch} + c[2] + int64_t{car.bodyMotion[0]} * car.bodyPitch / 4096;
    yaw = wrapAdd(wrapSub(car.headingAngle, steerLag), kHalfTurn);
    int64_t r = int64_t{car.roll} - int64_t{car.steerSmooth} * car.turnCapacity / 16384;
    if (nitroRuns(car)) p += 16;
    if (car.surfaceLoss != 0) {
        const int64_t depth = car.borderDepth;
        if (car.contactWord & WorldObject::kPastRoadEdge) {
            p += int64_t{bump(car)} * depth / 32768;
            r += depth * car.borderSide * 3 / 2;
        }
        // Unlike the road edge's bump, this one ignores the depth and stays within about 8 either
        // way.
        if (car.contactWord & WorldObject::kPastBandEdge)
            p += fixSin(
                     static_cast<int32_t>((int64_t{car.lapSteps} * car.speed + 512) & kAngleMask)) /
                 2048;
    }
    if (nitroRuns(car)) p += (int64_t{bump(car)} + 2048) * 8 / 32768;
    pitch = saturate32(p);
    roll = saturate32(r);
    segment = car.segment;
    // Facing backward along the road is the normal case here, so a car going the wrong way clears
    // the flag.
    looksBack = wrongWay(car) ? 0 : 1;
    focalLength = kDefaultFocalLength;
}

void Camera::updateChaseLookBack(const Track&, const Car& car) {
    pitch = car.pitch;
    roll = car.roll;
    const int64_t d = car.cameraParams[4];
    position = car.position;
    add(position, forward.x * d / 4096, forward.y * d / 4096 + int64_t{car.cameraParams[6]} * 3 / 2,
        forward.z * d / 4096);
    // The two constants add up to a half turn, so the eye, placed in front of the car, looks back
    // at it.
    yaw = wrapAdd(wrapSub(wrapSub(car.headingAngle, 1536), steerLag), 512);
    segment = car.segment;
    looksBack = wrongWay(car) ? 0 : 1;
    focalLength = kDefaultFocalLength;
}

void Camera::updateTracksideView20(const Track& track, const Car& car) {
    // A segment of -1 asks for a new spot: one segment on in the direction of travel, on the other
    // side from the last. Until then the eye stays put and only the aim follows the car.
    if (segment == -1) {
        segment = track.wrapSegment(int64_t{car.segment} + (wrongWay(car) ? -1 : 1));
        tracksidePoint = tracksidePoint == 2 ? 6 : 2;
    }
    const int32_t s = track.wrapSegment(segment);
    const int point = tracksidePoint == 6 ? 6 : 2;
    position = track.segments[s].points[point];
    add(position, 0, 150, 0);
    const int32_t fr = car.alongFraction;
    // Sways the aim by up to 64 units in x and y and 32 in z as the car moves along its segment.
    const int32_t wobble = fixSin(16 * fr) / 256;
    Vec3 aim = car.position;
    add(aim, wobble, wobble, -fixSin(8 * fr) / 512);
    pitch = pitchAngle(position, aim);
    yaw = yawToward(position, aim);
    roll = 0;
    const Vec3& here = track.segments[s].points[4];
    const Vec3& ahead = track.segments[track.wrapSegment(int64_t{s} + 1)].points[4];
    looksBack = facesBack(here, ahead, position, car.position) ? 1 : 0;
    // Lengthens with distance to keep the car from shrinking too much: 1600 units away gives 260 +
    // 100 = 360.
    focalLength =
        saturate32(int64_t{kDefaultFocalLength} + groundDistance(car.position, position) / 16);
}

void Camera::updateCarSideView21(const Track&, const Car& car) {
    pitch = -50;
    yaw = wrapAdd(car.headingAngle, 150);
    roll = 0;
    Matrix34 r;
    r.rotateY(yaw);
    r.rotateZ(roll);
    r.rotateX(pitch);
    // The offset is turned by the camera's own angles, so the car keeps the same place in the
    // picture whatever its heading.
    const Vec3 o = r.rotate(Vec3(car.halfWidth(), 80, saturate32(int64_t{car.rearExtent()} + 70)));
    position = car.position;
    add(position, o.x, o.y, o.z);
    segment = car.segment;
    looksBack = wrongWay(car);
    focalLength = kDefaultFocalLength;
}

void Camera::updateHighChaseView(const Track&, const Car& car) {
    position = car.position;
    // Eye 500 behind along the base direction and 500 above; the pitch below tips down a sixteenth
    // of a turn.
    add(position, -int64_t{forward.x} * 500 / 4096, 500 - int64_t{forward.y} * 500 / 4096,
        -int64_t{forward.z} * 500 / 4096);
    pitch = wrapSub(car.pitch, 128);
    yaw = wrapAdd(car.headingAngle, steerLag);
    roll = car.roll;
    segment = car.segment;
    looksBack = wrongWay(car);
    focalLength = kDefaultFocalLength;
}

void Camera::updateStartFlyby(const Track& track, const Car& car) {
    // Entering the mode prepares the keys and restarts the count, so this relies on previousMode
    // holding the mode of the update before.
    if (previousMode != kCameraStartFlyby) {
        setupStartCamera(car);
        flybyFrame = 0;
    } else if (flybyFrame < INT32_MAX) {
        ++flybyFrame;
    }
    const int32_t n = flybyFrame;
    if (n < 120) {
        // Over the road from five segments ahead back to the car, looking at it.
        const int32_t s = track.wrapSegment(int64_t{car.segment} - n / 24 + 5);
        const int32_t p = track.wrapSegment(int64_t{s} - 1);
        const int64_t t = (int64_t{n % 24} * 4096) / 24;
        const Vec3& a = track.segments[s].points[5];
        const Vec3& b = track.segments[p].points[5];
        position.set(
            saturate32((int64_t{a.x} * (4096 - t) + int64_t{b.x} * t) / 4096),
            saturate32(((int64_t{a.y} + 100) * (4096 - t) + (int64_t{b.y} + 100) * t) / 4096),
            saturate32((int64_t{a.z} * (4096 - t) + int64_t{b.z} * t) / 4096));
        segment = s;
        yaw = yawToward(position, car.position);
        pitch = pitchAngle(position, car.position);
        roll = 0;
        focalLength = 460;
        // Darkens by one per update from 98, reaching 15 at 113 and holding it until the animation
        // takes over the fade.
        fade = n < 98 ? 0 : std::min(n - 98, 15);
        looksBack = 1;
        return;
    }
    // The start animation: the side pass, then the front view.
    if (startAnimator < kStartAnimators) {
        CameraAnimator& a = animators[startAnimator];
        // Stepping comes before applying, so the pose shown is this update's. An animator that
        // finishes still shows its last pose, and the next starts on the following update; after
        // both, the camera stays where it was left.
        a.step();
        a.applyToCamera(*this, car);
        segment = car.segment;
        focalLength = kDefaultFocalLength;
        if (a.finished()) ++startAnimator;
    }
    looksBack = 0;
}

void Camera::updatePathCamera(const Track& track, const Car& car) {
    if (previousMode != kCameraPath) pickRandomPath(car);
    CameraAnimator& a = animators[kPathAnimator];
    a.step();
    a.applyToCamera(*this, car);
    segment = car.segment;
    const int32_t s = track.wrapSegment(car.segment);
    const Vec3& here = track.segments[s].points[4];
    const Vec3& ahead = track.segments[track.wrapSegment(int64_t{s} + 1)].points[4];
    looksBack = facesBack(here, ahead, position, car.position) ? 1 : 0;
    const int64_t dx = int64_t{car.position.x} - position.x,
                  dz = int64_t{car.position.z} - position.z;
    const uint64_t sum = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dz * dz);
    // The squared distance must fit tableSqrt's 32-bit argument, so a larger one falls back to
    // 260. At 1500 units the result is 260 + 100 = 360.
    focalLength = sum > static_cast<uint64_t>(INT32_MAX)
                      ? kDefaultFocalLength
                      : kDefaultFocalLength + tableSqrt(static_cast<int32_t>(sum)) / 15;
}

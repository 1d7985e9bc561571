/*
 * Chooses the camera view for each step and works out the values its view methods share. update()
 * applies the view request, smooths speed and steering, builds the forward vector, and then calls
 * the method for the current mode. setupStartCamera() and pickRandomPath() prepare animators for
 * scripted shots, while applyShake() disturbs the finished position and angles. Angles are
 * integers with 2048 to the turn, and sums are widened to 64 bits, wrapped or saturated to avoid
 * overflow.
 */
#include "race/Camera.h"

#include <algorithm>
#include <vector>

#include "core/DataFiles.h"
#include "gfx/Random.h"
#include "world/Car.h"
#include "world/CrashAnimation.h"

namespace {

// Two angles brought within half a turn of each other (2048 off the larger).
void nearTogether(int32_t& a, int32_t& b) {
    if (a - b > kHalfTurn) a -= kFullTurn;
    if (b - a > kHalfTurn) b -= kFullTurn;
}

// An angle moved by d, reduced to 32 bits.
void turnBy(int32_t& angle, int64_t d) {
    angle = wrapAdd(angle, saturate32(d));
}

}  // namespace

Camera::Camera() {
    for (CameraAnimator& a : animators) a.reset();
    loadPaths();
}

Camera::~Camera() = default;

void Camera::loadPaths() {
    // Cleared before reading, so a missing file leaves pathCount at 0 and pickRandomPath() does
    // nothing.
    for (auto& p : paths) p.reset();
    pathCount = 0;
    std::vector<uint8_t> bytes;
    if (!readDataFile(camerafile::kPath, kOpenDataFile, bytes)) return;
    pathCount = readCameraPaths(ByteReader(bytes), paths);
}

uint32_t Camera::nextRandom() {
    // With randomSeed set, each draw advances that outside sequence, so adding or removing a draw
    // changes what its other users get.
    uint32_t& s = randomSeed ? *randomSeed : ownSeed;
    s = Lcg::step(s);
    return s;
}

void Camera::setPlayerView(int32_t view) {
    // Anything else (the fly-by, a crash shot) is not the player's to pick.
    if (isPlayerView(view)) lastPlayerView = view;
}

// Returns the inverse of the road's tilt under the car. Below an alongFraction of 2048 it blends
// from the previous segment, at 0, to the current one; from 2048 on it uses the current segment
// alone. At 512, pitches of 0 and 40 give 10. In the air the ground segment's tilt is used
// unblended.
Matrix34 Camera::cockpitRoad(const Track& track, const Car& car) {
    Matrix34 r;
    if (track.segmentCount <= 0) return r;
    if (car.flags & kCarAirborne)
        return track.segments[track.wrapSegment(car.groundSegment)].slopeInverse;
    const TrackSegment& cur = track.segments[track.wrapSegment(car.segment)];
    if (car.alongFraction >= 2048) return cur.slopeInverse;
    const TrackSegment& prev = track.segments[track.wrapSegment(int64_t{car.segment} - 1)];
    int32_t p0 = prev.pitch, p1 = cur.pitch, h0 = prev.heading, h1 = cur.heading;
    nearTogether(p0, p1);
    nearTogether(h0, h1);
    const int64_t f = car.alongFraction;
    const int32_t p = static_cast<int32_t>((p0 * (2048 - f) + p1 * f) / 2048);
    const int32_t h = static_cast<int32_t>((h0 * (2048 - f) + h1 * f) / 2048);
    // Turning by the heading and back around the pitch tilts along the road's direction without
    // adding any yaw of its own.
    r.rotateY(h);
    r.rotateX(-p);
    r.rotateY(-h);
    // The transpose of a rotation is its inverse, which matches the slopeInverse returned on the
    // other paths.
    Matrix34 t = r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.r[i][j] = r.r[j][i];
    return t;
}

void Camera::update(const Track& track, Car& car, int32_t request, int32_t captionTimer,
                    int32_t orbitYaw) {
    if (track.segmentCount <= 0) return;
    // A fade of 15 is gone after five updates.
    if (fade > 0) fade = std::max(0, fade - 3);
    // Noted before the request is applied, so a switch to the trackside view in this call still
    // leaves a record of the view it came from.
    if (isPlayerView(mode)) lastPlayerView = mode;

    int32_t m = mode;
    // Next and previous act only on views 0 to 3 and the overhead one; in other modes they change
    // nothing.
    const bool cycles = (m >= 0 && m <= 3) || m == kCameraOverhead;
    switch (request) {
        case kCameraRequestNext:
            if (cycles) m = (m == kCameraOverhead || m >= 3) ? 0 : m + 1;
            break;
        case kCameraRequestPrevious:
            // From the overhead chase to the far chase, as the next view goes to the cockpit.
            if (cycles) m = (m == kCameraOverhead || m <= 0) ? 3 : m - 1;
            break;
        case kCameraRequestTrackside:
            m = kCameraTrackside;
            break;
        case kCameraRequestChaseNear:
            m = kCameraChaseNear;
            break;
        case kCameraRequestNone:
            if (car.flags & kCarReversing) {
                // Each look-back view is its forward view plus 4: view 2 becomes 6 while the car
                // reverses and returns to 2 afterwards.
                if (m >= 0 && m <= 3) m += 4;
            } else if (m >= 4 && m <= 7) {
                m -= 4;
            }
            break;
        default:
            break;
    }
    mode = m;

    const int64_t top = int64_t{car.topSpeed} - 50;
    // Moves a sixteenth of the way per update: from 160 towards 320 the first step gives 170.
    // Rounding down stops the rise at 305, up to 15 short of the target.
    smoothedSpeed = static_cast<int32_t>(
        (std::min<int64_t>(top, car.speed) + 15 * int64_t{smoothedSpeed}) / 16);
    const int64_t h = int64_t{car.steerSmooth} * car.turnCapacity / 1024;
    // While racing this settles at -h: with h at 100 it goes from 0 to -50, -75, -87. After the
    // finish it drifts slowly towards +h instead.
    steerLag = saturate32(car.finished ? (15 * int64_t{steerLag} + h) / 16 : (steerLag - h) / 2);

    const int32_t heading = car.headingAngle;
    int32_t yaw0;
    if (mode >= 5 && mode <= 7) {
        yaw0 = wrapSub(heading, steerLag);
    } else {
        yaw0 = wrapAdd(wrapAdd(heading, steerLag), orbitYaw);
        if (car.flags & kCarMotorbike) yaw0 = wrapSub(yaw0, car.steerSmooth / 128);
    }
    // A level direction: at yaw 0 the sine is 0 and the cosine positive, so it points along -z.
    forward.set(static_cast<int32_t>(floorShift(-int64_t{fixSin(yaw0)} * kFracOne, kUnitShift)), 0,
                static_cast<int32_t>(floorShift(-int64_t{fixCos(yaw0)} * kFracOne, kUnitShift)));

    const int32_t s = track.wrapSegment(car.segment);
    const TrackSegment& cur = track.segments[s];
    // Wrapping joins the ends of the track, so the last segment's next is the first.
    const TrackSegment& next = track.segments[track.wrapSegment(int64_t{s} + 1)];
    const TrackSegment& prev = track.segments[track.wrapSegment(int64_t{s} - 1)];
    switch (mode) {
        case kCameraCockpit:
            updateCockpitView(car, cockpitRoad(track, car));
            break;
        case kCameraChaseNear:
        case kCameraChaseMiddle:
        case kCameraChaseFar:
        case kCameraHelicopter:
            updateChaseViews(car, next, cur, prev, captionTimer, orbitYaw);
            break;
        case kCameraCockpitBack:
            updateCockpitLookBack(car, cockpitRoad(track, car));
            break;
        case kCameraChaseNearBack:
        case kCameraChaseMiddleBack:
        case kCameraChaseFarBack:
            updateChaseLookBack(track, car);
            break;
        case kCameraTrackside:
            updateTracksideView20(track, car);
            break;
        case kCameraCarSide:
            updateCarSideView21(track, car);
            break;
        case kCameraOverhead:
            updateHighChaseView(track, car);
            break;
        case kCameraStartFlyby:
            updateStartFlyby(track, car);
            break;
        case kCameraPath:
            updatePathCamera(track, car);
            break;
        default:
            break;
    }

    // One turn at most: exactly 2048 stays.
    if (yaw < 0) yaw = wrapAdd(yaw, kFullTurn);
    if (yaw > kFullTurn) yaw = wrapSub(yaw, kFullTurn);
    if (isPlayerView(mode)) lastPlayerView = mode;
    previousMode = mode;
}

void Camera::setupStartCamera(const Car& car) {
    const int32_t b = car.frontExtent(), a = car.rearExtent(), w = car.halfWidth();
    const int32_t* c = car.cameraParams;
    startAnimator = 0;
    CameraAnimator& a0 = animators[0];
    CameraAnimator& a1 = animators[1];
    a0.reset();
    a1.reset();

    // The start shots are laid out with +z ahead of the car; the car's frame has
    // -z ahead, so x and z of their eye offsets are turned by half a turn (as
    // written, the side pass would look away from the car and the closing shot
    // would end in front of it instead of at the far chase's place behind it).
    // The side pass: by the car's left from just ahead of its nose back to behind
    // its middle, looking across at it.
    a0.base[CameraAnimator::kEyeY] = a0.base[CameraAnimator::kLookY] = c[3];
    a0.base[CameraAnimator::kYawOffset] = 1472;
    a0.endFrame = 72;
    a0.absoluteAngles = 1;
    // A half width of 20 gives -100.
    const int32_t side = saturate32(-(int64_t{w} + 30) * 2);
    a0.addKey(CameraAnimator::kEyeX, side, 0);
    a0.addKey(CameraAnimator::kEyeY, 10, 0);
    a0.addKey(CameraAnimator::kEyeZ, saturate32(-(int64_t{b} + 25)), 0);
    a0.addKey(CameraAnimator::kEyeX, side, 72);
    a0.addKey(CameraAnimator::kEyeY, 10, 72);
    a0.addKey(CameraAnimator::kEyeZ, a / 2, 72);
    a0.addKey(CameraAnimator::kFade, 15, 0);
    a0.addKey(CameraAnimator::kFade, 0, 15);

    // Behind the car, rising and closing in to the far chase's distance, aiming at it.
    a1.base[CameraAnimator::kEyeY] = a1.base[CameraAnimator::kLookY] =
        saturate32(int64_t{c[3]} + 25);
    a1.endFrame = 36;
    a1.absoluteAngles = 0;
    // Each frame gets its own keys. Height goes from 0 through 15 at frame 18 to 30, while the
    // distance beyond c[4] shrinks from 200 through 140 to 80, before the fixed-point scaling.
    for (int32_t i = 0; i <= 36; ++i) {
        a1.addKey(CameraAnimator::kEyeX, 0, i);
        a1.addKey(CameraAnimator::kEyeY, 30 * i / 36, i);
        const int64_t d = int64_t{c[4]} + 200 - 120 * i / 36;
        a1.addKey(CameraAnimator::kEyeZ, saturate32(floorShift(d * 16383, kUnitShift)), i);
    }
    a1.addKey(CameraAnimator::kFade, 0, 36);
}

void Camera::pickRandomPath(const Car& car) {
    if (pathCount <= 0) return;
    const uint32_t r = nextRandom();
    // Takes the upper half of the value because the low bits of such a generator repeat quickly.
    // Each entry below pathCount must hold a path.
    animators[kPathAnimator].setPath(*paths[(r >> 16) % static_cast<uint32_t>(pathCount)]);
    const int32_t id = car.crashAnimation;
    // The range test on id must come before it is used as an index.
    if (car.isCrashing() && id >= 0 && id < kCrashAnimationCount && crashAnimationFast[id] &&
        car.speed > 160) {
        // One qualifying crash in four asks for slow motion. The second draw happens only for
        // these crashes, so the number of random steps per call varies.
        if (((nextRandom() >> 16) % 100) < 25) {
            slowMotionRequest[0] = 8;
            slowMotionRequest[1] = 16;
        }
    }
}

void Camera::applyShake(const Car& car) {
    // Seeded from the car's step count, so the same step shakes the same way and the sequence
    // behind nextRandom() is left alone. Each draw feeds the next, which makes their order part of
    // the result.
    uint32_t h = static_cast<uint32_t>(car.lapSteps) ^ Lcg::kHashKey;
    auto draw = [&h]() {
        h = Lcg::step(h);
        return static_cast<int64_t>(h >> 16);
    };
    if (!(car.flags & kCarAirborne)) {
        const int64_t v = int64_t{car.driveSpeed} - 125;
        if (v > 0 && car.topSpeed > 125) {
            // At a drive speed of 361, v is 236 and the factor 2, so pitch moves by -2 to 2 and
            // yaw by -4 to 2.
            turnBy(pitch, (draw() % 3 - 1) * v / 118);
            turnBy(yaw, ((draw() & 3) - 2) * v / 118);
        }
        const int64_t k = int64_t{car.boostTimer} - 20;
        if ((car.flags & kCarNitro) && k > 0) {
            // With k at 32, e1 lies between -16 and 14 and e2 between -4 and 3. Level 0 then takes
            // three quarters of that and level 2 five quarters.
            int64_t e1 = ((draw() & 15) - 8) * k / 16;
            int64_t e2 = ((draw() & 15) - 8) * k / 64;
            if (car.nitroLevel == 0) {
                e1 = e1 * 3 / 4;
                e2 = e2 * 3 / 4;
            } else if (car.nitroLevel == 2) {
                e1 = e1 * 5 / 4;
                e2 = e2 * 5 / 4;
            }
            turnBy(yaw, e1);
            turnBy(pitch, e2);
            position.y = wrapSub(position.y, saturate32(e1 / 2));
            position.x = wrapSub(position.x, saturate32(e2 / 2));
        }
    }
    // Applies in the air as well, and grows with the timer: at 12, pitch moves by -16 to 15 and
    // yaw by -8 to 7.
    if (const int64_t t = car.landingTimer) {
        turnBy(pitch, ((draw() & 31) - 16) * t / 12);
        turnBy(yaw, ((draw() & 15) - 8) * t / 12);
    }
}

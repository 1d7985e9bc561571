/*
 * Turns keyed channel values into a camera pose. A caller resets the animator and queues keys,
 * singly or as a whole path, then alternates step, which moves the raw 20.12 values, with
 * applyToCamera, which reads them through value and turns the offsets by the object's angles. Keys
 * of a channel are taken in the order they were added, so they belong in rising frame order. Once
 * finished, step changes nothing and the last pose can still be applied.
 */
#include "race/CameraAnimator.h"

#include "gfx/Matrix34.h"
#include "race/Camera.h"
#include "race/CameraPath.h"
#include "world/WorldObject.h"

void CameraAnimator::reset() {
    absoluteAngles = 0;
    frame = 0;
    endFrame = 0;
    done = 0;
    for (int c = 0; c < kChannels; ++c) {
        scale[c] = 1;
        base[c] = 0;
        current[c] = 0;
        keys[c].clear();
        next_[c] = 0;
    }
}

void CameraAnimator::addKey(int channel, int32_t value, int32_t keyFrame) {
    if (channel < 0 || channel >= kChannels) return;
    keys[channel].push_back({value, keyFrame});
}

int CameraAnimator::keysLeft(int channel) const {
    if (channel < 0 || channel >= kChannels) return 0;
    return static_cast<int>(keys[channel].size() - next_[channel]);
}

int32_t CameraAnimator::value(int channel) const {
    if (channel < 0 || channel >= kChannels) return 0;
    return saturate32(int64_t{base[channel]} +
                      int64_t{scale[channel]} * floorShift(current[channel], kFracShift));
}

void CameraAnimator::step() {
    if (finished()) return;
    // Cleared again by a channel that still has a key, so done stays set one step after the last
    // key is taken, or on the first step when there are none.
    done = 1;
    for (int c = 0; c < kChannels; ++c) {
        if (next_[c] >= keys[c].size()) continue;
        done = 0;
        const CameraAnimatorKey& k = keys[c][next_[c]];
        const int64_t target = int64_t{k.value} * kFracOne;
        if (k.frame > frame) {
            // Dividing what is left by the frames left absorbs rounding: from 0 to 8 by frame 4
            // goes 2, 4, 6, 8, and the key itself is dropped a step later.
            current[c] += (target - current[c]) / (int64_t{k.frame} - frame);
        } else {
            current[c] = target;
            ++next_[c];
        }
    }
    if (frame < INT32_MAX) ++frame;
}

void CameraAnimator::applyToCamera(Camera& camera, const WorldObject& object) const {
    Vec3 angles;
    object.angles(angles);  // pitch, heading, roll
    Matrix34 r;
    r.rotateX(angles.x);
    r.rotateY(angles.y);
    r.rotateZ(angles.z);
    const Vec3 o = r.rotate(Vec3(value(kEyeX), value(kEyeY), value(kEyeZ)));
    camera.position.set(wrapAdd(object.position.x, o.x), wrapAdd(object.position.y, o.y),
                        wrapAdd(object.position.z, o.z));
    if (absoluteAngles) {
        camera.pitch = wrapAdd(value(kPitchOffset), angles.x);
        camera.yaw = wrapAdd(value(kYawOffset), angles.y);
        camera.roll = wrapAdd(value(kRollOffset), angles.z);
    } else {
        // Both offsets are relative to the object, so its position drops out of the aim.
        const Vec3 l = r.rotate(Vec3(value(kLookX), value(kLookY), value(kLookZ)));
        camera.pitch = -pitchAngle(l, o);
        camera.yaw = angleOf(wrapSub(o.z, l.z), wrapSub(o.x, l.x));
        camera.roll = value(kRoll);
    }
    camera.fade = value(kFade);
}

void CameraAnimator::setPath(const CameraPath& path) {
    reset();
    for (uint32_t i = 0; i < path.keyCount; ++i) {
        const CameraPathKey& k = path.keys[i];
        addKey(kEyeX, k.x, k.frame);
        addKey(kEyeY, k.y, k.frame);
        addKey(kEyeZ, k.z, k.frame);
    }
    if (path.keyCount > 0) endFrame = path.keys[path.keyCount - 1].frame;
}

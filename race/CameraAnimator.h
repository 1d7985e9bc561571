#pragma once
// The race camera's keyframe animator: eleven channels, each approaching its
// next key in a straight line over the frames left to it, in 20.12 fixed point.
// The start fly-by plays two of them and the crash shots one.
#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;
class WorldObject;
struct CameraPath;

struct CameraAnimatorKey {
    int32_t value = 0;
    int32_t frame = 0;  // the frame at which the channel reaches the value
};

class CameraAnimator {
  public:
    static constexpr int kChannels = 11;
    enum Channel : int {
        kEyeX = 0,  // 0..2 the eye offset in the car's frame
        kEyeY,
        kEyeZ,
        kLookX,  // 3..5 the look-at offset in the car's frame
        kLookY,
        kLookZ,
        kRoll,
        kPitchOffset,  // 7..9 added to the car's angles (absoluteAngles)
        kYawOffset,
        kRollOffset,
        kFade,
    };

    CameraAnimator() { reset(); }

    // No keys, scale 1, base and value 0, frame and end frame 0, not done, aiming.
    void reset();
    // One frame: each channel with keys moves toward its first key, taking it
    // (and dropping the key) once the key's frame has come.
    void step();
    // The camera's eye, angles and fade from the channels, around the object.
    void applyToCamera(Camera& camera, const WorldObject& object) const;
    // The path's keys on the eye channels, ending at its last key's frame; the
    // camera aims at the object's origin.
    void setPath(const CameraPath& path);
    void addKey(int channel, int32_t value, int32_t frame);

    // base + scale x the integer part of the current value.
    int32_t value(int channel) const;
    // Done, or stopped at its end frame.
    bool finished() const { return done || (endFrame != 0 && frame >= endFrame); }
    // Keys still waiting on a channel.
    int keysLeft(int channel) const;

    uint8_t absoluteAngles = 0;
    int32_t scale[kChannels];
    int32_t base[kChannels];
    int64_t current[kChannels];  // 20.12; 64 bits, as keys of 2^19 and more pass 32 when shifted
    uint8_t done = 0;
    int32_t frame = 0;
    int32_t endFrame = 0;  // 0: none
    std::vector<CameraAnimatorKey> keys[kChannels];

  private:
    size_t next_[kChannels] = {};  // the first key not yet taken
};

// The camera's keyframe animator: the straight approach to each key with its
// truncation, keys taken and dropped, done and the end frame, paths on the eye
// channels, and the pose it gives the camera with and without absolute angles.
#include "race/CameraAnimator.h"

#include <gtest/gtest.h>

#include <vector>

#include "race/Camera.h"
#include "tests/world/TestWorldObject.h"

namespace {

struct Key {
    int channel;
    int32_t value, frame;
};

TEST(CameraAnimator, ChannelsApproachTheirKeysFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int32_t endFrame;
        std::vector<int32_t> values;  // channel 0 after each step
        int doneAfter;                // the step after which it is done (0: never in the list)
    } cases[] = {
        // 409600 / 3 = 136533: thirds, truncated, exact at the key's frame.
        {"thirds", {{0, 100, 3}}, 0, {33, 66, 100, 100, 100}, 5},
        // Negative values: the integer part is the floor of the 20.12 value.
        {"negative", {{0, -10, 4}}, 0, {-3, -5, -8, -10, -10}, 0},
        {"halves truncate", {{0, 7, 2}}, 0, {3, 7, 7}, 0},
        // A key of frame 0 is taken at once; the next one starts the frame after.
        {"keys taken in turn",
         {{0, 10, 0}, {0, 20, 2}, {0, -20, 4}},
         0,
         {10, 20, 20, -20, -20, -20},
         6},
        // A key whose frame has passed is taken at once.
        {"late key", {{0, 5, 0}, {0, 9, 0}}, 0, {5, 9, 9}, 3},
        // The end frame stops every channel where it is.
        {"end frame", {{0, 100, 10}}, 2, {10, 20, 20, 20}, 0},
        // Done only once every channel ran out of keys.
        {"other channel", {{0, 4, 1}, {10, 8, 3}}, 0, {4, 4, 4, 4, 4}, 5},
        // Values past 2^19 shift past 32 bits: kept exact in 64.
        {"large", {{0, 2000000000, 2}}, 0, {1000000000, 2000000000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraAnimator a;
        for (const Key& k : c.keys) a.addKey(k.channel, k.value, k.frame);
        a.endFrame = c.endFrame;
        for (size_t i = 0; i < c.values.size(); ++i) {
            a.step();
            EXPECT_EQ(a.value(0), c.values[i]) << "step " << i + 1;
            EXPECT_EQ(a.done != 0, c.doneAfter != 0 && static_cast<int>(i) + 1 >= c.doneAfter)
                << "step " << i + 1;
        }
        if (c.endFrame) {
            EXPECT_TRUE(a.finished());
            EXPECT_EQ(a.frame, c.endFrame);
        }
    }
}

TEST(CameraAnimator, ValueIsBasePlusScaledIntegerPartAndResetClearsAll) {
    CameraAnimator a;
    a.addKey(3, 50, 0);
    a.base[3] = 7;
    a.scale[3] = 2;
    a.absoluteAngles = 1;
    a.endFrame = 9;
    a.step();
    EXPECT_EQ(a.value(3), 107);
    EXPECT_EQ(a.value(-1), 0);
    EXPECT_EQ(a.value(CameraAnimator::kChannels), 0);
    a.addKey(4, 1, 5);
    a.reset();
    EXPECT_EQ(a.value(3), 0);
    EXPECT_EQ(a.keysLeft(4), 0);
    EXPECT_EQ(a.frame, 0);
    EXPECT_EQ(a.endFrame, 0);
    EXPECT_EQ(a.absoluteAngles, 0);
    EXPECT_EQ(a.scale[3], 1);
}

TEST(CameraAnimator, APathFillsTheEyeChannelsAndEndsAtItsLastKey) {
    CameraPath path;
    path.keyCount = 3;
    path.keys.reset(new CameraPathKey[3]{{10, 20, 30, 0}, {40, 50, 60, 4}, {-8, 70, 90, 12}});
    CameraAnimator a;
    a.addKey(6, 99, 3);  // replaced
    a.absoluteAngles = 1;
    a.setPath(path);
    EXPECT_EQ(a.absoluteAngles, 0);
    EXPECT_EQ(a.endFrame, 12);
    for (int c = 0; c < CameraAnimator::kChannels; ++c)
        EXPECT_EQ(a.keysLeft(c), c <= 2 ? 3 : 0) << c;
    a.step();
    EXPECT_EQ(a.value(0), 10);
    EXPECT_EQ(a.value(1), 20);
    EXPECT_EQ(a.value(2), 30);
    for (int i = 0; i < 20; ++i) a.step();
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(a.frame, 12);  // holds at the path's end
    EXPECT_EQ(a.value(0), -8);
    EXPECT_EQ(a.value(1), 70);
    EXPECT_EQ(a.value(2), 90);
}

TEST(CameraAnimator, PoseWithAbsoluteAnglesAndWithALookAtPoint) {
    TestWorldObject car;
    car.position.set(1000, 50, -2000);
    car.headingValue = 512;  // a quarter turn: the car faces -x

    // Absolute angles: the eye behind the car (+z in its frame) lands at +x in
    // the world, the angles are offsets of the car's.
    CameraAnimator a;
    a.absoluteAngles = 1;
    a.base[CameraAnimator::kEyeY] = 20;
    a.base[CameraAnimator::kEyeZ] = 100;
    a.base[CameraAnimator::kPitchOffset] = 5;
    a.base[CameraAnimator::kYawOffset] = 1472;
    a.base[CameraAnimator::kRollOffset] = -3;
    a.base[CameraAnimator::kFade] = 9;
    Camera camera;
    a.applyToCamera(camera, car);
    EXPECT_EQ(camera.position, Vec3(1100, 70, -2000));
    EXPECT_EQ(camera.pitch, 5);
    EXPECT_EQ(camera.yaw, 1984);
    EXPECT_EQ(camera.roll, -3);
    EXPECT_EQ(camera.fade, 9);

    // Aiming: above and behind a car heading 0, at its origin: looking down along
    // -z by atan(300 / 400) (the table gives 209).
    car.position = Vec3();
    car.headingValue = 0;
    CameraAnimator b;
    b.base[CameraAnimator::kEyeY] = 300;
    b.base[CameraAnimator::kEyeZ] = 400;
    b.base[CameraAnimator::kRoll] = 12;
    b.applyToCamera(camera, car);
    EXPECT_EQ(camera.position, Vec3(0, 300, 400));
    EXPECT_EQ(camera.pitch, -209);
    EXPECT_EQ(camera.yaw, 0);
    EXPECT_EQ(camera.roll, 12);
    EXPECT_EQ(camera.fade, 0);

    // A look-at point to the side at eye height: level, a quarter turn round (+x).
    CameraAnimator c;
    c.base[CameraAnimator::kEyeY] = 100;
    c.base[CameraAnimator::kLookX] = 300;
    c.base[CameraAnimator::kLookY] = 100;
    c.applyToCamera(camera, car);
    EXPECT_EQ(camera.pitch, 0);
    EXPECT_EQ(camera.yaw, 1536);
}

}  // namespace

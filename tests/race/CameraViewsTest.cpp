// The views of the race camera against values worked by hand on a straight: the
// chases, looking back, the cockpits, the overhead chase; the swing, the focal
// length under nitro, the takedown caption's aim, the yaw wrap, the start fly-by's
// timeline and the view shake.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "race/Camera.h"
#include "tests/race/CameraFixture.h"

namespace {

// Whether the view of (yaw, pitch) looks at `at` from `eye` (within a degree or so).
bool looksAt(const Camera& c, const Vec3& at) {
    const double dx = double(at.x) - c.position.x, dy = double(at.y) - c.position.y,
                 dz = double(at.z) - c.position.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double cp = fixCos(c.pitch) / 16384.0;
    const double vx = -fixSin(c.yaw) / 16384.0 * cp, vy = fixSin(c.pitch) / 16384.0,
                 vz = -fixCos(c.yaw) / 16384.0 * cp;
    return (vx * dx + vy * dy + vz * dz) / len > 0.9995;
}

// The cosine between the view's ground direction and the way to `at`.
double aimAt(const Camera& c, const Vec3& at) {
    const double dx = double(at.x) - c.position.x, dz = double(at.z) - c.position.z;
    return (-fixSin(c.yaw) * dx - fixCos(c.yaw) * dz) / 16384.0 / std::sqrt(dx * dx + dz * dz);
}

struct ViewsTest : ::testing::Test {
    std::unique_ptr<Track> track = camerafixture::road();
    std::unique_ptr<Car> car = camerafixture::car();  // segment 3, halfway, at (0, 0, 1600)
    std::unique_ptr<Camera> camera = std::make_unique<Camera>();

    void update(int32_t request = 0, int32_t caption = 0) {
        camera->update(*track, *car, request, caption, 0);
    }
};

TEST_F(ViewsTest, EachViewPlacesTheEyeAndTheAngles) {
    // On the straight along +z the base direction is (0, 0, 4095); segment 3's
    // stretch is level and the next climbs 64, so the chases rise by 4 for the slope.
    struct Case {
        int32_t mode;
        bool reversing;
        Vec3 eye;
        int32_t pitch, yaw, roll, focal, looksBack;
    } cases[] = {
        {kCameraChaseNear, false, {0, 87, 1401}, -24, 1024, 0, 260, 0},
        {kCameraChaseMiddle, false, {0, 97, 1361}, -29, 1024, 0, 260, 0},
        {kCameraChaseFar, false, {0, 102, 1321}, -34, 1024, 0, 260, 0},
        {kCameraHelicopter, false, {0, 637, 1201}, -224, 1024, 0, 260, 0},
        {kCameraChaseFarBack, true, {0, 75, 1799}, 0, 0, 0, 260, 1},
        {kCameraCockpit, false, {0, 30, 1644}, 5, 1024, 0, 260, 0},
        // Heading + a half turn: exactly 2048, which the wrap leaves.
        {kCameraCockpitBack, true, {0, 30, 1663}, 5, 2048, 0, 260, 1},
        {kCameraOverhead, false, {0, 500, 1101}, -128, 1024, 0, 260, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        camera = std::make_unique<Camera>();
        camera->mode = c.mode;
        car->flags = c.reversing ? uint32_t{kCarReversing} : 0u;
        update();
        EXPECT_EQ(camera->mode, c.mode);
        EXPECT_EQ(camera->position, c.eye);
        EXPECT_EQ(camera->pitch, c.pitch);
        EXPECT_EQ(camera->yaw, c.yaw);
        EXPECT_EQ(camera->roll, c.roll);
        EXPECT_EQ(camera->focalLength, c.focal);
        EXPECT_EQ(camera->looksBack, c.looksBack);
        EXPECT_EQ(camera->segment, 3);
        EXPECT_EQ(camera->forward, Vec3(0, 0, 4095));
        const bool cockpit = c.mode == kCameraCockpit || c.mode == kCameraCockpitBack;
        EXPECT_EQ(camera->orientation, cockpit ? track->segments[3].slopeInverse : Matrix34());
    }
}

TEST_F(ViewsTest, EnteringTheChaseStartsFromTheHeadingLessThreeQuarters) {
    // Heading 0 and a lag of -10 (the steering smoothed to 20): entering sets the
    // yaw to 0 - 1536, so the update ends at -10, one turn below 2038; the same
    // update from a yaw of 2040 already in the chase ends at 2038.
    car->headingAngle = 0;
    car->steerSmooth = 20;
    camera->mode = camera->lastPlayerView = kCameraChaseMiddle;
    update();
    EXPECT_EQ(camera->steerLag, -10);
    EXPECT_EQ(camera->yaw, -10);
    Camera again;
    again.mode = again.previousMode = kCameraChaseMiddle;
    again.yaw = 2040;
    again.update(*track, *car, 0, 0, 0);
    EXPECT_EQ(again.yaw, 2038);
    // An overhead yaw of exactly 2048 stays, one more unit wraps to 1.
    for (int32_t heading : {2000, 2001}) {
        Camera high;
        high.mode = kCameraOverhead;
        car->headingAngle = heading;
        car->steerSmooth = -96;  // a lag of 48
        high.update(*track, *car, 0, 0, 0);
        EXPECT_EQ(high.yaw, heading == 2000 ? 2048 : 1);
    }
}

TEST(CameraSwing, TargetsAreContinuousAtBothEnds) {
    struct Case {
        int32_t hold, target;
    } cases[] = {{0, 0},     {112, 112}, {113, 113},  {114, 111},   {170, 28},
                 {226, -55}, {227, -56}, {1000, -56}, {-113, -113}, {-114, -111},
                 {-226, 55}, {-227, 56}, {-4000, 56}};
    for (const Case& c : cases) EXPECT_EQ(Camera::swingTarget(c.hold), c.target) << c.hold;
}

TEST_F(ViewsTest, TheSwingTurnsTheChaseIntoAHeldTurn) {
    camera->mode = kCameraChaseFar;
    car->steerHold = 113;
    update();
    EXPECT_EQ(camera->swing, -14);  // (7 x 0 - 113) / 8
    update();
    EXPECT_EQ(camera->swing, -26);  // (7 x -14 - 113) / 8
    const int32_t x = camera->position.x;
    EXPECT_GT(x, 0);  // the eye swings out to the side
    EXPECT_EQ(camera->yaw, 1024 - 26);
    // Drifting: no swing, the slide angle turns the view instead.
    car->drifting = 1;
    car->slideAngle = 60;
    update();
    EXPECT_EQ(camera->swing, -26);
    EXPECT_EQ(camera->position.x, 0);
    EXPECT_EQ(camera->yaw, 1024 + 10);
}

TEST_F(ViewsTest, FocalLengthUnderNitro) {
    // The cockpit: down by 5 while above 180, not back while there; up again after.
    struct Case {
        bool nitro, bike;
        int32_t before, after;
    } cockpit[] = {{true, false, 200, 195},  {true, false, 181, 176},  {true, false, 180, 180},
                   {true, false, 150, 150},  {false, false, 170, 175}, {false, false, 254, 259},
                   {false, false, 255, 260}, {false, false, 265, 260}, {false, false, 266, 261},
                   {true, true, 170, 260}};
    for (const Case& c : cockpit) {
        camera = std::make_unique<Camera>();
        camera->mode = kCameraCockpit;
        camera->focalLength = c.before;
        car->flags = (c.nitro ? uint32_t{kCarNitro} : 0u) | (c.bike ? uint32_t{kCarMotorbike} : 0u);
        update();
        EXPECT_EQ(camera->focalLength, c.after) << c.before << " " << c.nitro << c.bike;
    }
    // The chase: toward 200 - 10 x level (a bike 116 - 8 x level) while the boost
    // runs past 24, back up to 260 after.
    camera = std::make_unique<Camera>();
    camera->mode = kCameraChaseFar;
    car->flags = kCarNitro;
    car->boostTimer = 30;
    car->nitroLevel = 1;
    std::vector<int32_t> seen;
    for (int i = 0; i < 16; ++i) {
        update();
        seen.push_back(camera->focalLength);
    }
    EXPECT_EQ(seen.front(), 255);
    EXPECT_EQ(seen.back(), 190);
    car->boostTimer = 24;
    update();
    EXPECT_EQ(camera->focalLength, 195);
    for (int i = 0; i < 20; ++i) update();
    EXPECT_EQ(camera->focalLength, 260);
}

TEST_F(ViewsTest, TheTakedownCaptionLooksAtTheVictimHalfwayThrough) {
    std::unique_ptr<Car> victim = camerafixture::car(5);
    victim->position.set(300, 0, 3000);
    car->takedownVictim = victim.get();
    camera->mode = kCameraChaseFar;
    update(0, 12);
    EXPECT_EQ(camera->focalLength, 324);
    EXPECT_TRUE(looksAt(*camera, victim->position));
    // At the ends of the caption the camera looks ahead along its view again.
    update(0, 24);
    EXPECT_EQ(camera->focalLength, 260);
    EXPECT_FALSE(looksAt(*camera, victim->position));
    EXPECT_NEAR(camera->yaw, 1024, 2);
}

TEST_F(ViewsTest, TheStartFlybyTimeline) {
    camera->mode = kCameraStartFlyby;
    int finishedAt = -1;
    for (int n = 0; n < 240; ++n) {
        SCOPED_TRACE(n);
        update();
        const int32_t fade = camera->fade;
        if (n < 98) {
            EXPECT_EQ(fade, 0);
        } else if (n < 113) {
            EXPECT_EQ(fade, n - 98);
        } else if (n < 120) {
            EXPECT_EQ(fade, 15);
        } else if (n == 120) {
            EXPECT_EQ(fade, 15);  // the start animation fades in from black
        } else if (n < 134) {
            EXPECT_LT(fade, 15);
            EXPECT_GT(fade, 0);
        } else {
            EXPECT_EQ(fade, 0);
        }
        if (n < 120) {
            EXPECT_EQ(camera->focalLength, 460);
            EXPECT_EQ(camera->segment, (3 - n / 24 + 5) % geometryfixture::kSegments);
            EXPECT_EQ(camera->looksBack, 1);
            EXPECT_TRUE(looksAt(*camera, car->position));
        } else {
            // The side pass keeps the car in view (its centre within 32 degrees).
            if (n < 192) {
                EXPECT_GT(aimAt(*camera, car->position), 0.85);
            }
            EXPECT_EQ(camera->focalLength, 260);
            EXPECT_EQ(camera->segment, 3);
            EXPECT_EQ(camera->looksBack, 0);
        }
        if (finishedAt < 0 && camera->startAnimationFinished()) finishedAt = n;
        EXPECT_EQ(camera->mode, kCameraStartFlyby);
    }
    EXPECT_EQ(finishedAt, 227);  // 228 updates: 120 over the road, 72 beside, 36 ahead
    // The closing shot stops at its key of frame 35 (the end frame comes before the
    // last key is taken): c[4] + 200 - 116 = 284 behind (283 after the scale by
    // 16383 / 16384, and still 283 turned to the road's heading, floors rounding
    // away from the car), 29 above c[3] + 25, aiming at the car ...
    EXPECT_EQ(camera->position, Vec3(0, camerafixture::kParams[3] + 25 + 29, 1600 - 283));
    EXPECT_TRUE(
        looksAt(*camera, Vec3(car->position.x, camerafixture::kParams[3] + 25, car->position.z)));
    // ... nearly where the far chase takes over after the fly-by.
    const Vec3 end = camera->position;
    const int32_t endPitch = camera->pitch, endYaw = camera->yaw;
    camera->mode = camera->lastPlayerView = kCameraChaseFar;
    update();
    EXPECT_NEAR(camera->position.y, end.y, 10);
    EXPECT_NEAR(camera->position.z, end.z, 5);
    EXPECT_NEAR(camera->pitch, endPitch, 6);
    EXPECT_EQ(camera->yaw, endYaw);
}

TEST(CameraShake, JitterWorkedByHand) {
    struct Case {
        int32_t lapSteps, driveSpeed, topSpeed;
        uint32_t flags;
        int32_t boost, level, landing;
        int32_t pitch, yaw, x, y;
    } cases[] = {
        // The draws of lap 23: 64219 (mod 3 = 1), 20359 (& 3 = 3), 15105 (& 15 = 1), ...
        {23, 243, 300, kCarNitro, 36, 1, 12, -9, -1, 1, 3},
        {23, 243, 300, kCarNitro, 84, 0, 0, -6, -20, 3, 10},
        {23, 243, 300, kCarNitro, 84, 1, 0, -8, -27, 4, 14},
        {23, 243, 300, kCarNitro, 84, 2, 0, -10, -34, 5, 17},
        {23, 361, 300, 0, 0, 1, 36, 3, -22, 0, 0},
        {23, 361, 300, kCarNitro | kCarAirborne, 60, 1, 36, -9, 21, 0, 0},  // only the landing
        {23, 361, 100, 0, 0, 1, 0, 0, 0, 0, 0},  // a slow car does not shake
        {23, 125, 300, kCarNitro, 20, 1, 0, 0, 0, 0, 0},
        {-5, 300, 300, 0, 0, 1, 24, -23, -17, 0, 0},
    };
    auto car = camerafixture::car();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lapSteps << " " << c.driveSpeed << " " << c.boost
                                        << " " << c.level << " " << c.landing);
        car->lapSteps = c.lapSteps;
        car->driveSpeed = c.driveSpeed;
        car->topSpeed = c.topSpeed;
        car->flags = c.flags;
        car->boostTimer = c.boost;
        car->nitroLevel = c.level;
        car->landingTimer = c.landing;
        for (int twice = 0; twice < 2; ++twice) {  // no state: the same inputs, the same jitter
            Camera cam;
            cam.applyShake(*car);
            EXPECT_EQ(cam.pitch, c.pitch);
            EXPECT_EQ(cam.yaw, c.yaw);
            EXPECT_EQ(cam.position, Vec3(c.x, c.y, 0));
        }
    }
}

}  // namespace

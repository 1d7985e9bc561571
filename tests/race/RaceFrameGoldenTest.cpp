// Whole race frames through the harness over the built data, kept as the hashes
// of pictures a person has looked at: frame-*.png in the build folder show them.
// New track or car art changes them: look again, then take the new hashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Game.h"
#include "core/Platform.h"
#include "race/Camera.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

struct Shot {
    const char* name;
    int city;
    bool reversed;
    int car;
    int steps;                                    // simulation steps after the load
    std::function<void(RaceScene&, Game&)> pose;  // null: the race's own view
    uint64_t hash;
    bool driven = false;  // the player's keys race the car (the harness's lap driver)
};

uint64_t hashPicture(const uint16_t* px) {
    return RaceHarness::fold(1469598103934665603ull, px, 240 * 320 * sizeof(uint16_t));
}

void view(RaceScene& r, int32_t mode) {
    // Out of the fly-by's long lens at once (the chase only widens a lens that is
    // shorter than its own).
    r.camera.focalLength = Camera::kDefaultFocalLength;
    r.setCameraViewMode(mode);
    r.camera.mode = mode;
    for (int i = 0; i < 40; ++i) r.camera.update(*r.track, *r.playerCar(), 0, 0, 0);
}

void chase(RaceScene& r, Game&) {
    view(r, kCameraChaseFar);
}

// The player's car pushed along the road for 24 rendered frames under nitro,
// sliding and scraping the left wall: skid marks behind it, sparks off its side,
// the trails and the flames at full length.
void effectsRun(RaceScene& r, Game& g, int32_t mode) {
    Car& p = *r.playerCar();
    r.camera.focalLength = Camera::kDefaultFocalLength;
    r.setCameraViewMode(mode);
    r.camera.mode = mode;
    p.boostTimer = 40;
    p.nitroLevel = 2;
    p.flags |= kCarNitro;
    p.speed = p.topSpeed;
    r.nitroBlurOn = 0;  // the blur has a shot of its own
    Vec3 fwd;
    for (int i = 0; i < 24; ++i) {
        p.forwardVector(fwd);
        p.position.x += fwd.x * 30 / 4096;
        p.position.z += fwd.z * 30 / 4096;
        p.skidBits = 3;
        p.flags |= kCarWallLeft;
        for (int k = 0; k < 4; ++k) r.camera.update(*r.track, p, 0, 0, 0);
        if (i < 23) r.render(g.scene, g);
    }
}

}  // namespace

TEST(RaceFrameGolden, LookedAtFrames) {
    const Shot shots[] = {
        {"city0-trackside", 0, false, 0, 100, nullptr, 13622615549088052570u},
        {"city0-rev", 0, true, 3, 100, chase, 12302207531906246580u},
        {"city1", 1, false, 5, 100, chase, 16990367079112400809u},
        {"city2", 2, false, 8, 100, chase, 3072605059257224095u},
        {"city3", 3, false, 2, 100, chase, 2044857063823722218u},
        {"city3-rev", 3, true, 6, 100, chase, 9823694844257230774u},
        {"city4", 4, false, 10, 100, chase, 12590453532233667582u},
        {"city5", 5, false, 12, 100, chase, 18076539425763404400u},
        {"flyby-early", 1, false, 4, 12, nullptr, 17300225849147998385u},
        {"flyby-late", 1, false, 4, 44, nullptr, 12946760089577363644u},
        {"cockpit", 1, false, 7, 100, [](RaceScene& r, Game&) { view(r, kCameraCockpit); },
         9386683266679960391u},
        {"night-lights", 2, false, 1, 100,
         [](RaceScene& r, Game&) {
             r.playerLightsOn = 1;
             for (int i = 0; i < 8; ++i)
                 if (Car* c = r.cars.at(i)) c->flags |= kCarBrakeLights;
         },
         6174996789713346758u},
        {"nitro-blur", 0, false, 9, 100,
         [](RaceScene& r, Game&) {
             Car& p = *r.playerCar();
             r.nitroBlurOn = 1;
             p.boostTimer = 40;
             p.nitroLevel = 2;
             p.speed = p.topSpeed;
             p.flags |= kCarNitro;
             view(r, kCameraChaseFar);
         },
         9537457799461101543u},
        {"car-effects", 2, false, 0, 100,
         [](RaceScene& r, Game& g) { effectsRun(r, g, kCameraChaseNear); }, 17571174871300472858u},
        {"car-effects-side", 3, false, 4, 100,
         [](RaceScene& r, Game& g) { effectsRun(r, g, kCameraTrackside); }, 7243610405163862353u},
        {"bike-crash", 4, false, 10, 100,
         [](RaceScene& r, Game&) {
             Car& p = *r.playerCar();
             p.startCrashAnimation(nullptr);
             p.crashSpeed = 60;
             for (int i = 0; i < 14; ++i) {
                 p.advanceCrashFrame();
                 ++p.crashCounter;
             }
             view(r, kCameraChaseMiddle);
         },
         13580292738406502205u},
        {"city2-racing", 2, false, 8, 560, nullptr, 3695849504084851450u, true},
        {"city5-racing-bike", 5, true, 11, 480, nullptr, 9358959900417273068u, true},
    };
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 5;
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    for (const Shot& s : shots) {
        RaceHarness::RaceChoice c;
        c.city = s.city;
        c.reversed = s.reversed;
        c.car = s.car;
        ASSERT_TRUE(h.loadRace(c)) << s.name;
        h.setDriver(s.driven ? lapDriver() : nullptr);
        ASSERT_TRUE(h.runSteps(s.steps)) << s.name;
        h.setDriver(nullptr);
        Game& g = *h.game();
        RaceScene& r = *h.race();
        if (s.pose) s.pose(r, g);
        r.render(g.scene, g);
        const uint16_t* px = gPlatform.backBuffer;
        testpng::write565(std::string(KORVANE_BINARY_DIR) + "/frame-" + s.name + ".png", px, 240,
                          320, 1);
        EXPECT_EQ(hashPicture(px), s.hash) << s.name;
    }
}

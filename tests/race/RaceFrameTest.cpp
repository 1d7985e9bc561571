// The race frame on a race of its own: the frame pose's limits, which cars and
// glows are drawn, and the render's choices (caption or HUD, animation, the
// soft-key marker, the fade).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/PauseMenuPage.h"
#include "frontend/PopupFrame.h"
#include "frontend/QuestionPage.h"
#include "frontend/SharedMenu.h"
#include "gfx/Billboard.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/Texture.h"
#include "race/Camera.h"
#include "race/FramePose.h"
#include "race/RaceFrame.h"
#include "race/RaceScene.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/race/CameraFixture.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

// A car of the fixture with a model of five points: the two headlights, the two
// tail lights and the roof.
std::unique_ptr<Car> litCar(int32_t segment, uint32_t flags) {
    auto c = camerafixture::car(segment);
    c->flags = flags;
    // Five vertices and no faces are enough here: the lights and the roof are placed from single
    // points. The front of the model is towards -z, so the headlights sit at -90 and the tail
    // lights at 95.
    c->model->allocate(5, 0);
    const Vec3 points[5] = {{-30, 20, -90}, {30, 20, -90}, {-30, 25, 95}, {30, 25, 95}, {0, 60, 0}};
    for (int i = 0; i < 5; ++i) {
        c->model->vertices[i].objectX = points[i].x;
        c->model->vertices[i].objectY = points[i].y;
        c->model->vertices[i].objectZ = points[i].z;
        // Each extra names the vertex of its own number, so the order of the points above decides
        // which one serves as which light.
        c->modelExtras[i] = i;
    }
    return c;
}

// Builds a small race by hand: the fixture's road, the player's car on segment 3 and the HUD. The
// tests add other cars to the racer and pursuer slots, then draw through drawScene() or render()
// and look at the billboards, counters or pixels left behind.
class RaceFrameTest : public menutest::MenuGameTest {
  protected:
    void SetUp() override {
        MenuGameTest::SetUp();
        game->scene = new Scene;  // the Game deletes it
        race = std::make_unique<RaceScene>(*game);
        race->attach(*game);
        race->track = camerafixture::road();
        race->racers[0] = litCar(3, kCarPlayer);
        race->loadHud();
        // The camera behind the player's car, looking along the road (+z).
        race->camera.mode = kCameraChaseFar;
        race->camera.segment = 2;
        // Taken from the car, so the racer must be in its slot by now. The camera ends up 80 above
        // it and 300 back, one segment behind.
        race->camera.position = race->racers[0]->position;
        race->camera.position.y += 80;
        race->camera.position.z -= 300;
        race->camera.yaw = kHalfTurn;
    }
    void TearDown() override {
        // The race was built on the game, so it has to go before the base class clears up.
        race.reset();
        MenuGameTest::TearDown();
    }
    // Goes straight to the track's drawing and past RaceScene::render(), so no HUD, caption or
    // fade takes part. Each call starts the object billboards afresh, which is why a test can draw
    // again and count again.
    void drawScene(bool animate = true) {
        race->track->drawScene(scene(), race->cars, race->camera, *race, animate, *game);
    }
    std::vector<int32_t> glowSizes() const {
        std::vector<int32_t> s;
        for (int i = 0; i < race->track->objectBillboardCount; ++i)
            s.push_back(race->track->objectBillboards[i].size);
        return s;
    }
    Scene& scene() { return *game->scene; }
    std::unique_ptr<RaceScene> race;
};

}  // namespace

// Sweeps 1024 camera placings, from far behind the car to in front of it and from below it to
// above it, and checks limits that must hold for each rather than exact poses.
TEST_F(RaceFrameTest, PoseKeepsTheEyeNearTheCarOverTheRoadAndTheYawNearTheCamera) {
    const Car& car = *race->racers[0];
    Camera& cam = race->camera;
    for (int32_t mode : {int32_t{kCameraChaseFar}, int32_t{kCameraCockpit}}) {
        for (int32_t dz : {-100000, -3000, -300, -40, -5, 0, 30, 400}) {
            for (int32_t dy : {-200, 0, 10, 90}) {
                for (int32_t yaw : {0, 600, 1024, 1500}) {
                    for (int32_t pitch : {0, 100, 1900, 1600}) {
                        cam.mode = mode;
                        // The constant 20 to the side keeps the camera off the car's own position:
                        // with dz and dy both 0 the two are still 20 apart, so there is a
                        // direction to look in.
                        cam.position =
                            Vec3(car.position.x + 20, car.position.y + dy, car.position.z + dz);
                        cam.yaw = yaw;
                        cam.pitch = pitch;
                        const FramePose f = computeFramePose(*race->track, cam, car);
                        const Vec3 d(f.lookAt.x - f.eye.x, f.lookAt.y - f.eye.y,
                                     f.lookAt.z - f.eye.z);
                        const int32_t len = length3DSafe(d);
                        const char* what = mode == kCameraCockpit ? "cockpit" : "chase";
                        // The look-at point is placed before the eye moves onto the road.
                        if (f.eye == cam.position) {
                            // The look-at distance stays within 23 to 502 although the camera
                            // itself is put anywhere from 20 to more than 100000 units from the
                            // car.
                            EXPECT_GE(len, 23) << what << " dz " << dz << " dy " << dy;
                            EXPECT_LE(len, 502) << what << " dz " << dz << " dy " << dy;
                        }
                        // Holds even for dy -200, where the camera is put well below the car.
                        EXPECT_GE(f.eye.y, 15) << what << " dz " << dz << " dy " << dy;
                        if (mode == kCameraCockpit) {
                            // In the cockpit the pitch follows the car, at most 64 above the car's
                            // own, whatever pitch the camera had. The signed difference keeps the
                            // test right where angles wrap round.
                            EXPECT_LE(signedAngle(int64_t{f.pitch} - car.pitch), 64);
                            EXPECT_GE(signedAngle(int64_t{f.pitch} - car.pitch), 0);
                        } else {
                            // The chase view may turn away from the camera's yaw to face the car,
                            // but by no more than 341 either way.
                            EXPECT_LE(std::abs(signedAngle(int64_t{f.yaw} - yaw)), 341)
                                << "dz " << dz << " yaw " << yaw;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(RaceFrameTest, WhichCarsAreDrawn) {
    race->racers[1] = litCar(4, 0);  // ahead in view
    race->racers[2] = litCar(1, 0);  // behind the camera
    const SegmentWindow w = race->camera.window(*race->track);
    // The window's end is exclusive: a car standing on segment trafficTo itself is already
    // outside.
    race->racers[3] = litCar(w.trafficTo, 0);     // out of the window
    race->pursuers[1] = litCar(1, kCarInactive);  // parked
    race->pursuers[2] = litCar(1, 0);             // helicopter behind the camera
    race->pursuers[2]->policeUnit = kPoliceHelicopter;
    // Never put into a racer slot: carVisible() gets the car directly, and the player flag is what
    // makes it the player's.
    auto bike = litCar(3, kCarPlayer | kCarMotorbike);
    // carVisible() is called here without drawScene(), so the view has to be set by hand, with the
    // fixture camera's position and yaw, for "behind the camera" to mean anything.
    scene().beginFrame(race->camera.position, 0, kHalfTurn, 0);
    raceframe::RaceFrameContext f;
    f.scene = &scene();
    f.window = race->camera.window(*race->track);
    struct Case {
        const char* name;
        Car* car;
        int32_t mode;
        bool drawn;
    } cases[] = {
        {"player's car in the chase", race->racers[0].get(), kCameraChaseFar, true},
        {"player's car from the cockpit", race->racers[0].get(), kCameraCockpit, false},
        {"player's car looking back from the cockpit", race->racers[0].get(), kCameraCockpitBack,
         false},
        {"player's motorbike from the cockpit", bike.get(), kCameraCockpit, true},
        {"opponent ahead", race->racers[1].get(), kCameraChaseFar, true},
        {"opponent behind the camera", race->racers[2].get(), kCameraChaseFar, false},
        {"opponent out of the window", race->racers[3].get(), kCameraChaseFar, false},
        {"inactive pursuer", race->pursuers[1].get(), kCameraChaseFar, false},
        {"helicopter behind the camera", race->pursuers[2].get(), kCameraChaseFar, true},
    };
    // The helicopter and the opponent behind the camera both stand on segment 1 with no flags set,
    // so the police unit alone makes the one drawn and the other not.
    for (const Case& c : cases) {
        f.cameraMode = c.mode;
        EXPECT_EQ(raceframe::carVisible(f, *c.car), c.drawn) << c.name;
    }
}

TEST_F(RaceFrameTest, LightGlows) {
    Car& other = *(race->racers[1] = litCar(5, 0));
    // Seen from behind: an opponent's brake lights and headlights; the player's
    // car shows its own lights only with its lights on, outside the cockpits.
    race->racers[0]->flags |= kCarBrakeLights;
    other.flags |= kCarBrakeLights;
    race->track->lightingMode = 0;
    drawScene();
    std::vector<int32_t> sizes = glowSizes();
    std::sort(sizes.begin(), sizes.end());
    // Both cars' brake lights make the four of 64, the opponent's headlights the two of 32. They
    // are sorted because the order of drawing does not matter here.
    EXPECT_EQ(sizes, (std::vector<int32_t>{32, 32, 64, 64, 64, 64}));
    race->playerLightsOn = 1;
    drawScene();
    EXPECT_EQ(glowSizes().size(), 6u);  // not seen in the chase views
    race->camera.mode = kCameraTrackside;
    drawScene();
    // The six from before and the player's own two headlights, which the trackside view can show.
    EXPECT_EQ(glowSizes().size(), 8u);
    race->track->lightingMode = 1;  // no headlights on a track lit 1
    drawScene();
    // The four headlights are gone from the eight; the brake lights of both cars do not depend on
    // the track's lighting.
    EXPECT_EQ(glowSizes().size(), 4u);

    struct Case {
        int32_t angle, size;
    } brake[] = {{0, 64}, {479, 64}, {480, 64}, {500, 44}, {543, 1}, {544, 0}, {1024, 0}};
    // Full size up to an angle of 480, then one less for each unit beyond it: 500 gives 64 - 20 =
    // 44, 543 gives 1, and from 544 on it stays at 0 instead of going negative.
    for (const Case& c : brake)
        EXPECT_EQ(raceframe::brakeLightSize(64, c.angle), c.size) << c.angle;
}

TEST_F(RaceFrameTest, SearchLightOfTheFilmingHelicopter) {
    Track& track = *race->track;
    // The beam needs a texture in this slot, and the fixture road is given one by hand. Its width
    // of 32 is what the u range is checked against below.
    track.namedTextures[8] = std::make_unique<Texture>();
    ASSERT_TRUE(track.namedTextures[8]->allocate(32, 64));
    Car& heli = *(race->pursuers[2] = litCar(5, 0));
    heli.policeUnit = kPoliceHelicopter;
    heli.position.y += 400;
    // Used as a point in the world, the spot the light is aimed at, not as an offset from the
    // helicopter. The cases below replace only its z.
    heli.hoverOffset = race->racers[0]->position;
    heli.hoverOffset.z += 600;
    // Picks out the beam by its stretched flag, since light glows share the same list. Gives null
    // when there is none, and fails the test if a second one turns up.
    auto beam = [&]() -> const Billboard* {
        const Billboard* found = nullptr;
        for (int i = 0; i < track.objectBillboardCount; ++i)
            if (track.objectBillboards[i].flags & BillboardFlag::kStretched) {
                EXPECT_EQ(found, nullptr) << "one beam";
                found = &track.objectBillboards[i];
            }
        return found;
    };
    struct Case {
        const char* name;
        int32_t lighting, state, aimDz;
        bool drawn;
    } cases[] = {
        {"filming at night", 0, 0, 600, true},
        {"filming, lit 3", 3, 0, 600, true},
        {"filming by day", 1, 0, 600, false},
        {"flying, not filming", 0, 1, 600, false},
        {"aim point behind the eye: clipped at the near depth", 0, 0, -1000, true},
    };
    for (const Case& c : cases) {
        track.lightingMode = c.lighting;
        heli.chaseState = c.state;
        // The eye is 300 behind the player's car, so an aimDz of -1000 puts the aim point 700
        // behind the eye. The beam must then be cut at the near depth rather than dropped.
        heli.hoverOffset.z = race->racers[0]->position.z + c.aimDz;
        drawScene();
        const Billboard* b = beam();
        ASSERT_EQ(b != nullptr, c.drawn) << c.name;
        if (!b) continue;
        EXPECT_TRUE(b->flags & BillboardFlag::kAdditive) << c.name;
        EXPECT_EQ(b->u1 - b->u0, 32) << c.name;
        EXPECT_GT(b->size, 0) << c.name;
        // An end behind the eye would pull the depth down to nothing or below, and the projection
        // divides by it.
        EXPECT_GE(b->depth, 65) << c.name;
        // Centred on the screen between the helicopter and the lit road below it.
        EXPECT_GE(b->screenY, 0) << c.name;
        EXPECT_LT(b->screenY, 320) << c.name;
    }
    // Seen from straight behind: the sprite spans the projected ends, so its
    // projected height is their screen distance.
    track.lightingMode = 0;
    heli.chaseState = 0;
    // Aiming at the point 400 straight below the helicopter makes the beam upright and exactly 400
    // long, so its expected height on the screen is easy to work out.
    heli.hoverOffset = heli.position;
    heli.hoverOffset.y -= 400;
    drawScene();
    const Billboard* b = beam();
    ASSERT_NE(b, nullptr);
    const int32_t focal = scene().queue->focal;
    const int64_t pixels = int64_t{b->size} * focal / b->depth;
    const int64_t expected = int64_t{400} * focal / b->depth;  // the beam's length there
    // Both sides are scaled by the same focal length and depth, so this asks for a billboard size
    // close to 400. The 5 percent and 2 pixels leave room for rounding in the projection.
    EXPECT_NEAR(static_cast<double>(pixels), static_cast<double>(expected), expected * 0.05 + 2);
}

TEST_F(RaceFrameTest, TheTitleMenuHidesTheCarsUntilItStepsAside) {
    Car& other = *(race->racers[1] = litCar(5, 0));
    other.flags |= kCarBrakeLights;
    race->track->lightingMode = 0;
    // The attract race alone brings up the title menu, and with it over the race the car loop is
    // skipped altogether.
    game->attractRace = 1;
    ASSERT_TRUE(game->titleMenuCoversRace());
    drawScene();
    EXPECT_EQ(race->track->objectBillboardCount, 0);  // no car, no glow
    EXPECT_EQ(race->track->flashCycle, 0);            // the car loop's counters stand
    // Idle long enough: only the logo stays and the race shows again.
    game->elapsedMs = SharedMenu::kIdleMs + 1;
    game->lastTick = 1;
    // The tick counts 256 to a millisecond, so the clock now stands one millisecond past the
    // slide, on top of an idle time already over its limit. Both have to pass before the cars
    // return.
    gPlatform.tick = 1 + 256u * (SharedMenu::kAttractSlideMs + 1);
    ASSERT_FALSE(game->titleMenuCoversRace());
    drawScene();
    // The player's car adds nothing: it has no brake light flag here and its lights are off.
    EXPECT_EQ(race->track->objectBillboardCount, 4);  // the opponent's head and brake lights
    EXPECT_EQ(race->track->flashCycle, 1);
}

TEST_F(RaceFrameTest, RenderChoicesOverThePicture) {
    Car& p = *race->racers[0];
    // Starts out not filming, so that the reporter picture cannot get in the way of the caption
    // checks.
    Car& heli = *(race->pursuers[3] = litCar(3, 0));
    heli.policeUnit = kPoliceHelicopter;
    heli.chaseState = 1;  // not filming
    using O = RaceScene::FrameOverlay;
    EXPECT_EQ(race->frameOverlay(*game), O::Hud);
    race->captionTimer = 10;
    race->captionLength = 24;
    EXPECT_EQ(race->frameOverlay(*game), O::TakedownCaption);
    // The takedown caption's timer is still running, so this shows that the busted caption wins
    // over it. The crash below is set on top of both in the same way.
    p.flags |= kCarBusted;
    EXPECT_EQ(race->frameOverlay(*game), O::BustedCaption);
    p.crashFrame = 3;  // the crash caption beats them
    EXPECT_EQ(race->frameOverlay(*game), O::CrashCaption);
    // A crash frame of -1 means no crash. The busted flag and the timer must go as well, or a
    // caption would still hide the reporter.
    p.crashFrame = -1;
    p.flags = kCarPlayer;
    race->captionTimer = 0;
    heli.chaseState = 0;
    // The last step of the reporter's time: 640 steps, which is 40 seconds at sixteen steps a
    // second.
    heli.chaseSteps = 639;
    EXPECT_EQ(race->frameOverlay(*game), O::Reporter);
    heli.chaseSteps = 640;
    EXPECT_EQ(race->frameOverlay(*game), O::Hud);
    // Back inside the reporter's time, so only the crash flag can be what brings the HUD back.
    heli.chaseSteps = 0;
    heli.flags |= kCarCrashed;  // a crashed helicopter does not film
    EXPECT_EQ(race->frameOverlay(*game), O::Hud);
    game->attractRace = 1;
    EXPECT_EQ(race->frameOverlay(*game), O::None);
}

TEST_F(RaceFrameTest, PopupsStopAnimationAndThePauseMenuHidesTheMarker) {
    const Rasterizer& r = *scene().rasterizer;
    // Frame 15 of this bank is the marker; without it the corner compared below would prove
    // nothing.
    ASSERT_TRUE(race->hud.rpmBank && race->hud.rpmBank->frames.size() > 15);
    const SpriteFrame& marker = race->hud.rpmBank->frames[15];
    auto markerCorner = [&] {  // the marker's place, (1, 320 - h - 1), left of the nitro bar
        std::vector<uint16_t> c;
        // Rows from 320 - h - 1 to 318 and columns 1 to 6 of the 240 wide picture. Six columns
        // stop short of the nitro bar, which could change by itself.
        for (int y = 320 - marker.height - 1; y < 319; ++y)
            for (int x = 1; x < 7; ++x) c.push_back(r.colourBuffer[y * 240 + x]);
        return c;
    };
    std::vector<uint16_t> picture(240 * 320, 0);
    race->render(&scene(), *game);
    // The count after one animated frame. Every later render in this test must leave it alone.
    const int32_t cycle = race->track->flashCycle;
    EXPECT_EQ(race->track->flashCycle, 1);
    const std::vector<uint16_t> withMarker = markerCorner();

    // A question opens in the endMenu slot, the pause menu below in the overlay slot. Either one
    // stops the animation, but only the pause menu takes the marker away.
    race->endMenu = openQuestionPopup(picture.data());
    race->render(&scene(), *game);
    EXPECT_EQ(race->track->flashCycle, cycle);  // no animation
    EXPECT_EQ(markerCorner(), withMarker);      // the marker stays
    race->endMenu.reset();

    race->overlay = openPauseMenuPopup(picture.data());
    race->render(&scene(), *game);
    EXPECT_EQ(race->track->flashCycle, cycle);
    EXPECT_NE(markerCorner(), withMarker);  // no marker under the pause menu
    race->overlay.reset();

    // With both popups closed again, the frozen flag must stop the animation on its own.
    race->frozen = 1;
    race->render(&scene(), *game);
    EXPECT_EQ(race->track->flashCycle, cycle);
}

TEST_F(RaceFrameTest, CameraFadeDarkensTheWholePicture) {
    game->attractRace = 1;  // nothing but the 3D picture and the fade
    race->render(&scene(), *game);
    // A copy, because the next render draws into the same buffer.
    const std::vector<uint16_t> plain(scene().rasterizer->colourBuffer,
                                      scene().rasterizer->colourBuffer + 240 * 320);
    race->camera.fade = 8;
    race->render(&scene(), *game);
    // A step of 97 does not divide the row of 240, so the samples, some 790 of them, wander over
    // all columns instead of staying in a few.
    for (size_t i = 0; i < plain.size(); i += 97) {
        const uint16_t a = plain[i], b = scene().rasterizer->colourBuffer[i];
        // Each colour of the 5-6-5 pixel is halved by itself and rounded down, so a green of 41
        // becomes 20. Halving the pixel as one number would let bits run from one colour into the
        // next.
        EXPECT_EQ(b >> 11, (a >> 11) / 2) << i;
        EXPECT_EQ((b >> 5) & 63, ((a >> 5) & 63) / 2) << i;
        EXPECT_EQ(b & 31, (a & 31) / 2) << i;
    }
    // The strongest fade leaves plain black, not merely a very dark picture.
    race->camera.fade = 15;
    race->render(&scene(), *game);
    EXPECT_TRUE(std::all_of(scene().rasterizer->colourBuffer,
                            scene().rasterizer->colourBuffer + 240 * 320,
                            [](uint16_t p) { return p == 0; }));
    // The back buffer got the picture.
    EXPECT_EQ(gPlatform.backBuffer[1000], 0);
}

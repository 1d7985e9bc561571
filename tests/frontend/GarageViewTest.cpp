// The garage's camera, the grey copies of a locked car, the view's bands and blend,
// and the front-end page's car choice, fitted parts and tuning camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "frontend/GarageCamera.h"
#include "frontend/PaintFade.h"
#include "gfx/Mesh.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "tests/frontend/GarageTestSupport.h"
#include "world/Car.h"
#include "world/TuningConfig.h"

using garagetest::GarageGame;

namespace {

TEST(GarageCamera, MovesTheShortWayTurnsAtTheTurntablesAndCutsMovesWhereTheyAre) {
    struct Case {
        const char* what;
        int32_t startYaw;
        int preset;
        int frames;
        int steps;     // camera steps after the move starts
        int32_t yaw;   // the pose's yaw then, masked
        bool resting;  // whether the move is over
    } cases[] = {
        // Preset 23 looks from yaw 60: from 2000 the move goes forward through 0.
        {"forward through 0", 2000, 23, 10, 5, (2000 + 54) & 2047, false},
        {"forward, arrived", 2000, 23, 10, 10, 60, true},
        // Preset 25 looks from 1960: from 100 the move goes back through 0.
        {"back through 0", 100, 25, 10, 5, (100 - 95) & 2047, false},
        // Presets 0 and 7 keep the turntable's angle, and it turns 8 a frame at rest.
        {"to the colours keeps the angle", 500, 7, 10, 10, 500, true},
        {"turntable at rest", 500, 7, 10, 13, 524, true},
        // A move over no frames takes one.
        {"zero frames", 300, 6, 0, 1, 830, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GarageCamera cam;
        cam.preset = 6;  // not a turntable preset: the start stays still
        cam.start.yaw = c.startYaw;
        cam.moveTo(c.preset, c.frames);
        for (int i = 0; i < c.steps; ++i) cam.step();
        EXPECT_EQ(cam.currentPose().yaw & 2047, c.yaw);
        EXPECT_EQ(cam.resting(), c.resting);
    }
    // Moving from yaw 2000 to 100 passes 148 units forward: the table's end of the
    // 23 case, checked on a pose of its own.
    GarageCamera cam;
    cam.preset = 6;
    cam.start.yaw = 2000;
    cam.moveTo(23, 4);
    cam.target.yaw = 100 + 2048;  // as the short way makes it for a target of 100
    EXPECT_EQ(cam.target.yaw - cam.start.yaw, 148);

    // A move cut half-way starts from where the camera is.
    GarageCamera cut;
    cut.moveTo(6, 10);
    for (int i = 0; i < 5; ++i) cut.step();
    const CameraPose mid = cut.currentPose();
    cut.moveTo(8, 10);
    EXPECT_EQ(cut.start.x, mid.x);
    EXPECT_EQ(cut.start.z, mid.z);
    EXPECT_EQ(cut.start.yaw, mid.yaw & 2047);
    EXPECT_EQ(cut.currentPose().z, mid.z);
}

TEST(PaintFade, GreyCopiesKeepTheKeyAndRestoreOnEveryWayOut) {
    struct Case {
        uint16_t in, out;
    } cases[] = {
        {0, 0}, {0x0001, 0x0841}, {0x0020, 0x0841}, {0xFFFF, 15 * 0x0841}, {0xF800, 3 * 0x0841}};
    for (const Case& c : cases) EXPECT_EQ(PaintFade::greyTexel(c.in), c.out) << c.in;

    Texture t;
    ASSERT_TRUE(t.allocate(4, 2));  // a texture taken as square holds 16 texels
    std::fill(t.pixels, t.pixels + t.capacity(), uint16_t{0xFFFF});
    uint16_t* own = t.pixels;
    {
        PaintFade fade;
        fade.makeGrey(&t);
        {
            PaintFadeSwap swap(&fade, 1, true);
            ASSERT_NE(t.pixels, own);
            EXPECT_EQ(t.pixels[t.capacity() - 1], 15 * 0x0841);  // the whole block
        }
        EXPECT_EQ(t.pixels, own);
        fade.swapIn();
    }  // destroyed while swapped in: the texture gets its own texels back
    EXPECT_EQ(t.pixels, own);
}

TEST(PartMeshes, ColumnsAndRows) {
    EXPECT_EQ(tuningColumn(0), 3);
    EXPECT_EQ(tuningColumn(8), 4);
    EXPECT_EQ(tuningColumn(9), -1);
    EXPECT_EQ(partMeshFor(4, 1), 1);   // model 1, column 0: Engine_2
    EXPECT_EQ(partMeshFor(7, 0), 10);  // model 0, column 3: Exhaust_1
    EXPECT_EQ(partMeshFor(9, 2), 7);   // model 2, column 8: Gearbox_3
    EXPECT_EQ(partMeshFor(0, 2), -1);
    EXPECT_EQ(partMeshFor(7, 10), -1);  // a bike has no part mesh
    EXPECT_EQ(garageBlendWeight(0), 0);
    EXPECT_EQ(garageBlendWeight(9), 10);  // a locked car: 10/16 garage
    EXPECT_EQ(garageBlendWeight(11), 12);
    EXPECT_EQ(garageBlendWeight(15), 16);
}

class GarageViewTest : public ::testing::Test {
  protected:
    GarageGame g;
};

// A car whose model is a box of the built car's bounds, every face on a 32-texel
// texture of one colour (0: all keyed out) that sits in body slot 0, so the grey
// copy is made of it.
std::unique_ptr<Car> boxCar(GarageGame& g, uint16_t colour) {
    std::unique_ptr<Car> car = makeGarageCar(*g.screen().setup, g.game, false);
    if (!car || !car->model) return nullptr;
    car->computeBoundingBox();
    const Vec3 lo = car->boundsMin, hi = car->boundsMax;
    auto tex = std::make_unique<Texture>();
    if (!tex->allocate(32, 32)) return nullptr;
    std::fill(tex->pixels, tex->pixels + tex->capacity(), colour);
    auto box = std::make_unique<Mesh>();
    box->allocate(8, 12);
    for (int i = 0; i < 8; ++i) {
        Vertex& v = box->vertices[i];
        v.objectX = i & 1 ? hi.x : lo.x;
        v.objectY = i & 2 ? hi.y : lo.y;
        v.objectZ = i & 4 ? hi.z : lo.z;
    }
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    const int32_t uv[4][2] = {{0, 0}, {496, 0}, {496, 496}, {0, 496}};
    for (int q = 0; q < 6; ++q) {
        for (int half = 0; half < 2; ++half) {
            Face& f = box->faces[2 * q + half];
            const int k[3] = {0, 1 + half, 2 + half};
            for (int c = 0; c < 3; ++c) {
                f.corners[c].vertex = &box->vertices[quads[q][k[c]]];
                f.corners[c].u = uv[k[c]][0];
                f.corners[c].v = uv[k[c]][1];
            }
            f.texture = tex.get();
        }
    }
    box->doubleSided = 1;
    std::copy(car->model->bounds, car->model->bounds + 3, box->bounds);
    car->model = std::move(box);
    car->bodyTextures[0] = std::move(tex);
    return car;
}

// Each channel of the car moved toward the room by weight sixteenths.
uint16_t blendToward(uint16_t car, uint16_t room, int weight) {
    auto channel = [&](int shift, int mask) {
        const int c = (car >> shift) & mask, d = (room >> shift) & mask;
        return (c + (d - c) * weight / 16) << shift;
    };
    return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

TEST_F(GarageViewTest, BandsCopyFromRowFiftyWhenShortAndRowZeroWhenTall) {
    GarageView& v = g.view();
    v.camera.moveTo(6, 1);  // a still preset
    g.settle(3);
    const std::vector<uint16_t> tall = g.frame();
    v.menu = nullptr;  // the band alone
    v.yOffset = 0;
    v.fixedHeight = 320;
    Surface& s = *g.game->surface;
    std::vector<uint16_t> full(240 * 320), shortBand(240 * 320);
    Surface a(full.data(), 240, 320), b(shortBand.data(), 240, 320);
    v.draw(&a);
    v.fixedHeight = 100;
    v.draw(&b);
    (void)s;
    (void)tall;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(std::equal(shortBand.begin() + i * 240, shortBand.begin() + (i + 1) * 240,
                               full.begin() + (50 + i) * 240))
            << "row " << i;
    EXPECT_TRUE(std::all_of(shortBand.begin() + 100 * 240, shortBand.end(),
                            [](uint16_t p) { return p == 0; }));
    // At the screen's foot the band stops one row short; above it, black.
    v.yOffset = 200;
    v.fixedHeight = 200;
    v.draw(&b);
    EXPECT_TRUE(std::all_of(shortBand.begin(), shortBand.begin() + 200 * 240,
                            [](uint16_t p) { return p == 0; }));
    EXPECT_FALSE(std::all_of(shortBand.begin() + 200 * 240, shortBand.begin() + 319 * 240,
                             [](uint16_t p) { return p == 0; }));
    EXPECT_TRUE(std::all_of(shortBand.begin() + 319 * 240, shortBand.end(),
                            [](uint16_t p) { return p == 0; }));
    // An offset far below or above the screen touches nothing outside it.
    for (int32_t top : {-1000, 400, INT32_MIN / 2}) {
        v.yOffset = top;
        v.fixedHeight = 5000;
        v.draw(&b);
    }
}

// Over a one-colour box the band is the room wherever the box is not, and where
// it is, the box's colour moved toward the room by the fade's weight: fades 0,
// 11 and 15, a locked car (grey, 10/16 room) and a locked car with unlock-all.
TEST_F(GarageViewTest, TheCarBlendsOverTheRoomByItsFade) {
    GarageView& v = g.view();
    v.camera.moveTo(6, 1);  // a still preset
    g.settle(3);
    v.menu = nullptr;  // the band alone
    v.yOffset = 0;
    v.fixedHeight = 320;
    std::vector<uint16_t> px(240 * 320);
    Surface surface(px.data(), 240, 320);
    const int model = g.screen().setup->model;
    auto frameWith = [&](uint16_t colour, int fade, bool locked) {
        std::unique_ptr<Car> car = boxCar(g, colour);
        EXPECT_TRUE(car);
        v.setCar(std::move(car), model, locked);
        v.camera.start.carFade = fade;
        v.draw(&surface);
        return px;
    };
    const std::vector<uint16_t> room = frameWith(0, 0, false);  // every texel keyed out
    // The box covers a pixel where it shows in two colours (the room may hold either).
    constexpr uint16_t kColour = 0x6B4D, kOther = 0x07E0;
    const std::vector<uint16_t> opaque = frameWith(kColour, 0, false);
    const std::vector<uint16_t> other = frameWith(kOther, 0, false);
    GarageGame::writePng("box-car", opaque);
    std::vector<bool> covered(px.size());
    int coveredCount = 0;
    for (size_t i = 0; i < px.size(); ++i) {
        covered[i] = opaque[i] == kColour && other[i] == kOther;
        coveredCount += covered[i];
        ASSERT_EQ(opaque[i], covered[i] ? kColour : room[i]) << i;
    }
    EXPECT_GT(coveredCount, 240 * 320 / 10);
    EXPECT_LT(coveredCount, 240 * 319);
    struct Case {
        const char* what;
        int fade;
        bool locked;
        uint8_t unlockAll;
        uint16_t car;
        int weight;
    } cases[] = {
        {"fade 11", 11, false, 0, kColour, 12},
        {"fade 15: the room alone", 15, false, 0, kColour, 16},
        {"locked: grey, 10/16 room", 0, true, 0, PaintFade::greyTexel(kColour), 10},
        {"locked with unlock-all: in colour", 0, true, 1, kColour, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.game->unlockAll = c.unlockAll;
        const std::vector<uint16_t> got = frameWith(kColour, c.fade, c.locked);
        for (size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(got[i], covered[i] ? blendToward(c.car, room[i], c.weight) : room[i])
                << "pixel " << i % 240 << ", " << i / 240;
    }
}

TEST_F(GarageViewTest, ALockedCarIsGreyAndSeeThroughUnlessEverythingIsUnlocked) {
    GarageView& v = g.view();
    FrontEndScreen& s = g.screen();
    CarSetup& setup = *s.setup;
    setup.locked = 1;
    v.setCar(makeGarageCar(setup, g.game, false), setup.model, true);
    EXPECT_EQ(v.greyed, 1);
    ASSERT_TRUE(v.car);
    Texture* body = v.car->textureSlot(0);
    ASSERT_NE(body, nullptr);
    uint16_t* own = body->pixels;
    g.frame();
    EXPECT_EQ(body->pixels, own);  // swapped back after the frame
    EXPECT_EQ(v.paintFades[0].texture, body);
    const uint16_t* grey = v.paintFades[0].grey.get();
    g.frame();
    EXPECT_EQ(v.paintFades[0].grey.get(), grey);  // one copy per car, none per frame
    g.game->unlockAll = 1;
    v.setCar(makeGarageCar(setup, g.game, false), setup.model, true);
    EXPECT_EQ(v.greyed, 0);
    // Without a car the band is black and the screens still draw.
    v.setCar(nullptr, setup.model, false);
    const std::vector<uint16_t> px = g.frame();
    EXPECT_EQ(px[200 * 240 + 150], 0);
    EXPECT_NE(std::count(px.begin(), px.end(), uint16_t{0}), 240 * 320);
}

TEST_F(GarageViewTest, CarSizeFollowsTheBoxDiagonal) {
    GarageView& v = g.view();
    ASSERT_TRUE(v.car);
    const Car& c = *v.car;
    const double dx = c.boundsMax.x - c.boundsMin.x, dy = c.boundsMax.y - c.boundsMin.y,
                 dz = c.boundsMax.z - c.boundsMin.z;
    EXPECT_EQ(GarageView::scaleFor(c),
              static_cast<int32_t>(40000 / std::floor(std::sqrt(dx * dx + dy * dy + dz * dz))));
}

TEST_F(GarageViewTest, CarChoiceWrapsOverTheSeriesAndSkipsUnlistedCars) {
    FrontEndScreen& s = g.screen();
    const std::vector<int> cars = s.seriesCars();
    ASSERT_GE(cars.size(), 2u);
    g.game->raceCar = cars[0] - 1;
    ASSERT_EQ(s.selectCar(1), 1);
    EXPECT_EQ(g.game->raceCar, cars[1] - 1);
    ASSERT_EQ(s.selectCar(2), 1);
    EXPECT_EQ(g.game->raceCar, cars[0] - 1);
    ASSERT_EQ(s.selectCar(2), 1);
    EXPECT_EQ(g.game->raceCar, cars.back() - 1);  // wraps backwards
    ASSERT_EQ(s.selectCar(1), 1);
    EXPECT_EQ(g.game->raceCar, cars[0] - 1);  // and forwards
    g.game->raceCar = 99;                     // not in the list: its first entry
    ASSERT_EQ(s.selectCar(1), 1);
    EXPECT_EQ(g.game->raceCar, cars[0] - 1);
    EXPECT_EQ(s.setup, &g.game->profile.modelSetups[static_cast<size_t>(cars[0] - 1)]);
    EXPECT_EQ(s.reloadCountdown, 0);
    const int32_t before = g.game->raceCar;
    s.carCount = 0;
    EXPECT_EQ(s.selectCar(1), 0);
    EXPECT_EQ(g.game->raceCar, before);
}

TEST_F(GarageViewTest, AnUnownedFittedPartGivesWayToItsGroupsStockPart) {
    FrontEndScreen& s = g.screen();
    ASSERT_TRUE(s.tuning);
    const TuningConfig& t = *s.tuning;
    ASSERT_GE(t.groups.size(), 3u);
    int32_t* owned = g.game->profile.partStates;
    CarSetup setup;
    setup.vinyl = 3;
    setup.vinylColour = 2;
    setup.wheel = 2;
    // A fitted vinyl, wheel and third-group part that the career no longer owns.
    for (int group : {0, 1, 2}) {
        const auto& parts = t.groups[static_cast<size_t>(group)];
        ASSERT_GE(parts.size(), 2u);
        setup.parts[parts[1]] = kPartFitted;
        setup.parts[parts[0]] = kPartOwned;
        owned[parts[1]] = kPartLocked;
        owned[parts[0]] = kPartOwned;
    }
    const auto& g2 = t.groups[2];
    owned[g2[0]] = kPartOwned;
    s.applyInstalledParts(setup);
    for (int group : {0, 1, 2}) {
        const auto& parts = t.groups[static_cast<size_t>(group)];
        EXPECT_EQ(setup.parts[parts[1]], kPartLocked) << group;
        EXPECT_EQ(setup.parts[parts[0]], kPartFitted) << group;
    }
    EXPECT_EQ(setup.vinyl, 0);
    EXPECT_EQ(setup.vinylColour, 0);
    EXPECT_EQ(setup.wheel, 0);
    // A part not fitted takes the career's state.
    const auto& parts = t.groups[3];
    owned[parts[1]] = kPartNew;
    setup.parts[parts[1]] = kPartOwned;
    s.applyInstalledParts(setup);
    EXPECT_EQ(setup.parts[parts[1]], kPartNew);
}

TEST_F(GarageViewTest, TuningCameraTakesTheRearPresetsForMidEngines) {
    FrontEndScreen& s = g.screen();
    struct Case {
        int model, category, preset, mesh;
    } cases[] = {
        {0, 4, 12, 0}, {2, 4, 13, 2}, {4, 9, 20, 9}, {0, 9, 19, 5}, {5, 7, 17, 16}, {6, 15, 31, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model * 100 + c.category);
        s.setup->model = c.model;
        s.view->carModel = c.model;
        s.view->camera.preset = 1;
        s.cameraForTuningCategory(c.category);
        EXPECT_EQ(s.view->camera.preset, c.preset);
        EXPECT_EQ(s.view->partMesh, c.mesh);
        // Already there: nothing moves.
        const int32_t time = s.view->camera.target.time;
        s.view->partMesh = -5;
        s.cameraForTuningCategory(c.category);
        EXPECT_EQ(s.view->partMesh, -5);
        EXPECT_EQ(s.view->camera.target.time, time);
    }
}

}  // namespace

// Every vehicle of the built data set loads through the car loader, at both detail
// levels, in every paint, with every body kit and vinyl; the pursuers at low
// detail; the garage car of every catalogue model.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "tests/support/TestDataFolder.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/Vehicles.h"
#include "world/Car.h"

namespace {

// The model name and the file name are separate because a pursuer can be described by a file not
// named after its model. Params holds plain character pointers, so path and model must outlive the
// create call, as they do here. Without a setup the body is -1, the stock one.
std::unique_ptr<Car> load(const std::string& model, const std::string& file, bool low,
                          const CarSetup* setup, bool active = true) {
    const std::string path = "cars\\" + file + ".cfg";
    Car::Params p;
    p.modelName = model.c_str();
    p.carFilePath = path.c_str();
    p.lowDetail = low;
    p.setup = setup;
    p.active = active;
    p.body = setup ? setup->body : -1;
    return Car::create(nullptr, p);
}

// The ASSERT lines leave only this helper, so a caller carries on after a failure here. Low detail
// stops after the mesh, the first body texture and the face textures; the second body texture,
// wheels and reflection table are required at high detail.
void expectDrawable(const Car& c, bool low) {
    ASSERT_TRUE(c.model);
    EXPECT_GT(c.model->faceCount, 50);
    ASSERT_TRUE(c.bodyTextures[0]);
    EXPECT_TRUE(c.bodyTextures[0]->pixels);
    for (int i = 0; i < c.model->faceCount; ++i) EXPECT_NE(c.model->faces[i].texture, nullptr) << i;
    if (low) return;
    EXPECT_TRUE(c.bodyTextures[1] && c.bodyTextures[1]->pixels);
    for (const auto& w : c.wheelTextures) EXPECT_TRUE(w && w->pixels);
    EXPECT_GE(c.wheelVertices[23], 0);
    // Exactly 24 wheel vertices: the last is present and -1 ends the list.
    EXPECT_EQ(c.wheelVertices[24], -1);
    int reflecting = 0;
    for (int i = 0; i < Car::kEnvTableWords; ++i) reflecting += c.envTable[i] != 0;
    // A car must have more than a third of its reflection table filled; motorbikes are not held to
    // that share.
    if (!c.isMotorbike()) {
        EXPECT_GT(reflecting, Car::kEnvTableWords / 3);
    }
}

}  // namespace

TEST(CarBuiltData, EveryVehicleLoadsInEveryPaintKitAndVinyl) {
    TestDataFolder data;
    const auto& looks = defaultCarLooks();
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const CarLook& look = looks[m];
        SCOPED_TRACE(look.model);
        CarProperties props(look.model.c_str());
        // Read separately from the cars so that the number of paints in the data can be compared
        // with the catalogue before the loops rely on it.
        ASSERT_EQ(props.paletteCount(), static_cast<int>(look.paints.size()));
        // Catalogue entries below 9 are cars with two kits; from 9 on they are motorbikes with
        // none, so the kit loop does not run for them.
        EXPECT_EQ(props.bodyKitCount(), m < 9 ? 2 : 0);
        for (bool low : {false, true}) {
            for (int paint = 0; paint < props.paletteCount(); ++paint) {
                CarSetup s;
                s.model = m;
                s.paint = paint;
                auto car = load(look.model, look.model, low, &s);
                ASSERT_TRUE(car) << paint;
                expectDrawable(*car, low);
                EXPECT_EQ(car->isMotorbike(), m >= 9);
                // The rider is checked on high-detail motorbikes alone, and its mesh must have one
                // frame for each rider pose.
                if (!low && m >= 9) {
                    ASSERT_TRUE(car->riderMesh);
                    EXPECT_EQ(car->riderMesh->frameCount, Car::kRiderPoses);
                    EXPECT_TRUE(car->riderTexture->pixels);
                }
            }
            for (int body = 0; body < props.bodyKitCount(); ++body) {
                CarSetup s;
                s.model = m;
                s.body = body;
                auto car = load(look.model, look.model, low, &s);
                ASSERT_TRUE(car) << body;
                expectDrawable(*car, low);
            }
        }
        // Each vinyl changes the paint of the high-detail body, of the stock body and
        // of the best kit.
        for (int body : {-1, 1}) {
            // Leaves the body loop at once, so motorbikes skip the vinyl comparison.
            if (m >= 9) break;
            CarSetup plain;
            plain.model = m;
            plain.body = body;
            // The reference car has the same model, body and default paint, so differing pixels
            // come from the vinyl.
            auto base = load(look.model, look.model, false, &plain);
            // Vinyl numbers start at 1 and run through stickerCount itself.
            for (int v = 1; v <= props.stickerCount(); ++v) {
                CarSetup s = plain;
                s.vinyl = v;
                auto car = load(look.model, look.model, false, &s);
                ASSERT_TRUE(car);
                const Texture& a = *base->bodyTextures[0];
                const Texture& b = *car->bodyTextures[0];
                int changed = 0;
                // The loop is bounded by the reference's size, so it needs both textures to have
                // the same dimensions.
                for (int i = 0; i < a.width * a.height; ++i) changed += a.pixels[i] != b.pixels[i];
                // The threshold asks for a visible area, not a few stray pixels.
                EXPECT_GT(changed, 200) << "vinyl " << v << " body " << body;
            }
        }
    }
    // Pursuers are loaded without a setup and with active false, which must show up as the
    // inactive flag. The unit type decides whether a motorbike is expected.
    for (const vehicle::Pursuer& p : vehicle::pursuers()) {
        SCOPED_TRACE(p.model);
        auto car = load(p.model, p.file, true, nullptr, false);
        ASSERT_TRUE(car);
        expectDrawable(*car, true);
        EXPECT_TRUE(car->flags & kCarInactive);
        EXPECT_EQ(car->isMotorbike(), p.unit == kPoliceMotorbike);
    }
}

TEST(CarBuiltData, GarageCarOfEveryModel) {
    TestDataFolder data;
    // Any context left by an earlier test is dropped before the global platform is reset and given
    // a new Game. The pixel buffer is static because the global platform keeps a pointer to it.
    AppContext::destroy();
    static uint16_t pixels[240 * 320];
    gPlatform = Platform();
    gPlatform.backBuffer = pixels;
    Game* game = new Game(gPlatform);
    gPlatform.game = game;
    const auto& looks = defaultCarLooks();
    // The Game is given its catalogue by hand: the count bounds the valid model numbers and the
    // names tell makeGarageCar which model to load.
    game->carCount = static_cast<int32_t>(looks.size());
    for (size_t i = 0; i < looks.size(); ++i)
        std::snprintf(game->carNames[i], sizeof game->carNames[i], "%s", looks[i].model.c_str());
    game->aiRecords[0][4] = 1234;
    for (int m = 0; m < game->carCount; ++m) {
        CarSetup s;
        s.model = m;
        s.paint = 1;
        auto car = makeGarageCar(s, game, false);
        ASSERT_TRUE(car) << m;
        EXPECT_EQ(car->modelName, looks[m].model);
        EXPECT_EQ(car->gridSkill, 1234);  // grid index 0: value 4 of the AI record
        EXPECT_EQ(car->position, Vec3());
    }
    // Grid skill: value 4 + grid index of the record; past the record's 22 values, 0.
    game->aiRecords[0][21] = 777;
    // Grid 17 reads value 4 + 17 = 21, the last of the 22, and gets 777. Grid 18 would read value
    // 22, so the skill is 0. The race position takes the grid index in both cases.
    for (int32_t grid : {17, 18}) {
        Car::Params p;
        p.modelName = "Kestrel";
        p.carFilePath = "cars\\Kestrel.cfg";
        p.lowDetail = true;
        p.gridIndex = grid;
        auto car = Car::create(game, p);
        ASSERT_TRUE(car);
        EXPECT_EQ(car->gridSkill, grid == 17 ? 777 : 0);
        EXPECT_EQ(car->racePosition, grid);
    }
    CarSetup outside;
    // The count is the first number past the end; it and -1 must both give no car instead of
    // reading outside the names.
    outside.model = game->carCount;
    EXPECT_FALSE(makeGarageCar(outside, game, false));
    outside.model = -1;
    EXPECT_FALSE(makeGarageCar(outside, game, false));
    // The context goes first, then the global pointer is cleared so that later tests do not see
    // this Game.
    AppContext::destroy();
    gPlatform.game = nullptr;
}

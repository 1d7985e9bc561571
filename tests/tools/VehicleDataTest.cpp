// The vehicles of the built data set read back through the game's readers: the
// car files against the car sheets, the mesh rules the car code relies on, the
// paint palettes, reflection tables, vinyls, wheels and traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "core/ArchiveIndex.h"
#include "core/DataFiles.h"
#include "gfx/Mesh.h"
#include "gfx/Texture.h"
#include "platform/HostFiles.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/TestWorldObject.h"
#include "tools/gen/CarBody.h"
#include "tools/gen/CarCatalogue.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/TrafficDesigns.h"
#include "tools/gen/VehicleHandling.h"
#include "tools/gen/VehiclePalette.h"
#include "tools/gen/Vehicles.h"
#include "world/CarFileFormat.h"

namespace {

class VehicleData : public ::testing::Test {
  protected:
    TestDataFolder data;
};

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> b;
    readDataFile(path.c_str(), kOpenDataFile, b);
    return b;
}

bool exists(const std::string& path) {
    Stream* s = openStream(path.c_str(), kOpenDataFile);
    const bool found = s != nullptr;
    closeStream(&s);
    return found;
}

CarFile carFile(const std::string& name) {
    CarFile f;
    EXPECT_TRUE(parseCarFile(ByteReader(bytesOf("cars\\" + name + ".cfg")), f)) << name;
    return f;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Car-sheet top speeds (km/h) and 0-100 times (tenths) of the cars 0..8.
constexpr int kSheetTop[9] = {282, 220, 354, 250, 354, 345, 314, 240, 318};
constexpr int kSheet100[9] = {50, 68, 33, 52, 37, 36, 37, 52, 37};

}  // namespace

TEST_F(VehicleData, CarFilesMatchTheSheetsAndNameFilesThatExist) {
    std::set<std::string> codes;
    for (int m = 0; m < vehicle::kCatalogueVehicles + 4; ++m) {
        const bool pursuer = m >= vehicle::kCatalogueVehicles;
        const std::string name =
            pursuer ? vehicle::pursuers()[m - 12].file : defaultCarLooks()[m].model;
        SCOPED_TRACE(name);
        const CarFile f = carFile(name);
        ASSERT_GE(f.gears.size(), 2u);
        if (m < 9) {
            EXPECT_EQ(f.gears.back().topSpeed, kSheetTop[m]);
            // Rest to 100 km/h within a step of the sheet's time.
            EXPECT_NEAR(vehicle::stepsTo100(f), kSheet100[m] * 16 / 10, 1);
        }
        for (size_t g = 1; g < f.gears.size(); ++g) {
            EXPECT_GT(f.gears[g].topSpeed, f.gears[g - 1].topSpeed);
            EXPECT_LE(f.gears[g].turnDegrees, f.gears[g - 1].turnDegrees);
        }
        EXPECT_GT(f.shiftDelay, 0);  // the engine sound divides by it
        EXPECT_GT(f.brakeRate, 0);
        ASSERT_GE(f.meshes.size(), 2u);
        for (const CarMeshName& mesh : f.meshes)
            EXPECT_TRUE(exists("cars\\" + mesh.name + ".obj")) << mesh.name;
        // The low-detail texture the loader cuts from mesh 1, unique whatever the case.
        const std::string code = lower(f.meshes[1].name.substr(0, 3));
        EXPECT_TRUE(codes.insert(code).second) << code;
        EXPECT_TRUE(exists("Cars\\" + f.meshes[1].name.substr(0, 3) + "_l.rle"));
        if (!pursuer) {
            ASSERT_EQ(f.textureNames.size(), 3u);
            EXPECT_TRUE(exists("Cars\\" + f.textureNames[1] + ".rle"));
            EXPECT_TRUE(exists("Cars\\" + f.textureNames[2] + ".rle"));
        }
    }
    // The pursuers can catch a car; the cop car is the fastest of them.
    int copTop = carFile("cop").gears.back().topSpeed;
    for (const char* p : {"popo", "Pomoto"}) EXPECT_LT(carFile(p).gears.back().topSpeed, copTop);
    EXPECT_GT(copTop, kSheetTop[2] * 0.9);
}

TEST_F(VehicleData, MeshesKeepTheRulesOfTheCarCode) {
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const CarFile f = carFile(defaultCarLooks()[m].model);
        for (size_t i = 0; i < f.meshes.size(); i += 2) {
            const std::string name = f.meshes[i].name;
            SCOPED_TRACE(name);
            Texture t0, w0, t1, w1;
            for (Texture* t : {&t0, &w0, &t1, &w1}) t->allocate(64, 64);
            Texture* list[4] = {&t0, &w0, &t1, &w1};
            TestWorldObject o;
            o.loadModel(("cars\\" + name + ".obj").c_str(), list, 4, true);
            o.loadModelExtras(("cars\\" + name + ".obj").c_str(), true);
            ASSERT_GT(o.model->faceCount, 100);
            // The wheel faces (wheel frame 0) use exactly 24 vertices, six per wheel side.
            std::set<const Vertex*> wheel;
            int tyres = 0;
            for (int k = 0; k < o.model->faceCount; ++k) {
                const Face& face = o.model->faces[k];
                if (face.texture == &w0)
                    for (const auto& c : face.corners) wheel.insert(c.vertex);
                tyres += face.texture == &w1;
            }
            EXPECT_EQ(wheel.size(), 24u);
            EXPECT_GT(tyres, 0);
            // Extras: lights at the ends, the roof on top, the wheels on the road.
            const Vertex* v = o.model->vertices.get();
            const int32_t* e = o.modelExtras;
            EXPECT_LT(v[e[0]].objectZ, -o.model->bounds[0] / 2);
            EXPECT_GT(v[e[2]].objectZ, o.model->bounds[1] / 2);
            EXPECT_EQ(v[e[0]].objectX, -v[e[1]].objectX);
            EXPECT_EQ(v[e[2]].objectX, -v[e[3]].objectX);
            int32_t top = 0;
            for (int k = 0; k < o.model->vertexCount; ++k) top = std::max(top, v[k].objectY);
            EXPECT_GT(v[e[4]].objectY, top * 3 / 4);
            for (int w = 6; w < 10; ++w) EXPECT_EQ(v[e[w]].objectY, 0) << w;
            EXPECT_LT(v[e[6]].objectZ, v[e[8]].objectZ);  // pair 1 the front wheels
            // The exhausts where the flames are drawn.
            if (m < 9) {
                const float s = vehicle::kExhaustLayout[m][0],
                            y = 20 + vehicle::kExhaustLayout[m][1];
                bool near = false;
                for (int k = 0; k < o.model->vertexCount; ++k)
                    near = near || (std::abs(std::abs(v[k].objectX) - s) < 4 &&
                                    std::abs(v[k].objectY - y) < 4 &&
                                    v[k].objectZ > o.model->bounds[1] - 10);
                EXPECT_TRUE(near);
            }
        }
    }
}

// Faces the race draws of a model (both halves, as the loader mirrors it); none of
// them with its corners on one line (it would draw nothing, or a speck).
int drawnFaces(const std::string& path) {
    obj::File f;
    EXPECT_TRUE(readObjFile(path.c_str(), f, false)) << path;
    int lines = 0;
    for (const obj::FaceRecord& r : f.faces) {
        int64_t d[2][3];
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j)
                d[k][j] = int64_t{f.coords[3 * r.index[k + 1] + j]} - f.coords[3 * r.index[0] + j];
        lines += d[0][1] * d[1][2] == d[0][2] * d[1][1] && d[0][2] * d[1][0] == d[0][0] * d[1][2] &&
                 d[0][0] * d[1][1] == d[0][1] * d[1][0];
    }
    EXPECT_EQ(lines, 0) << path;
    return 2 * static_cast<int>(f.faces.size());
}

TEST_F(VehicleData, RaceMeshesStayWithinTheirFaceBudgets) {
    // The player's car (and the garage's) is high detail, about a third of the screen
    // wide in the chase; opponents, pursuers and traffic are low detail and far smaller
    // (15..40 pixels wide). Opponents race the stock body; the kits' low details are
    // built but never raced.
    constexpr int kCarHigh = 840, kCarLow = 260, kKitLow = 320, kBikeHigh = 770, kBikeLow = 600;
    constexpr int kPolice = 270, kPoliceBike = 680, kHelicopter = 240;
    constexpr int kTraffic = 300, kTrafficBig = 390, kCarrier = 530;
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const CarFile f = carFile(defaultCarLooks()[m].model);
        const bool bike = m >= 9;
        for (size_t i = 0; i < f.meshes.size(); ++i) {
            const int carLow = i == 1 ? kCarLow : kKitLow;
            const int budget = i % 2 ? (bike ? kBikeLow : carLow) : (bike ? kBikeHigh : kCarHigh);
            EXPECT_LE(drawnFaces("cars\\" + f.meshes[i].name + ".obj"), budget) << f.meshes[i].name;
        }
    }
    const int pursuerBudget[4] = {kPolice, kPoliceBike, kPolice, kHelicopter};
    for (int p = 0; p < 4; ++p)
        for (const auto& mesh : carFile(vehicle::pursuers()[p].file).meshes)
            EXPECT_LE(drawnFaces("cars\\" + mesh.name + ".obj"), pursuerBudget[p]) << mesh.name;
    for (const vehicle::TrafficVehicle& t : vehicle::trafficVehicles()) {
        const int budget = t.kind == 3 ? kCarrier : t.kind == 0 ? kTraffic : kTrafficBig;
        EXPECT_LE(drawnFaces(std::string("trafic\\") + t.name + ".obj"), budget) << t.name;
    }
}

TEST_F(VehicleData, PaintsChangeOnlyThePaintAndNightLightsTheLamps) {
    const vehicle::Ramp paint = vehicle::rampOf(vehicle::Material::Paint);
    const vehicle::Ramp lamp = vehicle::rampOf(vehicle::Material::HeadLamp);
    for (const CarLook& look : defaultCarLooks()) {
        SCOPED_TRACE(look.model);
        // The palette of the body texture as stored.
        const std::vector<uint8_t> rle = bytesOf("Cars\\" + look.model + ".rle");
        ASSERT_GT(rle.size(), 12u + 512u);
        auto entry = [](const std::vector<uint8_t>& b, size_t at, int i) {
            return uint16_t(b[at + 2 * i] | b[at + 2 * i + 1] << 8);
        };
        for (size_t p = 1; p <= look.paints.size(); ++p) {
            char name[64];
            std::snprintf(name, sizeof name, "Cars\\%s.%02zu.p", look.model.c_str(), p);
            const std::vector<uint8_t> day = bytesOf(name);
            std::snprintf(name, sizeof name, "Cars\\%s.%02zun.p", look.model.c_str(), p);
            const std::vector<uint8_t> night = bytesOf(name);
            ASSERT_EQ(day.size(), 512u);
            ASSERT_EQ(night.size(), 512u);
            for (int i = 0; i < 256; ++i) {
                const bool isPaint = i >= paint.first && i < paint.first + paint.count;
                if (!isPaint) {
                    EXPECT_EQ(entry(day, 0, i), entry(rle, 12, i)) << i;
                }
            }
            // By night the body is darker and the head lamps brighter.
            auto luma = [](uint16_t e) { return ((e >> 8) & 15) + ((e >> 4) & 15) + (e & 15); };
            EXPECT_LT(luma(entry(night, 0, paint.first + 60)),
                      luma(entry(day, 0, paint.first + 60)) + 1);
            EXPECT_GT(luma(entry(night, 0, lamp.first)), luma(entry(day, 0, lamp.first)));
        }
    }
}

TEST_F(VehicleData, ReflectionTablesVinylsWheelsAndTraffic) {
    const auto& looks = defaultCarLooks();
    for (int m = 0; m < 9; ++m) {
        SCOPED_TRACE(looks[m].model);
        const std::vector<uint8_t> env = bytesOf("Cars\\" + looks[m].model + "_env.tab");
        ASSERT_EQ(env.size(), 65536u);
        Texture body(("Cars\\" + looks[m].model + ".rle").c_str(), true, nullptr, true);
        ASSERT_EQ(body.width, 256);
        ASSERT_EQ(body.height, 256);
        int reflecting = 0, swatches = 0;
        for (int i = 0; i < 128 * 256; ++i) {
            const int a = env[2 * i] | env[2 * i + 1] << 8;
            if (a == 0) continue;
            ++reflecting;
            EXPECT_LT(a / 240, 160) << i;  // the upper screen
            // Entry rows are doubled texture rows; side rows count up from the middle.
            swatches += i % 256 >= vehicle::kSwatchU0 && 63 - i / 512 >= vehicle::kSwatchRho0;
        }
        EXPECT_GT(reflecting, 128 * 256 / 3);
        // The flat-shaded parts' swatch block reflects nothing (one entry would tint a
        // whole part with one screen point).
        EXPECT_EQ(swatches, 0);
        // A vinyl only weighs on texels of the body texture.
        for (size_t v = 0; v < looks[m].stickers.size(); ++v) {
            Texture vinyl(("Cars\\" + looks[m].stickers[v] + ".rle").c_str(), true, nullptr, true);
            ASSERT_EQ(vinyl.width, 256);
            ASSERT_EQ(vinyl.height, 256);
            int weighed = 0;
            for (int i = 0; i < 256 * 256; ++i) {
                if (!vinyl.pixels[i]) continue;
                ++weighed;
                EXPECT_LE(vinyl.pixels[i] & 31, 31);
                EXPECT_NE(body.pixels[i], 0);
            }
            EXPECT_GT(weighed, 200) << looks[m].stickers[v];
        }
    }
    // Every wheel: 64 square, three frames, the tread's texel dark and opaque.
    std::set<std::string> codes = {"bad"};
    for (const CarLook& look : looks) codes.insert(look.wheels.begin(), look.wheels.end());
    EXPECT_EQ(codes.size(), 26u);
    for (const std::string& c : codes)
        for (int fr = 0; fr < 3; ++fr) {
            Texture w(
                ((c == "bad" ? "Cars\\W_" : "Cars\\w_") + c + std::to_string(fr) + ".rle").c_str(),
                true);
            ASSERT_EQ(w.width, 64) << c;
            EXPECT_NE(w.pixels[0], 0);
            EXPECT_LT((w.pixels[0] >> 11) + ((w.pixels[0] >> 5) & 63) / 2 + (w.pixels[0] & 31), 24);
        }
    // Traffic: models and textures load; emergency lights at vertices 37 and 78 on the roof.
    for (const vehicle::TrafficVehicle& t : vehicle::trafficVehicles()) {
        SCOPED_TRACE(t.name);
        Texture tex((std::string("trafic\\") + t.name + ".rle").c_str(), false, nullptr, true);
        ASSERT_EQ(tex.width, 256);
        Texture* list[1] = {&tex};
        TestWorldObject o;
        o.loadModel((std::string("trafic\\") + t.name + ".obj").c_str(), list, 1, true);
        ASSERT_GT(o.model->faceCount, 100);
        if (t.kind == 2) {
            const Vertex* v = o.model->vertices.get();
            int32_t top = 0;
            for (int k = 0; k < o.model->vertexCount; ++k) top = std::max(top, v[k].objectY);
            EXPECT_GE(v[vehicle::kTrafficLight0].objectY, top * 3 / 4);
            EXPECT_GE(v[vehicle::kTrafficLight1].objectY, top * 3 / 4);
            EXPECT_EQ(v[vehicle::kTrafficLight0].objectX, -v[vehicle::kTrafficLight1].objectX);
        }
    }
}

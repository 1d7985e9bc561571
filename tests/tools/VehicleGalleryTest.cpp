// The vehicles of the built data drawn through the game's scene at 240 x 320:
// every catalogue vehicle from three sides, one car in every paint, kit, vinyl and
// at night, the rider's poses, the pursuers and the traffic. The sheets are
// written as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "core/ArchiveIndex.h"
#include "core/DataFiles.h"
#include "platform/HostFiles.h"
#include "tests/support/TestDataFolder.h"
#include "tests/tools/VehicleViewer.h"
#include "tests/world/TestWorldObject.h"
#include "tools/gen/BikeDesigns.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/TrafficDesigns.h"
#include "tools/gen/Vehicles.h"
#include "world/Car.h"

namespace {

// gtest constructs a fresh fixture for each test, so data exists before the test body opens a file
// and goes away after its last drawing.
class VehicleGallery : public ::testing::Test {
  protected:
    TestDataFolder data;
};

// The bare file name is also the key into lookedAt(), so keep() adds the folder only for writing.
std::string out(const std::string& name) {
    return std::string(KORVANE_BINARY_DIR) + "/" + name;
}

// The hashes of the sheets a person looked at, by file name.
const std::map<std::string, uint64_t>& lookedAt() {
    // Built once, on the first call. keep() compares an iterator from one call with end() from
    // another, which is valid only because both calls return this same map.
    static const std::map<std::string, uint64_t> hashes = {
        {"gallery_Stallard.png", 0xeb5a7ffd0fde5b54ull},
        {"gallery_Kestrel.png", 0xbc01e42c471cf57aull},
        {"gallery_Vortana.png", 0x065bb1e73b1e3846ull},
        {"gallery_Magnate.png", 0x761b4f2cb2ed9cbaull},
        {"gallery_Tempesta.png", 0xd4dd061ef4d016e7ull},
        {"gallery_Rapier.png", 0xc48511ebdaf3a482ull},
        {"gallery_Sovereign.png", 0x9a67cea1dc9f6790ull},
        {"gallery_Bruiser.png", 0xdd18e6baba13c4b4ull},
        {"gallery_Zenith.png", 0x2c5a4b8ac7d43e8bull},
        {"gallery_Dukano.png", 0x66aeb4aa0f5484eaull},
        {"gallery_Hellkat.png", 0xe48312a4d96c6648ull},
        {"gallery_Bracer.png", 0x1c9cdbd6bc252a07ull},
        {"gallery_low.png", 0xe7b2588c1fb6c017ull},
        {"gallery_chase.png", 0xdbc58fbffce6b632ull},
        {"gallery_paints_Bruiser.png", 0x7a229f4cd6715114ull},
        {"gallery_paints_Kestrel.png", 0x498c5ed9adf364fcull},
        {"gallery_rider.png", 0xcaf3c2716eb39e1aull},
        {"gallery_pursuers.png", 0x96d608926493aa10ull},
        {"gallery_traffic_0.png", 0xfd5d3da883699e61ull},
        {"gallery_traffic_1.png", 0xd42b9b675b45a936ull},
        {"gallery_traffic_2.png", 0x8c95a97848ee0788ull},
        {"gallery_traffic_3.png", 0x71522f68e3c28562ull},
    };
    return hashes;
}

// Writes the sheet and checks it is the one that was looked at.
void keep(const viewer::Sheet& sheet, const std::string& name) {
    // Written before the check, so a sheet that fails still leaves its picture to look at.
    sheet.write(out(name));
    const auto it = lookedAt().find(name);
    const uint64_t h = sheet.hash();
    // A sheet with no entry fails, and the message gives its hash in hex, ready to be put in the
    // map once the picture has been looked at. The failure is not fatal, so the test goes on to
    // its other sheets.
    if (it == lookedAt().end()) {
        ADD_FAILURE() << "no kept hash for " << name << ": " << std::hex << h;
        return;
    }
    EXPECT_EQ(h, it->second) << "see " << name << " (" << std::hex << h << ")";
}

// A vehicle as the loader builds it, or a plain model with its texture.
struct Shown {
    // Set by high() and null for plain models; mesh() and envTable() choose by it.
    std::unique_ptr<Car> car;
    // Declared before object, so it is destroyed after the model that was loaded with a pointer to
    // it.
    std::unique_ptr<Texture> t[1];
    TestWorldObject object;
    std::vector<uint16_t> env;
    // Borrowed from car->riderMesh, so it is valid only while car lives. Null when there is no
    // rider, which pose() and shoot() check.
    Mesh* rider = nullptr;
    Mesh* mesh() { return car ? car->model.get() : object.model.get(); }
    // Null for a plain model and for a car without a table; render() is handed that null as it is.
    const uint16_t* envTable() const {
        return car && car->envTable ? car->envTable.get() : nullptr;
    }
};

// Builds a vehicle through Car::create. paint counts from 1, like the palette files, while
// CarSetup counts from 0: paint 5 here becomes setup.paint 4. The tests pass body 0 or 1 for a kit
// and -1 otherwise. model and catalogue must name the same vehicle, as nothing here checks one
// against the other.
std::unique_ptr<Shown> high(const std::string& model, int body, int paint, bool night,
                            int vinyl = 0, int catalogue = 0) {
    auto s = std::make_unique<Shown>();
    const std::string path = "cars\\" + model + ".cfg";
    CarSetup setup;
    setup.model = catalogue;
    setup.paint = paint - 1;
    setup.body = body;
    setup.vinyl = vinyl;
    // Params holds raw pointers to model, path and setup, so all three must stay alive until
    // create() returns.
    Car::Params p;
    p.modelName = model.c_str();
    p.carFilePath = path.c_str();
    p.setup = &setup;
    p.body = body;
    p.night = night;
    s->car = Car::create(nullptr, p);
    if (s->car && s->car->riderMesh) s->rider = s->car->riderMesh.get();
    return s;
}

// Loads a mesh whose faces share one texture, without going through Car. A null palette is
// allowed; the pursuers are loaded that way.
std::unique_ptr<Shown> low(const std::string& mesh, const std::string& texture,
                           const char* palette) {
    auto s = std::make_unique<Shown>();
    s->t[0] = std::make_unique<Texture>(texture.c_str(), true, palette, false);
    Texture* list[1] = {s->t[0].get()};
    s->object.loadModel(mesh.c_str(), list, 1, true);
    return s;
}

// Does nothing without a rider, so tests can call it for cars and bikes alike. Callers here pass
// the same pose twice with weight 0, which holds that pose without blending.
void pose(Shown& s, int a, int b, int w) {
    if (s.rider) s.rider->setKeyframes(a, b, w);
}

// Draws the vehicle, with its rider if it has one, and puts the picture in cell at. style applies
// to the vehicle; the rider is drawn with style 1 whatever the vehicle uses. The picture must go
// to the sheet at once, because the next shot draws into the same scene.
void shoot(viewer::Sheet& sheet, int at, Scene& scene, const viewer::Backdrop* sky,
           const viewer::Shot& shot, Shown& s, int style) {
    std::vector<viewer::Drawn> meshes = {{s.mesh(), style, Vec3(), 0}};
    if (s.rider) meshes.push_back({s.rider, 1, Vec3(), 0});
    viewer::render(scene, sky, shot, meshes, s.envTable());
    sheet.put(at, scene.rasterizer->colourBuffer);
}

}  // namespace

TEST_F(VehicleGallery, CatalogueFromThreeSides) {
    const auto& looks = defaultCarLooks();
    auto sky = viewer::skyTexture();
    Scene scene;
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const vehicle::CarDesign d = vehicle::catalogueDesign(m);
        const bool bike = m >= 9;
        const double dist = bike ? 150 : 250;
        viewer::Sheet sheet(3, 1);
        // looks[m].paint counts from 0 and high() from 1, hence the added one.
        auto s = high(d.model, -1, 1 + looks[m].paint, false, 0, m);
        ASSERT_TRUE(s->car) << d.model;
        pose(*s, 0, 0, 0);
        const viewer::Shot shots[3] = {viewer::orbit(35, 12, dist, bike ? 34 : 20),
                                       viewer::orbit(90, 6, dist, bike ? 34 : 20),
                                       viewer::orbit(150, 18, dist, bike ? 34 : 20)};
        for (int v = 0; v < 3; ++v) shoot(sheet, v, scene, sky.get(), shots[v], *s, 2);
        keep(sheet, "gallery_" + d.model + ".png");
    }
}

TEST_F(VehicleGallery, EveryCatalogueVehicleAsTheRaceFollowsIt) {
    const auto& looks = defaultCarLooks();
    auto sky = viewer::skyTexture();
    Scene scene;
    // Twelve cells for twelve catalogue vehicles, with m used directly as the cell; a longer
    // catalogue needs a larger sheet.
    viewer::Sheet sheet(4, 3);
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const vehicle::CarDesign d = vehicle::catalogueDesign(m);
        // The best kit, as garage races fit it; the chase camera's place behind.
        auto s = high(d.model, m < 9 ? 1 : -1, 1 + looks[m].paint, false, 0, m);
        ASSERT_TRUE(s->car);
        pose(*s, 0, 0, 0);
        shoot(sheet, m, scene, sky.get(),
              viewer::orbit(180, 13, m < 9 ? 240 : 170, m < 9 ? 30 : 40), *s, 2);
    }
    keep(sheet, "gallery_chase.png");
}

TEST_F(VehicleGallery, EveryOpponentAtLowDetailNearAndFollowed) {
    const auto& looks = defaultCarLooks();
    auto sky = viewer::skyTexture();
    Scene scene;
    viewer::Sheet sheet(6, 4);
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const vehicle::CarDesign d = vehicle::catalogueDesign(m);
        // Palette files are numbered from 01 with two digits. The test for the leading zero looks
        // at the number before one is added: paint 8 gives .09.p and paint 9 gives .10.p.
        const std::string palette = "Cars\\" + d.model + "." + (looks[m].paint < 9 ? "0" : "") +
                                    std::to_string(looks[m].paint + 1) + ".p";
        auto l = low("cars\\" + d.model + "_l.obj", "Cars\\" + d.model.substr(0, 3) + "_l.rle",
                     palette.c_str());
        ASSERT_GT(l->object.model->faceCount, 0) << d.model;
        const bool bike = m >= 9;
        // Six vehicles to a row, with each row of near views followed by the same vehicles seen
        // from behind. Vehicle 7 gives 1 * 12 + 1 = 13, and its view from behind goes six cells
        // on, to 19.
        const int at = (m / 6) * 12 + m % 6;
        shoot(sheet, at, scene, sky.get(), viewer::orbit(35, 12, bike ? 150 : 250, bike ? 34 : 20),
              *l, 1);
        shoot(sheet, at + 6, scene, sky.get(),
              viewer::orbit(180, 13, bike ? 170 : 240, bike ? 40 : 30), *l, 1);
    }
    keep(sheet, "gallery_low.png");
}

TEST_F(VehicleGallery, OneCarInEveryPaintKitVinylAndAtNight) {
    const auto& looks = defaultCarLooks();
    auto sky = viewer::skyTexture();
    auto night = viewer::skyTexture(true);
    Scene scene;
    for (int m : {7, 1}) {
        const vehicle::CarDesign d = vehicle::catalogueDesign(m);
        const CarLook& look = looks[m];
        // Cells 0 to 7 hold the paints, 8 to 11 the two kits, 12 the night view, 13 the low detail
        // and 14 to 16 the vinyls. The cell numbers below are fixed to this plan.
        viewer::Sheet sheet(4, 5);
        int at = 0;
        // The limit of eight keeps a longer paint list from running into the kit cells.
        for (size_t p = 0; p < look.paints.size() && at < 8; ++p) {
            auto s = high(d.model, -1, int(p + 1), false, 0, m);
            shoot(sheet, at++, scene, sky.get(), viewer::orbit(35, 12, 250), *s, 2);
        }
        for (int body = 0; body <= 1; ++body) {
            auto s = high(d.model, body, 1, false, 0, m);
            shoot(sheet, 8 + 2 * body, scene, sky.get(), viewer::orbit(35, 12, 250), *s, 2);
            shoot(sheet, 9 + 2 * body, scene, sky.get(), viewer::orbit(150, 18, 250), *s, 2);
        }
        // Night is set in two places: the flag builds the car for night, and the night sky is
        // passed to the shot separately.
        auto n = high(d.model, 1, 1, true, 0, m);
        shoot(sheet, 12, scene, night.get(), viewer::orbit(150, 18, 250), *n, 2);
        // Vinyls count from 1, since 0 is the default of high(). Each comes with another paint,
        // and the third also with kit 1: v = 3 uses paint 4 and lands in cell 16.
        for (int v = 1; v <= int(look.stickers.size()) && v <= 3; ++v) {
            auto s = high(d.model, v == 3 ? 1 : -1, 1 + v, false, v, m);
            shoot(sheet, 13 + v, scene, sky.get(), viewer::orbit(v == 2 ? 150 : 35, 14, 250), *s,
                  2);
        }
        auto l = low("cars\\" + d.model + "_l.obj", "Cars\\" + d.model.substr(0, 3) + "_l.rle",
                     ("Cars\\" + d.model + ".02.p").c_str());
        shoot(sheet, 13, scene, sky.get(), viewer::orbit(35, 12, 250), *l, 1);  // low detail
        keep(sheet, "gallery_paints_" + d.model + ".png");
    }
}

TEST_F(VehicleGallery, RiderPoses) {
    auto sky = viewer::skyTexture();
    Scene scene;
    viewer::Sheet sheet(8, 2);
    // The name and the index 10 must belong to the same catalogue vehicle.
    auto s = high("Hellkat", -1, 1, false, 0, 10);
    ASSERT_TRUE(s->rider);
    // Riding, leaning, foot down, tucked: on the bike.
    for (int p = 0; p < 5; ++p) {
        pose(*s, p, p, 0);
        shoot(sheet, p, scene, sky.get(), viewer::orbit(p == 1 || p == 2 ? 180 : 60, 10, 130, 30),
              *s, 2);
    }
    // Thrown: the race pitches the rider a quarter turn and spins it half round
    // about a point 20 behind its origin as the crash goes on (A from 0 to 1).
    for (int p = 5; p < vehicle::kRiderPoses; ++p) {
        pose(*s, p, p, 0);
        // Fixed point, with 4096 for 1. Pose 5 gives 900, and from pose 9 on the value would pass
        // 4096 and is held there.
        const int32_t a = std::min(4096, (p - 4) * 900);
        Matrix34 m;
        // The two translations enclose the rotations and put the turning point at 20; without them
        // the rider would turn about its own origin. A full turn is 2048 units, so pose 5 pitches
        // by -112 and spins by -225.
        m.translateLocal(0, 0, 20);
        m.rotateX(-512 * a / 4096);
        m.rotateY(-1024 * a / 4096);
        m.translateLocal(0, 0, -20);
        // Calls render() directly because shoot() has no way to give the rider its own place and
        // matrix. m is passed by address and must outlive the call.
        viewer::render(scene, sky.get(), viewer::orbit(70, 25, 200, 10),
                       {{s->mesh(), 2, Vec3(), 0}, {s->rider, 1, Vec3(-60, 0, 40), 0, &m}},
                       s->envTable());
        sheet.put(p, scene.rasterizer->colourBuffer);
    }
    keep(sheet, "gallery_rider.png");
}

TEST_F(VehicleGallery, PursuersAndTraffic) {
    auto sky = viewer::skyTexture();
    Scene scene;
    {
        viewer::Sheet sheet(4, 2);
        const char* mesh[4] = {"police_l", "Pomoto_l", "cop_l", "aircop_l"};
        // The first three letters of the mesh name, in the same order as mesh.
        const char* tex[4] = {"pol_l", "Pom_l", "cop_l", "air_l"};
        for (int i = 0; i < 4; ++i) {
            auto s = low(std::string("cars\\") + mesh[i] + ".obj",
                         std::string("Cars\\") + tex[i] + ".rle", nullptr);
            ASSERT_GT(s->object.model->faceCount, 0) << mesh[i];
            // The bike is viewed from nearer and the helicopter from about twice as far as the two
            // cars.
            const double dist = i == 1 ? 170 : i == 3 ? 520 : 260;
            shoot(sheet, i, scene, sky.get(), viewer::orbit(35, 12, dist, i == 3 ? 40 : 25), *s, 1);
            shoot(sheet, 4 + i, scene, sky.get(), viewer::orbit(150, 18, dist, i == 3 ? 40 : 25),
                  *s, 1);
        }
        keep(sheet, "gallery_pursuers.png");
    }
    const auto& traffic = vehicle::trafficVehicles();
    // Four vehicles to a sheet, one view above the other; the last sheet may be part empty.
    // Traffic that spills onto a new sheet needs a new entry in lookedAt().
    for (size_t first = 0; first < traffic.size(); first += 4) {
        viewer::Sheet sheet(4, 2);
        for (size_t i = first; i < traffic.size() && i < first + 4; ++i) {
            // Built here and not by low(), which passes other flags to Texture; these are the ones
            // VehicleDataTest uses for traffic.
            auto s = std::make_unique<Shown>();
            const std::string base = std::string("trafic\\") + traffic[i].name;
            s->t[0] = std::make_unique<Texture>((base + ".rle").c_str(), false, nullptr, true);
            Texture* list[1] = {s->t[0].get()};
            s->object.loadModel((base + ".obj").c_str(), list, 1, true);
            ASSERT_GT(s->object.model->faceCount, 0) << base;
            // Kind 0 is viewed from 270; the other kinds, which have larger face budgets in
            // VehicleDataTest, from 560.
            const double dist = traffic[i].kind == 0 ? 270 : 560;
            shoot(sheet, int(i - first), scene, sky.get(), viewer::orbit(35, 12, dist, 30), *s, 1);
            shoot(sheet, int(i - first) + 4, scene, sky.get(), viewer::orbit(150, 18, dist, 30), *s,
                  1);
        }
        keep(sheet, "gallery_traffic_" + std::to_string(first / 4) + ".png");
    }
}

// The car loader over hand-made files (each edge case of the loading steps), and
// the car's rules: mass, hit and crash thresholds, orientation, names, tints.
#include "world/Car.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/TestDataFolder.h"
#include "tools/BarWriter.h"
#include "tools/CarFileWriter.h"
#include "tools/ObjWriter.h"
#include "tools/RcWriter.h"
#include "tools/TextureWriter.h"
#include "tools/TuningCfgWriter.h"
#include "tools/gen/CarBody.h"
#include "tools/gen/CarDesign.h"
#include "world/CrashAnimation.h"

namespace {

// Plain colours of the hand-made textures (RGB565, exact in the file form).
// Green's lowest bit has no place in the file form: the colours keep it clear.
constexpr uint16_t kStored = 0x8410, kDay = 0x07C0, kNight = 0x001F, kDetail = 0x4208;
constexpr uint16_t kLow = 0xF800, kKit = 0xFFC0, kKitLow = 0x07DF;

// The texels are stored directly, without a palette, which keeps these textures apart from the
// paletted ones that a paint file can recolour.
std::vector<uint8_t> plain(int w, int h, uint16_t colour) {
    return writeRleTexels(std::vector<uint16_t>(size_t(w) * h, colour), w, h);
}

// A 16-entry palette texture (every texel entry 1) and the palette files that repaint it.
std::vector<uint8_t> paletted(int w, int h, uint16_t colour) {
    // Entry 1 is the one the texels use, so a repaint shows only if a palette file changes that
    // entry. The other fifteen entries share a filler colour that no test expects, and a wrong
    // index would show up as that filler.
    IndexedImage img;
    img.width = w, img.height = h;
    img.palette.assign(16, rle::texelToPaletteEntry(0x0841));
    img.palette[1] = rle::texelToPaletteEntry(colour);
    img.indices.assign(size_t(w) * h, 1);
    return writeRle(img);
}
// Uses the same filler as paletted() and differs from it in entry 1 alone, so after a repaint the
// first texel tells which palette file was applied.
std::vector<uint8_t> paletteFile(uint16_t colour) {
    std::vector<uint16_t> e(16, rle::texelToPaletteEntry(0x0841));
    e[1] = rle::texelToPaletteEntry(colour);
    return writePaletteFile(e);
}

// The model: a body face (mode 0), a detail face (mode 2) and two wheels whose outer
// faces are 24 vertices with their treads (modes 1 and 3); lights and contacts.
std::vector<uint8_t> miniMesh(float bodyY) {
    using namespace vehicle;
    // Only one half of the car is built here; the export adds the mirrored twin. One quad
    // therefore ends as 4 triangles and one triangle as 2, which are the face counts the tests
    // expect.
    HalfMesh m;
    BodyShape s;
    s.front = {-40, 12, 6, 24};
    s.rear = {44, 13, 6, 24};
    s.wells = false;
    addWheels(m, s, false, 0);
    // bodyY is the mesh's signature. It is also the height of the third light point below, which
    // the tests read back through modelExtras[4]: 30 is mini, 31 mini_l, 32 min_t0 and 33 min_t0l.
    const int a = m.add({6, bodyY, -50}), b = m.add({6, bodyY, 50}), c = m.add({24, bodyY, 50}),
              d = m.add({24, bodyY, -50});
    m.quad(a, b, c, d, kTagRoof);
    const int e = m.add({20, 10, -10}), f = m.add({20, 20, -10}), g = m.add({20, 20, 10});
    // The last argument puts this triangle on the second atlas sheet, so it asks for the second
    // body texture and is left untextured when the car names only one.
    m.tri(e, f, g, kTagSide, 1);
    setLightExtras(m, {10, 15, -50}, {10, 15, 50}, {0, bodyY, 0});
    Atlas atlas;
    atlas.add({View::Side, 0, -60, 60, 0, 40, 0, 176, 0, 40});
    atlas.add({View::Side, 1, -60, 60, 0, 40, 0, 128, 0, 32});
    for (int& v : atlas.main) v = 0;
    return writeObj(exportObj(m, atlas, Layout::High));
}

// The order of both lists matters. Body textures come from the second and third names; no texture
// called x exists in the archive. The meshes are the stock body, its low detail form, kit 0 and
// the low detail form of kit 0.
CarFile miniFile(std::vector<std::string> textures = {"x", "mini", "mini2"},
                 std::vector<std::string> meshes = {"mini", "mini_l", "min_t0", "min_t0l"}) {
    CarFile f;
    // In each row the first number is the top speed, the second the range and the last an angle in
    // degrees for the turn rate. The tests derive their expected values from these, for example 72
    // * 100 / 144 = 50 for gear 1.
    f.gears = {{0, 50, 800, 1000, 45},
               {72, 100, 900, 3000, 40},
               {144, 200, 1000, 4000, 30},
               {288, 400, 1200, 5000, 20}};
    f.speedScale = 256;
    f.brakeRate = 200;
    f.coastRate = 10;
    f.steeringRate = 50;
    f.handlingRate = 25;
    f.textureNames = std::move(textures);
    for (const std::string& m : meshes) f.meshes.push_back({m, 1});
    for (int i = 0; i < 4; ++i) f.bodyMotion[i] = uint16_t(1000 * (i + 1));
    // 60000 fits only an unsigned 16-bit value, and a rise of 36 per cent takes it to 81600, past
    // 65535. It thus tests both the sign on loading and the saturation on tuning.
    f.bodyMotion[3] = 60000;
    // Gives -3, 7, 17, 27 and so on: entry 0 checks that a negative value survives, and entry 3
    // that 27 is scaled by 3/4 to 20.
    for (int i = 0; i < 9; ++i) f.camera[i] = int16_t(10 * i - 3);
    f.launchMargin = 7;
    f.shiftDelay = 3;
    return f;
}

// Part 0: +20 top speed, +10 acceleration, +30 braking, -50 power; parts 1..3: +127 acceleration.
std::vector<uint8_t> tuningFile() {
    TuningConfig c;
    for (int i = 0; i < kTuningPartCount; ++i) {
        TuningPart p;
        p.name = "p" + std::to_string(i);
        if (i == 0) p.topSpeed = 20, p.acceleration = 10, p.braking = 30, p.power = -50;
        // Three such parts add 381 to the acceleration, enough to drive the scaled gear ranges
        // below zero and reach their lower limit.
        if (i >= 1 && i <= 3) p.acceleration = 127;
        c.parts.push_back(p);
    }
    c.groups = {{0, 1, 2, 3}};
    return writeTuningConfig(c);
}

class CarFiles : public ::testing::Test {
  protected:
    // Builds the whole archive in memory and writes it before each test, so a test may change
    // files freely without affecting the next one.
    void SetUp() override {
        RcEntries rc;
        rc.ints = {{"weight", 1700}};
        rc.texts = {{"sticker1", "mini_v1"}, {"wheelfile0", "wa"}, {"palette1", "#fff"}};
        std::vector<uint8_t> env;
        // Each word holds its own index, low byte first, so a loaded entry reveals which source
        // word it came from. The 600 words are fewer than the loader's table takes, which tests
        // the zero fill.
        for (uint16_t w = 0; w < 600; ++w)
            env.push_back(uint8_t(w)), env.push_back(uint8_t(w >> 8));
        // Vinyl: weight 31 in the left half, 0 (but present) in the right half of row 0,
        // nothing elsewhere.
        std::vector<uint16_t> vinyl(64 * 32, 0);
        // 0x0040 is not zero but has its low five bits clear: the texel counts as present while
        // its weight is 0. This separates a vinyl texel without effect from an empty one.
        for (int x = 0; x < 64; ++x) vinyl[x] = x < 32 ? 31 : 0x0040;
        // Keep mini.cfg as the first entry, because the tuning test replaces files[0] to change
        // the brake rate.
        files = {
            {"cars\\mini.cfg", writeCarFile(miniFile())},
            {"cars\\two.cfg", writeCarFile(miniFile({"x", "mini"}))},
            {"cars\\many.cfg", writeCarFile(miniFile(std::vector<std::string>(16, "mini")))},
            {"cars\\one.cfg", writeCarFile(miniFile({"x", "mini", "mini2"}, {"mini"}))},
            {"cars\\nowheel.cfg", writeCarFile(miniFile())},
            {"cars\\cut.cfg", std::vector<uint8_t>(20, 4)},
            {"cars\\mini.obj", miniMesh(30)},
            {"cars\\mini_l.obj", miniMesh(31)},
            {"cars\\min_t0.obj", miniMesh(32)},
            {"cars\\min_t0l.obj", miniMesh(33)},
            {"Cars\\mini.rle", paletted(64, 32, kStored)},
            {"Cars\\mini2.rle", plain(64, 32, kDetail)},
            {"Cars\\min_l.rle", paletted(32, 32, kLow)},
            {"Cars\\min_t01.rle", paletted(64, 32, kKit)},
            {"Cars\\min_t02.rle", plain(64, 32, kDetail)},
            {"Cars\\min_t0l.rle", paletted(32, 32, kKitLow)},
            {"Cars\\mini.01.p", paletteFile(kDay)},
            {"Cars\\mini.01n.p", paletteFile(kNight)},
            {"Cars\\mini.02.p", paletteFile(kDay)},
            {"Cars\\mini_env.tab", env},
            {"Cars\\mini_v1.rle", writeRleTexels(vinyl, 64, 32)},
            {"Cars\\mini.rc", writeCarDescription(rc)},
            {"game\\tuning.cfg", tuningFile()},
        };
        // The colour encodes both the wheel set and the frame: 0x1000 + frame for the wheel the
        // description names, 0x2000 + frame for the fallback. A single texel then shows which file
        // was loaded.
        for (int fr = 0; fr < 3; ++fr) {
            files.push_back(
                {"Cars\\w_wa" + std::to_string(fr) + ".rle", plain(64, 64, uint16_t(0x1000 + fr))});
            files.push_back({"Cars\\W_bad" + std::to_string(fr) + ".rle",
                             plain(64, 64, uint16_t(0x2000 + fr))});
        }
        write();
    }
    // Rebuilds the archive from the current list. A test that edits files must call this before
    // make(), or the car still loads from the old archive.
    void write() { data.put("main.bar", writeBar(files)); }
    // Creates a car through the real loader, without a Game. The defaults are a stock, high
    // detail, day car in paint 1; the result is null when the car file gives no car.
    std::unique_ptr<Car> make(const std::string& file,
                              std::function<void(Car::Params&)> edit = nullptr,
                              const char* model = "mini") {
        // The parameters hold only a pointer to this text, so it is kept in a member and stays
        // valid after the call, until the next make() replaces it.
        path = "cars\\" + file + ".cfg";
        Car::Params p;
        p.modelName = model;
        p.carFilePath = path.c_str();
        p.paint = 1;
        p.startSegment = 7;
        p.position = Vec3(100, 20, -300);
        // The edit runs after the defaults are set, so a test can override each of them.
        if (edit) edit(p);
        return Car::create(nullptr, p);
    }
    TestDataFolder data{TestDataFolder::kEmpty};
    std::vector<BarInput> files;
    std::string path;
};

// Returns 0 for a missing texture and for one without pixels as well as for a cleared texel. A
// test that expects 0 must show separately that the texture exists if that matters.
uint16_t firstTexel(const Texture* t) {
    return t && t->pixels ? t->pixels[0] : 0;
}

}  // namespace

TEST_F(CarFiles, BuildsAHighDetailCarStepByStep) {
    auto car = make("mini");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->modelName, "mini");
    // Body textures doubled in height; the first in the paint; the wheels of wheel file 0.
    ASSERT_TRUE(car->bodyTextures[0]);
    // The file has 32 rows, so 64 shows the doubling.
    EXPECT_EQ(car->bodyTextures[0]->height, 64);
    // The texture was stored in kStored; reading kDay proves that mini.01.p replaced its palette.
    EXPECT_EQ(firstTexel(car->bodyTextures[0].get()), kDay);
    EXPECT_EQ(firstTexel(car->bodyTextures[1].get()), kDetail);
    for (int fr = 0; fr < 3; ++fr) EXPECT_EQ(firstTexel(car->wheelTextures[fr].get()), 0x1000 + fr);
    // The mapping modes pick body 0, wheel frame 0, body 1 and wheel frame 1.
    int modes[4] = {};
    // Counts the faces by the texture they point to. The four textures are distinct objects, so a
    // face adds to at most one counter.
    for (int i = 0; i < car->model->faceCount; ++i) {
        const Texture* t = car->model->faces[i].texture;
        for (int k = 0; k < 4; ++k)
            modes[k] += t == (k == 0   ? car->bodyTextures[0].get()
                              : k == 1 ? car->wheelTextures[0].get()
                              : k == 2 ? car->bodyTextures[1].get()
                                       : car->wheelTextures[1].get());
    }
    EXPECT_EQ(modes[0], 4);
    // The half mesh has two wheels and its mirror two more, so each wheel has 4 outer triangles
    // here and 12 tread triangles in the next count but one.
    EXPECT_EQ(modes[1], 16);
    EXPECT_EQ(modes[2], 2);
    EXPECT_EQ(modes[3], 48);
    // The wheel faces and their 24 vertices, sorted front to back, with rest values.
    EXPECT_EQ(car->animateWheels, 1);
    int faces = 0;
    // Unused slots are null, so the count covers just the faces found: the same 16 that use wheel
    // frame 0.
    for (Face* f : car->wheelFaces) faces += f != nullptr;
    EXPECT_EQ(faces, 16);
    for (int k = 0; k < 24; ++k) {
        ASSERT_GE(car->wheelVertices[k], 0);
        const Vertex& v = car->model->vertices[car->wheelVertices[k]];
        // Compares each vertex with the one before it; equal depths are allowed, as the vertices
        // of one wheel can share a z.
        if (k) {
            EXPECT_LE(car->model->vertices[car->wheelVertices[k - 1]].objectZ, v.objectZ);
        }
        EXPECT_EQ(car->wheelRestX[k], v.objectX);
        EXPECT_EQ(car->wheelRestY[k], v.objectY);
    }
    // The slots past the 24 vertices hold -1, the mark for no vertex, since 0 is a valid index.
    for (int k = 24; k < Car::kWheelFaceSlots; ++k) EXPECT_EQ(car->wheelVertices[k], -1);
    // The reflection table: the 600 words of the short file, the rest zero, mirrored below.
    EXPECT_EQ(car->envTable[0], 0);
    EXPECT_EQ(car->envTable[599], 599);
    EXPECT_EQ(car->envTable[600], 0);
    EXPECT_EQ(car->envTable[255 * 256 + 1], 1 - 2 * 1 + 239);
    EXPECT_EQ(car->envTable[(255 - 2) * 256 + 0], 512 - 2 * (512 % 240) + 239);
    // Gears in internal units; rates; camera and body values; the start.
    EXPECT_EQ(car->topGear, 3);
    EXPECT_EQ(car->gears[1].topSpeed, 72 * 100 / 144);
    EXPECT_EQ(car->gears[2].range, 200 * 256 / 100);
    // 45 degrees is 256 of the 2048 units in a full turn, and a sixteenth of that is 16.
    EXPECT_EQ(car->gears[0].turnRate, (45 * 2048 / 360) / 16);
    EXPECT_EQ(car->topSpeed, 200);
    EXPECT_EQ(car->ratedTopSpeed, 288);
    // Gear 1's top speed over its range in 16.16 fixed point, doubled: 4718592 / 100 = 47185, then
    // 94370. It uses the file's 72 and 100, not the converted values.
    EXPECT_EQ(car->gearOneRatio, ((72 << 16) / 100) * 2);
    // A rate of 50 per cent becomes 2048 because 4096 stands for one; the handling of 25 per cent
    // below becomes 1024 in the same way.
    EXPECT_EQ(car->steerRate, 2048);
    EXPECT_EQ(car->handling, 1024);
    EXPECT_EQ(car->brakeRate, 200);
    EXPECT_EQ(car->cameraParams[3], 27 * 3 / 4);
    EXPECT_EQ(car->cameraParams[0], -3);
    EXPECT_EQ(car->bodyMotion[3], 60000);
    EXPECT_EQ(car->shiftDelay, 3);
    EXPECT_EQ(car->launchMargin, 7);
    EXPECT_EQ(car->segment, 7);
    EXPECT_EQ(car->groundSegment, 7);
    EXPECT_EQ(car->position, Vec3(100, 20, -300));
    EXPECT_EQ(car->prevPosition, car->position);
    EXPECT_EQ(car->roadHeight, 20);
    EXPECT_EQ(car->alongFraction, 4095);
    EXPECT_EQ(car->nearSide, 1);
    EXPECT_EQ(car->contactWord, 0x200);
    EXPECT_EQ(car->grip, 0x100000);
    EXPECT_EQ(car->enginePitch, 1000);
    EXPECT_EQ(car->nitroReserve, 768);
    EXPECT_EQ(car->nitroRate, 256);
    EXPECT_EQ(car->gear, 1);
    EXPECT_EQ(car->slowSpeed, 27);
    EXPECT_EQ(car->launchSpeed, 48);
    EXPECT_EQ(car->gridSkill, 0);  // no Game, no AI record
    EXPECT_EQ(car->flags, 0u);
    EXPECT_EQ(car->hasLowDetail, 1);
    // The unturned car faces negative z with a length of 4096, which agrees with the mesh having
    // its front lights at z = -50.
    EXPECT_EQ(car->forward, Vec3(0, 0, -4096));
    // Extras from the file, twins by the mirror.
    const Vertex* v = car->model->vertices.get();
    EXPECT_EQ(v[car->modelExtras[0]].objectZ, -50);
    EXPECT_EQ(v[car->modelExtras[1]].objectX, -10);
    EXPECT_EQ(v[car->modelExtras[8]].objectZ, 44);
    // The garage's slots.
    EXPECT_EQ(car->textureSlot(1), car->bodyTextures[1].get());
    // The slots run through the two body textures and then the three wheel frames, so slot 4 is
    // frame 2 and slot 5 is past the end and gives null.
    EXPECT_EQ(car->textureSlot(4), car->wheelTextures[2].get());
    EXPECT_EQ(car->textureSlot(5), nullptr);
}

TEST_F(CarFiles, LoadingEdgeCases) {
    // One row is one rule of the loader: the car file to load, a change to the parameters (null
    // keeps the defaults) and the check on the finished car.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Car::Params&)> edit;
        std::function<void(const Car&)> check;
    } cases[] = {
        {"night prefers the night paint", "mini", [](Car::Params& p) { p.night = true; },
         [](const Car& c) { EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kNight); }},
        {"night falls back to the day paint", "mini",
         [](Car::Params& p) {
             p.night = true;
             // Paint 2 has a day palette but no night one, while paint 1 has both; that is what
             // forces the fallback.
             p.paint = 2;
         },
         [](const Car& c) { EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kDay); }},
        {"no paint file: as stored", "mini", [](Car::Params& p) { p.paint = 3; },
         [](const Car& c) { EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kStored); }},
        {"paint 0 is paint 1", "mini", [](Car::Params& p) { p.paint = 0; },
         [](const Car& c) { EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kDay); }},
        {"a kit's first texture takes the paint", "mini", [](Car::Params& p) { p.body = 0; },
         [](const Car& c) {
             // The kit texture min_t01 is stored in kKit, so kDay here means the car's own palette
             // file was applied to the kit's texture too.
             EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kDay);
             EXPECT_EQ(c.model->vertices[c.modelExtras[4]].objectY, 32);
         }},
        {"a kit the file lacks is stock", "mini", [](Car::Params& p) { p.body = 1; },
         [](const Car& c) { EXPECT_EQ(c.model->vertices[c.modelExtras[4]].objectY, 30); }},
        {"low detail: three letters of mesh 1, painted", "mini",
         [](Car::Params& p) { p.lowDetail = true; },
         [](const Car& c) {
             // The texture is min_l.rle, stored in kLow and repainted by mini.01.p, so the paint
             // uses the full model name although the texture name uses three letters.
             EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kDay);
             EXPECT_EQ(c.bodyTextures[0]->height, 32);  // as stored
             EXPECT_EQ(c.model->vertices[c.modelExtras[4]].objectY, 31);
             EXPECT_EQ(c.animateWheels, 0);
             EXPECT_FALSE(c.wheelTextures[0]);
         }},
        {"low detail of a kit: its own texture, unpainted", "mini",
         [](Car::Params& p) {
             p.lowDetail = true;
             p.body = 0;
         },
         [](const Car& c) {
             // Paint 1 is still selected, yet the stored colour remains, unlike the stock low
             // detail texture above.
             EXPECT_EQ(firstTexel(c.bodyTextures[0].get()), kKitLow);
             EXPECT_EQ(c.model->vertices[c.modelExtras[4]].objectY, 33);
         }},
        {"low detail without its mesh uses mesh 0", "one",
         [](Car::Params& p) { p.lowDetail = true; },
         [](const Car& c) {
             EXPECT_EQ(c.hasLowDetail, 0);
             EXPECT_EQ(c.model->vertices[c.modelExtras[4]].objectY, 30);
         }},
        {"two texture names: mode 2 faces have no texture", "two", nullptr,
         [](const Car& c) {
             EXPECT_FALSE(c.bodyTextures[1]);
             int untextured = 0;
             for (int i = 0; i < c.model->faceCount; ++i)
                 untextured += c.model->faces[i].texture == nullptr;
             // The two faces are the detail triangle and its mirrored twin.
             EXPECT_EQ(untextured, 2);
         }},
        {"sixteen texture names: two bodies load, the second is dropped", "many", nullptr,
         [](const Car& c) {
             EXPECT_TRUE(c.bodyTextures[0]);
             EXPECT_FALSE(c.bodyTextures[1]);
         }},
        {"an inactive pursuer waits behind its start", "mini",
         [](Car::Params& p) { p.active = false; },
         [](const Car& c) {
             EXPECT_EQ(c.flags & kCarInactive, kCarInactive);
             EXPECT_EQ(c.shadowOffset, 6);
         }},
    };
    for (const Case& k : cases) {
        // Names the row in a failure message, since the rows share the same assertion lines.
        SCOPED_TRACE(k.what);
        auto car = make(k.file, k.edit);
        ASSERT_TRUE(car);
        k.check(*car);
    }
    // A wheel file that is missing falls back to the bad wheel; no description, no wheel.
    auto bad = make("mini", nullptr, "nodesc");
    ASSERT_TRUE(bad);
    EXPECT_EQ(firstTexel(bad->wheelTextures[0].get()), 0x2000);
    EXPECT_EQ(bad->properties->getInt("weight"), 0);
    // Files that give no car.
    EXPECT_FALSE(make("none"));
    EXPECT_FALSE(make("cut"));
}

TEST_F(CarFiles, TuningScalesTheTopGearAndSaturates) {
    CarSetup setup;
    setup.parts[0] = kPartFitted;
    auto car = make("mini", [&](Car::Params& p) { p.setup = &setup; });
    ASSERT_TRUE(car);
    // s1 = 20 x 25 / 100 = 5, s2 = 10 x 38 / 100 = 3, s3 = 30 x 67 / 100 = 20, s4 = -50 x 72 / 100
    // = -36.
    EXPECT_EQ(car->gears[3].topSpeed, (288 * 105 / 100) * 100 / 144);
    EXPECT_EQ(car->gears[2].topSpeed, 144 * 100 / 144);  // only the last gear
    EXPECT_EQ(car->ratedTopSpeed, 288 * 105 / 100);
    // Acceleration shortens the range: 100 becomes 97, then 97 * 256 / 100 = 248.
    EXPECT_EQ(car->gears[1].range, (100 * 97 / 100) * 256 / 100);
    EXPECT_EQ(car->gears[0].range, 50 * 256 / 100);  // gear 0 keeps its range
    // Braking raises both rates by 20 per cent, so 200 becomes 240 and the coast rate of 10
    // becomes 12.
    EXPECT_EQ(car->brakeRate, 240);
    EXPECT_EQ(car->coastRate, 12);
    // The power change enters with its sign reversed: -36 raises the value by 36 per cent, from
    // 1000 to 1360.
    EXPECT_EQ(car->bodyMotion[0], 1360);
    EXPECT_EQ(car->bodyMotion[3], 65535);                  // saturated, not wrapped
    EXPECT_EQ(car->gearOneRatio, ((72 << 16) / 100) * 2);  // from the file's values
    EXPECT_EQ(car->steerRate, 2048);
    // No part fitted: only the companion's bonus, 15 x 25 / 100 = 3 per cent.
    CarSetup none;
    auto bonus = make("mini", [&](Car::Params& p) {
        p.setup = &none;
        p.topSpeedBonus = true;
    });
    // 288 becomes 296 and then 205. The bonus touches the top speed alone, so the range and the
    // brake rate below keep their untuned values.
    EXPECT_EQ(bonus->gears[3].topSpeed, (288 * 103 / 100) * 100 / 144);
    EXPECT_EQ(bonus->gears[1].range, 100 * 256 / 100);
    EXPECT_EQ(bonus->brakeRate, 200);
    // Braking past 255 and ranges past zero: kept to 255 and 1.
    CarSetup strong;
    for (int i = 0; i < 4; ++i) strong.parts[i] = kPartFitted;  // s2 = (10 + 381) x 38 / 100 = 148
    files[0] = {"cars\\mini.cfg", [] {
                    CarFile f = miniFile();
                    // 250 raised by 20 per cent is 300, which passes the limit of 255; the usual
                    // 200 would only reach 240.
                    f.brakeRate = 250;
                    return writeCarFile(f);
                }()};
    write();
    auto saturated = make("mini", [&](Car::Params& p) { p.setup = &strong; });
    EXPECT_EQ(saturated->brakeRate, 255);
    // 100 - 148 is negative, so the scaled range is held at 1 before the conversion, which leaves
    // 1 * 256 / 100 = 2 rather than zero.
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(saturated->gears[g].range, 1 * 256 / 100) << g;
}

TEST_F(CarFiles, VinylBlendsOverThePaintAndSilhouetteClears) {
    // Model 2 vinyl 1 has the tint 0: a full weight turns the texel black, kept as 1.
    CarSetup setup;
    setup.model = 2;
    setup.vinyl = 1;
    auto black = make("mini", [&](Car::Params& p) {
        p.setup = &setup;
        p.paint = 1;
    });
    ASSERT_TRUE(black);
    const Texture& b = *black->bodyTextures[0];
    // Black would be 0, the value a cleared texel has, so the blend stores 1 and the texel stays
    // distinct from an empty one.
    EXPECT_EQ(b.pixels[0], 1);              // weight 31 of tint 0
    EXPECT_EQ(b.pixels[40], kDay);          // weight 0 keeps the body
    // Row 1 comes from source row 0 after the doubling, so it carries the vinyl; row 2 comes from
    // source row 1, which is empty.
    EXPECT_EQ(b.pixels[1 * 64 + 3], 1);     // the vinyl is doubled in height too
    EXPECT_EQ(b.pixels[2 * 64 + 3], kDay);  // no vinyl there
    // Model 1 vinyl 1: white, R' = 30, G' = 60, B' = 30.
    setup.model = 1;
    auto white = make("mini", [&](Car::Params& p) { p.setup = &setup; });
    // Even the full weight gives the tint only 31/32 of its strength: 30 becomes 29 and 60 becomes
    // 58. The body adds nothing at this weight.
    const uint16_t g =
        static_cast<uint16_t>((30 * 31 >> 5) << 11 | (60 * 31 >> 5) << 5 | (30 * 31 >> 5));
    EXPECT_EQ(white->bodyTextures[0]->pixels[0], g);
    // A silhouette clears all four textures of the model.
    setup.silhouette = 1;
    auto ghost = make("mini", [&](Car::Params& p) { p.setup = &setup; });
    for (const Texture* t : {ghost->bodyTextures[0].get(), ghost->bodyTextures[1].get(),
                             ghost->wheelTextures[0].get(), ghost->wheelTextures[1].get()})
        EXPECT_EQ(firstTexel(t), 0);
    EXPECT_NE(firstTexel(ghost->wheelTextures[2].get()), 0);  // frame 2 is not in the model's list
}

TEST_F(CarFiles, WheelFacesOnlyWithWheelFrameZero) {
    // Without any wheel texture every untextured face would match a null frame 0.
    for (auto it = files.begin(); it != files.end();)
        it = it->name.find("Cars\\w_") == 0 || it->name.find("Cars\\W_") == 0 ? files.erase(it)
                                                                              : it + 1;
    write();
    auto car = make("mini");
    ASSERT_TRUE(car);
    // The texture object exists but holds no pixels, so a test of the pointer alone would take the
    // wheel for loaded.
    EXPECT_FALSE(car->wheelTextures[0]->pixels);
    for (Face* f : car->wheelFaces) EXPECT_EQ(f, nullptr);
    EXPECT_EQ(car->wheelVertices[0], -1);
}

namespace {

// A car without files: rules only.
std::unique_ptr<Car> bare(const char* model = "x", uint32_t flags = 0) {
    CarFile f;
    f.gears = {{0, 10, 0, 0, 0}, {100, 10, 0, 0, 0}};
    Car::Params p;
    p.modelName = model;
    p.lowDetail = true;
    auto c = std::make_unique<Car>(nullptr, p, f);
    // The flags are added to those the constructor sets from the model name, such as the motorbike
    // flag; assigning them would lose it.
    c->flags |= flags;
    return c;
}

}  // namespace

TEST(CarRules, MassByKindBoostAndCrash) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto player = bare("x", kCarPlayer);
    EXPECT_EQ(player->mass(), 1500 + 1500);
    const int32_t d[3] = {298, 341, 384};
    player->boostTimer = 5;
    for (int level = 0; level < 3; ++level) {
        player->nitroLevel = level;
        // The boost scales only the player's own 1500, not the added base: the levels give 3246,
        // 3498 and 3750.
        EXPECT_EQ(player->mass(), 1500 + 1500 * d[level] / 256) << level;
    }
    player->boostTimer = 0;  // a level without a running boost counts as none
    EXPECT_EQ(player->mass(), 3000);
    auto other = bare();
    other->boostTimer = 5, other->nitroLevel = 2;
    EXPECT_EQ(other->mass(), 1500);  // others are not weighed by their boost
    // Frame 0 already counts as a tumble, so code that asks whether a car is crashing must not
    // treat 0 as no crash.
    other->crashFrame = 0;
    EXPECT_EQ(other->mass(), 750);  // half in a tumble
    auto bike = bare("Hellkat");
    EXPECT_EQ(bike->flags & kCarMotorbike, kCarMotorbike);
    EXPECT_EQ(bike->mass(), 500);
    auto heavy = bare("Ram");
    EXPECT_EQ(heavy->mass(), 2500);
    // Computer police: 2000, 3000 when heavy, never more than the target less its base.
    auto cop = bare();
    cop->police = 1, cop->policeUnit = kPolicePatrolCar;
    EXPECT_EQ(cop->mass(), 2000);
    cop->heavy = 1;
    EXPECT_EQ(cop->mass(), 3000);
    cop->chaseTarget = bike.get();
    // The limit may go below zero: a target of 500 gives -1000. Code that uses the mass has to
    // expect a negative value here.
    EXPECT_EQ(cop->mass(), 500 - 1500);
    cop->chaseTarget = player.get();
    // The target's 3000 less 1500 is below the heavy police car's own 3000, so the limit decides.
    EXPECT_EQ(cop->mass(), 3000 - 1500);
    EXPECT_EQ(bike->bounceFactor(), 1024);
    EXPECT_EQ(cop->bounceFactor(), 2048);
}

TEST(CarRules, HitAndCrashThresholds) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto player = bare("x", kCarPlayer);
    auto other = bare();
    auto cop = bare();
    cop->police = 1;
    const int N = WorldObject::kNever;
    // One row gives a kind of car and its two thresholds, against another car and against a wall;
    // kNever marks a threshold that no hit reaches.
    struct Impact {
        int32_t unit;
        bool police, playerCar;
        int32_t car, wall;
    } impacts[] = {
        {0, false, true, 40, 80},
        {0, false, false, 20, 100},
        {kPoliceMotorbike, true, false, 20, N},
        {kPoliceCopCar, true, false, 40, N},
        {kPolicePatrolCar, true, false, 30, N},
        {kPolicePatrolCar, true, true, 40, 80},
    };
    for (const Impact& i : impacts) {
        auto c = bare("x", i.playerCar ? uint32_t{kCarPlayer} : 0u);
        c->police = i.police, c->policeUnit = i.unit;
        // The argument selects the kind of obstacle: true is a car, false a wall. The last row
        // shows that a player in a police car keeps the player's values.
        EXPECT_EQ(c->impactThreshold(true), i.car) << i.unit;
        EXPECT_EQ(c->impactThreshold(false), i.wall) << i.unit;
    }
    // crashThreshold(A = other, flags) of B = this.
    struct Case {
        const char* what;
        Car* b;
        Car* a;
        int32_t flags;
        int32_t expect;
    } cases[] = {
        {"side hit", other.get(), player.get(), 0, 70},
        {"head-on", other.get(), player.get(), 0x100, 60},
        {"B touches a wall", other.get(), player.get(), 0x2, N},
        {"B lacks side code 1", other.get(), player.get(), 0x1, N},
        {"rear impact", other.get(), player.get(), 0x200, N},
        {"B is a computer police car", cop.get(), player.get(), 0, N},
        {"A is police chasing someone else", player.get(), cop.get(), 0, N},
    };
    // The rows share three cars, so they must run before the lines below give the police car a
    // target and the player a boost.
    for (const Case& c : cases) EXPECT_EQ(c.b->crashThreshold(*c.a, c.flags), c.expect) << c.what;
    cop->chaseTarget = player.get();
    // Same pair as the last row, but the police car now chases this player, and the value changes
    // from kNever to the ordinary 70.
    EXPECT_EQ(player->crashThreshold(*cop, 0), 70);
    // The player boosting at level 2 shrugs off hits and crashes others sooner.
    player->boostTimer = 3, player->nitroLevel = 2;
    EXPECT_EQ(other->crashThreshold(*player, 0), N);       // wA, B not heavy
    EXPECT_EQ(player->crashThreshold(*other, 0), 30);      // wB
    EXPECT_EQ(player->crashThreshold(*other, 0x100), 0);   // wB head-on
    EXPECT_EQ(player->crashThreshold(*other, 0x200), 30);  // a rear impact counts with wB
    auto heavy = bare("Ram");
    EXPECT_EQ(heavy->crashThreshold(*player, 0), 40);  // h: the heavy one holds
    player->boostTimer = 0;
    EXPECT_EQ(heavy->crashThreshold(*player, 0x100), 0);
    // A tumbling car is never crashed again.
    other->crashFrame = 3;
    EXPECT_EQ(other->crashThreshold(*player, 0), N);
    // Hits: inactive, hanging, held, high above the road, the helicopter.
    auto h = bare();
    EXPECT_TRUE(h->canBeHit());
    // The two heights pin the limit exactly: 69 can still be hit, 70 cannot.
    h->position.y = 69;
    EXPECT_TRUE(h->canBeHit());
    h->position.y = 70;
    EXPECT_FALSE(h->canBeHit());
    h->position.y = 0;
    for (auto set : std::vector<std::function<void(Car&)>>{
             [](Car& c) { c.flags |= kCarInactive; }, [](Car& c) { c.hangSteps = 1; },
             [](Car& c) { c.respawnHold = 2; }, [](Car& c) { c.policeUnit = kPoliceHelicopter; }}) {
        // A fresh car for each setter, so that each condition has to block the hit on its own.
        auto c = bare();
        set(*c);
        EXPECT_FALSE(c->canBeHit());
    }
}

TEST(CarRules, OrientationFromHandWorkedMatrices) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    struct Case {
        // Angles count 2048 to a full turn, so 512 is a quarter turn and 256 is 45 degrees. The
        // vectors have a length of 4096.
        int32_t pitch, heading, roll;
        Vec3 forward, side;
    } cases[] = {
        {0, 0, 0, {0, 0, -4096}, {4096, 0, 0}},
        {0, 512, 0, {-4096, 0, 0}, {0, 0, -4096}},    // a quarter turn left
        {256, 0, 0, {0, 2896, -2897}, {4096, 0, 0}},  // nose up 45 degrees (shifts floor)
        {0, 0, 512, {0, 0, -4096}, {0, 4096, 0}},     // on its side
        {512, 512, 0, {0, 4096, 0}, {0, 0, -4096}},   // straight up, turned
        {0, 1024, 0, {0, 0, 4095}, {-4096, 0, 0}},    // facing back (the table's cosine is -16383)
    };
    for (const Case& c : cases) {
        auto car = bare();
        car->rotate(Vec3(c.pitch, c.heading, c.roll), 0);
        // The expected values depend on shifts that round down. At 45 degrees 2896.3 gives 2896
        // but its negative gives -2897; at a half turn 4095.75 gives 4095 for forward while
        // -4095.75 gives -4096 for side.
        EXPECT_EQ(car->forward, c.forward) << c.pitch << " " << c.heading << " " << c.roll;
        EXPECT_EQ(car->side, c.side) << c.pitch << " " << c.heading << " " << c.roll;
        Vec3 a;
        car->angles(a);
        EXPECT_EQ(a, Vec3(c.pitch, c.heading, c.roll));
    }
    // In a tumble the frame's rotation follows the body's (mirrored when the tumble is).
    auto car = bare();
    car->crashAnimation = 7;
    car->crashFrame = 30;
    car->headingAngle = 300;
    for (uint8_t mirrored : {0, 1}) {
        car->crashSide = mirrored;
        car->rebuildOrientation();
        // The expected matrix is built by hand in the same order, heading first and then the
        // frame's rotation; swapping the two would give another orientation.
        Matrix34 r;
        r.setRotationY(300);
        if (mirrored)
            r.multiplyMirrorX(crashAnimationTable()[7].frames[30].rotation);
        else
            r.multiply(crashAnimationTable()[7].frames[30].rotation);
        EXPECT_EQ(car->side.x, static_cast<int32_t>(floorShift(int64_t{r.r[0][0]} * 4096, 14)));
        // Forward is the negated third row, and the sign is changed before the shift: rounding
        // down after negating can differ by one from negating the rounded value.
        EXPECT_EQ(car->forward.y, static_cast<int32_t>(floorShift(-int64_t{r.r[2][1]} * 4096, 14)));
    }
}

TEST(CarRules, NamesTintsAndTheReflectionMirror) {
    // The names are compared with regard to case: Cop is police, while cop in the next list is
    // not. Pomoto2 there also shows that a longer name does not match.
    for (const char* p : {"Popo", "popohk", "popop", "Pomoto", "Po4x4", "Cop"})
        EXPECT_TRUE(isPoliceModel(p)) << p;
    for (const char* p : {"cop", "police", "Pomoto2", "helicopter", ""})
        EXPECT_FALSE(isPoliceModel(p)) << p;
    // Some names match by their beginning, as Dukano9 does beside Dukano, and others only in full,
    // since Hellkat2 is refused in the next list.
    for (const char* p :
         {"VORSETTI900", "YAMIRAR1", "Dukano", "Dukano9", "PomotoX", "Hellkat", "Bracer", "Z1k"})
        EXPECT_TRUE(isMotorbikeModel(p)) << p;
    for (const char* p : {"VORSETT", "Vortana", "Hellkat2", "bracer", "Duk"})
        EXPECT_FALSE(isMotorbikeModel(p)) << p;
    EXPECT_TRUE(isHeavyModel("Chirokan"));
    EXPECT_FALSE(isHeavyModel("Ram2"));
    // Tints hold four bits per channel. Model 1's white, 15 in each, becomes the 30, 60 and 30 of
    // the vinyl test. A tint of 0 is a real colour for model 2 vinyl 1, which that test blends as
    // black.
    struct Tint {
        int32_t model, vinyl, tint;
    } tints[] = {{1, 2, 0xF0F}, {2, 1, 0}, {2, 2, 0x00A}, {5, 4, 0xFF4},
                 {8, 2, 0xF5E}, {3, 1, 0}, {1, 5, 0},     {7, 0, 0}};
    for (const Tint& t : tints) {
        CarSetup s;
        s.model = t.model, s.vinyl = t.vinyl;
        EXPECT_EQ(vinylTintColour(s), t.tint) << t.model << " " << t.vinyl;
    }
    TestDataFolder empty(TestDataFolder::kEmpty);
    auto car = bare();
    // The trailing brackets zero both tables, which the checks for an unset entry rely on.
    car->envSource.reset(new uint16_t[Car::kEnvSourceWords]());
    car->envTable.reset(new uint16_t[Car::kEnvTableWords]());
    car->envSource[5 * 256 + 9] = 3 * 240 + 7;
    car->envSource[127 * 256 + 255] = 239;
    car->buildEnvTable();
    EXPECT_EQ(car->envTable[5 * 256 + 9], 3 * 240 + 7);
    EXPECT_EQ(car->envTable[250 * 256 + 9], 3 * 240 + 232);  // mirrored across the screen
    // The formula alone would turn a source value of 0 into 239, so 0 has to be passed through
    // unchanged as the mark for no reflection.
    EXPECT_EQ(car->envTable[250 * 256 + 8], 0);              // no reflection stays none
    EXPECT_EQ(car->envTable[128 * 256 + 255], 0);
}

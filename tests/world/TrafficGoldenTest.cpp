// The built traffic vehicles on the fixture circuit through the real renderer: each
// from behind and from ahead, by day and at night (headlights, tail lights, the
// emergency vehicles' beacons), and one tumbling through its crash, plain and
// mirrored. Kept as hashes of sheets a person has looked at; traffic-*.png in the
// build folder show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "tests/gfx/PixelHash.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/RaceTestData.h"
#include "tests/world/TrafficView.h"
#include "tools/TrackWriter.h"
#include "tools/gen/SkyArt.h"
#include "tools/gen/TrafficDesigns.h"
#include "world/CrashAnimation.h"
#include "world/RaceView.h"

namespace {

constexpr int kCropW = 120, kCropH = 110, kCropX = 60, kCropY = 110;
constexpr int kColumns = 5;

// The built data with the fixture circuit as city 0's track, every traffic vehicle
// one of its models.
void addTrafficFixture(TestDataFolder& data, bool night) {
    racetest::removeTracks(data);
    std::vector<BarInput> inputs;
    trackfile::Config c = trackfixture::config(false);
    c.trafficModels.clear();
    for (const vehicle::TrafficVehicle& v : vehicle::trafficVehicles())
        c.trafficModels.push_back(v.name);
    if (night) {
        c.lightingMode = 0;
        c.sky = "fx_night";
    }
    for (const trackfixture::File& f : trackfixture::files(false)) {
        if (f.name == "tracks\\track16\\track16.cfg") {
            inputs.push_back({f.name, writeTrackConfig(c), BarStorage::Stored});
        } else {
            inputs.push_back({f.name, f.bytes, BarStorage::Stored});
        }
    }
    inputs.push_back({"tracks\\track16\\fx_night.rle", skyart::skyFile(skyart::Look::Night),
                      BarStorage::Stored});
    data.put("tracksh.bar", writeBar(inputs));
}

class Steps : public RaceView {
  public:
    Steps() { RaceView::setActive(this); }
    ~Steps() override { RaceView::clearActive(this); }
    int32_t raceStepCount() const override { return 2; }  // both beacons lit
};

// Only car i placed: on the centre line `along` units ahead of the start of segment 0,
// facing along the road or back toward the camera.
void placeAlone(Track& t, int i, int32_t along, bool facingCamera) {
    for (auto& c : t.trafficCars) c->trafficFlags |= TrafficCar::kInactive;
    TrafficCar& c = *t.trafficCars[i];
    const Vec3& a = t.segments[0].points[4];
    const Vec3& b = t.segments[1].points[4];
    const int32_t f = along * 4096 / t.segments[0].length;
    c.trafficFlags = facingCamera ? TrafficCar::kAgainst : 0;
    c.segment = 0;
    c.alongFraction = f;
    c.position.set(a.x + (b.x - a.x) * f / 4096, a.y + (b.y - a.y) * f / 4096,
                   a.z + (b.z - a.z) * f / 4096);
    c.headingAngle = t.segments[1].heading + (facingCamera ? 0 : kHalfTurn);
    c.forwardX = -fixSin(c.headingAngle) / 4;
    c.forwardZ = -fixCos(c.headingAngle) / 4;
    c.crashFrame = -1;
}

void crop(const Rasterizer& r, std::vector<uint16_t>& sheet, int sheetW, int cell) {
    const uint16_t* px = r.colourBuffer;
    const int ox = (cell % kColumns) * kCropW, oy = (cell / kColumns) * kCropH;
    for (int y = 0; y < kCropH; ++y)
        for (int x = 0; x < kCropW; ++x)
            sheet[size_t(oy + y) * sheetW + ox + x] = px[(kCropY + y) * r.width() + kCropX + x];
}

std::string buildPath(const char* name) {
    return std::string(KORVANE_BINARY_DIR) + "/" + name;
}

TEST(TrafficGolden, EveryVehicleByDayAndAtNight) {
    const size_t vehicles = vehicle::trafficVehicles().size();
    const int rows = static_cast<int>((vehicles + kColumns - 1) / kColumns) * 2;
    const int sheetW = kColumns * kCropW, sheetH = rows * kCropH;
    const struct {
        bool night;
        const char* file;
        uint64_t hash;
    } sheets[] = {{false, "traffic-day.png", 11984188555453853299u},
                  {true, "traffic-night.png", 12352203048043065704u}};
    Steps race;
    for (const auto& s : sheets) {
        TestDataFolder data;
        addTrafficFixture(data, s.night);
        Track t(0, 8, 1, false);
        ASSERT_TRUE(t.loaded());
        ASSERT_EQ(t.trafficModelCount, static_cast<int32_t>(vehicles));
        Scene scene;
        std::vector<uint16_t> sheet(size_t(sheetW) * sheetH, 0);
        for (size_t v = 0; v < vehicles; ++v) {
            for (int view = 0; view < 2; ++view) {
                // Farther for the longer vehicles, so that each fills about as much.
                const TrafficCar& car = *t.trafficCars[v];
                placeAlone(t, static_cast<int>(v), 260 + car.frontExtent() + car.rearExtent(),
                           view == 1);
                trafficview::drawFrame(scene, t, {0, 0, 60, 0, false}, nullptr);
                const int cell = static_cast<int>((v / kColumns) * 2 + view) * kColumns +
                                 static_cast<int>(v % kColumns);
                crop(*scene.rasterizer, sheet, sheetW, cell);
            }
        }
        testpng::write565(buildPath(s.file), sheet.data(), sheetW, sheetH, 2);
        EXPECT_EQ(pixelHash565(sheet), s.hash) << s.file;
    }
}

TEST(TrafficGolden, ATumbleOnTheRoadPlainAndMirrored) {
    TestDataFolder data;
    addTrafficFixture(data, false);
    Track t(0, 8, 1, false);
    ASSERT_TRUE(t.loaded());
    Scene scene;
    const int frames = 5;
    std::vector<uint16_t> sheet(size_t(kColumns) * kCropW * 2 * kCropH, 0);
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        for (int k = 0; k < frames; ++k) {
            placeAlone(t, 0, 420, false);
            TrafficCar& c = *t.trafficCars[0];
            c.crashAnimation = 2;
            c.crashSide = static_cast<uint8_t>(mirrored);
            c.crashFrame = k * 6;
            c.position.y += c.crashFrameMatrix().offset.y * 3 / 4;
            trafficview::drawFrame(scene, t, {0, 0, 60, 0, false}, nullptr);
            crop(*scene.rasterizer, sheet, kColumns * kCropW, mirrored * kColumns + k);
        }
    }
    testpng::write565(buildPath("traffic-crash.png"), sheet.data(), kColumns * kCropW, 2 * kCropH,
                      2);
    EXPECT_EQ(pixelHash565(sheet), 4745305794951245766u);
}

}  // namespace

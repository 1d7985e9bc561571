// The traffic of the built data: every vehicle's ".trf" through the game's reader,
// and the traffic of the twelve city tracks placed over a lap of its clock (on the
// road between its lane points, facing along or against it, spread over every
// stretch, never four abreast). Also draws one picture of each city's traffic
// (build/traffic-city-N.png, not kept as hashes: for a person to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/DataFiles.h"
#include "gfx/Scene.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/TrafficView.h"
#include "tools/gen/TrafficDesigns.h"
#include "tools/gen/TrafficTable.h"
#include "world/TrafficCar.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int kTracks = 2 * kCityCount;

class BuiltTraffic : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        data_ = std::make_unique<TestDataFolder>();
        for (int t = 0; t < kTracks; ++t)
            tracks_[t] = std::make_unique<Track>(t / 2, 8, 1, t % 2 == 1);
    }
    static void TearDownTestSuite() {
        for (auto& t : tracks_) t.reset();
        data_.reset();
    }
    static Track& track(int t) { return *tracks_[t]; }
    static std::string name(int t) {
        return "city " + std::to_string(t / 2) + (t % 2 ? " reverse" : " forward");
    }

  private:
    static inline std::unique_ptr<TestDataFolder> data_;
    static inline std::unique_ptr<Track> tracks_[kTracks];
};

int kindOf(const std::string& model) {
    for (const vehicle::TrafficVehicle& v : vehicle::trafficVehicles()) {
        if (model == v.name) return v.kind;
    }
    return -1;
}

TEST_F(BuiltTraffic, EveryVehicleFileReadsWithItsKindAndTexture) {
    for (const vehicle::TrafficVehicle& v : vehicle::trafficVehicles()) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(
            readDataFile(trafficfile::trafficPath(v.name, ".trf").c_str(), kOpenDataFile, bytes))
            << v.name;
        trafficfile::TrafficFile f;
        ASSERT_TRUE(trafficfile::parseTrafficFile(ByteReader(bytes), f)) << v.name;
        EXPECT_EQ(f.kind, v.kind) << v.name;
        EXPECT_EQ(f.textureNames, std::vector<std::string>{v.name});
    }
}

TEST_F(BuiltTraffic, EveryTrackLoadsItsModels) {
    for (int k = 0; k < kTracks; ++k) {
        Track& t = track(k);
        ASSERT_TRUE(t.loaded()) << name(k);
        ASSERT_EQ(t.trafficEnabled, 1) << name(k);
        const CityTraffic table = cityTraffic(k / 2, k % 2 == 1);
        ASSERT_EQ(t.trafficModelCount, static_cast<int32_t>(table.models.size())) << name(k);
        std::set<int32_t> kinds;
        for (int32_t m = 0; m < t.trafficModelCount; ++m) {
            const TrafficModel& model = t.trafficModels[m];
            EXPECT_EQ(model.path, "trafic\\" + table.models[m]);
            EXPECT_EQ(model.kind, kindOf(table.models[m])) << model.path;
            EXPECT_NE(model.texture, nullptr) << model.path;
            kinds.insert(model.kind);
        }
        // Ordinary cars with a heavy, an emergency and a very heavy vehicle.
        EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2, 3})) << name(k);
        for (const auto& car : t.trafficCars) {
            ASSERT_TRUE(car->model);
            EXPECT_GT(car->model->vertexCount, 0);
            EXPECT_GT(car->frontExtent(), 0);
        }
    }
}

// The station (distance along the ring from segment 0) of a placed car.
int64_t station(const Track& t, const std::vector<int64_t>& start, const TrafficCar& c) {
    return start[c.segment] + int64_t{t.segments[c.segment].length} * c.alongFraction / 4096;
}

TEST_F(BuiltTraffic, PlacedOnTheRoadOverALapOfTheClock) {
    for (int k = 0; k < kTracks; ++k) {
        Track& t = track(k);
        const int32_t n = t.segmentCount;
        std::vector<int64_t> start(n + 1, 0);
        for (int32_t s = 0; s < n; ++s) start[s + 1] = start[s] + t.segments[s].length;
        // A lap of the first table's pattern, every stretch of ten segments watched in turn,
        // every fourth step (a car stays on a segment for more than ten).
        const int32_t advance = t.trafficDirectionMode == 2 ? t.trafficSpeed / 4 : t.trafficSpeed;
        const int32_t steps = n * 4096 / advance + 1;
        std::vector<int> seen(n, 0);
        int placed = 0, crowded = 0, windows = 0;
        for (int32_t step = 0; step < steps; step += 4) {
            for (int32_t first = 0; first < n; first += 10) {
                ++windows;
                t.placeTraffic(first, 256 * step, 256 * (step - 1));
                std::vector<const TrafficCar*> cars;
                for (const auto& c : t.trafficCars) {
                    if (!c->inactive()) cars.push_back(c.get());
                }
                for (const TrafficCar* c : cars) {
                    ++placed;
                    ++seen[c->segment];
                    const std::string what = name(k) + " step " + std::to_string(step);
                    ASSERT_LT(t.wrapSegment(c->segment - first), 10) << what;
                    // Between the lane points: past line 2, not past line 6, on its half.
                    int32_t g = t.wrapSegment(c->segment + 1);
                    t.findSegment(c->position, g);
                    const int32_t lane = t.laneIndex(g, c->position);
                    const bool inside = lane == 3 || lane == 4;
                    ASSERT_TRUE(inside || lane == 5 || lane == 6) << what << " lane " << lane;
                    const bool second = c->trafficFlags & TrafficCar::kSecondTable;
                    const bool expectInside = t.trafficDirectionMode == 2 ? second : !second;
                    EXPECT_EQ(inside, expectInside) << what;
                    // Facing along the road, or against it.
                    const Vec3& p = t.segments[c->segment].points[4];
                    const Vec3& q = t.segments[t.wrapSegment(c->segment + 1)].points[4];
                    const double dx = q.x - p.x, dz = q.z - p.z;
                    const double along = (c->forwardX * dx + c->forwardZ * dz) /
                                         (4096.0 * std::sqrt(dx * dx + dz * dz));
                    const bool against = c->trafficFlags & TrafficCar::kAgainst;
                    EXPECT_GT(against ? -along : along, 0.5) << what;
                }
                // Never four abreast: a free lane beside every group.
                for (const TrafficCar* c : cars) {
                    int near = 0;
                    for (const TrafficCar* d : cars) {
                        int64_t gap = std::llabs(station(t, start, *c) - station(t, start, *d));
                        gap = std::min(gap, start[n] - gap);
                        if (d != c && gap < 250) ++near;
                    }
                    if (near >= 3) ++crowded;
                }
            }
        }
        EXPECT_EQ(crowded, 0) << name(k);
        EXPECT_GT(placed, windows * 3) << name(k);  // more than three cars in view on average
        for (int32_t s = 0; s < n; ++s) EXPECT_GT(seen[s], 0) << name(k) << " segment " << s;
    }
}

TEST_F(BuiltTraffic, PicturesOfEachCity) {
    Scene scene;
    for (int city = 0; city < kCityCount; ++city) {
        Track& t = track(2 * city);
        const int32_t camera = t.wrapSegment(t.startSegment + 6);
        // A clock at which the most cars stand in the five segments ahead.
        int32_t best = 0, most = -1;
        for (int32_t step = 200; step < 600; ++step) {
            t.placeTraffic(t.wrapSegment(camera - 2), 256 * step, 256 * (step - 1));
            int count = 0;
            for (const auto& c : t.trafficCars)
                count += !c->inactive() && t.wrapSegment(c->segment - camera) < 5 ? 1 : 0;
            if (count > most) most = count, best = step;
        }
        t.placeTraffic(t.wrapSegment(camera - 2), 256 * best, 256 * (best - 1));
        trafficview::drawFrame(scene, t, {camera, 1024, 90, 0, false}, nullptr);
        rastertest::writePng(
            *scene.rasterizer,
            std::string(KORVANE_BINARY_DIR) + "/traffic-city-" + std::to_string(city) + ".png", 2);
    }
}

}  // namespace

// Every catalogue vehicle driven by the scripted driver round every built city,
// both ways, through the real driving model and motion step; the car sheets' top
// speeds and 0-100 km/h times on a long flat straight; the same drive twice gives
// the same state bit for bit. Lap times go to drive-laps.txt in the build folder,
// the driven lines (coloured by speed) over each track's plan to drive-*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestDataFolder.h"
#include "tests/world/CityMap.h"
#include "tests/world/DriveHarness.h"
#include "tests/world/FakeRace.h"
#include "tests/world/MotionRing.h"
#include "tools/gen/VehicleHandling.h"
#include "tools/gen/Vehicles.h"

namespace {

constexpr int kLaps = 3;
constexpr int32_t kStuckSteps = 160;  // 10 s without a new segment

// The two lists grow together, so speeds[i] belongs to points[i]; drawTrace indexes both with one
// counter.
struct Trace {
    std::vector<Vec3> points;
    std::vector<int32_t> speeds;
};

struct DriveRun {
    drive::CarRecord record;
    Trace trace;
    uint64_t hash = 0;
    bool stuck = false;
    int32_t stuckSegment = -1;
};

// Drives vehicle m alone (as the player's car) for kLaps laps of the loaded track.
DriveRun driveLaps(drive::DriveRace& race, int m) {
    const vehicle::Handling& h = vehicle::handlingTable()[m];
    DriveRun run;
    Car* car = race.addCar(0, h.model, h.file);
    if (!car) return run;
    drive::ScriptedDriver driver;
    drive::StateHash hash;
    Track& t = race.track();
    int32_t lastSegment = car->segment, sinceNew = 0, still = 0;
    bool wasCrashing = false;
    // Allows 4000 steps a lap on average, 250 s at 0.0625 s a step, so a car that keeps changing
    // segment without finishing its laps still ends the loop.
    const int limit = kLaps * 4000;
    for (int step = 0; step < limit && car->laps < kLaps; ++step) {
        // Taken before the step, because a lap finished during it is filed under the old count:
        // going from 0 to 1 fills lapSteps[0].
        const int laps = car->laps;
        race.step([&](Car& c) { return driver(c, t); });
        if (car->laps != laps && laps < 8) run.record.lapSteps[laps] = car->lastLapSteps;
        run.record.topSpeed = std::max(run.record.topSpeed, car->speed);
        // Speed 70 is the first to count, since 70 * 144 / 100 gives 100 and 69 gives 99. A
        // negative to100Steps means not reached yet, so later steps leave the first hit alone.
        if (run.record.to100Steps < 0 && car->speed * 144 / 100 >= 100)
            run.record.to100Steps = step + 1;
        // Counts only the change into crashing, so a crash lasting many steps adds one.
        if (car->isCrashing() && !wasCrashing) run.record.crashes += 1;
        wasCrashing = car->isCrashing();
        if (car->gear < 1 || car->gear > car->topGear) run.record.gearsInRange = false;
        // Steps in a row below speed 4; a single faster step starts the count again.
        still = car->speed < 4 ? still + 1 : 0;
        run.record.longestStill = std::max(run.record.longestStill, still);
        // Any change of segment, backwards too, restarts the count. The run is given up on the
        // 161st step in a row without one, and that last step is neither hashed nor traced.
        if (car->segment != lastSegment) {
            lastSegment = car->segment;
            sinceNew = 0;
        } else if (++sinceNew > kStuckSteps) {
            run.stuck = true;
            run.stuckSegment = car->segment;
            break;
        }
        hash.add(*car);
        if (step % 2 == 0) {
            run.trace.points.push_back(car->position);
            run.trace.speeds.push_back(car->speed);
        }
    }
    // Set after the loop whatever ended it, so a stuck car or a used-up step limit shows as too
    // few laps.
    run.record.laps = car->laps;
    run.hash = hash.value();
    return run;
}

// Blue (slow) through green to red (the fastest of the catalogue).
uint16_t speedColour(int32_t speed) {
    // Speed 230 and above gives v = 255 and pure red, 0xF800 in 5-6-5 bits; 0 gives pure blue,
    // 0x001F; 115 gives v = 127 and green 254, which packs to 0x07E0.
    const int v = std::clamp(speed * 255 / 230, 0, 255);
    const int r = v > 128 ? (v - 128) * 2 : 0, g = v < 128 ? v * 2 : (255 - v) * 2,
              b = v < 128 ? 255 - v * 2 : 0;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// From the usual FNV-1a offset basis, unlike tests/gfx/PixelHash.h: the kept trace
// hashes were taken with it.
uint64_t pixelHash(const std::vector<uint16_t>& px) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint16_t p : px) {
        // Low byte first, taken by shifting and masking, so the hash does not depend on the
        // machine's byte order.
        h = (h ^ (p & 0xff)) * 0x100000001b3ull;
        h = (h ^ (p >> 8)) * 0x100000001b3ull;
    }
    return h;
}

// The plan of track t with a driven line over it, in the map's own placing.
citymap::Image drawTrace(const Track& t, const Trace& trace) {
    citymap::Image img = citymap::draw(t, 1024);
    // Needs the same size as the draw call above, or the driven line would not lie on the plan.
    const citymap::Placement at = citymap::placement(t, 1024);
    // Starts at the second point, so a trace of none or one draws nothing; each line takes the
    // speed at its far end.
    for (size_t i = 1; i < trace.points.size(); ++i) {
        const Vec3 &a = trace.points[i - 1], &b = trace.points[i];
        if (std::abs(a.x - b.x) + std::abs(a.z - b.z) > 2000) continue;  // put back on the road
        img.line(at.x(a.x), at.y(a.z), at.x(b.x), at.y(b.z), speedColour(trace.speeds[i]), 1);
    }
    return img;
}

// The parameter packs city and direction as 2 * city, plus 1 for reversed: 5 is city 2 reversed.
// kTraceHashes is indexed by the same number.
class DriveRoundTracks : public ::testing::TestWithParam<int> {};

// The trace PNGs a person looked at: vehicle 0 (the first car) on each track.
constexpr uint64_t kTraceHashes[2 * kCityCount] = {
    12619085764100423097u, 11281057242627609087u, 17608074061140499724u, 2357647340740868409u,
    13364168955013192566u, 3357412890365776544u,  17926923189059811019u, 16856513887581163876u,
    11060703926923892473u, 9498186303112810682u,  7698081407818124870u,  8064494451888487403u,
};

TEST_P(DriveRoundTracks, EveryVehicleLapsWithoutGettingStuck) {
    const int city = GetParam() / 2;
    const bool reverse = GetParam() % 2 == 1;
    TestDataFolder data;
    const std::string name = "city-" + std::to_string(city) + (reverse ? "-r" : "");
    std::string laps;
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        // A new race for each vehicle, so none starts from the state the one before left behind.
        drive::DriveRace race(city, reverse);
        ASSERT_TRUE(race.loaded());
        const std::string model = vehicle::handlingTable()[m].model;
        SCOPED_TRACE(name + " " + model);
        const DriveRun run = driveLaps(race, m);
        EXPECT_FALSE(run.stuck) << "stuck at segment " << run.stuckSegment;
        EXPECT_EQ(run.record.laps, kLaps);
        EXPECT_TRUE(run.record.gearsInRange);
        laps += name + " " + model;
        for (int l = 0; l < run.record.laps && l < 8; ++l) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %.1f", run.record.lapSteps[l] * 0.0625);
            laps += buf;
        }
        laps += " s, top " + std::to_string(run.record.topSpeed * 144 / 100) + " km/h, crashes " +
                std::to_string(run.record.crashes) + "\n";
        if (m == 0) {
            const citymap::Image img = drawTrace(race.track(), run.trace);
            // Written before the hash is compared, so a mismatch leaves the new picture to look
            // at.
            img.writePng(std::string(KORVANE_BINARY_DIR) + "/drive-" + name + ".png");
            if (kTraceHashes[GetParam()] != 0) {
                EXPECT_EQ(pixelHash(img.pixels()), kTraceHashes[GetParam()]);
            }
        }
    }
    // One file for each parameter, so the instances do not overwrite one another. A failed ASSERT
    // above returns before this point; failed EXPECTs still get their laps written.
    std::FILE* out =
        std::fopen((std::string(KORVANE_BINARY_DIR) + "/drive-laps-" + name + ".txt").c_str(), "w");
    if (out) {
        std::fputs(laps.c_str(), out);
        std::fclose(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, DriveRoundTracks, ::testing::Range(0, 2 * kCityCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Names must be unique and made of letters, digits or underscores,
                             // hence "city2Reversed" rather than the "city-2-r" of the output
                             // files.
                             return "city" + std::to_string(i.param / 2) +
                                    (i.param % 2 ? "Reversed" : "Forward");
                         });

TEST(DriveRoundTracksDigest, TheSameDriveTwiceIsTheSameBitForBit) {
    TestDataFolder data;
    uint64_t hashes[2] = {};
    for (uint64_t& h : hashes) {
        drive::DriveRace race(0, false);
        ASSERT_TRUE(race.loaded());
        for (int slot = 0; slot < 8; ++slot) {
            const vehicle::Handling& v = vehicle::handlingTable()[slot];
            ASSERT_TRUE(race.addCar(slot, v.model, v.file));
        }
        // One driver for each car, made anew in both runs, so nothing a driver might remember
        // passes between cars or runs.
        drive::ScriptedDriver drivers[8];
        drive::StateHash hash;
        for (int step = 0; step < 1200; ++step) {
            race.step([&](Car& c) { return drivers[c.gridIndex % 8](c, race.track()); });
            // All eight cars go in after each step, in slot order, so a difference that later
            // evens out still changes the digest.
            for (int i = 0; i < 8; ++i) hash.add(*race.cars().at(i));
        }
        h = hash.value();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // Kept from a run of the normal build: the sanitizer build must agree.
    constexpr uint64_t kDigest = 2351365481665077027ull;
    EXPECT_EQ(hashes[0], kDigest);
    std::printf("drive digest %llu\n", static_cast<unsigned long long>(hashes[0]));
}

TEST(DriveCarSheets, TopSpeedsAndZeroTo100OnAFlatStraight) {
    TestDataFolder data;
    FakeRace race;
    buildEasingTables();
    // The first straight has 400 stretches; the loop below stops at segment 390, before the turn.
    std::unique_ptr<Track> ring = motionring::ring(400);
    ASSERT_TRUE(ring);
    race.track = ring.get();
    std::string report;
    for (int m = 0; m < vehicle::kCatalogueVehicles; ++m) {
        const vehicle::Handling& h = vehicle::handlingTable()[m];
        SCOPED_TRACE(h.model);
        // Kept in a variable because the parameters hold a bare pointer into it, which must stay
        // valid through Car::create.
        const std::string path = "cars\\" + h.file + ".cfg";
        Car::Params p;
        p.modelName = h.model.c_str();
        p.carFilePath = path.c_str();
        p.lowDetail = true;
        p.angles = Vec3(0, motionring::kAlongFirstStraight, 0);
        p.startSegment = 1;
        // Fraction 100 of 4096 into the stretch that ends at section 1, so z = 640 * 100 / 4096 =
        // 15, in agreement with startSegment.
        p.position = motionring::onFirstStraight(1, 100, 0);
        std::unique_ptr<Car> car = Car::create(nullptr, p);
        ASSERT_TRUE(car);
        car->flags |= kCarPlayer;
        // The list has one empty racer slot and no pursuers, so the car drives with no others
        // around it.
        std::unique_ptr<Car> racers[1];
        RaceCarList cars(racers, 1, nullptr, 0);
        int32_t top = 0, to100 = -1;
        // At most 1500 steps, 93.75 s of full throttle without steering.
        for (int step = 0; step < 1500 && car->segment < 390; ++step) {
            car->beginContactStep();
            car->update(kInputThrottle, *ring, cars);
            car->stepMotion(*ring);
            top = std::max(top, car->speed);
            if (to100 < 0 && car->speed * 144 / 100 >= 100) to100 = step + 1;
        }
        const int32_t sheetTop = h.car.gears.back().topSpeed;  // km/h
        const int32_t shownTop = top * 144 / 100;
        // The margin is a whole number: a sheet value of 250 km/h allows 7 either way.
        EXPECT_NEAR(shownTop, sheetTop, sheetTop * 3 / 100);
        // The sheet time is in tenths of a second: 62 means 6.2 s and allows 0.93 s either way.
        const double seconds = to100 * 0.0625, sheet = h.zeroTo100 / 10.0;
        // Fails when 100 km/h was never reached, as to100 is then still -1.
        EXPECT_GT(to100, 0);
        EXPECT_NEAR(seconds, sheet, sheet * 0.15);
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "%-10s top %3d km/h (sheet %3d), 0-100 %.2f s (sheet %.1f)\n",
                      h.model.c_str(), shownTop, sheetTop, seconds, sheet);
        report += buf;
    }
    std::FILE* out =
        std::fopen((std::string(KORVANE_BINARY_DIR) + "/drive-sheets.txt").c_str(), "w");
    if (out) {
        std::fputs(report.c_str(), out);
        std::fclose(out);
    }
}

}  // namespace

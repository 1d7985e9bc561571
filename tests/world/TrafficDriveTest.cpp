// Traffic and contacts through the drive harness over the twelve built tracks, in
// the running race's order: the traffic placed round a car that drives keeps to the
// road and reaches every stretch of it over a lap of the traffic clock; a car driven
// fast into a traffic car makes it tumble through the placements that follow, after
// which its entry never shows a car again. Each test prints a line of figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestDataFolder.h"
#include "tests/world/DriveHarness.h"
#include "tools/gen/VehicleHandling.h"
#include "tools/gen/Vehicles.h"
#include "world/CrashAnimation.h"
#include "world/TrafficCar.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int kTracks = 2 * kCityCount;
constexpr int32_t kStretch = 10;  // segments: the placed window's length

std::string trackName(int k) {
    return "city " + std::to_string(k / 2) + (k % 2 ? " reverse" : " forward");
}

void report(int k, const std::string& what) {
    std::printf("%s: %s\n", trackName(k).c_str(), what.c_str());
}

// Steps for the first spawn table to scroll once round the ring.
int32_t clockLapSteps(const Track& t) {
    const int32_t advance = t.trafficDirectionMode == 2 ? t.trafficSpeed / 4 : t.trafficSpeed;
    return t.segmentCount * 4096 / std::max(1, advance) + 1;
}

// Whether a placed car stands between the lane points of its road, on its own
// half, facing along the road or (coming the other way) against it.
::testing::AssertionResult onItsLane(const Track& t, const TrafficCar& c) {
    int32_t g = t.wrapSegment(int64_t{c.segment} + 1);
    t.findSegment(c.position, g);
    const int32_t lane = t.laneIndex(g, c.position);
    if (lane < 3 || lane > 6) return ::testing::AssertionFailure() << "lane " << lane;
    const bool inside = lane <= 4;
    const bool second = c.trafficFlags & TrafficCar::kSecondTable;
    if (inside != (t.trafficDirectionMode == 2 ? second : !second))
        return ::testing::AssertionFailure() << "on the other half, lane " << lane;
    const Vec3& p = t.segments[c.segment].points[4];
    const Vec3& q = t.segments[t.wrapSegment(int64_t{c.segment} + 1)].points[4];
    const double dx = q.x - p.x, dz = q.z - p.z;
    const double along =
        (c.forwardX * dx + c.forwardZ * dz) / (4096.0 * std::sqrt(dx * dx + dz * dz));
    const bool against = c.trafficFlags & TrafficCar::kAgainst;
    if ((against ? -along : along) <= 0.5)
        return ::testing::AssertionFailure() << "facing " << along << (against ? " against" : "");
    return ::testing::AssertionSuccess();
}

class TrafficDrive : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        race_ = std::make_unique<drive::DriveRace>(GetParam() / 2, GetParam() % 2 == 1, true);
        ASSERT_TRUE(race_->loaded());
        ASSERT_TRUE(race_->track().trafficEnabled);
    }
    void addCar(int vehicle) {
        const vehicle::Handling& h = vehicle::handlingTable()[vehicle];
        car_ = race_->addCar(0, h.model, h.file);
        ASSERT_NE(car_, nullptr);
    }
    Track& track() { return race_->track(); }

    TestDataFolder data_;
    std::unique_ptr<drive::DriveRace> race_;
    Car* car_ = nullptr;
};

TEST_P(TrafficDrive, PlacedOnTheRoadRoundADrivingCarAndOverEveryStretch) {
    const int k = GetParam();
    addCar(0);
    Track& t = track();
    const int32_t n = t.segmentCount;
    const int32_t steps = clockLapSteps(t);
    std::vector<int> seen((n + kStretch - 1) / kStretch, 0);
    int placed = 0, reacting = 0, crashes = 0;
    bool crashing = false;
    // The computer drives the car: it keeps out of most traffic's way (a car held
    // behind oncoming traffic would not get round the one-way street driven the
    // other way).
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t from = t.wrapSegment(int64_t{car_->segment} - 2);
        race_->raceStep([&](Car&) { return drive::DriveRace::kComputerDriven; });
        for (const auto& c : t.trafficCars) {
            if (c->inactive()) continue;
            ++placed;
            ++seen[c->segment / kStretch];
            const uint32_t reaction =
                (*c->spawnEntry & TrafficSpawn::kReactionMask) >> TrafficSpawn::kReactionShift;
            // Swerves and tumbles leave the lane on purpose.
            if (reaction & (TrafficSpawn::kCrashing | TrafficSpawn::kSwerving)) {
                ++reacting;
                continue;
            }
            // In the window placed from the car's segment at the step's start.
            ASSERT_LT(t.wrapSegment(int64_t{c->segment} - from), kStretch)
                << trackName(k) << " step " << step << " from " << from << " at " << c->segment;
            ASSERT_TRUE(onItsLane(t, *c)) << trackName(k) << " step " << step;
        }
        if (car_->isCrashing() && !crashing) ++crashes;
        crashing = car_->isCrashing();
    }
    for (size_t s = 0; s < seen.size(); ++s)
        EXPECT_GT(seen[s], 0) << trackName(k) << " segments from " << s * kStretch;
    EXPECT_GT(placed, steps) << trackName(k);  // more than one car in view on average
    char line[160];
    std::snprintf(line, sizeof line,
                  "clock lap %d steps, %d laps driven, %d crashes, %.1f traffic cars in view, "
                  "%d placements swerving or tumbling",
                  steps, car_->laps, crashes, double(placed) / steps, reacting);
    report(k, line);
}

// Bits that steer c at p with the throttle (and nitro) down.
int32_t chase(const Car& c, const Vec3& p) {
    const int32_t want = (angleOf(p.z - c.position.z, p.x - c.position.x) + kHalfTurn) & kAngleMask;
    const int32_t e = ((want - c.headingAngle + kHalfTurn) & kAngleMask) - kHalfTurn;
    const int32_t steer = std::clamp(e * 256, -kFracOne, kFracOne);
    int32_t bits = kInputThrottle | kInputNitro;
    if (steer > c.steering + 256) bits |= kInputLeft;
    if (steer < c.steering - 256) bits |= kInputRight;
    return bits;
}

// The entry of an untouched ordinary traffic car 3..7 segments ahead of c, coming
// the other way or going along with it.
uint32_t* targetAhead(const Track& t, const Car& c, bool against) {
    for (const auto& tc : t.trafficCars) {
        if (tc->inactive() || tc->kind() != trafficfile::kOrdinary) continue;
        if (((tc->trafficFlags & TrafficCar::kAgainst) != 0) != against) continue;
        if (*tc->spawnEntry & (TrafficSpawn::kContactBits | TrafficSpawn::kTimerMask)) continue;
        const int32_t ahead = t.wrapSegment(int64_t{tc->segment} - c.segment);
        if (ahead >= 3 && ahead <= 7) return tc->spawnEntry;
    }
    return nullptr;
}

// Which car each traffic car was placed from this step (the probe forgets the
// last placement first: a car keeps its entry while it is not placed).
struct Placements {
    explicit Placements(Track& t) : t_(t) {}
    void forget() {
        for (auto& tc : t_.trafficCars) tc->spawnEntry = nullptr;
    }
    const TrafficCar* carOf(const uint32_t* entry) const {
        for (const auto& tc : t_.trafficCars)
            if (tc->spawnEntry == entry) return tc.get();
        return nullptr;
    }
    Track& t_;
};

TEST_P(TrafficDrive, ATrafficCarHitAtSpeedTumblesThenStaysHidden) {
    const int k = GetParam();
    Track& t = track();
    const bool against = t.trafficDirectionMode != 1;
    addCar(against ? 2 : vehicle::kCatalogueVehicles - 1);  // a fast car, the fastest bike
    using namespace TrafficSpawn;
    Placements placed(t);
    auto step = [&](const std::function<int32_t(Car&)>& driver) {
        placed.forget();
        race_->raceStep(driver);
    };
    auto computer = [](Car&) { return drive::DriveRace::kComputerDriven; };

    // The computer drives until the car is fast and an ordinary car is ahead; then
    // it is steered at that car's middle until they touch: head-on where traffic
    // comes the other way, else from behind on a full boost (a crash from behind
    // wants a far greater closing speed).
    uint32_t* entry = nullptr;
    int32_t steps = 0, hitSpeed = 0;
    const TrafficCar* hit = nullptr;
    for (; steps < 4000 && !hit; ++steps) {
        step([&](Car& c) {
            const TrafficCar* tc = entry ? placed.carOf(entry) : nullptr;
            if (!tc || tc->inactive()) entry = nullptr;  // out of the window
            if (!entry && c.speed >= (against ? 90 : 150)) {
                entry = targetAhead(t, c, against);
                tc = entry ? placed.carOf(entry) : nullptr;
                if (entry) c.nitroReserve = RaceEvents::kMaxNitro;
            }
            if (!entry) return drive::DriveRace::kComputerDriven;
            hitSpeed = c.speed;
            return chase(c, tc->position);
        });
        if (entry && (*entry & kContactBits)) hit = placed.carOf(entry);
    }
    ASSERT_NE(hit, nullptr) << trackName(k);
    ASSERT_TRUE(*entry & (kCrashing << kReactionShift))
        << trackName(k) << " entry " << std::hex << *entry << std::dec << " at " << hitSpeed;
    // The tumble the entry keeps (its four bits of the animation id).
    const int32_t frames =
        crashAnimationTable()[(*entry & kCrashIdMask) >> kCrashIdShift].frameCount;

    // Driving on: each placement of the entry plays the next frame, until the
    // tumble has played and the entry hides the car; from then on it is placed
    // without a car.
    int32_t played = 0, hiddenPlacements = 0, hiddenAt = -1;
    for (int32_t s = 0; s < 6000 && hiddenPlacements < 20; ++s) {
        step(computer);
        const TrafficCar* tc = placed.carOf(entry);
        if (!tc) continue;
        if (*entry & (kHidden << kReactionShift)) {
            ASSERT_TRUE(tc->inactive()) << trackName(k) << " step " << s;
            if (hiddenAt < 0) hiddenAt = s;
            ++hiddenPlacements;
            continue;
        }
        ASSERT_FALSE(tc->inactive()) << trackName(k);
        ASSERT_EQ(tc->crashFrame, played) << trackName(k);
        ++played;
    }
    EXPECT_EQ(played, frames - 1) << trackName(k);
    EXPECT_GE(hiddenPlacements, 20) << trackName(k);
    report(k, "hit " + std::string(against ? "head-on" : "from behind") + " at " +
                  std::to_string(hitSpeed * 144 / 100) + " km/h after " + std::to_string(steps) +
                  " steps, " + std::to_string(played) + " of " + std::to_string(frames) +
                  " frames played, hidden after " + std::to_string(hiddenAt) + " steps");
}

INSTANTIATE_TEST_SUITE_P(Cities, TrafficDrive, ::testing::Range(0, kTracks),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "city" + std::to_string(i.param / 2) +
                                    (i.param % 2 ? "Reversed" : "Forward");
                         });

}  // namespace

namespace {

// A full field of computer drivers, through traffic and each other as in a race,
// and the same field on the same track without traffic.
struct FieldCar {
    int64_t distance = 0, best = 0;  // segments along the track
    int32_t lastProgress = 0;
    int32_t longestStall = 0, stallSegment = -1;
    int32_t crashes = 0;
    bool crashing = false;
};

constexpr int kFieldCars = 8;
constexpr int32_t kFieldSteps = 3200;
constexpr int32_t kFieldStall = 320;  // steps: 20 s without new ground outside a crash

// Drives the field of track k; segments is the track's length.
void driveField(int k, bool traffic, FieldCar (&run)[kFieldCars], int32_t& segments) {
    drive::DriveRace race(k / 2, k % 2 == 1, traffic);
    ASSERT_TRUE(race.loaded());
    Track& t = race.track();
    Car* cars[kFieldCars] = {};
    for (int slot = 0; slot < kFieldCars; ++slot) {
        const vehicle::Handling& h = vehicle::handlingTable()[(slot + k) % 9];
        cars[slot] = race.addCar(slot, h.model, h.file);
        ASSERT_NE(cars[slot], nullptr);
    }
    const int32_t n = segments = t.segmentCount;
    int32_t at[kFieldCars];
    for (int i = 0; i < kFieldCars; ++i) at[i] = t.wrapSegment(cars[i]->segment);
    for (int32_t step = 0; step < kFieldSteps; ++step) {
        race.raceStep([](Car&) { return drive::DriveRace::kComputerDriven; });
        for (int i = 0; i < kFieldCars; ++i) {
            const Car& c = *cars[i];
            FieldCar& r = run[i];
            // Segments moved along the track, backwards counting against.
            const int32_t s = t.wrapSegment(c.segment);
            int32_t d = t.wrapSegment(int64_t{s} - at[i]);
            if (d > n / 2) d -= n;
            at[i] = s;
            r.distance += d;
            if (r.distance > r.best || c.isCrashing()) r.lastProgress = step;
            r.best = std::max(r.best, r.distance);
            if (step - r.lastProgress > r.longestStall) {
                r.longestStall = step - r.lastProgress;
                r.stallSegment = s;
            }
            if (c.isCrashing() && !r.crashing) ++r.crashes;
            r.crashing = c.isCrashing();
        }
    }
}

class TrafficField : public ::testing::TestWithParam<int> {};

// Each gets round a lap at least, no opponent stands for 20 s outside a crash, and
// the field keeps half its pace without traffic. (The player's car, under the
// computer here as after its finish, is only reported.)
TEST_P(TrafficField, ComputerDriversGetRoundThroughTraffic) {
    const int k = GetParam();
    TestDataFolder data;
    FieldCar with[kFieldCars], without[kFieldCars];
    int32_t n = 0;
    ASSERT_NO_FATAL_FAILURE(driveField(k, true, with, n));
    ASSERT_NO_FATAL_FAILURE(driveField(k, false, without, n));
    int64_t withSum = 0, withoutSum = 0;
    std::string line;
    for (int i = 0; i < kFieldCars; ++i) {
        const FieldCar &a = with[i], &b = without[i];
        withSum += a.distance;
        withoutSum += b.distance;
        EXPECT_GE(a.distance, n) << trackName(k) << " car " << i;
        if (i > 0) {
            EXPECT_LE(a.longestStall, kFieldStall)
                << trackName(k) << " car " << i << " stood at segment " << a.stallSegment;
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, " [%d %lld/%lld c%d/%d s%d@%d/%d]", i,
                      static_cast<long long>(a.distance), static_cast<long long>(b.distance),
                      a.crashes, b.crashes, a.longestStall, a.stallSegment, b.longestStall);
        line += buf;
    }
    EXPECT_GE(withSum * 2, withoutSum) << trackName(k);
    report(k, "segments with/without traffic, crashes, longest stall:" + line);
}

INSTANTIATE_TEST_SUITE_P(Cities, TrafficField, ::testing::Range(0, kTracks),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "city" + std::to_string(i.param / 2) +
                                    (i.param % 2 ? "Reversed" : "Forward");
                         });

}  // namespace

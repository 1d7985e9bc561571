// The computer drivers over every built track, through the real race on the
// headless harness: in each city both ways, eight catalogue cars race (the player's
// car driven by the computer, as in the attract race) with traffic and contacts on.
// Every opponent must finish within 2.5 times the field's median time, no car may
// stand 64 steps without progress outside a crash or a bust, and the stuck put-back
// may fire at most once per car. A line per track goes to drive-check.txt and a
// map of every car's path to drive-check-<track>.png in the build folder.
// The player's car is never put back after its own crash or flight (a lift onto a
// truck, a ramp): a person steers it back onto its way. So a stand of the
// computer-driven player's car from the start of its crash or its take-off until it
// is two segments past the furthest point the crash or flight reached is printed,
// not failed; any other stand of it, and every stand of an opponent, fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "race/RaceScene.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/CityMap.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kLaps = 2;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kLaps = 2;
#else
constexpr int kLaps = 3;
#endif
#else
constexpr int kLaps = 3;
#endif

constexpr int kStallSteps = 64;
constexpr int kMaxSteps = 16000;
// Segments past the crash's furthest point after which the player's car is back
// on its way.
constexpr int64_t kRecoverySegments = 2;

// A run of more than kStallSteps steps without track progress.
struct Stand {
    int32_t step = 0;     // the step it began
    int32_t steps = 0;    // its length
    int32_t segment = 0;  // where it ended
    bool inRecovery = false;
};

// Watches one car's progress step by step and keeps its stands. Progress is laps x
// segments + segments past the start; any step forward counts, also one that wins
// back ground lost, and a held step (crash, bust, finished, before the start)
// counts as progress. `recovers`: the car is not put back after its crash or flight
// (the player's), so it is in recovery from a crash's start or a take-off until its
// progress is kRecoverySegments past the furthest the crash or flight reached.
class StandWatch {
  public:
    void observe(int32_t step, int64_t progress, int32_t segment, bool crashing, bool flying,
                 bool held, bool recovers) {
        if ((crashing || flying) && recovers) {
            if (!recovering_) mark_ = progress + kRecoverySegments;
            recovering_ = true;
            mark_ = std::max(mark_, progress + kRecoverySegments);
        } else if (recovering_ && progress >= mark_) {
            recovering_ = false;
        }
        if (progress > last_ || held || crashing) {
            close();
            lastProgress_ = step;
            standInRecovery_ = recovering_;
        }
        last_ = progress;
        lastStep_ = step;
        lastSegment_ = segment;
    }

    // Ends the watch: a stand still open counts to the last step seen.
    void close() {
        const int32_t steps = lastStep_ - lastProgress_;
        if (lastProgress_ >= 0 && steps > kStallSteps)
            stands_.push_back(Stand{lastProgress_, steps, lastSegment_, standInRecovery_});
        lastProgress_ = lastStep_;
    }

    const std::vector<Stand>& stands() const { return stands_; }

  private:
    std::vector<Stand> stands_;
    int64_t last_ = -1;
    int32_t lastProgress_ = -1;
    int32_t lastStep_ = -1;
    int32_t lastSegment_ = -1;
    int64_t mark_ = 0;
    bool recovering_ = false;
    bool standInRecovery_ = false;
};

struct CarRun {
    std::vector<Vec3> path;
    StandWatch watch;
    int32_t finishStep = -1;
    int32_t crashes = 0;
    bool crashing = false;
    bool flying = false;  // launched onto a truck or off a ramp, still in the air
    int32_t putBacks = 0;
};

struct TrackRun {
    CarRun cars[RaceCarList::kRacerSlots];
    int32_t steps = 0;
    int racers = 0;
    // Steps of the player's car's laps, the damage summed over them, and the
    // opponent steps in which its damage was past the opponent's grid value.
    int64_t playerSteps = 0, playerDamage = 0, pressing = 0, opponentSteps = 0;
};

int64_t progressOf(const Car& c, const Track& t) {
    const int32_t n = t.segmentCount;
    return int64_t{c.laps} * n + t.wrapSegment(int64_t{c.segment} - t.startSegment);
}

void observe(const RaceScene& race, TrackRun& run) {
    const Track& t = *race.track;
    const int32_t step = race.raceSteps;
    run.steps = step;
    for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
        const Car* c = race.racers[i].get();
        if (!c) continue;
        CarRun& r = run.cars[i];
        if (step % 4 == 0) r.path.push_back(c->position);
        const bool held = (c->flags & kCarBusted) || c->finished || step < RaceScene::kRunningStep;
        r.flying = (c->flags & kCarAirborne) && (c->hangSteps > 0 || r.flying);
        r.watch.observe(step, progressOf(*c, t), c->segment, c->isCrashing(), r.flying, held,
                        i == t.playerCarIndex);
        if (c->isCrashing() && !r.crashing) ++r.crashes;
        r.crashing = c->isCrashing();
        if (c->laps >= kLaps && r.finishStep < 0) r.finishStep = step;
        r.putBacks = c->putBacks;
    }
    const Car* p = race.playerCar();
    if (p && step >= RaceScene::kRunningStep && p->laps < kLaps) {
        ++run.playerSteps;
        run.playerDamage += p->damage;
        for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
            const Car* c = race.racers[i].get();
            if (!c || c == p) continue;
            ++run.opponentSteps;
            if (p->damage > c->gridSkill) ++run.pressing;
        }
    }
}

// Everybody has finished, or the ones left are past 2.5 times the median of a
// field that is mostly in.
bool judged(const RaceScene& race, const TrackRun& run) {
    std::vector<int32_t> times;
    int racers = 0;
    for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
        if (!race.racers[i]) continue;
        ++racers;
        if (run.cars[i].finishStep >= 0) times.push_back(run.cars[i].finishStep);
    }
    if (static_cast<int>(times.size()) == racers) return true;
    if (static_cast<int>(times.size()) * 2 <= racers) return false;
    std::sort(times.begin(), times.end());
    return run.steps > times[times.size() / 2] * 5 / 2 + 1;
}

void writeMap(const Track& t, const TrackRun& run, const std::string& path) {
    // The map's own transform, as citymap::draw lays it out.
    double minX = 1e18, maxX = -1e18, minZ = 1e18, maxZ = -1e18;
    for (int j = 0; j < t.segmentCount; ++j)
        for (int p = 0; p < 9; ++p) {
            const Vec3& v = t.segments[j].points[p];
            minX = std::min(minX, double(v.x)), maxX = std::max(maxX, double(v.x));
            minZ = std::min(minZ, double(v.z)), maxZ = std::max(maxZ, double(v.z));
        }
    const int size = 1024;
    const double scale = (size - 2 * 400.0 / 40) / std::max(maxX - minX, maxZ - minZ);
    citymap::Image img = citymap::draw(t, size);
    const uint16_t colours[RaceCarList::kRacerSlots] = {0xFFFF, 0xF800, 0x07E0, 0x001F,
                                                        0xFFE0, 0xF81F, 0x07FF, 0xFD20};
    for (int i = RaceCarList::kRacerSlots - 1; i >= 0; --i) {
        const auto& pts = run.cars[i].path;
        for (size_t k = 1; k < pts.size(); ++k)
            img.line(20 + (pts[k - 1].x - minX) * scale, 20 + (pts[k - 1].z - minZ) * scale,
                     20 + (pts[k].x - minX) * scale, 20 + (pts[k].z - minZ) * scale, colours[i]);
    }
    img.writePng(path);
}

// The race of track k (city k / 2, reversed when k is odd) at AI record `record`
// (-1: the profile's own), judged as the check judges it; the race is left in h.
void runDriveRace(RaceHarness& h, int k, int record, TrackRun& run) {
    ASSERT_TRUE(h.startUp());
    RaceHarness::RaceChoice choice;
    choice.city = k / 2;
    choice.car = k % 9;
    // The race runs longer than the laps judged, so that it is still on when the
    // player's car finishes them.
    choice.laps = 3 * kLaps;
    choice.reversed = k % 2 == 1;
    choice.difficulty = record;
    ASSERT_TRUE(h.loadRace(choice));
    h.setDriver([&run](const RaceScene& race, const Game&) {
        // The computer drives every car, the player's included, as while a caption
        // runs (the attract race would end at once outside the title menu).
        RaceScene& r = const_cast<RaceScene&>(race);
        r.captionTimer = 2;
        r.captionLength = 32;
        observe(race, run);
        return std::vector<uint32_t>{};
    });
    h.runUntil(
        [&run](const RaceHarness& hh) {
            const RaceScene* r = hh.race();
            return !r || judged(*r, run) || run.steps > kMaxSteps;
        },
        kMaxSteps * 2);
}

RaceHarness::Options harnessOptions(const TestDataFolder& data, int k) {
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 40 + static_cast<uint32_t>(k);
    o.tickMs = 63;
    o.soundOn = false;
    return o;
}

// The stand rule over progress scripts: phases of steps moving from one progress
// mark to another, crashing, flying or driving.
struct Phase {
    int32_t steps;
    int64_t from, to;
    bool crashing;
    bool flying = false;
};

struct StandCase {
    const char* name;
    bool recovers;
    std::vector<Phase> phases;
    struct Expected {
        int32_t step, steps;
        bool inRecovery;
    };
    std::vector<Expected> expected;
};

TEST(StandWatch, StandsOutsideACrashAndThePlayerCarsRecoveryFromItsCrashOrFlight) {
    const std::vector<StandCase> cases = {
        {"standing 64 steps is no stand", false, {{10, 0, 10, false}, {64, 10, 10, false}}, {}},
        {"standing 65 steps is a stand",
         false,
         {{10, 0, 10, false}, {65, 10, 10, false}, {5, 11, 15, false}},
         {{9, 65, false}}},
        {"a crash counts as progress", false, {{10, 0, 10, false}, {200, 10, 10, true}}, {}},
        {"an opponent's stand after its crash fails",
         false,
         {{10, 0, 10, false}, {30, 10, 12, true}, {100, 12, 12, false}},
         {{39, 100, false}}},
        {"the player's car after its crash: reported",
         true,
         {{10, 0, 10, false}, {30, 10, 12, true}, {100, 12, 12, false}},
         {{39, 100, true}}},
        {"the mark is two past the furthest point of the tumble",
         true,
         {{10, 0, 10, false},
          {30, 10, 14, true},
          {10, 14, 10, true},
          {3, 11, 13, false},
          {100, 13, 13, false}},
         {{52, 100, true}}},
        {"ground won back short of the mark keeps the recovery",
         true,
         {{10, 0, 10, false},
          {10, 10, 10, true},
          {20, 9, 6, false},
          {20, 7, 11, false},
          {80, 11, 11, false}},
         {{59, 80, true}}},
        {"the player's car after its flight: reported",
         true,
         {{10, 0, 10, false}, {20, 10, 14, false, true}, {100, 14, 14, false}},
         {{29, 100, true}}},
        {"an opponent's stand after its flight fails",
         false,
         {{10, 0, 10, false}, {20, 10, 14, false, true}, {100, 14, 14, false}},
         {{29, 100, false}}},
        {"two segments past the mark it is on its way again",
         true,
         {{10, 0, 10, false}, {10, 10, 10, true}, {5, 11, 12, false}, {80, 12, 12, false}},
         {{24, 80, false}}},
    };
    for (const StandCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandWatch w;
        int32_t step = 0;
        for (const Phase& ph : c.phases)
            for (int32_t i = 0; i < ph.steps; ++i, ++step) {
                const int64_t p =
                    ph.steps > 1 ? ph.from + (ph.to - ph.from) * i / (ph.steps - 1) : ph.to;
                w.observe(step, p, 0, ph.crashing, ph.flying, false, c.recovers);
            }
        w.close();
        ASSERT_EQ(w.stands().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(w.stands()[i].step, c.expected[i].step);
            EXPECT_EQ(w.stands()[i].steps, c.expected[i].steps);
            EXPECT_EQ(w.stands()[i].inRecovery, c.expected[i].inRecovery);
        }
    }
}

class DriveCheck : public ::testing::TestWithParam<int> {};

TEST_P(DriveCheck, EveryDriverFinishesWithoutStickingOrRepeatedPutBacks) {
    const int k = GetParam();
    const int city = k / 2;
    const bool reversed = k % 2 == 1;
    TestDataFolder data;
    RaceHarness h(harnessOptions(data, k));
    TrackRun run;
    runDriveRace(h, k, -1, run);
    if (HasFatalFailure()) return;
    const RaceScene* race = h.race();
    ASSERT_NE(race, nullptr);
    const Track& t = *race->track;

    std::vector<int32_t> times;
    for (const CarRun& c : run.cars)
        if (c.finishStep >= 0) times.push_back(c.finishStep);
    ASSERT_FALSE(times.empty());
    std::vector<int32_t> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const int32_t median = sorted[sorted.size() / 2];

    std::string line = "city " + std::to_string(city) + (reversed ? " reverse" : " forward") +
                       ": median " + std::to_string(median) + " steps;";
    std::string stands;
    for (int i = 0; i < RaceCarList::kRacerSlots; ++i) {
        if (!race->racers[i]) continue;
        CarRun& c = run.cars[i];
        c.watch.close();
        line += " [" + std::to_string(i) + " " + std::to_string(c.finishStep) + " c" +
                std::to_string(c.crashes) + " p" + std::to_string(c.putBacks) + "]";
        if (i != t.playerCarIndex) {
            EXPECT_GE(c.finishStep, 0) << "car " << i << " did not finish on track " << k;
            EXPECT_LE(c.finishStep, median * 5 / 2) << "car " << i << " on track " << k;
        }
        for (const Stand& s : c.watch.stands()) {
            stands += " car " + std::to_string(i) + " stood " + std::to_string(s.steps) +
                      " steps from step " + std::to_string(s.step) + " to segment " +
                      std::to_string(s.segment) +
                      (s.inRecovery ? " after its crash or flight;" : ";");
            EXPECT_TRUE(s.inRecovery)
                << "car " << i << " stood on track " << k << " at segment " << s.segment << " for "
                << s.steps << " steps from step " << s.step;
        }
        EXPECT_LE(c.putBacks, 1) << "car " << i << " on track " << k;
    }
    if (!stands.empty()) line += " stands:" + stands;
    std::printf("%s\n", line.c_str());
    if (FILE* f = std::fopen((std::string(KORVANE_BINARY_DIR) + "/drive-check.txt").c_str(),
                             k == 0 ? "w" : "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    writeMap(t, run,
             std::string(KORVANE_BINARY_DIR) + "/drive-check-" + std::to_string(k) + ".png");
}

INSTANTIATE_TEST_SUITE_P(AllTracks, DriveCheck, ::testing::Range(0, 2 * kCityCount));

// The measure behind the AI records' values (run by hand): for record r, the
// field's mean finish gap to the player's car (in steps, negative: the field
// ahead), the player's mean damage and the share of opponent steps in which that
// damage was past the opponent's grid value (the field pressing on), over three
// tracks.
class FinishGapByRecord : public ::testing::TestWithParam<int> {};

TEST_P(FinishGapByRecord, DISABLED_Measured) {
    const int record = GetParam();
    std::string line = "record " + std::to_string(record) + ":";
    for (const int k : {0, 4, 9}) {
        TestDataFolder data;
        RaceHarness h(harnessOptions(data, k));
        TrackRun run;
        runDriveRace(h, k, record, run);
        if (HasFatalFailure()) return;
        const CarRun& p = run.cars[h.race()->track->playerCarIndex];
        int64_t gap = 0, n = 0;
        for (const CarRun& c : run.cars)
            if (&c != &p && c.finishStep >= 0 && p.finishStep >= 0)
                gap += c.finishStep - p.finishStep, ++n;
        char text[160];
        std::snprintf(
            text, sizeof text, " [track %d gap %lld damage %lld pressing %lld%%]", k,
            static_cast<long long>(n ? gap / n : 0),
            static_cast<long long>(run.playerSteps ? run.playerDamage / run.playerSteps : 0),
            static_cast<long long>(run.opponentSteps ? run.pressing * 100 / run.opponentSteps : 0));
        line += text;
    }
    std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(Records, FinishGapByRecord, ::testing::Range(0, 10));

}  // namespace

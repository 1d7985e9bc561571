// The player's car driven with the player's keys through the real race on the
// headless harness laps built cities: the keys become input bits, the driving model
// moves the car, the motion step counts the lap. Frames from the middle of each lap
// go to player-lap-*.png in the build folder.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "race/RaceScene.h"
#include "tests/race/harness/LapDriver.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"

namespace {

struct Lap {
    const char* name;
    int city;
    bool reversed;
    int car;
};

}  // namespace

TEST(PlayerLap, ThePlayersKeysDriveTheCarRoundBuiltCities) {
    const Lap laps[] = {
        {"city0", 0, false, 0},
        {"city3-rev", 3, true, 6},
        {"city4-bike", 4, false, 10},
    };
    TestDataFolder data;
    RaceHarness::Options o;
    o.dataFolder = data.path();
    o.seed = 7;
    o.tickMs = 63;  // one simulation step a tick
    RaceHarness h(o);
    ASSERT_TRUE(h.startUp());
    for (const Lap& l : laps) {
        SCOPED_TRACE(l.name);
        RaceHarness::RaceChoice c;
        c.city = l.city;
        c.reversed = l.reversed;
        c.car = l.car;
        c.laps = 2;
        ASSERT_TRUE(h.loadRace(c));
        h.setDriver(lapDriver());
        int32_t top = 0;
        bool shot = false;
        const bool lapped = h.runUntil(
            [&](const RaceHarness& hh) {
                const RaceScene* r = hh.race();
                if (!r || !r->playerCar()) return true;
                const Car& p = *r->playerCar();
                top = std::max(top, p.speed);
                // A frame from the middle of the lap, on the way.
                if (!shot && p.lapQuarter == 2) {
                    shot = true;
                    hh.writeFramePng(std::string(KORVANE_BINARY_DIR) + "/player-lap-" + l.name +
                                     ".png");
                }
                return p.laps >= 1;
            },
            3500);
        ASSERT_TRUE(lapped) << "segment " << h.race()->playerCar()->segment << " of "
                            << h.race()->track->segmentCount << ", quarter "
                            << h.race()->playerCar()->lapQuarter;
        const Car& p = *h.race()->playerCar();
        EXPECT_EQ(p.laps, 1);
        EXPECT_TRUE(shot);
        EXPECT_GT(top * 144 / 100, 100) << "km/h at the most";
        EXPECT_GT(p.lastLapSteps, 0);
        EXPECT_LT(p.lastLapSteps, 3000) << "steps for the lap";
        std::printf("%s: lap %.1f s, top %d km/h\n", l.name, p.lastLapSteps * 0.0625,
                    top * 144 / 100);
        h.setDriver(nullptr);
    }
}

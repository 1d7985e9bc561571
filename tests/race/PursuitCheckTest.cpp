// The police in a real race on the first built city, through the headless harness:
// a patrol car sent after the standing player's car busts it, holds it and lets it
// go; the helicopter arrives, swoops and hovers; a patrol car gives up on a player
// boosting away at level 2. And two runs from the same seeds end alike.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/Game.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/support/TestDataFolder.h"
#include "world/Car.h"
#include "world/RaceEvents.h"

namespace {

struct PoliceRace {
    TestDataFolder data;
    RaceHarness h;
    explicit PoliceRace(uint32_t seed = 9) : h(options(data, seed)) {}
    static RaceHarness::Options options(TestDataFolder& d, uint32_t seed) {
        RaceHarness::Options o;
        o.dataFolder = d.path();
        o.seed = seed;
        o.tickMs = 63;  // one step a tick
        o.soundOn = false;
        return o;
    }
    bool start() {
        if (!h.startUp()) return false;
        RaceHarness::RaceChoice choice;
        choice.laps = 3;
        if (!h.loadRace(choice)) return false;
        return h.runUntil([](const RaceHarness& x) {
            return x.race() && x.race()->raceSteps > RaceScene::kRunningStep + 4;
        });
    }
    RaceScene& race() { return *h.race(); }
    Car& player() { return *race().playerCar(); }
    Car* active(int32_t unit) {
        for (auto& p : race().pursuers)
            if (p && p->policeUnit == unit && !(p->flags & kCarInactive)) return p.get();
        return nullptr;
    }
    // Steps one at a time until done or n ran; the steps it took, -1 for none.
    int stepUntil(int n, const std::function<bool()>& done) {
        for (int i = 1; i <= n; ++i) {
            h.runSteps(1);
            if (done()) return i;
        }
        return -1;
    }
};

TEST(PursuitCheck, APatrolCarBustsTheStandingPlayerAndLetsItGo) {
    PoliceRace r;
    ASSERT_TRUE(r.start());
    Car& p = r.player();
    p.score.wantedLevel = 4;
    p.onWantedLevelUp(4);
    Car* cop = r.active(kPolicePatrolCar);
    ASSERT_NE(cop, nullptr);
    const int bustedAfter = r.stepUntil(200, [&] { return (p.flags & kCarBusted) != 0; });
    EXPECT_GT(bustedAfter, 0) << "no bust within 200 steps";
    EXPECT_EQ(p.score.wantedLevel, 0);
    EXPECT_EQ(p.score.eventCounts[kEventBusted], 1);
    // The hold of 96 steps, then the car is free and the pursuer goes.
    const int freedAfter = r.stepUntil(120, [&] { return (p.flags & kCarBusted) == 0; });
    EXPECT_GE(freedAfter, 94);
    EXPECT_LE(freedAfter, 98);
    r.h.runSteps(4);
    EXPECT_TRUE(cop->flags & kCarInactive);
    EXPECT_EQ(p.score.wantedLevel, 0);
    // It drives on.
    r.h.host().postKey(true, host::VkUp);
    r.h.runSteps(40);
    EXPECT_GT(p.speed, 10);
}

TEST(PursuitCheck, TheHelicopterArrivesSwoopsAndHovers) {
    PoliceRace r;
    ASSERT_TRUE(r.start());
    r.h.game()->profile.companion = 2;
    Car& p = r.player();
    p.onWantedLevelUp(1);
    EXPECT_EQ(r.h.game()->raceEvents->moneyMultiplier, 2);
    Car* heli = r.active(kPoliceHelicopter);
    ASSERT_NE(heli, nullptr);
    std::vector<int32_t> states = {heli->chaseState};
    r.stepUntil(200, [&] {
        if (heli->chaseState != states.back()) states.push_back(heli->chaseState);
        return false;
    });
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(heli->flags & kCarInactive);
    // Over the player's car, above it.
    EXPECT_GT(heli->position.y, p.position.y + 150);
}

TEST(PursuitCheck, APatrolCarGivesUpOnAPlayerBoostingAway) {
    PoliceRace r;
    ASSERT_TRUE(r.start());
    Car& p = r.player();
    p.onWantedLevelUp(4);
    Car* cop = r.active(kPolicePatrolCar);
    ASSERT_NE(cop, nullptr);
    // The field parked, so that the boosting car meets nothing on its way but the
    // patrol car (a crash would end in a bust instead).
    for (int i = 1; i < RaceCarList::kRacerSlots; ++i)
        if (r.race().racers[i]) r.race().racers[i]->flags |= kCarParkRequest;
    r.h.host().postKey(true, host::VkUp);
    const int gone = r.stepUntil(1200, [&] {
        // Boosting at level 2 all along.
        p.boostTimer = 40;
        p.nitroLevel = 2;
        p.flags |= kCarNitro;
        return (cop->flags & kCarInactive) != 0;
    });
    EXPECT_GT(gone, 64);
    EXPECT_EQ(p.score.eventCounts[kEventChaseLost], 1);
    EXPECT_FALSE(p.flags & kCarBusted);
}

TEST(PursuitCheck, TheSameSeedsEndInTheSamePositions) {
    std::vector<Vec3> ends[2];
    for (auto& end : ends) {
        TestDataFolder data;
        RaceHarness h(PoliceRace::options(data, 21));
        ASSERT_TRUE(h.startUp());  // the attract race: the computer drives every car
        h.runSteps(2000);
        ASSERT_NE(h.race(), nullptr);
        for (auto& c : h.race()->racers)
            if (c) end.push_back(c->position);
    }
    ASSERT_FALSE(ends[0].empty());
    EXPECT_EQ(ends[0], ends[1]);
}

}  // namespace

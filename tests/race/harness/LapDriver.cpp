#include "tests/race/harness/LapDriver.h"

#include <memory>

#include "app/Game.h"
#include "gfx/FixedMath.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/Track.h"

RaceHarness::Driver lapDriver(const LapDriverOptions& o) {
    struct State {
        int32_t lastStep = -1;
        int32_t standing = 0;
        bool pressed = false;
    };
    auto state = std::make_shared<State>();
    return [o, state](const RaceScene& race, const Game&) -> std::vector<uint32_t> {
        std::vector<uint32_t> keys;
        const Car* car = race.playerCar();
        if (!car || !race.track || race.track->segmentCount <= 0) return keys;
        if (race.introFlyby) {
            // Any key ends the fly-by; press and release.
            state->pressed = !state->pressed;
            if (state->pressed) keys.push_back(host::VkReturn);
            return keys;
        }
        if (race.raceSteps < RaceScene::kRunningStep) return keys;  // no revs: a clean start
        const Track& t = *race.track;
        state->standing = car->driveSpeed <= 0 ? state->standing + 1 : 0;
        // Accelerate is a press: at the start, then after standing a while.
        const bool press =
            race.raceSteps == RaceScene::kRunningStep || state->standing == o.restSteps;
        if (press && race.raceSteps != state->lastStep) keys.push_back(host::VkUp);
        state->lastStep = race.raceSteps;
        const int32_t s = t.wrapSegment(int64_t{car->segment} + o.lookAhead);
        const Vec3& aim = t.segments[s].points[4];
        const int32_t dx = aim.x - car->position.x;
        const int32_t dz = aim.z - car->position.z;
        const int32_t want = (angleOf(dz, dx) + 1024) & 2047;
        const int32_t error = ((want - car->headingAngle + 1024) & 2047) - 1024;
        // Heading grows to the left.
        if (error > o.deadBand) keys.push_back(host::VkLeft);
        if (error < -o.deadBand) keys.push_back(host::VkRight);
        return keys;
    };
}

#include "tests/race/harness/LapDriver.h"

#include <memory>

#include "app/Game.h"
#include "gfx/FixedMath.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

// Whether the straight line from the car to the centre of segment s + k crosses
// the section lines of s .. s + k - 1 between their lane points 2 and 6.
bool clearTo(const Car& c, const Track& t, int32_t s, int32_t k) {
    const Vec3& aim = t.segments[t.wrapSegment(int64_t{s} + k)].points[4];
    const int64_t cx = c.position.x, cz = c.position.z;
    const int64_t dx = int64_t{aim.x} - cx, dz = int64_t{aim.z} - cz;
    for (int32_t j = 0; j < k; ++j) {
        const TrackSegment& g = t.segments[t.wrapSegment(int64_t{s} + j)];
        const int64_t ax = g.points[2].x, az = g.points[2].z;
        const int64_t bx = int64_t{g.points[6].x} - ax, bz = int64_t{g.points[6].z} - az;
        int64_t den = dx * bz - dz * bx;
        int64_t u = dx * (cz - az) - dz * (cx - ax);  // along the section, x den
        int64_t v = bx * (cz - az) - bz * (cx - ax);  // along the aim line, x den
        if (den == 0) return false;
        if (den < 0) den = -den, u = -u, v = -v;
        if (v < 0 || v > den || u * 10 < den || u * 10 > den * 9) return false;
    }
    return true;
}

// The turn of the road over the next few segments (1/2048 turn), from the centres.
int32_t turnAhead(const Track& t, int32_t s, int32_t k) {
    const Vec3& a = t.segments[t.wrapSegment(int64_t{s} - 1)].points[4];
    const Vec3& b = t.segments[t.wrapSegment(int64_t{s})].points[4];
    const Vec3& c = t.segments[t.wrapSegment(int64_t{s} + k - 1)].points[4];
    const Vec3& d = t.segments[t.wrapSegment(int64_t{s} + k)].points[4];
    const int32_t h0 = angleOf(b.z - a.z, b.x - a.x), h1 = angleOf(d.z - c.z, d.x - c.x);
    const int32_t e = ((h1 - h0 + 1024) & 2047) - 1024;
    return e < 0 ? -e : e;
}

}  // namespace

RaceHarness::Driver lapDriver(const LapDriverOptions& o) {
    struct State {
        int32_t lastStep = -1;
        int32_t standing = 0;
        int32_t backing = 0;   // steps left backing out
        int32_t backSide = 0;  // the key steered while backing out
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
        const bool newStep = race.raceSteps != state->lastStep;
        state->lastStep = race.raceSteps;
        const int32_t s = t.wrapSegment(car->segment);
        int32_t ahead = o.lookAhead;
        while (ahead > 1 && !clearTo(*car, t, s, ahead)) --ahead;
        const Vec3& aim = t.segments[t.wrapSegment(int64_t{s} + ahead)].points[4];
        const int32_t dx = aim.x - car->position.x;
        const int32_t dz = aim.z - car->position.z;
        const int32_t want = (angleOf(dz, dx) + 1024) & 2047;
        const int32_t error = ((want - car->headingAngle + 1024) & 2047) - 1024;
        if (state->backing > 0) {
            // Brake held from standing drives backwards; steer the other way round.
            if (newStep) --state->backing;
            keys.push_back(host::VkDown);
            keys.push_back(state->backSide);
            if (state->backing == 0) state->standing = 0;
            return keys;
        }
        if (newStep) state->standing = car->speed < 2 ? state->standing + 1 : 0;
        if (state->standing > o.restSteps + 8 && car->driveSpeed == 0 && !car->isCrashing()) {
            // Pressing accelerate did not get it going: something is in the way.
            state->backing = o.backSteps;
            state->backSide = error > 0 ? host::VkRight : host::VkLeft;
            return keys;  // a step without brake, so that holding it is a new press
        }
        // Accelerate is a press: at the start, then after standing a while.
        const bool press =
            race.raceSteps == RaceScene::kRunningStep || state->standing == o.restSteps;
        if (press && newStep) keys.push_back(host::VkUp);
        // Heading grows to the left.
        if (error > o.deadBand) keys.push_back(host::VkLeft);
        if (error < -o.deadBand) keys.push_back(host::VkRight);
        // Brake into a turn that is sharp for the speed.
        const int32_t turn = turnAhead(t, s, 4);
        const int32_t allowed = turn > 300 ? 45 : turn > 200 ? 60 : turn > 120 ? 85 : 1000;
        if (car->speed > allowed && car->driveSpeed > 0) keys.push_back(host::VkDown);
        return keys;
    };
}

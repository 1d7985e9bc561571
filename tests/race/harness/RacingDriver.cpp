#include "tests/race/harness/RacingDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "gfx/FixedMath.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/race/harness/LapDriver.h"
#include "world/Car.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace {

constexpr int32_t kTrafficLook = 9;     // segments of traffic ahead steered round
constexpr int64_t kTrafficRoom = 30;    // lateral room wanted beside a traffic car
constexpr int64_t kOncomingRoom = 60;   // more room beside oncoming traffic
constexpr int32_t kChainReserve = 512;  // a chained boost needs more than this left

// Square roots of exact integers in double: the same on every run.
int64_t root(int64_t v) {
    return v <= 0 ? 0 : static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
}

int32_t wrapAngle(int64_t a) {
    return static_cast<int32_t>(((a + 1024) % 2048 + 2048) % 2048) - 1024;
}

// The road as the driver reads it: centres, the left-pointing axis across each
// section, and where the road's edges (lines 3 and 5) lie along that axis.
struct Road {
    const Track& t;
    explicit Road(const Track& track) : t(track) {}
    const TrackSegment& seg(int64_t s) const { return t.segments[t.wrapSegment(s)]; }
    const Vec3& centre(int64_t s) const { return seg(s).points[kCentrePoint]; }
    // Heading of the centre line leaving segment s (the car's heading convention).
    int32_t direction(int64_t s) const {
        const Vec3& a = centre(s);
        const Vec3& b = centre(s + 1);
        return (angleOf(b.z - a.z, b.x - a.x) + 1024) & 2047;
    }
    int64_t length(int64_t s) const {
        const int64_t dx = int64_t{centre(s + 1).x} - centre(s).x;
        const int64_t dz = int64_t{centre(s + 1).z} - centre(s).z;
        return std::max<int64_t>(1, root(dx * dx + dz * dz));
    }
    // Offset of p from the centre of s along the axis toward point 8 (the left).
    int64_t across(int64_t s, int64_t px, int64_t pz) const {
        const TrackSegment& g = seg(s);
        const int64_t ex = int64_t{g.points[8].x} - g.points[0].x;
        const int64_t ez = int64_t{g.points[8].z} - g.points[0].z;
        const int64_t len = std::max<int64_t>(1, root(ex * ex + ez * ez));
        return ((px - g.points[kCentrePoint].x) * ex + (pz - g.points[kCentrePoint].z) * ez) / len;
    }
    int64_t edge(int64_t s, int point) const {
        const Vec3& p = seg(s).points[point];
        return across(s, p.x, p.z);
    }
    // The point at `offset` across the centre of s.
    void pointAt(int64_t s, int64_t offset, int64_t& x, int64_t& z) const {
        const TrackSegment& g = seg(s);
        const int64_t ex = int64_t{g.points[8].x} - g.points[0].x;
        const int64_t ez = int64_t{g.points[8].z} - g.points[0].z;
        const int64_t len = std::max<int64_t>(1, root(ex * ex + ez * ez));
        x = g.points[kCentrePoint].x + ex * offset / len;
        z = g.points[kCentrePoint].z + ez * offset / len;
    }
    // Whether the straight line from (cx, cz) to (ax, az) crosses the sections of
    // from .. to - 1 inside their road edges less `room`.
    bool clear(int64_t cx, int64_t cz, int64_t ax, int64_t az, int64_t from, int64_t to,
               int64_t room) const {
        for (int64_t k = from; k < to; ++k) {
            const TrackSegment& g = seg(k);
            const int64_t px = g.points[3].x, pz = g.points[3].z;
            const int64_t bx = int64_t{g.points[5].x} - px, bz = int64_t{g.points[5].z} - pz;
            const int64_t dx = ax - cx, dz = az - cz;
            int64_t den = dx * bz - dz * bx;
            if (den == 0) return false;
            int64_t u = dx * (cz - pz) - dz * (cx - px);  // along the section, x den
            int64_t v = bx * (cz - pz) - bz * (cx - px);  // along the aim line, x den
            if (den < 0) den = -den, u = -u, v = -v;
            if (v < 0 || v > den) continue;  // crossed beyond the aim point or behind
            const int64_t w = std::max<int64_t>(1, root(bx * bx + bz * bz));
            const int64_t lo = den * room / w, hi = den - lo;
            if (u < lo || u > hi) return false;
        }
        return true;
    }
};

}  // namespace

RaceHarness::Driver racingDriver(const RacingDriverOptions& o) {
    struct State {
        RaceHarness::Driver backOut = lapDriver();
        bool nitroHeld = false;  // accelerate went down last step: let go for a new press
        bool steered = false;    // steered in the last step
    };
    auto state = std::make_shared<State>();
    return [o, state](const RaceScene& race, const Game& game) -> std::vector<uint32_t> {
        // The lap driver sees every step: its start, its standing count, its backing out.
        std::vector<uint32_t> base = state->backOut(race, game);
        const Car* car = race.playerCar();
        if (!car || !race.track || race.track->segmentCount <= 0 || race.introFlyby ||
            race.raceSteps <= RaceScene::kRunningStep || car->driveSpeed <= 0 || car->isCrashing())
            return base;
        const Road road(*race.track);
        const Track& t = *race.track;
        const int32_t n = t.segmentCount;
        const int64_t s = car->segment;
        const int64_t cx = car->position.x, cz = car->position.z;
        const int64_t speed = std::max<int32_t>(car->speed, 1);
        const int64_t room = car->halfWidth() + o.edgeRoom;
        std::vector<uint32_t> keys;

        // Where the line goes: a point some steps of travel ahead, on the inside of the
        // turn there, pulled back until the road's edges leave a straight line to it.
        const int64_t reach = std::max<int64_t>(speed * o.lookSteps, 400);
        int64_t aimSeg = s + 1;
        {
            const Vec3& c1 = road.centre(s + 1);
            int64_t dist = root((int64_t{c1.x} - cx) * (int64_t{c1.x} - cx) +
                                (int64_t{c1.z} - cz) * (int64_t{c1.z} - cz));
            while (dist < reach && aimSeg < s + 12) {
                dist += road.length(aimSeg);
                ++aimSeg;
            }
        }
        auto lineOffset = [&](int64_t j) {
            const int32_t turn = wrapAngle(int64_t{road.direction(j + 1)} - road.direction(j - 2));
            const int64_t share = std::min<int64_t>(std::abs(turn), 160) * o.insideShare / 160;
            const int64_t lo = road.edge(j, 3) + room, hi = road.edge(j, 5) - room;
            if (hi <= lo) return (lo + hi) / 2;
            const int64_t side = turn > 0 ? hi : lo;  // heading grows to the left
            return side * share / 100;
        };
        const int64_t line = lineOffset(aimSeg);
        // The traffic ahead: the line moves across to the nearest place that leaves
        // room beside every car on the next segments (and, for the nearest ones, on
        // the way across to it).
        const int64_t me = road.across(s, cx, cz);
        const int64_t lo = road.edge(aimSeg, 3) + room, hi = road.edge(aimSeg, 5) - room;
        struct Near {
            int64_t at, clearance;
            int32_t ahead;
            bool against;
        };
        Near near[Track::kTrafficCarCount];
        int count = 0;
        int64_t flowSide = 0;  // > 0: the traffic with the race keeps to the left
        for (const auto& tc : t.trafficCars) {
            if (!tc || tc->inactive()) continue;
            const int64_t at = road.across(tc->segment, tc->position.x, tc->position.z);
            const bool against = (tc->trafficFlags & TrafficCar::kAgainst) != 0;
            flowSide += against ? -at : at;
            const int32_t ahead = static_cast<int32_t>(((tc->segment - s) % n + n) % n);
            if (ahead > kTrafficLook) continue;
            near[count++] = {at,
                             int64_t{car->halfWidth()} + tc->halfWidth() + kTrafficRoom +
                                 (against ? kOncomingRoom : 0),
                             ahead, against};
        }
        auto cost = [&](int64_t c) {
            int64_t worst = 0;  // the deepest overlap with a car's room
            for (int i = 0; i < count; ++i) {
                const Near& q = near[i];
                int64_t gap = std::llabs(q.at - c);
                if (q.ahead <= (q.against ? 5 : 2) && std::min(me, c) < q.at &&
                    q.at < std::max(me, c))
                    gap = 0;
                worst = std::max(worst, q.clearance - gap);
            }
            return worst;
        };
        int64_t offset = line;
        int64_t best = -1;
        bool moved = false;
        if (hi > lo && count > 0) {
            for (int64_t c = lo; c <= hi; c += 10) {
                const int64_t over = cost(c);
                // The oncoming half of the road only when it is the one way through.
                const bool oncomingHalf = flowSide > 0 ? c < 0 : flowSide < 0 && c > 0;
                const int64_t score = over * 1000 + std::llabs(c - line) + std::llabs(c - me) / 2 +
                                      (oncomingHalf ? std::llabs(c) * o.oncomingCost : 0);
                if (best < 0 || score < best) best = score, offset = c;
            }
            moved = true;
        }
        if (moved && std::llabs(offset - me) > 100) aimSeg = std::min<int64_t>(aimSeg, s + 3);
        int64_t ax = 0, az = 0;
        road.pointAt(aimSeg, offset, ax, az);
        while (aimSeg > s + 1 && !road.clear(cx, cz, ax, az, s + 1, aimSeg, room)) {
            --aimSeg;
            if (!moved) offset = lineOffset(aimSeg);
            road.pointAt(aimSeg, offset, ax, az);
        }

        // Steering: only as much as the heading needs, counting the turn already under way.
        const int32_t want =
            (angleOf(static_cast<int32_t>(az - cz), static_cast<int32_t>(ax - cx)) + 1024) & 2047;
        const int32_t error = wrapAngle(int64_t{want} - car->headingAngle);
        const int64_t lead = error - int64_t{o.steerLead} * car->headingChange;
        // In the higher gears steering held step after step drags the revs down: a small
        // correction is a tap with a step of rest after it.
        const bool rest = car->gear >= 3 && state->steered && std::llabs(lead) < o.tapError;
        state->steered = false;
        if (!rest && lead > o.deadBand) keys.push_back(host::VkLeft), state->steered = true;
        if (!rest && lead < -o.deadBand) keys.push_back(host::VkRight), state->steered = true;

        // Braking: only when a turn ahead asks more heading per step than the gear gives.
        const int32_t g = std::clamp(car->gear, 1, Car::kGearSlots - 1);
        const int64_t rate = std::max<int32_t>(car->gears[g - 1].turnRate, 1);
        auto demand = [&](int64_t v) {
            int64_t need = 0;  // x 100, heading units per step
            const Vec3& c1 = road.centre(s + 1);
            int64_t dist = root((int64_t{c1.x} - cx) * (int64_t{c1.x} - cx) +
                                (int64_t{c1.z} - cz) * (int64_t{c1.z} - cz));
            for (int64_t k = s + 1; k < s + 10; ++k) {
                const int64_t turn =
                    std::abs(wrapAngle(int64_t{road.direction(k)} - car->headingAngle));
                const int64_t steps = dist / std::max<int64_t>(v, 1) + 2;
                need = std::max(need, turn * 100 / steps);
                dist += road.length(k);
            }
            return need;
        };
        const bool brake = demand(speed) > rate * o.turnMargin;
        if (brake) keys.push_back(host::VkDown);

        // Nitro: a press of accelerate (a new press each time).
        bool fire = false;
        if (o.nitro && !brake && !state->nitroHeld) {
            const int64_t along = s < t.startSegment ? s + n : s;
            const bool finalHalf = car->laps + 1 >= game.raceLaps && game.raceLaps > 0 &&
                                   along > int64_t{t.startSegment} + n / 2;
            const bool clearRun = demand(speed * 6 / 5) <= rate * o.turnMargin;
            const bool boosting = car->boostTimer > 0;
            const int32_t reserve = car->nitroReserve;
            // Outside the last half lap only what lies above the kept boosts is spent; in
            // it the boosts go when a car behind closes in, or so that the last of them
            // lasts to the line.
            int32_t spare = reserve - o.keptReserve;
            if (finalHalf) {
                const int64_t toLine = int64_t{t.startSegment} + n - along;
                bool pressed = false;
                for (int i = 0; i < race.cars.racerCount; ++i) {
                    const Car* c = race.cars.at(i);
                    if (!c || c == car || c->racePosition != car->racePosition + 1) continue;
                    const int64_t gap = (int64_t{car->laps} - c->laps) * n + s - c->segment;
                    pressed = gap < o.pressedSegments;
                }
                if (pressed || toLine <= int64_t{reserve / 256} * o.boostSegments) spare = reserve;
            }
            if (boosting) {
                // Chained at the end of the running boost while the reserve allows.
                fire = car->boostTimer <= 2 && reserve > kChainReserve && car->nitroLevel < 2 &&
                       spare >= 256 && clearRun;
            } else if (reserve >= 256 && clearRun) {
                bool behind = false;
                for (int i = 0; i < race.cars.racerCount; ++i) {
                    const Car* c = race.cars.at(i);
                    if (!c || c == car || c->racePosition != car->racePosition - 1) continue;
                    const int64_t gap = (int64_t{c->laps} - car->laps) * n + c->segment - s;
                    behind = gap > o.behindSegments;
                }
                fire = spare >= 256 || (behind && reserve >= 512);
            }
        }
        if (fire) keys.push_back(host::VkUp);
        state->nitroHeld = fire;
        return keys;
    };
}

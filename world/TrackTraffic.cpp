// The traffic of a track: its models and cars, the two spawn tables and the
// placement that scrolls them along the ring by the race's traffic clock.
#include <algorithm>

#include "core/DataFiles.h"
#include "gfx/Random.h"
#include "gfx/Texture.h"
#include "world/CrashAnimation.h"
#include "world/Track.h"
#include "world/TrafficCar.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int32_t kSegmentUnits = 4096;  // the clock offset's fraction of a segment
constexpr int32_t kReuseDistance = 10;   // segments before a car number is used again
constexpr uint32_t kSecondTableSpacing = 5;

int32_t wrapRing(int64_t s, int32_t n) {
    int64_t r = s % n;
    if (r < 0) r += n;
    return static_cast<int32_t>(r);
}

// floor(v / 4096) and the fraction v - that x 4096 (0..4095) for either sign.
int64_t wholeSegments(int64_t v) {
    return floorShift(v, kFracShift);
}
int32_t segmentFraction(int64_t v) {
    return static_cast<int32_t>(v - wholeSegments(v) * kSegmentUnits);
}

int32_t crashFrameCount(int32_t id) {
    if (id < 0 || id >= kCrashAnimationCount) return 0;
    return crashAnimationTable()[id].frameCount;
}

// Reads a model's ".trf": its kind and first texture; kind 0 and no texture when
// the file is missing or malformed, no texture when it names none.
void readTrafficModel(Track& track, TrafficModel& m) {
    m.kind = trafficfile::kOrdinary;
    m.texture = nullptr;
    std::vector<uint8_t> bytes;
    trafficfile::TrafficFile f;
    if (!readDataFile((m.path + ".trf").c_str(), kOpenDataFile, bytes, trafficfile::kFileLimit) ||
        !trafficfile::parseTrafficFile(ByteReader(bytes), f)) {
        return;
    }
    m.kind = f.kind;
    if (f.textureNames.empty()) return;
    Texture* t = track.findTexture(trafficfile::trafficPath(f.textureNames[0], ".rle"));
    m.texture = t && t->pixels ? t : nullptr;
}

// The lane points the car drives between, by direction mode and table.
struct LanePoints {
    const Vec3 *a1, *a2, *b1, *b2;
};

LanePoints lanePoints(const TrackSegment& s1, const TrackSegment& s2, int32_t mode,
                      bool secondTable) {
    auto lane = [](const TrackSegment& a, const TrackSegment& b, int p, int q) {
        return LanePoints{&a.points[p], &a.points[q], &b.points[p], &b.points[q]};
    };
    switch (mode) {
        case 1:
            return secondTable ? lane(s1, s2, 4, 6) : lane(s1, s2, 2, 4);
        case 2:
            return secondTable ? lane(s2, s1, 2, 4) : lane(s2, s1, 4, 6);
        default:
            return secondTable ? lane(s2, s1, 4, 6) : lane(s1, s2, 2, 4);
    }
}

}  // namespace

void Track::loadTraffic() {
    // Without a model to give the cars there is no traffic.
    if (trafficModelCount <= 0) trafficEnabled = 0;
    if (!trafficEnabled) {
        trafficModelCount = 0;
        return;
    }
    for (int32_t i = 0; i < trafficModelCount; ++i) readTrafficModel(*this, trafficModels[i]);
    for (auto& t : spawnTables) t.assign(static_cast<size_t>(segmentCount), 0);
    distributeTrafficSpawns();
    for (int i = 0; i < kTrafficCarCount; ++i) {
        TrafficCar& c = *trafficCars[i];
        c.blinkCounter = 0;
        c.spawnEntry = nullptr;
        c.spawnIndex = 0;
        c.spawnTableIndex = 0;
        c.trafficFlags = 0;
        TrafficModel& m = trafficModels[i % trafficModelCount];
        if (i >= kTrafficCarsPerTable) {
            c.trafficFlags |= TrafficCar::kSecondTable;
            if (trafficDirectionMode == 0) c.trafficFlags |= TrafficCar::kAgainst;
        }
        if (trafficDirectionMode == 2) c.trafficFlags |= TrafficCar::kAgainst;
        c.laneBlend = (i & 1) ? TrafficCar::kOuterLane : TrafficCar::kInnerLane;
        const std::string mesh = m.path + ".obj";
        Texture* list[1] = {m.texture};
        c.loadModel(mesh.c_str(), list, 1, true);
        c.loadModelExtras(mesh.c_str(), true);
        c.trafficModel = &m;
        c.velocity.set(0, 0, 0);
        c.reset();
        c.trafficFlags |= TrafficCar::kInactive;
    }
}

void Track::distributeTrafficSpawns() {
    const int32_t n = segmentCount;
    for (auto& t : spawnTables) {
        if (t.size() != static_cast<size_t>(n)) t.assign(static_cast<size_t>(std::max(n, 0)), 0);
    }
    Lcg rng(static_cast<uint32_t>(trafficSeed));
    for (int t = 0; t < 2; ++t) {
        const uint32_t spacing =
            static_cast<uint32_t>(spawnSpacing) * (t == 0 ? 1 : kSecondTableSpacing);
        const uint32_t firstNumber = 1 + kTrafficCarsPerTable * t;
        int64_t lastUse[kTrafficCarsPerTable];
        bool used[kTrafficCarsPerTable] = {};
        int32_t k = 0;
        int64_t p = rng.nextBelow(spacing);
        // The first number's first use counts too, or it could come back after eight.
        lastUse[0] = p;
        used[0] = true;
        while (p < int64_t{n} - kTrafficPlacedSegments) {
            uint32_t& e = spawnTables[t][static_cast<size_t>(p)];
            e = (e & ~TrafficSpawn::kCarMask) | (firstNumber + static_cast<uint32_t>(k));
            k = (k + 1) % kTrafficCarsPerTable;
            p += 1 + rng.nextBelow(spacing);
            if (used[k] && p - lastUse[k] < kReuseDistance) p = lastUse[k] + kReuseDistance;
            lastUse[k] = p;
            used[k] = true;
        }
    }
}

namespace {

// Plays one step of the entry's reaction back; writes the entry's reaction byte and
// timer and gives them.
void advanceReaction(TrafficCar& car, uint32_t& e, uint32_t& reaction, int32_t& timer) {
    using namespace TrafficSpawn;
    reaction = (e & kReactionMask) >> kReactionShift;
    timer = static_cast<int32_t>((e & kTimerMask) >> kTimerShift);
    if (reaction & kSwerving) {
        const bool ends = timer == kSwerveSteps;
        ++timer;
        if (ends) {
            timer = 0;
            reaction &= kHidden | kKept;
        }
    } else if (reaction & kCrashing) {
        car.crashAnimation = static_cast<int32_t>((e & kCrashIdMask) >> kCrashIdShift);
        car.crashSide = (e & kCrashMirrored) ? 1 : 0;
        car.crashFrame = timer;
        ++timer;
        // Played to its end the tumble leaves the car hidden for the rest of the race.
        if (timer == crashFrameCount(car.crashAnimation)) {
            timer = 0;
            reaction = (reaction & kKept) | kHidden;
        }
    } else {
        reaction &= kHidden | kKept;
    }
    timer &= 0xff;
    e = (e & ~(kReactionMask | kTimerMask)) | (reaction << kReactionShift) |
        (static_cast<uint32_t>(timer) << kTimerShift);
}

}  // namespace

void Track::placeTraffic(int32_t start, int32_t clock, int32_t previousClock) {
    for (auto& c : trafficCars) c->trafficFlags |= TrafficCar::kInactive;
    const int32_t n = segmentCount;
    if (n <= 0 || !trafficEnabled) return;
    for (const auto& t : spawnTables) {
        if (t.size() != static_cast<size_t>(n)) return;
    }
    const int32_t mode = trafficDirectionMode;
    const int64_t speed = trafficSpeed;
    for (int t = 0; t < 2; ++t) {
        // In 64 bits: an hour's clock times the speed passes 32 bits.
        const int shift = ((mode == 0 && t == 1) || mode == 2) ? 10 : 8;
        const int64_t offset = floorShift(int64_t{clock} * speed, shift);
        const int64_t previous = floorShift(int64_t{previousClock} * speed, shift);
        const int32_t whole = wrapRing(wholeSegments(offset), n);
        const int32_t fraction = segmentFraction(offset);
        const int32_t previousFraction = segmentFraction(previous);
        const bool forward = mode == 1 || (mode == 0 && t == 0);
        for (int i = 0; i < kTrafficPlacedSegments; ++i) {
            const int32_t s = wrapRing(int64_t{start} + i, n);
            const int32_t u = wrapRing(forward ? int64_t{s} - whole : int64_t{s} + whole, n);
            uint32_t& e = spawnTables[t][static_cast<size_t>(u)];
            const uint32_t number = e & TrafficSpawn::kCarMask;
            if (number == 0 || number > static_cast<uint32_t>(kTrafficCarCount)) continue;
            TrafficCar& car = *trafficCars[number - 1];
            car.trafficFlags &= ~TrafficCar::kInactive;
            car.spawnIndex = u;
            car.spawnEntry = &e;
            car.spawnTableIndex = t;
            car.nearSide = 1;
            car.borderSide = 0;
            car.acrossFraction = 0;
            car.alongFraction = kFracOne - 1;
            car.crashFrame = -1;
            car.velocity.set(0, 0, 0);
            car.pushA.set(0, 0, 0);
            car.pushB.set(0, 0, 0);
            car.contactWord = 0;
            car.contactPartner = nullptr;
            car.lastPartner = nullptr;
            car.stepsSinceContact = 0;

            uint32_t reaction = 0;
            int32_t timer = 0;
            advanceReaction(car, e, reaction, timer);
            if (reaction & TrafficSpawn::kHidden) {
                car.trafficFlags |= TrafficCar::kInactive;
                continue;
            }

            // The heading turns from this segment's to the next one's over half the segment.
            const TrackSegment& s1 = segments[s];
            const TrackSegment& s2 = segments[s + 1 < n ? s + 1 : 0];
            const int32_t b = s1.heading;
            int32_t c = s2.heading;
            while (c - b > kHalfTurn) c -= kFullTurn;
            while (b - c > kHalfTurn) c += kFullTurn;
            const int32_t w = std::min(fraction, kHalfTurn * 2);
            const int32_t full = kFullTurn;
            const int32_t heading = (car.trafficFlags & TrafficCar::kAgainst)
                                        ? ((full - w) * c + w * b) / full
                                        : ((full - w) * b + w * c) / full + kHalfTurn;
            car.headingAngle = heading;
            car.forwardX = static_cast<int32_t>(
                floorShift(-int64_t{kFracOne} * fixSin(heading) + 2 * kFracOne, kUnitShift));
            car.forwardZ = static_cast<int32_t>(
                floorShift(-int64_t{kFracOne} * fixCos(heading) + 2 * kFracOne, kUnitShift));

            const LanePoints lp =
                lanePoints(s1, s2, mode, car.trafficFlags & TrafficCar::kSecondTable);
            const int32_t strength = static_cast<int32_t>(e >> TrafficSpawn::kStrengthShift);
            const Vec3 p1 = car.lanePosition(fraction, reaction, timer, *lp.a1, *lp.a2, *lp.b1,
                                             *lp.b2, strength);
            const Vec3 p0 = car.lanePosition(previousFraction, reaction, timer > 0 ? timer - 1 : 0,
                                             *lp.a1, *lp.a2, *lp.b1, *lp.b2, strength);
            car.segment = s;
            car.alongFraction = fraction;
            car.position = p1;
            car.boxValid = 0;
            car.setVelocity(Vec3(wrapSub(p1.x, p0.x), wrapSub(p1.y, p0.y), wrapSub(p1.z, p0.z)));
            if (car.isCrashing()) {
                // The tumble rides on the road under it.
                car.collideWithTrackBorders(*this);
                const int32_t y = car.crashFrameMatrix().offset.y;
                car.position.set(p1.x, wrapAdd(car.roadHeight, y * 3 / 4), p1.z);
                car.boxValid = 0;
                car.updateKinematics();
            }
        }
    }
}

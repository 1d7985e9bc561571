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

// More than this many segments in one step is a jump of the clock, not motion.
constexpr int32_t kMaxCrossedSegments = 2;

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

// Which lane a car drives, by direction mode and table: from section s or s + 1 to
// the other, between points 2 and 4 (pair 0) or 4 and 6 (pair 1).
struct Lane {
    bool fromNext;
    int pair;
};

Lane laneOf(int32_t mode, bool secondTable) {
    switch (mode) {
        case 1:
            return {false, secondTable ? 1 : 0};
        case 2:
            return {true, secondTable ? 0 : 1};
        default:
            return secondTable ? Lane{true, 1} : Lane{false, 0};
    }
}

constexpr int kLanesPerSegment = 4;
constexpr int kPairPoints[2][2] = {{2, 4}, {4, 6}};

// The car's lane ends on sections a and b: from the track's table for the two lane
// blends the loader gives (lanes null when there is none), else worked out.
void laneEndsAt(const Track& t, const Vec3* lanes, int32_t a, int32_t b, int pair, int32_t blend,
                Vec3& endA, Vec3& endB) {
    if (lanes && (blend == TrafficCar::kInnerLane || blend == TrafficCar::kOuterLane)) {
        const int k = 2 * pair + (blend == TrafficCar::kOuterLane ? 1 : 0);
        endA = lanes[a * kLanesPerSegment + k];
        endB = lanes[b * kLanesPerSegment + k];
        return;
    }
    const int p = kPairPoints[pair][0], q = kPairPoints[pair][1];
    endA = TrafficCar::laneEnd(t.segments[a].points[p], t.segments[a].points[q], blend);
    endB = TrafficCar::laneEnd(t.segments[b].points[p], t.segments[b].points[q], blend);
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
    trafficLanes.resize(static_cast<size_t>(segmentCount) * kLanesPerSegment);
    for (int32_t s = 0; s < segmentCount; ++s) {
        for (int pair = 0; pair < 2; ++pair) {
            const Vec3& p = segments[s].points[kPairPoints[pair][0]];
            const Vec3& q = segments[s].points[kPairPoints[pair][1]];
            Vec3* lanes = &trafficLanes[static_cast<size_t>(s) * kLanesPerSegment + 2 * pair];
            lanes[0] = TrafficCar::laneEnd(p, q, TrafficCar::kInnerLane);
            lanes[1] = TrafficCar::laneEnd(p, q, TrafficCar::kOuterLane);
        }
    }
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
    const Lane lanesOf[2] = {laneOf(mode, false), laneOf(mode, true)};
    const Vec3* lanes = trafficLanes.size() == static_cast<size_t>(n) * kLanesPerSegment
                            ? trafficLanes.data()
                            : nullptr;
    for (int t = 0; t < 2; ++t) {
        // In 64 bits: an hour's clock times the speed passes 32 bits.
        const int shift = ((mode == 0 && t == 1) || mode == 2) ? 10 : 8;
        const int64_t offset = floorShift(int64_t{clock} * speed, shift);
        const int64_t previous = floorShift(int64_t{previousClock} * speed, shift);
        const int32_t whole = wrapRing(wholeSegments(offset), n);
        const int32_t fraction = segmentFraction(offset);
        const int32_t previousFraction = segmentFraction(previous);
        // Whole segments the pattern moved since the previous step: a car that crossed
        // one was then on the segment behind (ahead for a backward scroll).
        int32_t crossed = whole - wrapRing(wholeSegments(previous), n);
        if (crossed < 0) crossed += n;
        const bool forward = mode == 1 || (mode == 0 && t == 0);
        int32_t s = wrapRing(start, n);
        int32_t u = wrapRing(forward ? int64_t{s} - whole : int64_t{s} + whole, n);
        for (int i = 0; i < kTrafficPlacedSegments;
             ++i, s = s + 1 < n ? s + 1 : 0, u = u + 1 < n ? u + 1 : 0) {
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
            // Most entries carry no reaction: nothing to play back.
            if (e & (TrafficSpawn::kReactionMask | TrafficSpawn::kTimerMask))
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
            // Segment headings lie in 0..2048: one turn at most brings them together.
            if (c - b > kHalfTurn) c -= kFullTurn;
            if (b - c > kHalfTurn) c += kFullTurn;
            // Over the second half of the segment the blend is all one heading.
            const int32_t full = kFullTurn;
            const bool against = (car.trafficFlags & TrafficCar::kAgainst) != 0;
            int32_t heading = against ? b : c + kHalfTurn;
            if (fraction < full) {
                const int32_t w = fraction;
                heading = against ? ((full - w) * c + w * b) / full
                                  : ((full - w) * b + w * c) / full + kHalfTurn;
            }
            car.headingAngle = heading;
            car.forwardX = static_cast<int32_t>(
                floorShift(-int64_t{kFracOne} * fixSin(heading) + 2 * kFracOne, kUnitShift));
            car.forwardZ = static_cast<int32_t>(
                floorShift(-int64_t{kFracOne} * fixCos(heading) + 2 * kFracOne, kUnitShift));

            const Lane& lane = lanesOf[(car.trafficFlags & TrafficCar::kSecondTable) ? 1 : 0];
            const int32_t next = s + 1 < n ? s + 1 : 0;
            Vec3 laneA, laneB;
            laneEndsAt(*this, lanes, lane.fromNext ? next : s, lane.fromNext ? s : next, lane.pair,
                       car.laneBlend, laneA, laneB);
            const int32_t strength = static_cast<int32_t>(e >> TrafficSpawn::kStrengthShift);
            Vec3 p1, p0;
            car.positionsOnLane(laneA, laneB, fraction, previousFraction, reaction, timer, strength,
                                p1, p0);
            if (crossed > 0 && crossed <= kMaxCrossedSegments) {
                // Measured on this segment the previous fraction would be a jump back of
                // a segment: the step's motion starts on the segment the car was on.
                const int32_t was =
                    wrapRing(forward ? int64_t{s} - crossed : int64_t{s} + crossed, n);
                const int32_t wasNext = was + 1 < n ? was + 1 : 0;
                Vec3 wasA, wasB;
                laneEndsAt(*this, lanes, lane.fromNext ? wasNext : was, lane.fromNext ? was : wasNext,
                           lane.pair, car.laneBlend, wasA, wasB);
                p0 = car.positionOnLane(wasA, wasB, previousFraction, reaction,
                                        timer > 0 ? timer - 1 : 0, strength);
            }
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

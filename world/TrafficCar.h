#pragma once
// A civilian car of the traffic. Nothing drives it: each simulation step the
// track puts it where its spawn entry and the race's traffic clock say (or leaves
// it inactive), and the car contacts react to hits by writing a swerve or a crash
// into that entry, which the placement then plays back.
#include <cstdint>

#include "gfx/Vec3.h"
#include "world/WorldObject.h"

struct TrafficModel;

// Bits of one spawn-table entry (one u32 per segment in each of the two tables).
namespace TrafficSpawn {
constexpr uint32_t kCarMask = 0xff;  // car number 1..16 placed by this entry; 0 none
constexpr int kReactionShift = 8;    // bits 8..15: the reaction byte below
constexpr uint32_t kReactionMask = 0xff00;
constexpr uint32_t kContactBits = 0x3f00;  // what the contacts write (bits 8..13)
constexpr int kTimerShift = 16;            // bits 16..23: swerve step or crash frame
constexpr uint32_t kTimerMask = 0xff0000;
constexpr int kCrashIdShift = 24;  // bits 24..27
constexpr uint32_t kCrashIdMask = 0xf000000;
constexpr uint32_t kCrashMirrored = 0x10000000;
constexpr int kStrengthShift = 29;  // bits 29..31: crash push strength 0..7

// The reaction byte.
constexpr uint32_t kCrashing = 0x01;
constexpr uint32_t kSwerving = 0x02;
constexpr uint32_t kSideA = 0x04;   // swerve or push toward one side
constexpr uint32_t kSideB = 0x08;   // toward the other
constexpr uint32_t kAlongA = 0x10;  // swerve backward, crash push forward
constexpr uint32_t kAlongB = 0x20;  // swerve forward, crash push backward
constexpr uint32_t kHidden = 0x40;  // not placed any more
constexpr uint32_t kKept = 0x80;    // kept when the reaction ends

constexpr int32_t kSwerveSteps = 44;  // the timer value whose next placement ends a swerve
}  // namespace TrafficSpawn

class TrafficCar : public WorldObject {
  public:
    // trafficFlags.
    static constexpr int32_t kInactive = 0x1;         // not placed this step
    static constexpr int32_t kAgainst = 0x2;          // faces against the segment direction
    static constexpr int32_t kSecondTable = 0x4;      // cars 9..16
    static constexpr int32_t kPassedClose = 0x80000;  // a racer passed close (contacts)
    static constexpr int32_t kInnerLane = 1024;
    static constexpr int32_t kOuterLane = 3072;

    TrafficCar() = default;
    ~TrafficCar() override;

    // --- virtual slots 1..15
    int32_t mass() const override;
    int32_t bounceFactor() const override { return 500; }
    void angles(Vec3& out) const override { out.set(0, headingAngle, 0); }
    int32_t heading() const override { return headingAngle; }
    void forwardVector(Vec3& out) const override { out.set(forwardX, 0, forwardZ); }
    void sideVector(Vec3& out) const override { out.set(-forwardZ, 0, forwardX); }
    void axes(Vec3& forward, Vec3& side) const override;
    bool canBeHit() const override;
    int32_t crashThreshold(WorldObject& other, int32_t flags) const override;
    void rotate(const Vec3& delta, int32_t flag) override;
    TrafficCar* asTrafficCar() override { return this; }
    TrafficCar* getTrafficCar() override { return this; }

    // The model's kind (0 without a model).
    int32_t kind() const;
    bool inactive() const { return (trafficFlags & kInactive) != 0; }

    // Where the car drives at fraction (0..4095) between the lane of section a
    // (points a1, a2) and that of section b, at laneBlend between the two points of
    // each, moved by a swerve or a crash push of the reaction byte at timer.
    Vec3 lanePosition(int32_t fraction, uint32_t reaction, int32_t timer, const Vec3& a1,
                      const Vec3& a2, const Vec3& b1, const Vec3& b2, int32_t strength) const;
    // The two steps of lanePosition: a lane end, the point at blend (4096ths) from
    // p2 toward p1 (the placement keeps them per segment); then the position at
    // fraction from end a toward end b, with the reaction.
    static Vec3 laneEnd(const Vec3& p1, const Vec3& p2, int32_t blend) {
        return mix(p1, p2, blend);
    }
    Vec3 positionOnLane(const Vec3& a, const Vec3& b, int32_t fraction, uint32_t reaction,
                        int32_t timer, int32_t strength) const {
        const Vec3 p = mix(b, a, fraction);
        if (!(reaction & (TrafficSpawn::kCrashing | TrafficSpawn::kSwerving))) return p;
        return reacted(p, reaction, timer, strength);
    }
    // The placement's two: at fraction with the timer, and at the previous step's
    // fraction with the timer before it (0 at 0).
    void positionsOnLane(const Vec3& a, const Vec3& b, int32_t fraction, int32_t previousFraction,
                         uint32_t reaction, int32_t timer, int32_t strength, Vec3& now,
                         Vec3& before) const {
        if (!(reaction & (TrafficSpawn::kCrashing | TrafficSpawn::kSwerving))) {
            mixTwo(b, a, fraction, previousFraction, now, before);
            return;
        }
        now = positionOnLane(a, b, fraction, reaction, timer, strength);
        before =
            positionOnLane(a, b, previousFraction, reaction, timer > 0 ? timer - 1 : 0, strength);
    }
    // Back on its lane with no contact state and no tumble.
    void reset();

    // --- fields after the base, in the order of the record
    TrafficModel* trafficModel = nullptr;  // the track's, not owned
    int32_t headingAngle = 0;  // the record's heading (the base names its slot heading())
    int32_t forwardX = 0, forwardZ = 0;
    int32_t trafficFlags = kInactive;
    int32_t laneBlend = kInnerLane;
    int32_t blinkCounter = 0;
    uint32_t* spawnEntry = nullptr;  // the entry that placed the car this step
    int32_t spawnIndex = 0;
    int32_t spawnTableIndex = 0;

  private:
    // (p x w + q x (4096 - w)) / 4096 per component, truncating. With w held to
    // 0..4096 the result lies between p and q, so it fits.
    static Vec3 mix(const Vec3& p, const Vec3& q, int32_t weight) {
        const int64_t w = weight < 0 ? 0 : (weight > kFracOne ? kFracOne : weight);
        // p w + q (4096 - w), written with one product.
        auto one = [w](int64_t a, int64_t b) {
            return static_cast<int32_t>((b * kFracOne + w * (a - b)) / kFracOne);
        };
        return Vec3(one(p.x, q.x), one(p.y, q.y), one(p.z, q.z));
    }
    // mix at two weights, sharing the work.
    static void mixTwo(const Vec3& p, const Vec3& q, int32_t weight0, int32_t weight1, Vec3& out0,
                       Vec3& out1) {
        const int64_t w0 = weight0 < 0 ? 0 : (weight0 > kFracOne ? kFracOne : weight0);
        const int64_t w1 = weight1 < 0 ? 0 : (weight1 > kFracOne ? kFracOne : weight1);
        auto two = [w0, w1](int64_t a, int64_t b, int32_t& r0, int32_t& r1) {
            const int64_t base = b * kFracOne, d = a - b;
            r0 = static_cast<int32_t>((base + w0 * d) / kFracOne);
            r1 = static_cast<int32_t>((base + w1 * d) / kFracOne);
        };
        two(p.x, q.x, out0.x, out1.x);
        two(p.y, q.y, out0.y, out1.y);
        two(p.z, q.z, out0.z, out1.z);
    }
    // p moved by the swerve or the crash push of the reaction at timer.
    Vec3 reacted(Vec3 p, uint32_t reaction, int32_t timer, int32_t strength) const;
};

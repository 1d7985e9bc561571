// The contacts of a race step on small fixtures: two cars, a car and the traffic,
// a car and the track's boxes, ramps, pickups and breakables, with a fake race
// counting the reward events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/TrafficFixture.h"
#include "world/CrashAnimation.h"
#include "world/RaceCarList.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int32_t kHitDamage = 40, kCrashDamage = 300;

// A car 200 long and 100 wide, heading 0 (forward -z), at z.
void shape(WorldObject& o, int32_t front, int32_t rear, int32_t half) {
    o.model.reset(new Mesh);
    o.model->bounds[0] = front;
    o.model->bounds[1] = rear;
    o.model->bounds[2] = half;
    o.boxValid = 0;
}

void put(Car& c, int32_t x, int32_t z, int32_t vz, int32_t heading = 0) {
    c.headingAngle = heading;
    c.forward.set(-fixSin(heading) >> 2, 0, -fixCos(heading) >> 2);
    c.side.set(fixCos(heading) >> 2, 0, -fixSin(heading) >> 2);
    c.position.set(x, 0, z);
    c.prevPosition.set(x, 0, z - vz);
    c.velocity.set(0, 0, vz);
    c.speed = vz < 0 ? -vz : vz;
    c.boxValid = 0;
}

// What the race step does before the contacts of a step.
void beginStep(WorldObject& o) {
    o.contactWord = 0;
    if (o.contactPartner) {
        o.lastPartner = o.contactPartner;
        o.stepsSinceContact = 0;
    } else {
        ++o.stepsSinceContact;
    }
    o.contactPartner = nullptr;
    o.pushA.set(0, 0, 0);
    o.pushB.set(0, 0, 0);
}

class CarContacts : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer_;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        game_->aiRecords[0][16] = kHitDamage;
        game_->aiRecords[0][17] = kCrashDamage;
        game_->currentAiRecord = game_->aiRecords[0];
    }
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    std::unique_ptr<Car> car(uint32_t flags = 0) {
        auto c = trafficfixture::bareCar(flags);
        shape(*c, 100, 100, 50);
        return c;
    }
    int count(const Car& c, int32_t event) const { return c.score.eventCounts[event]; }

    TestDataFolder data_{TestDataFolder::kEmpty};
    uint16_t backBuffer_[240 * 320] = {};
    Game* game_ = nullptr;
    FakeRace race_;
};

TEST_F(CarContacts, CarsTouchingForStepsGiveOneHitEventAndOneDamageEach) {
    auto a = car(kCarPlayer), b = car();
    for (int step = 0; step < 5; ++step) {
        beginStep(*a);
        beginStep(*b);
        // A drives into B's rear again every step.
        put(*a, 0, 0, -20);
        put(*b, 0, -170, 0);
        a->collideWithCar(*b, false);
        ASSERT_EQ(a->contactPartner, b.get()) << step;
        EXPECT_TRUE(a->flags & kCarInContact);
    }
    EXPECT_EQ(count(*a, kEventCarHit), 1);
    EXPECT_EQ(count(*b, kEventCarHit), 1);
    EXPECT_EQ(a->damage, kHitDamage);
    EXPECT_EQ(b->damage, kHitDamage);
    // Eleven steps after the last touch, the next one is a new hit.
    for (int step = 0; step < 12; ++step) {
        beginStep(*a);
        beginStep(*b);
    }
    put(*a, 0, 0, -20);
    put(*b, 0, -170, 0);
    a->collideWithCar(*b, false);
    EXPECT_EQ(count(*a, kEventCarHit), 2);
    EXPECT_EQ(b->damage, 2 * kHitDamage);
    // In the police hunt a hit is the hunt's event.
    race_.type = 22;
    for (int step = 0; step < 12; ++step) {
        beginStep(*a);
        beginStep(*b);
    }
    put(*a, 0, 0, -20);
    put(*b, 0, -170, 0);
    a->collideWithCar(*b, false);
    EXPECT_EQ(count(*a, kEventPoliceModeCarHit), 1);
    EXPECT_EQ(count(*a, kEventCarHit), 2);
}

TEST_F(CarContacts, ABegunCrashTakesCrashDamageAndCreditsOnlyACarStillDriving) {
    // B's tumble has just begun (as the impact test starts it): B takes the crash
    // damage and full grip, A the credit and the takedown.
    auto a = car(kCarPlayer), b = car();
    put(*a, 0, 0, -20);
    put(*b, 0, -170, 0);
    b->crashFrame = 0;
    race_.time = 10000000;
    a->collideWithCar(*b, false);
    EXPECT_EQ(b->damage, kCrashDamage);
    EXPECT_TRUE(b->flags & kCarCrashed);
    EXPECT_EQ(b->grip, kFracOne);
    EXPECT_TRUE(a->flags & kCarTakedown);
    EXPECT_EQ(count(*a, kEventTakedown), 1);
    EXPECT_EQ(a->damage, kHitDamage);
    EXPECT_EQ(count(*a, kEventCarHit), 0);  // no hit reward against a tumbling car

    // Both tumbles begun in one contact: crash damage each, no takedown for either.
    auto c = car(), d = car();
    put(*c, 0, 0, -20);
    put(*d, 0, -170, 0);
    c->crashFrame = 0;
    d->crashFrame = 0;
    c->collideWithCar(*d, false);
    EXPECT_EQ(c->damage, kCrashDamage);
    EXPECT_EQ(d->damage, kCrashDamage);
    EXPECT_EQ(count(*c, kEventTakedown) + count(*d, kEventTakedown), 0);
    EXPECT_TRUE(c->flags & kCarTakedown);
    EXPECT_TRUE(d->flags & kCarTakedown);

    // A crash counted already (flag 0x40) is hit again, not charged again.
    beginStep(*c);
    beginStep(*d);
    put(*c, 0, 0, -20);
    put(*d, 0, -170, 0);
    c->collideWithCar(*d, false);
    EXPECT_EQ(c->damage, kCrashDamage);  // a repeat against the last partner
    EXPECT_EQ(d->damage, kCrashDamage);

    // Damage stops at 4096.
    auto e = car(), f = car();
    e->damage = 4090;
    put(*e, 0, 0, -20);
    put(*f, 0, -170, 0);
    e->collideWithCar(*f, false);
    EXPECT_EQ(e->damage, 4096);
}

TEST_F(CarContacts, TakedownCreditByRaceTypeAndVictim) {
    struct Case {
        int32_t type;
        bool policePlayer;  // the credited car is the player's police car
        bool policeVictim;  // the victim is a computer police car
        int32_t priorPoliceTakedowns;
        int32_t creditedPlace, victimPlace;
        uint32_t sinceLast;  // frame time since the last takedown
        int32_t event;       // -1: none
        int32_t takedowns;
    } cases[] = {
        {20, false, false, 0, 3, 4, 1280000, kEventTakedown, 0},
        {20, false, false, 0, 3, 4, 1279999, kEventDoubleTakedown, 0},
        {21, false, false, 0, 3, 4, 5000000, kEventTakedown, 1},
        {20, false, true, 2, 3, 4, 5000000, kEventPoliceTakedown, 0},
        {20, false, true, 3, 3, 4, 5000000, kEventPoliceTakedownDoubled, 0},
        {22, false, false, 0, 3, 4, 5000000, kEventPoliceModeCarDown, 0},
        {22, true, false, 0, 3, 2, 5000000, kEventPoliceModeTakedown, 0},
        {22, true, false, 0, 3, 1, 5000000, -1, 0},  // the leader
        {22, true, false, 0, 1, 2, 5000000, -1, 0},  // first takes out second
    };
    race_.events.rows[kEventPoliceTakedownDoubled].money = 100;
    for (const Case& k : cases) {
        race_.type = k.type;
        auto a = car(k.policePlayer ? uint32_t{kCarPlayer} : 0u), v = car();
        a->police = k.policePlayer;
        v->police = k.policeVictim;
        a->racePosition = k.creditedPlace;
        v->racePosition = k.victimPlace;
        a->score.eventCounts[kEventPoliceTakedown] = k.priorPoliceTakedowns;
        a->lastTakedownTime = 7000;
        race_.time = 7000 + k.sinceLast;
        a->onTakedown(*v);
        int posted = 0;
        for (int id = 0; id < RaceEvents::kEventCount; ++id)
            if (id != kEventPoliceTakedown) posted += a->score.eventCounts[id];
        posted += a->score.eventCounts[kEventPoliceTakedown] - k.priorPoliceTakedowns;
        SCOPED_TRACE(testing::Message() << "type " << k.type << " event " << k.event);
        EXPECT_EQ(posted, k.event < 0 ? 0 : 1);
        if (k.event >= 0) {
            const int32_t prior = k.event == kEventPoliceTakedown ? k.priorPoliceTakedowns : 0;
            EXPECT_EQ(a->score.eventCounts[k.event], prior + 1);
        }
        EXPECT_EQ(a->takedowns, k.takedowns);
        // Doubled money for the fourth police takedown on, and only for that award.
        if (k.event == kEventPoliceTakedownDoubled) {
            EXPECT_EQ(a->score.money, 200);
        }
        EXPECT_EQ(race_.events.moneyMultiplier, 1);
        const bool timed = k.event == kEventTakedown || k.event == kEventDoubleTakedown;
        EXPECT_EQ(a->lastTakedownTime, timed ? race_.time : 7000u);
    }
}

// A car against the traffic of a ring with one traffic car of the given kind
// placed, facing along or against the road.
class TrafficContacts : public CarContacts {
  protected:
    void SetUp() override {
        CarContacts::SetUp();
        track_ = trafficfixture::circle(64);
        trafficfixture::setUpTraffic(*track_, 0, 0);
        TrafficCar& t = *track_->trafficCars[3];
        t.trafficFlags = 0;
        t.trafficModel = &track_->trafficModels[0];
        shape(t, 100, 100, 50);
        t.headingAngle = 0;
        t.forwardX = 0;
        t.forwardZ = -kFracOne;
        t.position.set(0, 0, -170);
        t.prevPosition = t.position;
        t.velocity.set(0, 0, 0);
        track_->spawnTables[0][5] = 4;
        t.spawnEntry = &track_->spawnTables[0][5];
        t.crashFrame = -1;
    }
    TrafficCar& traffic() { return *track_->trafficCars[3]; }
    uint32_t entry() { return track_->spawnTables[0][5]; }
    std::unique_ptr<Track> track_;
};

TEST_F(TrafficContacts, ClosePassesFlagTheCarAndOnlyOncomingOnesAreNearMisses) {
    // Beside the traffic car, 240 across: within 3 x 100 and within 0.866 of it.
    for (bool oncoming : {false, true}) {
        auto a = car(kCarPlayer);
        traffic().trafficFlags = oncoming ? TrafficCar::kAgainst : 0;
        traffic().position.set(240, 0, 0);
        put(*a, 0, 0, -20);
        a->collideWithTraffic(*track_, true);
        EXPECT_EQ(a->nearPassTimer, 4);
        EXPECT_EQ(a->lastNearPass, 3);
        EXPECT_TRUE(a->flags & kCarNearTraffic);
        EXPECT_TRUE(traffic().trafficFlags & TrafficCar::kPassedClose);
        EXPECT_EQ(count(*a, kEventNearMiss), oncoming ? 1 : 0) << oncoming;
        // The same traffic car again gives nothing more.
        a->collideWithTraffic(*track_, true);
        EXPECT_EQ(count(*a, kEventNearMiss), oncoming ? 1 : 0);
        EXPECT_EQ(a->contactPartner, nullptr);
    }
    // Within r but farther than 0.866 r: a close pass, not a near miss.
    auto a = car(kCarPlayer);
    traffic().trafficFlags = TrafficCar::kAgainst;
    traffic().position.set(280, 0, 0);
    put(*a, 0, 0, -20);
    a->collideWithTraffic(*track_, true);
    EXPECT_EQ(a->lastNearPass, 3);
    EXPECT_FALSE(traffic().trafficFlags & TrafficCar::kPassedClose);
    EXPECT_EQ(count(*a, kEventNearMiss), 0);
    // An inactive traffic car is not there at all.
    auto b = car(kCarPlayer);
    traffic().trafficFlags = TrafficCar::kAgainst | TrafficCar::kInactive;
    traffic().position.set(0, 0, -170);
    put(*b, 0, 0, -20);
    b->collideWithTraffic(*track_, true);
    EXPECT_EQ(b->nearPassTimer, 0);
    EXPECT_EQ(b->contactPartner, nullptr);
}

TEST_F(TrafficContacts, ASwerveOrACrashIsWrittenOnceIntoTheEntry) {
    using namespace TrafficSpawn;
    // A slow touch square on the traffic car's rear (partner code 2 | 4: a square face
    // reports the minus side of the other axis): a swerve to side A only, and from an
    // oncoming-flagged car close enough a near miss, since a swerve is no hit.
    auto a = car(kCarPlayer);
    traffic().trafficFlags = TrafficCar::kAgainst;
    put(*a, 0, 0, -20);
    a->collideWithTraffic(*track_, true);
    ASSERT_EQ(a->contactPartner, &traffic());
    EXPECT_TRUE(a->flags & kCarInContact);
    EXPECT_EQ(a->damage, kHitDamage);
    EXPECT_EQ(entry(), 4u | (kSwerving | kSideA) << kReactionShift);
    EXPECT_EQ(count(*a, kEventNearMiss), 1);
    EXPECT_EQ(count(*a, kEventTrafficHit), 0);
    // Once written, a harder hit leaves the entry as it is.
    beginStep(*a);
    put(*a, 0, 0, -150);
    traffic().position.set(0, 0, -170);
    a->collideWithTraffic(*track_, true);
    EXPECT_EQ(entry(), 4u | (kSwerving | kSideA) << kReactionShift);

    // Rear-ended fast by an oncoming-flagged car: the traffic car tumbles (the impact
    // test starts it), the entry takes the crash, the car a traffic hit and no near miss.
    track_->spawnTables[0][5] = 4 | (1u << kTimerShift);
    auto b = car(kCarPlayer);
    traffic().position.set(0, 0, -170);
    traffic().crashFrame = -1;
    put(*b, 0, 0, -150);
    b->collideWithTraffic(*track_, true);
    ASSERT_TRUE(traffic().isCrashing());
    EXPECT_FALSE(b->isCrashing());
    const uint32_t e = entry();
    EXPECT_EQ(e & kCarMask, 4u);
    EXPECT_EQ((e & kReactionMask) >> kReactionShift, kCrashing | kAlongA | kSideA);
    EXPECT_EQ(e & kTimerMask, 0u);
    EXPECT_EQ((e & kCrashIdMask) >> kCrashIdShift, static_cast<uint32_t>(traffic().crashAnimation));
    EXPECT_EQ((e & kCrashMirrored) != 0, traffic().crashSide != 0);
    EXPECT_EQ(e >> kStrengthShift, 4u);  // ((150 + 32) x 1.44) / 64
    EXPECT_EQ(count(*b, kEventTrafficHit), 1);
    EXPECT_EQ(count(*b, kEventNearMiss), 0);
    // The tumbling traffic car cannot be hit again.
    beginStep(*b);
    put(*b, 0, 0, -150);
    b->collideWithTraffic(*track_, true);
    EXPECT_EQ(b->contactPartner, nullptr);
    EXPECT_EQ(entry(), e);
}

TEST_F(TrafficContacts, UpOntoAKindThreeVehicleFromBehind) {
    track_->trafficModels[0].kind = trafficfile::kVeryHeavy;
    struct Case {
        int32_t speed;
        int32_t heading;  // the car's, the traffic car's is 0
        bool airborne;
        // Along its forward; 0 or a jump back: the step its pattern crosses a segment.
        int32_t trafficSpeed;
        bool lifted;
    } cases[] = {
        {60, 0, false, 30, true},     {48, 0, false, 30, false}, {60, 150, false, 30, true},
        {60, 200, false, 30, false},  {60, 0, true, 30, false},  {60, 150, false, 0, true},
        {60, 150, false, -420, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.speed << " " << k.heading << " " << k.airborne << " " << k.trafficSpeed);
        auto a = car(kCarPlayer | (k.airborne ? uint32_t{kCarAirborne} : 0u));
        traffic().position.set(0, 0, -170);
        traffic().velocity.set(0, 0, -k.trafficSpeed);
        put(*a, 0, 0, -20, k.heading);
        a->speed = k.speed;
        const int32_t before = count(*a, kEventJump);
        a->collideWithTraffic(*track_, false);
        EXPECT_EQ(count(*a, kEventJump) - before, k.lifted ? 1 : 0);
        if (k.lifted) {
            EXPECT_EQ(a->verticalSpeed, 20);
            EXPECT_EQ(a->hangSteps, 18);
            EXPECT_TRUE(a->flags & kCarAirborne);
            EXPECT_EQ(a->headingAngle, 0);  // along the traffic car's motion, or its heading
            EXPECT_EQ(a->position.z, a->prevPosition.z - std::max(k.trafficSpeed, 0) - 120);
        } else {
            EXPECT_EQ(a->hangSteps, 0);
        }
        // Riding up or flying over is no hit: no partner, no reaction.
        const bool untouched = k.lifted || k.airborne;
        EXPECT_EQ(a->contactPartner == nullptr, untouched);
        EXPECT_EQ((entry() & TrafficSpawn::kContactBits) == 0, untouched);
        track_->spawnTables[0][5] = 4;
    }
}

// The track's objects around a car: one of each kind in segments 2..6 of the ring
// and one in every window.
class ObjectContacts : public CarContacts {
  protected:
    static constexpr int32_t kObjectRoom = 16;
    void SetUp() override {
        CarContacts::SetUp();
        track_ = trafficfixture::circle(64);
        track_->collisionBoxCount = 2;
        track_->collisionBoxes.reset(new CollisionBox[2]);
        // Box 0: a block 100 x 100 at z = -200; box 1 the ramp's, likewise.
        for (int i = 0; i < 2; ++i)
            track_->collisionBoxes[i].set(Vec3(0, 0, -200), Vec3(kFracOne, 0, 0),
                                          Vec3(0, 0, kFracOne), 50, 50);
        player_ = car(kCarPlayer);
        racers_[0] = nullptr;
        list_ = RaceCarList(racers_, 1, nullptr, 0);
    }
    // Objects go into room made once, so references to them stay valid.
    TrackObject& add(int32_t type, int32_t segment, int32_t counter = 0) {
        if (!track_->objects) track_->objects.reset(new TrackObject[kObjectRoom]);
        const int32_t n = track_->objectCount;
        EXPECT_LT(n, kObjectRoom);
        track_->objectCount = n + 1;
        TrackObject& o = track_->objects[n];
        o.type = type;
        o.segment = segment;
        o.counter = counter;
        o.radius = 40;
        return o;
    }
    std::unique_ptr<Track> track_;
    std::unique_ptr<Car> player_;
    std::unique_ptr<Car> racers_[1];
    RaceCarList list_;
};

TEST_F(ObjectContacts, ThePickupsOfTheWindowAndTheFullReserve) {
    racers_[0] = std::move(player_);
    Car& p = *racers_[0];
    put(p, 0, 0, -20);
    add('N', 3);         // nitro
    add('Q', 0xffff);    // cash, in every window
    add('K', 9);         // big cash, outside the window
    add('N', 3).x = 40;  // just out of reach (|dx| not below the radius)
    p.nitroReserve = RaceEvents::kMaxNitro;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(track_->objects[0].counter, 0);  // left while the reserve is full
    EXPECT_EQ(track_->objects[1].counter, 1);
    EXPECT_EQ(track_->objects[2].counter, 0);
    EXPECT_EQ(count(p, kEventCashPickup), 1);
    EXPECT_EQ(p.pickupFlash, 4);
    p.nitroReserve = 0;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(track_->objects[0].counter, 1);
    EXPECT_EQ(track_->objects[3].counter, 0);
    EXPECT_EQ(count(p, kEventNitroPickup), 1);
    EXPECT_EQ(count(p, kEventCashPickup), 1);  // taken once
    EXPECT_EQ(p.pickupFlash, 5);
    // The window's bounds are open, and it wraps: (60, 4) holds 62, 63, 0..3.
    TrackObject& edge = add('K', 2);
    TrackObject& wrapped = add('K', 63);
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(edge.counter, 0);
    track_->collideObjects(list_, 60, 4);
    EXPECT_EQ(wrapped.counter, 1);
    // A computer car takes no pickups.
    auto other = car();
    put(*other, 0, 0, -20);
    TrackObject& left = add('Q', 3);
    std::unique_ptr<Car> cars[1] = {std::move(other)};
    track_->collideObjects(RaceCarList(cars, 1, nullptr, 0), 2, 6);
    EXPECT_EQ(left.counter, 0);
}

TEST_F(ObjectContacts, ABreakableIsHitAQuarterStepEarly) {
    racers_[0] = std::move(player_);
    Car& p = *racers_[0];
    put(p, 0, 0, -200);
    p.refreshCollisionBox();
    const int32_t k = p.collisionBox.halfB + 40;
    // The object lies ahead just past K: only the quarter of the velocity reaches it.
    TrackObject& o = add('D', 3);
    o.z = -(k + 30);
    o.objectClass = 2;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(o.counter, 1);
    EXPECT_EQ(p.pickupFlash, 2);
    EXPECT_EQ(count(p, kEventSmash), 1);
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(count(p, kEventSmash), 1);  // broken once
    // Slow, it is not reached yet.
    TrackObject& far = add('D', 3);
    far.z = -(k + 30);
    put(p, 0, 0, -20);
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(far.counter, 0);
}

TEST_F(ObjectContacts, BlocksPushAndRampsLaunchOnlyFromTheirFront) {
    racers_[0] = std::move(player_);
    Car& p = *racers_[0];
    // Into the block: pushed back, the obstacle bit and the block's side in the word.
    add('I', 3, 0);
    put(p, 0, -80, -30);
    track_->collideObjects(list_, 2, 6);
    EXPECT_TRUE(p.contactWord & WorldObject::kObstacleContact);
    EXPECT_GT(p.position.z, -80);
    // Rising off a ramp, the car clears the block.
    p.contactWord = 0;
    put(p, 0, -80, -30);
    p.rampJump = 1;
    p.verticalSpeed = 5;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(p.contactWord, 0);
    EXPECT_EQ(p.position.z, -80);
    p.rampJump = 0;
    p.verticalSpeed = 0;
    track_->objects[0].segment = TrackObject::kRemoved;

    // The ramp points along -z (heading 0): met head on it launches, from the side it
    // is a wall. Its vector climbs 1 in 4.
    TrackObject& ramp = add('J', 3, 1);
    ramp.vertexCount = 7;
    ramp.vertices.assign(21, 0);
    ramp.vertices[4 * 3 + 1] = 25;  // vertex 4 up and ahead of vertex 6
    ramp.vertices[4 * 3 + 2] = -100;
    const Vec3 r = ramp.rampVector();
    ASSERT_LT(r.z, 0);
    struct Case {
        int32_t heading;
        bool launched;
    } cases[] = {{0, true}, {500, true}, {-500 & 2047, true}, {520, false}, {1024, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.heading);
        p.flags &= ~kCarAirborne;
        p.contactWord = 0;
        p.rampJump = 0;
        p.hangSteps = 0;
        put(p, 0, -130, -30, k.heading);
        track_->collideObjects(list_, 2, 6);
        EXPECT_EQ(p.rampJump, k.launched ? 1 : 0);
        EXPECT_EQ((p.flags & kCarAirborne) != 0, k.launched);
        EXPECT_EQ((p.contactWord & WorldObject::kObstacleContact) != 0, !k.launched);
        if (k.launched) {
            EXPECT_EQ(p.hangSteps, 18);
            EXPECT_EQ(p.headingAngle, 0);
            EXPECT_GT(p.verticalSpeed, 0);
            EXPECT_NEAR(length3D(p.velocity), 64, 2);  // at least 64 along the ramp
        }
    }
    // Airborne, the ramp is not met at all.
    p.contactWord = 0;
    put(p, 0, -80, -30);
    p.flags |= kCarAirborne;
    p.rampJump = 0;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(p.rampJump, 0);
    EXPECT_EQ(p.contactWord, 0);
    // A box index the track does not have is skipped.
    ramp.counter = 7;
    p.flags &= ~kCarAirborne;
    track_->collideObjects(list_, 2, 6);
    EXPECT_EQ(p.rampJump, 0);
}

}  // namespace

namespace {

// A car driven fast into the back of an ordinary traffic car of the first city's
// built track:
// the traffic car tumbles, the placements that follow play the tumble, then it
// stays hidden wherever the clock brings its entry.
class BuiltTrafficCrash : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer_;
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
    }
    void TearDown() override {
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    TestDataFolder data_;
    uint16_t backBuffer_[240 * 320] = {};
    Game* game_ = nullptr;
    FakeRace race_;
};

TEST_F(BuiltTrafficCrash, TheHitCarTumblesThenStaysHidden) {
    Track t(0, 8, 1, false);
    ASSERT_TRUE(t.loaded());
    ASSERT_TRUE(t.trafficEnabled);
    int32_t clock = 256 * 100, start = t.startSegment;
    TrafficCar* hit = nullptr;
    for (int tries = 0; tries < 200 && !hit; ++tries, start = t.wrapSegment(start + 5)) {
        t.placeTraffic(start, clock, clock - 256);
        for (auto& c : t.trafficCars)
            if (!c->inactive() && !(c->trafficFlags & TrafficCar::kAgainst) &&
                c->kind() == trafficfile::kOrdinary)
                hit = c.get();
    }
    ASSERT_NE(hit, nullptr);
    TrafficCar& tc = *hit;
    uint32_t* const entry = tc.spawnEntry;
    ASSERT_EQ(*entry & TrafficSpawn::kContactBits, 0u);

    // Right behind it along its heading, 160 a step faster than it.
    auto a = trafficfixture::bareCar(kCarPlayer);
    shape(*a, 100, 100, 50);
    Vec3 f;
    tc.forwardVector(f);
    const int32_t gap = tc.rearExtent() + 100 - 20;
    a->headingAngle = tc.headingAngle;
    a->forward = f;
    a->side.set(-f.z, 0, f.x);
    a->position.set(tc.position.x - f.x * gap / 4096, tc.position.y,
                    tc.position.z - f.z * gap / 4096);
    a->velocity.set(tc.velocity.x + f.x * 160 / 4096, 0, tc.velocity.z + f.z * 160 / 4096);
    a->prevPosition.set(a->position.x - a->velocity.x, a->position.y,
                        a->position.z - a->velocity.z);
    a->speed = 160;
    a->collideWithTraffic(t, true);
    ASSERT_EQ(a->contactPartner, &tc);
    ASSERT_TRUE(tc.isCrashing());
    EXPECT_EQ(a->score.eventCounts[kEventTrafficHit], 1);
    ASSERT_TRUE(*entry & (TrafficSpawn::kCrashing << TrafficSpawn::kReactionShift));
    const int32_t frames = crashAnimationTable()[tc.crashAnimation].frameCount;

    // The placements that follow play the frames in order, then hide the car for good.
    // The tumble's push can carry the car segments behind the place its entry
    // scrolled to, so each step's window moves ahead until the entry is placed.
    const uint32_t hidden = TrafficSpawn::kHidden << TrafficSpawn::kReactionShift;
    int32_t played = 0;
    for (int step = 0; step < frames + 20 && !(*entry & hidden); ++step) {
        clock += 256;
        for (int32_t ahead = -2; ahead < 60; ahead += 5) {
            const uint32_t before = *entry;
            t.placeTraffic(t.wrapSegment(int64_t{tc.segment} + ahead), clock, clock - 256);
            if (*entry == before) continue;
            if (*entry & hidden) break;
            ++played;
            EXPECT_EQ((*entry & TrafficSpawn::kTimerMask) >> TrafficSpawn::kTimerShift,
                      static_cast<uint32_t>(played));
            if (tc.spawnEntry == entry) {
                EXPECT_EQ(tc.crashFrame, played - 1) << step;
            }
            break;
        }
    }
    ASSERT_TRUE(*entry & hidden);
    EXPECT_GE(played, frames - 1);
    // From then on the entry never shows the car.
    for (int step = 0; step < 400; ++step) {
        clock += 256;
        for (int32_t ahead = -2; ahead < 60; ahead += 10) {
            t.placeTraffic(t.wrapSegment(int64_t{tc.segment} + ahead), clock, clock - 256);
            if (tc.spawnEntry == entry) {
                ASSERT_TRUE(tc.inactive()) << step;
            }
        }
    }
}

}  // namespace

// The car's motion step on rings of road built in memory: crashes from wall and
// car hits, the wrong-way and backwards flags, launches, flights and landings, the
// turn away from a wall; and the crash test of two touching cars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/MotionRing.h"
#include "tests/world/TestCar.h"
#include "world/Car.h"

namespace {

using motionring::kAlongFirstStraight;
using motionring::onFirstStraight;

Vec3 plus(const Vec3& a, const Vec3& b) {
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// A race on a ring with a car to drive along its first straight.
struct Drive {
    TestDataFolder empty{TestDataFolder::kEmpty};
    FakeRace race;
    std::unique_ptr<Track> track;
    std::unique_ptr<Car> car;

    explicit Drive(uint32_t flags = 0, std::function<int32_t(int)> height = nullptr)
        : track(motionring::ring(10, height)), car(testcar::make(flags)) {
        race.track = track.get();
    }
    // At fraction f of the stretch into section s, across from the centre line,
    // turned by `turn` from the direction of travel.
    void place(Car& c, int s, int32_t f, int32_t across = 0, int32_t turn = 0, int32_t y = 0) {
        c.headingAngle = (kAlongFirstStraight + turn) & kAngleMask;
        c.rebuildOrientation();
        c.position = onFirstStraight(s, f, across, y);
        c.prevPosition = c.position;
        c.segment = s;
    }
    // One step: the race clears the contacts, the car moved by v, then its motion.
    void step(const Vec3& v, const std::function<void(Car&)>& contact = nullptr) {
        car->contactWord = 0;
        car->contactPartner = nullptr;
        car->pushA.set(0, 0, 0);
        car->position = plus(car->position, v);
        if (contact) contact(*car);
        car->stepMotion(*track);
    }
    int32_t posted(int32_t id) const { return car->score.eventCounts[id]; }
};

// A push along forward by exactly `along` (push . forward), within 30 degrees of
// it, for a heading turned by some small angle: false when none was found.
bool exactPush(Drive& d, int64_t along, int32_t& turn, Vec3& push) {
    for (turn = 1; turn < 100; ++turn) {
        d.place(*d.car, 5, 2048, 0, turn);
        const Vec3 f = d.car->forward;
        if (f.z == 0) continue;
        for (int32_t px = -300; px <= 300; ++px) {
            const int64_t rest = along - int64_t{px} * f.x;
            if (rest % f.z) continue;
            push.set(px, 0, static_cast<int32_t>(rest / f.z));
            if (std::abs(along) >= int64_t{length3DSafe(push)} * 3547) return true;
        }
    }
    return false;
}

TEST(CarMotion, HitsThatCrashAndHitsThatDoNot) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool partner;  // pressed against an opponent ahead, head-on
        int steps;
        Vec3 push;
        bool crashes;
    } cases[] = {
        {"head-on with one partner for 16 steps holds", kCarPlayer, true, 16, {}, false},
        {"head-on with one partner for 17 steps crashes at any speed",
         kCarPlayer,
         true,
         17,
         {},
         true},
        {"a wall push outside 30 degrees does not crash",
         kCarPlayer,
         false,
         1,
         {200, 0, 200},
         false},
        {"the same push strength within 30 degrees crashes",
         kCarPlayer,
         false,
         1,
         {100, 0, 200},
         true},
        {"a computer car's head-on hit needs no angle", 0, true, 1, {20, 0, 20}, true},
        {"the player's head-on hit does", kCarPlayer, true, 1, {30, 0, 30}, false},
        {"the player's head-on hit within 30 degrees", kCarPlayer, true, 1, {10, 0, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d(c.flags);
        auto other = testcar::make();
        d.place(*d.car, 5, 2048);
        d.place(*other, 5, 3000);
        for (int i = 0; i < c.steps; ++i) {
            d.step(Vec3(), [&](Car& car) {
                car.contactWord |= WorldObject::kObstacleContact;
                car.pushA = c.push;
                if (c.partner) {
                    car.contactPartner = other.get();
                    car.contactDirection.set(0, 0, 100);  // toward the partner
                }
            });
        }
        EXPECT_EQ(d.car->isCrashing(), c.crashes);
        EXPECT_EQ((d.car->flags & kCarCrashed) != 0, c.crashes);
        if (c.crashes) {
            EXPECT_EQ(d.car->grip, kFracOne);
        }
        // A head-on crash credits the partner with the takedown.
        EXPECT_EQ((other->flags & kCarTakedown) != 0, c.crashes && c.partner);
    }
}

TEST(CarMotion, AWallPushExactlyAtTheThresholdCrashes) {
    // The player's car against an obstacle (a wall's threshold): 80 displayed, |push . forward| x
    // 144 / 100 against 80 x 4096: 227556 is the least product that reaches it.
    for (const auto& [along, crashes] : {std::pair<int64_t, bool>{227556, true}, {227555, false}}) {
        Drive d(kCarPlayer);
        int32_t turn = 0;
        Vec3 push;
        ASSERT_TRUE(exactPush(d, along, turn, push));
        d.step(Vec3(), [&](Car& car) {
            car.contactWord |= WorldObject::kObstacleContact;
            car.pushA = push;
        });
        EXPECT_EQ(d.car->isCrashing(), crashes) << along;
    }
}

TEST(CarMotion, CrashDamageFromTheAiRecord) {
    TestDataFolder data(TestDataFolder::kEmpty);
    AppContext::destroy();
    gPlatform = Platform();
    Game* game = new Game(gPlatform);  // the AppContext owns it
    int16_t record[kAiValueCount] = {};
    record[17] = 1000;
    game->currentAiRecord = record;
    {
        Drive d;
        ASSERT_EQ(d.car->game, game);
        for (int32_t before : {0, 3500}) {
            d.car->crashFrame = -1;
            d.car->damage = before;
            d.place(*d.car, 5, 2048);
            d.step(Vec3(), [](Car& car) {
                car.contactWord |= WorldObject::kObstacleContact;
                car.pushA.set(0, 0, 400);
            });
            ASSERT_TRUE(d.car->isCrashing());
            EXPECT_EQ(d.car->damage, std::min(before + 1000, 4096));
        }
        // No more damage while the tumble runs.
        d.step(Vec3(), [](Car& car) {
            car.contactWord |= WorldObject::kObstacleContact;
            car.pushA.set(0, 0, 400);
        });
        EXPECT_EQ(d.car->damage, 4096);
    }
    AppContext::destroy();
}

TEST(CarMotion, WrongWayAndBackwards) {
    struct Case {
        const char* name;
        int32_t turn;  // from the direction of travel
        int32_t vz;    // along the track
        bool over;
        uint32_t flags;
        int32_t events;  // of the wrong way, over three steps
    } cases[] = {
        {"driving along the track", 0, 40, false, 0, 0},
        {"facing back while moving on", 1024, 40, false, kCarWrongWay, 3},
        {"facing back once the race is over", 1024, 40, true, kCarWrongWay, 0},
        {"rolling back while facing on", 0, -40, false, kCarMovingBackwards, 0},
        {"driving back the wrong way", 1024, -40, false, kCarWrongWay | kCarMovingBackwards, 3},
        {"standing still counts as moving back", 0, 0, false, kCarMovingBackwards, 0},
        {"square across the road is the wrong way", 512, 40, false, kCarWrongWay, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d(kCarPlayer);
        d.race.over = c.over;
        d.place(*d.car, 4, 0, 0, c.turn);
        d.car->flags |= kCarWrongWay | kCarMovingBackwards;  // cleared when they no longer hold
        for (int i = 0; i < 3; ++i) d.step(Vec3(0, 0, c.vz));
        EXPECT_EQ(d.car->flags & (kCarWrongWay | kCarMovingBackwards), c.flags);
        EXPECT_EQ(d.posted(kEventWrongWay), c.events);
    }
}

TEST(CarMotion, LaunchesOffADropPastTheMargin) {
    // Crossing from segment 5 into 6: the drop is section 5 over section 4, the
    // slope section 6 over section 5. With margin 10 and top speed 100 the drop
    // must pass 110 - speed + slope.
    struct Case {
        const char* name;
        int32_t y4, y5, y6;
        int32_t speed;
        bool launches;
        int32_t verticalSpeed;
    } cases[] = {
        {"at exactly 48 no launch", 0, 200, 200, 48, false, 0},
        {"a drop past the margin launches", 0, 64, 64, 50, true, 16},
        {"a drop at the margin does not", 0, 60, 60, 50, false, 0},
        {"a big drop launches at most 30 up", 0, 200, 200, 50, true, 30},
        {"a launch into a steep fall at least 10 down", 60, 0, -300, 50, true, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto height = [&c](int s) { return s == 4 ? c.y4 : s == 5 ? c.y5 : s >= 6 ? c.y6 : 0; };
        Drive d(0, height);
        d.car->topSpeed = 100;
        d.car->launchMargin = 10;
        d.place(*d.car, 5, 4090, 0, 0, c.y5);
        d.step(Vec3(0, 0, c.speed));
        ASSERT_EQ(d.car->segment, 6);
        ASSERT_EQ(d.car->speed, c.speed);
        EXPECT_EQ(d.car->slope, c.y6 - c.y5);
        EXPECT_EQ((d.car->flags & kCarAirborne) != 0, c.launches);
        EXPECT_EQ(d.car->verticalSpeed, c.verticalSpeed);
        if (c.launches) {
            EXPECT_EQ(d.car->position.y, c.y5 + c.verticalSpeed);
            EXPECT_EQ(d.car->prevPosition.y, d.car->position.y);
            EXPECT_EQ(d.car->groundSegment, 5);
            EXPECT_EQ(d.car->airSteps, 0);
        } else {
            EXPECT_EQ(d.car->position.y, d.car->roadHeight);
            EXPECT_EQ(d.car->groundSegment, 6);
        }
    }
}

TEST(CarMotion, FlightsJumpsAndLandings) {
    struct Case {
        const char* name;
        bool overRoad;  // a road strip under the car: the flight ends below the road
        int32_t y, speed, verticalSpeed, airSteps;
        int steps;
        int32_t jumps;
        bool landed;
        int32_t landingTimer;  // after the landing step's own count-down
    } cases[] = {
        {"a long flight posts the jump once", false, 0, 50, 0, 0, 14, 1, false, 0},
        {"the jump comes in the step that starts at 10 air steps", false, 0, 50, 0, 0, 10, 0, false,
         0},
        {"a short flight posts none and lands", true, 0, 50, 20, 0, 7, 0, true, 5},
        {"a long flight's landing holds 12", true, -5, 50, 0, 20, 1, 0, true, 11},
        {"at exactly 48 no flight", false, 0, 48, 0, 3, 1, 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d(kCarPlayer);
        d.car->roadStrip = c.overRoad ? d.track->stripTextures[0].get() : nullptr;
        d.place(*d.car, 1, 0, 0, 0, c.y);
        d.car->flags |= kCarAirborne;
        d.car->verticalSpeed = c.verticalSpeed;
        d.car->airSteps = c.airSteps;
        d.car->landingTimer = 0;
        for (int i = 0; i < c.steps; ++i) d.step(Vec3(0, 0, c.speed));
        EXPECT_EQ(d.posted(kEventJump), c.jumps);
        EXPECT_EQ((d.car->flags & kCarAirborne) == 0, c.landed);
        EXPECT_EQ((d.car->flags & kCarLanded) != 0, c.landed);
        EXPECT_EQ(d.car->landingTimer, c.landingTimer);
        if (c.landed) {
            EXPECT_EQ(d.car->position.y, d.car->roadHeight);
            EXPECT_EQ(d.car->airSteps, 0);
        } else {
            EXPECT_EQ(d.car->airSteps, c.airSteps + c.steps);
        }
    }
}

TEST(CarMotion, AWallTurnsTheCarTowardTheTrack) {
    struct Case {
        const char* name;
        int32_t across, turn, driveSpeed;
        int32_t heading;  // after the step
        uint32_t side;
        int32_t steering, sidePush, wallDeflect;
    } cases[] = {
        {"into the right wall", -530, -100, 200, 974, kCarWallRight, 1024, 8, 4},
        {"into the left wall", 530, 100, 200, 1074, kCarWallLeft, -1024, -8, -4},
        {"slowly into the right wall", -530, -100, 64, 949, kCarWallRight, 1024, 8, 4},
        {"clear of the walls", -400, -100, 200, 924, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.place(*d.car, 5, 1000, c.across, c.turn);
        d.car->driveSpeed = c.driveSpeed;
        const Vec3 f = d.car->forward;
        d.step(Vec3(f.x * 60 / 4096, 0, f.z * 60 / 4096));
        EXPECT_EQ(d.car->headingAngle, c.heading);
        EXPECT_EQ(d.car->flags & (kCarWallLeft | kCarWallRight), c.side);
        EXPECT_EQ(d.car->steering, c.steering);
        EXPECT_EQ(d.car->sidePush, c.sidePush);
        EXPECT_EQ(d.car->wallDeflect, c.wallDeflect);
        EXPECT_FALSE(d.car->isCrashing());
    }
}

// The race step clears only the contact words of cars that can be hit, so a car
// high in the air comes to its motion with the word of the step before.
TEST(CarMotion, AFlyingCarIsNotTurnedByTheWallOfAnEarlierStep) {
    Drive d;
    d.place(*d.car, 5, 1000, 0, -100, 200);
    d.car->flags |= kCarAirborne;
    d.car->verticalSpeed = 20;
    d.car->hangSteps = 10;
    d.car->driveSpeed = 200;
    d.car->contactWord = WorldObject::kAtWall | WorldObject::kPastBandEdge | 0x68;
    ASSERT_FALSE(d.car->canBeHit());
    const int32_t heading = d.car->headingAngle;
    const Vec3 f = d.car->forward;
    d.car->position = plus(d.car->position, Vec3(f.x * 60 / 4096, 0, f.z * 60 / 4096));
    d.car->stepMotion(*d.track);
    EXPECT_EQ(d.car->headingAngle, heading);
    EXPECT_EQ(d.car->steering, 0);
    EXPECT_EQ(d.car->wallDeflect, 0);
    EXPECT_EQ(d.car->flags & (kCarWallLeft | kCarWallRight), 0u);
    EXPECT_EQ(d.car->contactWord, WorldObject::kOnRoad | 0x68);
}

// Two cars in contact, the first at the origin driving along +z.
TEST(CarImpact, CrashesOnlyPastEachCarsThreshold) {
    struct Case {
        const char* name;
        int32_t otherTurn;  // 1024: facing the first car; 0: facing the same way
        int32_t contactA, contactB;
        int32_t vA, vB;  // along z
        std::function<void(Car&, Car&)> prepare;
        bool crashA, crashB;
    } cases[] = {
        {"head-on at the threshold holds", 1024, 1, 1, 21, -21, nullptr, false, false},
        {"head-on past it crashes both", 1024, 1, 1, 22, -22, nullptr, true, true},
        {"nothing within 16 steps of the last partner", 1024, 1, 1, 22, -22,
         [](Car& a, Car& b) {
             a.lastPartner = &b;
             a.stepsSinceContact = 15;
         },
         false, false},
        {"again 16 steps after", 1024, 1, 1, 22, -22,
         [](Car& a, Car& b) {
             a.lastPartner = &b;
             a.stepsSinceContact = 16;
         },
         true, true},
        {"nothing within 16 steps of the other's last partner", 1024, 1, 1, 22, -22,
         [](Car& a, Car& b) {
             b.lastPartner = &a;
             b.stepsSinceContact = 15;
         },
         false, false},
        {"a rear hit crashes nobody", 0, 1, 2, 60, 0, nullptr, false, false},
        {"a rear hit by the player boosting at level 2 crashes the car ahead", 0, 1, 2, 60, 0,
         [](Car& a, Car&) {
             a.flags |= kCarPlayer;
             a.boostTimer = 5;
             a.nitroLevel = 2;
         },
         false, true},
        {"head-on against a heavy car only the light one crashes", 1024, 1, 1, 11, -11,
         [](Car&, Car& b) { b.heavy = 1; }, true, false},
        {"a hit without a front contact crashes nobody", 1024, 4, 4, 40, -40, nullptr, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder empty(TestDataFolder::kEmpty);
        auto a = testcar::make();
        auto b = testcar::make();
        a->headingAngle = kAlongFirstStraight;
        b->headingAngle = (kAlongFirstStraight + c.otherTurn) & kAngleMask;
        a->rebuildOrientation();
        b->rebuildOrientation();
        b->position.set(0, 0, 200);
        a->contactWord = c.contactA;
        b->contactWord = c.contactB;
        a->velocity.set(0, 0, c.vA);
        b->velocity.set(0, 0, c.vB);
        a->stepsSinceContact = b->stepsSinceContact = 100;
        if (c.prepare) c.prepare(*a, *b);
        a->resolveCarImpact(*b);
        EXPECT_EQ(a->isCrashing(), c.crashA);
        EXPECT_EQ(b->isCrashing(), c.crashB);
    }
}

}  // namespace

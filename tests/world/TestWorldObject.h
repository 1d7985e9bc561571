#pragma once
// A concrete WorldObject for tests: a heading that turns, set mass and bounce,
// and switches for the car and race facts the crash steps read. Test helper.
#include "world/WorldObject.h"

struct TestWorldObject : WorldObject {
    int32_t massValue = 1000;
    int32_t bounceValue = 2048;
    int32_t headingValue = 0;
    bool hittable = true;
    bool carLike = false;  // answers asCar with a non-null pointer (never dereferenced)
    bool player = false;
    bool offRoad = false;
    bool bike = false;
    int32_t timeScale = kNormalTimeScale;
    bool over = false;
    int32_t posted = -1;
    int32_t postedCount = 0;
    Vec3 lastTurn;
    int32_t turns = 0;

    int32_t mass() const override { return massValue; }
    int32_t bounceFactor() const override { return bounceValue; }
    void angles(Vec3& out) const override { out.set(0, headingValue, 0); }
    int32_t heading() const override { return headingValue; }
    // Models face -z: at heading 0 forward is -z and the side +x.
    void forwardVector(Vec3& out) const override {
        out.set(-fixSin(headingValue) >> 2, 0, -fixCos(headingValue) >> 2);
    }
    void sideVector(Vec3& out) const override {
        out.set(fixCos(headingValue) >> 2, 0, -fixSin(headingValue) >> 2);
    }
    void axes(Vec3& f, Vec3& s) const override {
        forwardVector(f);
        sideVector(s);
    }
    bool canBeHit() const override { return hittable; }
    int32_t crashThreshold(WorldObject&, int32_t) const override { return kNever; }
    void rotate(const Vec3& d, int32_t) override {
        headingValue += d.y;
        lastTurn = d;
        ++turns;
    }
    Car* asCar() override { return carLike ? reinterpret_cast<Car*>(this) : nullptr; }
    Car* getCar() override { return asCar(); }
    bool isPlayerCar() const override { return player; }
    bool inOffRoadTumble() const override { return offRoad; }
    bool isMotorbike() const override { return bike; }
    int32_t raceTimeScale() const override { return timeScale; }
    bool raceIsOver() const override { return over; }
    void postRaceEvent(int32_t e) override {
        posted = e;
        ++postedCount;
    }
};

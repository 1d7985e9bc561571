#pragma once
// What the car code of the world sees of the running race. The race object
// implements it; tests put a fake in its place. The defaults are "no race": not
// over, a plain race, no track and no cars, no reward table, no companion,
// normal time, nothing pushed or recorded, no pursuer sent.
#include <cstdint>

class Car;
class RaceEvents;
class Track;
struct RaceCarList;

class RaceView {
  public:
    RaceView() = default;
    virtual ~RaceView();
    RaceView(const RaceView&) = delete;
    RaceView& operator=(const RaceView&) = delete;

    // Once the race has ended nothing more is awarded.
    virtual bool raceIsOver() const { return false; }
    // The RaceType of this race (20..24).
    virtual int32_t currentRaceType() const { return 20; }
    virtual Track* raceTrack() const { return nullptr; }
    // The 15 cars of the race, or null.
    virtual const RaceCarList* raceCars() const { return nullptr; }
    // The frame time (Platform::tick, 1/256 ms).
    virtual uint32_t frameTime() const;
    // The race's mini mode (models at a quarter size).
    virtual bool raceMiniMode() const { return false; }
    // The time scale of the race's steps: 256 normal, 512 in slow motion.
    virtual int32_t raceTimeScale() const { return 256; }
    // The run's reward table the race awards from (the Game's), or null.
    virtual RaceEvents* raceEvents() const { return nullptr; }
    // The player's companion (Profile::companion, -1 none); 1 halves a bust's cost.
    virtual int32_t companion() const { return -1; }
    // A money change for the HUD's pop-ups.
    virtual void pushMoneyPopup(int32_t amount, int32_t multiplier) {
        (void)amount;
        (void)multiplier;
    }
    // The HUD's nitro pick-up icon starts (30 frames).
    virtual void startNitroIcon() {}
    // A car's lap set its best lap (true) or did not (false).
    virtual void setNewBestLap(bool best) { (void)best; }
    // Sends a pursuer after target; false when none was sent.
    virtual bool dispatchPursuer(Car* target, int32_t segmentsBehind, int32_t unit) {
        (void)target;
        (void)segmentsBehind;
        (void)unit;
        return false;
    }

    // The simulation steps the race has run (the traffic's flashing lights pulse by it).
    virtual int32_t raceStepCount() const { return 0; }
    // The laps the race runs (its last lap decides the catch-up boost and the
    // helicopter's climb over the finish).
    virtual int32_t raceLaps() const { return 1; }

    // The view of the running race, or null when no race runs. The race object
    // installs itself when it is attached to the Game and leaves when it goes.
    static RaceView* active();
    static void setActive(RaceView* view);
    // Leaves only if view is the active one.
    static void clearActive(const RaceView* view);
};

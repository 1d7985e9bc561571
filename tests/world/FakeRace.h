#pragma once
// A stand-in for the running race as the car code sees it: its own reward table,
// the race facts as plain fields, and a record of what the race was asked to show.
// Installed as the active race while it lives. Test helper.
#include <utility>
#include <vector>

#include "world/RaceEvents.h"
#include "world/RaceView.h"

struct FakeRace : RaceView {
    RaceEvents events;
    bool over = false;
    int32_t type = 20;
    int32_t companionValue = -1;
    uint32_t time = 0;
    int32_t timeScale = 256;
    Track* track = nullptr;
    const RaceCarList* cars = nullptr;
    // What the race was asked for.
    std::vector<std::pair<int32_t, int32_t>> popups;  // amount, multiplier
    int nitroIcons = 0;
    std::vector<bool> bestLaps;

    FakeRace() { setActive(this); }

    bool raceIsOver() const override { return over; }
    int32_t currentRaceType() const override { return type; }
    Track* raceTrack() const override { return track; }
    const RaceCarList* raceCars() const override { return cars; }
    uint32_t frameTime() const override { return time; }
    int32_t raceTimeScale() const override { return timeScale; }
    RaceEvents* raceEvents() const override { return const_cast<RaceEvents*>(&events); }
    int32_t companion() const override { return companionValue; }
    void pushMoneyPopup(int32_t amount, int32_t multiplier) override {
        popups.emplace_back(amount, multiplier);
    }
    void startNitroIcon() override { ++nitroIcons; }
    void setNewBestLap(bool best) override { bestLaps.push_back(best); }
};

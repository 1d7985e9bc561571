#pragma once
// The whole career played headless: the real program over the built data set in the
// race harness, walked through the real menus with scripted keys, its races driven
// by the harness's racing driver with the player's keys. It keeps the screens in the
// order they appeared, a trace line per race, a picture of each screen the first
// time it shows and a contact sheet of them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/frontend/GarageWalk.h"
#include "tests/race/harness/RaceHarness.h"
#include "tests/race/harness/RacingDriver.h"
#include "tests/support/TestDataFolder.h"

class FrontEndMenu;
class Profile;

// One race of the run as the player saw it.
struct CareerRace {
    int city = 0;
    int event = 0;
    bool won = false;
    int place = 0;
    int32_t raceCash = 0;  // the results' sum; 0 for a lost race
    int level = 0;         // the career level after it
    // Checked apart: what the cash grew by, the sum of the result rows, the cash after
    // the race was booked (or given up).
    int64_t cashGain = 0;
    int64_t rowsSum = 0;
    int32_t cashAfter = 0;
    bool operator==(const CareerRace& o) const {
        return city == o.city && event == o.event && won == o.won && place == o.place &&
               raceCash == o.raceCash && level == o.level;
    }
};
std::ostream& operator<<(std::ostream& out, const CareerRace& r);

class CareerRun {
  public:
    // The easiest computer-driver record.
    static constexpr int kEasiest = 0;

    explicit CareerRun(const std::string& pictureName);
    ~CareerRun();

    RaceHarness& harness() { return harness_; }
    Game& game() const;
    TestDataFolder& data() { return data_; }

    // The screen the player sees now, by name ("title", "city select", "race", ...).
    std::string screen() const;
    // The garage's screen controller, null outside the garage.
    FrontEndMenu* garageMenu() const;

    // One tick of the program, noting the screen (and its picture the first time).
    void tick();
    // Ticks until done() (true) or maxTicks ran out (false).
    bool runUntil(const std::function<bool()>& done, int maxTicks);
    void runFor(int ms);
    bool waitForScreen(const std::string& name, int maxTicks = 4000);
    // A key pressed (for longer than a step in a race), let go, then `settle` ticks more.
    void press(uint32_t virtualKey, int settle = 6);

    // The first start through the sound question to the title menu over the attract
    // race; then Career from the title.
    bool startToTitle();
    bool chooseCareer();
    // From the city select: the globe turned to the city and the race card chosen (the
    // garage walk's steps), a duel's first stake, the current car and paint confirmed,
    // the race set-up's start (atSetup, when given, runs at the set-up first), the
    // loading screen's tip and a key.
    // The race is driven by `driver` (none: the racing driver with `driving`).
    bool chooseRaceAndStart(int city, int event, const std::function<bool()>& atSetup = nullptr,
                            RaceHarness::Driver driver = nullptr);
    // Runs the race to its end with the driver given (none: no key at all); true when
    // it ended on the results or the lost-race question.
    bool driveRace(int maxTicks = 400000);
    // The race's keys: the racing driver (chooseRaceAndStart's); none after a race's end.
    void driveWith(RaceHarness::Driver driver);
    // A driver that holds no key at all.
    static RaceHarness::Driver noKeys();
    // The lost-race question answered (the race goes in the trace as lost): retry waits
    // for the race again, give up for the garage.
    bool answerLostRace(bool retry);
    // Back through the garage's screens and out of the front end to the title.
    bool leaveGarage();
    // The showcase of newly won cars, each looked at and confirmed, to the city select;
    // the models shown (the game's race car while each shows) go to `shownCars`.
    bool passShowcase();
    std::vector<int> shownCars;
    // A race as a player takes it on: chosen and started from the city select, driven by
    // the racing driver, retried from the lost-race question until it is won or the
    // tries are used up (then given up, back to the garage). True when it was won and
    // its results were taken back to the garage.
    bool raceUntilWon(int city, int event, int maxTries = kMaxTries,
                      const std::function<bool()>& atSetup = nullptr);
    // The race that runs driven by the racing driver and retried from the question
    // until won (its results taken) or the tries are used up (given up).
    bool driveUntilWon(int maxTries = kMaxTries);
    // The race that runs driven to its end once: its results taken when won, else the
    // question answered with give up.
    bool driveOnce();
    // A race lost on purpose: chosen and started from the city select with no key held,
    // lost, retried once from the question with no key again, lost, and given up.
    bool loseOnPurpose(int city, int event);
    // At the race set-up: into the tuning shop, the first part category holding a part
    // the level unlocked and nobody looked at, that part fitted and kept, back to the
    // set-up. The part's index goes to `fittedPart`.
    bool fitNewPart();
    int fittedPart = -1;
    int fittedCar = -1;  // the model whose set-up holds it
    static constexpr int kMaxTries = 10;
    // The title's quick race: the last race again, driven by the racing driver, on the
    // fly-by when true.
    bool quickRaceFromTitle();
    // The exit page's yes; the program's exit code (-1 when it did not quit).
    int exitFromTitle();
    // Launches and, once the configuration is read and before the profile loads, writes
    // "user.dat" with the profile writer: a new profile changed by edit.
    bool launchWithProfile(const std::function<void(Profile&)>& edit);

    // The results through their rows and level panel (and the closing panel when it
    // opens) back to the garage (or the title after a quick race); appends the race to
    // the trace.
    bool takeResults();

    const std::vector<std::string>& screens() const { return screens_; }
    std::vector<CareerRace> trace;
    // How the racing driver drives the run's races.
    RacingDriverOptions driving;
    // The player's place when the last race ended.
    int lastPlace = 0;
    // The profile's cash when the race was started.
    int32_t cashAtStart = 0;

    // Writes the pictures taken so far as one sheet (several rows of half-size frames).
    void writeContactSheet() const;

  private:
    void note();
    void takePicture();
    // A picture of what shows now under a name of its own.
    void takeShot(const std::string& name);

    TestDataFolder data_;
    GarageWalk walk_;
    RaceHarness& harness_;
    std::string pictureName_;
    std::vector<std::string> screens_;
    std::set<std::string> pictured_;
    struct Shot {
        std::string name;
        std::vector<uint16_t> pixels;
    };
    std::vector<Shot> shots_;
    std::string pending_;  // a screen whose picture is taken once it has settled
    int pendingTicks_ = 0;
    size_t pendingFrame_ = 0;
    int raceCity_ = 0, raceEvent_ = 0;
};

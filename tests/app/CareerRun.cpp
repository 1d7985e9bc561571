/*
 * Plays the whole game by script: tick() steps the harness, and note() then records each change of
 * screen name and takes its first picture once it has settled. Waits are runUntil() loops over
 * game state, and scripted keys go through press(). A race passes from chooseRaceAndStart(), which
 * keeps city, event and starting cash, to driveRace(), and then to takeResults() or
 * answerLostRace(), which add its trace entry. Each step starts on the screen the step before it
 * left, so the order of calls matters, and false means that an expected screen or state did not
 * come.
 */
#include "tests/app/CareerRun.h"

#include <algorithm>
#include <ostream>

#include "app/CarSetup.h"
#include "app/Game.h"
#include "app/Profile.h"
#include "core/Platform.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/ProgressScreen.h"
#include "frontend/RootFrame.h"
#include "frontend/SharedMenu.h"
#include "platform/Host.h"
#include "race/RaceScene.h"
#include "tests/gfx/TestPng.h"
#include "world/Car.h"
#include "world/TuningConfig.h"

namespace {

// Indexed by FrontEndMenu's screen number, 0 to 7, so the order must follow that numbering.
// screen() checks the range before it reads the table.
const char* const kGarageScreens[] = {"race set-up", "tuning shop",     "car select",
                                      "car colour",  "city select",     "companion select",
                                      "race select", "new car showcase"};

// Ticks a screen is given before its picture (the garage camera's moves take 10 frames).
int settleTicks(const std::string& name) {
    // With 1 the wait runs out in the same note() call that starts it, so the next newly presented
    // frame is the picture.
    if (name == "race" || name == "logo" || name == "sound question" || name == "loading" ||
        name == "loading tip" || name == "fly-by" || name == "front end")
        return 1;
    // Time for five rows to count up, so that the picture shows more than the first one.
    if (name == "results rows") return 5 * ProgressScreen::kRowFrames;
    if (name == "results level panel" || name == "results closing panel") return 40;
    return 24;
}

}  // namespace

// Leaves out cashGain, rowsSum and cashAfter, as operator== does, so two races that print alike
// may still differ in those.
std::ostream& operator<<(std::ostream& out, const CareerRace& r) {
    return out << "{" << r.city << ", " << r.event << ", " << (r.won ? "won" : "lost") << ", place "
               << r.place << ", " << r.raceCash << ", level " << r.level << "}";
}

// harness_ is a reference got from walk_, and walk_ is built over data_, so the three members must
// stay declared in that order.
CareerRun::CareerRun(const std::string& pictureName)
    : walk_(data_, "career-walk-" + pictureName),
      harness_(walk_.harness()),
      pictureName_(pictureName) {}

CareerRun::~CareerRun() = default;

Game& CareerRun::game() const {
    // Needs a launched game. screen() and garageMenu() test the harness's pointer themselves,
    // because they can be asked before there is one.
    return *harness_.game();
}

FrontEndMenu* CareerRun::garageMenu() const {
    Game* g = harness_.game();
    if (!g || g->state != kStateMenu || !g->rootFrame) return nullptr;
    auto* page = dynamic_cast<FrontEndScreen*>(g->rootFrame->topPage());
    return page ? page->menu.get() : nullptr;
}

// The names are compared as plain text in settleTicks(), in the waits and in the tests, so a
// changed name must change there too.
std::string CareerRun::screen() const {
    Game* g = harness_.game();
    if (!g) return "none";
    switch (g->state) {
        case kStateSoundQuestion:
            return "sound question";
        case kStateLoading:
            return g->loadingWaitsForKey() ? "loading tip" : "loading";
        case kStateMenu: {
            const FrontEndMenu* m = garageMenu();
            if (!m || m->screen < 0 || m->screen > 7) return "front end";
            return kGarageScreens[m->screen];
        }
        case kStateProgress: {
            const ProgressScreen* p = g->progressScreen.get();
            if (!p) return "results";
            return p->phase == 0   ? "results rows"
                   : p->phase == 1 ? "results level panel"
                                   : "results closing panel";
        }
        // The order of the checks decides the name: the attract race is also in this state and
        // must be sorted out first, and a finished race whose end menu is open counts as the
        // question, not as "race end".
        case kStateRace: {
            const RaceScene* r = harness_.race();
            if (!r) return "race loading";
            if (g->attractRace) return g->titleMenuCoversRace() ? "title" : "attract race";
            if (r->endMenu) return "lost-race question";
            if (r->overlay) return "pause menu";
            if (r->introFlyby) return "fly-by";
            if (r->raceSteps < RaceScene::kRunningStep) return "countdown";
            return r->raceOver ? "race end" : "race";
        }
        case kStateShowLogo:
            return "logo";
        default:
            return "";  // the steps between screens
    }
}

void CareerRun::note() {
    const std::string now = screen();
    // A step without a name also leaves a waiting picture's countdown where it was.
    if (now.empty()) return;
    // Only repeats in a row are merged. A screen that comes back later is listed again, but gets
    // no second picture.
    if (screens_.empty() || screens_.back() != now) {
        // The name went into pictured_ when the wait began, so it is taken out again to let a
        // later visit have its picture.
        if (!pending_.empty()) pictured_.erase(pending_);  // left before it settled
        pending_.clear();
        screens_.push_back(now);
        if (pictured_.insert(now).second) {
            pending_ = now;
            pendingTicks_ = settleTicks(now);
            // The picture needs a frame count above this one, or it would show the frame of the
            // screen before.
            pendingFrame_ = harness_.host().framesPresented();
        }
    }
    // A frame drawn after the screen began, once the screen has settled.
    if (!pending_.empty() && --pendingTicks_ <= 0 &&
        harness_.host().framesPresented() > pendingFrame_)
        takePicture();
}

// Clears pending_ even when there is no frame to write, so that the waits for an empty pending_
// can end.
void CareerRun::takePicture() {
    if (pending_.empty()) return;
    {
        const auto& frames = harness_.host().frames();
        if (!frames.empty()) {
            std::string file = pending_;
            std::replace(file.begin(), file.end(), ' ', '-');
            char prefix[16];
            // Numbered from 1 in the order taken: the third shot, "city select", ends in
            // "-03-city-select.png".
            std::snprintf(prefix, sizeof prefix, "-%02zu-", shots_.size() + 1);
            testpng::write565(
                ::testing::TempDir() + "korvane-career-" + pictureName_ + prefix + file + ".png",
                frames.back().data(), kScreenWidth, kScreenHeight, 1);
            shots_.push_back({pending_, frames.back()});
        }
        pending_.clear();
    }
}

// A waiting screen picture is taken first, because pending_ holds one name at a time. The given
// name never enters pictured_, so each call takes a new shot.
void CareerRun::takeShot(const std::string& name) {
    if (!pending_.empty()) takePicture();
    pending_ = name;
    takePicture();
}

void CareerRun::tick() {
    harness_.tick();
    note();
}

bool CareerRun::runUntil(const std::function<bool()>& done, int maxTicks) {
    // The condition is tested before each tick and once after the last, so one that already holds
    // costs no tick, and it is tested ahead of the quit request.
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) return true;
        if (gPlatform.quitRequested) return false;
        tick();
    }
    return done();
}

void CareerRun::runFor(int ms) {
    // A tick counts as 16 ms and a part of one is rounded up: 500 ms gives 32 ticks. A quit
    // request does not stop this loop.
    for (int t = 0; t < ms; t += 16) tick();
}

bool CareerRun::waitForScreen(const std::string& name, int maxTicks) {
    return runUntil([&] { return screen() == name; }, maxTicks);
}

void CareerRun::press(uint32_t vk, int settle) {
    // The screen's picture as the player sees it before the key.
    runUntil([&] { return pending_.empty(); }, 200);
    // In a race held longer than a step (62.5 ms), which reads the keys.
    const int hold = game().state == kStateRace ? 5 : 2;
    harness_.host().postKey(true, vk);
    // Five ticks are 80 ms, longer than one race step, so a step finds the key down. Two ticks, 32
    // ms, could fall between two steps.
    for (int i = 0; i < hold; ++i) tick();
    harness_.host().postKey(false, vk);
    for (int i = 0; i < settle; ++i) tick();
}

bool CareerRun::startToTitle() {
    if (!harness_.launch()) return false;
    // Records the screen that launching left, before the first tick can move on from it.
    note();
    // The harness answers the sound question (sound on).
    return waitForScreen("title", 20000);
}

bool CareerRun::chooseCareer() {
    runFor(1000);  // the title as a player reads it
    SharedMenu* menu = AppContext::sharedMenu();
    // The bound keeps a selection that never reaches the item from looping forever; the wait for
    // the city select then reports the failure.
    for (int i = 0; i < 8 && menu && menu->rootSelection != 1; ++i) press(host::VkDown);  // Career
    press(GarageWalk::kConfirm);  // the item blinks, then the garage loads
    return waitForScreen("city select", 4000);
}

bool CareerRun::chooseRaceAndStart(int city, int event, const std::function<bool()>& atSetup,
                                   RaceHarness::Driver driver) {
    FrontEndMenu* m = garageMenu();
    if (!m || m->screen != FrontEndMenu::kCitySelect) return false;
    // The globe turned to the city and the race card chosen as the garage walk does.
    const bool turned = walk_.toCity(city);
    // The walk does not go through this class's tick(), so the screen it ends on is noted here,
    // before a failure can return.
    note();
    if (!turned) return false;
    press(GarageWalk::kConfirm);
    if (!waitForScreen("race select", 200)) return false;
    const bool chosen = walk_.toRace(event);
    note();
    if (!chosen) return false;
    runFor(500);  // the track map as a player looks at it
    press(GarageWalk::kConfirm);
    // A duel asks for the stake: the one the list offers.
    if (screen() == "race select") press(GarageWalk::kConfirm);
    if (!waitForScreen("car select", 200)) return false;
    press(GarageWalk::kConfirm);
    if (!waitForScreen("car colour", 200)) return false;
    press(GarageWalk::kConfirm);
    if (!waitForScreen("race set-up", 200)) return false;
    // atSetup has to come back to the set-up with the start item selected, because the confirm
    // below acts on the current item.
    if (atSetup && !atSetup()) return false;
    raceCity_ = city;
    raceEvent_ = event;
    // Read after atSetup, so anything it changes in the cash stays out of the race's cashGain.
    cashAtStart = game().profile.cash;
    // The difficulty the player would choose in the options: the easiest.
    game().profile.aiEntry = kEasiest;
    driveWith(driver ? std::move(driver) : racingDriver(driving));
    press(GarageWalk::kConfirm);  // item 0: start
    // The harness presses a key on the loading screen's tip.
    return waitForScreen("fly-by", 20000);
}

// The wrapper keeps its own copy and calls it unchecked, so the driver must not be empty;
// chooseRaceAndStart() replaces an empty one first.
void CareerRun::driveWith(RaceHarness::Driver driver) {
    // Never in the attract race behind the title menu.
    harness_.setDriver([driver](const RaceScene& r, const Game& g) {
        return g.attractRace ? std::vector<uint32_t>() : driver(r, g);
    });
}

RaceHarness::Driver CareerRun::noKeys() {
    return [](const RaceScene&, const Game&) { return std::vector<uint32_t>(); };
}

bool CareerRun::driveRace(int maxTicks) {
    const bool ended = runUntil(
        [&] {
            // Read again before each tick, so lastPlace still holds the final place when the race
            // scene is no longer there to ask.
            if (const RaceScene* race = harness_.race())
                if (!game().attractRace && race->playerCar())
                    lastPlace = race->playerCar()->racePosition;
            const std::string s = screen();
            return s == "results rows" || s == "lost-race question";
        },
        maxTicks);
    // Keys the driver held are let go; the question and the results take the run's keys.
    harness_.setDriver(noKeys());
    // 13 ticks, 208 ms, which covers at least three race steps.
    runFor(200);  // the next steps let them go
    return ended;
}

bool CareerRun::takeResults() {
    ProgressScreen* p = game().progressScreen.get();
    if (!p) return false;
    // What the progress screen holds is copied before any key is pressed, since the keys below
    // lead out of it and p may not outlive that.
    CareerRace r;
    r.city = raceCity_;
    r.event = raceEvent_;
    // The results are taken for won races only; lost ones go through answerLostRace().
    r.won = true;
    r.place = lastPlace;
    r.raceCash = p->raceCash;
    r.level = game().profile.careerLevel;
    // Booked as the screen opened.
    r.cashGain = int64_t{game().profile.cash} - cashAtStart;
    // The second limit keeps the read inside the rows array whatever rowCount says.
    for (int i = 0; i < p->rowCount && i < ProgressScreen::kRowRoom; ++i)
        r.rowsSum += p->rows[i].amount;
    // The rows count up; select shows them all, a second select opens the level panel.
    runUntil(
        [&] {
            // Both tests are needed: the name is in pictured_ from the start of the wait, and only
            // an empty pending_ shows that the picture is done.
            return game().progressScreen && game().progressScreen->phase == 0 &&
                   pictured_.count("results rows") && pending_.empty();
        },
        2000);
    press(host::VkDelete);
    press(host::VkDelete);
    if (!waitForScreen("results level panel", 200)) return false;
    runUntil([&] { return pending_.empty(); }, 200);
    press(host::VkDelete);
    if (screen() == "results closing panel") {
        runUntil([&] { return pending_.empty(); }, 200);
        press(host::VkDelete);
    }
    r.cashAfter = game().profile.cash;
    // Added before the last wait, so the race is in the trace even if the way back fails.
    trace.push_back(r);
    return runUntil([&] { return garageMenu() != nullptr || screen() == "title"; }, 20000);
}

bool CareerRun::answerLostRace(bool retry) {
    if (screen() != "lost-race question") return false;
    CareerRace r;
    r.city = raceCity_;
    r.event = raceEvent_;
    r.place = lastPlace;
    r.level = game().profile.careerLevel;
    // Counted before the key, so a retry is accepted only once a further race has been made and
    // shows its fly-by.
    const int made = harness_.racesMade();
    if (!retry) press(host::VkDown);  // give up, under retry
    press(host::VkReturn);
    const bool done =
        retry ? runUntil([&] { return harness_.racesMade() > made && screen() == "fly-by"; }, 20000)
              : runUntil([&] { return garageMenu() != nullptr || screen() == "title"; }, 20000);
    r.cashAfter = game().profile.cash;  // a duel given up has paid its stake
    trace.push_back(r);
    return done;
}

bool CareerRun::passShowcase() {
    for (int i = 0; i < 16 && screen() == "new car showcase"; ++i) {
        runFor(500);  // the car turns on its stand as a player looks at it
        // Noted before the confirm, which moves on to the next car or out of the showcase.
        shownCars.push_back(game().raceCar);
        press(GarageWalk::kConfirm);
    }
    return waitForScreen("city select", 200);
}

bool CareerRun::fitNewPart() {
    if (screen() != "race set-up") return false;
    press(GarageWalk::kDown);  // item 1: the tuning shop
    press(GarageWalk::kConfirm);
    if (!waitForScreen("tuning shop", 200)) return false;
    FrontEndMenu& shop = *garageMenu();
    auto* page = dynamic_cast<FrontEndScreen*>(game().rootFrame->pages.back());
    if (!page || !page->tuning || !game().raceSetup) return false;
    // The first open part category (past paint, vinyl and wheels) with a part the
    // level unlocked and nobody has looked at yet.
    for (int category = 3; category < FrontEndMenu::kCategoryCount; ++category) {
        if (!shop.tuningCategories[category].available) continue;
        // The groups start one category later than the menu does: category 3 reads groups[2].
        const std::vector<uint8_t>& group = page->tuning->groups[static_cast<size_t>(category - 1)];
        int entry = -1;
        // Stops at the first new part; entry is its position in the category's list, not its part
        // number.
        for (size_t k = 0; k < group.size() && entry < 0; ++k)
            if (game().profile.partStates[group[k]] == kPartNew) entry = static_cast<int>(k);
        if (entry < 0) continue;
        for (int i = 0; i < FrontEndMenu::kCategoryCount && shop.item != category; ++i)
            press(GarageWalk::kRight, 1);
        runFor(500);
        press(GarageWalk::kConfirm);  // the category's parts
        if (!shop.listOpen) return false;
        for (int i = 0; i < 16 && shop.listCursor < entry; ++i) press(GarageWalk::kDown, 1);
        runFor(500);
        takeShot("part fitted");
        press(GarageWalk::kConfirm);  // kept on the car
        // The list position is turned into the part number, which is what partStates and parts are
        // indexed by.
        fittedPart = group[static_cast<size_t>(entry)];
        fittedCar = game().raceSetup->model;
        press(GarageWalk::kBack);
        // Success is read from the set-up itself, not assumed from the keys pressed.
        return waitForScreen("race set-up", 200) &&
               game().raceSetup->parts[fittedPart] == kPartFitted;
    }
    return false;
}

bool CareerRun::raceUntilWon(int city, int event, int maxTries,
                             const std::function<bool()>& atSetup) {
    // An earlier win may have left the showcase open, and the choice of a race has to start from
    // the city select.
    if (screen() == "new car showcase" && !passShowcase()) return false;
    if (!chooseRaceAndStart(city, event, atSetup)) return false;
    return driveUntilWon(maxTries);
}

bool CareerRun::driveUntilWon(int maxTries) {
    // Ends only through its returns. With maxTries 3, losses 1 and 2 are retried; the third is
    // given up first, so the run is back in the garage when false is returned.
    for (int tries = 1;; ++tries) {
        if (!driveRace()) return false;
        if (screen() == "results rows") return takeResults();
        const bool retry = tries < maxTries;
        if (!answerLostRace(retry)) return false;
        if (!retry) return false;
        // driveRace() leaves the no-key driver set, so without this the retry would run undriven.
        driveWith(racingDriver(driving));  // a fresh driver for the new start
    }
}

// True means the race was brought to its end and left, won or lost; the trace tells which.
bool CareerRun::driveOnce() {
    if (!driveRace()) return false;
    return screen() == "results rows" ? takeResults() : answerLostRace(false);
}

bool CareerRun::loseOnPurpose(int city, int event) {
    if (screen() == "new car showcase" && !passShowcase()) return false;
    if (!chooseRaceAndStart(city, event, nullptr, noKeys())) return false;
    // answerLostRace() refuses any other screen, so a race that ends on the results makes this
    // fail.
    if (!driveRace() || !answerLostRace(true)) return false;
    driveWith(noKeys());
    return driveRace() && answerLostRace(false);
}

bool CareerRun::leaveGarage() {
    FrontEndMenu* m = garageMenu();
    if (!m) return false;
    // The menu is fetched anew on each turn, since a key may replace the page or close it.
    for (int i = 0; i < 8 && garageMenu() && garageMenu()->screen != FrontEndMenu::kCitySelect; ++i)
        press(host::VkPageDown);
    press(host::VkPageDown);  // back from the city select leaves the front end
    return waitForScreen("title", 20000);
}

bool CareerRun::quickRaceFromTitle() {
    runFor(1000);
    SharedMenu* menu = AppContext::sharedMenu();
    for (int i = 0; i < 8 && menu && menu->rootSelection != 0; ++i) press(host::VkUp);
    cashAtStart = game().profile.cash;
    const int made = harness_.racesMade();
    driveWith(racingDriver(driving));
    press(host::VkSpace);  // the first item: the last race again
    if (!runUntil([&] { return harness_.racesMade() > made && screen() == "fly-by"; }, 20000))
        return false;
    // The game picks this race itself, so its city and event are read back for the trace once it
    // has started.
    raceCity_ = game().raceCity;
    raceEvent_ = game().raceEvent;
    return true;
}

int CareerRun::exitFromTitle() {
    if (screen() != "title") return -1;
    runFor(1000);
    press(host::VkPageDown);  // back: the exit page
    press(host::VkDelete);    // yes
    runUntil([] { return gPlatform.quitRequested != 0; }, 200);
    // A quit that never came gives -1 and leaves the harness running; otherwise the result is what
    // shutDown() returns.
    if (!gPlatform.quitRequested) return -1;
    return harness_.shutDown();
}

bool CareerRun::launchWithProfile(const std::function<void(Profile&)>& edit) {
    if (!harness_.launch()) return false;
    // The configuration is read, the profile not yet: the save is written now.
    if (!runUntil([&] { return game().state == kStateLoadProfile; }, 2000)) return false;
    Profile p;
    // Starts from a complete default profile, so edit sets only what should differ.
    p.initDefaults(game().carCatalogue());
    edit(p);
    // The block is built before the file is written, and a failure there leaves the file
    // unwritten.
    return p.writeBlock() && p.writeFile("user.dat");
}

void CareerRun::writeContactSheet() const {
    // Half-size frames, six to a row.
    constexpr int kW = kScreenWidth / 2, kH = kScreenHeight / 2, kColumns = 6, kGap = 4;
    const int n = static_cast<int>(shots_.size());
    if (n == 0) return;
    // Rounded up: 7 shots need 2 rows.
    const int rows = (n + kColumns - 1) / kColumns;
    // Every cell brings one gap, and one more closes the right and bottom edges.
    const int W = kColumns * (kW + kGap) + kGap, H = rows * (kH + kGap) + kGap;
    // The fill colour stays visible in the gaps and in the unused cells of the last row.
    std::vector<uint16_t> sheet(static_cast<size_t>(W) * H, 0x4208);
    for (int i = 0; i < n; ++i) {
        // Shot index 8 lands in column 2 of row 1, both counted from 0.
        const int ox = kGap + (i % kColumns) * (kW + kGap),
                  oy = kGap + (i / kColumns) * (kH + kGap);
        // Every second pixel of every second row is taken, so x 10, y 5 comes from column 20, row
        // 10. This relies on each shot being a full screen frame.
        const std::vector<uint16_t>& f = shots_[i].pixels;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                sheet[static_cast<size_t>(oy + y) * W + ox + x] =
                    f[static_cast<size_t>(2 * y) * kScreenWidth + 2 * x];
    }
    testpng::write565(
        ::testing::TempDir() + "korvane-career-" + pictureName_ + "-contact-sheet.png",
        sheet.data(), W, H, 1);
}

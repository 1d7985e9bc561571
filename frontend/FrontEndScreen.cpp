/*
 * Keeps the garage page's current car and gets it onto the 3D view. selectCar picks a car from the
 * series list, points setup into the player's profile, brings its parts into line with what is
 * owned and sets reloadCountdown to 0. update runs the menu first and then, on seeing that 0,
 * hands the car to the view, so a change made by a key press shows in the same update.
 */
#include "frontend/FrontEndScreen.h"

#include "app/ChampionData.h"
#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/GarageView.h"
#include "frontend/RootFrame.h"
#include "world/Car.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

namespace {
constexpr int kReloadMoveFrames = 10;
// Tuning categories 0..15 to their camera preset; the mid-engined cars take the
// next preset where the part sits behind the cabin.
constexpr int8_t kCategoryPreset[kTuningCategoryCount] = {8,  9,  10, 11, 12, 14, 16, 17,
                                                          18, 19, 21, 22, 24, 26, 28, 30};
// A true entry needs the following preset number to be left free in the table above: category 4
// uses 12, or 13 for a mid-engined car, and category 5 starts at 14.
constexpr bool kRearView[kTuningCategoryCount] = {false, false, false, false, true,  true,
                                                  false, false, false, true,  false, true,
                                                  true,  true,  true,  true};
bool midEngined(int model) {
    return model == 2 || model == 4 || model == 5 || model == 6;
}
}  // namespace

FrontEndScreen::FrontEndScreen(MenuFrame* f) : MenuPage(f) {
    view = new GarageView(this);
    view->yOffset = 73;
    view->visible = 1;
    view->setSortKey(10000);
    tuning = loadTuningConfig();
    Game* g = game;
    if (g) {
        const std::vector<int> cars = seriesCars();
        // The break counts a car once even if the list repeats it. The count must be ready before
        // selectCar below, which gives up while carCount is 0.
        for (int m = 0; m < g->carCount; ++m)
            for (int c : cars)
                if (c == m + 1) {
                    ++carCount;
                    break;
                }
        setup = g->raceSetup;
        if (g->wonCarCount > 0) {
            g->raceCar = g->wonCar;
        } else {
            g->raceCar = g->profile.lastCar;
            g->racePaint = g->profile.lastPaint;
        }
        selectCar(0);
    }
    menu = std::make_unique<FrontEndMenu>(view, this);
    view->menu = menu.get();
}

FrontEndScreen::~FrontEndScreen() {
    // The view (a child) draws through the menu: unlink it before the menu goes.
    if (view) view->menu = nullptr;
    menu.reset();
}

std::vector<int> FrontEndScreen::seriesCars() const {
    std::vector<int> out;
    if (!game || !game->championData) return out;
    for (uint8_t e : game->championData->classList(game->classListIndex))
        if (e >= 1 && e <= game->carCount) out.push_back(e);
    return out;
}

bool FrontEndScreen::modelLocked(int model) const {
    if (!game || model < 0 || model >= game->carCount) return false;
    return game->profile.careerLevel < game->carUnlockLevels[model];
}

// List entries are model + 1 while raceCar is the bare model, hence the + 1 in the search. If the
// current car is not in the list, the first entry is taken whatever the direction.
int FrontEndScreen::selectCar(int direction) {
    if (carCount == 0 || !game) return 0;
    const std::vector<int> cars = seriesCars();
    if (cars.empty()) return 0;
    const int n = static_cast<int>(cars.size());
    const int b = direction == 1 ? 1 : direction == 2 ? -1 : 0;
    int car = cars[0];
    for (int i = 0; i < n; ++i)
        if (cars[i] == game->raceCar + 1) {
            // Adding n keeps the index from going negative: with 5 cars, stepping back from index
            // 0 gives (5 + 0 - 1) % 5 = 4.
            car = cars[(n + i + b) % n];
            break;
        }
    const int model = car - 1;
    Profile& p = game->profile;
    if (static_cast<size_t>(model) >= p.modelSetups.size()) return 0;
    setup = &p.modelSetups[model];
    setup->locked = modelLocked(model) ? 1 : 0;
    properties = std::make_unique<CarProperties>(game->carNames[model]);
    applyInstalledParts(*setup);
    game->raceCar = setup->model;
    game->racePaint = setup->paint;
    game->raceBody = setup->body;
    game->raceSetup = setup;
    p.lastCar = setup->model;
    reloadCountdown = 0;
    return 1;
}

void FrontEndScreen::applyInstalledParts(CarSetup& s) {
    if (!game) return;
    const int32_t* owned = game->profile.partStates;
    for (int i = 0; i < kTuningPartCount; ++i) {
        if (s.parts[i] != kPartFitted) {
            s.parts[i] = owned[i];
            continue;
        }
        if (owned[i] != kPartLocked) continue;
        s.parts[i] = kPartLocked;
        const int group = tuning ? tuning->groupOf(i) : -1;
        if (group < 0) continue;
        const std::vector<uint8_t>& parts = tuning->groups[static_cast<size_t>(group)];
        // The stock part is fitted whatever its own state in the profile, so that the group is not
        // left with nothing fitted.
        if (!parts.empty() && parts[0] < kTuningPartCount) s.parts[parts[0]] = kPartFitted;
        // vinyl and wheel hold list positions within groups 0 and 1, so they return to 0 together
        // with the stock part.
        if (group == 0) s.vinyl = s.vinylColour = 0;
        if (group == 1) s.wheel = 0;
    }
}

void FrontEndScreen::cameraForTuningCategory(int category) {
    if (category < 0 || category >= kTuningCategoryCount || !view) return;
    int preset = kCategoryPreset[category];
    if (kRearView[category] && setup && midEngined(setup->model)) ++preset;
    if (view->camera.preset == preset) return;
    view->selectPartMesh(category);
    view->camera.moveTo(preset, kReloadMoveFrames);
}

void FrontEndScreen::update() {
    Game* g = game;
    if (g && menu) menu->update(g->platform->keys);
    // A 0 fires once: the countdown then drops to -1 and rests there until selectCar or the tuning
    // list sets it again.
    const bool reload = reloadCountdown == 0;
    if (reloadCountdown >= 0) --reloadCountdown;
    if (reload && setup && view && g) {
        const int32_t kept = view->scale;
        view->setCar(makeGarageCar(*setup, g, false), setup->model, setup->locked != 0);
        if (!setup->locked) {
            g->profile.lastCar = setup->model;
            g->profile.lastPaint = setup->paint;
        }
        view->scale = kept;
        // targetScale is the new car's: the view eases from the old size to it.
    }
    ItemList::update();
}

void FrontEndScreen::onTransition(bool, bool, bool, bool show) {
    // The tuning shop ignores confirm while this is set and clears it at the end of its own
    // update.
    inTransition = 1;
    setVisible(show ? 1 : 0);
}

MenuPage* makeFrontEndScreen(RootFrame& frame) {
    return new FrontEndScreen(&frame);
}

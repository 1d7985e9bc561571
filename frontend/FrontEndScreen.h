#pragma once
// The one page of the garage front end: the 3D garage view, the current car's
// description and set-up, the tuning table and the screens' controller.
#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/MenuPage.h"

class CarProperties;
class FrontEndMenu;
class GarageView;
class RootFrame;
struct CarSetup;
struct TuningConfig;

class FrontEndScreen : public MenuPage {
  public:
    explicit FrontEndScreen(MenuFrame* frame);
    ~FrontEndScreen() override;

    int onUp() override { return 1; }
    int onDown() override { return 1; }
    int onBack() override { return 1; }
    int onSelect() override { return 0; }
    void update() override;
    void onTransition(bool animated, bool pageFlag, bool isPush, bool show) override;

    // 0 keep, 1 next, 2 previous car of the series list; 0 when the list is empty.
    int selectCar(int direction);
    void cameraForTuningCategory(int category);
    // Fitted parts that are no longer owned give way to their group's stock part.
    void applyInstalledParts(CarSetup& s);

    // The car numbers (model + 1) of the current series, entries outside the
    // catalogue dropped.
    std::vector<int> seriesCars() const;
    // Whether model is below the career level that unlocks it.
    bool modelLocked(int model) const;

    uint8_t inTransition = 0;
    GarageView* view = nullptr;
    std::unique_ptr<TuningConfig> tuning;
    std::unique_ptr<CarProperties> properties;
    CarSetup* setup = nullptr;
    int32_t reloadCountdown = -1;
    int32_t carCount = 0;
    std::unique_ptr<FrontEndMenu> menu;
};

// The front end's first page for Game::frontEndPageFactory.
MenuPage* makeFrontEndScreen(RootFrame& frame);

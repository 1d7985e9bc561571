#pragma once
// The pause menu's sound page: one volume item over a level bar, with the value in
// per cent at its right. Held left and right move the volume by one per update;
// select keeps it, saves the profile with the saving message and closes the page,
// which back does not. The right soft key is hidden while the page shows.
#include "frontend/TitledListPage.h"

class LevelBar;

class OptionsPage : public TitledListPage {
  public:
    explicit OptionsPage(MenuFrame* frame);

    int onLeft() override;
    int onRight() override;
    int onSelect() override;
    int onBack() override { return 1; }
    void update() override;
    void onTransition(bool animated, bool pageFlag, bool isPush, bool show) override;

    LevelBar* volumeBar = nullptr;
    Widget* volumeLabel = nullptr;
    Widget* volumeItem = nullptr;
};

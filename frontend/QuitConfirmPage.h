#pragma once
// Quitting from the pause menu: the question, then the save (only over a save file
// that reads whole: a damaged or missing one is left for the Game's own save at
// shutdown) and a last message as the program ends. A save that fails asks again,
// with a flashing warning, whether to quit without it.
#include <cstdint>

#include "frontend/ConfirmPage.h"

class QuitConfirmPage : public ConfirmPage {
  public:
    explicit QuitConfirmPage(MenuFrame* frame);

    // Yes: the save, the page closes, then the farewell and the quit state, or the
    // failure page. No: the page closes.
    int onSelect() override;
};

class SaveFailedPage : public ConfirmPage {
  public:
    explicit SaveFailedPage(MenuFrame* frame);

    // Yes quits without saving; no goes back to the pause menu.
    int onSelect() override;
    // The message turns bright and dark red by turns, eight updates each.
    void update() override;

    int32_t blinkCounter = 8;
};

#pragma once
// The pause menu of a race: resume, sound volume, restart, help, camera view, leave
// to the title menu and quit, on a pop-up frame over the frozen race picture. It
// reaches the race through the Game; made without a race, its camera choice changes
// nothing.
#include <cstdint>
#include <memory>

#include "frontend/ConfirmPage.h"
#include "frontend/PopupPage.h"

class PopupFrame;
class PauseMenuPage;

// The answers of the restart and leave confirmations.
class PauseConfirmHandler : public ConfirmHandler {
  public:
    explicit PauseConfirmHandler(PauseMenuPage& owner) : owner(owner) {}
    // No: the pause menu shows again. Yes: every sound stops, the race ends when the
    // frame has closed, and after it the same race loads again (restart) or the title
    // menu follows (leave).
    void onConfirmed(int32_t kind, int32_t choiceId) override;

    PauseMenuPage& owner;
};

class PauseMenuPage : public PopupPage {
  public:
    // Choice ids; the restart and leave ids are also the kinds of their confirmations.
    enum Choice : int32_t {
        kVolume = 2,
        kResume = 3,
        kRestart = 4,
        kQuit = 6,
        kCameraView = 7,
        kHelp = 8,
        kLeave = 4242,
    };

    explicit PauseMenuPage(MenuFrame* frame);

    // Up and down move the focus, wrapping, and are used up even when it cannot move.
    int onUp() override;
    int onDown() override;
    int onLeft() override { return 1; }
    int onRight() override { return 1; }
    int onSelect() override;

    // The camera's next view within its group of four (0-1-2-3, 4-5-6-7); a mode
    // outside 0..7 (the overhead, trackside, path or helicopter camera) counts as 3.
    static int32_t nextViewMode(int32_t mode);
    // The text of a view mode's choice, with the same rule.
    static int32_t viewText(int32_t mode);

    PauseConfirmHandler confirmHandler;
    Widget* viewChoice = nullptr;

  private:
    void cycleCameraView();
};

// The pause menu's frame over the picture (240 x 320 pixels, null for black), its
// page pushed with animation after two updates.
std::unique_ptr<PopupFrame> openPauseMenuPopup(const uint16_t* picture);

#pragma once
// The question after a lost race: try the same race again, or give it up (a lost
// duel's stake is paid then). One of the two must be chosen: back does nothing.
#include <cstdint>
#include <memory>

#include "frontend/PopupPage.h"

class PopupFrame;

class QuestionPage : public PopupPage {
  public:
    enum Choice : int32_t { kRetry = 0, kGiveUp = 1 };

    explicit QuestionPage(MenuFrame* frame);

    // Either answer ends the race once the frame has closed.
    int onSelect() override;
    int onBack() override { return 0; }
};

// The question's frame over the picture (240 x 320 pixels, null for black), with only
// the left soft key shown.
std::unique_ptr<PopupFrame> openQuestionPopup(const uint16_t* picture);

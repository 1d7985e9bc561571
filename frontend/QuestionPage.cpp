/*
 * Builds the two-choice page of the popup and turns the answer into fields of the Game: each
 * choice's id tells onSelect whether the next race is set up, and giving up may also cost the
 * stake.
 */
#include "frontend/QuestionPage.h"

#include <algorithm>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "frontend/PopupFrame.h"
#include "race/EventTable.h"

namespace {

constexpr int32_t kTextTitle = 1466;
constexpr int32_t kTextTryAgain = 1467;
constexpr int32_t kTextYes = 622;
constexpr int32_t kTextNo = 608;
constexpr int32_t kNoStake = -1;

}  // namespace

QuestionPage::QuestionPage(MenuFrame* f) : PopupPage(getText(kTextTryAgain), f) {
    titleLabel->setText(getText(kTextTitle), false);
    titleLabel->fixedHeight = 18;
    addChoice(getText(kTextYes), kRetry);
    addChoice(getText(kTextNo), kGiveUp);
    select(choices[0]);
    fullScreen = 0;
}

int QuestionPage::onSelect() {
    Widget* choice = focusedChild();
    // With no choice focused nothing is recorded and the page stays open.
    if (!choice) return 1;
    if (game) {
        game->quitRaceOnClose = 1;
        if (choice->id == kRetry) {
            game->nextRace = 1;
        } else {
            game->nextRace = 0;
            if (game->raceType == kRaceDuel && game->raceStake != kNoStake) {
                // Paid out of the money the player has, never below none.
                const int64_t left = int64_t{game->profile.cash} - game->raceStake;
                // The subtraction runs in 64 bits, so it cannot wrap before the clamp: 300 in cash
                // against a stake of 500 gives -200, stored as 0.
                game->profile.cash = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
            }
        }
    }
    if (MenuFrame* f = frame()) f->popPage(false);
    return 1;
}

std::unique_ptr<PopupFrame> openQuestionPopup(const uint16_t* picture) {
    auto frame = std::make_unique<PopupFrame>(picture);
    frame->pushPage(new QuestionPage(frame.get()), true);
    frame->setSoftKeysVisible(true, false);
    return frame;
}

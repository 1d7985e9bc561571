#include "frontend/ConfirmPage.h"

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "frontend/MenuFrame.h"

ConfirmPage::ConfirmPage(const std::string& message, MenuFrame* f, ConfirmHandler* h, int32_t kind)
    : PopupPage(message, f), handler(h) {
    id = kind;
    addChoice(getText(622), kYes);
    addChoice(getText(608), kNo);
    select(choices[0]);
    fullScreen = 0;
}

int ConfirmPage::onSelect() {
    Widget* focusedChoice = focusedChild();
    if (!focusedChoice) return 1;  // nothing chosen: the key is used up
    chosenId = focusedChoice->id;
    // Popping only queues the page: it lives until a later update.
    if (MenuFrame* f = frame()) f->popPage(true);
    if (handler) handler->onConfirmed(id, chosenId);
    return 1;
}

void ConfirmPage::update() {
    ItemList::update();
    Widget* f = focusedChild();
    if (game && game->restartTiming && f && f->id == kYes) select(choices[1]);
}

/*
 * Builds the volume page and keeps its bar, its label and the profile's volume in step. The
 * profile holds the real value: update() changes it through the Game while a key is held, then
 * copies it to the bar, from which the next update's label and onSelect() read. onLeft() and
 * onRight() only request a save.
 */
#include "frontend/OptionsPage.h"

#include <string>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/Platform.h"
#include "frontend/MenuFrame.h"
#include "frontend/Slider.h"

namespace {

constexpr int32_t kTextTitle = 618;
constexpr int32_t kTextVolume = 60;
constexpr int32_t kBarWidth = 174;
constexpr int32_t kRowWidth = 176;  // the selection bar's

}  // namespace

OptionsPage::OptionsPage(MenuFrame* f) : TitledListPage(f) {
    const int32_t w = *screenWidth;
    titleLabel->setText(getText(kTextTitle), false);

    // Darkens the pause menu behind the page.
    Widget* dim = new Widget("", this, &rect, false);
    dim->baseStyle.fillColour.set(0xB000);
    dim->setSortKey(1);
    baseStyle.setFont("submenufont");

    volumeItem = list->addItem(getText(kTextVolume));
    volumeItem->autoSize = 0;
    const int32_t x0 = (w - kRowWidth) >> 1, y0 = 112;
    volumeItem->rect =
        clipRectOf(x0, y0, x0 + volumeItem->rect.width, y0 + volumeItem->rect.height);

    // Centred on the screen: with a width of 240 the bar runs from x 33 to 207, and the label
    // above it, two pixels wider, from 32 to 208.
    const ClipRect bar = clipRectOf((w - kBarWidth) >> 1, 166, (w + kBarWidth) >> 1, 181);
    volumeBar = new LevelBar(this, &bar);
    volumeBar->fullStartColour = 0xFFF6;
    volumeBar->fullEndColour = 0xFD40;
    volumeBar->emptyStartColour = 0xF444;
    volumeBar->emptyEndColour = 0xF444;
    volumeBar->minimum = 0;
    volumeBar->maximum = 100;
    // Without a Game the bar starts at 0 and nothing moves it afterwards.
    volumeBar->value = volumeBar->shownValue = game ? game->profile.volume : 0;

    const ClipRect label = clipRectOf((w - kRowWidth) >> 1, 150, (w + kRowWidth) >> 1, 166);
    volumeLabel = new Widget("", this, &label, true);
    volumeLabel->baseStyle.hAlign.set(1);
    volumeLabel->baseStyle.setFont("submenufont");
    volumeLabel->baseStyle.textColour.set(0xFFFB);
    volumeLabel->baseStyle.textBackColour.set(0xF000);
    volumeLabel->baseStyle.letterSpacing.set(-1);

    list->items->select(volumeItem);
}

// Not handled: they only mark the profile for saving; update moves the volume.
int OptionsPage::onLeft() {
    if (game) game->savePending = 1;
    return 0;
}

int OptionsPage::onRight() {
    if (game) game->savePending = 1;
    return 0;
}

void OptionsPage::update() {
    TitledListPage::update();
    Widget* focusedItem = list->items->focusedChild();
    if (game && focusedItem && focusedItem->id == 0 && focusedItem->enabled) {
        const KeyState& keys = game->platform->keys;
        // Left wins when both keys are held.
        const int change = keys.isLeftHeld() ? -1 : keys.isRightHeld() ? 1 : 0;
        if (change) {
            game->savePending = 1;
            game->setVolume(game->profile.volume + change);
        }
    }
    // The label shows the value of the update before.
    volumeLabel->setText(std::to_string(volumeBar->value) + "%", false);
    if (game) volumeBar->value = volumeBar->shownValue = game->profile.volume;
}

int OptionsPage::onSelect() {
    if (game) game->setVolume(volumeBar->value & 0xFF);
    if (MenuFrame* f = frame()) f->popPage(true);
    // The pop only queues this page for deletion, so its members can still be used here.
    if (game) game->saveProfile(true);
    return 1;
}

void OptionsPage::onTransition(bool, bool, bool, bool show) {
    // No base version is called, so the page's own visibility is not touched by a transition.
    if (MenuFrame* f = frame()) f->setSoftKeysVisible(true, !show);
}

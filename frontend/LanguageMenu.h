#pragma once
// The language chooser behind the title menu's language page: the offered
// languages as a list, one highlighted row. Embedded in the title menu it draws
// with the title menu's lent art and plays the menu cues; self-contained it owns its
// art, dims the whole screen and stays silent.
//
// An AppContext service (slot 3), made on first use by AppContext::languageMenu.
#include <cstdint>

#include "core/AppContext.h"

class Surface;
class SpriteBank;
class SpriteFont;
struct KeyState;

class LanguageMenu : public AppService {
  public:
    static constexpr int kRows = 7;
    static constexpr int kOfferedRows = 5;  // the two Chinese languages are not offered
    static constexpr int kBlinkSteps = 8;

    LanguageMenu();
    ~LanguageMenu() override;

    // Self-contained: loads the menu bank, the selection bar and the font it lacks.
    void loadArt();
    // Self-contained: deletes them; embedded: only forgets the lent art.
    void freeArt();
    // Embedded form with the title menu's art (either may be null).
    void lendArt(SpriteBank* selection, SpriteFont* bigFont);
    // True on the step the choice's blink ends: row is then the chosen language.
    bool handleKeys(KeyState& keys);
    void draw(Surface& surface);
    static bool rowOffered(int row) { return row >= 0 && row < kOfferedRows; }

    int32_t blink = -1;  // -1 idle, else a choice blinks
    int32_t blinkCount = 0;
    SpriteBank* menuBank = nullptr;
    SpriteBank* selectionBank = nullptr;
    SpriteFont* font = nullptr;
    int32_t row = 0;
    uint8_t selfContained = 0;
};

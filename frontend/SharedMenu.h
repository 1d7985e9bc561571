#pragma once
// The title menu: immediate-mode pages drawn over every frame of the attract race
// and fed the keys of every simulation step (root, about, help, options, exit,
// career reset, language and settings). When the root page has seen no key for
// 30 seconds it steps aside and only the logo stays over the race. It also owns
// the shared menu art and the drawing services the other immediate-mode screens
// borrow: dimming, fitted shadowed text and the soft-key icons.
//
// An AppContext service (slot 2), made on first use by AppContext::sharedMenu.
#include <cstdint>
#include <memory>

#include "core/AppContext.h"
#include "frontend/HelpText.h"

class Game;
class Surface;
class SpriteBank;
class SpriteFont;
struct KeyState;

enum TitlePage : int32_t {
    kTitleRoot = 0,
    kTitleAbout = 1,
    kTitleHelp = 2,
    kTitleOptions = 3,
    kTitleExit = 5,
    kTitleReset = 8,
    kTitleLanguage = 9,
    kTitleSettings = 10,
};

// Text alignment of SharedMenu::drawFittedText (SpriteBank::drawText's flags).
constexpr int kTextCentred = 0x11;  // centred both ways on (x, y)

class SharedMenu : public AppService {
  public:
    static constexpr int kRootItems = 6;
    static constexpr int kOptionItems = 4;
    static constexpr int kSettingItems = 2;
    static constexpr int kBlinkSteps = 8;
    static constexpr int kStartCountdownSteps = 10;
    static constexpr int32_t kIdleMs = 30000;
    static constexpr int32_t kAttractSlideMs = 4000;

    SharedMenu();
    ~SharedMenu() override;

    // The art: each absent piece is loaded; released again when the menu cannot be used.
    void loadSheets();
    void releaseSheets();

    // Once per simulation step of every race; only in the race state.
    void update(KeyState& keys);
    // True while only the logo is shown (the root page idle for 30 s and the slide done).
    bool attractDue();
    // Once per race frame over the attract race.
    void draw(Surface& surface);
    void resetRoot();
    void backToRoot();
    // The quick race's start countdown, one step after each update; true on the step
    // it runs out (the race then restarts the last race).
    bool countDownStart();

    // Drawing services of the immediate-mode screens.
    void dimScreen(Surface& surface, bool darkBottom);
    void dimScreenCompact(Surface& surface);
    void drawFittedText(Surface& surface, int x, int y, const char* text, int alignFlags,
                        int palette, int shadowAlpha);
    void drawSoftKeys(Surface& surface, bool showLeft, bool showRight, int palette);

    // Help and about (SharedMenuHelp.cpp).
    void loadAbout();
    void freeAbout() { about.reset(); }
    void updateAbout(KeyState& keys);
    void drawAbout(Surface& surface);
    void loadHelp();
    void freeHelp() { help.reset(); }
    void turnHelpPage(int step);
    void updateHelp(KeyState& keys);
    // widgetMode: the boxed form of the pause menu's help page.
    void drawHelp(Surface& surface, bool widgetMode);

    int32_t startCountdown = 0;
    int32_t page = kTitleRoot;
    int32_t pendingAction = -1;
    int32_t blinkFrames = 0;
    std::unique_ptr<SpriteBank> menuSheet;       // sprite 0 the top logo, 1 the bottom one
    std::unique_ptr<SpriteBank> selectionSheet;  // sprite 0 the bar under a selected item
    std::unique_ptr<SpriteFont> fontBig;         // item and title texts
    std::unique_ptr<SpriteFont> fontBold;        // help and about titles
    std::unique_ptr<SpriteBank> softKeySheet;    // sprite 0 left, 1 right soft key
    std::unique_ptr<SpriteBank> arrowSheet;      // sprite 2 left, 5 right arrow
    int32_t rootSelection = 0;
    std::unique_ptr<AboutText> about;  // while the about page is open
    std::unique_ptr<HelpText> help;    // while a help page is open
    int32_t optionSelection = 0;
    int32_t settingSelection = 0;
    uint8_t attractMusicOn = 0;
    uint8_t wasIdle = 0;
    const int32_t* screenWidth = nullptr;
    const int32_t* screenHeight = nullptr;

  private:
    int width() const { return screenWidth ? *screenWidth : 240; }
    int height() const { return screenHeight ? *screenHeight : 320; }
    void runPage(KeyState& keys);

    void updateRoot(KeyState& keys);
    void drawRoot(Surface& surface);
    void runRootAction(int item);
    void updateOptions(KeyState& keys);
    void drawOptions(Surface& surface);
    void runOptionAction(int item);
    void updateSettings(KeyState& keys);
    void drawSettings(Surface& surface);
    void updateLanguage(KeyState& keys);
    void drawLanguage(Surface& surface);
    void openLanguagePage();
    void updateResetConfirm(KeyState& keys);
    void drawResetConfirm(Surface& surface);
    void updateExitConfirm(KeyState& keys);
    void drawExitConfirm(Surface& surface);
    // An item of a list page: the bar and the text when selected (blinking while its
    // action is pending), else plain.
    void drawItem(Surface& surface, int y, const char* text, bool selected);
};

// Newly pressed: down now and not down in the previous mask.
uint32_t newlyPressed(const KeyState& keys);
// Game keys 22, 19 and 6 (left soft key, fire, keypad 5).
constexpr uint32_t kConfirmKeys = 0x400000u | 0x80000u | 0x40u;
constexpr uint32_t kBackKey = 0x800000u;      // game key 23, the right soft key
constexpr uint32_t kLeftSoftKey = 0x400000u;  // game key 22
void clearKeyMasks(KeyState& keys);

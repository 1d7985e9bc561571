#pragma once
// The screen shown while a race loads in steps: a plain splash with a progress bar
// for the attract race, or a tip page (title, text, picture) for races the player
// chose, which waits for a key once loaded. The static picture is rendered once
// into the idle 3D scene's colour buffer and copied to the screen at every step.
#include <cstdint>
#include <memory>

class Surface;
class SpriteBank;
class SpriteFont;

class LoadingScreen {
  public:
    static constexpr int kTipCount = 10;
    static constexpr int kTipTextSize = 500;
    static constexpr int kBarWidth = 120;

    // tip: the tip to show (the Game keeps the count from one screen to the next).
    explicit LoadingScreen(int tip);
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Tip page (waits for a key at the end) or plain splash.
    void setTipMode(bool tips);
    void substituteKeyNames();
    void loadArt();
    void freeArt();
    void renderBackground(Surface& surface);
    void drawStep(Surface& surface, int step, int lastStep);
    void drawProgressBar(Surface& surface, int step, int lastStep);
    // Closing: the pulse font and the art go; returns the tip the next screen shows
    // (one further on after a tip page).
    int close();

    char tipText[kTipTextSize] = {};
    std::unique_ptr<SpriteFont> bodyFont;
    std::unique_ptr<SpriteFont> pulseFont;
    std::unique_ptr<SpriteFont> titleFont;
    std::unique_ptr<SpriteBank> ladiesSheet;
    std::unique_ptr<SpriteBank> redlineSheet;
    std::unique_ptr<SpriteBank> splashBank;
    int32_t lastOrientation = -1;
    uint8_t tipMode = 0;
    int32_t frameCount = 0;
    int32_t tipIndex = 0;

  private:
    // The picture into the surface as it stands (the cache, or the screen itself).
    void drawPicture(Surface& surface);
    bool cached_ = false;
};

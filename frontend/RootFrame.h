#pragma once
// The root of the garage front end: a background, the soft-key images and labels,
// and the page stack whose first page the Game's front-end factory makes. It draws
// into a buffer of its own and copies it over the back buffer in one block.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/MenuFrame.h"

class Game;

class RootFrame : public MenuFrame {
  public:
    explicit RootFrame(Game& game);
    ~RootFrame() override;

    void draw(Surface* surface) override;
    void pushPage(MenuPage* page, bool animated) override { pushWithTransition(page, animated); }
    MenuPage* popPage(bool animated) override { return popWithTransition(animated); }
    // A key image shows exactly while its label has a text.
    void setRightLabel(const std::string& text) override;
    void setLeftLabel(const std::string& text) override;
    void showSoftKeyLabels(bool show) override;
    void setSoftKeysVisible(bool left, bool right) override;

    Widget* background = nullptr;
    Widget* leftLabelWidget = nullptr;
    Widget* rightLabelWidget = nullptr;
    Widget* leftKeyImage = nullptr;
    Widget* rightKeyImage = nullptr;
    Game* game;
    std::vector<uint16_t> frameBuffer;
};

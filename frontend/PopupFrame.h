#pragma once
// The root of an in-race pop-up: it freezes the race picture of its creation and
// draws its pages over that picture, with the soft-key corners placed where the
// device puts its soft keys. Popping its last page closes it (id 1) silently.
#include <cstdint>
#include <vector>

#include "frontend/MenuFrame.h"

class PopupFrame : public MenuFrame {
  public:
    static constexpr int32_t kSnapshotWidth = 240;
    static constexpr int32_t kSnapshotHeight = 320;

    // pixels: the 240 x 320 race picture of the moment (null: black).
    explicit PopupFrame(const uint16_t* pixels);
    ~PopupFrame() override;

    void draw(Surface* surface) override;
    void pushPage(MenuPage* page, bool animated) override { pushWithTransition(page, animated); }
    MenuPage* popPage(bool animated) override;
    void setSoftKeysVisible(bool left, bool right) override;
    virtual void createCornerKeys();

    std::vector<uint16_t> snapshot;
    int32_t snapshotSize = kSnapshotWidth * kSnapshotHeight * 2;
    Widget* rightKeyLabel = nullptr;
    Widget* rightKeyImage = nullptr;
    Widget* leftKeyLabel = nullptr;
    Widget* leftKeyImage = nullptr;
};

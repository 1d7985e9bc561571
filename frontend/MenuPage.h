#pragma once
// A list that lives on a frame's page stack: it remembers the frame's soft-key
// labels of the moment it was made (a pop gives them back), closes itself on back,
// and is told by the frame when a push or a pop shows or hides it.
#include <cstdint>
#include <string>

#include "frontend/ItemList.h"

class Game;
class MenuFrame;

class MenuPage : public ItemList {
  public:
    // Made as a child of the frame, not pushed: the caller pushes it.
    explicit MenuPage(MenuFrame* frame);
    ~MenuPage() override = default;

    // Back: the frame pops its top page with animation.
    int onBack() override { return close(); }
    // The children only: a page has no box, image or text of its own.
    void draw(Surface* surface) override;
    virtual void onTransition(bool animated, bool pageFlag, bool isPush, bool show);

    int close();
    // The frame that holds this page (its parent), or null.
    MenuFrame* frame() const;

    uint8_t fullScreen = 1;
    std::string savedLeftLabel;
    std::string savedRightLabel;
    Game* game = nullptr;
    int32_t* screenWidth = nullptr;
    int32_t* screenHeight = nullptr;
};

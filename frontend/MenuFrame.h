#pragma once
// The root of a widget tree: a stack of pages whose top page takes the input, and
// the texts of the two soft-key labels.
#include <string>
#include <vector>

#include "frontend/Widget.h"

class MenuPage;

class MenuFrame : public Widget {
  public:
    // A root over the whole screen.
    MenuFrame();
    // The page stack is forgotten before the children (the pages) are deleted.
    ~MenuFrame() override;

    // The top page's; 0 with an empty stack.
    int handleInput(int action) override;
    int onPause(bool paused) override;
    Widget* inputTarget() override;

    virtual void pushPage(MenuPage* page, bool animated);
    // Queues the top page for deletion; returns the new top page or null.
    virtual MenuPage* popPage(bool animated);
    virtual void setRightLabel(const std::string& text) { rightLabelText = text; }
    virtual void setLeftLabel(const std::string& text) { leftLabelText = text; }
    virtual std::string rightLabel() const { return rightLabelText; }
    virtual std::string leftLabel() const { return leftLabelText; }
    virtual void showSoftKeyLabels(bool) {}
    virtual void setSoftKeysVisible(bool, bool) {}

    MenuPage* topPage() const { return pages.empty() ? nullptr : pages.back(); }

    std::vector<MenuPage*> pages;  // the top page last; the frame's children own them
    std::string leftLabelText;
    std::string rightLabelText;

  protected:
    // The push and the pop of the frames that tell their pages: the pages whose
    // visibility changes hear of it first.
    void pushWithTransition(MenuPage* page, bool animated);
    MenuPage* popWithTransition(bool animated);
    // A page deleted by an update leaves the stack first.
    void willDeleteChild(Widget* child) override;
};

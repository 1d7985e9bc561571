#pragma once
// The pause menu's help page: the title menu's help text, turned page by page with
// left, right and select, drawn in its boxed form under the page's title bar. The
// text is read when the page is made and freed with it.
#include "frontend/TitledListPage.h"

class HelpScreen : public TitledListPage {
  public:
    explicit HelpScreen(MenuFrame* frame);
    ~HelpScreen() override;

    int onLeft() override;
    int onRight() override;
    int onSelect() override { return onRight(); }
    void draw(Surface* surface) override;

  private:
    int turn(int step);
};

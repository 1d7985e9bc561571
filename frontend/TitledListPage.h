#pragma once
// A full-screen page with a title bar and a scroll list that takes the page's
// input; left, right and select reach the page's own handlers.
#include "frontend/MenuPage.h"
#include "frontend/ScrollList.h"

class TitledListPage : public MenuPage {
  public:
    explicit TitledListPage(MenuFrame* frame);

    Widget* inputTarget() override { return list; }

    Widget* titleLabel = nullptr;
    ScrollList* list = nullptr;
};

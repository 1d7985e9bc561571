#pragma once
// A list box: an inner list of items, each over a selection bar, with up and down
// arrow images. Up and down are always consumed, even when the focus cannot move.
#include <string>

#include "frontend/ItemList.h"

class ScrollList : public Widget {
  public:
    // centred: the inner list is as wide as the selected bar, in the middle.
    ScrollList(Widget* parent, const ClipRect& rect, bool centred);

    int onUp() override;
    int onDown() override;
    // The arrows show exactly while arrowsOn is set.
    void update() override;

    // A new item (ellipsized to the list's width once, here) laid out by the inner list.
    Widget* addItem(const std::string& text);
    // The bars and texts of an item in its three states.
    void styleItem(Widget* item, int32_t paddingLeft);

    Widget* upArrow = nullptr;
    Widget* downArrow = nullptr;
    std::string selectedBar = "ui\\menu\\submenubar_sel.tga";
    std::string normalBar = "ui\\menu\\submenubar_nml.tga";
    std::string disabledBar = "ui\\menu\\submenubar_nml.tga";
    ItemList* items = nullptr;
};

#pragma once
// A widget whose children form a vertical or horizontal list with one focused
// child: the direction keys move the focus (with the navigation sound), the
// auto-sized children are laid out one after another, and the focused child is
// scrolled into view.
#include "frontend/Widget.h"

class ItemList : public Widget {
  public:
    ItemList(Widget* parent, const ClipRect* rect);

    int onUp() override;
    int onDown() override;
    int onLeft() override;
    int onRight() override;
    // The focused child.
    Widget* inputTarget() override;
    // fixFocus, the children's update, then layout.
    void update() override;
    void layout() override;

    // Moves to the next eligible child (selectable, visible, enabled) in that
    // direction, wrapping; 1 when it selected one.
    virtual int moveFocus(bool backwards);
    virtual int32_t contentHeight();
    virtual int32_t contentWidth();
    // Focuses the child alone and, with autoScroll, brings it into view.
    virtual void select(Widget* child);

    // The last focused child's index, or -1.
    int focusedIndex() const;
    Widget* focusedChild() const;
    void unfocusAll();
    // A focused child that is no longer selectable hands the focus on, silently.
    void fixFocus();

    uint8_t autoScroll = 1;
    int32_t direction = 0;  // 0 vertical, 1 horizontal

  private:
    int moveWithSound(bool backwards);
};

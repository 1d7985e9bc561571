#pragma once
// The base of the retained-mode menus: a rectangle in its parent's content
// coordinates with a text, four style blocks, scroll offsets, children in draw order
// by sort key, running tweens, and virtual operations for input, update, layout and
// drawing. Trees are driven from outside on the one user-interface thread: each new
// key press to the root's handleInput, each release to keyReleased, one update per
// tick and one draw per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Tween.h"
#include "frontend/WidgetStyle.h"
#include "gfx/ClipRect.h"
#include "gfx/Image.h"

class Surface;

enum MenuAction : int {
    kMenuUp = 0,
    kMenuDown = 1,
    kMenuLeft = 2,
    kMenuRight = 3,
    kMenuSelect = 4,
    kMenuBack = 5,
};

// Vertical and horizontal smooth-scroll speeds: the end at the 7th and the 13th update.
constexpr int32_t kScrollSpeedVertical = 10922;
constexpr int32_t kScrollSpeedHorizontal = 5461;

class Widget {
  public:
    // With a parent, the parent's addChild takes the widget. Without a rectangle the
    // widget is all zero and auto-sized (a list lays it out).
    Widget(const std::string& text, Widget* parent, const ClipRect* rect, bool selectable);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Action handlers: 1 when handled.
    virtual int onUp() { return 0; }
    virtual int onDown() { return 0; }
    virtual int onLeft() { return 0; }
    virtual int onRight() { return 0; }
    virtual int onSelect() { return 0; }
    virtual int onBack() { return 0; }
    // The deepest input target first; each level handles what the ones below declined.
    virtual int handleInput(int action);
    // Reaches every child; returns 0.
    virtual int keyReleased(int action);
    virtual int onPause(bool) { return 0; }
    virtual void setFocused(bool on);
    virtual void setSelectable(bool on);
    virtual void setEnabled(bool on);
    virtual void setAnimationsRun(bool on) { animationsRun = on ? 1 : 0; }
    virtual void setVisible(int v) { visible = v; }
    // With rewrap, the text is broken into lines that fit the padded width.
    virtual void setText(const std::string& text, bool rewrap);
    virtual int32_t preferredWidth();
    virtual int32_t preferredHeight();
    virtual int32_t offsetX() { return xOffset; }
    virtual int32_t offsetY() { return yOffset; }
    virtual int32_t insetX() { return xInset; }
    virtual int32_t insetY() { return yInset; }
    virtual Widget* inputTarget() { return nullptr; }
    // Tweens, children, pending deletes, pending adds.
    virtual void update();
    virtual void draw(Surface* surface);
    virtual void layout() {}
    // While the children are walked the child waits in pendingAdds until the walk's
    // update ends; otherwise it joins in sort-key order (stable).
    virtual void addChild(Widget* child);

    void setSortKey(int32_t key);
    // Queues a child for removal and deletion by a later update (once).
    void deleteLater(Widget* child);
    bool hasChild(const Widget* w) const;
    int32_t maxScrollY();
    int32_t maxScrollX();
    void scrollToY(int32_t value);
    void scrollToX(int32_t value);
    void scrollToChild(Widget* child, bool vertical);
    // Loads the image into baseStyle and takes its size; 0 when it does not load.
    int setImage(const std::string& name);
    void drawChildren(Surface* surface);
    void finishTweens();
    void deleteTweens();
    void addTween(std::unique_ptr<Tween> tween);
    void deleteChildren();
    void setRootNavSound(bool on);
    bool rootNavSound() const;

    // The block the widget draws and measures with.
    WidgetStyle& activeStyle();
    // The rectangle its content and children are placed in (moved by its scroll).
    ClipRect contentRect() const;
    // Its rectangle on the screen, without its own scroll.
    ClipRect boxRect() const;
    // r cut to this widget's and its ancestors' boxes (not the root's) and the screen.
    ClipRect clipToAncestors(const ClipRect& r) const;
    const Widget* root() const;
    bool walking() const { return iterating != 0; }

    int32_t id = -1;
    uint8_t smoothScroll = 0;
    uint8_t centreFocused = 0;
    ClipRect rect;
    std::string text;
    int32_t scrollY = 0;
    int32_t scrollX = 0;
    uint8_t enabled = 1;
    uint8_t focused = 0;
    uint8_t selectable = 0;
    int32_t visible = 1;
    uint8_t arrowsOn = 0;
    uint8_t animationsRun = 1;
    WidgetStyle baseStyle;
    WidgetStyle normalStyle;
    WidgetStyle focusedStyle;
    WidgetStyle disabledStyle;
    uint8_t autoSize = 0;
    int32_t fixedWidth = -1;
    int32_t fixedHeight = -1;
    int32_t xInset = 0;
    int32_t yInset = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t sortKey = 500;
    std::vector<Widget*> children;  // owned, sorted by sortKey (stable)
    Widget* parent = nullptr;
    std::vector<Widget*> pendingAdds;  // owned until they join children
    std::vector<Widget*> pendingDeletes;
    // Depth of the walks over the children in progress (update, key release).
    uint8_t iterating = 0;
    ImageRef scrollArrows[4];  // up normal, down normal, up selected, down selected
    std::vector<std::unique_ptr<Tween>> tweens;
    uint8_t navSound = 1;  // read on a root only

  protected:
    // The Game's screen size (240 x 320 without a Game).
    static int32_t screenWidth();
    static int32_t screenHeight();
    // Relinks baseStyle to the parent's block that matches this widget's state.
    void linkStyles();
    // Told just before an update deletes a queued child.
    virtual void willDeleteChild(Widget*) {}

  private:
    void sortChildren();
    void endWalk();
    void runPendingDeletes();

    uint8_t resortPending_ = 0;
};

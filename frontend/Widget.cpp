/*
 * Runs a tree of widgets in which a parent owns its children and positions, styles, input and
 * scrolling are all worked out through the parent links. Input goes down through inputTarget() and
 * comes back up until some level handles it. update() steps the tweens, walks the children, then
 * carries out the queued deletes and adds, since the child list must not change during a walk.
 * draw() paints a widget's images, box, arrows and text, then its children over them. Rectangles
 * are relative to the parent's content, so scrolling a widget moves everything below it.
 */
#include "frontend/Widget.h"

#include <algorithm>

#include "app/Game.h"
#include "core/AppContext.h"
#include "gfx/Font.h"
#include "gfx/Surface.h"

namespace {

const char* const kScrollArrowNames[4] = {
    "ui\\menu\\scroll_up_normal.bmp",
    "ui\\menu\\scroll_down_normal.bmp",
    "ui\\menu\\scroll_up_selected.bmp",
    "ui\\menu\\scroll_down_selected.bmp",
};

ClipRect moved(const ClipRect& r, int32_t dx, int32_t dy) {
    return clipRectOf(r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy);
}

// An ARGB4444 colour with its alpha nibble scaled by an opacity of 0..15.
uint16_t scaledAlpha(int32_t argb, int32_t opacity) {
    // An alpha of 12 at opacity 8 becomes 12 * 8 / 15 = 6; the three colour nibbles stay as they
    // are.
    const int32_t a = (argb >> 12) & 15;
    return static_cast<uint16_t>(((a * opacity / 15) << 12) | (argb & 0x0FFF));
}

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

Widget::Widget(const std::string& t, Widget* p, const ClipRect* r, bool sel)
    : text(t), selectable(sel ? 1 : 0), parent(p) {
    if (r) {
        rect = *r;
    } else {
        autoSize = 1;
    }
    // This runs inside the constructor, so the parent's addChild sees only the Widget part of the
    // child and its default sort key of 500. A different key set later moves the child through
    // setSortKey.
    if (parent) parent->addChild(this);
    linkStyles();
    for (int i = 0; i < 4; ++i) scrollArrows[i].adopt(getBmpImage(kScrollArrowNames[i]));
}

// Running tweens are dropped without writing their end values. The widget does not take itself out
// of its parent's lists, so a child is removed through the parent, with deleteLater or
// deleteChildren.
Widget::~Widget() {
    deleteTweens();
    deleteChildren();
    for (ImageRef& arrow : scrollArrows) arrow.reset();
    for (WidgetStyle* s : {&baseStyle, &normalStyle, &focusedStyle, &disabledStyle}) {
        s->image.value.reset();
        s->blendImage.value.reset();
    }
}

int32_t Widget::screenWidth() {
    auto* game = static_cast<Game*>(AppContext::existingService(kSlotGame));
    return game ? game->width : 240;
}

int32_t Widget::screenHeight() {
    auto* game = static_cast<Game*>(AppContext::existingService(kSlotGame));
    return game ? game->height : 320;
}

// A focused widget looks through its focusedStyle, its baseStyle, the parent's focusedStyle, the
// parent's baseStyle and so on up to the root. Disabled wins over focused, as in activeStyle().
// The links are stored, so every change of enabled or focused has to be followed by this call.
void Widget::linkStyles() {
    normalStyle.link = focusedStyle.link = disabledStyle.link = &baseStyle;
    if (!parent) {
        baseStyle.link = nullptr;
    } else if (!enabled) {
        baseStyle.link = &parent->disabledStyle;
    } else if (focused) {
        baseStyle.link = &parent->focusedStyle;
    } else {
        baseStyle.link = &parent->normalStyle;
    }
}

WidgetStyle& Widget::activeStyle() {
    if (!enabled) return disabledStyle;
    return focused ? focusedStyle : normalStyle;
}

void Widget::setFocused(bool on) {
    focused = on ? 1 : 0;
    linkStyles();
}

void Widget::setSelectable(bool on) {
    selectable = on ? 1 : 0;
    linkStyles();
}

void Widget::setEnabled(bool on) {
    enabled = on ? 1 : 0;
    linkStyles();
}

int Widget::handleInput(int action) {
    Widget* target = inputTarget();
    // The target gets the action first and passes it on to its own target; this widget's handler
    // runs only if they all return 0.
    if (target && target->handleInput(action)) return 1;
    switch (action) {
        case kMenuUp:
            return onUp();
        case kMenuDown:
            return onDown();
        case kMenuLeft:
            return onLeft();
        case kMenuRight:
            return onRight();
        case kMenuSelect:
            return onSelect();
        case kMenuBack:
            return onBack();
        default:
            return 0;
    }
}

int Widget::keyReleased(int action) {
    ++iterating;
    // Adds and re-sorts wait for the walk's end, so the list stays as it is.
    for (size_t i = 0; i < children.size(); ++i) children[i]->keyReleased(action);
    endWalk();
    return 0;
}

// Walks can nest, so only the outermost one, which brings the depth back to 0, may reorder the
// children. Sorting earlier could make an outer loop skip a child or visit one twice.
void Widget::endWalk() {
    --iterating;
    if (iterating == 0 && resortPending_) {
        resortPending_ = 0;
        sortChildren();
    }
}

void Widget::sortChildren() {
    // Children with equal keys keep the order in which they were added, so the later one is drawn
    // on top.
    std::stable_sort(children.begin(), children.end(),
                     [](const Widget* a, const Widget* b) { return a->sortKey < b->sortKey; });
}

void Widget::addChild(Widget* child) {
    if (!child) return;
    if (iterating) {
        pendingAdds.push_back(child);
        return;
    }
    children.push_back(child);
    sortChildren();
}

// The order belongs to the parent: its list is re-sorted at once, or when its current walk ends.
void Widget::setSortKey(int32_t key) {
    if (key == sortKey) return;
    sortKey = key;
    if (!parent) return;
    if (parent->iterating) {
        parent->resortPending_ = 1;
    } else {
        parent->sortChildren();
    }
}

void Widget::deleteLater(Widget* child) {
    if (std::find(pendingDeletes.begin(), pendingDeletes.end(), child) == pendingDeletes.end())
        pendingDeletes.push_back(child);
}

bool Widget::hasChild(const Widget* w) const {
    return std::find(children.begin(), children.end(), w) != children.end();
}

// The order counts: deletes come before adds, so a widget made and queued for deletion in one walk
// can still be found in pendingAdds.
void Widget::update() {
    if (animationsRun) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            if (tweens[i]->isFinished()) {
                // A tween that reaches its end in step() stays until the next update. Its slot is
                // only emptied here, so the indexes hold until the erase after the loop.
                tweens[i].reset();
            } else {
                tweens[i]->step();
            }
        }
        tweens.erase(std::remove(tweens.begin(), tweens.end(), nullptr), tweens.end());
    } else {
        finishTweens();
    }

    ++iterating;
    for (size_t i = 0; i < children.size(); ++i) children[i]->update();
    endWalk();
    // An update inside an outer walk of this widget leaves the lists to that walk.
    if (iterating) return;

    runPendingDeletes();
    std::vector<Widget*> adds;
    // No walk is running by now, so addChild inserts these directly instead of queueing them
    // again.
    adds.swap(pendingAdds);
    for (Widget* w : adds) addChild(w);
}

void Widget::runPendingDeletes() {
    std::vector<Widget*> queue;
    // The queue is swapped out so that a child which is still animating can be queued again for
    // the next update without this loop meeting it twice.
    queue.swap(pendingDeletes);
    for (Widget* w : queue) {
        std::vector<Widget*>* list = nullptr;
        if (hasChild(w)) {
            list = &children;
        } else if (std::find(pendingAdds.begin(), pendingAdds.end(), w) != pendingAdds.end()) {
            // Made and queued in one walk: deleted here, never inserted.
            list = &pendingAdds;
        } else {
            continue;  // not ours: it leaves the queue
        }
        if (!w->tweens.empty()) {
            pendingDeletes.push_back(w);  // still animating: drawn until its tweens are gone
            continue;
        }
        // The child leaves the list before willDeleteChild is told, so an override sees a list
        // without it while the widget itself is still alive.
        list->erase(std::find(list->begin(), list->end(), w));
        willDeleteChild(w);
        delete w;
    }
}

// Both owning lists are emptied before the first delete, so nothing reached from a child's
// destructor finds a half-deleted list. pendingDeletes is just cleared, because it does not own
// its pointers.
void Widget::deleteChildren() {
    std::vector<Widget*> doomed;
    doomed.swap(children);
    doomed.insert(doomed.end(), pendingAdds.begin(), pendingAdds.end());
    pendingAdds.clear();
    pendingDeletes.clear();
    for (Widget* w : doomed) delete w;
}

void Widget::finishTweens() {
    // Taken out first: an applied end value may start nothing in this list.
    std::vector<std::unique_ptr<Tween>> done;
    done.swap(tweens);
    for (auto& tween : done) tween->finish();
}

void Widget::deleteTweens() {
    tweens.clear();
}

void Widget::addTween(std::unique_ptr<Tween> tween) {
    if (tween) tweens.push_back(std::move(tween));
}

void Widget::setText(const std::string& t, bool rewrap) {
    text = t;
    if (!rewrap) return;
    WidgetStyle& s = activeStyle();
    if (Font* f = s.applyFont()) {
        // With a width of 100 and paddings of 4 and 6, the lines are wrapped to 90. Without a font
        // the text stays as given.
        f->wrapText(text, rect.width - s.get(&WidgetStyle::paddingLeft) -
                              s.get(&WidgetStyle::paddingRight));
    }
}

int32_t Widget::preferredWidth() {
    // A size of -1 means none is fixed, so the text is measured with the active style and its
    // paddings are added.
    if (fixedWidth != -1) return fixedWidth;
    WidgetStyle& s = activeStyle();
    Font* f = s.applyFont();
    const int64_t w = int64_t{f ? f->textWidth(text.c_str()) : 0} +
                      s.get(&WidgetStyle::paddingLeft) + s.get(&WidgetStyle::paddingRight);
    return clampToInt32(w);
}

int32_t Widget::preferredHeight() {
    if (fixedHeight != -1) return fixedHeight;
    WidgetStyle& s = activeStyle();
    Font* f = s.applyFont();
    const int64_t h = int64_t{f ? f->textHeight(text.c_str()) : 0} +
                      s.get(&WidgetStyle::paddingTop) + s.get(&WidgetStyle::paddingBottom);
    return clampToInt32(h);
}

// The furthest scroll that still ends at the bottom of the content. If the lowest child ends at
// 500 and the widget is 290 high, the result is 210; content that fits gives 0. Child rectangles
// do not include this widget's scroll, so the result does not depend on it.
int32_t Widget::maxScrollY() {
    int64_t edge = 0;
    if (!children.empty()) {
        edge = INT64_MIN;
        for (const Widget* c : children) edge = std::max<int64_t>(edge, c->rect.y1);
    }
    edge = std::max<int64_t>(edge, preferredHeight());
    return clampToInt32(std::max<int64_t>(0, edge - rect.height));
}

int32_t Widget::maxScrollX() {
    int64_t edge = 0;
    if (!children.empty()) {
        edge = INT64_MIN;
        for (const Widget* c : children) edge = std::max<int64_t>(edge, c->rect.x1);
    }
    edge = std::max<int64_t>(edge, preferredWidth());
    return clampToInt32(std::max<int64_t>(0, edge - rect.width));
}

namespace {

void scrollTo(Widget& w, int32_t& scroll, int32_t value, int32_t maximum, int32_t speed) {
    // Centring may need to scroll past either end, so the limits are not applied then, and the
    // callers pass 0 as the maximum.
    if (!w.centreFocused) value = std::clamp(value, 0, maximum);
    if (!w.smoothScroll) {
        scroll = value;
        return;
    }
    // Finishing first puts the scroll at its previous goal, where the new tween starts, and keeps
    // two tweens from writing the same offset. It also ends every other tween of this widget.
    w.finishTweens();
    w.addTween(std::make_unique<ValueTween>(scroll, value, &scroll, kTweenEnd, speed,
                                            std::make_unique<EaseCurve>(false)));
}

}  // namespace

void Widget::scrollToY(int32_t value) {
    scrollTo(*this, scrollY, value, centreFocused ? 0 : maxScrollY(), kScrollSpeedVertical);
}

void Widget::scrollToX(int32_t value) {
    scrollTo(*this, scrollX, value, centreFocused ? 0 : maxScrollX(), kScrollSpeedHorizontal);
}

// Scrolls by the distance the child sticks out. With a box from 30 to 320 and a child from 300 to
// 340, the scroll grows by 20. With centreFocused the middles are lined up instead: 320 - 175 =
// 145. A child already in view causes no scroll.
void Widget::scrollToChild(Widget* child, bool vertical) {
    if (!child || !hasChild(child)) return;
    const ClipRect b = boxRect();
    const ClipRect k = child->contentRect();
    const int32_t k0 = vertical ? k.y0 : k.x0, k1 = vertical ? k.y1 : k.x1;
    const int32_t b0 = vertical ? b.y0 : b.x0, b1 = vertical ? b.y1 : b.x1;
    auto scroll = [&](int64_t by) {
        const int32_t& current = vertical ? scrollY : scrollX;
        const int32_t to = clampToInt32(current + by);
        if (vertical) {
            scrollToY(to);
        } else {
            scrollToX(to);
        }
    };
    if (centreFocused) {
        const int64_t d = (int64_t{k0} + k1) / 2 - (int64_t{b0} + b1) / 2;
        if (d != 0) scroll(d);
        return;
    }
    if (k0 < b0) scroll(int64_t{k0} - b0);
    if (k1 > b1) scroll(int64_t{k1} - b1);
}

int Widget::setImage(const std::string& name) {
    if (name.empty()) return 0;
    Image* image = loadWidgetImage(baseStyle, name);
    if (!image) return 0;
    // The fixed size makes preferredWidth and preferredHeight report the image's size. A failed
    // load returns before this and leaves the size alone.
    fixedWidth = rect.width = image->width;
    fixedHeight = rect.height = image->height;
    // The far edges are stored separately from width and height, so they have to be moved along
    // with them.
    rect.x1 = rect.x0 + rect.width;
    rect.y1 = rect.y0 + rect.height;
    return 1;
}

void Widget::setRootNavSound(bool on) {
    Widget* w = this;
    while (w->parent) w = w->parent;
    w->navSound = on ? 1 : 0;
}

bool Widget::rootNavSound() const {
    return root()->navSound != 0;
}

const Widget* Widget::root() const {
    const Widget* w = this;
    while (w->parent) w = w->parent;
    return w;
}

// With the parent's content at y = 30, a rectangle at y = 10 and scrollY = 4, the content starts
// at 36, while boxRect() stays at 40. A root returns its rectangle as it is, without its scroll.
ClipRect Widget::contentRect() const {
    if (!parent) return rect;
    const ClipRect p = parent->contentRect();
    return moved(rect, p.x0 - scrollX, p.y0 - scrollY);
}

ClipRect Widget::boxRect() const {
    if (!parent) return rect;
    const ClipRect p = parent->contentRect();
    return moved(rect, p.x0, p.y0);
}

ClipRect Widget::clipToAncestors(const ClipRect& r) const {
    ClipRect v = r;
    // The loop stops at the root, whose own box therefore does not cut anything.
    for (const Widget* w = this; w->parent; w = w->parent) v = intersectRects(v, w->boxRect());
    return intersectRects(v, clipRectOf(0, 0, screenWidth(), screenHeight()));
}

void Widget::drawChildren(Surface* surface) {
    if (!visible) return;
    for (Widget* child : children) child->draw(surface);
}

void Widget::draw(Surface* surface) {
    if (!visible) return;
    WidgetStyle& s = activeStyle();
    const int32_t fill = s.get(&WidgetStyle::fillColour);
    // Without a border the edge takes the fill colour.
    const int32_t edge = s.get(&WidgetStyle::hasBorder) ? s.get(&WidgetStyle::borderColour) : fill;
    const int32_t opacity = std::clamp(s.get(&WidgetStyle::opacity), 0, 15);

    const ClipRect c = contentRect();
    const ClipRect b = boxRect();
    const ClipRect v = clipToAncestors(b);
    // A widget whose box is clipped away also skips its children, even those placed outside that
    // box.
    if (v.width <= 0 || v.height <= 0) return;

    // Without a surface the images, box and arrows are left out, but the text and the children are
    // still processed.
    if (surface) {
        // The part of an image anchored at the content's corner that falls into v.
        const ClipRect src =
            clipRectOf(v.x0 - c.x0, v.y0 - c.y0, v.x0 - c.x0 + v.width, v.y0 - c.y0 + v.height);
        if (Image* image = s.get(&WidgetStyle::image).get()) {
            if (opacity < 15) {
                image->drawBlended(src, v, opacity, surface);
            } else {
                image->draw(src, v, surface);
            }
        }
        if (Image* image = s.get(&WidgetStyle::blendImage).get())
            image->drawBlended(src, v, opacity, surface);

        // Both colours need some alpha, so a border over a fully transparent fill is not drawn.
        if (((fill >> 12) & 15) && ((edge >> 12) & 15)) {
            const ClipRect box = intersectRects(c, v);
            if (box.width > 0 && box.height > 0)
                surface->drawBoxArgb(box.x0, box.y0, box.width, box.height,
                                     scaledAlpha(fill, opacity), scaledAlpha(edge, opacity));
        }

        if (arrowsOn && scrollArrows[0] && scrollArrows[1] && scrollArrows[2] && scrollArrows[3]) {
            const int32_t maximum = maxScrollY();
            if (maximum > 0) {
                auto at = [&](Image* image, int32_t x, int32_t y) {
                    image->draw(clipRectOf(0, 0, image->width, image->height),
                                clipRectOf(x, y, x + image->width, y + image->height), surface);
                };
                // The selected image marks a direction that still has room to scroll. The arrows
                // are placed by the box, so they stay put while the content moves.
                Image* up = scrollArrows[scrollY > 0 ? 2 : 0].get();
                Image* down = scrollArrows[scrollY < maximum ? 3 : 1].get();
                at(up, b.x1 - up->width - 1, b.y0 + 1);
                at(down, b.x1 - down->width - 1, b.y1 - down->height - 1);
            }
        }
    }

    if (Font* font = s.applyFont()) {
        const int32_t fore = s.get(&WidgetStyle::textColour);
        const int32_t back = s.get(&WidgetStyle::textBackColour);
        font->setColours(fore, back ? back : fore, false);
        // The font object is shared between widgets, so its colours, clip box and opacity are set
        // again for each draw.
        font->clipBox = v;
        font->opacity = opacity;
        const int32_t x0 = c.x0 + s.get(&WidgetStyle::paddingLeft);
        const int32_t y0 = c.y0 + s.get(&WidgetStyle::paddingTop);
        // A text larger than the padded space grows its box right and down.
        const int32_t x1 =
            std::max(x0 + font->textWidth(text.c_str()), c.x1 - s.get(&WidgetStyle::paddingRight));
        const int32_t y1 = std::max(y0 + font->textHeight(text.c_str()),
                                    c.y1 - s.get(&WidgetStyle::paddingBottom));
        font->drawInBox(clipRectOf(x0, y0, x1, y1), text.c_str());
    }

    // Children come last so that they cover this widget's text.
    drawChildren(surface);
}

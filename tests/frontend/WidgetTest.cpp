// Widget trees without data: order, life, input and scrolling.
#include "frontend/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/frontend/WidgetTestSupport.h"

namespace {

using widgettest::rectAt;

// Records its draws, updates and deaths; runs a hook inside its next update.
class Probe : public Widget {
  public:
    // The log may be null and is not owned. Tests declare it before the tree, because deaths are
    // logged while the tree is being destroyed.
    Probe(const std::string& name, Widget* parent, std::vector<std::string>* log,
          const ClipRect* r = nullptr)
        : Widget(name, parent, r, true), log_(log) {}
    ~Probe() override {
        if (log_) log_->push_back("~" + text);
    }
    void update() override {
        if (log_) log_->push_back("update " + text);
        if (onUpdate) {
            // Moved out and cleared first, so a hook may set a new onUpdate without destroying the
            // function that is running. It runs before Widget::update, still inside the parent's
            // walk.
            auto hook = std::move(onUpdate);  // runs once
            onUpdate = nullptr;
            hook(*this);
        }
        Widget::update();
    }
    // Widget::draw is not called and the surface is not touched, so drawChildren(nullptr) works on
    // a tree of probes.
    void draw(Surface*) override {
        if (log_ && visible) log_->push_back("draw " + text);
    }
    std::function<void(Probe&)> onUpdate;

  private:
    std::vector<std::string>* log_;
};

std::vector<std::string> drawOrder(Widget& w) {
    std::vector<std::string> out;
    for (Widget* c : w.children) out.push_back(c->text);
    return out;
}

// A child's place in children is its drawing order, lowest key first, and equal keys keep the
// order in which they were made. At 100, c sinks below a and b; d comes in with the default key
// and goes on top.
TEST(WidgetTree, ChildrenKeepAStableOrderBySortKey) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    new Probe("a", &root, &log);
    new Probe("b", &root, &log);
    Probe* c = new Probe("c", &root, &log);
    c->setSortKey(100);  // a later, lower key goes below the earlier ones
    new Probe("d", &root, &log);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "a", "b", "d"}));
    root.drawChildren(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"draw c", "draw a", "draw b", "draw d"}));
    root.children[1]->setSortKey(900);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "b", "d", "a"}));
}

TEST(WidgetTree, ChildMadeDuringTheParentsUpdateJoinsAtItsEnd) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Probe* maker = new Probe("maker", &root, &log);
    // Starts as true so that the check below fails if the hook never runs.
    bool seenDuringWalk = true;
    maker->onUpdate = [&](Probe&) {
        Widget* late = new Probe("late", &root, &log);
        seenDuringWalk = root.hasChild(late);
    };
    root.update();
    EXPECT_FALSE(seenDuringWalk);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"maker", "late"}));
    EXPECT_EQ(log, (std::vector<std::string>{"update maker"}));  // first updated next time
    root.update();
    EXPECT_EQ(log.back(), "update late");
}

// Sorting at once would turn a, b, c into b, c, a while the walk stands at the first slot; a walk
// by position would then skip b and meet a twice.
TEST(WidgetTree, SortKeyChangedDuringAWalkResortsAfterIt) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Probe* a = new Probe("a", &root, &log);
    new Probe("b", &root, &log);
    new Probe("c", &root, &log);
    a->onUpdate = [&](Probe& self) { self.setSortKey(600); };
    root.update();
    // The walk still reached every child once, in the order it began with.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "update c"}));
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"b", "c", "a"}));
}

// A second entry in the queue would delete the widget twice, so deleteLater ignores the repeat.
TEST(WidgetTree, DeleteLaterDeletesOnce) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Probe* a = new Probe("a", &root, &log);
    root.deleteLater(a);
    root.deleteLater(a);
    EXPECT_EQ(root.pendingDeletes.size(), 1u);
    root.update();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "~a"), 1);
    root.update();
    EXPECT_EQ(std::count(log.begin(), log.end(), "~a"), 1);
}

TEST(WidgetTree, QueuedChildStaysUntilItsTweensAreGone) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Probe* a = new Probe("a", &root, &log);
    // The tween writes into a's own scrollY, so a has to live as long as the tween. While it is in
    // a's list, finished or not, the deletion waits: two updates to reach the end, then a third
    // that drops the tween and deletes a.
    a->addTween(std::make_unique<ValueTween>(0, 10, &a->scrollY, kTweenEnd, 0x8000, nullptr));
    root.deleteLater(a);
    root.update();  // the tween is half way
    root.update();  // it reaches its end: finished, deleted at the next update
    ASSERT_TRUE(root.hasChild(a));
    log.clear();
    root.drawChildren(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"draw a"}));
    root.update();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(log.back(), "~a");
}

TEST(WidgetTree, MadeAndQueuedInOneWalkIsDeletedOnceAndNeverInserted) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Probe* maker = new Probe("maker", &root, &log);
    maker->onUpdate = [&](Probe&) {
        // Made during root's walk, message is still in pendingAdds when it is queued for deletion
        // as well. Root must take it out of both queues: a leftover add would put a deleted widget
        // among the children.
        Widget* message = new Probe("message", &root, &log);
        message->update();
        root.deleteLater(message);
    };
    root.update();
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"maker"}));
    EXPECT_TRUE(root.pendingAdds.empty());
    EXPECT_TRUE(root.pendingDeletes.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "~message"), 1);
    root.update();
    EXPECT_EQ(std::count(log.begin(), log.end(), "~message"), 1);
}

// The update empties the queue but deletes nothing that is not root's own child. Deleting
// elsewhere here would leave other with a dangling pointer.
TEST(WidgetTree, QueuedStrangerLeavesTheQueueUndeleted) {
    std::vector<std::string> log;
    Widget root("", nullptr, nullptr, true);
    Widget other("", nullptr, nullptr, true);
    Probe* elsewhere = new Probe("elsewhere", &other, &log);
    root.deleteLater(elsewhere);
    root.update();
    EXPECT_TRUE(root.pendingDeletes.empty());
    EXPECT_TRUE(other.hasChild(elsewhere));
    EXPECT_TRUE(log.empty());
}

TEST(WidgetTree, DestructorDeletesChildrenAndPendingAdds) {
    std::vector<std::string> log;
    {
        Widget root("", nullptr, nullptr, true);
        Probe* a = new Probe("a", &root, &log);
        new Probe("a1", a, &log);
        ++root.iterating;  // as if walking: the next child waits in pendingAdds
        new Probe("pending", &root, &log);
        --root.iterating;
        ASSERT_EQ(root.pendingAdds.size(), 1u);
    }
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "~a1", "~pending"}));
}

// a > b > c, each handling some actions; the log shows who was asked.
struct Chain {
    struct Node : Widget {
        Node(const char* name, Widget* parent, std::vector<std::string>& log)
            : Widget(name, parent, nullptr, true), log(log) {}
        Widget* inputTarget() override { return target; }
        // Logs before it answers, so a node that declines shows up too. The same handles value
        // answers all six actions.
        int answer(const char* what) {
            log.push_back(text + " " + what);
            return handles;
        }
        int onUp() override { return answer("up"); }
        int onDown() override { return answer("down"); }
        int onLeft() override { return answer("left"); }
        int onRight() override { return answer("right"); }
        int onSelect() override { return answer("select"); }
        int onBack() override { return answer("back"); }
        // The base call passes the release on to the children; without it the log would end at a.
        int keyReleased(int action) override {
            log.push_back(text + " released " + std::to_string(action));
            return Widget::keyReleased(action);
        }
        std::vector<std::string>& log;
        Widget* target = nullptr;
        int handles = 0;
    };
    Chain() {
        a.target = b;
        b->target = c;
    }
    // The nodes keep a reference to log, so it is declared ahead of them and outlives them. a
    // deletes b, and b deletes c.
    std::vector<std::string> log;
    Node a{"a", nullptr, log};
    Node* b = new Node("b", &a, log);
    Node* c = new Node("c", b, log);
};

// handleInput follows inputTarget down to c, then asks upwards until a handler returns nonzero.
// With {1, 1, 0} c declines and b takes kMenuUp, so a is not asked. Code 6 has no handler: nobody
// is asked and the result is 0, although all three nodes would accept.
TEST(WidgetInput, ActionsReachTheDeepestTargetFirstAndFallBack) {
    struct Case {
        const char* name;
        int action;
        int handlers[3];  // what a, b, c return
        int result;
        std::vector<std::string> asked;
    } cases[] = {
        {"the deepest handles it", kMenuSelect, {1, 1, 1}, 1, {"c select"}},
        {"the middle handles what the deepest declined", kMenuUp, {1, 1, 0}, 1, {"c up", "b up"}},
        {"nobody handles it", kMenuBack, {0, 0, 0}, 0, {"c back", "b back", "a back"}},
        {"each action has its own handler",
         kMenuRight,
         {1, 0, 0},
         1,
         {"c right", "b right", "a right"}},
        {"down", kMenuDown, {0, 0, 1}, 1, {"c down"}},
        {"left", kMenuLeft, {0, 0, 1}, 1, {"c left"}},
        {"an unknown code is nobody's", 6, {1, 1, 1}, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain t;
        t.a.handles = k.handlers[0];
        t.b->handles = k.handlers[1];
        t.c->handles = k.handlers[2];
        EXPECT_EQ(t.a.handleInput(k.action), k.result);
        EXPECT_EQ(t.log, k.asked);
    }
}

TEST(WidgetInput, KeyReleasedReachesEveryChild) {
    Chain t;
    // side is nobody's inputTarget, yet it hears the release: releases go through the children,
    // not the targets, and b's whole branch comes before its sibling.
    Chain::Node* side = new Chain::Node("side", &t.a, t.log);
    (void)side;
    EXPECT_EQ(t.a.keyReleased(kMenuLeft), 0);
    EXPECT_EQ(t.log, (std::vector<std::string>{"a released 2", "b released 2", "c released 2",
                                               "side released 2"}));
}

// A 100-high widget whose children reach down to 250.
struct Column {
    Column() {
        // The items start at 0, 50, 100, 150 and 200, so the last one ends at 250. The box is 100
        // high and can scroll by 250 - 100 = 150.
        for (int i = 0; i < 5; ++i) {
            ClipRect r = rectAt(0, i * 50, 50, 50);
            items[i] = new Widget("", box, &r, true);
        }
    }
    ClipRect frame = rectAt(0, 0, 240, 320);
    Widget root{"", nullptr, &frame, true};
    ClipRect area = rectAt(10, 20, 50, 100);
    Widget* box = new Widget("", &root, &area, true);
    Widget* items[5];
};

TEST(WidgetScroll, ScrollToYClampsUnlessCentring) {
    struct Case {
        const char* name;
        bool centre;
        int32_t to, expected;
    } cases[] = {
        {"inside", false, 60, 60},
        {"beyond the end", false, 500, 150},
        {"before the start", false, -20, 0},
        {"centring does not clamp", true, 500, 500},
        {"centring goes negative too", true, -20, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Column col;
        col.box->centreFocused = c.centre;
        EXPECT_EQ(col.box->maxScrollY(), 150);
        col.box->scrollToY(c.to);
        EXPECT_EQ(col.box->scrollY, c.expected);
    }
}

// Item 3 covers 150 to 200. Without centring, the smallest move that shows it whole is 200 - 100 =
// 100. With centring, its middle at 175 goes to the box's middle at 50, giving 125; item 0 gives
// 25 - 50 = -25, which is not clamped.
TEST(WidgetScroll, ScrollToChildBringsItIntoView) {
    struct Case {
        const char* name;
        bool centre;
        int32_t startScroll;
        int item;
        int32_t expected;
    } cases[] = {
        {"already in view", false, 0, 1, 0},
        {"below: its bottom edge meets the box's", false, 0, 3, 100},
        {"above: its top edge meets the box's", false, 150, 1, 50},
        {"centred", true, 0, 3, 125},
        {"centred from a scrolled position", true, 100, 0, -25},
        {"centred already", true, 25, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Column col;
        col.box->centreFocused = c.centre;
        col.box->scrollY = c.startScroll;
        col.box->scrollToChild(col.items[c.item], true);
        EXPECT_EQ(col.box->scrollY, c.expected);
    }
    Column col;
    Widget stranger("", nullptr, nullptr, true);
    col.box->scrollToChild(&stranger, true);
    EXPECT_EQ(col.box->scrollY, 0);
}

TEST(WidgetScroll, MaxScrollFromChildrenAndFromThePreferredSize) {
    ClipRect r = rectAt(0, 0, 40, 30);
    Widget w("", nullptr, &r, true);
    EXPECT_EQ(w.maxScrollY(), 0);  // no children, no size
    // The preferred size counts even without children: 70 - 30 = 40 down and 45 - 40 = 5 across.
    w.fixedHeight = 70;
    w.fixedWidth = 45;
    EXPECT_EQ(w.maxScrollY(), 40);
    EXPECT_EQ(w.maxScrollX(), 5);
    // The child reaches 60 + 50 = 110 down and 100 across, beyond the preferred size, so the
    // limits grow to 110 - 30 = 80 and 100 - 40 = 60.
    ClipRect low = rectAt(0, 60, 100, 50);
    new Widget("", &w, &low, true);
    EXPECT_EQ(w.maxScrollY(), 80);
    EXPECT_EQ(w.maxScrollX(), 60);
}

TEST(WidgetScroll, SmoothScrollsEndOnTheirStep) {
    struct Case {
        const char* name;
        bool vertical;
        bool animate;
        int updates;
    } cases[] = {
        {"vertical", true, true, 7},
        {"horizontal", false, true, 13},
        {"without animations, at the next update", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRect r = rectAt(0, 0, 100, 100);
        Widget w("", nullptr, &r, true);
        w.fixedWidth = w.fixedHeight = 400;
        w.smoothScroll = 1;
        // With animations off the scroll still goes through a tween, one that ends at its first
        // update. In all three cases the value stays 0 until then.
        w.setAnimationsRun(c.animate);
        int32_t& value = c.vertical ? w.scrollY : w.scrollX;
        if (c.vertical) {
            w.scrollToY(300);
        } else {
            w.scrollToX(300);
        }
        EXPECT_EQ(value, 0);
        int n = 0;
        // The bound of 50 ends the loop if a tween never finishes; the count check then fails
        // instead of the test hanging.
        while (!w.tweens.empty() && !w.tweens[0]->isFinished() && n < 50) {
            w.update();
            ++n;
            EXPECT_GT(value, 0);
        }
        EXPECT_EQ(n, c.updates);
        EXPECT_EQ(value, 300);
        w.update();  // a finished tween goes at the next update
        EXPECT_TRUE(w.tweens.empty());
    }
}

// The second call ends the first tween at its target, so scrollY jumps to 300 and one tween is
// left, running from there to 100. Two tweens at once would both write scrollY.
TEST(WidgetScroll, ANewSmoothScrollFinishesTheRunningOne) {
    ClipRect r = rectAt(0, 0, 100, 100);
    Widget w("", nullptr, &r, true);
    w.fixedHeight = 400;
    w.smoothScroll = 1;
    w.scrollToY(300);
    w.update();
    w.scrollToY(100);
    EXPECT_EQ(w.scrollY, 300);
    ASSERT_EQ(w.tweens.size(), 1u);
    for (int i = 0; i < 7; ++i) w.update();
    EXPECT_EQ(w.scrollY, 100);
}

TEST(WidgetRects, ContentBoxAndVisibleRectangles) {
    ClipRect f = rectAt(5, 5, 240, 320);
    Widget root("", nullptr, &f, true);
    root.scrollY = 7;  // a root's own scroll is not applied
    ClipRect pr = rectAt(10, 20, 100, 50);
    Widget* panel = new Widget("", &root, &pr, true);
    panel->scrollY = 30;
    panel->scrollX = 4;
    ClipRect cr = rectAt(2, 40, 60, 30);
    Widget* child = new Widget("", panel, &cr, true);
    // ClipRect stores its size beside its edges, so both are compared.
    auto same = [](const ClipRect& a, const ClipRect& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.width == b.width &&
               a.height == b.height;
    };
    EXPECT_TRUE(same(root.contentRect(), f));
    EXPECT_TRUE(same(panel->boxRect(), rectAt(15, 25, 100, 50)));
    // contentRect is the box moved by the widget's own scroll: 15 - 4 = 11 and 25 - 30 = -5. The
    // child's box starts from there: 11 + 2 = 13 and -5 + 40 = 35.
    EXPECT_TRUE(same(panel->contentRect(), rectAt(11, -5, 100, 50)));
    EXPECT_TRUE(same(child->boxRect(), rectAt(13, 35, 60, 30)));
    // Cut by the panel's box (25..75), not the root's.
    EXPECT_TRUE(same(child->clipToAncestors(child->boxRect()), rectAt(15, 35, 58, 30)));
    ClipRect far = rectAt(300, 0, 10, 10);
    // There is no ancestor here, so the screen's own bounds do the cutting, and x 300 lies beyond
    // its right edge.
    Widget outside("", nullptr, &far, true);
    EXPECT_EQ(outside.clipToAncestors(outside.boxRect()).width, 0);  // off the screen
}

}  // namespace

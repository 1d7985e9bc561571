// Lists and pages: focus movement and its sound, layout, scroll lists, titled
// pages and level bars.
#include "frontend/ItemList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/MenuFrame.h"
#include "frontend/Slider.h"
#include "frontend/TitledListPage.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/frontend/WidgetTestSupport.h"

namespace {

using menutest::MenuGameTest;
using widgettest::rectAt;

// These are bits, so one child can combine them, as kFocused | kDisabled does below. kPlain is 0,
// so a bare 0 in a case means an ordinary child that can take the focus.
enum Flag { kPlain = 0, kDisabled = 1, kHidden = 2, kUnselectable = 4, kFocused = 8 };

// A root holding a list of children with those flags.
struct ListTree {
    explicit ListTree(const std::vector<int>& flags, int direction = 0) {
        list->direction = direction;
        for (int f : flags) {
            Widget* c = new Widget("", list, nullptr, !(f & kUnselectable));
            if (f & kDisabled) c->setEnabled(false);
            if (f & kHidden) c->setVisible(0);
            // The focus is set straight on the child and not through the list, so even a disabled
            // child can start with it, which the "no eligible child" case needs.
            if (f & kFocused) c->setFocused(true);
        }
    }
    // The root must stay declared before the list: members are initialised in declaration order,
    // and the list's initialiser passes &root to a constructor.
    Widget root{"", nullptr, nullptr, true};
    ItemList* list = new ItemList(&root, nullptr);
};

class ItemListFocus : public MenuGameTest {};

// Each case builds a fresh tree and runs its steps on it in turn, so a step starts from the focus
// the step before left. With nothing focused the index is -1, which explains the two "no focus"
// cases with n = 4: down gives -1 + 1 = 0, and up gives -1 - 1 = -2, which wraps to 2.
TEST_F(ItemListFocus, MovesOntoEligibleChildrenWithTheMoveSound) {
    struct Step {
        int action;
        // 1 means the list moved the focus and used the action; 0 means it declined it.
        int result;
        // Index of the focused child after the step, or -1 when there is none.
        int focused;
    };
    struct Case {
        const char* name;
        std::vector<int> flags;
        int direction;
        std::vector<Step> steps;
    } cases[] = {
        {"down skips a disabled child and wraps; up wraps back",
         {kFocused, kDisabled, kPlain},
         0,
         {{kMenuDown, 1, 2}, {kMenuDown, 1, 0}, {kMenuUp, 1, 2}}},
        {"from no focus down reaches child 0", {0, 0, 0, 0}, 0, {{kMenuDown, 1, 0}}},
        {"from no focus up reaches child n - 2", {0, 0, 0, 0}, 0, {{kMenuUp, 1, 2}}},
        {"hidden and unselectable children are skipped",
         {kFocused, kHidden, kUnselectable, kPlain},
         0,
         {{kMenuDown, 1, 3}, {kMenuUp, 1, 0}}},
        {"the only eligible child is re-selected as a move",
         {kFocused, kDisabled},
         0,
         {{kMenuDown, 1, 0}, {kMenuUp, 1, 0}}},
        {"no eligible child: the focus stays",
         {kFocused | kDisabled, kDisabled},
         0,
         {{kMenuDown, 0, 0}}},
        {"a single child never moves", {kFocused}, 0, {{kMenuDown, 0, 0}, {kMenuUp, 0, 0}}},
        {"no children", {}, 0, {{kMenuDown, 0, -1}}},
        {"a vertical list declines left and right",
         {kFocused, 0},
         0,
         {{kMenuLeft, 0, 0}, {kMenuRight, 0, 0}}},
        {"a horizontal list moves by left and right and declines up and down",
         {kFocused, 0, 0},
         1,
         {{kMenuDown, 0, 0},
          {kMenuUp, 0, 0},
          {kMenuRight, 1, 1},
          {kMenuLeft, 1, 0},
          {kMenuLeft, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListTree t(c.flags, c.direction);
        for (const Step& s : c.steps) {
            // Without this, the sound of an earlier move could still be playing and pass for this
            // step's.
            silence();
            EXPECT_EQ(t.list->handleInput(s.action), s.result) << "action " << s.action;
            EXPECT_EQ(t.list->focusedIndex(), s.focused) << "action " << s.action;
            // The sound goes with the result, not with a changed index: re-selecting the only
            // eligible child returns 1 and sounds although the focus ends where it was.
            EXPECT_EQ(playing(kSoundMove), s.result == 1) << "action " << s.action;
            int focusedCount = 0;
            for (Widget* w : t.list->children) focusedCount += w->focused;
            // At most one, not exactly one, because the list without children has no focus to
            // count.
            EXPECT_LE(focusedCount, 1);
        }
    }
}

TEST_F(ItemListFocus, TheRootsNavSoundSwitchesTheMoveSoundOff) {
    ListTree t({kFocused, kPlain});
    t.list->setRootNavSound(false);
    EXPECT_FALSE(t.root.navSound);
    // With two children, this moves 0 to 1 in silence; the second onDown() below wraps 1 to 0 and
    // must be heard.
    EXPECT_EQ(t.list->onDown(), 1);
    EXPECT_FALSE(playing(kSoundMove));
    t.list->setRootNavSound(true);
    EXPECT_EQ(t.list->onDown(), 1);
    EXPECT_TRUE(playing(kSoundMove));
}

TEST_F(ItemListFocus, AFocusedChildThatBecomesUnselectableHandsTheFocusOnSilently) {
    ListTree t({kPlain, kFocused, kPlain});
    t.list->children[1]->setSelectable(false);
    t.list->update();
    EXPECT_EQ(t.list->focusedIndex(), 2);
    EXPECT_FALSE(playing(kSoundMove));
    EXPECT_TRUE(t.root.navSound);  // restored
    // Input has to follow the focus, or later actions would still go to the child that can no
    // longer be selected.
    EXPECT_EQ(t.list->inputTarget(), t.list->children[2]);
}

// In the vertical case a takes y 5..15 (offset 5, height 10). b starts at 15 plus its inset 1, so
// 16..24. The inset is not carried on: d starts at 15 + 8 + its offset 2 = 25 and ends at 29. The
// content height is that end, 29, while the content width is the widest child, 30, without a's
// indent of 3. The horizontal case swaps the axes: width 3 + 30 + 20 + 10 = 63, height 10.
TEST(ItemListLayout, PlacesAutoSizedChildrenInTheirDirection) {
    struct Expected {
        int x0, y0, x1, y1;
    };
    struct Case {
        const char* name;
        int direction;
        Expected a, b, d;
        int contentWidth, contentHeight;
    } cases[] = {
        {"vertical: offsetY is the gap, offsetX the indent",
         0,
         {3, 5, 33, 15},
         {2, 16, 22, 24},
         {0, 25, 10, 29},
         30,
         29},
        {"horizontal: offsetX is the gap, offsetY the drop",
         1,
         {3, 5, 33, 15},
         {35, 1, 55, 9},
         {53, 2, 63, 6},
         63,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget root("", nullptr, nullptr, true);
        ItemList* list = new ItemList(&root, nullptr);
        list->direction = c.direction;
        // Children made without a rectangle get their place from the list; only the size is fixed
        // here.
        auto sized = [&](int w, int h) {
            Widget* x = new Widget("", list, nullptr, true);
            x->fixedWidth = w;
            x->fixedHeight = h;
            return x;
        };
        Widget* a = sized(30, 10);
        a->yOffset = 5;
        a->xOffset = 3;
        Widget* b = sized(20, 8);
        b->xInset = 2;
        b->yInset = 1;  // shifts b alone
        const ClipRect fixed = rectAt(100, 100, 7, 7);
        // It stands between b and d on purpose: if it took room, d would land 7 pixels further on.
        Widget* made = new Widget("", list, &fixed, true);  // keeps its place, takes no room
        Widget* d = sized(10, 4);
        d->yOffset = 2;
        list->update();
        auto at = [](Widget* w) {
            return Expected{w->rect.x0, w->rect.y0, w->rect.x1, w->rect.y1};
        };
        // Expected has no operator== of its own, so the edges are compared one by one.
        auto same = [](Expected p, Expected q) {
            return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
        };
        EXPECT_TRUE(same(at(a), c.a));
        EXPECT_TRUE(same(at(b), c.b)) << b->rect.x0 << "," << b->rect.y0;
        EXPECT_TRUE(same(at(d), c.d)) << d->rect.x0 << "," << d->rect.y0;
        EXPECT_TRUE(same(at(made), Expected{100, 100, 107, 107}));
        EXPECT_EQ(made->rect.width, 7);
        EXPECT_EQ(list->contentWidth(), c.contentWidth);
        EXPECT_EQ(list->contentHeight(), c.contentHeight);
    }
    // A hidden list is not laid out.
    Widget root("", nullptr, nullptr, true);
    ItemList* list = new ItemList(&root, nullptr);
    Widget* x = new Widget("", list, nullptr, true);
    x->fixedWidth = x->fixedHeight = 5;
    list->setVisible(0);
    list->update();
    // The fixed width of 5 would show here if update() had laid the child out.
    EXPECT_EQ(x->rect.width, 0);
}

class ScrollListTest : public MenuGameTest {
  protected:
    // The frame's defaults, as a frame sets them for its tree.
    void SetUp() override {
        MenuGameTest::SetUp();
        root = std::make_unique<Widget>("", nullptr, nullptr, true);
        root->baseStyle.setFont("submenufont");
        root->baseStyle.letterSpacing.set(-1);
    }
    void TearDown() override {
        // The tree goes before the base fixture is torn down. Left to the unique_ptr alone, it
        // would live until the fixture object is destroyed, which is after TearDown().
        root.reset();
        MenuGameTest::TearDown();
    }
    std::unique_ptr<Widget> root;
};

// The items' rectangle is relative to the scroll list: 176 centred in 240 gives x 32..208, and 8
// pixels stay free above and below, so y runs 8..192 in a height of 200.
TEST_F(ScrollListTest, ConsumesUpAndDownThatMoveNothing) {
    ScrollList* list = new ScrollList(root.get(), rectAt(0, 30, 240, 200), true);
    EXPECT_EQ(list->items->rect.x0, (240 - 176) / 2);  // as wide as the selected bar
    EXPECT_EQ(list->items->rect.x1, (240 + 176) / 2);
    EXPECT_EQ(list->items->rect.y0, 8);
    EXPECT_EQ(list->items->rect.y1, 192);
    EXPECT_EQ(list->downArrow->rect.y1, 200);
    list->items->select(list->addItem("Only"));
    // A bare ItemList returns 0 for a single child; the scroll list still reports the action as
    // used, but without a sound.
    EXPECT_EQ(list->handleInput(kMenuDown), 1);
    EXPECT_EQ(list->handleInput(kMenuUp), 1);
    EXPECT_FALSE(playing(kSoundMove));
    // Left and right are passed on, which lets a page around the list handle them itself.
    EXPECT_EQ(list->handleInput(kMenuLeft), 0);
    EXPECT_EQ(list->handleInput(kMenuRight), 0);
    list->addItem("Second");
    EXPECT_EQ(list->handleInput(kMenuDown), 1);
    EXPECT_EQ(list->items->focusedIndex(), 1);
    EXPECT_TRUE(playing(kSoundMove));

    list->update();
    EXPECT_TRUE(list->upArrow->visible);
    list->arrowsOn = 0;
    // Writing the field changes nothing on screen by itself; update() carries it over to the
    // arrows.
    list->update();
    EXPECT_FALSE(list->upArrow->visible);
    EXPECT_FALSE(list->downArrow->visible);
}

TEST_F(ScrollListTest, AddItemEllipsizesOnceAndStylesTheItem) {
    ScrollList* list = new ScrollList(root.get(), rectAt(0, 0, 100, 100), false);
    Font* font = FontRegistry::get()->find("submenufont");
    const std::string longText = "A name far too long for a list of a hundred pixels";
    Widget* item = list->addItem(longText);
    EXPECT_EQ(item->id, 0);
    EXPECT_NE(item->text, longText);
    // Guards the next line: with fewer than three characters size() - 3 would wrap round and
    // substr would throw.
    ASSERT_GE(item->text.size(), 3u);
    EXPECT_EQ(item->text.substr(item->text.size() - 3), "...");
    // The spacing is state held by the Font, so it must match the root's style of -1 before the
    // width is measured.
    font->letterSpacing = -1;
    // The text must fit in 96, four pixels less than the list's width of 100.
    EXPECT_LE(font->textWidth(item->text.c_str()), 96);
    item->setText(longText, false);  // later texts are not shortened
    EXPECT_EQ(item->text, longText);
    EXPECT_EQ(list->addItem("Short")->text, "Short");

    // Its bars and texts by state.
    EXPECT_EQ(item->rect.width, 176);
    // The item keeps the 176 by 16 size of its bar even though this list is only 100 wide.
    EXPECT_EQ(item->rect.height, 16);
    EXPECT_EQ(item->normalStyle.get(&WidgetStyle::textColour), 0xFFFB);
    EXPECT_EQ(item->normalStyle.get(&WidgetStyle::paddingLeft), 2);
    EXPECT_EQ(item->focusedStyle.get(&WidgetStyle::textColour), 0xFFFF);
    EXPECT_EQ(item->focusedStyle.get(&WidgetStyle::paddingLeft), 4);
    EXPECT_EQ(item->disabledStyle.get(&WidgetStyle::textColour), 0xF999);
    EXPECT_EQ(item->focusedStyle.get(&WidgetStyle::blendImage)->name, list->selectedBar);
    EXPECT_EQ(item->normalStyle.get(&WidgetStyle::blendImage)->name, list->normalBar);
    EXPECT_EQ(item->focusedStyle.font(), font);
    EXPECT_EQ(item->focusedStyle.get(&WidgetStyle::vAlign), 1);
}

// A titled page that records the actions reaching its own handlers.
struct RecordingPage : TitledListPage {
    using TitledListPage::TitledListPage;
    int onLeft() override { return record("left"); }
    int onRight() override { return record("right"); }
    int onSelect() override { return record("select"); }
    // Returning 1 marks the action as used, so the frame reports 1 for it too.
    int record(const char* what) {
        log.push_back(what);
        return 1;
    }
    std::vector<std::string> log;
};

TEST_F(ScrollListTest, ATitledPagesOwnHandlersGetLeftRightAndSelect) {
    MenuFrame frame;
    RecordingPage* page = new RecordingPage(&frame);
    frame.pushPage(page, false);
    EXPECT_EQ(page->rect.width, 240);
    EXPECT_EQ(page->titleLabel->rect.width, 240);  // the title bar's size
    EXPECT_EQ(page->titleLabel->rect.height, 16);
    EXPECT_EQ(page->list->rect.y0, 30);
    EXPECT_EQ(page->list->rect.y1, 320);
    EXPECT_FALSE(page->list->arrowsOn);
    page->list->items->select(page->list->addItem("One"));
    page->list->addItem("Two");
    // Left, right and select get past the list to the page and are logged. Up and down are used by
    // the list and never reach the log: up wraps from 0 to 1, then down wraps back to 0.
    for (int action : {kMenuLeft, kMenuRight, kMenuUp, kMenuDown, kMenuSelect})
        EXPECT_EQ(frame.handleInput(action), 1);
    EXPECT_EQ(page->log, (std::vector<std::string>{"left", "right", "select"}));
    EXPECT_EQ(page->list->items->focusedIndex(), 0);  // down, then up
}

// A 174-wide bar in its gradient colours over a black surface.
struct Bar {
    // The width of 174 makes 87 columns, each one drawn pixel and one gap.
    explicit Bar(int width = 174) {
        const ClipRect r = rectAt(0, 0, width, 3);
        bar = new LevelBar(&root, &r);
        bar->fullStartColour = 0xF0F0;
        bar->fullEndColour = 0xFF00;
        bar->emptyStartColour = 0xF333;
        bar->emptyEndColour = 0xF555;
    }
    void draw(int value, int minimum = 0, int maximum = 100) {
        bar->minimum = minimum;
        bar->maximum = maximum;
        bar->value = value;
        // update() has to run before drawing, as it brings the value into range; the tests read
        // the corrected value back from the bar.
        bar->update();
        // Clearing first means a nonzero pixel can only come from this draw, so gaps and undrawn
        // parts read 0.
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
        root.draw(&screen.surface);
    }
    // Must stay declared before root, whose constructor is given its address.
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root{"", nullptr, &full, true};
    LevelBar* bar;
    widgettest::Screen screen{180, 4};
};

// Column i takes its colour at about (i + 0.5) / 87 of the gradient. The four-bit channels then
// widen to 5-6-5 by shifting: red and blue times 2, green times 4. So green 14 becomes 56, which
// is 0x0700, and red 14 becomes 28, which is 0xE000.
TEST(LevelBar, ColumnsFillUpToTheValue) {
    // By hand: column 0 (f = 376/65536) and column 86 (f = 65158/65536); nibbles floor.
    const uint16_t fullFirst = 0x0700;    // 0xF0E0: green 15 + floor(-0.09) = 14
    const uint16_t fullLast = 0xE000;     // 0xFE00: red 0 + 14, green 15 + floor(-14.9) = 0
    const uint16_t emptySecond = 0x3186;  // 0xF333
    Bar b;
    b.draw(100);
    EXPECT_EQ(b.screen.at(0, 0), fullFirst);
    EXPECT_EQ(b.screen.at(172, 2), fullLast);
    // Kept as the reference for the partly filled bars below.
    std::vector<uint16_t> full;
    for (int i = 0; i < 87; ++i) {
        full.push_back(b.screen.at(2 * i, 1));
        EXPECT_NE(full.back(), 0) << i;
        EXPECT_EQ(b.screen.at(2 * i + 1, 1), 0) << i;  // the gaps
    }
    EXPECT_EQ(b.screen.at(174, 1), 0);

    b.draw(0);
    EXPECT_EQ(b.screen.at(0, 0), fullFirst);  // only column 0 shows full
    EXPECT_EQ(b.screen.at(2, 0), emptySecond);
    EXPECT_EQ(b.screen.at(172, 0), 0x4208);  // 0xF444: 3 + floor(1.99)
    // Starts at 1 because column 0 stays full even at the minimum.
    for (int i = 1; i < 87; ++i) EXPECT_NE(b.screen.at(2 * i, 1), full[i]) << i;

    // 174 * 50 / 100 = 87. Column 43 starts at x = 86, within the fill, and column 44 at x = 88,
    // beyond it.
    b.draw(50);  // filled = 87: columns 0..43 full
    EXPECT_EQ(b.screen.at(86, 1), full[43]);
    EXPECT_NE(b.screen.at(88, 1), full[44]);

    b.draw(40, 50, 50);  // no range: the empty bar, and no division
    // Unlike value 0 in a real range, even column 0 is empty here.
    EXPECT_EQ(b.screen.at(0, 0), 0x3186);
    EXPECT_EQ(b.bar->value, 40);
    b.draw(40, 60, 10);  // bounds swapped: never clamped with them
    EXPECT_EQ(b.bar->value, 40);
    // The bounds are back to 0..100 through the default arguments, so clamping applies again.
    b.draw(150);
    EXPECT_EQ(b.bar->value, 100);
    EXPECT_EQ(b.bar->shownValue, 100);
    b.draw(-5);
    EXPECT_EQ(b.bar->value, 0);

    // One pixel is less than a whole two-pixel column, so nothing at all may be drawn.
    Bar narrow(1);
    narrow.draw(100);
    EXPECT_TRUE(narrow.screen.pixels == std::vector<uint16_t>(180 * 4, 0));
}

}  // namespace

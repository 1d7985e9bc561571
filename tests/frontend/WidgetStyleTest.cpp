/*
 * Checks how a widget finds a style value through linked WidgetStyle blocks: its block for the
 * current state first, then its own base block, then the parent's blocks and on towards the root.
 * Setters such as setFocused, setEnabled and setSelectable choose the parent's block when they run
 * on the child, so the order of stores and calls decides the result. A value counts once its isSet
 * flag is on, even if it holds no font or image.
 */
#include "frontend/WidgetStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frontend/Widget.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/ImageRegistry.h"
#include "tests/frontend/WidgetTestSupport.h"

namespace {

using widgettest::BuiltMenuData;
using widgettest::Screen;

// root > list > item; the list's blocks carry one text colour per state.
struct Tree {
    // Three different colours, so that the colour found tells which of the list's blocks the item
    // is linked to.
    Tree() {
        list->normalStyle.textColour.set(0x1111);
        list->focusedStyle.textColour.set(0x2222);
        list->disabledStyle.textColour.set(0x3333);
    }
    int32_t itemColour() { return item->activeStyle().get(&WidgetStyle::textColour); }
    // The initialisers run in this order, and list and item need their parents to exist. Root
    // deletes the list and the list deletes the item, hence the plain pointers.
    std::unique_ptr<Widget> root = std::make_unique<Widget>("", nullptr, nullptr, true);
    Widget* list = new Widget("", root.get(), nullptr, true);
    Widget* item = new Widget("", list, nullptr, true);
};

TEST(WidgetStyle, ChildrenInheritTheParentsBlockForTheirOwnState) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        int32_t colour;
    } cases[] = {
        {"an unfocused child of a focused list uses the list's normal block",
         [](Tree& t) { t.list->setFocused(true); }, 0x1111},
        {"a focused child uses the list's focused block", [](Tree& t) { t.item->setFocused(true); },
         0x2222},
        {"a disabled child uses the list's disabled block",
         [](Tree& t) {
             t.item->setFocused(true);
             t.item->setEnabled(false);
         },
         0x3333},
        {"enabled again, it goes back by its focus byte",
         [](Tree& t) {
             t.item->setFocused(true);
             t.item->setEnabled(false);
             t.item->setEnabled(true);
         },
         0x2222},
        {"a change of the parent's own state does not relink the child",
         [](Tree& t) { t.list->setEnabled(false); }, 0x1111},
        {"a plain store of the focus byte does not relink either",
         [](Tree& t) { t.item->focused = 1; }, 0x1111},
        {"setSelectable relinks by the state after the call",
         [](Tree& t) {
             // The store alone leaves the link at the normal block; setSelectable then goes by the
             // focus byte and moves the link to the focused one.
             t.item->focused = 1;
             t.item->setSelectable(true);
         },
         0x2222},
        {"the child's own base block comes before the parent",
         [](Tree& t) { t.item->baseStyle.textColour.set(0x4444); }, 0x4444},
        {"a flag counts, not the value: an unset value is skipped",
         [](Tree& t) { t.item->normalStyle.textColour.value = 0x5555; }, 0x1111},
        {"the grandparent's block for the parent's state",
         [](Tree& t) {
             // The old 0x1111 stays in value, but with the flag off the search passes the list and
             // reaches root's normal block.
             t.list->normalStyle.textColour.isSet = 0;
             t.root->normalStyle.textColour.set(0x6666);
         },
         0x6666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        c.change(t);
        EXPECT_EQ(t.itemColour(), c.colour);
    }
}

TEST(WidgetStyle, DefaultsAtTheEndOfTheChain) {
    Tree t;
    t.list->normalStyle.textColour.isSet = 0;
    const WidgetStyle& s = t.item->activeStyle();
    EXPECT_EQ(s.get(&WidgetStyle::opacity), 15);
    // The listed members must share one type for the braced list to be deduced; the images hold
    // pointers and are checked apart.
    for (auto p : {&WidgetStyle::hasBorder, &WidgetStyle::borderColour, &WidgetStyle::fillColour,
                   &WidgetStyle::textColour, &WidgetStyle::textBackColour,
                   &WidgetStyle::letterSpacing, &WidgetStyle::lineSpacing, &WidgetStyle::paddingTop,
                   &WidgetStyle::paddingBottom, &WidgetStyle::paddingLeft,
                   &WidgetStyle::paddingRight, &WidgetStyle::hAlign, &WidgetStyle::vAlign})
        EXPECT_EQ(s.get(p), 0);
    EXPECT_FALSE(s.get(&WidgetStyle::image));
    EXPECT_FALSE(s.get(&WidgetStyle::blendImage));
    EXPECT_EQ(s.font(), nullptr);
    EXPECT_EQ(s.applyFont(), nullptr);
}

class WidgetStyleData : public ::testing::Test {
  protected:
    // Members die in reverse order, so data deletes the registries while the surface its fonts
    // were loaded onto still exists. A tree made in a test body is gone before either.
    Screen screen{16, 16};
    BuiltMenuData data{&screen.surface};
};

TEST_F(WidgetStyleData, ExplicitAbsentFontsAndEmptyImagesStopTheSearch) {
    Tree t;
    t.list->normalStyle.setFont("submenufont");
    ASSERT_NE(loadWidgetImage(t.list->normalStyle, "ui\\menu\\popup_sel_on.bmp"), nullptr);
    Font* sub = FontRegistry::get()->find("submenufont");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(t.item->activeStyle().font(), sub);
    EXPECT_TRUE(t.item->activeStyle().get(&WidgetStyle::image));

    // The unknown name still turns the flag on, so the search stops at the item with a null font
    // and does not go on to the list's submenufont.
    t.item->normalStyle.setFont("no such font");
    EXPECT_TRUE(t.item->normalStyle.fontRef.isSet);
    EXPECT_EQ(t.item->activeStyle().font(), nullptr);
    EXPECT_EQ(t.item->preferredWidth(), 0);  // measured as empty text

    EXPECT_EQ(loadWidgetImage(t.item->normalStyle, "ui\\menu\\no_such_image.bmp"), nullptr);
    EXPECT_TRUE(t.item->normalStyle.image.isSet);
    EXPECT_FALSE(t.item->activeStyle().get(&WidgetStyle::image));
}

// The ending picks the slot by exact case: ".tga" goes to blendImage, the rest to image. The name
// "ga" is shorter than the ending itself, so the length matters before the comparison.
TEST_F(WidgetStyleData, OnlyALowerCaseTgaEndingIsRunLength) {
    struct Case {
        const char* name;
        bool runLength;
    } cases[] = {
        {"ui\\menu\\submenubar_sel.tga", true},
        {"ui\\menu\\submenubar_sel.TGA", false},
        {"ui\\menu\\submenubar_sel.Tga", false},
        {"ui\\menu\\arrow_up.bmp", false},
        {"ga", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetStyle s;
        loadWidgetImage(s, c.name);
        EXPECT_EQ(s.blendImage.isSet, c.runLength ? 1 : 0);
        EXPECT_EQ(s.image.isSet, c.runLength ? 0 : 1);
    }
    WidgetStyle s;
    Image* bar = loadWidgetImage(s, "ui\\menu\\submenubar_sel.tga");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width, 176);
    EXPECT_EQ(loadWidgetImage(s, ""), nullptr);  // an empty name changes nothing
    EXPECT_EQ(s.blendImage.value.get(), bar);
}

// The values are looked up one by one and may come from different blocks: letter spacing from the
// list, line spacing from the item's normal block, hAlign from its base block. They are written
// into the registry's own Font, not a copy.
TEST_F(WidgetStyleData, ApplyFontStoresTheChainsSpacingAndAlignment) {
    Tree t;
    t.list->normalStyle.setFont("menufont");
    t.list->normalStyle.letterSpacing.set(3);
    t.item->normalStyle.lineSpacing.set(-2);
    t.item->baseStyle.hAlign.set(2);
    t.item->normalStyle.vAlign.set(1);
    Font* f = t.item->activeStyle().applyFont();
    ASSERT_EQ(f, FontRegistry::get()->find("menufont"));
    EXPECT_EQ(f->letterSpacing, 3);
    EXPECT_EQ(f->lineSpacing, -2);
    EXPECT_EQ(f->hAlign, 2);
    EXPECT_EQ(f->vAlign, 1);
}

TEST_F(WidgetStyleData, ImagesAreSharedAndReleasedWithTheBlocks) {
    Image* shared = nullptr;
    {
        // refCount follows the blocks that hold the image: two after both loads, one once b takes
        // another image, and none after the scope ends.
        WidgetStyle a, b;
        shared = loadWidgetImage(a, "ui\\menu\\popup_sel_off.bmp");
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(loadWidgetImage(b, "ui\\menu\\popup_sel_off.bmp"), shared);
        EXPECT_EQ(shared->refCount, 2);
        loadWidgetImage(b, "ui\\menu\\popup_sel_on.bmp");  // replacing drops the old one
        EXPECT_EQ(shared->refCount, 1);
    }
    EXPECT_EQ(AppContext::bmpImageRegistry()->find("ui\\menu\\popup_sel_off.bmp"), nullptr);
}

}  // namespace

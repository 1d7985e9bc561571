// Widget drawing into small surfaces, against hand-checked pixels, and one golden
// screen drawn with the built fonts and menu images.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/Widget.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "tests/frontend/WidgetTestSupport.h"
#include "tests/gfx/TestPng.h"

namespace {

using widgettest::BuiltMenuData;
using widgettest::rectAt;
using widgettest::Screen;

// Each 4-bit channel is shifted up to its RGB565 width without filling the low bits, so full blue
// 15 becomes 30 (0x1E), not 31.
constexpr uint16_t kBlue = 0x001E;  // ARGB4444 0xF00F widened
constexpr uint16_t kRed = 0xF000;   // 0xFF00 widened

// A root over the whole screen and one 8 x 5 box at (2, 2).
struct BoxTree {
    // The order of the members matters: each rectangle is initialised before the widget whose
    // constructor takes its address, and root before the box that names it as parent.
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root{"", nullptr, &full, true};
    ClipRect r = rectAt(2, 2, 8, 5);
    Widget* box = new Widget("", &root, &r, true);
};

// Turns a surface into text rows, '#' for a pixel that is not 0. Colour is lost, and a pixel
// painted black reads as untouched, so this suits tests of shape alone.
std::vector<std::string> art(const Screen& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.surface.height; ++y) {
        std::string row;
        for (int x = 0; x < s.surface.width; ++x) row += s.at(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(WidgetDraw, BoxesBordersAndOpacity) {
    struct Case {
        const char* name;
        std::function<void(BoxTree&)> style;
        // Expected pixels: the box's corner, an interior pixel, and one outside it.
        uint16_t corner, inside;
    } cases[] = {
        {"a plain box is all fill", [](BoxTree& t) { t.box->normalStyle.fillColour.set(0xF00F); },
         kBlue, kBlue},
        {"a border in its own colour",
         [](BoxTree& t) {
             t.box->normalStyle.fillColour.set(0xF00F);
             t.box->normalStyle.hasBorder.set(1);
             t.box->normalStyle.borderColour.set(0xFF00);
         },
         kRed, kBlue},
        {"a border of alpha 0 draws nothing",
         [](BoxTree& t) {
             // The fill is opaque blue, yet the interior is expected to stay 0 as well: a border
             // whose colour has alpha 0 suppresses the whole box, not just its frame.
             t.box->normalStyle.fillColour.set(0xF00F);
             t.box->normalStyle.hasBorder.set(1);
             t.box->normalStyle.borderColour.set(0x0F00);
         },
         0, 0},
        {"no fill alpha draws nothing",
         [](BoxTree& t) { t.box->normalStyle.fillColour.set(0x00FF); }, 0, 0},
        {"opacity 8 scales alpha 15 to 8: half of green over black",
         [](BoxTree& t) {
             // Green 15 widens to 60 in the six-bit channel. Blended over black at alpha 8 it
             // leaves 30, and 30 << 5 is 0x03C0.
             t.box->normalStyle.fillColour.set(0xF0F0);
             t.box->normalStyle.opacity.set(8);
         },
         0x03C0, 0x03C0},
        {"opacity 0 draws no box",
         [](BoxTree& t) {
             t.box->normalStyle.fillColour.set(0xF0F0);
             t.box->normalStyle.opacity.set(0);
         },
         0, 0},
        {"a hidden parent hides a visible child",
         [](BoxTree& t) {
             t.box->normalStyle.fillColour.set(0xF00F);
             t.root.setVisible(0);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh surface and tree for each case, so no style or pixel carries over. The surface
        // is far smaller than the root's 240 x 320, so drawing must also stop at the surface's
        // edge.
        Screen s(12, 9);
        BoxTree t;
        c.style(t);
        t.root.draw(&s.surface);
        EXPECT_EQ(s.at(2, 2), c.corner);
        // The box covers x 2 to 9 and y 2 to 6, so (9, 6) is its last pixel. The three zero checks
        // below lie one pixel outside its left, right and bottom edges.
        EXPECT_EQ(s.at(9, 6), c.corner);
        EXPECT_EQ(s.at(4, 4), c.inside);
        EXPECT_EQ(s.at(1, 2), 0);
        EXPECT_EQ(s.at(10, 6), 0);
        EXPECT_EQ(s.at(5, 7), 0);
    }
}

TEST(WidgetDraw, ChildrenAreCutToTheirAncestorsBoxes) {
    Screen s(12, 9);
    BoxTree t;
    t.box->scrollY = 1;  // the content moves up one row
    // Scrolled by one row, this child would cover x -1 to 18 and y 1 to 20, past the box on every
    // side. The box has no fill of its own, so the expected picture is the child cut to exactly
    // the box's 8 x 5 pixels.
    ClipRect wide = rectAt(-3, 0, 20, 20);
    Widget* inner = new Widget("", t.box, &wide, true);
    inner->normalStyle.fillColour.set(0xF00F);
    t.root.draw(&s.surface);
    const std::vector<std::string> expected = {
        "............", "............", "..########..", "..########..", "..########..",
        "..########..", "..########..", "............", "............",
    };
    EXPECT_EQ(art(s), expected);
}

TEST(WidgetDraw, AnEmptyVisibleRectangleStopsTheSubtree) {
    Screen s(12, 9);
    ClipRect off = rectAt(300, 0, 10, 10);  // a root beside the screen
    Widget root("", nullptr, &off, true);
    // The child's offset counts from its parent: 300 - 298 = 2, so its 5 x 5 box would start at
    // (2, 2), well inside the surface. Only the parent's empty visible part keeps it from being
    // drawn.
    ClipRect back = rectAt(-298, 2, 5, 5);  // its child would land on the screen
    Widget* child = new Widget("", &root, &back, true);
    child->normalStyle.fillColour.set(0xF00F);
    root.draw(&s.surface);
    EXPECT_TRUE(s.pixels == Screen(12, 9).pixels);
}

class WidgetDrawData : public ::testing::Test {
  protected:
    // SetUp runs after both members are constructed, so the data set is in place when the fonts
    // are loaded. They are loaded for this surface, which is why the tests below draw their text
    // into screen and not into a surface of their own.
    void SetUp() override { FontRegistry::get()->loadStandardFonts(&screen.surface, true); }
    Screen screen;  // 240 x 320, the fonts' surface
    BuiltMenuData data{nullptr};
};

// The text of a padded label drawn in screen, with the given alignment.
std::vector<uint16_t> labelPixels(Screen& screen, int hAlign, const char* text) {
    // Clears what an earlier call drew, so that the returned copies can be compared with each
    // other.
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root("", nullptr, &full, true);
    ClipRect r = rectAt(10, 4, 20, 16);
    Widget* label = new Widget(text, &root, &r, false);
    label->normalStyle.setFont("submenufont");
    label->normalStyle.textColour.set(0xFFFF);
    label->normalStyle.paddingLeft.set(3);
    label->normalStyle.paddingRight.set(3);
    label->normalStyle.hAlign.set(hAlign);
    root.draw(&screen.surface);
    return screen.pixels;
}

TEST_F(WidgetDrawData, ATooWideTextStartsAtTheLeftPaddingAndIsCut) {
    // The label is 20 wide with 3 of padding on each side, which leaves 14 for the text. A wider
    // text ignores its alignment; otherwise a centred one would begin left of the padding and lose
    // its first letters.
    const std::vector<uint16_t> left = labelPixels(screen, 0, "MMMMMMMM");
    EXPECT_EQ(labelPixels(screen, 1, "MMMMMMMM"), left);
    EXPECT_EQ(labelPixels(screen, 2, "MMMMMMMM"), left);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            if (left[y * 240 + x]) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GE(minX, 13);
    EXPECT_LE(minX, 14);
    // The label spans x 10 to 29. The text runs on through the right padding and is cut only at
    // the label's edge, so 29 is reached and not just 26.
    EXPECT_EQ(maxX, 29);  // cut at the visible rectangle's right edge
    EXPECT_GE(minY, 4);
    EXPECT_LT(maxY, 20);
    // A text that fits is placed by its alignment.
    const std::vector<uint16_t> narrowLeft = labelPixels(screen, 0, "I");
    // Guards the equalities above: if the alignment were ignored altogether, those would hold too.
    EXPECT_NE(labelPixels(screen, 1, "I"), narrowLeft);
}

TEST_F(WidgetDrawData, OpacityZeroDrawsNoBlendedImageNoBoxAndNoText) {
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root("", nullptr, &full, true);
    ClipRect r = rectAt(0, 0, 200, 20);
    Widget* w = new Widget("TEXT", &root, &r, false);
    ASSERT_TRUE(w->setImage("ui\\menu\\submenubar_sel.tga"));
    w->normalStyle.fillColour.set(0xFFFF);
    w->normalStyle.setFont("submenufont");
    w->normalStyle.textColour.set(0xFFFF);
    w->normalStyle.opacity.set(0);
    root.draw(&screen.surface);
    EXPECT_TRUE(screen.pixels == Screen().pixels);
    // The same widget at full opacity must leave pixels, which shows that the blank result came
    // from the opacity and not from a widget with nothing to draw.
    w->normalStyle.opacity.set(15);
    root.draw(&screen.surface);
    EXPECT_FALSE(screen.pixels == Screen().pixels);
}

TEST_F(WidgetDrawData, ScrollArrowsShowOnlyWithOverflowAndAllFourImages) {
    // The order is up normal, down normal, up selected, down selected; the up and down numbers of
    // the cases index this array. The selected form marks a direction that can still be scrolled.
    ImageRef marks[4];
    const char* names[4] = {"ui\\menu\\scroll_up_normal.bmp", "ui\\menu\\scroll_down_normal.bmp",
                            "ui\\menu\\scroll_up_selected.bmp",
                            "ui\\menu\\scroll_down_selected.bmp"};
    for (int i = 0; i < 4; ++i) {
        marks[i].adopt(getBmpImage(names[i]));
        ASSERT_TRUE(marks[i]);
        EXPECT_EQ(marks[i]->width, 9);
        EXPECT_EQ(marks[i]->height, 6);
    }
    struct Case {
        const char* name;
        int32_t scrollY;
        bool arrowsOn, overflow, allImages;
        int up, down;  // the images expected, -1 none
    } cases[] = {
        {"at the top", 0, true, true, true, 0, 3},
        {"at the bottom", 30, true, true, true, 2, 1},
        {"in between", 10, true, true, true, 2, 3},
        {"arrows off", 10, false, true, true, -1, -1},
        {"no overflow", 0, true, false, true, -1, -1},
        {"an image missing", 10, true, true, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRect full = rectAt(0, 0, 240, 320);
        Widget root("", nullptr, &full, true);
        ClipRect pr = rectAt(20, 10, 40, 30);
        Widget* panel = new Widget("", &root, &pr, false);
        // The panel is 30 high, so a child of 60 leaves 30 rows to scroll, which makes scrollY 30
        // the bottom. A child of exactly 30 does not count as overflow. Neither widget has a fill,
        // so the marks are the only pixels to compare.
        ClipRect cr = rectAt(0, 0, 10, c.overflow ? 60 : 30);
        new Widget("", panel, &cr, false);
        panel->arrowsOn = c.arrowsOn;
        panel->scrollY = c.scrollY;
        // Removes the up mark in its selected form. The down mark is still there, but the expected
        // picture has neither: the marks are drawn only as a full set.
        if (!c.allImages) panel->scrollArrows[2].reset();
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
        root.draw(&screen.surface);

        Screen expected;
        auto put = [&](int i, int x, int y) {
            marks[i]->draw(rectAt(0, 0, 9, 6), rectAt(x, y, 9, 6), &expected.surface);
        };
        // The panel's right edge is 20 + 40 = 60 and its bottom 10 + 30 = 40. The marks keep one
        // pixel clear of the edges, which puts them at x 50 with y 11 for up and y 33 for down.
        if (c.up >= 0) put(c.up, 60 - 9 - 1, 11);
        if (c.down >= 0) put(c.down, 60 - 9 - 1, 40 - 6 - 1);
        EXPECT_TRUE(screen.pixels == expected.pixels);
    }
}

TEST_F(WidgetDrawData, AScrolledWidgetShowsTheLowerPartOfItsImage) {
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root("", nullptr, &full, true);
    ClipRect r = rectAt(30, 50, 1, 1);
    Widget* w = new Widget("", &root, &r, false);
    ASSERT_TRUE(w->setImage("ui\\menu\\popup_sel_on.bmp"));
    w->scrollY = 5;
    root.draw(&screen.surface);
    Screen expected;
    Image* image = w->baseStyle.image.value.get();
    // The offset skips the image's first 5 rows, and the remaining 11 start at the widget's own
    // top, y 50. The scroll moves the picture inside the widget, not the widget itself.
    image->draw(rectAt(0, 5, 161, 11), rectAt(30, 50, 161, 11), &expected.surface);
    EXPECT_TRUE(screen.pixels == expected.pixels);
    // Two blank surfaces would compare equal, so one pixel in the middle of the image's width is
    // checked as well.
    EXPECT_NE(screen.at(110, 50), 0);
}

TEST_F(WidgetDrawData, SetImageTakesTheImagesSize) {
    ClipRect r = rectAt(7, 9, 3, 4);
    Widget w("", nullptr, &r, false);
    EXPECT_EQ(w.setImage("ui\\menu\\popup_sel_off.bmp"), 1);
    EXPECT_EQ(w.fixedWidth, 161);
    EXPECT_EQ(w.fixedHeight, 13);
    // The position stays at (7, 9) and the far edges follow the new size; x1 and y1 are one past
    // the last pixel.
    EXPECT_EQ(w.rect.x1, 7 + 161);
    EXPECT_EQ(w.rect.y1, 9 + 13);
    EXPECT_EQ(w.preferredWidth(), 161);

    // A failed load returns 0 and keeps the old size, but not the old image: the style's entry
    // stays set while holding nothing.
    EXPECT_EQ(w.setImage("ui\\menu\\not_there.bmp"), 0);
    EXPECT_EQ(w.fixedWidth, 161);
    EXPECT_EQ(w.rect.width, 161);
    EXPECT_TRUE(w.baseStyle.image.isSet);
    EXPECT_FALSE(w.baseStyle.image.value);
    EXPECT_EQ(w.setImage(""), 0);
}

TEST_F(WidgetDrawData, SetTextWithRewrapBreaksAtThePaddedWidth) {
    ClipRect r = rectAt(0, 0, 60, 100);
    Widget w("", nullptr, &r, false);
    w.normalStyle.setFont("submenufont");
    w.normalStyle.paddingLeft.set(4);
    w.normalStyle.paddingRight.set(6);
    const std::string words = "one two three four five six seven";
    w.setText(words, false);
    EXPECT_EQ(w.text, words);
    w.setText(words, true);
    // Wrapping may only turn spaces into line breaks, so turning them back must give the original
    // words.
    std::string joined = w.text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, words);
    Font* f = w.normalStyle.font();
    std::vector<std::string> lines;
    std::stringstream in(w.text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The paddings leave 60 - 4 - 6 = 50 pixels for a line.
        EXPECT_LE(f->textWidth(lines[i].c_str()), 50);
        if (i + 1 < lines.size()) {  // the next word would not have fitted
            // When the next line is a single word, find returns npos and substr takes the whole
            // line.
            const std::string more =
                lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
            EXPECT_GT(f->textWidth(more.c_str()), 50);
        }
    }
    EXPECT_EQ(w.preferredHeight(), f->textHeight(w.text.c_str()));
}

// A small composed screen: a bordered panel, a padded title on its bar, an image,
// and a scrolled column of labels with its scroll marks.
TEST_F(WidgetDrawData, GoldenScreen) {
    ClipRect full = rectAt(0, 0, 240, 320);
    Widget root("", nullptr, &full, true);
    root.baseStyle.setFont("submenufont");
    root.baseStyle.textColour.set(0xFFFF);
    root.baseStyle.textBackColour.set(0xF000);
    root.baseStyle.letterSpacing.set(-1);
    Widget* background = new Widget("", &root, &full, false);
    background->normalStyle.fillColour.set(0xF123);
    background->setSortKey(1);

    ClipRect titleRect = rectAt(0, 0, 240, 16);
    Widget* title = new Widget("GARAGE", &root, &titleRect, false);
    title->baseStyle.setFont("menufont");
    title->baseStyle.letterSpacing.set(1);
    title->baseStyle.paddingTop.set(1);
    title->baseStyle.paddingLeft.set(8);
    title->setImage("ui\\menu\\toptitlebar.bmp");

    ClipRect panelRect = rectAt(20, 40, 200, 220);
    Widget* panel = new Widget("", &root, &panelRect, false);
    panel->normalStyle.fillColour.set(0xD000);
    panel->normalStyle.hasBorder.set(1);
    panel->normalStyle.borderColour.set(0xFFA0);

    // The panel's box is inherited down the tree; its contents sit in a clear layer.
    ClipRect innerRect = rectAt(0, 0, 200, 220);
    // Picture, caption and column set no fill or border themselves, so without this layer's
    // cleared values they would repeat the panel's box.
    Widget* inner = new Widget("", panel, &innerRect, false);
    inner->baseStyle.fillColour.set(0);
    inner->baseStyle.hasBorder.set(0);

    ClipRect pictureRect = rectAt(19, 8, 1, 1);
    Widget* picture = new Widget("", inner, &pictureRect, false);
    picture->setImage("ui\\menu\\popup_sel_on.bmp");
    ClipRect captionRect = rectAt(19, 8, 161, 16);
    Widget* caption = new Widget("Ready to race", inner, &captionRect, false);
    caption->normalStyle.hAlign.set(2);
    caption->normalStyle.vAlign.set(1);

    ClipRect columnRect = rectAt(10, 36, 180, 170);
    Widget* column = new Widget("", inner, &columnRect, false);
    column->arrowsOn = 1;
    const char* labels[] = {"City Tour",   "Sprint",      "Circuit",    "Duel",
                            "Knock Out",   "Speed Trap",  "Drift",      "Pursuit",
                            "Time Attack", "Elimination", "Night Ride", "Harbour Run"};
    for (int i = 0; i < 12; ++i) {
        ClipRect lr = rectAt(4, i * 20, 160, 18);
        Widget* label = new Widget(labels[i], column, &lr, false);
        label->normalStyle.paddingLeft.set(6);
        label->normalStyle.vAlign.set(1);
        label->normalStyle.fillColour.set(i % 2 ? 0x9345 : 0x9567);
        if (i == 4) label->normalStyle.textColour.set(0xFFB0);
    }
    // The labels end at 11 * 20 + 18 = 238 in a column of 170, so 50 lies between the two ends of
    // the scroll. The third label, at 40 to 58, keeps only its last 8 rows.
    column->scrollY = 50;

    root.draw(&screen.surface);
    // The picture is written before the hash is compared, so a mismatch leaves an image to look
    // at, and the message gives its path and the new hash.
    const std::string png = ::testing::TempDir() + "korvane-widget-golden-2x.png";
    EXPECT_TRUE(testpng::write565(png, screen.pixels.data(), 240, 320, 2));
    // The hash of the picture as it was looked at.
    EXPECT_EQ(widgettest::hash565(screen.pixels), 0x2e1347529ece2f86ull)
        << std::hex << widgettest::hash565(screen.pixels) << " " << png;
}

}  // namespace

// The in-race pop-ups' texts against the built fonts and images, in every language:
// choices are never shortened and titles never wrap, so each must fit its place, and
// the soft-key labels sit on the screen's last rows, so no ink may fall below them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LanguageTexts.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/Image.h"
#include "tests/frontend/WidgetTestSupport.h"

namespace {

constexpr int kLanguages = 5;  // the two Chinese languages fall back to English
// The pause menu's, the confirmations' and the question's choices.
const int kChoiceTexts[] = {629, 631, 630, 1239, 1569, 1570, 1571, 1572, 1158, 1103, 622, 608};
// The titles of the pause menu, options, help, save failure and question pages.
const int kTitleTexts[] = {627, 618, 1239, 885, 1466};
const int kLabelTexts[] = {605, 551};

class PopupTexts : public ::testing::Test {
  protected:
    PopupTexts() : data_(&screen_.surface) {}
    Font* font(const char* name, int32_t spacing) {
        Font* f = FontRegistry::get()->find(name);
        if (f) f->letterSpacing = spacing;
        return f;
    }
    widgettest::Screen screen_{240, 340};
    widgettest::BuiltMenuData data_;
};

TEST_F(PopupTexts, ChoicesFitTheirImageAndTitlesTheBox) {
    Font* sub = font("submenufont", -1);
    Font* menu = font("menufont", 1);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(menu, nullptr);
    ImageRef choice;
    choice.adopt(getBmpImage("ui\\menu\\popup_sel_off.bmp"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->width, 161);
    // A choice's text starts at the image's top.
    EXPECT_LE(sub->textHeight("Ag"), choice->height);
    for (int language = 0; language < kLanguages; ++language) {
        LanguageTexts texts;
        ASSERT_TRUE(loadLanguage(language, texts));
        for (int id : kChoiceTexts) {
            const char* t = texts.get(id);
            ASSERT_NE(t, nullptr) << id;
            EXPECT_LE(sub->textWidth(t), choice->width) << language << " " << id << " " << t;
        }
        for (int id : kTitleTexts) {
            const char* t = texts.get(id);
            ASSERT_NE(t, nullptr) << id;
            EXPECT_LE(menu->textWidth(t), 173) << language << " " << id << " " << t;
        }
    }
}

// The labels are drawn bottom-aligned in a box that grows down to the text's height:
// the root frame's is the last 11 rows, a pop-up frame's ends one row below the screen.
// Drawn on a taller surface, no letter pixel (outline pixels are black) may land below
// row 319.
TEST_F(PopupTexts, SoftKeyLabelsKeepEveryLetterPixelOnTheScreen) {
    Font* sub = font("submenufont", -1);
    ASSERT_NE(sub, nullptr);
    sub->setSurface(&screen_.surface);
    sub->clipBox = clipRectOf(0, 0, 240, 340);
    sub->setColours(0xFFFF, 0xF000, true);
    sub->vAlign = 2;
    const int32_t t = sub->textHeight("Ag");
    const struct {
        const char* frame;
        int32_t y0, y1;
    } boxes[] = {{"root", 309, 320}, {"pop-up", -2, 321}};
    for (int language = 0; language < kLanguages; ++language) {
        LanguageTexts texts;
        ASSERT_TRUE(loadLanguage(language, texts));
        for (const auto& b : boxes) {
            for (int id : kLabelTexts) {
                std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0x001F);
                const int32_t y1 = std::max(b.y0 + t, b.y1);
                sub->hAlign = id == 605 ? 0 : 1;
                sub->drawInBox(clipRectOf(15, y1 - t, 225, y1), texts.get(id));
                int inked = 0, below = 0;
                for (int y = 0; y < 340; ++y)
                    for (int x = 0; x < 240; ++x)
                        if (screen_.at(x, y) != 0x001F && screen_.at(x, y) != 0) {
                            (y < 320 ? inked : below)++;
                        }
                EXPECT_GT(inked, 20) << b.frame << " " << language << " " << id;
                EXPECT_EQ(below, 0) << b.frame << " " << language << " " << id;
            }
        }
    }
}

}  // namespace

// Texts drawn into places of a fixed size fit them in every shipped language, measured
// with the built fonts: the car sheets' label columns, the no-bet box, the race-event
// messages and the loading screen's tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/LanguageTexts.h"
#include "app/Profile.h"
#include "core/ArchiveIndex.h"
#include "core/DataFiles.h"
#include "frontend/FrontEndMenu.h"
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "tests/support/TestDataFolder.h"

namespace {

constexpr int kLanguages = 5;  // the two Chinese languages fall back to English

// The car sheets' labels are upper-cased, a..z only (accented letters stay).
std::string upperAscii(const char* text) {
    std::string s = text;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The tip body with its key placeholders replaced as the loading screen does it, with
// the default key bindings.
std::string tipText(const LanguageTexts& texts, int id) {
    Profile profile;
    std::string out = texts.get(id);
    for (int k = 0; k <= 8; ++k) {
        uint32_t mask = profile.keyBindings[0][k];
        const char* key = popKeyName(mask, texts);
        out = replaceAll(out, texts.get(230 + k), key ? key : texts.get(1604));
    }
    return out;
}

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        FontRegistry::get()->loadStandardFonts(&surface_, true);
        menuFont_ = FontRegistry::get()->find("menufont");
        ASSERT_NE(menuFont_, nullptr);
        menuFont_->letterSpacing = 1;
        for (int l = 0; l < kLanguages; ++l) ASSERT_TRUE(loadLanguage(l, texts_[l]));
    }
    void TearDown() override { AppContext::destroy(); }

    TestDataFolder data_;
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(240 * 320);
    Surface surface_{pixels_.data(), 240, 320};
    Font* menuFont_ = nullptr;
    LanguageTexts texts_[kLanguages];
};

TEST_F(TextFit, CarSheetLabelsFitTheirColumns) {
    struct Box {
        const char* what;
        std::vector<int> ids;
        bool upper;
        int width;
    } boxes[] = {
        // Labels at x 3, values at x 63: two pixels between the columns.
        {"car sheet labels", {127, 1253, 1254, 1255, 1256, 1159}, true, 63 - 3 - 2},
        // Labels at x 105, values at x 170.
        {"car sheet labels", {128, 1226, 1253, 1255, 127}, true, 170 - 105 - 2},
    };
    // The garage draws its car sheets with a narrow face of their own.
    Font sheet("sheetfont", &surface_, kFontTwoColours);
    ASSERT_TRUE(sheet.hasGlyphs());
    for (const Box& box : boxes) {
        Font* font = box.upper ? &sheet : menuFont_;
        auto width = [&](int language, int id) {
            const char* t = texts_[language].get(id);
            return font->textWidth(box.upper ? upperAscii(t).c_str() : t);
        };
        if (box.upper) {
            for (int l = 0; l < kLanguages; ++l)
                for (int id : box.ids)
                    EXPECT_LE(width(l, id), box.width) << box.what << ", language " << l
                                                       << ", text " << id << ": "
                                                       << texts_[l].get(id);
        }
        // Where the built font is too big for the box even in English, the layout has to
        // change for every language; until then no translation may need more room than
        // the English texts of the same box.
        int limit = box.width;
        for (int id : box.ids) limit = std::max(limit, width(0, id));
        for (int l = 1; l < kLanguages; ++l)
            for (int id : box.ids)
                EXPECT_LE(width(l, id), limit) << box.what << ", language " << l << ", text " << id
                                               << ": " << texts_[l].get(id);
    }
}

// The no-bet box (130 x 70) holds text 1568 in the sheets' face, upper-cased and
// word-wrapped into lines of 124 pixels: at most four lines of it, none wider.
TEST_F(TextFit, TheNoBetTextFitsItsBox) {
    Font sheet("sheetfont", &surface_, kFontTwoColours);
    ASSERT_TRUE(sheet.hasGlyphs());
    for (int l = 0; l < kLanguages; ++l) {
        const std::string text = upperAscii(texts_[l].get(1568));
        const std::vector<std::string> lines = FrontEndMenu::fitLines(sheet, text, 124);
        EXPECT_GE(lines.size(), 1u) << l;
        EXPECT_LE(lines.size(), 4u) << l << ": " << text;
        for (const std::string& line : lines)
            EXPECT_LE(sheet.textWidth(line.c_str()), 124) << l << ": " << line;
    }
}

TEST_F(TextFit, RaceMessagesStayOnTheScreen) {
    SpriteFont font("textures\\font_ingame_yellow.bsp");
    ASSERT_GT(font.bank->spriteCount, 0);
    font.bank->letterSpacing = -3;  // as the message is drawn, right-aligned at x 234
    for (int l = 0; l < kLanguages; ++l) {
        for (int id = 650; id <= 681; ++id) {
            std::string t = texts_[l].get(id);
            if (t.empty()) continue;
            if (id == 670) t += ": 99";
            font.bank->measureText(t.c_str(), nullptr);
            EXPECT_LE(font.bank->measuredWidth, 234)
                << "language " << l << ", text " << id << ": " << t;
        }
    }
}

TEST_F(TextFit, TipsFitTheirBandOfTheLoadingScreen) {
    // The tips' body font once it is built, else the nearest font of the data set.
    const char* body = "textures\\font_arial_13pt.bsp";
    std::unique_ptr<SpriteFont> font;
    std::vector<uint8_t> probe;
    if (readDataFile(body, kOpenDataFile, probe)) font = std::make_unique<SpriteFont>(body);
    if (!font) font = std::make_unique<SpriteFont>("textures\\font_arial_12pt_outline.bsp");
    ASSERT_GT(font->bank->spriteCount, 0);
    font->bank->letterSpacing = 1;
    const int lineHeight = font->bank->lineHeight();
    ASSERT_GT(lineHeight, 0);
    // From y 194 down to the key prompt, whose bottom is at y 318.
    const int lines = (318 - lineHeight - 194) / lineHeight;
    for (int l = 0; l < kLanguages; ++l) {
        for (int i = 0; i < 10; ++i) {
            const int id = 1481 + 2 * i;
            const std::string t = tipText(texts_[l], id);
            std::string wrapped;
            font->bank->wrapText(t.c_str(), wrapped, 240 - 5, true);
            const int n = 1 + static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n'));
            EXPECT_LE(n, lines) << "language " << l << ", tip " << id << ": " << wrapped;
        }
    }
}

}  // namespace

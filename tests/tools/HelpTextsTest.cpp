// The help and about documents and the tips as the builder makes them: the source
// reader and the file through the game's reader, the translations' checks, and
// every line and page measured with the built fonts in every shipped language.
#include "tools/gen/HelpTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/LanguageTexts.h"
#include "frontend/HelpText.h"
#include "frontend/HelpTextFormat.h"
#include "gfx/Font.h"
#include "gfx/SpriteBank.h"
#include "tools/DataRegistry.h"
#include "tools/gen/LanguageContent.h"

namespace {

// The files of the generators the help pages and the tips are drawn with.
const std::map<std::string, std::vector<uint8_t>>& built() {
    // The generators run once, on the first call, and all tests share the result. The map is never
    // changed afterwards, so references into it stay valid for the whole run.
    static const std::map<std::string, std::vector<uint8_t>> files = [] {
        std::map<std::string, std::vector<uint8_t>> out;
        for (auto& [name, gen] : registeredGenerators()) {
            if (name != "glyphSheetFonts" && name != "frontEndSpriteFonts" &&
                name != "titleMenuBanks" && name != "languageFiles" && name != "helpDocuments")
                continue;
            DataSink sink;
            gen(sink);
            for (auto& f : sink.files()) out[f.path] = f.bytes;
        }
        return out;
    }();
    return files;
}

// A missing path fails the running test but still returns an empty vector, so callers always have
// a reference to read and the other checks go on.
const std::vector<uint8_t>& file(const std::string& path) {
    static const std::vector<uint8_t> none;
    auto it = built().find(path);
    EXPECT_NE(it, built().end()) << path;
    return it == built().end() ? none : it->second;
}

// The font gets no surface, because the tests here only ask it for text widths and heights.
std::unique_ptr<Font> glyphFont(const char* name) {
    auto f = std::make_unique<Font>(nullptr, nullptr, kFontSheet);
    const auto& sheet = file(std::string("fonts\\") + name + ".raw");
    const auto& chars = file(std::string("fonts\\") + name + ".string");
    f->loadFromBytes(sheet.data(), sheet.size(), chars.data(), chars.size());
    return f;
}

std::unique_ptr<SpriteBank> spriteFont(const char* path) {
    auto b = std::make_unique<SpriteBank>();
    const auto& bytes = file(path);
    b->loadFromBytes(bytes.data(), bytes.size());
    return b;
}

// Follows one small source through parsing, writing and reading back. Blank lines part the
// records, however many there are, while a single line break stays inside its record. The comment
// and the carriage return vanish, and the two UTF-8 bytes C3 A9 become the single byte E9.
TEST(HelpDocuments, SourceToFileToTheGamesReader) {
    std::vector<std::string> errors;
    const DocumentRecords records = parseDocumentSource(
        "# a comment\n\n%%Caf\xC3\xA9\n\nfirst line\nsecond line\n\n\n%N\n\n*Title\r\n", errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(records, (DocumentRecords{"%%Caf\xE9", "first line\nsecond line", "%N", "*Title"}));
    const std::vector<uint8_t> bytes = writeDocument(records);
    EXPECT_EQ(bytes.back(), 0);
    HelpText h;
    h.parse(bytes.data(), bytes.size());
    // Four records also give four lines, but not one each: the second record gives two and %N
    // gives none, leaving only a gap before the title.
    ASSERT_EQ(h.lines.size(), 4u);
    EXPECT_EQ(h.lines[0].text, "Caf\xE9");
    EXPECT_EQ(h.lines[2].text, "second line");
    EXPECT_EQ(h.lines[3].y, 66);  // after the gap
    EXPECT_TRUE(h.lines[3].isTitle);
    // Characters the fonts lack are refused, with their line.
    parseDocumentSource("ok\n\xE2\x82\xAC\xE2\x98\x83\n", errors);
    // The list was empty before this call, so the single entry belongs to the second source line,
    // although that line holds two foreign characters.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos);
}

// Checks the comparison on small made-up documents first, then builds the real ones. A translation
// may change the words but must keep the number of records, their leading markers and their key
// placeholders. In the lost-record case three records stand against four and %%Suite falls
// opposite %N, for an expected count of 2.
TEST(HelpDocuments, TranslationsKeepEnglishRecordsAndPages) {
    const DocumentRecords english = {"%P%Keys", "Go: [K1]", "%N", "%%Next"};
    struct Case {
        const char* name;
        DocumentRecords translation;
        size_t problems;
    } cases[] = {
        {"the same", {"%P%Touches", "Aller : [K1]", "%N", "%%Suite"}, 0},
        {"a record lost", {"%P%Touches", "Aller : [K1]", "%%Suite"}, 2},
        {"another marker", {"%%Touches", "Aller : [K1]", "%N", "%%Suite"}, 1},
        {"another key", {"%P%Touches", "Aller : [K2]", "%N", "%%Suite"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareDocuments(english, c.translation).size(), c.problems);
    }
    std::vector<DocumentFile> files;
    std::vector<std::string> errors;
    EXPECT_TRUE(buildDocuments(textSourceFolder(), files, errors))
        << ::testing::PrintToString(errors);
    // Two files for each language, the help and the about document.
    EXPECT_EQ(files.size(), 2 * shippedLanguageCodes().size());
}

// The fonts load through the member initializers, so the constructor body can then set the letter
// spacing. The spacing is part of every measured width, so a change here moves the limits the test
// really checks.
struct LanguageFonts {
    std::unique_ptr<Font> sub = glyphFont("submenufont");
    std::unique_ptr<Font> menu = glyphFont("menufont");
    std::unique_ptr<SpriteBank> bold = spriteFont("textures\\font_arial_12pt_outline_bold.bsp");
    LanguageFonts() {
        sub->letterSpacing = -1;
        menu->letterSpacing = 1;
    }
};

// The language is an index into kLanguageCodes, whose code completes the file name. A failed parse
// is reported without stopping the caller.
LanguageTexts textsOf(int language) {
    LanguageTexts t;
    EXPECT_TRUE(t.parse(file(std::string("Game\\lang") + kLanguageCodes[language] + ".txt")));
    t.language = language;
    return t;
}

// The default portrait bindings, as a new profile has them.
const uint32_t kBindings[16] = {0x200, 0x48, 0x20, 0x80, 0x104, 0x410, 0, 0x800, 0x1000, 0x80040};

constexpr int kWidest = 236;  // the screen less two pixels each side

// Lays out every portrait help page as rows on a 240 by 320 screen and checks each line against
// the width limit and the text window, rows 80 to 292. The about text is checked for width only,
// since it scrolls.
TEST(HelpDocuments, EveryLineFitsTheScreenAndEveryPageTheWindow) {
    LanguageFonts fonts;
    for (int language = 0; language < static_cast<int>(shippedLanguageCodes().size()); ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        const LanguageTexts texts = textsOf(language);
        const auto& helpFile = file(helpFileName(helpformat::kHelpBase, language));
        HelpText help;
        help.parse(helpFile.data(), helpFile.size());
        // Must come before any measuring, because the key names put in for the placeholders change
        // the width of their lines.
        help.putKeyNames(texts, kBindings);
        ASSERT_GE(help.shownPageCount, 8);
        for (int p = 0; p < help.pageCount; ++p) {
            // The limits below are those of the upright screen, so landscape pages are left out.
            if (help.pageKind[p] == kHelpPageLandscape) continue;
            // The end of a page is the start of the next, so pageStart needs one entry more than
            // there are pages.
            const int first = help.pageStart[p], end = help.pageStart[p + 1];
            ASSERT_GT(end, first);
            const int lastY = help.lines[end - 1].y;
            // Moves a short page down by 6/16 of the room it leaves. A last line at 202 leaves
            // none and y0 is 80; one at 42 leaves 160, so y0 is 80 + 60 = 140. A last line at 205
            // gives -18 / 16 = -1 and y0 is 79, above the window.
            const int y0 = 80 + ((320 - 118 - lastY) * 6) / 16;
            for (int i = first; i < end; ++i) {
                const TextLine& l = help.lines[i];
                SCOPED_TRACE(l.text);
                // measureText leaves its result in the bank's measuredWidth, so it has to run
                // before the width is read for a title.
                fonts.bold->measureText(l.text.c_str(), nullptr);
                const int width =
                    l.isTitle ? fonts.bold->measuredWidth : fonts.sub->textWidth(l.text.c_str());
                EXPECT_LE(width, kWidest);
                if (l.isTitle) {
                    EXPECT_LE(fonts.menu->textWidth(l.text.c_str()), kWidest);  // the boxed form
                }
                const int height =
                    l.isTitle ? fonts.bold->lineHeight() : fonts.sub->textHeight(l.text.c_str());
                EXPECT_GE(y0 + l.y, 80);
                EXPECT_LE(y0 + l.y + height, 320 - 28);
            }
        }
        const auto& aboutFile = file(helpFileName(helpformat::kAboutBase, language));
        AboutText about;
        about.parse(aboutFile.data(), aboutFile.size(), 320);
        // The bound is two screens of 320 rows times 256, which makes 163840.
        EXPECT_GT(about.scrollEnd, 2 * 320 * 256);  // long enough to scroll for a while
        for (const TextLine& l : about.lines) {
            SCOPED_TRACE(l.text);
            // Body lines are measured with the menu font here, not with the submenu font of the
            // help pages.
            fonts.bold->measureText(l.text.c_str(), nullptr);
            EXPECT_LE(l.isTitle ? fonts.bold->measuredWidth : fonts.menu->textWidth(l.text.c_str()),
                      kWidest);
        }
    }
}

// Each tip is a pair of texts, the title at 1480 + 2 * tip and the body at 1481 + 2 * tip, so the
// tenth pair is 1498 and 1499. The body is filled with key names, wrapped and then measured
// against the prompts at the bottom of the screen.
TEST(Tips, KeysOnlyThroughPlaceholdersAndEveryTipFitsItsPage) {
    auto body = spriteFont("textures\\font_arial_13pt.bsp");
    auto title = spriteFont("textures\\font_kenyan_coffee_14pt.bsp");
    auto pulse = spriteFont("textures\\font_arial_12pt_outline_bold.bsp");
    // Spacing is set once before the loop, since it enters into every wrap and measurement below.
    pulse->letterSpacing = -1;
    body->letterSpacing = 1;
    title->letterSpacing = -2;
    for (int language = 0; language < static_cast<int>(shippedLanguageCodes().size()); ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        const LanguageTexts texts = textsOf(language);
        // The version the background shows is the about page's.
        EXPECT_NE(std::strstr(texts.get(1573), kVersionText), nullptr);
        for (int tip = 0; tip < 10; ++tip) {
            SCOPED_TRACE(tip);
            std::string text = texts.get(1481 + 2 * tip);
            // No key named in words: the space bar and the soft keys have placeholders.
            for (int key : {222, 225, 226}) EXPECT_EQ(text.find(texts.get(key)), std::string::npos);
            // Texts 230 to 238 are the placeholders as they appear in a tip, each replaced by the
            // name of the key bound to action k. The search for spelled-out key names has to come
            // before this, because the names put in here could match it.
            for (int k = 0; k < 9; ++k)
                text = replaceAll(text, texts.get(230 + k), boundKeyName(texts, kBindings, k));
            std::string wrapped;
            body->wrapText(text.c_str(), wrapped, 240 - 5, false);
            // Measured again after wrapping, so that a single word too long to break still shows
            // up as too wide.
            body->measureText(wrapped.c_str(), nullptr);
            EXPECT_LE(body->measuredWidth, 240 - 5) << wrapped;
            // Above "Loading..." (centred 27 rows above the bottom) and the prompt that
            // takes its place (on the bottom rows).
            pulse->measureText(texts.get(623), nullptr);
            // The height is halved because the text is centred on row 293: 20 rows high, it starts
            // at 283. It must be read before the next measureText call overwrites it.
            const int loadingTop = 320 - 27 - (pulse->measuredHeight >> 1);
            pulse->measureText(texts.get(609), nullptr);
            const int promptTop = 320 - 2 - pulse->measuredHeight;
            // The body starts at row 194 and must end above the higher of the two texts. With tops
            // at 283 and 298 it may be 88 rows high, as 194 + 88 = 282 is still below 283.
            EXPECT_LT(194 + body->measuredHeight, std::min(loadingTop, promptTop)) << wrapped;
            title->measureText(texts.get(1480 + 2 * tip), nullptr);
            EXPECT_LE(title->measuredWidth, 240);
        }
    }
}

}  // namespace

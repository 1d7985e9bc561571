// The help and about documents read into lines and pages: markers, gaps, records,
// the page tables and their turning, key names and the limits.
#include "frontend/HelpText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LanguageTexts.h"
#include "tools/LanguageWriter.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

AboutText about(const std::string& s) {
    AboutText a;
    const auto b = bytesOf(s);
    a.parse(b.data(), b.size(), 320);
    return a;
}

HelpText help(const std::string& s) {
    HelpText h;
    const auto b = bytesOf(s);
    h.parse(b.data(), b.size());
    return h;
}

std::string describe(const std::vector<TextLine>& lines) {
    std::string out;
    for (const TextLine& l : lines)
        out += (l.isTitle ? "*" : "") + l.text + "@" + std::to_string(l.y) + " ";
    return out;
}

TEST(AboutText, RecordsMarkersAndGaps) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string file;
        std::string lines;
        int height;  // of the whole text, in pixels
    } cases[] = {
        {"one plain record without a NUL at the end", "Hello", "Hello@0 ", 12},
        {"a title, then plain lines", "*Title\0one\ntwo\0"s, "*Title@0 one@16 two@28 ", 40},
        {"%% makes titles too", "%%Cast\0"s, "*Cast@0 ", 16},
        {"markers only at a record's start", "a*b\0x%Ny\0%Pz\0"s, "a*b@0 x%Ny@12 %Pz@24 ", 36},
        {"the version whatever follows", "%Vanything\0"s, "1.0.6@0 ", 12},
        {"a gap ignores the rest of its record", "A\0%Nhidden\0B\0"s, "A@0 B@24 ", 36},
        {"a line feed at a record's end starts an empty line", "A\n\0B\0"s, "A@0 @12 B@24 ", 36},
        {"an empty record is one empty line", "\0X\0"s, "@0 X@12 ", 24},
        {"nothing", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AboutText a = about(c.file);
        EXPECT_EQ(describe(a.lines), c.lines);
        EXPECT_EQ(a.scrollEnd, (c.height + 320 - 108) * 256);
        EXPECT_EQ(a.scroll, 0);
    }
}

TEST(HelpText, PagesOfEveryKindAndTheirTurning) {
    using namespace std::string_literals;
    // Text before the first page marker belongs to no page.
    HelpText h = help("lost\0%%One\0a\nb\0%L%Wide\0w\0%P%Two\0%Nx\0c\0"s);
    EXPECT_EQ(h.pageCount, 3);
    EXPECT_EQ(h.shownPageCount, 2);
    EXPECT_EQ(describe(h.lines), "lost@0 *One@0 a@22 b@34 *Wide@0 w@22 *Two@0 c@32 ");
    EXPECT_EQ(h.pageKind[1], kHelpPageLandscape);
    // Page 1/2 shows its title and two lines.
    EXPECT_EQ(h.page, 0);
    EXPECT_EQ(h.firstLine(), 1);
    EXPECT_EQ(h.endLine(), 4);
    // Right: 2/2, past the landscape page; right again wraps to 1/2; left from 1/2 is 2/2.
    struct Turn {
        int step, page, number;
    } turns[] = {{1, 2, 1}, {1, 0, 0}, {-1, 2, 1}, {-1, 0, 0}, {0, 0, 0}};
    for (const Turn& t : turns) {
        h.turn(t.step);
        EXPECT_EQ(h.page, t.page);
        EXPECT_EQ(h.pageNumber, t.number);
    }
    // A text that starts on a hidden page opens on the first shown one.
    HelpText hidden = help("%L%W\0%%S\0"s);
    EXPECT_EQ(hidden.page, 1);
    EXPECT_EQ(hidden.pageNumber, 0);
}

TEST(HelpText, NothingToShowNeverLoops) {
    using namespace std::string_literals;
    for (const std::string& file : {"no marker at all"s, "%L%A\0%L%B\0"s, ""s}) {
        SCOPED_TRACE(file);
        HelpText h = help(file);
        EXPECT_FALSE(h.hasPageToShow());
        h.turn(1);
        h.turn(-1);
        EXPECT_EQ(h.page, 0);
        EXPECT_EQ(h.pageNumber, 0);
    }
    // A page marker with nothing after it is a page without lines.
    HelpText empty = help("%%"s);
    EXPECT_TRUE(empty.hasPageToShow());
    EXPECT_EQ(empty.firstLine(), empty.endLine());
}

TEST(HelpText, TheLimitsDropWhatLiesBeyond) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += "%%p" + std::to_string(i) + '\0';
    many += std::string(200, 'x');
    HelpText h = help(many);
    EXPECT_EQ(h.pageCount, kHelpMaxPages);
    EXPECT_EQ(h.shownPageCount, kHelpMaxPages);
    EXPECT_EQ(static_cast<int>(h.lines.size()), kTextMaxLines);
    EXPECT_EQ(h.pageStart[kHelpMaxPages], kTextMaxLines);
    // Lines past the last page join it.
    EXPECT_EQ(h.pageStart[kHelpMaxPages - 1], kHelpMaxPages - 1);
    for (int i = 0; i < kHelpMaxPages - 1; ++i) h.turn(1);
    EXPECT_EQ(h.page, kHelpMaxPages - 1);
    EXPECT_EQ(h.endLine() - h.firstLine(), kTextMaxLines - (kHelpMaxPages - 1));

    const AboutText a = about(many);
    EXPECT_EQ(static_cast<int>(a.lines.size()), kTextMaxLines);
    // A long help line is cut.
    HelpText longLine = help("%%" + std::string(300, 'y'));
    EXPECT_EQ(longLine.lines[0].text.size(), static_cast<size_t>(kHelpLineMaxChars));
}

// A language table with the placeholders, some key names and the no-key text.
LanguageTexts keyTexts() {
    TextSource src;
    for (int i = 0; i < kKeyPlaceholderCount; ++i)
        src[kTextKeyPlaceholderFirst + i] = "[K" + std::to_string(i) + "]";
    // Game keys 0..23 (the names of the codes no key gives share numbers with the placeholders).
    for (int k = 0; k < 24; ++k) src[203 + k] = "key" + std::to_string(k);
    src[kTextNoKey] = "none";
    LanguageTexts t;
    EXPECT_TRUE(t.parse(writeLanguageFile(textTable(src))));
    return t;
}

TEST(HelpText, KeyNamesFollowTheBindings) {
    using namespace std::string_literals;
    const LanguageTexts texts = keyTexts();
    uint32_t bindings[16] = {};
    bindings[0] = (1u << 9) | (1u << 3);  // the lowest key names the action
    bindings[1] = 1u << 12;
    HelpText h = help("%%Keys\0[K0] and [K0]\0[K1], [K6]\0"s);
    h.putKeyNames(texts, bindings);
    EXPECT_EQ(h.lines[1].text, "key3 and key3");
    EXPECT_EQ(h.lines[2].text, "key12, none");
    // Rebinding changes the name.
    bindings[1] = 1u << 22;
    HelpText again = help("%%[K1]"s);
    again.putKeyNames(texts, bindings);
    EXPECT_EQ(again.lines[0].text, "key22");
    // Names that make a line too long are cut at the limit.
    HelpText longer = help("%%" + std::string(119, 'z') + "[K1][K1]");
    longer.putKeyNames(texts, bindings);
    EXPECT_EQ(longer.lines[0].text.size(), static_cast<size_t>(kHelpLineMaxChars));
}

TEST(HelpText, FileNamesFollowTheLanguage) {
    EXPECT_EQ(helpFileName("game\\help", 1), "game\\helpfr.txt");
    EXPECT_EQ(helpFileName("game\\about", 3), "game\\aboutsp.txt");
    EXPECT_EQ(helpFileName("game\\help", 9), "game\\helpen.txt");
}

}  // namespace

// The readable text sources and the language files the builder makes of them.
#include "tools/LanguageWriter.h"

#include <gtest/gtest.h>

#include <set>

#include "app/LanguageTexts.h"
#include "tools/gen/LanguageContent.h"

namespace {

// Covers the text format end to end: UTF-8 goes in, one byte per character comes out. Comment
// lines, blank lines, a CRLF ending and a last line without a newline must all pass without an
// error.
TEST(TextSource, ParsesLinesAndConvertsToTheFontBytes) {
    std::vector<std::string> errors;
    // Literals such as "\xA7" "ais" are split because a hex escape takes every hex digit after it,
    // and the "a" would become part of the number.
    TextSource s = parseTextSource(
        "# a comment\n"
        "\n"
        "0\tCareer\n"
        "12\tFran\xC3\xA7" "ais\r\n"
        "13\tTwo\\nlines \\\\ one backslash\n"
        "14\tl\xE2\x80\x99" "audio \xC2\xBF\xC5\x93\n"
        "15\t\n"
        "1595\t&nbsp;",
        errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0], "Career");
    EXPECT_EQ(s[12], "Fran\xE7" "ais");
    EXPECT_EQ(s[13], "Two\nlines \\ one backslash");
    // U+2019 takes three bytes in UTF-8 and becomes 0x92, U+0153 takes two and becomes 0x9C, while
    // U+00BF keeps its own value 0xBF.
    EXPECT_EQ(s[14], "l\x92" "audio \xBF\x9C");
    EXPECT_EQ(s[15], "");
    EXPECT_EQ(s[1595], "&nbsp;");
    // The table is indexed by text number, so its size is the highest number plus one (1595 + 1)
    // and unused numbers hold empty texts.
    std::vector<std::string> table = textTable(s);
    ASSERT_EQ(table.size(), 1596u);
    EXPECT_EQ(table[1], "");
    EXPECT_EQ(table[1595], "&nbsp;");
}

TEST(TextSource, ReportsEveryBadLine) {
    // Valid UTF-8 is not enough: U+20AC and U+00AB decode well and are still refused by code
    // point, while a cut sequence is reported as bad UTF-8.
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"12 no tab", "expected"},
        {"x1\ttext", "expected"},
        {"\ttext", "expected"},
        {"123456\ttext", "expected"},
        {"5\tbad \\t escape", "escape"},
        {"5\teuro \xE2\x82\xAC", "U+20AC"},
        {"5\tquote \xC2\xAB", "U+00AB"},
        {"5\tcut \xC3", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        // The good first line proves that lines are counted from 1 and that it adds no error of
        // its own.
        parseTextSource(std::string("1\tfine\n") + c.line + "\n", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    parseTextSource("7\tone\n7\ttwo\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("twice"), std::string::npos);
}

TEST(TextSource, TranslationsMustMatchEnglish) {
    TextSource english = {{1, "a"}, {2, "b"}, {3, "c"}};
    // An empty translation counts as present; only a missing or extra number is a problem.
    EXPECT_TRUE(compareWithReference(english, {{1, "x"}, {2, "y"}, {3, ""}}).empty());
    std::vector<std::string> p = compareWithReference(english, {{1, "x"}, {4, "z"}});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], "text 2 is missing");
    EXPECT_EQ(p[1], "text 3 is missing");
    EXPECT_EQ(p[2], "text 4 is not in English");
}

// The shipped sources: five complete languages that the game's reader takes.
TEST(ShippedTexts, EveryLanguageBuildsAndReads) {
    std::vector<LanguageFileOut> files;
    std::vector<std::string> errors;
    ASSERT_TRUE(buildLanguageFiles(textSourceFolder(), files, errors))
        << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].path, "Game\\langen.txt");
    // The text numbers the game's code uses, a sample of every screen.
    const int used[] = {0,    3,    4,    11,   15,   19,   60,   63,   65,   70,   80,   82,
                        83,   115,  120,  126,  188,  189,  192,  203,  229,  230,  238,  289,
                        551,  553,  605,  608,  609,  622,  623,  627,  650,  681,  885,  890,
                        914,  922,  953,  1041, 1092, 1102, 1148, 1152, 1158, 1223, 1261, 1263,
                        1269, 1270, 1286, 1287, 1408, 1409, 1414, 1422, 1425, 1429, 1461, 1465,
                        1474, 1480, 1499, 1566, 1568, 1569, 1572, 1573, 1574, 1588, 1595, 1601, 1604};
    for (int l = 0; l < 5; ++l) {
        SCOPED_TRACE(files[l].path);
        LanguageTexts table;
        ASSERT_TRUE(table.parse(files[l].bytes));
        // parse gets nothing but the bytes, so the language index has to be set separately.
        table.language = l;
        for (int id : used) EXPECT_STRNE(table.get(id), "") << id;
        // The tips name the keys through the same placeholders in every language.
        for (int a = 0; a < 9; ++a) EXPECT_EQ(table.get(230 + a), "[K" + std::to_string(a) + "]");
    }
    LanguageTexts french;
    ASSERT_TRUE(french.parse(files[1].bytes));
    french.language = 1;
    EXPECT_EQ(formatMoney(french, 12000), "12 000 $");
    EXPECT_STREQ(french.get(12), "Fran\xE7" "ais");
}

TEST(LanguageFile, WriterLaysOutCountOffsetsAndTexts) {
    // The count takes 4 bytes and the two offsets 8, so "ab" starts at 12. With its closing zero
    // it fills 3 bytes, which puts the empty text at 15 as a lone zero.
    std::vector<uint8_t> b = writeLanguageFile({"ab", ""});
    std::vector<uint8_t> expected = {2, 0, 0, 0, 12, 0, 0, 0, 15, 0, 0, 0, 'a', 'b', 0, 0};
    EXPECT_EQ(b, expected);
}

}  // namespace

// Language files and the text tools: the reader against the builder's writer and
// against files whose count or offsets lie; number and money formats per language.
#include "app/LanguageTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/Game.h"
#include "core/Platform.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/LanguageWriter.h"

namespace {

// Uses the builder's own writer, so the reader is tested against the layout that the tool really
// produces.
std::vector<uint8_t> fileOf(const std::vector<std::string>& texts) { return writeLanguageFile(texts); }

// A table with the group separator of a language at its text number.
LanguageTexts withSeparator(int language, const std::string& separator) {
    // The table is just long enough for the separator to be its last text. All texts before it are
    // empty.
    std::vector<std::string> texts(kTextGroupSeparator + 1);
    texts[kTextGroupSeparator] = separator;
    LanguageTexts table;
    EXPECT_TRUE(table.parse(fileOf(texts)));
    // parse() sees only the bytes of the file, which do not say which language they hold. The
    // formatting rules depend on this index, so it is set separately.
    table.language = language;
    return table;
}

TEST(LanguageTexts, RoundTripAndTextsOutsideTheFile) {
    // Covers an empty text, a line break inside a text and bytes above 0x7F, all of which have to
    // come back unchanged.
    std::vector<std::string> texts = {"zero", "", "two\nlines", "\xE9t\xE9"};
    LanguageTexts table;
    ASSERT_TRUE(table.parse(fileOf(texts)));
    ASSERT_EQ(table.count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table.get(i), texts[i]) << i;
    // With four texts, 4 is the first number past the end. Numbers outside the table give an empty
    // string and not a null pointer, so callers can print the result directly.
    for (int id : {-1, 4, 1595, INT_MAX}) EXPECT_STREQ(table.get(id), "") << id;
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_STREQ(table.get(0), "");
}

TEST(LanguageTexts, BadFilesAreRefused) {
    // The count takes 4 bytes and each offset 4 more, so the first text starts at 4 + 2 * 4 = 12.
    // "a" and its NUL take 2 bytes, which puts "bc" at 14 and the end of the file at 17.
    std::vector<uint8_t> good = fileOf({"a", "bc"});  // N = 2, texts at 12 and 14
    // Overwrites one little-endian 32-bit value in a copy of the good file: the count at 0, the
    // first offset at 4, the second at 8.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the count", {2, 0, 0}},
        {"count beyond the file", patched(0, 3)},
        {"count of four thousand million", patched(0, 0xFFFFFFFFu)},
        {"offset past the end", patched(4, uint32_t(good.size()))},
        {"offset far past the end", patched(8, 0x7FFFFFFFu)},
        {"offset into the offset table", patched(8, 4)},
        {"offset into the count", patched(4, 0)},
        {"last text without its NUL", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageTexts table;
        // A good table is loaded first, so the checks below also show that a refused file clears
        // the old texts instead of leaving them in place.
        ASSERT_TRUE(table.parse(good));
        EXPECT_FALSE(table.parse(c.bytes));
        EXPECT_TRUE(table.empty());
        EXPECT_STREQ(table.get(0), "");
    }
    // A text may start at any byte of the text area, also inside another text.
    LanguageTexts shared;
    // The "b" is at 14, so offset 15 points at the "c" behind it and text 0 becomes the tail of
    // text 1.
    EXPECT_TRUE(shared.parse(patched(4, 15)));
    EXPECT_STREQ(shared.get(0), "c");
}

TEST(NumberFormat, EveryLanguage) {
    struct Case {
        // The language decides more than the separator. Languages 1 and 3 group only from five
        // digits on, so 9999 stays whole while 12000 is split. The place of the dollar sign, and
        // the space after a minus in 1 and 2, depend on it too.
        int language;
        const char* separator;
        // INT_MIN is tried because its magnitude, 2147483648, does not fit into int32_t, so simply
        // negating the value would overflow.
        int32_t value;
        const char* number;
        const char* money;
    } cases[] = {
        {0, ",", 1234567, "1,234,567", "$1,234,567"},
        {0, ",", 9999, "9,999", "$9,999"},
        {0, ",", 12000, "12,000", "$12,000"},
        {0, ",", -1500, "-1,500", "-$1,500"},
        {0, ",", 0, "0", "$0"},
        {0, ",", 1000, "1,000", "$1,000"},
        {0, ",", -5, "-5", "-$5"},
        {0, ",", INT_MIN, "-2,147,483,648", "-$2,147,483,648"},
        {0, ",", INT_MAX, "2,147,483,647", "$2,147,483,647"},
        {1, "&nbsp;", 1234567, "1 234 567", "1 234 567 $"},
        {1, "&nbsp;", 9999, "9999", "9999 $"},
        {1, "&nbsp;", 12000, "12 000", "12 000 $"},
        {1, "&nbsp;", -1500, "-1500", "- 1500 $"},
        {1, "&nbsp;", 0, "0", "0 $"},
        {1, "&nbsp;", INT_MIN, "-2 147 483 648", "- 2 147 483 648 $"},
        {2, ".", 1234567, "1.234.567", "1.234.567 $"},
        {2, ".", 9999, "9.999", "9.999 $"},
        {2, ".", 12000, "12.000", "12.000 $"},
        {2, ".", -1500, "-1.500", "- 1.500 $"},
        {2, ".", 0, "0", "0 $"},
        {2, ".", INT_MIN, "-2.147.483.648", "- 2.147.483.648 $"},
        {3, ".", 1234567, "1.234.567", "$1.234.567"},
        {3, ".", 9999, "9999", "$9999"},
        {3, ".", 12000, "12.000", "$12.000"},
        {3, ".", -1500, "-1500", "-$1500"},
        {3, ".", 5000, "5000", "$5000"},
        {3, ".", 0, "0", "$0"},
        {3, ".", INT_MIN, "-2.147.483.648", "-$2.147.483.648"},
        {4, ".", 1234567, "1.234.567", "1.234.567$"},
        {4, ".", 9999, "9.999", "9.999$"},
        {4, ".", 12000, "12.000", "12.000$"},
        {4, ".", -1500, "-1.500", "-1.500$"},
        {4, ".", 0, "0", "0$"},
        {4, ".", INT_MIN, "-2.147.483.648", "-2.147.483.648$"},
        {5, ",", 1234567, "1,234,567", "$1,234,567"},
        {6, ",", -1500, "-1,500", "-$1,500"},
        // A separator of several bytes, and a language index out of range (English).
        {0, "'", 1000000, "1'000'000", "$1'000'000"},
        {9, ",", 12000, "12,000", "$12,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ": " + std::to_string(c.value));
        LanguageTexts texts = withSeparator(c.language, c.separator);
        // The separator "&nbsp;" in a language file comes out as one space, not as the six
        // characters.
        EXPECT_EQ(formatNumber(texts, c.value), c.number);
        EXPECT_EQ(formatMoney(texts, c.value), c.money);
    }
}

TEST(NumberFormat, GameFormatsIntoFixedBuffers) {
    TestDataFolder data(TestDataFolder::kEmpty);
    AppContext::destroy();
    gPlatform = Platform();
    Game* game = new Game(gPlatform);
    game->texts = withSeparator(2, ".");
    char wide[32], narrow[6];
    EXPECT_STREQ(game->formatMoney(wide, -1500), "- 1.500 $");
    EXPECT_STREQ(game->formatNumber(narrow, INT_MIN), "-2.14");  // cut, never overrun
    EXPECT_EQ(game->formatNumber(1234567), "1.234.567");
    AppContext::destroy();
}

TEST(KeyNames, PopKeyNameListsEveryKeyOfAMask) {
    // The key names start at text 203, so the 30 of them end at 232 and fit into the 240 texts.
    std::vector<std::string> texts(240);
    for (int k = 0; k < 30; ++k) texts[kTextKeyNameFirst + k] = "key" + std::to_string(k);
    LanguageTexts table;
    ASSERT_TRUE(table.parse(fileOf(texts)));
    // Each call takes the lowest set bit that has a name, clears it in the mask and returns the
    // name. A caller can loop until null: here bit 3 comes first, then bit 9, then the end.
    uint32_t mask = (1u << 3) | (1u << 9);
    EXPECT_STREQ(popKeyName(mask, table), "key3");  // text 206
    EXPECT_STREQ(popKeyName(mask, table), "key9");  // text 212
    EXPECT_EQ(popKeyName(mask, table), nullptr);
    EXPECT_EQ(mask, 0u);
    // Bits 30 and 31 name no key and stay set.
    mask = 0xC0000000u | (1u << 29);
    EXPECT_STREQ(popKeyName(mask, table), "key29");
    EXPECT_EQ(popKeyName(mask, table), nullptr);
    EXPECT_EQ(mask, 0xC0000000u);
    // Without a Game there are no texts to name a key with.
    AppContext::destroy();
    mask = 1u << 5;
    // The result is an empty string and not null, since null means that no key is left in the
    // mask.
    EXPECT_STREQ(popKeyName(mask), "");
    EXPECT_STREQ(getText(5), "");
}

TEST(ReplaceAll, Cases) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"xab", "ab", "abab", "xabab"},  // replacements are not scanned again
        {"[K1] and [K1]", "[K1]", "Up", "Up and Up"},
        {"aaa", "aa", "b", "ba"},  // left to right, behind the replaced occurrence
        {"no match", "zz", "y", "no match"},
        {"abc", "abc", "", ""},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},  // an empty search changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(replaceAll(c.text, c.find, c.replacement), c.result);
        char out[500];
        // The form that writes into a buffer has to give the same result as the one that returns a
        // string.
        EXPECT_STREQ(replaceAll(out, c.text, c.find, c.replacement), c.result);
    }
    // Growing past the buffer: cut and terminated.
    char small[8];
    // Filling the buffer with a letter makes a missing terminator show. The full result
    // "long-long-long" is cut to 7 characters, and the NUL takes the eighth byte.
    std::memset(small, 'z', sizeof small);
    EXPECT_STREQ(replaceAll(small, "a-a-a", "a", "long"), "long-lo");
    // The output may be the text itself.
    char inPlace[64] = "press [K0]";
    // The result has 11 characters and the text only 10, so writing it directly over the text
    // would destroy input that is still to be read.
    EXPECT_STREQ(replaceAll(inPlace, inPlace, "[K0]", "Space"), "press Space");
}

// The Game's language comes from the archives; a missing or bad language falls
// back to English, texts and number format alike.
class LanguageLoad : public ArchiveTestFolder {
protected:
    // Writes the whole archive anew, so a second call in the same test replaces the languages of
    // the first.
    void putLanguages(const std::vector<BarInput>& entries) { put("main.bar", writeBar(entries)); }
    // The first text tells which file was loaded, and the separator shows whether the number
    // format came with it.
    static BarInput language(const char* code, const std::string& first, const std::string& separator) {
        std::vector<std::string> texts(kTextGroupSeparator + 1);
        texts[0] = first;
        texts[kTextGroupSeparator] = separator;
        return {std::string("Game\\lang") + code + ".txt", writeLanguageFile(texts)};
    }
};

TEST_F(LanguageLoad, LoadsTheChosenLanguage) {
    putLanguages({language("en", "Career", ","), language("de", "Karriere", ".")});
    LanguageTexts table;
    ASSERT_TRUE(loadLanguage(2, table));
    EXPECT_STREQ(table.get(0), "Karriere");
    EXPECT_EQ(formatMoney(table, 1500), "1.500 $");
    // Loading again replaces the table.
    ASSERT_TRUE(loadLanguage(0, table));
    EXPECT_STREQ(table.get(0), "Career");
    EXPECT_EQ(formatMoney(table, 1500), "$1,500");
}

TEST_F(LanguageLoad, MissingOrBadLanguagesFallBackToEnglish) {
    BarInput badFrench = language("fr", "Carriere", "&nbsp;");
    // Index 1 therefore finds a file that the reader refuses, while the other indexes in the loop
    // find none. Both ways have to end at English, and loadLanguage still returns true.
    badFrench.bytes.resize(badFrench.bytes.size() - 1);  // the last text loses its NUL
    // The English entry is stored with capital letters here and in small ones elsewhere, so the
    // lookup has to ignore case.
    putLanguages({language("EN", "Career", ","), badFrench});
    for (int l : {1, 3, 5, 6, 7, -1}) {
        SCOPED_TRACE(l);
        LanguageTexts table;
        ASSERT_TRUE(loadLanguage(l, table));
        EXPECT_STREQ(table.get(0), "Career");
        // The index has to change along with the texts. If it stayed at the requested language,
        // English texts would be combined with that language's number rules.
        EXPECT_EQ(table.language, kLanguageEnglish);
        EXPECT_EQ(formatNumber(table, 12000), "12,000");
    }
    // With no English file either there is nothing to fall back to, so the load fails and the
    // table stays empty.
    putLanguages({});
    LanguageTexts none;
    EXPECT_FALSE(loadLanguage(0, none));
    EXPECT_TRUE(none.empty());
    EXPECT_STREQ(none.get(0), "");
}

TEST_F(LanguageLoad, GetTextReadsTheGamesTable) {
    putLanguages({language("en", "Career", ",")});
    AppContext::destroy();
    gPlatform = Platform();
    Game* game = new Game(gPlatform);
    // Fills the Game's own table. getText() takes no table and finds this one through the current
    // Game, for which creating the Game is enough: gPlatform.game is not set here.
    ASSERT_TRUE(loadLanguage(0, game->texts));
    EXPECT_STREQ(getText(0), "Career");
    // Text 1 exists but is empty and 100000 lies past the end; a caller cannot tell the two apart.
    EXPECT_STREQ(getText(1), "");
    EXPECT_STREQ(getText(100000), "");
    AppContext::destroy();
}

}  // namespace

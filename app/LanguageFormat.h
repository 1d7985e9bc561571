#pragma once
// Layout of the language files "Game\lang" + code + ".txt", shared by the game's
// reader (app/LanguageTexts.cpp) and the data builder's writer
// (tools/LanguageWriter.cpp):
//   0       u32 N, the number of texts
//   4       N x u32: offset of text i from the start of the file
//   4 + 4N  the texts, 8-bit (Windows-1252) strings, each ending with a NUL
#include <cstddef>
#include <cstdint>

constexpr const char* kLanguagePathPrefix = "Game\\lang";
constexpr const char* kLanguagePathSuffix = ".txt";
constexpr size_t kLanguageHeaderSize = 4;
constexpr size_t kLanguageOffsetSize = 4;

// Languages by the profile's language index.
constexpr int kLanguageCount = 7;
constexpr const char* kLanguageCodes[kLanguageCount] = {"en", "fr", "de", "sp", "it", "chs", "cht"};
constexpr int kLanguageEnglish = 0;

// Per-language number and money format.
struct NumberFormat {
    bool currencyAfter;     // "$" after the number
    bool spaceAroundSign;   // a space between "$" (and "-") and the number
    int32_t groupingFrom;   // smallest value written with group separators
};
constexpr NumberFormat kNumberFormats[kLanguageCount] = {
    {false, false, 1000},  // en
    {true, true, 10000},   // fr
    {true, true, 1000},    // de
    {false, false, 10000}, // sp
    {true, false, 1000},   // it
    {false, false, 1000},  // chs
    {false, false, 1000},  // cht
};

// Text numbers the text tools themselves use.
constexpr int kTextKeyNameFirst = 203;  // 203 + k names game key k
constexpr int kKeyNameCount = 30;
constexpr int kTextGroupSeparator = 1595;
// The group separator text that stands for a single space.
constexpr const char* kSeparatorSpaceMarker = "&nbsp;";

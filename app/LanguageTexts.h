#pragma once
// The interface texts of one language and the small text tools the screens share:
// number and money formats, key names and placeholder substitution.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/LanguageFormat.h"
#include "core/ByteReader.h"

// The loaded language file. Texts are kept as offsets into the file's own bytes,
// each checked to end inside them; a text number the file does not hold reads as "".
class LanguageTexts {
public:
    // Takes a whole language file; false (and the table left empty) when its count or
    // any offset does not fit the bytes or a text has no NUL before the end.
    bool parse(std::vector<uint8_t> bytes);
    void clear();

    const char* get(int id) const;
    int count() const { return static_cast<int>(offsets_.size()); }
    bool empty() const { return offsets_.empty(); }

    // The language whose texts are loaded (it also picks the number format).
    int language = kLanguageEnglish;

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> offsets_;
};

// Loads "Game\lang" + code + ".txt" into table, replacing what it held. False when
// the file is missing or bad; the table is then empty.
bool loadLanguageFile(const char* code, LanguageTexts& table);
// Loads the file of a language index (0..6); a language whose file is missing or
// bad falls back to English. False when not even English could be loaded.
bool loadLanguage(int language, LanguageTexts& table);

// Text i of the Game's table ("" without a Game, or for a number the file lacks).
const char* getText(int id);

// Decimal form with the language's group separator (text 1595).
std::string formatNumber(const LanguageTexts& texts, int32_t value);
// An amount of money: sign, "$" and spacing after the language.
std::string formatMoney(const LanguageTexts& texts, int32_t value);

// Finds the lowest of bits 0..29 set in mask, clears it and returns the name of that
// key (text 203 + k); null when none of those bits is set.
const char* popKeyName(uint32_t& mask, const LanguageTexts& texts);
const char* popKeyName(uint32_t& mask);  // with the Game's texts

// text with every occurrence of find replaced, left to right; a replacement is not
// scanned again. An empty find changes nothing.
std::string replaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement);
// The same into a caller's buffer of outSize bytes (at least 1), cut to fit and
// always NUL-terminated. Returns out.
char* replaceAll(char* out, size_t outSize, const char* text, const char* find,
                 const char* replacement);
template <size_t N>
char* replaceAll(char (&out)[N], const char* text, const char* find, const char* replacement) {
    return replaceAll(out, N, text, find, replacement);
}

// Copies s into a buffer of outSize bytes (at least 1), cut to fit, NUL-terminated.
char* copyText(char* out, size_t outSize, const std::string& s);

#pragma once
// Writer of the language files (layout in app/LanguageFormat.h), the twin of the
// game's reader in app/LanguageTexts.cpp, and the reader of the readable text
// sources the data builder makes them from.
//
// A text source is UTF-8, one text per line: the text number, a TAB, the text.
// Empty lines and lines starting with '#' are skipped. In a text, "\n" stands for a
// line break and "\\" for a backslash. Every character must be one the game's fonts
// draw (printable ASCII, the Latin-1 letters and a few signs); it is stored as its
// Windows-1252 byte.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using TextSource = std::map<int, std::string>;  // text number -> 8-bit text

// The language file of texts (index = text number).
std::vector<uint8_t> writeLanguageFile(const std::vector<std::string>& texts);

// Parses a text source; every problem is appended to errors as "line N: why".
TextSource parseTextSource(const std::string& utf8, std::vector<std::string>& errors);

// The texts of a source by number, numbers it does not hold empty.
std::vector<std::string> textTable(const TextSource& source);

// What a translation lacks or has beyond the reference (English): one line each.
std::vector<std::string> compareWithReference(const TextSource& reference,
                                              const TextSource& translation);

// The Windows-1252 byte of a code point the fonts draw, or -1.
int fontByteOf(uint32_t codePoint);
// UTF-8 text (no escapes) as those bytes; false, with why, on malformed UTF-8 or a
// character the fonts do not draw.
bool fontBytesOf(const std::string& utf8, std::string& out, std::string& why);

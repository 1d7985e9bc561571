/*
 * Converts readable UTF-8 text sources into the game's one-byte texts and packs them into a
 * language file. parseTextSource splits lines, resolves escapes and maps characters through
 * fontByteOf; textTable spreads the numbered texts into a table without gaps, the form
 * writeLanguageFile takes. Bad lines are reported and left out while parsing goes on, so a result
 * can be partial and the errors list must be looked at before it is used.
 */
#include "tools/LanguageWriter.h"

#include <cstdio>

#include "app/LanguageFormat.h"
#include "core/ByteReader.h"

std::vector<uint8_t> writeLanguageFile(const std::vector<std::string>& texts) {
    ByteWriter out;
    out.u32(static_cast<uint32_t>(texts.size()));
    // Offsets start after the header and the offset table, and each text takes one byte more than
    // its length: for "A" and "BC" the second offset is the first plus 2.
    size_t offset = kLanguageHeaderSize + kLanguageOffsetSize * texts.size();
    for (const std::string& t : texts) {
        out.u32(static_cast<uint32_t>(offset));
        offset += t.size() + 1;
    }
    for (const std::string& t : texts) out.cString(t);
    return out.bytes();
}

int fontByteOf(uint32_t c) {
    if (c == '\n') return '\n';
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    // These code points have the same value in Windows-1252.
    if (c >= 0xC0 && c <= 0xFF) return static_cast<int>(c);
    switch (c) {
        case 0xA1:  // inverted exclamation mark
        case 0xA9:  // copyright sign
        case 0xB0:  // degree sign
        case 0xBA:  // masculine ordinal
        case 0xBF:  // inverted question mark
            return static_cast<int>(c);
        case 0x152: return 0x8C;   // OE ligature
        case 0x153: return 0x9C;   // oe ligature
        case 0x2019: return 0x92;  // right single quotation mark
        case 0x2122: return 0x99;  // trade mark sign
        default: return -1;
    }
}

namespace {

// Decodes one UTF-8 sequence at s[i]; false on a malformed one.
bool decodeUtf8(const std::string& s, size_t& i, uint32_t& c) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow; -1 marks one that cannot start a sequence.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return false;
    // The mask keeps the lead byte's own bits: 5, 4 or 3 of them for 1, 2 or 3 following bytes. C3
    // A9 gives 3 << 6 | 0x29 = 0xE9.
    c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) return false;
        c = (c << 6) | (n & 0x3F);
    }
    // The position moves only on success.
    i += extra + 1;
    return true;
}

bool convertText(const std::string& utf8, std::string& out, std::string& why) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\\') {
            // A backslash at the very end yields 0 here and so fails as an unknown escape.
            char next = i + 1 < utf8.size() ? utf8[i + 1] : 0;
            if (next == 'n') out += '\n';
            else if (next == '\\') out += '\\';
            else return why = "unknown escape", false;
            i += 2;
            continue;
        }
        uint32_t c = 0;
        if (!decodeUtf8(utf8, i, c)) return why = "malformed UTF-8", false;
        // fontByteOf accepts a line break, but here one may come only from the escape.
        int byte = c == '\n' ? -1 : fontByteOf(c);
        if (byte < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
            return why = std::string("character ") + hex + " is not in the fonts", false;
        }
        out += static_cast<char>(byte);
    }
    return true;
}

}  // namespace

// Unlike in convertText, a backslash is an ordinary character here, and a line break is refused.
bool fontBytesOf(const std::string& utf8, std::string& out, std::string& why) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        if (!decodeUtf8(utf8, i, c)) return why = "malformed UTF-8", false;
        const int byte = c == '\n' ? -1 : fontByteOf(c);
        if (byte < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
            return why = std::string("character ") + hex + " is not in the fonts", false;
        }
        out += static_cast<char>(byte);
    }
    return true;
}

TextSource parseTextSource(const std::string& utf8, std::vector<std::string>& errors) {
    TextSource texts;
    int line = 0;
    for (size_t start = 0; start < utf8.size();) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string text = utf8.substr(start, end - start);
        start = end + 1;
        ++line;
        // Accepts CR LF line ends, whose CR would otherwise fail as a character outside the fonts.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            errors.push_back("line " + std::to_string(line) + ": " + why);
        };
        size_t tab = text.find('\t');
        std::string number = text.substr(0, tab);
        // At most five digits keep std::stoi from overflowing and textTable's size at 100000 or
        // less.
        bool digits = !number.empty() && number.size() <= 5 &&
                      number.find_first_not_of("0123456789") == std::string::npos;
        if (tab == std::string::npos || !digits) {
            fail("expected a text number, a TAB and the text");
            continue;
        }
        std::string converted, why;
        // For a repeated number emplace keeps the first text; the later one is only reported.
        if (!convertText(text.substr(tab + 1), converted, why))
            fail(why);
        else if (!texts.emplace(std::stoi(number), converted).second)
            fail("text " + number + " given twice");
    }
    return texts;
}

std::vector<std::string> textTable(const TextSource& source) {
    // The map is sorted, so its last key sets the size: numbers 0 and 3 make four entries, with 1
    // and 2 empty.
    std::vector<std::string> table(source.empty() ? 0 : source.rbegin()->first + 1);
    for (const auto& [id, text] : source) table[id] = text;
    return table;
}

std::vector<std::string> compareWithReference(const TextSource& reference,
                                              const TextSource& translation) {
    std::vector<std::string> problems;
    for (const auto& entry : reference)
        if (!translation.count(entry.first))
            problems.push_back("text " + std::to_string(entry.first) + " is missing");
    for (const auto& entry : translation)
        if (!reference.count(entry.first))
            problems.push_back("text " + std::to_string(entry.first) + " is not in English");
    return problems;
}

/*
 * Loads one language's texts, hands them out by number and formats numbers, money, key names and
 * placeholders with them. loadLanguage picks the file and falls back to English, loadLanguageFile
 * reads it, and parse checks the whole offset table before keeping anything, so that get can
 * return bare pointers into the stored bytes. The table's language index then selects the number
 * format, while the group separator is itself one of the texts. The free functions without a table
 * argument go through the Game and still work when there is none.
 */
#include "app/LanguageTexts.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/DataFiles.h"

bool LanguageTexts::parse(std::vector<uint8_t> bytes) {
    clear();
    ByteReader in(bytes);
    uint32_t n = in.u32();
    if (!in.ok()) return false;
    // The offset table must fit in what follows the count (64-bit: no wrap).
    uint64_t tableEnd = kLanguageHeaderSize + uint64_t(n) * kLanguageOffsetSize;
    // Checked before the vector is allocated, so a corrupt count cannot ask for more than the
    // file's own size. For three texts the table ends at 4 + 3 * 4 = 16, and 16 is also the lowest
    // offset accepted below.
    if (tableEnd > bytes.size()) return false;
    std::vector<uint32_t> offsets(n);
    for (uint32_t& offset : offsets) {
        offset = in.u32();
        // Every text lies after the table and ends with a NUL inside the file.
        if (offset < tableEnd || offset >= bytes.size()) return false;
        // get hands out a plain C string with no length, so a text without a NUL would be read
        // past the end of the bytes.
        if (!std::memchr(bytes.data() + offset, 0, bytes.size() - offset)) return false;
    }
    // The members are filled only after every offset has passed; an earlier return leaves the
    // table as empty as clear made it.
    bytes_ = std::move(bytes);
    offsets_ = std::move(offsets);
    return true;
}

void LanguageTexts::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    offsets_.clear();
    offsets_.shrink_to_fit();
}

// The pointer leads into bytes_, so it is valid only until the next parse or clear; a caller that
// keeps a text across a language change must copy it.
const char* LanguageTexts::get(int id) const {
    if (id < 0 || id >= count()) return "";
    return reinterpret_cast<const char*>(bytes_.data() + offsets_[id]);
}

bool loadLanguageFile(const char* code, LanguageTexts& table) {
    table.clear();
    std::string path = std::string(kLanguagePathPrefix) + code + kLanguagePathSuffix;
    std::unique_ptr<Stream> stream(openStream(path.c_str(), kOpenDataFile));
    if (!stream || !stream->loadIntoMemory()) return false;
    ByteReader in = stream->contentReader();
    if (!in.ok() || in.size() == 0) return false;
    return table.parse(std::vector<uint8_t>(in.data(), in.data() + in.size()));
}

// True does not mean the requested language was loaded. With index 3 and no usable "sp" file,
// English is tried and true is returned; only table.language tells which one is in place. A failed
// English file is not tried a second time.
bool loadLanguage(int language, LanguageTexts& table) {
    if (language >= 0 && language < kLanguageCount &&
        loadLanguageFile(kLanguageCodes[language], table)) {
        table.language = language;
        return true;
    }
    // Texts and formats go together: the fallback is wholly English.
    table.language = kLanguageEnglish;
    if (language == kLanguageEnglish) return false;
    return loadLanguageFile(kLanguageCodes[kLanguageEnglish], table);
}

const char* getText(int id) {
    Game* game = static_cast<Game*>(AppContext::existingService(kSlotGame));
    return game ? game->texts.get(id) : "";
}

namespace {

const NumberFormat& numberFormatOf(const LanguageTexts& texts) {
    int l = texts.language;
    return kNumberFormats[l >= 0 && l < kLanguageCount ? l : kLanguageEnglish];
}

// If the file lacks the separator text, get gives "" and the digit groups simply run together.
std::string groupSeparator(const LanguageTexts& texts) {
    const char* s = texts.get(kTextGroupSeparator);
    return std::strcmp(s, kSeparatorSpaceMarker) == 0 ? " " : s;
}

// The magnitude as unsigned, so the most negative value needs no special case.
uint32_t magnitude(int32_t value) {
    // For -2147483648 the unsigned subtraction gives 2147483648, a value that negating the int32_t
    // could not represent.
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// The threshold depends on the language: 1234 is grouped in English but stays "1234" in French,
// which groups from 10000.
std::string formatMagnitude(const LanguageTexts& texts, uint32_t v) {
    if (v < static_cast<uint32_t>(numberFormatOf(texts).groupingFrom)) return std::to_string(v);
    std::string out;
    std::string separator = groupSeparator(texts);
    bool first = true;
    for (uint32_t d : {1000000000u, 1000000u, 1000u, 1u}) {
        uint32_t q = v / d;
        v %= d;
        if (first) {
            // Leading empty groups are skipped, later ones are padded: 1000005 skips the billions,
            // then gives "1", "000" and "005". The result cannot be empty, because every threshold
            // is at least 1000 and some group is therefore non-zero.
            if (q == 0) continue;
            out += std::to_string(q);
            first = false;
        } else {
            char group[12];
            std::snprintf(group, sizeof group, "%03u", q);
            out += separator;
            out += group;
        }
    }
    return out;
}

}  // namespace

std::string formatNumber(const LanguageTexts& texts, int32_t value) {
    std::string out = value < 0 ? "-" : "";
    return out + formatMagnitude(texts, magnitude(value));
}

// The sign stands first in every layout. -1500 becomes "- 1500 $" in French; in English it becomes
// "-$1,500" if the separator text is a comma.
std::string formatMoney(const LanguageTexts& texts, int32_t value) {
    const NumberFormat& f = numberFormatOf(texts);
    std::string out;
    if (value < 0) {
        out += '-';
        if (f.spaceAroundSign) out += ' ';
    }
    if (!f.currencyAfter) {
        out += '$';
        if (f.spaceAroundSign) out += ' ';
    }
    out += formatMagnitude(texts, magnitude(value));
    if (f.currencyAfter) {
        if (f.spaceAroundSign) out += ' ';
        out += '$';
    }
    return out;
}

// Meant to be called until it returns null. A mask of 0x48 has bits 3 and 6 set: the first call
// returns text 206 and leaves 0x40, the second returns text 209 and leaves 0. A key whose text is
// missing yields "", not null, so it does not end such a loop.
const char* popKeyName(uint32_t& mask, const LanguageTexts& texts) {
    for (int k = 0; k < kKeyNameCount; ++k) {
        if (mask & (1u << k)) {
            mask &= ~(1u << k);
            return texts.get(kTextKeyNameFirst + k);
        }
    }
    return nullptr;
}

const char* popKeyName(uint32_t& mask) {
    static const LanguageTexts none;
    Game* game = static_cast<Game*>(AppContext::existingService(kSlotGame));
    return popKeyName(mask, game ? game->texts : none);
}

std::string replaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement) {
    // An empty find would match at every position without moving from forward, and the loop would
    // never end.
    if (find.empty()) return text;
    std::string out;
    size_t from = 0;
    // The search resumes behind each match in the source text, so matches do not overlap:
    // replacing "aa" by "b" in "aaa" gives "ba".
    for (size_t at; (at = text.find(find, from)) != std::string::npos; from = at + find.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}

char* copyText(char* out, size_t outSize, const std::string& s) {
    if (!out || outSize == 0) return out;
    size_t n = s.size() < outSize - 1 ? s.size() : outSize - 1;
    std::memcpy(out, s.data(), n);
    out[n] = 0;
    return out;
}

// Null strings count as empty. The full result is built in a separate string before out is
// written, so text may point into out itself.
char* replaceAll(char* out, size_t outSize, const char* text, const char* find,
                 const char* replacement) {
    return copyText(out, outSize,
                    replaceAll(text ? text : "", find ? find : "", replacement ? replacement : ""));
}

#include "frontend/HelpText.h"

#include <algorithm>
#include <cstring>

#include "app/LanguageFormat.h"
#include "app/LanguageTexts.h"
#include "frontend/HelpTextFormat.h"

namespace {

// One record of the file: [begin, end), without its NUL.
struct Record {
    const char* begin;
    const char* end;
    bool startsWith(const char* marker) const {
        const size_t n = std::strlen(marker);
        return static_cast<size_t>(end - begin) >= n && std::memcmp(begin, marker, n) == 0;
    }
    // Skips the marker when the record starts with it.
    bool take(const char* marker) {
        if (!startsWith(marker)) return false;
        begin += std::strlen(marker);
        return true;
    }
};

// Calls f for each record; the end of the data ends the last one, and data that
// ends with a NUL has no empty record after it.
template <typename F>
void forEachRecord(const uint8_t* data, size_t size, F f) {
    if (!data) return;
    const char* p = reinterpret_cast<const char*>(data);
    const char* const stop = p + size;
    while (p < stop) {
        const void* nul = std::memchr(p, helpformat::kRecordEnd, static_cast<size_t>(stop - p));
        const char* end = nul ? static_cast<const char*>(nul) : stop;
        f(Record{p, end});
        p = end + 1;
    }
}

// Calls f for each line of [begin, end): a line feed ends a line, and a line feed
// at the very end starts one more, empty line.
template <typename F>
void forEachLine(const char* begin, const char* end, F f) {
    for (;;) {
        const void* lf = std::memchr(begin, helpformat::kLineEnd, static_cast<size_t>(end - begin));
        const char* stop = lf ? static_cast<const char*>(lf) : end;
        f(begin, stop);
        if (!lf) return;
        begin = stop + 1;
    }
}

}  // namespace

std::string helpFileName(const char* base, int language) {
    if (language < 0 || language >= kLanguageCount) language = kLanguageEnglish;
    return std::string(base) + kLanguageCodes[language] + helpformat::kSuffix;
}

void AboutText::parse(const uint8_t* data, size_t size, int height) {
    lines.clear();
    lines.reserve(kTextMaxLines);
    scroll = 0;
    int32_t y = 0;
    forEachRecord(data, size, [&](Record r) {
        if (r.startsWith(helpformat::kGap)) {
            y += 12;
            return;
        }
        if (r.startsWith(helpformat::kVersion)) {
            if (lines.size() >= kTextMaxLines) return;
            lines.push_back({kVersionText, 0, y});
            y += 12;
            return;
        }
        const int32_t title = r.take(helpformat::kTitle) || r.take(helpformat::kPage) ? 1 : 0;
        forEachLine(r.begin, r.end, [&](const char* b, const char* e) {
            // Lines past the limit are dropped, and take no room.
            if (lines.size() >= kTextMaxLines) return;
            lines.push_back({std::string(b, e), title, y});
            y += title ? 16 : 12;
        });
    });
    // The text enters at the window's bottom and leaves it wholly at the top.
    scrollEnd = (y + height - 108) * 256;
}

void HelpText::parse(const uint8_t* data, size_t size) {
    lines.clear();
    lines.reserve(kTextMaxLines);
    page = pageNumber = pageCount = shownPageCount = 0;
    std::memset(pageStart, 0, sizeof pageStart);
    std::memset(pageKind, 0, sizeof pageKind);
    int32_t y = 0;
    forEachRecord(data, size, [&](Record r) {
        if (r.startsWith(helpformat::kGap)) {
            y += 10;
            return;
        }
        int32_t title = 0;
        int kind = -1;
        if (r.take(helpformat::kPage))
            kind = kHelpPageAll;
        else if (r.take(helpformat::kPortrait))
            kind = kHelpPagePortrait;
        else if (r.take(helpformat::kLandscape))
            kind = kHelpPageLandscape;
        else if (r.take(helpformat::kTitle))
            title = 1;
        if (kind >= 0) {
            title = 1;
            // Past the last page, a marker starts nothing: its lines join the last page.
            if (pageCount < kHelpMaxPages) {
                pageStart[pageCount] = static_cast<int32_t>(lines.size());
                pageKind[pageCount] = kind;
                ++pageCount;
                if (kind != kHelpPageLandscape) ++shownPageCount;
                y = 0;
            }
        }
        if (r.begin == r.end) return;
        forEachLine(r.begin, r.end, [&](const char* b, const char* e) {
            if (lines.size() >= kTextMaxLines) return;
            const size_t n = std::min<size_t>(static_cast<size_t>(e - b), kHelpLineMaxChars);
            lines.push_back({std::string(b, n), title, y});
            y += 12;
        });
        y += 10;
    });
    pageStart[pageCount] = static_cast<int32_t>(lines.size());
    page = pageNumber = 0;
    turn(0);
}

std::string boundKeyName(const LanguageTexts& texts, const uint32_t* bindings, int action) {
    uint32_t mask = bindings ? bindings[action] : 0;
    const char* name = popKeyName(mask, texts);
    return name ? name : texts.get(kTextNoKey);
}

void HelpText::putKeyNames(const LanguageTexts& texts, const uint32_t* bindings) {
    for (int i = 0; i < kKeyPlaceholderCount; ++i) {
        const std::string placeholder = texts.get(kTextKeyPlaceholderFirst + i);
        if (placeholder.empty()) continue;
        const std::string name = boundKeyName(texts, bindings, i);
        for (TextLine& line : lines) {
            line.text = replaceAll(line.text, placeholder, name);
            if (line.text.size() > kHelpLineMaxChars) line.text.resize(kHelpLineMaxChars);
        }
    }
}

void HelpText::turn(int step) {
    // With no page to show there is nothing to turn to (and a search would not end).
    if (!hasPageToShow()) return;
    auto hidden = [&] { return pageKind[page] == kHelpPageLandscape; };
    while (hidden()) page = (page + 1) % pageCount;
    for (int s = 0; s < step; ++s) {
        do page = (page + 1) % pageCount;
        while (hidden());
        pageNumber = (pageNumber + 1) % shownPageCount;
    }
    for (int s = 0; s < -step; ++s) {
        do page = (page + pageCount - 1) % pageCount;
        while (hidden());
        pageNumber = (pageNumber + shownPageCount - 1) % shownPageCount;
    }
}

int HelpText::firstLine() const {
    return pageCount > 0 ? pageStart[page] : 0;
}
int HelpText::endLine() const {
    return pageCount > 0 ? pageStart[page + 1] : 0;
}

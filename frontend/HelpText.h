#pragma once
// The help and about documents read into lines and pages (the format is in
// frontend/HelpTextFormat.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LanguageTexts;

struct TextLine {
    std::string text;
    int32_t isTitle = 0;
    int32_t y = 0;  // pixels from the top of the text (about) or of its page (help)
};

constexpr int kTextMaxLines = 256;
constexpr int kHelpMaxPages = 15;
constexpr int kHelpLineMaxChars = 127;  // after the key names are put in
constexpr int kKeyPlaceholderCount = 9;
constexpr int kTextKeyPlaceholderFirst = 230;  // texts 230..238 stand for actions 0..8
constexpr int kTextNoKey = 1604;
constexpr const char* kVersionText = "1.0.6";
// Larger files are not read at all (the limits above keep far less of them).
constexpr size_t kHelpFileMaxBytes = size_t{256} * 1024;

enum HelpPageKind : int32_t { kHelpPageAll = 0, kHelpPagePortrait = 1, kHelpPageLandscape = 2 };

// base (helpformat::kHelpBase or kAboutBase) + the code of language + ".txt"; a
// language outside the table reads the English file.
std::string helpFileName(const char* base, int language);

// The about text: lines placed top to bottom, and the scroll through its window.
struct AboutText {
    std::vector<TextLine> lines;
    int32_t scroll = 0;     // 1/256 pixel
    int32_t scrollEnd = 0;  // where the scroll starts again from 0, 1/256 pixel
    // height: the screen height (the text scrolls in from below the window and out at its top).
    void parse(const uint8_t* data, size_t size, int height);
};

// The help text: lines, the page tables and the page shown.
struct HelpText {
    std::vector<TextLine> lines;
    int32_t page = 0;        // index into the page tables
    int32_t pageNumber = 0;  // 0-based among the pages shown
    int32_t pageCount = 0;   // pages read, of every kind
    int32_t shownPageCount = 0;
    int32_t pageStart[kHelpMaxPages + 1] = {};  // the entry after the last page: the line count
    int32_t pageKind[kHelpMaxPages + 1] = {};

    // Reads the records and goes to the first shown page.
    void parse(const uint8_t* data, size_t size);
    // Every placeholder i (text 230 + i) in every line becomes the name of the lowest key
    // bound to action i in bindings (16 masks, null for none), or text 1604 without one.
    void putKeyNames(const LanguageTexts& texts, const uint32_t* bindings);
    // Moves by step shown pages, over the hidden ones; nothing when no page is shown.
    void turn(int step);
    bool hasPageToShow() const { return shownPageCount > 0 && pageCount > 0; }
    // The lines of the current page: [first, end).
    int firstLine() const;
    int endLine() const;
};

// The name of the lowest key bound to action in bindings, or text 1604.
std::string boundKeyName(const LanguageTexts& texts, const uint32_t* bindings, int action);

#pragma once
// Glyph sheets "fonts\<name>.raw" (RGBA pixels, no header, rows top first) and
// their character files "fonts\<name>.string" (byte i names glyph i). The sheet
// carries its layout in marker pixels: in row 0 a magenta pair opens and closes
// a glyph (both columns included) and a yellow pixel is a one-column glyph; the
// first green pixel ends row 0 (its index is the sheet width, so it sits in
// column 0 of row 1), and the next green pixel down column 0, n rows further,
// makes every glyph n + 1 rows high.
#include <cstdint>

namespace fontsheet {
constexpr const char* kSheetExtension = ".raw";
constexpr const char* kCharsExtension = ".string";
constexpr uint8_t kOpen[3] = {255, 0, 255};    // magenta
constexpr uint8_t kSingle[3] = {255, 255, 0};  // yellow
constexpr uint8_t kRowEnd[3] = {0, 255, 0};    // green
}  // namespace fontsheet

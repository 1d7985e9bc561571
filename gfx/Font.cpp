/*
 * Cuts a marked picture into glyph boxes and 16-bit pixels, then measures, wraps and draws text
 * with them. Characters go through charMap to a glyph index, and one without a glyph of its own
 * falls back to glyph 0. drawInBox aligns the lines and hands the glyphs to drawGlyph, which clips
 * them and turns their pixels into surface colours, through the ramp that setColours fills unless
 * the sheet's own colours are used. Measuring rests on lineWidth, which needs at least one glyph,
 * so its callers test for that first.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <cstring>

#include "core/DataFiles.h"
#include "gfx/FontSheetFormat.h"
#include "gfx/Surface.h"

// The mode is set before load runs because it decides how the sheet's pixels are packed, and the
// surface before clipBox because that takes the target's size. A null name gives a font without
// glyphs.
Font::Font(const char* name, Surface* s, int m) : mode(m) {
    for (int j = 0; j < 16; ++j) {
        // The product of two 4-bit levels scaled back to 0..15: 15 with 15 stays 15, 8 with 8
        // gives 64 / 15 = 4.
        for (int k = 0; k < 16; ++k) intensity[j + 16 * k] = static_cast<uint8_t>(j * k / 15);
    }
    setSurface(s);
    if (name) load(name);
    setColours(0xFFFF, 0xFFFF, false);
    clipBox = clipRectOf(0, 0, targetWidth, targetHeight);
}

void Font::setSurface(Surface* s) {
    surface = s;
    refreshTarget();
}

// The pixel pointer and size are copies of the surface's, so drawInBox takes them afresh before
// drawing. Without a surface the null pointer makes drawGlyph return early.
void Font::refreshTarget() {
    if (surface) {
        targetPixels = surface->pixels;
        targetWidth = surface->width;
        targetHeight = surface->height;
    } else {
        targetPixels = nullptr;
        targetWidth = targetHeight = 0;
    }
}

bool Font::load(const char* name) {
    std::vector<uint8_t> sheet, chars;
    std::string base = std::string("fonts\\") + name;
    bool haveSheet = readDataFile((base + fontsheet::kSheetExtension).c_str(), kOpenDataFile, sheet);
    bool haveChars = readDataFile((base + fontsheet::kCharsExtension).c_str(), kOpenDataFile, chars);
    // Without a character file the glyphs are still cut, but no character is mapped. The return
    // value tells whether both files were read, not whether the sheet was valid.
    if (haveSheet) loadFromBytes(sheet.data(), sheet.size(), chars.data(), chars.size());
    return haveSheet && haveChars;
}

bool Font::loadFromBytes(const uint8_t* sheet, size_t sheetSize, const uint8_t* chars,
                         size_t charCount) {
    // The old glyphs are dropped first and the new boxes gathered in a local list, so an early
    // return leaves an empty font rather than half a set.
    glyphs.clear();
    pixels.clear();
    sheetWidth = sheetRows = lineHeight = 0;
    std::memset(charMap, 0, sizeof charMap);
    characters.assign(reinterpret_cast<const char*>(chars), chars ? charCount : 0);

    const size_t count = sheet ? sheetSize / 4 : 0;
    auto px = [&](size_t i) { return sheet + 4 * i; };
    auto is = [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
        const uint8_t* p = px(i);
        return p[0] == r && p[1] == g && p[2] == b;
    };
    // The first green pixel ends the marker row: its index is the sheet width.
    size_t w = 0;
    while (w < count && !is(w, 0, 255, 0)) ++w;
    // Green at index 0 would make the width zero, and a sheet with no green leaves w at count.
    if (w == 0 || w >= count || w > 0x7FFFFFFF) return false;
    const size_t rows = count / w;
    // Walking down column 0, the next green pixel n rows further gives the glyph height.
    size_t n = 1;
    while (1 + n < rows && !is((1 + n) * w, 0, 255, 0)) ++n;
    if (1 + n >= rows) return false;

    std::vector<GlyphBox> cut;
    long open = -1;
    for (size_t x = 0; x < w; ++x) {
        long close = -1, from = -1;
        // A magenta pixel opens a glyph or closes the open one: a pair at columns 3 and 9 gives x0
        // = 3, x1 = 10 and width 7. One left open at the end of the row makes no glyph.
        if (is(x, 255, 0, 255)) {
            if (open < 0) {
                open = static_cast<long>(x);
            } else {
                from = open;
                close = static_cast<long>(x);
                open = -1;
            }
        } else if (is(x, 255, 255, 0)) {
            from = close = static_cast<long>(x);
        }
        if (close < 0) continue;
        // charMap holds glyph indices in a byte, so 256 is the most it can address.
        if (cut.size() == kMaxGlyphs) return false;  // more glyphs than a font may have
        cut.push_back({static_cast<int32_t>(from), 1, static_cast<int32_t>(close + 1),
                       static_cast<int32_t>(n + 2), static_cast<int32_t>(close - from + 1),
                       static_cast<int32_t>(n + 1)});
    }

    sheetWidth = static_cast<int32_t>(w);
    sheetRows = static_cast<int32_t>(rows);
    pixels.resize(w * rows);
    for (size_t i = 0; i < w * rows; ++i) {
        const uint8_t* p = px(i);
        // A coloured sheet is packed to four bits per channel; the other modes keep the whole
        // alpha byte and the blue byte, which later picks the ramp step. Both put alpha's high
        // bits on top, so one transparency test serves every mode.
        pixels[i] = mode == kFontSheet
                        ? static_cast<uint16_t>((p[3] >> 4) << 12 | (p[0] >> 4) << 8 |
                                                (p[1] >> 4) << 4 | (p[2] >> 4))
                        : static_cast<uint16_t>(p[3] << 8 | p[2]);
    }
    glyphs = std::move(cut);
    // With n = 10 the boxes are 11 rows high and the line height is 9.
    lineHeight = static_cast<int32_t>(n) - 1;
    // Only characters of real glyphs are mapped; a later duplicate wins.
    size_t mapped = charCount < glyphs.size() ? charCount : glyphs.size();
    for (size_t i = 0; chars && i < mapped; ++i) charMap[chars[i]] = static_cast<uint8_t>(i);
    return true;
}

// Colours are read as four bits per channel, with red at bit 8. In the ramp modes an unchanged
// colour skips the rebuild unless force is set; the stored values start at -1, so the
// constructor's call fills the ramp.
void Font::setColours(int32_t f, int32_t b, bool force) {
    auto ch = [](int32_t c, int shift) { return (c >> shift) & 15; };
    auto entry = [](int32_t r, int32_t g, int32_t bl) {
        return static_cast<uint32_t>(r << 12 | g << 7 | bl << 1);
    };
    switch (mode) {
        case kFontRamp:
            if (!force && f == lastForeground && b == lastBackground) break;
            for (int i = 0; i < 64; ++i) {
                int32_t c[3];
                for (int k = 0; k < 3; ++k) {
                    int s = 8 - 4 * k;
                    // Both ends come out exact: from 0 to 15, step 0 gives 31 >> 6 = 0 and step 63
                    // gives 976 >> 6 = 15.
                    c[k] = ch(b, s) + (((ch(f, s) - ch(b, s)) * i + 31) >> 6);
                }
                ramp[i] = entry(c[0], c[1], c[2]);
            }
            break;
        case kFontTwoRamps:
            // The background plays no part in this mode, so only the foreground is compared.
            if (!force && f == lastForeground) break;
            for (int i = 0; i < 32; ++i) {
                int32_t lo[3], hi[3];
                for (int k = 0; k < 3; ++k) {
                    int32_t fc = ch(f, 8 - 4 * k);
                    // Both halves reach their end at i = 31: for a channel of 8, lo gives 527 >> 6
                    // = 8 and hi gives 8 + (465 >> 6) = 15.
                    lo[k] = (fc * 2 * i + 31) >> 6;
                    hi[k] = fc + (((15 - fc) * 2 * i + 31) >> 6);
                }
                ramp[i] = entry(lo[0], lo[1], lo[2]);
                ramp[32 + i] = entry(hi[0], hi[1], hi[2]);
            }
            break;
        case kFontTwoColours:
            // Only the end steps are filled; drawGlyph reaches them with blue bytes 0 to 3 and 252
            // to 255.
            ramp[0] = fontWiden4444(b);
            ramp[63] = fontWiden4444(f);
            break;
        default:
            break;
    }
    lastForeground = f;
    lastBackground = b;
}

int32_t Font::lineWidth(const char* begin, const char* end) const {
    int32_t sum = 0;
    for (const char* p = begin; p < end; ++p) {
        sum += glyphs[charMap[static_cast<uint8_t>(*p)]].width + letterSpacing;
    }
    // The last glyph adds no spacing, unless the sum is not positive.
    if (sum > 0) sum -= letterSpacing;
    return sum;
}

int32_t Font::textWidth(const char* text) const {
    if (!text || glyphs.empty()) return 0;
    int32_t widest = 0;
    const char* line = text;
    for (;;) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        int32_t w = lineWidth(line, end);
        if (w > widest) widest = w;
        if (!*end) break;
        line = end + 1;
    }
    return widest;
}

int32_t Font::textHeight(const char* text) const {
    if (glyphs.empty()) return 0;
    // Null or empty text still counts as one line.
    int32_t lines = 1;
    for (const char* p = text; p && *p; ++p) lines += *p == '\n';
    int32_t total = lines * (glyphs[0].height + lineSpacing);
    return total > 0 ? total - lineSpacing : total;
}

void Font::drawInBox(const ClipRect& box, const char* text) {
    if (glyphs.empty() || !text) return;
    int32_t t = textHeight(text);
    int32_t y = vAlign == 1 ? box.y0 + (box.height >> 1) - (t >> 1) : vAlign == 2 ? box.y1 - t : box.y0;
    textBox = box;
    refreshTarget();
    const char* line = text;
    for (;;) {
        const char* end = std::strchr(line, '\n');
        bool last = !end;
        if (!end) end = line + std::strlen(line);
        int32_t x = box.x0;
        int32_t extra = 0;
        if (hAlign != 0 && end > line) {
            int32_t w = lineWidth(line, end);
            int32_t spaces = 0;
            for (const char* p = line; p < end; ++p) spaces += *p == ' ';
            if (hAlign == 2) x = box.x0 + box.width / 2 - w / 2;
            else if (hAlign == 1) x = box.x1 - w;
            // The spare width is shared among the spaces, except on the last line: 17 pixels over
            // 5 spaces add 3 to each, and the other 2 stay at the right.
            if (hAlign == 3 && box.width - w >= 1 && !last && spaces > 0) {
                extra = (box.width - w) / spaces;
            }
        }
        for (const char* p = line; p < end; ++p) {
            if (*p == ' ') x += extra;
            int g = charMap[static_cast<uint8_t>(*p)];
            drawGlyph(x, y, g);
            x += glyphs[g].width + letterSpacing;
        }
        y += lineSpacing + lineHeight;
        if (last) break;
        line = end + 1;
    }
}

void Font::drawAt(int32_t x, int32_t y, const char* text) {
    int32_t w = textWidth(text), h = textHeight(text);
    // The box is measured from the text itself, so x is the right edge when hAlign is 1 and the
    // left edge of the widest line otherwise.
    drawInBox(hAlign == 1 ? clipRectOf(x - w, y, x, y + h) : clipRectOf(x, y, x + w, y + h), text);
}

void Font::drawGlyph(int32_t x, int32_t y, int glyph) {
    if (glyph < 0 || glyph >= glyphCount() || !targetPixels) return;
    const GlyphBox& g = glyphs[glyph];
    ClipRect full = clipRectOf(x, y, x + g.width, y + g.height);
    ClipRect r = full;
    if (clipToTextBox) r = intersectRects(r, textBox);
    r = intersectRects(r, clipBox);
    // setSurface leaves clipBox alone, so this last cut is what holds the writes inside the
    // current target.
    r = intersectRects(r, clipRectOf(0, 0, targetWidth, targetHeight));
    bool cut = r.x0 != full.x0 || r.y0 != full.y0 || r.x1 != full.x1 || r.y1 != full.y1;
    if (cut && skipClippedGlyphs) return;
    if ((opacity & 15) == 0) return;
    // The columns that lie inside the sheet, found once for every row.
    const int64_t shift = int64_t{g.x0} - x;
    // Screen column sx reads sheet column sx + shift. A glyph at sheet column 40 drawn at x = 100
    // has shift -60, so columns left of 60 would read before the row.
    const int32_t sx0 = static_cast<int32_t>(std::max<int64_t>(r.x0, -shift));
    const int32_t sx1 = static_cast<int32_t>(std::min<int64_t>(r.x1, sheetWidth - shift));
    if (sx1 <= sx0) return;
    const bool sheetColours = mode == kFontSheet;
    for (int32_t sy = r.y0; sy < r.y1; ++sy) {
        int32_t row = g.y0 + sy - y;
        if (row < 0 || row >= sheetRows) continue;
        uint16_t* dst = targetPixels + static_cast<size_t>(sy) * targetWidth;
        const uint16_t* src =
            pixels.data() + static_cast<size_t>(row) * sheetWidth + static_cast<size_t>(sx0 + shift);
        for (int32_t sx = sx0; sx < sx1; ++sx, ++src) {
            const uint16_t v = *src;
            // A zero top nibble means alpha below 16, and such a pixel leaves the surface as it
            // was.
            if (v <= 4095) continue;
            // The index is the top six bits of the blue byte: 128 picks step 32.
            dst[sx] = sheetColours ? fontWiden4444(v) : static_cast<uint16_t>(ramp[(v >> 2) & 63]);
        }
    }
}

// Tries the line up to each space and to the end of the text, remembering the last place that
// fitted. With room for five equal characters, "aa bb cc" fits at 2 and 5 but not at 8, so the
// space at 5 becomes the newline.
void Font::wrapText(std::string& text, int32_t width) const {
    size_t lineStart = 0;
    long remembered = -1;
    for (size_t i = lineStart; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') continue;
        std::string part = text.substr(lineStart, i - lineStart);
        if (width >= textWidth(part.c_str())) {
            remembered = static_cast<long>(i);
            continue;
        }
        if (remembered >= 0 && static_cast<size_t>(remembered) < text.size()) {
            text[remembered] = '\n';
            lineStart = remembered + 1;
            i = lineStart - 1;  // the loop's ++ rescans from the new line's start
            remembered = -1;
        }
    }
}

void Font::ellipsize(std::string& text, int32_t width) const {
    if (textWidth(text.c_str()) <= width) return;
    // When even the dots are too wide they are still the result; past this test the loop below can
    // stop at the bare dots and know they fit.
    if (textWidth("...") > width) {
        text = "...";
        return;
    }
    text += "...";
    while (text.size() > 3 && textWidth(text.c_str()) > width) text.erase(text.size() - 4, 1);
}

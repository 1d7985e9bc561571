// Sprite-bank text: drawing, measuring and wrapping with a font sprite whose parts
// are the glyphs.
#include <cstring>
#include <string>

#include "gfx/SpriteBank.h"

namespace spritefont {

namespace {
// Gives each byte the part index of its glyph in the font sprite: 'A' (0x41) becomes 33 and 0xC4
// becomes 101. Bytes not set here stay 0, the part that also serves as the space.
constexpr std::array<uint8_t, 256> buildMapA() {
    std::array<uint8_t, 256> v{};
    for (int c = 0x21; c <= 0x7F; ++c) v[c] = static_cast<uint8_t>(c - 32);
    for (int c = 0xC0; c <= 0xC3; ++c) v[c] = static_cast<uint8_t>(96 + (c - 0xC0));
    for (int c = 0xC4; c <= 0xDF; ++c) v[c] = static_cast<uint8_t>(101 + (c - 0xC4));
    for (int c = 0xE0; c <= 0xFF; ++c) v[c] = static_cast<uint8_t>(144 + (c - 0xE0));
    v[0x8C] = 129;
    v[0x92] = 130;
    v[0x9C] = 131;
    v[0xA1] = 132;
    v[0xA9] = 133;
    v[0xBF] = 134;
    v[0x99] = 174;
    v[0xB0] = 176;
    v[0xBA] = 177;
    return v;
}
// A much smaller font layout: '7' maps to part 8. The digits sit at digit + 1, as measureNumber
// and drawNumber also expect.
constexpr std::array<uint8_t, 256> buildMapB() {
    std::array<uint8_t, 256> v{};
    for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<uint8_t>(1 + (c - '0'));
    v['.'] = 11;
    v[','] = 12;
    v['$'] = 13;
    v['/'] = 14;
    return v;
}
}  // namespace

const std::array<uint8_t, 256> kMapA = buildMapA();
const std::array<uint8_t, 256> kMapB = buildMapB();

}  // namespace spritefont

namespace {

// A null end means the text runs to its terminating 0.
const char* lineEnd(const char* text, const char* end) {
    if (end) return end;
    return text + std::strlen(text);
}

// Kerning pairs: the second letter is pulled towards the first.
bool kerned(uint8_t prev, uint8_t c) {
    if (c == 'A') return prev == 'F' || prev == 'T';
    if (c == 'T') return prev == 'A' || prev == 'L' || prev == 'F' || prev == 'T';
    return false;
}

}  // namespace

// Null when the font sprite or the part index is out of range, so callers must test it. The
// pointer leads into the sprite's own part list and must not be kept across changes to that list.
const SpritePart* SpriteBank::glyph(int index) const {
    if (fontSprite < 0 || fontSprite >= static_cast<int>(sprites.size())) return nullptr;
    const SpriteDef& s = sprites[fontSprite];
    if (index < 0 || index >= static_cast<int>(s.parts.size())) return nullptr;
    return &s.parts[index];
}

// A missing part or frame counts as 0 wide, so such a character still advances the pen by
// letterSpacing.
int SpriteBank::glyphWidth(int partIndex) const {
    const SpritePart* p = glyph(partIndex);
    const SpriteFrame* f = p ? frameOf(*p) : nullptr;
    return f ? f->width : 0;
}

int SpriteBank::spaceWidth() const {
    return glyphWidth(0);
}

// Part 0 sets the height for the whole font; taller glyphs do not widen the line step.
int SpriteBank::lineHeight() const {
    const SpritePart* p = glyph(0);
    const SpriteFrame* f = p ? frameOf(*p) : nullptr;
    return f ? f->height : 0;
}

// The part's own offset moves only the picture. The caller's pen advances by the frame width,
// whatever the offset.
void SpriteBank::drawGlyph(Surface& surface, int x, int y, int partIndex) {
    const SpritePart* p = glyph(partIndex);
    const SpriteFrame* f = p ? frameOf(*p) : nullptr;
    if (f) drawFrame(surface, x + p->x, y + p->y, *f, p->flags);
}

// Leaves its result in measuredWidth and measuredHeight, overwriting the previous one. The width
// is that of the widest line, without kerning, which only drawLine applies.
void SpriteBank::measure(const char* text, const char* end, const uint8_t* map) {
    if (!text) text = "";
    end = lineEnd(text, end);
    int widest = 0, line = 0, lines = 1;
    bool first = true;
    for (const char* s = text; s < end && *s; ++s) {
        const uint8_t c = static_cast<uint8_t>(*s);
        if (c == '\n') {
            // The first line is taken whatever its width: with a negative letterSpacing it can be
            // below the initial 0.
            if (first || line > widest) widest = line;
            first = false;
            line = 0;
            ++lines;
            continue;
        }
        line += glyphWidth(c == ' ' ? 0 : map[c]) + letterSpacing;
    }
    if (first || line > widest) widest = line;
    // Each character added a letterSpacing, so the one after the last is taken off: glyphs 5 and 6
    // wide with spacing 1 sum to 13 and measure 12.
    measuredWidth = static_cast<int16_t>(widest - letterSpacing);
    measuredHeight = static_cast<int16_t>(lines * lineHeight() + lineSpacing * (lines - 1));
}

// The return value is the line spacing; the size itself is read from the measured fields.
int SpriteBank::measureText(const char* text, const char* end) {
    measure(text, end, spritefont::kMapA.data());
    return lineSpacing;
}

void SpriteBank::measureTextAlt(const char* text, const char* end) {
    measure(text, end, spritefont::kMapB.data());
}

// Aligns the text as one box, so after a newline the pen returns to the same left edge. For lines
// aligned one by one, drawBlock passes them singly. Returns that left edge and leaves the text's
// size in the measured fields.
int SpriteBank::drawLine(Surface& surface, int x, int y, const char* text, const char* end,
                         int flags, const uint8_t* map) {
    // Without this reset the first letter could be kerned against the last one of an earlier call.
    prevChar = 0;
    if (!text) text = "";
    end = lineEnd(text, end);
    measure(text, end, map);
    if (flags & kSpriteBottom) {
        y -= measuredHeight;
    } else if (flags & kSpriteCentreY) {
        y -= measuredHeight >> 1;
    }
    if (flags & kSpriteRight) {
        x -= measuredWidth;
    } else if (flags & kSpriteCentreX) {
        x -= measuredWidth >> 1;
    }
    const int startX = x;
    int pen = x;
    const int space = spaceWidth();
    const int lineStep = lineSpacing + lineHeight();
    for (const char* s = text; s < end && *s; ++s) {
        const uint8_t c = static_cast<uint8_t>(*s);
        if (c == '\n') {
            pen = startX;
            y += lineStep;
        } else if (c == ' ') {
            pen += space + letterSpacing;
        } else {
            const int k = kerned(prevChar, c) ? -kerning : 0;
            const int part = map[c];
            drawGlyph(surface, pen + k, y, part);
            prevChar = c;
            // The kerning goes into the pen as well, so the rest of the line follows: with kerning
            // 2 and the pen at 50, an 'A' after 'T' is drawn at 48 and the next glyph is placed
            // from 48.
            pen += k + letterSpacing + glyphWidth(part);
        }
    }
    return startX;
}

int SpriteBank::drawTextLine(Surface& surface, int x, int y, const char* text, const char* end,
                             int flags) {
    return drawLine(surface, x, y, text, end, flags, spritefont::kMapA.data());
}

int SpriteBank::drawTextLineAlt(Surface& surface, int x, int y, const char* text, const char* end,
                                int flags) {
    return drawLine(surface, x, y, text, end, flags, spritefont::kMapB.data());
}

void SpriteBank::drawBlock(Surface& surface, int x, int y, const char* text, int flags, bool alt) {
    if (!text || !*text) return;
    const int h = lineSpacing + lineHeight();
    // Moves the block by its extra lines only, as drawLine aligns each line by its own height.
    // Three centred lines of height 10 and spacing 2 at y 100: up 24 / 2 to 88, then drawLine
    // takes 5 more, giving 83, 95 and 107. With alt, y places the first line and the others follow
    // below.
    if (!alt) {
        int n = 0;
        for (const char* s = text; *s; ++s) n += *s == '\n';
        if (flags & kSpriteCentreY) {
            y -= (n * h) / 2;
        } else if (flags & kSpriteBottom) {
            y -= n * h;
        }
    }
    const char* line = text;
    for (;;) {
        const char* nl = std::strchr(line, '\n');
        const char* stop = nl ? nl : line + std::strlen(line);
        drawLine(surface, x, y, line, stop, flags,
                 alt ? spritefont::kMapB.data() : spritefont::kMapA.data());
        if (!nl) break;
        line = nl + 1;
        y += h;
    }
}

void SpriteBank::drawText(Surface& surface, int x, int y, const char* text, int flags) {
    drawBlock(surface, x, y, text, flags, false);
}

void SpriteBank::drawTextAlt(Surface& surface, int x, int y, const char* text, int flags) {
    drawBlock(surface, x, y, text, flags, true);
}

// A negative number is measured as 0. Unlike measure, the spacing after the last digit stays in:
// 407 with digits 6 wide and spacing 1 gives 21.
void SpriteBank::measureNumber(int number) {
    int w = 0;
    int n = number < 0 ? 0 : number;
    // The body runs before the test so that 0 still counts one digit.
    do {
        w += letterSpacing + glyphWidth(n % 10 + 1);
        n /= 10;
    } while (n > 0);
    numberWidth = static_cast<int16_t>(w);
    numberHeight = static_cast<int16_t>(lineHeight());
}

void SpriteBank::drawNumber(Surface& surface, int x, int y, int number, int flags) {
    if (number < 0) return;
    measureNumber(number);
    if (flags & kSpriteBottom) {
        y -= numberHeight;
    } else if (flags & kSpriteCentreY) {
        y -= numberHeight >> 1;
    }
    if (flags & kSpriteRight) {
        x -= numberWidth;
    } else if (flags & kSpriteCentreX) {
        x -= numberWidth >> 1;
    }
    char digits[12];
    int count = 0;
    int n = number;
    do {
        digits[count++] = static_cast<char>(n % 10);
        n /= 10;
    } while (n > 0);
    // The digits were stored lowest first (407 as 7, 0, 4), so they are drawn from the back.
    while (count > 0) {
        const int part = digits[--count] + 1;
        drawGlyph(surface, x, y, part);
        x += letterSpacing + glyphWidth(part);
    }
}

// Greedy wrapping in place: a separator becomes a newline when the word after it does not fit. A
// word wider than the limit is never split. Overwrites the measured fields.
void SpriteBank::wrapText(const char* text, std::string& out, int width, bool newlineToSpace) {
    out = text ? text : "";
    const int space = spaceWidth() + letterSpacing;
    // Every word adds a space's width, so starting one below zero cancels it for a line's first
    // word.
    int lineWidth = -space;
    long lastBreak = -1;  // none yet
    // The terminating 0 is a separator too: walk up to and including out.size().
    for (size_t j = 0; j <= out.size();) {
        const char c = j < out.size() ? out[j] : '\0';
        // A separator right before '!' is no break, which keeps the mark with its word.
        const bool sep =
            (c == ' ' || c == '\n' || c == '\0') && !(j + 1 < out.size() && out[j + 1] == '!');
        if (!sep) {
            ++j;
            continue;
        }
        // Also true at index 0, so leading separators go too. Of a run between words the first
        // separator stays.
        if (static_cast<long>(j) == lastBreak + 1) {
            // An empty word: the run of spaces and newlines from here goes.
            size_t k = j;
            while (k < out.size() && (out[k] == ' ' || out[k] == '\n')) ++k;
            if (k == j) {
                ++j;  // the terminating 0 right after a separator
                continue;
            }
            // j stays put, since the next character has moved into its place.
            out.erase(j, k - j);
            continue;
        }
        const size_t from = static_cast<size_t>(lastBreak + 1);
        measureText(out.c_str() + from, out.c_str() + j);
        // With space 5, spacing 1 and words measuring 20, the line goes from -5 to 21, then 47. At
        // a limit of 45 the second word moves down and the count restarts at 21.
        lineWidth += measuredWidth + letterSpacing + space;
        if (lineWidth > width && lastBreak >= 0) {
            out[static_cast<size_t>(lastBreak)] = '\n';
            lineWidth = measuredWidth + letterSpacing;
        }
        if (c == '\n') {
            if (newlineToSpace) {
                out[j] = ' ';
            } else {
                lineWidth = -space;
            }
        }
        lastBreak = static_cast<long>(j);
        ++j;
    }
}

// The glyph-sheet fonts of the menus and the HUD, rendered from the system's
// DejaVu faces: "fonts\<name>.raw" sheets with their marker row and the
// ".string" files naming each glyph's character (Latin-1).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "gfx/FontSheetFormat.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/gen/SpriteFontBanks.h"

namespace {

enum class Style { Ramp, TwoColour, Coloured };

struct FontSpec {
    const char* name;
    const char* face;
    int pixelSize;
    Style style;
    Rgba top, bottom;  // fill gradient (Coloured)
    Rgba outline;      // Coloured: outline colour
    // Rows of the glyph cell; 0 takes the face's ascent and descent (and the outline).
    // A fixed cell sets the baseline so that the lowest ink of plain ASCII sits on the
    // last row above the outline; a glyph whose ink does not fit (an accent over a
    // capital) is drawn from the face one or more pixel sizes smaller.
    int cellHeight = 0;
};

// Printable ASCII and the Latin-1 letters and marks of the five languages.
std::string characterSet() {
    std::string s;
    for (int c = 32; c < 127; ++c) s += static_cast<char>(c);
    const unsigned char latin[] = {0xA1, 0xAA, 0xBA, 0xBF, 0xC0, 0xC1, 0xC2, 0xC4, 0xC7, 0xC8,
                                   0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD1, 0xD2, 0xD3,
                                   0xD4, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xE0, 0xE1, 0xE2,
                                   0xE4, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
                                   0xF1, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC, 0xFF};
    for (unsigned char c : latin) s += static_cast<char>(c);
    // The Windows-1252 signs the French and Italian texts use: the apostrophe and the
    // oe ligatures (last, so the glyphs before them keep their places).
    for (unsigned char c : {0x92, 0x9C, 0x8C}) s += static_cast<char>(c);
    return s;
}

struct Glyph {
    int width = 0;
    std::vector<float> fill, outline;  // coverage, width x height
};

// The glyph's coverage drawn white into a cell of the given height; an outline adds
// a column on the left (the right one overlaps the next glyph's side bearing, so
// outlined text keeps its natural spacing).
Glyph fillGlyph(const FontFace& face, char c, int height, int baseline, bool withOutline) {
    std::string text(1, c);
    const uint8_t code = static_cast<uint8_t>(c);
    // The signs of 0x80..0x9F are not Latin-1: they are drawn by their code point.
    const bool cp1252 = code >= 0x80 && code < 0xA0;
    Glyph g;
    Canvas probe(1, 1);
    const int advance = std::max(
        1, cp1252 ? face.drawCodePoint(probe, 0, 0, codePointOf(code), Rgba{}) : face.textWidth(text));
    g.width = advance + (withOutline ? 1 : 0);
    Canvas canvas(g.width, height);
    if (cp1252)
        face.drawCodePoint(canvas, withOutline ? 1 : 0, baseline, codePointOf(code), Rgba{1, 1, 1, 1});
    else
        face.draw(canvas, withOutline ? 1 : 0, baseline, text, Rgba{1, 1, 1, 1});
    g.fill.resize(static_cast<size_t>(g.width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < g.width; ++x) g.fill[y * g.width + x] = canvas.at(x, y).a;
    return g;
}

// The outline: the coverage dilated by one pixel (the fill itself without one).
void addOutline(Glyph& g, int height, bool withOutline) {
    g.outline = g.fill;
    if (!withOutline) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < g.width; ++x) {
            float m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < g.width && yy < height)
                        m = std::max(m, g.fill[yy * g.width + xx]);
                }
            g.outline[y * g.width + x] = m;
        }
}

// Rows of visible ink of one character, relative to the baseline (above it
// negative); false when the character draws nothing.
bool inkRows(const FontFace& face, char c, float threshold, int& top, int& bottom) {
    const std::string text(1, c);
    const int margin = 4;
    const int baseline = face.ascent() + margin;
    Canvas canvas(std::max(1, face.textWidth(text)) + 2 * margin,
                  face.ascent() + face.descent() + 2 * margin);
    face.draw(canvas, margin, baseline, text, Rgba{1, 1, 1, 1});
    bool any = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.at(x, y).a >= threshold) {
                top = any ? std::min(top, y - baseline) : y - baseline;
                bottom = any ? std::max(bottom, y - baseline) : y - baseline;
                any = true;
            }
    return any;
}

// The unaccented capital of a Latin-1 accented capital that has a lower-case
// twin 0x20 above it, or 0.
char capitalBase(unsigned char c) {
    static const struct {
        unsigned char from, to;
        char base;
    } kRanges[] = {{0xC0, 0xC5, 'A'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
                   {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}};
    for (const auto& r : kRanges)
        if (c >= r.from && c <= r.to) return r.base;
    return 0;
}

// Mean column of the coverage from threshold on, over rows y0..y1; -1 without any.
float inkCentre(const Glyph& g, int y0, int y1, float threshold) {
    float sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y <= y1; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.fill[y * g.width + x] >= threshold) sum += x, ++n;
    return n ? sum / n : -1;
}

// An accented capital for a cell too short for it: the capital from the largest of
// the faces (full size first) that leaves room above it for a gap row and the
// accent of the lower-case twin at full size. False when c has no such parts.
bool composeAccented(const std::vector<const FontFace*>& faces, unsigned char c, int height,
                     int baseline, bool withOutline, float threshold, Glyph& out) {
    const char base = capitalBase(c);
    if (!base || faces.empty()) return false;
    const FontFace& full = *faces[0];
    int xTop = 0, unused = 0;
    if (!inkRows(full, 'x', threshold, xTop, unused)) return false;
    // The accent: what the lower-case letter draws above the x-height.
    const Glyph lower = fillGlyph(full, static_cast<char>(c + 0x20), height, baseline, withOutline);
    const int accentEnd = baseline + xTop;  // first row of the x-height
    int accentTop = -1, accentBottom = -1;
    for (int y = 0; y < accentEnd; ++y)
        for (int x = 0; x < lower.width; ++x)
            if (lower.fill[y * lower.width + x] >= threshold) {
                if (accentTop < 0) accentTop = y;
                accentBottom = y;
            }
    if (accentTop < 0) return false;
    const int accentRows = accentBottom - accentTop + 1;
    const FontFace* capitalFace = faces.back();
    for (const FontFace* f : faces) {
        int top = 0, bottom = 0;
        if (inkRows(*f, base, threshold, top, bottom) && baseline + top - 1 - accentRows >= 0) {
            capitalFace = f;
            break;
        }
    }
    Glyph g = fillGlyph(*capitalFace, base, height, baseline, withOutline);
    int capTop = 0, capBottom = 0;
    inkRows(*capitalFace, base, threshold, capTop, capBottom);
    capTop += baseline;
    const int dy = capTop - 2 - accentBottom;  // one empty row between accent and capital
    const float capCentre = inkCentre(g, capTop, height - 1, threshold);
    const float accentCentre = inkCentre(lower, accentTop, accentBottom, threshold);
    const int dx = static_cast<int>(std::lround(capCentre - accentCentre));
    for (int y = accentTop; y <= accentBottom; ++y)
        for (int x = 0; x < lower.width; ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= g.width || ty >= height) continue;
            float& d = g.fill[ty * g.width + tx];
            d = std::max(d, lower.fill[y * lower.width + x]);
        }
    out = std::move(g);
    return true;
}

uint8_t byteOf(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

void writeFont(DataSink& out, const FontSpec& spec) {
    const std::string file = findFontFile(spec.face);
    FontFace face(file, spec.pixelSize);
    if (!face.ok()) return;
    const bool outlined = spec.style != Style::Ramp;
    const int outline = outlined ? 1 : 0;
    // What counts as ink: the two-colour sheet keeps pixels from 0.4 coverage on.
    const float threshold = spec.style == Style::TwoColour ? 0.4f : 0.1f;
    const std::string chars = characterSet();
    int height = face.ascent() + face.descent() + 2 * outline;
    int baseline = face.ascent() + outline;
    // Smaller faces for the glyphs that do not fit a fixed cell, by pixels less.
    std::vector<std::unique_ptr<FontFace>> smaller;
    if (spec.cellHeight > 0) {
        int lowest = 0;
        for (char c = 32; c < 127; ++c) {
            int top = 0, bottom = 0;
            if (inkRows(face, c, threshold, top, bottom)) lowest = std::max(lowest, bottom);
        }
        height = spec.cellHeight;
        baseline = height - 1 - outline - lowest;
        for (int less = 1; less <= 3 && spec.pixelSize - less > 4; ++less)
            smaller.push_back(std::make_unique<FontFace>(file, spec.pixelSize - less));
    }
    std::vector<const FontFace*> faces{&face};
    for (const auto& f : smaller) faces.push_back(f.get());
    // The glyph of c: at full size when its ink lies within the cell (rows 0 ..
    // height - 1 - outline); else an accented capital is composed, and anything else
    // comes from the largest smaller face that fits (the full size, cut, when none does).
    auto glyphOf = [&](char c) {
        const FontFace* use = &face;
        if (spec.cellHeight > 0) {
            auto fits = [&](const FontFace& f) {
                int top = 0, bottom = 0;
                return !inkRows(f, c, threshold, top, bottom) ||
                       (baseline + top >= 0 && baseline + bottom <= height - 1 - outline);
            };
            if (!fits(face)) {
                Glyph composed;
                if (composeAccented(faces, static_cast<unsigned char>(c), height, baseline,
                                    outlined, threshold, composed)) {
                    addOutline(composed, height, outlined);
                    return composed;
                }
                for (const FontFace* f : faces)
                    if (fits(*f)) {
                        use = f;
                        break;
                    }
            }
        }
        Glyph g = fillGlyph(*use, c, height, baseline, outlined);
        addOutline(g, height, outlined);
        return g;
    };
    std::vector<Glyph> glyphs;
    int width = 1;  // column 0 carries the row markers
    for (char c : chars) {
        glyphs.push_back(glyphOf(c));
        width += glyphs.back().width + 1;
    }
    const int rows = height + 1;  // marker row, then the glyph rows
    std::vector<uint8_t> px(static_cast<size_t>(width) * rows * 4, 0);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    int x = 1;
    for (const Glyph& g : glyphs) {
        if (g.width == 1) {
            set(x, 0, fontsheet::kSingle[0], fontsheet::kSingle[1], fontsheet::kSingle[2], 255);
        } else {
            set(x, 0, fontsheet::kOpen[0], fontsheet::kOpen[1], fontsheet::kOpen[2], 255);
            set(x + g.width - 1, 0, fontsheet::kOpen[0], fontsheet::kOpen[1], fontsheet::kOpen[2],
                255);
        }
        for (int y = 0; y < height; ++y) {
            float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
            for (int i = 0; i < g.width; ++i) {
                float f = g.fill[y * g.width + i], o = g.outline[y * g.width + i];
                switch (spec.style) {
                    case Style::Ramp: {
                        uint8_t c = byteOf(f);
                        set(x + i, 1 + y, c, c, c, c);
                        break;
                    }
                    case Style::TwoColour:
                        // Foreground (intensity 255) over an outline in the background colour.
                        if (f >= 0.4f)
                            set(x + i, 1 + y, 255, 255, 255, 255);
                        else if (o >= 0.4f)
                            set(x + i, 1 + y, 0, 0, 0, 255);
                        break;
                    case Style::Coloured: {
                        Rgba fill = mix(spec.top, spec.bottom, t);
                        Rgba c = mix(spec.outline, fill, o > 0 ? f / o : 0);
                        set(x + i, 1 + y, byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(o));
                        break;
                    }
                }
            }
        }
        x += g.width + 1;
    }
    set(0, 1, fontsheet::kRowEnd[0], fontsheet::kRowEnd[1], fontsheet::kRowEnd[2], 255);
    set(0, height, fontsheet::kRowEnd[0], fontsheet::kRowEnd[1], fontsheet::kRowEnd[2], 255);
    std::string base = std::string("fonts\\") + spec.name;
    out.add(base + fontsheet::kSheetExtension, std::move(px));
    out.add(base + fontsheet::kCharsExtension, std::vector<uint8_t>(chars.begin(), chars.end()));
}

}  // namespace

KORVANE_GENERATOR(glyphSheetFonts) {
    const Rgba white = Rgba::rgb(255, 255, 255), ink = Rgba::rgb(16, 20, 32);
    const FontSpec fonts[] = {
        {"conversation", "DejaVuSans.ttf", 11, Style::Ramp, {}, {}, {}},
        {"menu", "DejaVuSans-Bold.ttf", 12, Style::Ramp, {}, {}, {}},
        {"congratsfont", "DejaVuSans-Bold.ttf", 20, Style::Coloured, Rgba::rgb(255, 236, 140),
         Rgba::rgb(232, 150, 20), Rgba::rgb(60, 30, 0)},
        {"menucashfont", "DejaVuSans-Bold.ttf", 14, Style::Coloured, Rgba::rgb(200, 255, 190),
         Rgba::rgb(60, 190, 70), Rgba::rgb(0, 40, 10)},
        {"padkeys", "DejaVuSansCondensed-Bold.ttf", 11, Style::Coloured, white,
         Rgba::rgb(200, 210, 225), ink},
        // Titles: 15 rows fit the 16-row title bar above its rule.
        {"menufont", "DejaVuSansCondensed-Bold.ttf", 13, Style::Coloured, white,
         Rgba::rgb(190, 205, 230), ink, 15},
        // The soft-key labels are 11 rows high and sit on the screen's last row, so the
        // font's 12th row is the outline below the descenders only.
        {"submenufont", "DejaVuSans-Bold.ttf", 10, Style::TwoColour, {}, {}, {}, 12},
        {"menucashfont2", "DejaVuSansCondensed-Bold.ttf", 12, Style::Coloured,
         Rgba::rgb(220, 255, 200), Rgba::rgb(80, 200, 80), Rgba::rgb(0, 40, 10)},
        {"radarfont", "DejaVuSans-Bold.ttf", 9, Style::TwoColour, {}, {}, {}},
        // The garage's car sheets: upper-case labels and values in columns of about
        // 60 pixels (the menu font is far too wide for them).
        {"sheetfont", "DejaVuSansCondensed-Bold.ttf", 8, Style::TwoColour, {}, {}, {}, 11},
        {"radarbigfont_red", "DejaVuSans-Bold.ttf", 16, Style::Coloured, Rgba::rgb(255, 120, 100),
         Rgba::rgb(200, 20, 20), Rgba::rgb(40, 0, 0)},
    };
    for (const FontSpec& f : fonts) writeFont(out, f);
}

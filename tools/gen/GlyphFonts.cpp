// The glyph-sheet fonts of the menus and the HUD, rendered from the system's
// DejaVu faces: "fonts\<name>.raw" sheets with their marker row and the
// ".string" files naming each glyph's character (Latin-1).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "gfx/FontSheetFormat.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"

namespace {

enum class Style { Ramp, TwoColour, Coloured };

struct FontSpec {
    const char* name;
    const char* face;
    int pixelSize;
    Style style;
    Rgba top, bottom;  // fill gradient (Coloured)
    Rgba outline;      // Coloured: outline colour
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
    return s;
}

struct Glyph {
    int width = 0;
    std::vector<float> fill, outline;  // coverage, width x height
};

// Coverage of the glyph drawn white, and of the same dilated by one pixel.
Glyph renderGlyph(const FontFace& face, char c, int height, int baseline, bool withOutline) {
    std::string text(1, c);
    Glyph g;
    int advance = std::max(1, face.textWidth(text));
    // An outline adds a column on the left; the right one overlaps the next glyph's
    // side bearing, so outlined text keeps its natural spacing.
    g.width = advance + (withOutline ? 1 : 0);
    Canvas canvas(g.width, height);
    face.draw(canvas, withOutline ? 1 : 0, baseline, text, Rgba{1, 1, 1, 1});
    g.fill.resize(static_cast<size_t>(g.width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < g.width; ++x) g.fill[y * g.width + x] = canvas.at(x, y).a;
    g.outline = g.fill;
    if (withOutline) {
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
    return g;
}

uint8_t byteOf(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void writeFont(DataSink& out, const FontSpec& spec) {
    FontFace face(findFontFile(spec.face), spec.pixelSize);
    if (!face.ok()) return;
    const bool outlined = spec.style != Style::Ramp;
    const int height = face.ascent() + face.descent() + (outlined ? 2 : 0);
    const int baseline = face.ascent() + (outlined ? 1 : 0);
    const std::string chars = characterSet();
    std::vector<Glyph> glyphs;
    int width = 1;  // column 0 carries the row markers
    for (char c : chars) {
        glyphs.push_back(renderGlyph(face, c, height, baseline, outlined));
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
            set(x + g.width - 1, 0, fontsheet::kOpen[0], fontsheet::kOpen[1], fontsheet::kOpen[2], 255);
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
                        if (f >= 0.4f) set(x + i, 1 + y, 255, 255, 255, 255);
                        else if (o >= 0.4f) set(x + i, 1 + y, 0, 0, 0, 255);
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
        {"menufont", "DejaVuSansCondensed-Bold.ttf", 13, Style::Coloured, white,
         Rgba::rgb(190, 205, 230), ink},
        {"submenufont", "DejaVuSans-Bold.ttf", 11, Style::TwoColour, {}, {}, {}},
        {"menucashfont2", "DejaVuSansCondensed-Bold.ttf", 12, Style::Coloured,
         Rgba::rgb(220, 255, 200), Rgba::rgb(80, 200, 80), Rgba::rgb(0, 40, 10)},
        {"radarfont", "DejaVuSans-Bold.ttf", 9, Style::TwoColour, {}, {}, {}},
        {"radarbigfont_red", "DejaVuSans-Bold.ttf", 16, Style::Coloured, Rgba::rgb(255, 120, 100),
         Rgba::rgb(200, 20, 20), Rgba::rgb(40, 0, 0)},
    };
    for (const FontSpec& f : fonts) writeFont(out, f);
}

#include "tools/gen/SpriteFontBanks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "gfx/SpriteBank.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"

namespace {

constexpr int kFontParts = 178;

// Windows-1252 codes 0x80..0x9F; 0 where the code page has none.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character each part of the font sprite shows (0 for none).
std::array<uint32_t, kFontParts> partCharacters() {
    std::array<uint32_t, kFontParts> chars{};
    for (int c = 0x21; c <= 0xFF; ++c) {
        if (c == 0x7F) continue;
        const int part = spritefont::kMapA[c];
        if (part == 0) continue;
        // Part 174 serves both the trade mark sign and the small thorn: the sign wins.
        if (c == 0xFE) continue;
        chars[part] = codePointOf(static_cast<uint8_t>(c));
    }
    return chars;
}

uint8_t lerp5(uint8_t a, uint8_t b, int t) {
    return static_cast<uint8_t>((a * (15 - t) + b * t + 7) / 15);
}

int quantise15(float v) {
    return std::clamp(static_cast<int>(std::lround(v * 15.0f)), 0, 15);
}

struct Glyph {
    int width = 0, height = 0;
    int left = 0;                 // from the pen to the first inked column
    int top = 0;                  // from the baseline up to the first inked row
    int advance = 0;              // pen advance in whole pixels
    std::vector<float> coverage;  // width x height, 0..1
};

// One glyph as the font's rasteriser inks it, cut to its inked box.
Glyph renderGlyph(const FontFace& face, uint32_t cp, int pixelSize) {
    const int pad = pixelSize;
    Canvas c(3 * pixelSize + 2 * pad, face.ascent() + face.descent() + 2 * pad);
    const int baseline = pad + face.ascent();
    Glyph g;
    g.advance = face.drawCodePoint(c, pad, baseline, cp, Rgba::rgb(255, 255, 255)) - pad;
    int x0 = c.width(), x1 = -1, y0 = c.height(), y1 = -1;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return g;
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
    g.left = x0 - pad;
    g.top = baseline - y0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) g.coverage.push_back(c.at(x, y).a);
    return g;
}

}  // namespace

uint32_t codePointOf(uint8_t code) {
    if (code >= 0x80 && code < 0xA0) return kHighControls[code - 0x80];
    return code;
}

BspBank makeSpriteFont(const SpriteFontStyle& style) {
    const std::string path = findFontFile(style.fontFile);
    FontFace face(path, style.pixelSize);
    if (!face.ok())
        throw std::runtime_error(std::string(style.fontFile) + " not found (fonts-dejavu-core)");
    const int o = style.outline;
    const int asc = face.ascent();
    const int lineHeight = asc + face.descent() + 2 * o;

    BspBank bank;
    for (const SpriteFontInk& ink : style.palettes) {
        BspPalette p;
        for (int t = 0; t < 16; ++t)
            p.entries.push_back({lerp5(ink.outline[0], ink.fill[0], t),
                                 lerp5(ink.outline[1], ink.fill[1], t),
                                 lerp5(ink.outline[2], ink.fill[2], t)});
        bank.palettes.push_back(p);
    }

    // Frame 0: the space, as wide as the face's space and one line high, all clear.
    BspFrame space;
    space.width = static_cast<uint16_t>(face.textWidth(" ") + o);
    space.height = static_cast<uint16_t>(lineHeight);
    space.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
    space.indices.assign(size_t{space.width} * space.height, 0);
    space.alpha = space.indices;
    bank.frames.push_back(space);

    BspSprite font;
    const auto chars = partCharacters();
    for (int part = 0; part < kFontParts; ++part) {
        const uint32_t cp = chars[part];
        const Glyph g = cp ? renderGlyph(face, cp, style.pixelSize) : Glyph{};
        if (g.advance <= 0) {
            font.parts.push_back({0, 0, 0, 0});
            continue;
        }
        // The frame is the pen advance wide (plus any overhang) and the inked rows high,
        // with room for the outline all round; neighbouring outlines share a column.
        const int left = std::min(0, g.left);
        const int right = std::max(g.advance - o, g.left + g.width);
        const int w = right - left + 2 * o;
        const int h = std::max(g.height, 1) + 2 * o;
        const int gx = o + g.left - left;  // the bitmap's first column in the frame
        std::vector<float> fill(static_cast<size_t>(w) * h, 0.0f);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                fill[(y + o) * w + x + gx] = g.coverage[y * g.width + x];
        BspFrame f;
        f.width = static_cast<uint16_t>(w);
        f.height = static_cast<uint16_t>(h);
        f.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float c = fill[y * w + x];
                float edge = 0.0f;
                if (o > 0) {
                    for (int dy = -o; dy <= o; ++dy)
                        for (int dx = -o; dx <= o; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if ((dx == 0 && dy == 0) || sx < 0 || sy < 0 || sx >= w || sy >= h)
                                continue;
                            const float weight = (dx != 0 && dy != 0) ? 0.7f : 1.0f;
                            edge = std::max(edge, fill[sy * w + sx] * weight);
                        }
                }
                float a = std::max(c, edge);
                if (style.solidEdge) a = a >= 0.35f ? 1.0f : 0.0f;
                f.alpha.push_back(static_cast<uint8_t>(quantise15(a)));
                // Plain fonts are all fill; outlined ones mix towards the outline colour.
                f.indices.push_back(
                    static_cast<uint8_t>(o == 0 || a <= 0.0f ? 15 : quantise15(c / a)));
            }
        }
        // The frame's top is where the inked rows start below the line's top.
        const int top = asc - g.top;
        font.parts.push_back({static_cast<uint16_t>(bank.frames.size()), static_cast<int16_t>(left),
                              static_cast<int16_t>(g.height > 0 ? top : 0), 0});
        bank.frames.push_back(f);
    }
    bank.sprites.push_back(font);
    return bank;
}

namespace {

// Palettes of the outlined front-end fonts: white, light blue, gold and grey on black.
const std::vector<SpriteFontInk> kOutlineInks = {
    {{31, 31, 31}, {0, 0, 0}},
    {{17, 26, 31}, {0, 1, 4}},
    {{31, 27, 8}, {2, 1, 0}},
    {{20, 20, 20}, {0, 0, 0}},
};

}  // namespace

BspBank makeOutlineFont(bool bold) {
    return makeSpriteFont({bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", 11, 1, kOutlineInks});
}

KORVANE_GENERATOR(frontEndSpriteFonts) {
    out.add("textures\\font_arial_12pt_outline.bsp", writeBsp(makeOutlineFont(false)));
    out.add("textures\\font_arial_12pt_outline_bold.bsp", writeBsp(makeOutlineFont(true)));
}

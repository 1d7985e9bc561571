#include "tools/gen/SpriteFontBanks.h"

#include <algorithm>
#include <cmath>

#include "gfx/SpriteBank.h"
#include "tools/DataRegistry.h"
#include "tools/gen/FreeTypeText.h"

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

}  // namespace

uint32_t codePointOf(uint8_t code) {
    if (code >= 0x80 && code < 0xA0) return kHighControls[code - 0x80];
    return code;
}

BspBank makeSpriteFont(const SpriteFontStyle& style) {
    FreeTypeFace face(style.fontPath, style.pixelSize);
    const int o = style.outline;
    const int asc = face.ascender();
    const int lineHeight = asc + face.descender() + 2 * o;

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
    space.width = static_cast<uint16_t>(face.glyph(' ').advance + o);
    space.height = static_cast<uint16_t>(lineHeight);
    space.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
    space.indices.assign(size_t{space.width} * space.height, 0);
    space.alpha = space.indices;
    bank.frames.push_back(space);

    BspSprite font;
    const auto chars = partCharacters();
    for (int part = 0; part < kFontParts; ++part) {
        const uint32_t cp = chars[part];
        if (cp == 0 || !face.hasGlyph(cp)) {
            font.parts.push_back({0, 0, 0, 0});
            continue;
        }
        const GlyphBitmap g = face.glyph(cp);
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
                fill[(y + o) * w + x + gx] = g.coverage[y * g.width + x] / 255.0f;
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
                const float a = std::max(c, edge);
                f.alpha.push_back(static_cast<uint8_t>(quantise15(a)));
                // Plain fonts are all fill; outlined ones mix towards the outline colour.
                f.indices.push_back(static_cast<uint8_t>(o == 0 || a <= 0.0f ? 15 : quantise15(c / a)));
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

KORVANE_GENERATOR(frontEndSpriteFonts) {
    out.add("textures\\font_arial_12pt_outline.bsp",
            writeBsp(makeSpriteFont({kSansFont, 11, 1, kOutlineInks})));
    out.add("textures\\font_arial_12pt_outline_bold.bsp",
            writeBsp(makeSpriteFont({kSansBoldFont, 11, 1, kOutlineInks})));
}

// Sprite-bank text: character maps, measuring, alignment, kerning, numbers,
// wrapping and the fitted and wrapped drawing of SpriteFont.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "tools/BspWriter.h"

namespace {

constexpr uint16_t kBg = 0xFFFF;
constexpr int kLineHeight = 5;

// Width of the glyph frame of font part p: part 0 (the space) is 3, others 2 + p % 3.
int partWidth(int p) {
    return p == 0 ? 3 : 2 + p % 3;
}

// A font bank whose glyph p is a solid frame of colour p (part 0 is transparent),
// with 178 parts; sprite 1 is a second font whose every glyph is 1 pixel wide.
std::unique_ptr<SpriteBank> testFont() {
    BspBank b;
    BspSprite font, narrow;
    for (int p = 0; p < 178; ++p) {
        BspFrame f;
        f.width = static_cast<uint16_t>(partWidth(p));
        f.height = kLineHeight;
        f.pixels.assign(f.width * f.height, static_cast<uint16_t>(p));
        if (p == 0) {
            f.flags = bsp::kFrameAlpha;
            f.alpha.assign(f.pixels.size(), 0);
        }
        b.frames.push_back(f);
        font.parts.push_back({static_cast<uint16_t>(p), 0, 0, 0});
    }
    BspFrame one;
    one.width = 1;
    one.height = 2;
    one.pixels = {7, 7};
    b.frames.push_back(one);
    for (int p = 0; p < 178; ++p) narrow.parts.push_back({178, 0, 0, 0});
    b.sprites = {font, narrow};
    std::vector<uint8_t> bytes = writeBsp(b);
    auto bank = std::make_unique<SpriteBank>();
    EXPECT_TRUE(bank->loadFromBytes(bytes.data(), bytes.size()));
    return bank;
}

struct Canvas {
    Canvas(int w, int h) : px(w * h, kBg), surface(px.data(), w, h) {}
    // Leftmost column of row y holding colour c, or -1.
    int firstX(uint16_t c, int y) const {
        for (int x = 0; x < surface.width; ++x)
            if (px[y * surface.width + x] == c) return x;
        return -1;
    }
    int firstY(uint16_t c) const {
        for (int y = 0; y < surface.height; ++y)
            if (firstX(c, y) >= 0) return y;
        return -1;
    }
    // Colours met along row y, each run once.
    std::vector<uint16_t> runs(int y) const {
        std::vector<uint16_t> v;
        for (int x = 0; x < surface.width; ++x) {
            uint16_t p = px[y * surface.width + x];
            if (p != kBg && (v.empty() || v.back() != p)) v.push_back(p);
        }
        return v;
    }
    std::vector<uint16_t> px;
    Surface surface;
};

}  // namespace

TEST(SpriteText, CharacterMaps) {
    const auto& a = spritefont::kMapA;
    EXPECT_EQ(a[' '], 0);
    EXPECT_EQ(a['!'], 1);
    EXPECT_EQ(a['A'], 33);
    EXPECT_EQ(a[0x7F], 95);
    EXPECT_EQ(a[0xC0], 96);
    EXPECT_EQ(a[0xC3], 99);
    EXPECT_EQ(a[0xC4], 101);
    EXPECT_EQ(a[0xDF], 128);
    EXPECT_EQ(a[0xE0], 144);
    EXPECT_EQ(a[0xFF], 175);
    EXPECT_EQ(a[0x8C], 129);
    EXPECT_EQ(a[0x92], 130);
    EXPECT_EQ(a[0x9C], 131);
    EXPECT_EQ(a[0xA1], 132);
    EXPECT_EQ(a[0xA9], 133);
    EXPECT_EQ(a[0xBF], 134);
    EXPECT_EQ(a[0x99], 174);
    EXPECT_EQ(a[0xB0], 176);
    EXPECT_EQ(a[0xBA], 177);
    for (int c : {0x00, 0x0A, 0x20, 0x80, 0xA0, 0xBB}) EXPECT_EQ(a[c], 0) << c;
    const auto& b = spritefont::kMapB;
    EXPECT_EQ(b['0'], 1);
    EXPECT_EQ(b['9'], 10);
    EXPECT_EQ(b['.'], 11);
    EXPECT_EQ(b[','], 12);
    EXPECT_EQ(b['$'], 13);
    EXPECT_EQ(b['/'], 14);
    EXPECT_EQ(b['A'], 0);
}

TEST(SpriteText, Measuring) {
    auto f = testFont();
    // "Ab": parts 33 (w 2) and 66 (w 2); "x y": 88 (w 3), space 3, 89 (w 4).
    struct Case {
        const char* text;
        int spacing, lineSpacing;
        int width, height;
    } cases[] = {
        {"Ab", 0, 0, 4, 5},
        {"Ab", 2, 0, 6, 5},                 // spacing between glyphs, not after the last
        {"x y", 1, 0, 12, 5},               // 3+1 + 3+1 + 4+1 - 1
        {"Ab\nx y", 0, 2, 10, 12},          // the wider line; 2 lines + one line spacing
        {"\xE9", 0, 0, partWidth(153), 5},  // e acute
        {"", 3, 0, -3, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        f->letterSpacing = static_cast<int16_t>(k.spacing);
        f->lineSpacing = static_cast<int16_t>(k.lineSpacing);
        EXPECT_EQ(f->measureText(k.text, nullptr), k.lineSpacing);
        EXPECT_EQ(f->measuredWidth, k.width);
        EXPECT_EQ(f->measuredHeight, k.height);
    }
    // A range stops at its end; the price map measures digits and prices.
    f->letterSpacing = 0;
    f->lineSpacing = 0;
    const char* t = "AbAb";
    f->measureText(t, t + 2);
    EXPECT_EQ(f->measuredWidth, 4);
    f->measureTextAlt("$1/2", nullptr);  // parts 13, 2, 14, 3
    EXPECT_EQ(f->measuredWidth, partWidth(13) + partWidth(2) + partWidth(14) + partWidth(3));
    f->measureNumber(1205);  // parts 2, 3, 1, 6, each followed by the spacing
    EXPECT_EQ(f->numberWidth, partWidth(2) + partWidth(3) + partWidth(1) + partWidth(6));
    EXPECT_EQ(f->numberHeight, kLineHeight);
    f->letterSpacing = -1;
    f->measureNumber(0);
    EXPECT_EQ(f->numberWidth, partWidth(1) - 1);
    // Another font sprite of the same bank.
    f->fontSprite = 1;
    f->measureText("Abc", nullptr);
    EXPECT_EQ(f->measuredWidth, 1);
    EXPECT_EQ(f->measuredHeight, 2);
    f->fontSprite = 9;  // no such sprite: nothing to measure
    f->measureText("Abc", nullptr);
    EXPECT_EQ(f->measuredHeight, 0);
}

TEST(SpriteText, LineAlignment) {
    auto f = testFont();
    // "xAy" at spacing 1 measures 3 + 2 + 4 + 2 = 11.
    f->letterSpacing = 1;
    Canvas c(60, 40);
    struct Case {
        int flags;
        int x, y;
    } cases[] = {
        {0, 30, 20},
        {kSpriteCentreX, 25, 20},
        {kSpriteRight, 19, 20},
        {kSpriteRight | kSpriteCentreX, 19, 20},
        {kSpriteCentreY, 30, 18},
        {kSpriteBottom, 30, 15},
        {kSpriteBottom | kSpriteCentreY | kSpriteCentreX, 25, 15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        std::fill(c.px.begin(), c.px.end(), kBg);
        EXPECT_EQ(f->drawTextLine(c.surface, 30, 20, "xAy", nullptr, k.flags), k.x);
        EXPECT_EQ(f->measuredWidth, 11);
        EXPECT_EQ(c.firstX(88, k.y), k.x);
        EXPECT_EQ(c.firstY(88), k.y);
        EXPECT_EQ(c.firstX(33, k.y), k.x + 4);
        EXPECT_EQ(c.firstX(89, k.y), k.x + 7);
    }
}

TEST(SpriteText, KerningPullsPairsTogether) {
    auto f = testFont();
    Canvas c(60, 30);
    // T (part 52, w 3) then A; X (part 56, w 4) then A.
    f->drawTextLine(c.surface, 0, 0, "TAX", nullptr, 0);
    f->drawTextLine(c.surface, 0, 10, "XAX", nullptr, 0);
    EXPECT_EQ(c.firstX(33, 0), 3 - 1);
    EXPECT_EQ(c.firstX(33, 10), 4);
    // The rest of the line moves with it.
    EXPECT_EQ(c.firstX(56, 0), 3 - 1 + 2);
    EXPECT_EQ(f->prevChar, 'X');
    // Pairs: A after F or T; T after A, L, F or T. A space between keeps prevChar. Each
    // text is followed by an X, which no pair pulls, to see where the line ends.
    struct Case {
        const char* text;
        int pulled;  // pixels the line was pulled left
    } cases[] = {{"FA", 1}, {"TA", 1}, {"LA", 0},  {"AT", 1}, {"LT", 1}, {"FT", 1},
                 {"TT", 1}, {"bT", 0}, {"T A", 1}, {"at", 0}, {"TAT", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::fill(c.px.begin(), c.px.end(), kBg);
        const std::string s = std::string(k.text) + "X";
        f->drawTextLine(c.surface, 0, 20, s.c_str(), nullptr, 0);
        int plain = 0;
        for (size_t i = 0; i + 1 < s.size(); ++i)
            plain += s[i] == ' ' ? 3 : partWidth(spritefont::kMapA[static_cast<uint8_t>(s[i])]);
        EXPECT_EQ(c.firstX(56, 20), plain - k.pulled);
    }
    // Kerning 0 pulls nothing.
    std::fill(c.px.begin(), c.px.end(), kBg);
    f->kerning = 0;
    f->drawTextLine(c.surface, 0, 20, "TAX", nullptr, 0);
    EXPECT_EQ(c.firstX(56, 20), 3 + 2);
}

TEST(SpriteText, MultiLineBlocks) {
    auto f = testFont();
    f->lineSpacing = 1;
    Canvas c(60, 60);
    // Two newlines: h = 6; centred vertically the block moves up by 6, bottom-aligned by 12.
    f->drawText(c.surface, 30, 30, "A\nxy\nb", kSpriteCentreY | kSpriteCentreX);
    EXPECT_EQ(c.firstY(33), 30 - 6 - 2);  // and each line shifts by half its own height
    EXPECT_EQ(c.firstX(33, 22), 30 - 1);
    EXPECT_EQ(c.firstY(88), 30 - 2);
    EXPECT_EQ(c.firstX(88, 28), 30 - 3);  // "xy" is 7 wide
    EXPECT_EQ(c.firstY(66), 30 + 6 - 2);
    std::fill(c.px.begin(), c.px.end(), kBg);
    f->drawText(c.surface, 0, 40, "A\nb", kSpriteBottom);
    EXPECT_EQ(c.firstY(33), 40 - 6 - 5);
    EXPECT_EQ(c.firstY(66), 40 - 5);
    // The price text has no block shift: each line aligns on its own.
    std::fill(c.px.begin(), c.px.end(), kBg);
    f->drawTextAlt(c.surface, 0, 40, "1\n2", kSpriteBottom);
    EXPECT_EQ(c.firstY(2), 40 - 5);
    EXPECT_EQ(c.firstY(3), 46 - 5);
    // An empty text draws nothing.
    std::fill(c.px.begin(), c.px.end(), kBg);
    f->drawText(c.surface, 0, 0, "", 0);
    f->drawText(c.surface, 0, 0, nullptr, 0);
    EXPECT_EQ(c.px, std::vector<uint16_t>(60 * 60, kBg));
}

TEST(SpriteText, Numbers) {
    auto f = testFont();
    Canvas c(60, 20);
    f->drawNumber(c.surface, 0, 0, 1205, 0);
    EXPECT_EQ(c.runs(0), (std::vector<uint16_t>{2, 3, 1, 6}));
    f->drawNumber(c.surface, 30, 10, 0, kSpriteRight);
    EXPECT_EQ(c.runs(10), (std::vector<uint16_t>{1}));
    EXPECT_EQ(c.firstX(1, 10), 30 - partWidth(1));
    std::fill(c.px.begin(), c.px.end(), kBg);
    f->drawNumber(c.surface, 0, 0, -5, 0);
    EXPECT_EQ(c.px, std::vector<uint16_t>(60 * 20, kBg));
    f->drawNumber(c.surface, 0, 0, 2147483647, 0);  // ten digits, all drawn
    EXPECT_EQ(c.runs(0).size(), 10u);
}

TEST(SpriteText, Wrapping) {
    auto f = testFont();
    f->letterSpacing = 0;
    // a 4, b 2, c 3, d 4 pixels wide (2 + part % 3); a space is 3.
    struct Case {
        const char* text;
        int width;
        bool newlineToSpace;
        const char* want;
    } cases[] = {
        {"ab cd", 100, false, "ab cd"},   // fits: unchanged
        {"ab  cd", 100, false, "ab cd"},  // two spaces become one
        {"ab cd", 10, false, "ab\ncd"},   // 6 + 3 + 7 > 10
        {"ab cd", 16, false, "ab cd"},    // exactly 16 fits
        {"ab cd", 15, false, "ab\ncd"},
        {"ab !", 5, false, "ab !"},  // never breaks before a '!'
        {"ab\ncd", 100, false, "ab\ncd"},
        {"ab\ncd", 100, true, "ab cd"},
        {"ab\n\ncd", 100, false, "ab\ncd"},  // empty lines go
        {"  ab", 100, false, "ab"},
        {"abcdefgh", 3, false, "abcdefgh"},  // a single long word stays whole
        {"a b c d", 10, false, "a b\nc d"},  // 4 + 3 + 2, then 3 + 3 + 4
        {"a b c d", 8, false, "a\nb c\nd"},
        {"", 10, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::string out;
        f->wrapText(k.text, out, k.width, k.newlineToSpace);
        EXPECT_EQ(out, k.want);
    }
}

TEST(SpriteText, FittedAndWrappedDrawing) {
    SpriteFont font(testFont());
    SpriteBank& b = *font.bank;
    Canvas c(80, 40);
    // "xAy" is 9 wide at spacing 0: it fits 9 and is drawn as it stands.
    font.drawFitted(c.surface, 0, 0, "xAy", 9, 0);
    EXPECT_EQ(b.letterSpacing, 0);
    EXPECT_EQ(c.firstX(89, 0), 5);
    // In 7 pixels it needs spacing -1 (measured 7).
    font.drawFitted(c.surface, 0, 10, "xAy", 7, 0);
    EXPECT_EQ(b.letterSpacing, 0);  // restored
    EXPECT_EQ(c.firstX(89, 10), 3);
    // Never narrower than -5, even when that is too wide; -5 itself is never measured.
    b.letterSpacing = 2;
    font.drawFitted(c.surface, 0, 20, "xAyxAy", 1, 0);
    EXPECT_EQ(b.letterSpacing, 2);
    EXPECT_EQ(b.measuredWidth, 18 + 5 * -4);  // the last measurement, at -4
    // A long text wraps at the width and grows past any fixed buffer.
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "ab ";
    font.drawWrapped(c.surface, 0, 30, longText.c_str(), 75, false, 0);
    std::string wrapped;
    b.wrapText(longText.c_str(), wrapped, 75, false);
    EXPECT_GT(wrapped.size(), 500u);
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
}

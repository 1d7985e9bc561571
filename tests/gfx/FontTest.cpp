#include "gfx/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppContext.h"
#include "gfx/FontRegistry.h"
#include "gfx/SmallFont.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Surface.h"

namespace {

const uint16_t kWhite = fontWiden4444(0x0FFF);

// A hand-made sheet: row 0 holds the markers, then `rows` rows of glyph pixels.
struct Sheet {
    int w, rows;
    std::vector<uint8_t> px;
    Sheet(int width, int height)
        : w(width), rows(height), px(static_cast<size_t>(width) * height * 4) {}
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    void magenta(int x) { set(x, 0, 255, 0, 255); }
    void yellow(int x) { set(x, 0, 255, 255, 0); }
    void green(int y) { set(0, y, 0, 255, 0); }
};

// Markers: magenta 3 and 7, yellow 9, magenta 11 and 12; glyph height from greens at rows 1 and 4.
Sheet sampleSheet() {
    Sheet s(14, 6);
    s.magenta(3), s.magenta(7), s.yellow(9), s.magenta(11), s.magenta(12);
    s.green(1), s.green(4);
    for (int y = 1; y <= 4; ++y) s.set(4, y, 255, 255, 255);  // a bar in glyph 0
    return s;
}

Font loaded(const Sheet& s, const std::string& chars, int mode = kFontSheet) {
    Font f(nullptr, nullptr, mode);
    f.loadFromBytes(s.px.data(), s.px.size(), reinterpret_cast<const uint8_t*>(chars.data()),
                    chars.size());
    return f;
}

TEST(Font, CutsGlyphsFromTheMarkerRow) {
    Font f = loaded(sampleSheet(), "AB");
    ASSERT_EQ(f.glyphCount(), 3);
    EXPECT_EQ(f.glyphs[0].x0, 3);
    EXPECT_EQ(f.glyphs[0].width, 5);
    EXPECT_EQ(f.glyphs[1].x0, 9);
    EXPECT_EQ(f.glyphs[1].width, 1);
    EXPECT_EQ(f.glyphs[2].x0, 11);
    EXPECT_EQ(f.glyphs[2].width, 2);
    EXPECT_EQ(f.glyphs[0].y0, 1);
    EXPECT_EQ(f.glyphs[0].height, 4);  // greens 3 rows apart
    EXPECT_EQ(f.lineHeight, 2);
    EXPECT_EQ(f.charMap['A'], 0);
    EXPECT_EQ(f.charMap['B'], 1);
    EXPECT_EQ(f.charMap['C'], 0);  // unknown characters draw glyph 0
}

TEST(Font, MalformedSheetsGiveNoGlyphs) {
    struct Case {
        const char* name;
        Sheet sheet;
    };
    std::vector<Case> cases;
    {
        Sheet s(8, 4);
        s.magenta(2), s.magenta(3);
        cases.push_back({"no green marker", s});
    }
    {
        Sheet s(8, 4);
        s.magenta(2), s.magenta(3), s.green(1);
        cases.push_back({"no second green down column 0", s});
    }
    {
        Sheet s(8, 4);
        s.set(0, 0, 0, 255, 0);
        cases.push_back({"green first pixel: zero width", s});
    }
    {
        Sheet s(300, 4);
        for (int x = 1; x < 300; ++x) s.yellow(x);
        s.green(1), s.green(3);
        cases.push_back({"more than 256 glyphs", s});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font f = loaded(c.sheet, "abc");
        EXPECT_FALSE(f.hasGlyphs());
        EXPECT_EQ(f.textWidth("abc"), 0);
        EXPECT_EQ(f.textHeight("abc"), 0);
    }
    Font truncated(nullptr, nullptr, kFontSheet);
    Sheet s = sampleSheet();
    EXPECT_FALSE(truncated.loadFromBytes(s.px.data(), 14 * 4 + 3, nullptr, 0));
}

TEST(Font, CharactersBeyondTheGlyphsAreNotMapped) {
    Font f = loaded(sampleSheet(), "ABCDEFG");
    EXPECT_EQ(f.charMap['C'], 2);
    EXPECT_EQ(f.charMap['D'], 0);
}

TEST(Font, MeasuresLinesAndSpacing) {
    Font f = loaded(sampleSheet(), "AB");
    EXPECT_EQ(f.textWidth("AB"), 6);
    EXPECT_EQ(f.textWidth("B\nAA"), 10);  // the wider line
    f.letterSpacing = 2;
    EXPECT_EQ(f.textWidth("AB"), 8);  // no spacing after the last glyph
    EXPECT_EQ(f.textWidth(""), 0);
    EXPECT_EQ(f.textHeight("A"), 4);
    f.lineSpacing = 1;
    EXPECT_EQ(f.textHeight("A\nB\nA"), 14);
}

TEST(Font, RampsByMode) {
    Font zero(nullptr, nullptr, kFontRamp);
    zero.setColours(0x0FFF, 0x0000, true);
    EXPECT_EQ(zero.ramp[0], 0u);
    EXPECT_EQ(zero.ramp[63], kWhite);
    uint32_t before = zero.ramp[10];
    zero.ramp[10] = 12345;
    zero.setColours(0x0FFF, 0x0000, false);  // same colours, no force: untouched
    EXPECT_EQ(zero.ramp[10], 12345u);
    zero.setColours(0x0FFF, 0x0000, true);
    EXPECT_EQ(zero.ramp[10], before);

    Font one(nullptr, nullptr, kFontTwoRamps);
    one.setColours(0x0F00, 0, true);
    EXPECT_EQ(one.ramp[0], 0u);                      // black
    EXPECT_EQ(one.ramp[63], kWhite);                 // up to white
    EXPECT_EQ(one.ramp[31], fontWiden4444(0x0F00));  // the foreground at the middle
}

TEST(Font, DrawsIntoTheSurfaceWithOpacityAndClips) {
    std::vector<uint16_t> px(32 * 8, 0);
    Surface surface(px.data(), 32, 8);
    Font f(nullptr, &surface, kFontSheet);
    Sheet s = sampleSheet();
    f.loadFromBytes(s.px.data(), s.px.size(), reinterpret_cast<const uint8_t*>("AB"), 2);
    f.setSurface(&surface);
    f.clipBox = {0, 0, 32, 8, 32, 8};
    f.drawAt(2, 1, "A");
    EXPECT_EQ(px[1 * 32 + 3], kWhite);  // the bar at glyph column 1
    EXPECT_EQ(px[1 * 32 + 2], 0);
    std::fill(px.begin(), px.end(), 0);
    f.opacity = 16;
    f.drawAt(2, 1, "A");
    EXPECT_EQ(px[1 * 32 + 3], 0);
    f.opacity = 17;
    f.drawAt(30, 6, "A");  // mostly outside: cut, never written past the buffer
    f.skipClippedGlyphs = 1;
    std::fill(px.begin(), px.end(), 0);
    f.drawAt(30, 6, "A");
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), 32 * 8);
}

TEST(Font, JustifyWidensSpacesOfAllButTheLastLine) {
    std::vector<uint16_t> px(64 * 16, 0);
    Surface surface(px.data(), 64, 16);
    Sheet s(8, 4);
    s.yellow(2), s.yellow(4);  // glyph 0 'A', glyph 1 ' '
    s.green(1), s.green(2);
    s.set(2, 1, 255, 255, 255), s.set(2, 2, 255, 255, 255);
    Font f(nullptr, &surface, kFontSheet);
    f.loadFromBytes(s.px.data(), s.px.size(), reinterpret_cast<const uint8_t*>("A "), 2);
    f.setSurface(&surface);
    f.clipBox = {0, 0, 64, 16, 64, 16};
    f.hAlign = 3;
    f.drawInBox({0, 0, 11, 16, 11, 16}, "A A\nA A");
    // Line 1: width 3, 8 spare pixels on one space: the second A at x = 10. Line 2 is the last.
    EXPECT_EQ(px[0 * 64 + 10], kWhite);
    EXPECT_EQ(px[1 * 64 + 2], kWhite);
}

TEST(Font, WrapsAndEllipsizes) {
    Font f = loaded(sampleSheet(), "A ");  // 'A' 5 wide, ' ' 1 wide
    std::string t = "AA AA AA";
    f.wrapText(t, 11);
    EXPECT_EQ(t, "AA\nAA\nAA");
    std::string fits = "AA";
    f.ellipsize(fits, 10);
    EXPECT_EQ(fits, "AA");
    std::string wide = "AAAA";
    f.ellipsize(wide, 18);  // "..." is three 5-wide glyphs here (unknown '.' is glyph 0)
    EXPECT_EQ(wide, "...");
}

TEST(FontRegistry, SharesFontsAndClears) {
    AppContext::destroy();
    FontRegistry* r = AppContext::fontRegistry();
    EXPECT_EQ(r, AppContext::fontRegistry());
    r->loadStandardFonts(nullptr, false);
    EXPECT_EQ(r->size(), 5u);
    EXPECT_NE(r->find("menufont"), nullptr);
    EXPECT_EQ(r->find("menu"), nullptr);
    r->loadStandardFonts(nullptr, true);  // replacing fonts frees the old ones
    EXPECT_EQ(r->size(), 10u);
    r->clear();
    EXPECT_EQ(r->find("menufont"), nullptr);
    AppContext::destroy();
}

TEST(StripImage, BlendModesMixPerChannel) {
    EXPECT_EQ(mix565Eighths(0xF800, 0x001F, 4), 0x780F);
    EXPECT_EQ(mix565Eighths(0xFFFF, 0x0000, 8), 0xFFFF);
    EXPECT_EQ(mix565Eighths(0xFFFF, 0x0000, 2), (7 << 11) | (15 << 5) | 7);
    // Every weight against each channel mixed on its own, truncated.
    auto channels = [](uint16_t s, uint16_t t, int w8) {
        auto mix = [&](int shift, int mask) {
            const int a = (s >> shift) & mask, b = (t >> shift) & mask;
            return ((a * w8 + b * (8 - w8)) / 8) << shift;
        };
        return static_cast<uint16_t>(mix(11, 31) | mix(5, 63) | mix(0, 31));
    };
    uint32_t seed = 12345;
    auto next = [&] { return static_cast<uint16_t>((seed = seed * 1103515245u + 12345u) >> 12); };
    for (int w8 = 0; w8 <= 8; ++w8) {
        for (uint16_t edge : {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0821}) {
            EXPECT_EQ(mix565Eighths(edge, 0xFFFF - edge, w8), channels(edge, 0xFFFF - edge, w8));
        }
        for (int i = 0; i < 2000; ++i) {
            const uint16_t a = next(), b = next();
            ASSERT_EQ(mix565Eighths(a, b, w8), channels(a, b, w8)) << a << " " << b << " " << w8;
        }
    }
}

TEST(StripImage, FrameDrawnBottomUpSkippingZerosAndCutAtTheTargetsEdges) {
    // Two 3 x 3 frames side by side; frame 1's stored rows, row 0 drawn lowest:
    //   k0: A B 0   k1: C 0 D   k2: E F G
    enum : uint16_t {
        A = 0x1111,
        B = 0x2222,
        C = 0x3333,
        D = 0x4444,
        E = 0x5555,
        F = 0x6666,
        G = 0x7777,
        T = 0x8000
    };
    uint16_t sheet[18] = {9, 9, 9, A, B, 0, 9, 9, 9, C, 0, D, 9, 9, 9, E, F, G};
    StripImage strip("no such file", 2);
    strip.image.wrap(sheet, 6, 3);
    strip.frameWidth = 3;
    strip.height = 3;
    struct Case {
        int32_t x, y;
        std::vector<uint16_t> expected;  // 4 x 4, top row first
    };
    const Case cases[] = {
        // Cut on the left and below: row k0 would fall under the target.
        {-1, 2, {T, T, T, T, T, T, T, T, F, G, T, T, T, D, T, T}},
        // Cut on the right.
        {2, 0, {T, T, E, F, T, T, C, T, T, T, A, B, T, T, T, T}},
        // Cut above: only row k0 lands, on the top row.
        {0, -2, {A, B, T, T, T, T, T, T, T, T, T, T, T, T, T, T}},
        // Wholly off the target: nothing.
        {4, 0, std::vector<uint16_t>(16, T)},
        {-3, 0, std::vector<uint16_t>(16, T)},
    };
    for (bool lit : {false, true}) {
        // Without, then with, each row's lit columns found for the sheet.
        if (lit) strip.findLitColumns();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << (lit ? ", lit" : ""));
            std::vector<uint16_t> px(16, T);
            RawImage target(px.data(), 4, 4);
            strip.drawFrameBlended(target, 1, c.x, c.y, 7);
            EXPECT_EQ(px, c.expected);
        }
    }
    // A lighter mode mixes each drawn pixel with what was there.
    std::vector<uint16_t> px(16, T);
    RawImage target(px.data(), 4, 4);
    strip.drawFrameBlended(target, 1, 0, 0, 4);
    EXPECT_EQ(px[2 * 4 + 0], mix565Eighths(A, T, 5));
    EXPECT_EQ(px[1 * 4 + 1], T);
}

// Random strips with clear runs at both ends of their rows and inside them, frames
// narrower and wider than sixteen: drawn with each row's lit columns or without, and
// sixteen pixels a step where the AVX2 forms are in use, every frame at every place and
// in every mode gives the pixels of the plain walk pixel by pixel (places against the
// target's last pixels and the strip's too).
void expectBlendedStripsDrawWhatThePlainWalkDraws(int frameW) {
    constexpr int kFrames = 3, kH = 9, kTW = 40, kTH = 30;
    uint32_t seed = 777 + frameW;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    std::vector<uint16_t> sheet(kFrames * frameW * kH);
    for (int k = 0; k < kH; ++k)
        for (int f = 0; f < kFrames; ++f) {
            const int first = static_cast<int>(next(12));
            const int past = frameW - static_cast<int>(next(12));
            for (int c = 0; c < frameW; ++c)
                sheet[k * kFrames * frameW + f * frameW + c] =
                    c < first || c >= past || next(4) == 0 ? 0
                                                           : static_cast<uint16_t>(1 + next(65535));
        }
    StripImage lit("no such file", kFrames), wide("no such file", kFrames),
        plain("no such file", kFrames);
    for (StripImage* s : {&lit, &wide, &plain}) {
        s->image.wrap(sheet.data(), kFrames * frameW, kH);
        s->frameWidth = frameW;
        s->height = kH;
    }
    lit.findLitColumns();
    plain.referenceWalk = true;
    for (int frame = 0; frame < kFrames; ++frame)
        for (int32_t x : {-frameW - 4, -25, -13, -3, 0, 5, 19, 25, kTW - frameW, 37})
            for (int32_t y : {-5, 0, 10, kTH - kH, 25})
                for (int mode = 1; mode <= 7; ++mode) {
                    std::vector<uint16_t> want(kTW * kTH);
                    for (size_t i = 0; i < want.size(); ++i)
                        want[i] = static_cast<uint16_t>(i * 40503u);
                    std::vector<uint16_t> a = want, b = want;
                    RawImage ta(a.data(), kTW, kTH), tb(b.data(), kTW, kTH),
                        tw(want.data(), kTW, kTH);
                    lit.drawFrameBlended(ta, frame, x, y, mode);
                    wide.drawFrameBlended(tb, frame, x, y, mode);
                    plain.drawFrameBlended(tw, frame, x, y, mode);
                    ASSERT_EQ(a, want)
                        << "lit, frame " << frame << " at " << x << "," << y << " mode " << mode;
                    ASSERT_EQ(b, want)
                        << "frame " << frame << " at " << x << "," << y << " mode " << mode;
                }
}

TEST(StripImage, BlendedFramesDrawWhatThePlainWalkDraws) {
    const SpanIsa before = spanIsaInUse();
    for (SpanIsa isa : {SpanIsa::Sse2, SpanIsa::Avx2}) {
        if (!useSpanIsa(isa)) continue;
        SCOPED_TRACE(isa == SpanIsa::Avx2 ? "AVX2" : "SSE2");
        for (int frameW : {9, 21, 32, 38}) {
            SCOPED_TRACE(testing::Message() << "frames " << frameW << " wide");
            expectBlendedStripsDrawWhatThePlainWalkDraws(frameW);
        }
    }
    useSpanIsa(before);
}

// Metrics with the glyph height and one glyph as given, over a sheet of 16 x 8.
std::vector<uint8_t> smallMetrics(uint32_t height, int glyph, uint16_t x, uint16_t y,
                                  uint32_t width) {
    std::vector<uint8_t> bytes(smallfont::kMetricsSize, 0);
    auto put = [&](size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, height, 4);
    const size_t at = 4 + static_cast<size_t>(glyph) * 8;
    put(at, x, 2);
    put(at + 2, y, 2);
    put(at + 4, width, 4);
    return bytes;
}

TEST(SmallFont, MetricsMustBeTheWholeTableAndFitTheSheet) {
    static uint16_t sheetPixels[16 * 8];
    struct Case {
        const char* what;
        std::vector<uint8_t> metrics;
        bool withSheet;
        bool ok;
    } cases[] = {
        {"a glyph reaching the sheet's corner", smallMetrics(7, 'A', 11, 1, 5), true, true},
        {"an unused entry anywhere", smallMetrics(8, 'B', 60000, 900, 0), true, true},
        {"one byte short", std::vector<uint8_t>(smallfont::kMetricsSize - 1, 0), true, false},
        {"taller than the sheet", smallMetrics(9, 'A', 0, 0, 1), true, false},
        {"height 0xFFFFFFFF", smallMetrics(0xFFFFFFFFu, 'A', 0, 0, 0), true, false},
        {"width 0xFFFFFFFF", smallMetrics(4, 'A', 0, 0, 0xFFFFFFFFu), true, false},
        {"one column past the right edge", smallMetrics(4, 'A', 12, 0, 5), true, false},
        {"x far out", smallMetrics(4, 'A', 65535, 0, 1), true, false},
        {"one row past the top", smallMetrics(4, 'A', 0, 5, 1), true, false},
        {"no sheet", smallMetrics(1, 'A', 0, 0, 1), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallFont f;
        if (c.withSheet) f.sheet.wrap(sheetPixels, 16, 8);
        EXPECT_EQ(f.loadMetrics(c.metrics.data(), c.metrics.size()), c.ok);
        EXPECT_EQ(f.metricsLoaded, c.ok);
        if (!c.ok) {
            EXPECT_EQ(f.glyphHeight, 0u);
        }
    }
}

// Screen row i of a glyph is sheet row (sheet height - 1 - y - i); zero pixels are
// skipped and the target's edges cut the text.
TEST(SmallFont, DrawsFromTheSheetBottomUpAndCutsAtTheEdges) {
    // Sheet 4 x 3; the glyph 'a' is columns 1..2 of the two bottom rows (y = 0).
    uint16_t sheetPixels[3 * 4] = {
        1, 2,  3,  4,  // row 0 (top)
        5, 6,  0,  8,  // row 1
        9, 10, 11, 12,
    };
    SmallFont f;
    f.sheet.wrap(sheetPixels, 4, 3);
    const std::vector<uint8_t> metrics = smallMetrics(2, 'a', 1, 0, 2);
    ASSERT_TRUE(f.loadMetrics(metrics.data(), metrics.size()));

    uint16_t px[3 * 6];
    RawImage target(px, 6, 3);
    auto draw = [&](const char* text, int x, int y) {
        std::fill(std::begin(px), std::end(px), uint16_t{0xEEEE});
        f.drawText(target, text, x, y);
        return std::vector<uint16_t>(std::begin(px), std::end(px));
    };
    const uint16_t E = 0xEEEE;
    // "aa" from (0, 0) with spacing 1: the second glyph at x = 3; the 0 pixel is skipped.
    EXPECT_EQ(draw("aa", 0, 0), (std::vector<uint16_t>{10, 11, E, 10, 11, E,  //
                                                       6, E, E, 6, E, E,      //
                                                       E, E, E, E, E, E}));
    // Cut at the left, right and bottom edges.
    EXPECT_EQ(draw("aa", -1, 2), (std::vector<uint16_t>{E, E, E, E, E, E,  //
                                                        E, E, E, E, E, E,  //
                                                        11, E, 10, 11, E, E}));
    EXPECT_EQ(draw("aaa", 4, -1), (std::vector<uint16_t>{E, E, E, E, 6, E,  //
                                                         E, E, E, E, E, E,  //
                                                         E, E, E, E, E, E}));
    // A character without a glyph moves the pen by the spacing alone.
    EXPECT_EQ(draw("\x01"
                   "a",
                   0, 1)[7],
              10);
}

}  // namespace

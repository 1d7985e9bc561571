#include "gfx/SpanFill.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>
#include <string>

#include "gfx/Rasterizer.h"
#include "gfx/SpanFillCommon.h"
#include "tests/gfx/RasterTestSupport.h"

using namespace rastertest;

namespace {

constexpr int64_t kOne = 65536;  // 16.16

// A one-row span straight into row 0, u and v constant unless steps are given.
SpanEdge at(double x, double u, double v) {
    return {static_cast<int64_t>(x * kOne), static_cast<int64_t>(u * kOne),
            static_cast<int64_t>(v * kOne), 0};
}

// The fast forms of one instruction set for one test; the AVX2 ones are skipped
// on machines without it, the SSE2 ones run everywhere.
class SpanFillForms : public ::testing::TestWithParam<SpanIsa> {
  protected:
    void SetUp() override {
        if (!useSpanIsa(GetParam())) GTEST_SKIP() << "this machine has no AVX2";
    }
    void TearDown() override { useSpanIsa(before_); }

  private:
    SpanIsa before_ = spanIsaInUse();
};

std::string isaName(const ::testing::TestParamInfo<SpanIsa>& info) {
    return info.param == SpanIsa::Avx2 ? "Avx2" : "Sse2";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Isa, SpanFillForms, ::testing::Values(SpanIsa::Sse2, SpanIsa::Avx2),
                         isaName);

TEST(SpanFill, TheMachinesBestFormsAreChosenAtStart) {
    EXPECT_EQ(spanIsaInUse(), machineHasAvx2() ? SpanIsa::Avx2 : SpanIsa::Sse2);
}

TEST(SpanFill, ColourOperations) {
    struct Case {
        const char* what;
        uint16_t (*op)(uint32_t, uint32_t);
        uint32_t a, b;
        uint16_t expected;
    };
    const Case cases[] = {
        {"saturate: no overflow", addSaturate565, 0x0841, 0x0841, 0x1082},
        {"saturate: red overflows", addSaturate565, 0xF800, 0x0800, 0xF000},
        {"saturate: blue overflows", addSaturate565, 0x001F, 0x0001, 0x001E},
        {"saturate: green overflows, red kept", addSaturate565, 0x07E0 | 0x0800, 0x0020, 0x0F80},
        {"saturate: white plus white", addSaturate565, 0xFFFF, 0xFFFF, 0xF7DE},
        {"saturate: adding 0", addSaturate565, 0x1234, 0, 0x1234},
        {"loose: no overflow", looseAdd565, 0x0841, 0x0841, 0x1082},
        {"loose: blue carry bumps green", looseAdd565, 0x001F, 0x0001, 0x003E},
        {"loose: green carry bumps red", looseAdd565, 0x07E0, 0x0020, 0x0F80},
        {"loose: red overflows", looseAdd565, 0xF800, 0x0800, 0xF000},
        {"darken: half of white", darken565, 0xFFFF, 8, 0x7BEF},
        {"darken: k = 16 keeps the pixel", darken565, 0xABCD, 16, 0xABCD},
        {"darken: k = 0 is black", darken565, 0xFFFF, 0, 0x0000},
        {"darken: quarter of red", darken565, 0xF800, 4, 0x3800},
    };
    for (const Case& c : cases) EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.what;
    EXPECT_EQ(quarter565(0xFFFF), 0x39E7);
    EXPECT_EQ(quarter565(0x8410), 0x2104);
}

TEST(SpanFill, AffineWrapsTexelCoordinates) {
    auto tex = coordTexture(64, 64);
    Rasterizer r;
    ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
    r.gradientU = r.gradientV = 0;
    r.spanAffine(0, at(0, 70.5, -1), 1);
    EXPECT_EQ(r.colourBuffer[0], texelAt(*tex, 6, 63));
}

// The plain span draws only the texture widths it has a form for; colour add
// only 64 and 256; reflection and environment need 256 and fall back to plain.
TEST(SpanFill, AffineShadeModesByTextureWidth) {
    const uint16_t addColour = 0x0841;
    for (int width : {16, 32, 64, 128, 256}) {
        auto tex = coordTexture(width, width);
        for (int mode = 0; mode <= 4; ++mode) {
            Rasterizer r;
            ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
            r.shadeMode = mode;
            r.addColour = addColour;
            r.gradientU = kOne;
            r.gradientV = 0;
            r.spanAffine(0, at(0, 0, 1), 8);
            const bool plain = width >= 32;
            for (int x = 0; x < 8; ++x) {
                const uint16_t t = texelAt(*tex, x, 1);
                uint16_t expected = plain ? t : 0;
                if (mode == 3)
                    expected = (width == 64 || width == 256) ? looseAdd565(t, addColour) : 0;
                ASSERT_EQ(r.colourBuffer[x], expected) << "width " << width << " mode " << mode;
            }
        }
    }
}

TEST(SpanFill, ReflectionAddsAQuarterOfTheMappedColourOrCopies) {
    auto tex = coordTexture(256, 256);
    Rasterizer r;
    ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
    std::vector<uint16_t> map(65536, 0);
    map[2 * 256 + 1] = 5;  // texel (1, 2)
    r.reflectionMap = map.data();
    r.reflectionMapSize = map.size();
    r.colourBuffer[30 * 240 + 5] = 0xFFFF;  // the colours are read 30 rows down
    r.shadeMode = 1;
    r.gradientU = kOne;
    r.gradientV = 0;
    r.spanAffine(0, at(0, 0, 2), 3);
    EXPECT_EQ(r.colourBuffer[0], texelAt(*tex, 0, 2));  // map entry 0: copied
    EXPECT_EQ(r.colourBuffer[1], looseAdd565(texelAt(*tex, 1, 2), 0x39E7));
    EXPECT_EQ(r.colourBuffer[2], texelAt(*tex, 2, 2));
}

// The reflection colours are the picture being drawn: an entry may name a pixel
// of the same span, which reads it as the per-pixel order leaves it (already
// drawn to the left, not yet to the right).
TEST_P(SpanFillForms, ReflectionOfPixelsOfTheSameSpanReadsThemInPixelOrder) {
    auto tex = coordTexture(256, 256);
    constexpr int kRow = 40, kFirst = 3, kCount = 40;
    // Every pixel reads one a shift away, or only the 13th does (a block must not
    // take the whole run for one read from the far end of its own pixels).
    for (int shift : {-1, -7, -8, -15, -16, 0, 1, 5, 15, -3, -9, -12}) {
        const bool lone = shift < -8 || shift == -3;
        std::vector<uint16_t> map(65536, 0);
        for (int x = kFirst; x < kFirst + kCount; ++x)
            if (!lone || x == kFirst + 12)
                map[7 * 256 + (x & 255)] = static_cast<uint16_t>(
                    (kRow - Rasterizer::kReflectionRowOffset) * 240 + x + shift);
        Rasterizer fast, reference;
        for (Rasterizer* r : {&fast, &reference}) {
            for (int i = 0; i < 240 * 320; ++i) r->colourBuffer[i] = static_cast<uint16_t>(i * 97);
            ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r->texels));
            r->reflectionMap = map.data();
            r->reflectionMapSize = map.size();
            r->shadeMode = 1;
            r->gradientU = kOne;
            r->gradientV = 0;
        }
        fast.spanAffine(kRow, at(kFirst, kFirst, 7), kFirst + kCount);
        reference.spanAffineReference(kRow, at(kFirst, kFirst, 7), kFirst + kCount);
        ASSERT_EQ(0, std::memcmp(fast.colourBuffer + kRow * 240,
                                 reference.colourBuffer + kRow * 240, 240 * 2))
            << "shift " << shift;
    }
}

TEST(SpanFill, EnvironmentAddsTheOffsetEnvironmentTexel) {
    auto tex = coordTexture(256, 256);
    auto env = noiseTexture(128, 128, 9);
    Rasterizer r;
    ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
    ASSERT_TRUE(Rasterizer::bindTexture(env.get(), r.envTexels));
    r.shadeMode = 2;
    r.envOffset[0] = 130;  // wrapped by the environment's width: 2
    r.envOffset[1] = 3;
    r.gradientU = kOne;
    r.gradientV = 0;
    r.spanAffine(0, at(0, 4, 1), 2);
    for (int x = 0; x < 2; ++x) {
        const uint32_t i = 256 + 4 + x;
        const uint16_t e = env->pixels[(i + 2 + 3 * 128) & 0x3FFF];
        EXPECT_EQ(r.colourBuffer[x], looseAdd565(texelAt(*tex, 4 + x, 1), e)) << x;
    }
}

// 16 pixels are one block; the 17th is a single last pixel, drawn only for
// textures 32 to 256 wide.
TEST(SpanFill, PerspectiveBlocksAndTheSingleLastPixel) {
    for (int width : {16, 32}) {
        auto tex = coordTexture(width, width);
        Rasterizer r;
        ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
        // Inverse depth 1024 << 12 gives z = 4096: texel = (U >> 10) x 4096 / 65536.
        r.gradientI = 0;
        r.gradientU = 16 << 10;  // one texel per pixel
        r.gradientV = 0;
        SpanEdge e{0, 0, 48 << 10, 1024 << 12};
        r.spanPerspective(0, e, 17);
        for (int x = 0; x < 16; ++x) EXPECT_EQ(r.colourBuffer[x], texelAt(*tex, x, 3)) << x;
        EXPECT_EQ(r.colourBuffer[16], width == 32 ? texelAt(*tex, 16, 3) : 0) << width;
        EXPECT_EQ(r.colourBuffer[17], 0);
    }
}

TEST(SpanFill, PerspectiveResetsABadInverseDepth) {
    auto tex = coordTexture(64, 64);
    Rasterizer r;
    ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
    r.gradientU = r.gradientV = 12345;
    r.gradientI = 0;
    r.spanPerspective(1, SpanEdge{0, 1 << 20, 1 << 21, 0}, 40);
    for (int64_t i : {int64_t{-1}, int64_t{0x8020000}}) {
        r.gradientI = 1 << 20;
        r.spanPerspective(0, SpanEdge{0, 1 << 20, 1 << 21, i}, 40);
        for (int x = 0; x < 40; ++x) EXPECT_EQ(r.colourBuffer[x], r.colourBuffer[240 + x]) << i;
    }
}

TEST(SpanFill, AdditiveSaturatesOverThePixel) {
    auto tex = noiseTexture(32, 32, 1);
    Rasterizer r;
    ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), r.texels));
    for (int x = 0; x < 20; ++x) r.colourBuffer[x] = static_cast<uint16_t>(x * 3001);
    r.gradientU = kOne;
    r.gradientV = kOne / 2;
    r.spanAdditive(0, at(-0.4, 0, 0), 20);  // start rounds to 0
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(r.colourBuffer[x],
                  addSaturate565(static_cast<uint16_t>(x * 3001), texelAt(*tex, x, x / 2)))
            << x;
}

// Overlapping shadows darken a pixel once per frame; 16 x 16 shadow textures
// darken every time.
TEST(SpanFill, ShadowMarksDarkenOncePerFrame) {
    for (int width : {16, 32}) {
        auto tex = std::make_unique<Texture>();
        tex->allocate(width, width);
        for (int i = 0; i < width * width; ++i) tex->pixels[i] = 0xFFF8;  // strength 8
        Rasterizer r;
        r.clear(0xFFFF);
        Triangle t({0, 0}, {30, 0}, {0, 30}, tex.get());
        r.drawTriangle(t.face, FaceFlag::kShadow);
        r.drawTriangle(t.face, FaceFlag::kShadow);
        EXPECT_EQ(r.colourBuffer[5 * 240 + 5], width == 16 ? 0x39E7 : 0x7BEF) << width;
        r.clearShadowMarks();
        r.drawTriangle(t.face, FaceFlag::kShadow);
        EXPECT_EQ(r.colourBuffer[5 * 240 + 5], width == 16 ? 0x18E3 : 0x39E7) << width;
        EXPECT_EQ(r.colourBuffer[40 * 240 + 40], 0xFFFF);
    }
}

// The fast forms draw exactly the pixels of the reference forms: span by span
// with random coordinates, and whole triangles of every kind.
TEST_P(SpanFillForms, FastFormsMatchTheReferenceForms) {
    std::mt19937 rng(77);
    std::vector<std::unique_ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{2, 2},
                        {4, 4},
                        {16, 16},
                        {32, 32},
                        {64, 64},
                        {128, 128},
                        {256, 256},
                        {64, 16},
                        {64, 32},
                        {128, 64},
                        {256, 64},
                        {32, 128}})
        textures.push_back(noiseTexture(w, h, w + 3 * h));
    auto env = noiseTexture(128, 128, 4);
    std::vector<uint16_t> map(65536);
    for (auto& m : map) m = static_cast<uint16_t>(rng() % 3 ? 0 : rng());
    auto prepare = [&](Rasterizer& r, Texture* tex, int mode) {
        std::mt19937 fill(3);
        for (int i = 0; i < 240 * 320; ++i) r.colourBuffer[i] = static_cast<uint16_t>(fill());
        Rasterizer::bindTexture(tex, r.texels);
        r.envTexture = env.get();
        Rasterizer::bindTexture(env.get(), r.envTexels);
        r.reflectionMap = map.data();
        r.reflectionMapSize = map.size();
        r.reflectionColours = r.colourBuffer;
        r.reflectionColourCount = 240 * 320;
        r.shadeMode = mode;
        r.addColour = 0x18E3;
        r.envOffset[0] = 77;
        r.envOffset[1] = -5;
        r.currentColour = 0xBEEF;
    };
    using Span = void (Rasterizer::*)(int, const SpanEdge&, int64_t);
    const std::pair<Span, Span> spans[] = {
        {&Rasterizer::spanFlat, &Rasterizer::spanFlatReference},
        {&Rasterizer::spanAffine, &Rasterizer::spanAffineReference},
        {&Rasterizer::spanPerspective, &Rasterizer::spanPerspectiveReference},
        {&Rasterizer::spanAdditive, &Rasterizer::spanAdditiveReference},
        {&Rasterizer::spanShadow, &Rasterizer::spanShadowReference}};
    Rasterizer fast, reference;
    for (auto& tex : textures) {
        for (int mode = 0; mode <= 4; ++mode) {
            prepare(fast, tex.get(), mode);
            prepare(reference, tex.get(), mode);
            for (int n = 0; n < 300; ++n) {
                const auto& span = spans[n % 5];
                const int row = static_cast<int>(rng() % 320);
                const int64_t x = static_cast<int64_t>(rng() % (300 << 16)) - (40 << 16);
                const int64_t end = (x >> 16) + 1 + static_cast<int64_t>(rng() % 260);
                const SpanEdge e{x, static_cast<int32_t>(rng()), static_cast<int32_t>(rng()),
                                 static_cast<int64_t>(rng() % 0x1000000)};
                fast.gradientU = static_cast<int32_t>(rng() % 400000) - 200000;
                fast.gradientV = static_cast<int32_t>(rng() % 400000) - 200000;
                fast.gradientI = static_cast<int32_t>(rng() % 4000) - 2000;
                reference.gradientU = fast.gradientU;
                reference.gradientV = fast.gradientV;
                reference.gradientI = fast.gradientI;
                (fast.*span.first)(row, e, end);
                (reference.*span.second)(row, e, end);
                ASSERT_EQ(0, std::memcmp(fast.colourBuffer + row * 240,
                                         reference.colourBuffer + row * 240, 240 * 2))
                    << "span " << n % 5 << " width " << tex->width << " mode " << mode;
            }
        }
    }
    // Whole triangles through the walkers.
    const uint32_t flags[] = {FaceFlag::kFlat, FaceFlag::kPerspective, FaceFlag::kAdditive,
                              FaceFlag::kShadow, 0};
    // Screen-sized triangles, the small ones a race frame is mostly made of, and
    // corners far outside the lean set-up's range (the general set-up draws those).
    struct Spread {
        int centre, reach;
    };
    // One triangle, a random texture, mode and kind from flags[first..first + count),
    // through the fast and the reference spans; gives the kind.
    auto drawBoth = [&](const Point(&p)[3], unsigned first, unsigned count) {
        Texture* tex = textures[rng() % textures.size()].get();
        const int mode = static_cast<int>(rng() % 5);
        const uint32_t f = flags[first + rng() % count];
        prepare(fast, tex, mode);
        prepare(reference, tex, mode);
        reference.useReferenceSpans = true;
        Triangle t(p[0], p[1], p[2], tex, 0x1234);
        fast.drawTriangle(t.face, f);
        reference.drawTriangle(t.face, f);
        return f;
    };
    const Spread spreads[] = {{120, 180}, {120, 8}, {120, 3000}, {120, 6000000}};
    std::uniform_int_distribution<int> uv(-9000, 9000), d(64, 3000), wide(-2000000000, 2000000000);
    for (int n = 0; n < 1600; ++n) {
        const Spread& sp = spreads[n % 4];
        std::uniform_int_distribution<int> cx(-40, 280), cy(-40, 360), r(-sp.reach, sp.reach);
        const int ox = sp.reach > 200 ? 0 : cx(rng), oy = sp.reach > 200 ? 0 : cy(rng);
        Point p[3];
        for (Point& q : p) q = {ox + r(rng), oy + r(rng), uv(rng), uv(rng), d(rng)};
        if (n % 50 == 0) p[n % 3].u = wide(rng);  // texture positions far from the origin
        const uint32_t f = drawBoth(p, 0, 5);
        ASSERT_EQ(frameHash(fast), frameHash(reference)) << "triangle " << n << " flags " << f;
    }
    // One-row faces, flat top or pointed, in every corner order, either way round and
    // clipped on every side (the lean set-up draws the flat-top ones as a single row).
    std::uniform_int_distribution<int> rowX(-30, 270), rowY(-2, 321);
    for (int n = 0; n < 600; ++n) {
        const int y = rowY(rng), pointed = n % 5 == 0;
        Point p[3] = {{rowX(rng), y, uv(rng), uv(rng), d(rng)},
                      {rowX(rng), y + pointed, uv(rng), uv(rng), d(rng)},
                      {rowX(rng), y + 1, uv(rng), uv(rng), d(rng)}};
        std::shuffle(p, p + 3, rng);
        const uint32_t f = drawBoth(p, 2, 3);  // the lean set-up's kinds
        ASSERT_EQ(frameHash(fast), frameHash(reference)) << "one-row face " << n << " flags " << f;
    }
}

// The row-batched fillers draw each row of a run as the one-row filler of the same
// choice does when the walker tests and steps the rows itself; they leave the edges
// stepped past the run. Runs inside the screen's width (the short row test) and
// runs off either side; runs with a second part below, where one edge turns.
TEST_P(SpanFillForms, RowsFormsMatchTheRowFormRowByRow) {
    std::mt19937 rng(91);
    std::vector<std::unique_ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{16, 16},
                        {32, 32},
                        {64, 64},
                        {128, 128},
                        {256, 256},
                        {64, 32},
                        {128, 64},
                        {256, 64}})
        textures.push_back(noiseTexture(w, h, w + 5 * h));
    std::vector<uint16_t> map(65536);
    for (auto& m : map) m = static_cast<uint16_t>(rng() % 3 ? 0 : rng());
    auto prepare = [&](Rasterizer& r, Texture* tex, int mode) {
        std::mt19937 fill(5);
        for (int i = 0; i < 240 * 320; ++i) r.colourBuffer[i] = static_cast<uint16_t>(fill());
        Rasterizer::bindTexture(tex, r.texels);
        r.reflectionMap = map.data();
        r.reflectionMapSize = map.size();
        // The colours are the picture being drawn, as in a race: mode 1 over 256-wide
        // textures takes the reflection rows.
        r.reflectionColours = r.colourBuffer;
        r.reflectionColourCount = 240 * 320;
        r.shadeMode = mode;
        r.addColour = 0x18E3;
    };
    enum Kind { Affine, Perspective, Additive };
    auto rowsOf = [](const Rasterizer& r, Kind k) {
        return k == Affine        ? r.affineRowsSpan()
               : k == Perspective ? r.perspectiveRowsSpan()
                                  : r.additiveRowsSpan();
    };
    auto rowOf = [](const Rasterizer& r, Kind k) {
        return k == Affine        ? r.affineRowSpan()
               : k == Perspective ? r.perspectiveRowSpan()
                                  : r.additiveRowSpan();
    };
    // An x at row 0 and one at the last row, 16.16: on the screen or anywhere near it.
    std::uniform_int_distribution<int64_t> onScreen(0, 239 * kOne), near(-60 * kOne, 300 * kOne);
    Rasterizer fast, reference;
    for (auto& tex : textures) {
        for (int mode : {0, 1, 3}) {
            prepare(fast, tex.get(), mode);
            prepare(reference, tex.get(), mode);
            for (int n = 0; n < 240; ++n) {
                const Kind kind = static_cast<Kind>(n % 3);
                const bool inside = n % 2 == 0;
                SpanRows s;
                s.y = static_cast<int64_t>(rng() % 300);
                const int64_t rows = 1 + static_cast<int64_t>(rng() % 20);
                s.until = s.y + rows;
                auto& xs = inside ? onScreen : near;
                const int64_t x0 = xs(rng), x1 = xs(rng), r0 = xs(rng), r1 = xs(rng);
                const bool withI = kind == Perspective;
                // Inverse depths in the table's first eighth, in one perspective run in
                // three about its end (rows that start or end past it).
                auto depth = [&, aboutTheEnd = n / 3 % 3 == 2] {
                    return aboutTheEnd ? 0x7F00000 + static_cast<int64_t>(rng() % 0x240000)
                                       : static_cast<int64_t>(rng() % 0x1000000);
                };
                s.left = {x0, static_cast<int32_t>(rng()), static_cast<int32_t>(rng()),
                          withI ? depth() : 0};
                s.step = {(x1 - x0) / rows, static_cast<int32_t>(rng() % 2000000) - 1000000,
                          static_cast<int32_t>(rng() % 2000000) - 1000000,
                          withI ? static_cast<int64_t>(rng() % 40000) - 20000 : 0};
                s.right = r0;
                s.rightStep = (r1 - r0) / rows;
                s.inside = inside;
                // Half the runs go on below a middle corner, where one edge turns (the
                // buffer's 320 rows at most).
                const int64_t below = 1 + static_cast<int64_t>(rng() % 12);
                s.end = n / 2 % 2 ? std::min<int64_t>(s.until + below, 320) : 0;
                s.leftTurns = n / 4 % 2 == 1;
                const int64_t more = s.end - s.until;
                const int64_t x2 = xs(rng), x3 = xs(rng), r2 = xs(rng), r3 = xs(rng);
                s.nextLeft = {x2, static_cast<int32_t>(rng()), static_cast<int32_t>(rng()),
                              withI ? depth() : 0};
                s.nextStep = {(x3 - x2) / (more > 0 ? more : 1),
                              static_cast<int32_t>(rng() % 2000000) - 1000000,
                              static_cast<int32_t>(rng() % 2000000) - 1000000,
                              withI ? static_cast<int64_t>(rng() % 40000) - 20000 : 0};
                s.nextRight = r2;
                s.nextRightStep = (r3 - r2) / (more > 0 ? more : 1);
                // The edge that goes on stays between its two x over both parts.
                if (more > 0 && s.leftTurns) s.rightStep = (r1 - r0) / (rows + more);
                if (more > 0 && !s.leftTurns) s.step.x = (x1 - x0) / (rows + more);
                for (Rasterizer* r : {&fast, &reference}) {
                    r->gradientU = static_cast<int32_t>(n * 7919 % 400000) - 200000;
                    r->gradientV = static_cast<int32_t>(n * 104729 % 400000) - 200000;
                    r->gradientI = static_cast<int32_t>(n * 31 % 4000) - 2000;
                }
                SpanRows expected = s;
                rowsOf(fast, kind)(fast, s);
                const Rasterizer::RowSpan row = rowOf(reference, kind);
                for (; expected.y < std::max(expected.until, expected.end); ++expected.y) {
                    if (expected.y == expected.until) {
                        if (expected.leftTurns) {
                            expected.left = expected.nextLeft;
                            expected.step = expected.nextStep;
                        } else {
                            expected.right = expected.nextRight;
                            expected.rightStep = expected.nextRightStep;
                        }
                    }
                    const int64_t leftX = (expected.left.x + 0x7fff) >> 16;
                    const int64_t rightX = (expected.right + 0x7fff) >> 16;
                    if (leftX < 240 && rightX >= 1 && leftX < rightX)
                        row(reference, static_cast<int>(expected.y), expected.left, rightX);
                    expected.left.x += expected.step.x;
                    expected.left.u += expected.step.u;
                    expected.left.v += expected.step.v;
                    expected.left.i += expected.step.i;
                    expected.right += expected.rightStep;
                }
                const std::string what = "run " + std::to_string(n) + " width " +
                                         std::to_string(tex->width) + " mode " +
                                         std::to_string(mode);
                ASSERT_EQ(frameHash(fast), frameHash(reference)) << what;
                EXPECT_EQ(s.y, expected.y) << what;
                EXPECT_EQ(s.until, expected.y) << what;
                EXPECT_EQ(s.step.x, expected.step.x) << what;
                EXPECT_EQ(s.rightStep, expected.rightStep) << what;
                EXPECT_EQ(s.left.x, expected.left.x) << what;
                EXPECT_EQ(s.left.u, expected.left.u) << what;
                EXPECT_EQ(s.left.v, expected.left.v) << what;
                EXPECT_EQ(s.left.i, expected.left.i) << what;
                EXPECT_EQ(s.right, expected.right) << what;
            }
        }
    }
}

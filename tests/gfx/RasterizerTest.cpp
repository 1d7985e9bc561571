#include "gfx/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gfx/SpanFillCommon.h"
#include "tests/gfx/RasterTestSupport.h"

using namespace rastertest;

namespace {

constexpr uint16_t kInk = 0xFFFF;

// Rows of '#' (drawn) and '.' (untouched) of the top-left corner of the buffer.
std::vector<std::string> picture(const Rasterizer& r, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string s;
        for (int x = 0; x < w; ++x) s += r.colourBuffer[y * r.width() + x] ? '#' : '.';
        rows.push_back(s);
    }
    return rows;
}

void drawFlat(Rasterizer& r, Point a, Point b, Point c) {
    Triangle t(a, b, c, nullptr, kInk);
    r.drawTriangle(t.face, FaceFlag::kFlat);
}

}  // namespace

TEST(Rasterizer, TablesHoldTheirDefinedValues) {
    Rasterizer r;
    const int32_t div[16] = {0, 256, 128, 85, 64, 51, 42, 36, 32, 28, 25, 23, 21, 19, 18, 17};
    for (int n = 0; n < 16; ++n) EXPECT_EQ(r.div256[n], div[n]) << n;
    EXPECT_EQ(r.recip18[0], 262144);
    EXPECT_EQ(r.recip18[1], 262144);
    EXPECT_EQ(r.recip18[3], 87381);
    EXPECT_EQ(r.recip18[32767], 8);
    EXPECT_EQ(r.recip22[1], 4194304);
    EXPECT_EQ(r.recip22[3], 1398101);
    EXPECT_EQ(r.recip22[32799], 127);
    for (int i = 1; i < Rasterizer::kRecip18Size; i += 97) EXPECT_EQ(r.recip18[i], 262144 / i) << i;
    // Look-ups by a computed index are clamped into the table.
    EXPECT_EQ(r.recip18At(40000), 8);
    EXPECT_EQ(r.recip18At(-3), 262144);
    EXPECT_EQ(r.recip22At(-1), r.recip22[0]);
    EXPECT_EQ(r.recip22At(1 << 20), 127);
}

TEST(Rasterizer, BufferStartsClearedAndClearFillsTheVisiblePartOnly) {
    Rasterizer r;
    for (int i = 0; i < 240 * 320; ++i) ASSERT_EQ(r.colourBuffer[i], 0);
    EXPECT_EQ(r.target, r.colourBuffer);
    r.clear(0x1234);
    EXPECT_EQ(std::count(r.colourBuffer, r.colourBuffer + 240 * 320, uint16_t{0x1234}), 240 * 320);
    EXPECT_EQ(r.colourBuffer[0], 0x1234);
    EXPECT_EQ(r.colourBuffer[240 * 320 - 1], 0x1234);
    EXPECT_EQ(r.colourBuffer[-1], 0);
    EXPECT_EQ(r.colourBuffer[240 * 320], 0);
}

// Each of these draws nothing at all.
TEST(Rasterizer, RejectedAndDegenerateTrianglesDrawNothing) {
    struct Case {
        const char* what;
        Point a, b, c;
    };
    const Case cases[] = {
        {"all x >= 240", {240, 0}, {300, 10}, {250, 40}},
        {"all x < 0", {-1, 0}, {-30, 10}, {-5, 40}},
        {"all y >= 320", {0, 320}, {50, 330}, {20, 400}},
        {"all y < 0", {0, -40}, {50, -1}, {20, -10}},
        {"zero height", {0, 10}, {50, 10}, {100, 10}},
        {"middle corner on the long edge", {0, 0}, {5, 5}, {10, 10}},
        // Both short edges have the 16.16 slope of the long edge although the
        // middle-row width is 1: rows 200 to 319 would get one pixel each.
        {"sliver with parallel short edges", {0, -3300}, {50, 200}, {100, 3700}},
    };
    for (const Case& c : cases) {
        Rasterizer r;
        drawFlat(r, c.a, c.b, c.c);
        EXPECT_EQ(frameHash(r), frameHash(Rasterizer())) << c.what;
    }
}

TEST(Rasterizer, MissingTextureOrZeroColourDrawsNothing) {
    Rasterizer r;
    Triangle flat({0, 0}, {40, 10}, {10, 40}, nullptr, 0);
    r.drawTriangle(flat.face, FaceFlag::kFlat);
    Triangle untextured({0, 0}, {40, 10}, {10, 40});
    r.drawTriangle(untextured.face, 0);
    r.drawTriangle(untextured.face, FaceFlag::kPerspective);
    Texture empty;
    Triangle emptyTexture({0, 0}, {40, 10}, {10, 40}, &empty);
    r.drawTriangle(emptyTexture.face, FaceFlag::kAdditive);
    EXPECT_EQ(frameHash(r), frameHash(Rasterizer()));
}

// Hand-worked: the short edges step one pixel per row, the long edge is
// vertical; row 0 has no width and the bottom row 8 is not drawn.
TEST(Rasterizer, FlatTriangleCoversTheHandWorkedPixels) {
    Rasterizer left;
    drawFlat(left, {0, 0}, {4, 4}, {0, 8});
    EXPECT_EQ(picture(left, 6, 9),
              (std::vector<std::string>{"......", "#.....", "##....", "###...", "####..", "###...",
                                        "##....", "#.....", "......"}));
    // The mirror image: the long edge is the right edge.
    Rasterizer right;
    drawFlat(right, {4, 0}, {0, 4}, {4, 8});
    EXPECT_EQ(picture(right, 6, 9),
              (std::vector<std::string>{"......", "...#..", "..##..", ".###..", "####..", ".###..",
                                        "..##..", "...#..", "......"}));
}

// Fractional edges: rows start at the floor of the left x (row 3 starts at 0
// although its left x rounds to 1) and end at the rounded right x.
TEST(Rasterizer, FlatSpansStartAtTheFloorOfTheLeftEdge) {
    Rasterizer r;
    drawFlat(r, {0, 0}, {3, 2}, {1, 5});
    EXPECT_EQ(picture(r, 5, 6),
              (std::vector<std::string>{".....", "#....", "###..", "##...", "##...", "....."}));
}

TEST(Rasterizer, BottomRowIsNeverDrawn) {
    Rasterizer r;
    drawFlat(r, {0, 10}, {100, 10}, {20, 20});
    for (int y = 0; y < 320; ++y) {
        bool any = false;
        for (int x = 0; x < 240; ++x) any |= r.colourBuffer[y * 240 + x] != 0;
        EXPECT_EQ(any, y >= 10 && y < 20) << y;
    }
}

// A triangle above the top is moved straight to row 0: the rows that remain
// are those of the same triangle drawn lower, moved up.
TEST(Rasterizer, RowsAboveTheScreenArePreStepped) {
    Rasterizer r;
    drawFlat(r, {0, -4}, {4, 0}, {0, 4});  // middle row on row 0
    EXPECT_EQ(picture(r, 6, 5),
              (std::vector<std::string>{"####..", "###...", "##....", "#.....", "......"}));
    Rasterizer both;
    drawFlat(both, {0, -6}, {4, -2}, {0, 2});  // middle corner above the screen too
    EXPECT_EQ(picture(both, 6, 3), (std::vector<std::string>{"##....", "#.....", "......"}));
}

// Hand-worked gradients: along x u grows and v shrinks one texel per pixel, so
// pixel (x, y) shows texel (x, y - x).
TEST(Rasterizer, AffineTriangleInterpolatesTexels) {
    auto tex = coordTexture(64, 64);
    Rasterizer r;
    Triangle t({0, 0, 0, 0}, {4, 4, 64, 0}, {0, 8, 0, 128}, tex.get());
    r.drawTriangle(t.face, 0);
    EXPECT_EQ(r.gradientU, 65536);
    EXPECT_EQ(r.gradientV, -65536);
    int drawn = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint16_t p = r.colourBuffer[y * 240 + x];
            if (!p) continue;
            ++drawn;
            EXPECT_EQ(p, texelAt(*tex, x, y - x)) << x << "," << y;
        }
    EXPECT_EQ(drawn, 16);
}

// Far triangles with nearly equal depths take the affine walker (and its span).
TEST(Rasterizer, PerspectiveFallsBackToAffineWhenFarAndFlat) {
    auto tex = noiseTexture(64, 64, 7);
    auto draw = [&](int32_t d0, int32_t d1, int32_t d2, uint32_t flags) {
        Rasterizer r;
        Triangle t({3, 2, 0, 0, d0}, {97, 41, 900, 100, d1}, {20, 151, 80, 1100, d2}, tex.get());
        r.drawTriangle(t.face, flags);
        return frameHash(r);
    };
    const uint64_t affine = draw(501, 501, 501, 0);
    EXPECT_EQ(draw(501, 501, 501, FaceFlag::kPerspective), affine);
    EXPECT_NE(draw(500, 500, 500, FaceFlag::kPerspective), affine);
    // recip18: 523 at 501, 520 at 504, 517 at 507: (-3)^2 + (-6)^2 = 45 <= 99.
    EXPECT_EQ(draw(501, 504, 507, FaceFlag::kPerspective), draw(501, 504, 507, 0));
    // 523, 516, 516: 49 + 49 = 98 <= 99; 523, 516, 515 gives 113: perspective.
    EXPECT_EQ(draw(501, 508, 508, FaceFlag::kPerspective), draw(501, 508, 508, 0));
    EXPECT_NE(draw(501, 508, 509, FaceFlag::kPerspective), draw(501, 508, 509, 0));
}

// At one depth the perspective span samples the texels of the affine span
// with the same start, give or take one.
TEST(Rasterizer, PerspectiveAtConstantDepthMatchesAffineWithinOneTexel) {
    auto tex = coordTexture(128, 128);
    std::mt19937 rng(11);
    int compared = 0;
    for (int depth : {64, 100, 256, 501, 1000, 3000}) {
        Rasterizer affine, perspective;
        ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), affine.texels));
        ASSERT_TRUE(Rasterizer::bindTexture(tex.get(), perspective.texels));
        const int64_t r18 = perspective.recip18At(depth);
        for (int row = 0; row < 320; ++row) {
            // u, v as a triangle corner gives them: 1/16 texel, the affine span
            // taking them << 12 and the perspective span times recip18.
            const int64_t u16 = rng() % 8192, v16 = rng() % 8192;
            const int64_t du = static_cast<int64_t>(rng() % 262144) - 131072;
            const int64_t dv = static_cast<int64_t>(rng() % 262144) - 131072;
            const int64_t x = static_cast<int64_t>(rng() % 100) << 16;
            const int64_t end = (x >> 16) + 1 + rng() % 140;
            affine.gradientU = du;
            affine.gradientV = dv;
            affine.spanAffine(row, SpanEdge{x, u16 << 12, v16 << 12, 0}, end);
            perspective.gradientU = du * r18 / 4096;
            perspective.gradientV = dv * r18 / 4096;
            perspective.gradientI = 0;
            perspective.spanPerspective(row, SpanEdge{x, u16 * r18, v16 * r18, r18 << 12}, end);
        }
        for (int i = 0; i < 240 * 320; ++i) {
            const int pa = affine.colourBuffer[i] - 1, pp = perspective.colourBuffer[i] - 1;
            ASSERT_EQ(pa < 0, pp < 0) << i;
            if (pa < 0) continue;
            ++compared;
            const int du = ((pa & 255) - (pp & 255) + 192) % 128 - 64;
            const int dv = ((pa >> 8) - (pp >> 8) + 192) % 128 - 64;
            ASSERT_LE(std::abs(du), 1) << "depth " << depth << " at " << i;
            ASSERT_LE(std::abs(dv), 1) << "depth " << depth << " at " << i;
        }
    }
    EXPECT_GT(compared, 100000);
}

// A triangle partly off screen draws exactly the visible part of the same
// triangle drawn into a larger buffer. Two known exceptions: the perspective
// span cuts its 16-pixel blocks from the first visible pixel, so it is compared
// across the top and bottom edges only; and the flat and affine spans start at
// the floor of a left edge whose rounding decides whether the row is drawn, so
// in the last column a row whose left edge rounds to the screen width is skipped.
TEST(Rasterizer, PartlyOffScreenDrawsTheVisiblePartExactly) {
    auto tex = noiseTexture(128, 128, 3);
    auto shadow = noiseTexture(32, 32, 5);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(-150, 390), y(-200, 520), uv(-4000, 4000), d(70, 2000);
    const struct {
        uint32_t flags;
        Texture* texture;
        bool crossesSides;
    } kinds[] = {{FaceFlag::kFlat, nullptr, true},
                 {0, tex.get(), true},
                 {FaceFlag::kAdditive, tex.get(), true},
                 {FaceFlag::kShadow, shadow.get(), true},
                 {FaceFlag::kPerspective, tex.get(), false}};
    for (const auto& kind : kinds) {
        for (int n = 0; n < 60; ++n) {
            Point p[3];
            for (Point& q : p) q = {x(rng), y(rng), uv(rng), uv(rng), d(rng)};
            if (!kind.crossesSides)
                for (Point& q : p) q.x = 20 + (q.x % 200 + 200) % 200;
            Rasterizer small, big(480, 640);
            small.clear(0x4208);
            big.clear(0x4208);
            Triangle s(p[0], p[1], p[2], kind.texture, 0x07E0);
            small.drawTriangle(s.face, kind.flags);
            for (Point& q : p) q.x += 120, q.y += 160;
            Triangle b(p[0], p[1], p[2], kind.texture, 0x07E0);
            big.drawTriangle(b.face, kind.flags);
            const bool floorStart = kind.flags == FaceFlag::kFlat || kind.flags == 0;
            for (int row = 0; row < 320; ++row)
                for (int col = 0; col < 240; ++col) {
                    const uint16_t seen = small.colourBuffer[row * 240 + col];
                    const uint16_t whole = big.colourBuffer[(row + 160) * 480 + col + 120];
                    if (floorStart && col == 239 && seen == 0x4208) continue;
                    ASSERT_EQ(seen, whole) << "flags " << kind.flags << " triangle " << n << " at "
                                           << col << "," << row;
                }
        }
    }
}

// Random corners anywhere in the 32-bit range, every fill kind and shade mode,
// odd texture shapes: nothing is ever written outside the visible buffer.
TEST(Rasterizer, RandomTrianglesNeverTouchTheGuardPixels) {
    Rasterizer r;
    uint16_t* storage = r.colourBuffer - Rasterizer::kGuardPixels;
    const size_t total = 240 * 320 + 2 * Rasterizer::kGuardPixels;
    for (size_t i = 0; i < total; ++i) storage[i] = 0xA5A5;
    std::vector<std::unique_ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{2, 2},
                        {16, 16},
                        {32, 32},
                        {64, 32},
                        {64, 128},
                        {128, 128},
                        {256, 256},
                        {256, 8},
                        {512, 512}})
        textures.push_back(noiseTexture(w, h, w * 31 + h));
    std::vector<uint16_t> map(65536, 7);
    r.reflectionMap = map.data();
    r.reflectionMapSize = map.size();
    r.envTexture = textures[4].get();
    const uint32_t flags[] = {FaceFlag::kFlat, FaceFlag::kPerspective, FaceFlag::kAdditive,
                              FaceFlag::kShadow, 0};
    std::mt19937 rng(1234);
    auto coordinate = [&rng]() -> int32_t {
        switch (rng() % 4) {
            case 0:
                return static_cast<int32_t>(rng());
            case 1:
                return static_cast<int32_t>(rng() % 2000) - 1000;
            case 2:
                return static_cast<int32_t>(rng() % 400) - 40;
            default:
                return static_cast<int32_t>(rng() % 70000) - 35000;
        }
    };
    for (int n = 0; n < 20000; ++n) {
        Point p[3];
        for (Point& q : p)
            q = {coordinate(), coordinate(), coordinate(), coordinate(),
                 rng() % 3 ? static_cast<int32_t>(rng() % 5000) : coordinate()};
        Triangle t(p[0], p[1], p[2], textures[rng() % textures.size()].get(), 0xF81F);
        r.shadeMode = static_cast<int32_t>(rng() % 5);
        r.envOffset[0] = coordinate();
        r.envOffset[1] = coordinate();
        r.drawTriangle(t.face, flags[rng() % 5]);
    }
    for (int i = 0; i < Rasterizer::kGuardPixels; ++i) {
        ASSERT_EQ(storage[i], 0xA5A5) << i;
        ASSERT_EQ(storage[total - 1 - i], 0xA5A5) << i;
    }
}

namespace {

std::unique_ptr<Texture> checkerTexture(int w, uint16_t a, uint16_t b) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, w);
    for (int v = 0; v < w; ++v)
        for (int u = 0; u < w; ++u) t->pixels[v * w + u] = ((u / 8 + v / 8) & 1) ? a : b;
    return t;
}

// A blob whose colour fades to black at the rim, for additive glows; a disc of
// shadow strength 10 for shadows. Texel 0 outside both.
std::unique_ptr<Texture> roundTexture(int w, bool shadow) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, w);
    for (int v = 0; v < w; ++v)
        for (int u = 0; u < w; ++u) {
            const int dx = 2 * u - w + 1, dy = 2 * v - w + 1;
            const int k = 16 - 16 * (dx * dx + dy * dy) / (w * w);
            t->pixels[v * w + u] = k <= 0   ? 0
                                   : shadow ? 10
                                            : static_cast<uint16_t>((k << 11) | ((2 * k) << 5) | k);
        }
    return t;
}

}  // namespace

// A frame of every fill kind, looked at as a picture (rasterizer-frame.png in
// the build folder) and kept as a hash.
TEST(Rasterizer, SceneFrameMatchesTheFrameThatWasLookedAt) {
    Rasterizer r;
    r.clear(0x2945);
    auto floor = checkerTexture(64, 0xC618, 0x8410);
    auto wall = checkerTexture(128, 0xF800, 0xFFE0);
    auto glow = roundTexture(32, false);
    auto shadow = roundTexture(32, true);
    auto draw = [&r](Point a, Point b, Point c, Texture* t, uint32_t flags, uint16_t colour = 0) {
        Triangle tri(a, b, c, t, colour);
        r.drawTriangle(tri.face, flags);
    };
    // Sky down to the far end of the floor.
    draw({0, 0}, {240, 0}, {0, 170}, nullptr, FaceFlag::kFlat, 0x3B9F);
    draw({240, 0}, {240, 170}, {0, 170}, nullptr, FaceFlag::kFlat, 0x3B9F);
    // A floor 640 units wide seen from 100 units above it, from depth 100 at the
    // bottom of the screen to 1600, in perspective.
    const int32_t s = 64 * 16 * 8;  // eight repeats of the checker
    draw({-200, 320, 0, 0, 100}, {440, 320, s, 0, 100}, {100, 170, 0, s, 1600}, floor.get(),
         FaceFlag::kPerspective);
    draw({440, 320, s, 0, 100}, {140, 170, s, s, 1600}, {100, 170, 0, s, 1600}, floor.get(),
         FaceFlag::kPerspective);
    // An affine wall on the left, partly off screen.
    draw({-30, 40, 0, 0}, {90, 90, 128 * 16, 0}, {-30, 250, 0, 128 * 16}, wall.get(), 0);
    // A shadow under a glow on the right.
    draw({140, 230, 0, 0}, {220, 230, 32 * 16, 0}, {140, 290, 0, 32 * 16}, shadow.get(),
         FaceFlag::kShadow);
    draw({220, 230, 32 * 16, 0}, {220, 290, 32 * 16, 32 * 16}, {140, 290, 0, 32 * 16}, shadow.get(),
         FaceFlag::kShadow);
    draw({150, 120, 0, 0}, {230, 120, 32 * 16, 0}, {150, 200, 0, 32 * 16}, glow.get(),
         FaceFlag::kAdditive);
    draw({230, 120, 32 * 16, 0}, {230, 200, 32 * 16, 32 * 16}, {150, 200, 0, 32 * 16}, glow.get(),
         FaceFlag::kAdditive);
    writePng(r, std::string(KORVANE_BINARY_DIR) + "/rasterizer-frame.png", 2);
    EXPECT_EQ(frameHash(r), 3002227260091657356ull) << frameHash(r);
}

// The lean walks (plain, perspective, additive, shadow) against the reference walks for
// triangles whose edges cross the screen's borders: a left edge ending within half a
// pixel of the right border, rows above the top, corners past every side.
TEST(Rasterizer, LeanWalksMatchTheReferenceWalksAtTheScreenBorders) {
    std::mt19937 rng(41);
    auto texture = noiseTexture(64, 64, 17);
    Rasterizer fast, reference;
    reference.useReferenceSpans = true;
    const uint32_t kinds[] = {0, FaceFlag::kPerspective, FaceFlag::kAdditive, FaceFlag::kShadow};
    const int borders[][2] = {{240, 160}, {0, 160}, {120, 0}, {120, 320}, {240, 0}, {0, 320}};
    std::uniform_int_distribution<int> near(-12, 12), uv(-3000, 3000), depth(64, 900);
    for (int n = 0; n < 6000; ++n) {
        const int* b = borders[(n / 4) % 6];  // every kind at every border
        const int reach = n % 3 == 0 ? 40 : 3;
        std::uniform_int_distribution<int> off(-reach, reach);
        Point p[3];
        for (Point& q : p) {
            q = {b[0] + near(rng) + off(rng), b[1] + near(rng) * 3 + off(rng), uv(rng), uv(rng),
                 depth(rng)};
        }
        for (Rasterizer* r : {&fast, &reference}) {
            std::fill_n(r->colourBuffer, 240 * 320, uint16_t{0x1111});
            r->shadeMode = 0;
        }
        Triangle t(p[0], p[1], p[2], texture.get());
        const uint32_t flags = kinds[n % 4];
        fast.drawTriangle(t.face, flags);
        reference.drawTriangle(t.face, flags);
        ASSERT_EQ(frameHash(fast), frameHash(reference)) << "triangle " << n << " flags " << flags;
    }
}

// Faces one row high (two corners on a row, the third on the next: a flat top; or a
// pointed top, which draws nothing), which the lean walk draws by a set-up of their own
// (and in the plain form by itself), against the reference walk: textures 32 to 256
// wide, shade modes 0 and 4 (and 3, which the fillers draw), additive and shadow faces,
// rows across the screen's borders, the left corner past the left side, texture
// positions wrapping and far apart; through drawTriangle and the culled and unculled
// draws of projected faces.
TEST(Rasterizer, OneRowFacesMatchTheReferenceWalk) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> xs(-60, 300), ys(-2, 321), uv(-40000, 40000), span(-30, 30);
    std::uniform_int_distribution<int> wide(-2000000000, 2000000000);
    Rasterizer fast, reference;
    reference.useReferenceSpans = true;
    const uint32_t kinds[] = {0, 0, 0, FaceFlag::kAdditive, FaceFlag::kShadow};
    int drawn = 0;
    for (int width : {32, 64, 128, 256}) {
        auto texture = noiseTexture(width, width, width + 3);
        for (int n = 0; n < 1500; ++n) {
            const int y = ys(rng), x = xs(rng);
            const bool pointed = n % 5 == 4;
            Point p[3] = {{x, y, uv(rng), uv(rng), 300},
                          {x + span(rng), pointed ? y + 1 : y, uv(rng), uv(rng), 300},
                          {x + span(rng), y + 1, uv(rng), uv(rng), 300}};
            if (n % 7 == 1) {
                p[n % 3].u = wide(rng), p[(n + 1) % 3].u = wide(rng);
                p[n % 3].v = wide(rng), p[(n + 2) % 3].v = wide(rng);
            }
            std::shuffle(p, p + 3, rng);
            const int32_t mode = n % 7 == 0 ? 3 : n % 2 == 0 ? 4 : 0;
            const uint32_t flags = kinds[n % 5 == 4 ? n % 3 : (n / 3) % 5];
            for (Rasterizer* r : {&fast, &reference}) {
                std::fill_n(r->colourBuffer, 240 * 320, uint16_t{0x1111});
                r->shadeMode = mode;
                r->addColour = 0x0841;
            }
            Triangle t(p[0], p[1], p[2], texture.get());
            // Culled: only the faces whose screen winding is negative draw.
            const int64_t winding = (int64_t{p[0].x} - p[1].x) * (int64_t{p[0].y} - p[2].y) -
                                    (int64_t{p[0].y} - p[1].y) * (int64_t{p[0].x} - p[2].x);
            if (n % 3 == 1) {
                fast.drawCulled(t.face, flags, 260);
                if (winding < 0) reference.drawTriangle(t.face, flags);
            } else {
                if (n % 3 == 0) {
                    fast.drawTriangle(t.face, flags);
                } else {
                    fast.drawProjected(t.face, flags, 260);
                }
                reference.drawTriangle(t.face, flags);
            }
            ASSERT_EQ(frameHash(fast), frameHash(reference))
                << "width " << width << " triangle " << n << " mode " << mode << " flags " << flags;
            drawn += std::count_if(fast.colourBuffer, fast.colourBuffer + 240 * 320,
                                   [](uint16_t c) { return c != 0x1111; }) > 0;
        }
    }
    EXPECT_GT(drawn, 4 * 1500 / 4);
}

// The reflective bodies' row form is kept while what it was chosen from stands: one
// rasteriser draws body faces one after another, the map, its size, the colours'
// count, the texture's height and the instruction set changed between them, and each
// face gets the pixels of a rasteriser that chooses afresh.
TEST(Rasterizer, TheKeptReflectiveRowFormFollowsWhatItWasChosenFrom) {
    std::mt19937 rng(11);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto square = noiseTexture(256, 256, 5), tall = noiseTexture(256, 512, 6);
    std::vector<uint16_t> maps[2] = {std::vector<uint16_t>(131072),
                                     std::vector<uint16_t>(131072)};
    for (auto& m : maps)
        for (uint16_t& e : m) e = static_cast<uint16_t>(pick(0, 65535));
    const SpanIsa isa = spanIsaInUse();
    Rasterizer kept;
    for (int i = 0; i < 240 * 320; ++i) kept.colourBuffer[i] = static_cast<uint16_t>(i * 97);
    for (int n = 0; n < 300; ++n) {
        if (n % 40 == 20) useSpanIsa(n % 80 == 20 ? SpanIsa::Sse2 : SpanIsa::Avx2);
        const std::vector<uint16_t>& map = maps[pick(0, 1)];
        const size_t mapSize = pick(0, 3) ? (pick(0, 1) ? 65536 : 131072) : 30000;
        const size_t colourCount = pick(0, 3) ? 240 * 320 : 40000;
        Texture* texture = pick(0, 2) ? square.get() : tall.get();
        // A face the queue would keep: on the screen, two rows high or more.
        Point p[3];
        do {
            for (Point& q : p) q = {pick(0, 239), pick(0, 319), pick(0, 8191), pick(0, 8191), 300};
        } while (std::max({p[0].y, p[1].y, p[2].y}) - std::min({p[0].y, p[1].y, p[2].y}) < 2);
        Triangle t(p[0], p[1], p[2], texture);
        Rasterizer fresh;
        std::copy_n(kept.colourBuffer, 240 * 320, fresh.colourBuffer);
        for (Rasterizer* r : {&kept, &fresh}) {
            r->reflectionMap = map.data();
            r->reflectionMapSize = mapSize;
            r->reflectionColours = r->colourBuffer;
            r->reflectionColourCount = colourCount;
            r->drawKept(t.face, FaceFlag::kReflection | FaceFlag::kCullBack);
        }
        ASSERT_EQ(frameHash(kept), frameHash(fresh)) << "face " << n;
    }
    useSpanIsa(isa);
}

// A texture keeps its binding while its texels and sides stand: after the texels move
// (an animated slot), the sides change or the texels go, each binding is the one the
// raw texels and sides give.
TEST(Rasterizer, AKeptBindingFollowsTheTexelsAndSides) {
    Texture t;
    ASSERT_TRUE(t.allocate(64, 64));
    std::vector<uint16_t> other(256 * 256, 1);
    auto expect = [&t](const char* step) {
        Rasterizer r;
        const bool bound = r.bindTexels(t.pixels, t.width, t.height);
        TexelSource out;
        out.widthMask = 12345;
        ASSERT_EQ(Rasterizer::bindTexture(&t, out), bound) << step;
        const TexelSource& e = r.texels;
        EXPECT_EQ(out.texels, e.texels) << step;
        EXPECT_EQ(out.width, e.width) << step;
        EXPECT_EQ(out.height, e.height) << step;
        EXPECT_EQ(out.widthLog2, e.widthLog2) << step;
        EXPECT_EQ(out.widthMask, e.widthMask) << step;
        EXPECT_EQ(out.rowMask, e.rowMask) << step;
        EXPECT_EQ(out.texelMask, e.texelMask) << step;
        EXPECT_EQ(out.squareLog2, e.squareLog2) << step;
    };
    expect("first");
    expect("again");
    uint16_t* own = t.pixels;
    t.pixels = other.data();
    expect("moved texels");
    t.height = 16;
    expect("lower");
    t.width = 128;
    expect("wider");
    t.width = 96;
    expect("not a power of two");
    t.width = 64;
    t.height = 64;
    t.pixels = nullptr;
    expect("no texels");
    t.pixels = own;
    expect("its own again");
    ASSERT_TRUE(t.allocate(32, 256));
    expect("allocated anew");
}

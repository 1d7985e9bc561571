#include "gfx/Billboard.h"

#include <gtest/gtest.h>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Texture.h"
#include "tests/gfx/RasterTestSupport.h"

namespace {

// The bounding box of the pixels that differ from `background`.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int w() const { return x1 < 0 ? 0 : x1 - x0 + 1; }
    int h() const { return y1 < 0 ? 0 : y1 - y0 + 1; }
};

Box drawnBox(const Rasterizer& r, uint16_t background = 0) {
    Box b;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            if (r.colourBuffer[y * r.width() + x] == background) continue;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

std::unique_ptr<Texture> solid(int side, uint16_t texel) {
    auto t = std::make_unique<Texture>();
    t->allocate(side, side);
    for (int i = 0; i < side * side; ++i) t->pixels[i] = texel;
    return t;
}

Billboard billboard(const Texture* t, int32_t size, int32_t depth, uint32_t flags = 0) {
    Billboard b;
    b.texture = t;
    b.size = size;
    b.depth = depth;
    b.screenX = 120;
    b.screenY = 160;
    b.flags = flags;
    return b;
}

}  // namespace

TEST(Billboard, SideScalesWithFocalOverDepth) {
    auto tex = solid(32, 0x07E0);
    struct Case {
        int32_t size, depth, x, y;
        int side;
    } cases[] = {
        {64, 260, 120, 160, 64}, {64, 1040, 120, 160, 16},
        {1, 2000, 120, 160, 0},  {16, 260, -10, 160, 0},  // x1 = -2: wholly off the left
        {64, 260, 0, 160, 32},                            // half off the left edge
        {64, 0, 120, 160, 0},    {64, -5, 120, 160, 0},   // no positive depth
    };
    for (const Case& c : cases) {
        Scene scene;
        Billboard b = billboard(tex.get(), c.size, c.depth);
        b.screenX = c.x;
        b.screenY = c.y;
        b.draw(scene);
        const Box box = drawnBox(*scene.rasterizer);
        EXPECT_EQ(box.w(), c.side) << c.size << " " << c.depth << " " << c.x;
        EXPECT_EQ(box.h(), c.side ? c.size * 260 / c.depth : 0) << c.size << " " << c.depth;
    }
    // No texture, or one without pixels, draws nothing.
    Scene scene;
    Texture empty;
    const Texture* none[2] = {nullptr, &empty};
    for (const Texture* t : none) {
        Billboard b = billboard(t, 64, 260);
        b.draw(scene);
    }
    EXPECT_EQ(drawnBox(*scene.rasterizer).w(), 0);
}

TEST(Billboard, SortKeysAndFiling) {
    Billboard additive = billboard(nullptr, 8, 100, BillboardFlag::kAdditive);
    EXPECT_EQ(additive.sortKey(), 68);
    Billboard keyed = billboard(nullptr, 8, 100);
    EXPECT_EQ(keyed.sortKey(), 100);
    RenderQueue q;
    q.clearBuckets();
    EXPECT_TRUE(q.enqueue(&additive));
    EXPECT_EQ(q.buckets[68 >> 3], &additive);
    Billboard farther = billboard(nullptr, 8, 100, BillboardFlag::kFarther);
    EXPECT_TRUE(q.enqueue(&farther));
    EXPECT_EQ(q.buckets[12 + 16], &farther);
}

TEST(Billboard, LastTextureRowIsDrawnAtTheTop) {
    // 32 x 32 texture: row v is coloured v + 1.
    auto tex = std::make_unique<Texture>();
    tex->allocate(32, 32);
    for (int v = 0; v < 32; ++v)
        for (int u = 0; u < 32; ++u)
            tex->pixels[v * 32 + u] = static_cast<uint16_t>(v + 1 + (u << 6));
    Scene scene;
    Billboard b = billboard(tex.get(), 32, 260);  // 32 x 32 pixels, one texel each
    b.draw(scene);
    const uint16_t* px = scene.rasterizer->colourBuffer;
    const int x0 = 120 - 16, y0 = 160 - 16;
    EXPECT_EQ(px[y0 * 240 + x0], 32);                        // top-left: last row, column 0
    EXPECT_EQ(px[(y0 + 31) * 240 + x0], 1);                  // bottom: first row
    EXPECT_EQ(px[y0 * 240 + x0 + 31], 32 + (31 << 6));       // top-right: last column
    EXPECT_EQ(px[(y0 + 10) * 240 + x0 + 5], 22 + (5 << 6));  // row 10 shows texture row 21
    // Clipped at the top, the rows that remain are the ones it would have had.
    Scene clipped;
    b.screenY = 10;
    b.draw(clipped);
    EXPECT_EQ(clipped.rasterizer->colourBuffer[0 * 240 + x0], 32 - 6);
}

TEST(Billboard, SpriteModes) {
    // A 2 x 2 texture: black, dark grey (0x0841), a bright texel (0xF800) and 0x1000.
    auto tex = std::make_unique<Texture>();
    tex->allocate(2, 2);
    const uint16_t texels[4] = {0x0000, 0x0841, 0xF800, 0x1000};
    for (int i = 0; i < 4; ++i) tex->pixels[i] = texels[i];
    const uint16_t bg = 0x0421;
    auto render = [&](uint32_t flags, bool stretched) {
        auto scene = std::make_unique<Scene>();
        scene->rasterizer->clear(bg);
        Billboard b = billboard(tex.get(), 2, 260, flags);
        if (stretched) {
            b.flags |= BillboardFlag::kStretched;
            b.u0 = 0;
            b.u1 = 128;  // 2 x 128 / 64 = 4 units wide
        }
        b.screenX = 1;
        b.screenY = 1;
        b.draw(*scene);
        return scene;
    };
    auto at = [](const Scene& s, int x, int y) { return s.rasterizer->colourBuffer[y * 240 + x]; };
    // Square 2 x 2 at (0..1, 0..1): top row is texture row 1.
    auto keyed = render(0, false);
    EXPECT_EQ(at(*keyed, 0, 0), 0xF800);
    EXPECT_EQ(at(*keyed, 1, 0), 0x1000);
    EXPECT_EQ(at(*keyed, 0, 1), bg);  // texel 0 is transparent
    EXPECT_EQ(at(*keyed, 1, 1), 0x0841);
    // Dithered square: even pixels only, texel 0 written, texels >= 0x1000 skipped.
    auto dither = render(BillboardFlag::kDither, false);
    EXPECT_EQ(at(*dither, 0, 0), bg);  // 0xF800 skipped
    EXPECT_EQ(at(*dither, 1, 0), bg);  // odd pixel
    EXPECT_EQ(at(*dither, 0, 1), bg);  // odd pixel
    EXPECT_EQ(at(*dither, 1, 1), 0x0841);
    auto blackDither = render(BillboardFlag::kDither, false);
    tex->pixels[1] = 0;
    blackDither = render(BillboardFlag::kDither, false);
    EXPECT_EQ(at(*blackDither, 1, 1), 0x0000);  // black is written on even pixels
    tex->pixels[1] = 0x0841;
    // Additive: saturating add; 0 adds nothing.
    auto add = render(BillboardFlag::kAdditive, false);
    EXPECT_EQ(at(*add, 0, 0), addSaturate565(bg, 0xF800));
    EXPECT_EQ(at(*add, 0, 1), bg);
    EXPECT_EQ(at(*add, 1, 1), addSaturate565(bg, 0x0841));
    // Stretched dither: keyed on 0 only, so 0xF800 is written on even pixels.
    auto stretched = render(BillboardFlag::kDither, true);
    EXPECT_EQ(at(*stretched, 0, 0), 0xF800);
    EXPECT_EQ(at(*stretched, 1, 0), bg);
}

TEST(Billboard, StretchedSpriteTakesItsWidthFromTheTexelWindow) {
    auto tex = solid(64, 0x001F);
    Scene scene;
    Billboard b = billboard(tex.get(), 64, 260, BillboardFlag::kStretched);
    b.u0 = 0;
    b.u1 = 32;
    b.draw(scene);
    const Box box = drawnBox(*scene.rasterizer);
    EXPECT_EQ(box.w(), 32);
    EXPECT_EQ(box.h(), 64);
    // The window maps columns u0..u1 across the width.
    auto ramp = std::make_unique<Texture>();
    ramp->allocate(64, 64);
    for (int i = 0; i < 64 * 64; ++i) ramp->pixels[i] = static_cast<uint16_t>(1 + (i & 63));
    Scene s2;
    Billboard r = billboard(ramp.get(), 64, 260, BillboardFlag::kStretched);
    r.u0 = 16 | 0x7F000000;  // the high bytes are not part of the window
    r.u1 = 48 | 0x7F000000;
    r.draw(s2);
    EXPECT_EQ(s2.rasterizer->colourBuffer[160 * 240 + 120 - 16], 1 + 16);
    EXPECT_EQ(s2.rasterizer->colourBuffer[160 * 240 + 120 + 15], 1 + 47);
}

// A glow's black surround is skipped through the texture's lit spans: the same
// pixels in every mode, at every size and place, clipped or not, and the table
// marks empty rows and the lit ends of the others.
TEST(Billboard, LitSpansDrawTheSamePixels) {
    constexpr int kSide = 32;
    auto glow = std::make_unique<Texture>();
    glow->allocate(kSide, kSide);
    for (int v = 0; v < kSide; ++v)
        for (int u = 0; u < kSide; ++u) {
            const int dx = u - 13, dy = v - 17;
            if (dx * dx + dy * dy < 90 || (v == 30 && u == 31))
                glow->pixels[v * kSide + u] = static_cast<uint16_t>(0x0841 * (1 + (u + v) % 7));
        }
    glow->measureLitSpans();
    ASSERT_TRUE(glow->litSpans);
    EXPECT_GT(glow->litSpans[0], glow->litSpans[1]);  // row 0 is black
    EXPECT_EQ(glow->litSpans[2 * 17], 4);
    EXPECT_EQ(glow->litSpans[2 * 17 + 1], 22);
    EXPECT_EQ(glow->litSpans[2 * 30 + 1], 31);
    auto plain = std::make_unique<Texture>();
    plain->allocate(kSide, kSide);
    std::copy(glow->pixels, glow->pixels + kSide * kSide, plain->pixels);
    struct Window {
        int32_t u0, u1;
    };
    Scene scene;
    auto render = [&scene](const Texture* t, int32_t size, int32_t depth, int x, int y,
                           uint32_t flags, Window w) {
        for (int i = 0; i < 240 * 320; ++i)
            scene.rasterizer->colourBuffer[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        Billboard b = billboard(t, size, depth, flags);
        b.screenX = x;
        b.screenY = y;
        b.u0 = w.u0;
        b.u1 = w.u1;
        b.draw(scene);
        return rastertest::frameHash(*scene.rasterizer);
    };
    const uint32_t stretched = BillboardFlag::kStretched;
    const uint32_t modes[] = {0u, BillboardFlag::kAdditive, stretched,
                              stretched | BillboardFlag::kAdditive,
                              stretched | BillboardFlag::kDither};
    // Windows inside the row, the whole row, and ones that wrap or run backwards.
    const Window windows[] = {{0, 32}, {5, 20}, {20, 31}, {10, 60}, {30, 2}};
    for (uint32_t flags : modes)
        for (const Window& w : windows)
            for (int32_t size : {3, 64, 256, 900})
                for (int32_t depth : {64, 260, 5000})
                    for (auto [x, y] : {std::pair{120, 160}, {-20, 5}, {235, 318}, {7, -40}})
                        EXPECT_EQ(render(glow.get(), size, depth, x, y, flags, w),
                                  render(plain.get(), size, depth, x, y, flags, w))
                            << "flags " << flags << " window " << w.u0 << ".." << w.u1 << " size "
                            << size << " depth " << depth << " at " << x << ", " << y;
}

namespace {
void expectFastRowsDrawThePlainWalksPixels() {
    auto sprite = [](int side, bool lit) {
        auto t = std::make_unique<Texture>();
        t->allocate(side, side);
        uint32_t seed = 12345u + static_cast<uint32_t>(side);
        for (int i = 0; i < side * side; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int u = i % side, v = i / side, dx = 2 * u - side, dy = 2 * v - side;
            // A disc of texels, some of them 0 inside it, bright ones that saturate.
            if (dx * dx + dy * dy < side * side && (seed >> 28) != 0)
                t->pixels[i] = static_cast<uint16_t>(seed >> 9);
        }
        if (lit) t->measureLitSpans();
        return t;
    };
    Scene fast, plain;
    plain.rasterizer->useReferenceSpans = true;
    auto render = [](Scene& scene, const Billboard& b) {
        for (int i = 0; i < 240 * 320; ++i)
            scene.rasterizer->colourBuffer[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
        Billboard copy = b;
        copy.draw(scene);
        return rastertest::frameHash(*scene.rasterizer);
    };
    const uint32_t stretched = BillboardFlag::kStretched;
    const uint32_t modes[] = {0u, BillboardFlag::kAdditive, BillboardFlag::kDither, stretched,
                              stretched | BillboardFlag::kAdditive};
    struct Window {
        int32_t u0, u1;
    };
    const Window windows[] = {{0, 32}, {3, 9}, {10, 90}, {30, 2}, {7, 8}};
    const uint64_t untouched = render(plain, billboard(nullptr, 64, 260));
    int drawn = 0;
    for (int side : {2, 16, 64})
        for (bool lit : {false, true}) {
            auto t = sprite(side, lit);
            for (uint32_t flags : modes)
                for (const Window& w : windows)
                    for (int32_t size : {1, 5, 11, 64, 300, 1200})
                        for (auto [x, y] : {std::pair{120, 160}, {-9, 5}, {236, 318}, {3, -30}}) {
                            Billboard b = billboard(t.get(), size, 260, flags);
                            b.screenX = x;
                            b.screenY = y;
                            b.u0 = w.u0;
                            b.u1 = w.u1;
                            const uint64_t want = render(plain, b);
                            ASSERT_EQ(render(fast, b), want)
                                << "side " << side << " lit " << lit << " flags " << flags
                                << " window " << w.u0 << ".." << w.u1 << " size " << size << " at "
                                << x << ", " << y;
                            drawn += want != untouched ? 1 : 0;
                        }
        }
    EXPECT_GT(drawn, 1000);  // of 1,440 cases: most are on the screen
}
}  // namespace

// The keyed and additive rows run eight pixels at a time (sixteen with the AVX2
// forms, where the machine has them); the plain per-pixel walk (the rasteriser's
// reference flag) is the judge: the same pixels for every mode, size, place, texel
// window (wrapping and backward ones too), with and without lit spans, on a
// background that differs at every pixel.
TEST(Billboard, EightPixelRowsDrawThePlainWalksPixels) {
    const SpanIsa before = spanIsaInUse();
    for (SpanIsa isa : {SpanIsa::Sse2, SpanIsa::Avx2}) {
        if (!useSpanIsa(isa)) continue;
        SCOPED_TRACE(isa == SpanIsa::Avx2 ? "AVX2" : "SSE2");
        expectFastRowsDrawThePlainWalksPixels();
    }
    useSpanIsa(before);
}
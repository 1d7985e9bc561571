// The city select's globe: the fine root, both lookup tables, the disc over test
// Earths of known texels (the mapping and the rim), the short-way turns on the
// wrapping millisecond clock, and the city points against the built Earth.
#include "frontend/EarthGlobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "gfx/FixedMath.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"
#include "tests/support/TestDataFolder.h"

namespace {

constexpr int kW = EarthGlobe::kMapWidth, kH = EarthGlobe::kMapHeight;

// A bank whose frame 0 is a w x h RGB565 map filled by texel(row, column).
template <typename F>
std::unique_ptr<SpriteBank> testEarth(F texel, int w = kW, int h = kH) {
    auto bank = std::make_unique<SpriteBank>();
    SpriteFrame f;
    f.width = static_cast<int16_t>(w);
    f.height = static_cast<int16_t>(h);
    f.pixels.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) f.pixels[static_cast<size_t>(r) * w + c] = texel(r, c);
    bank->frames.push_back(f);
    return bank;
}

struct Screen {
    std::vector<uint16_t> px = std::vector<uint16_t>(240 * 320, 0x1234);
    Surface surface{px.data(), 240, 320};
    uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * 240 + x]; }
};

void place(EarthGlobe& g) {
    g.srcX = g.srcY = 0;
    g.destX = 60;
    g.destY = 45;
    g.width = g.height = EarthGlobe::kSize;
}

TEST(FineSqrt, EdgesOfItsFourRangesAndBelowZero) {
    const struct {
        int32_t n, root;
    } cases[] = {
        {INT32_MIN, 0},
        {-1, 0},
        {0, 0},
        {1, 256},
        {3600, 15360},
        {4095, sqrtTable[4095] >> 2},
        {4096, 16384},
        {65535, sqrtTable[4095]},
        {65536, 65536},
        {(1 << 24) - 1, sqrtTable[4095] << 4},
        {1 << 24, 1 << 20},
        {INT32_MAX, sqrtTable[2047] << 8},
    };
    for (const auto& c : cases) EXPECT_EQ(fineSqrt(c.n), c.root) << c.n;
    // Within a per cent of the true root with 8 fraction bits over the ranges.
    for (int32_t n : {17, 999, 5000, 40000, 70000, 3000000, 20000000, 1500000000}) {
        const double want = std::sqrt(double(n)) * 256;
        EXPECT_NEAR(fineSqrt(n), want, want * 0.01 + 1) << n;
    }
}

TEST(EarthGlobeMaps, SphereMapCentreOutsideAndSymmetry) {
    SpriteBank none;
    EarthGlobe g(&none);
    g.buildSphereMap();
    const auto at = [&](int i, int j) { return g.sphereMap[static_cast<size_t>(i) * 119 + j]; };
    EXPECT_EQ(at(59, 59), 512);  // latitude 0 from the centre, longitude a quarter turn
    for (auto [i, j] : {std::pair{0, 0}, {0, 118}, {118, 0}, {118, 118}, {10, 10}})
        EXPECT_EQ(at(i, j), EarthGlobe::kOutside) << i << "," << j;
    for (auto [i, j] : {std::pair{0, 59}, {59, 0}, {59, 118}, {118, 59}})
        EXPECT_NE(at(i, j), EarthGlobe::kOutside) << i << "," << j;
    for (int i = 0; i < 119; ++i)
        for (int j = 0; j < 119; ++j) {
            const int32_t s = at(i, j), m = at(i, 118 - j), f = at(118 - i, j);
            ASSERT_EQ(s == EarthGlobe::kOutside, m == EarthGlobe::kOutside) << i << "," << j;
            ASSERT_EQ(s == EarthGlobe::kOutside, f == EarthGlobe::kOutside) << i << "," << j;
            if (s == EarthGlobe::kOutside) continue;
            const int32_t hs = static_cast<int32_t>(floorShift(s, 16)),
                          hf = static_cast<int32_t>(floorShift(f, 16));
            EXPECT_EQ(hs, -hf) << i << "," << j;  // latitude mirrored top to bottom
            EXPECT_NEAR((s & 0xFFFF) + (m & 0xFFFF), 1024, 1) << i << "," << j;
        }
}

TEST(EarthGlobeMaps, TextureMapSpotEntries) {
    SpriteBank none;
    EarthGlobe g(&none);
    g.buildTextureMap();
    const auto at = [&](int a, int c) { return g.textureMap[static_cast<size_t>(a) * kH + c]; };
    EXPECT_EQ(at(0, 64), 64);             // the view's centre: column 0, the equator's row
    EXPECT_EQ(at(0, 0), (64 << 7) | 64);  // the disc's right edge: a quarter turn of column
    EXPECT_EQ(at(32, 64), 96);            // tilted an eighth of a turn: 32 rows south
}

// Each texel of the coded Earth names its row and column.
uint16_t coded(int r, int c) {
    return static_cast<uint16_t>(r << 8 | c);
}

TEST(EarthGlobeDraw, TheCentreShowsTheTexelOfTheTurn) {
    const auto earth = testEarth(coded);
    EarthGlobe g(earth.get());
    g.buildSphereMap();
    g.buildTextureMap();
    place(g);
    const struct {
        int32_t yaw, pitch;
        int row, column;
    } cases[] = {
        {40 + 8 * 10, 0, 64, 10},     {40, 0, 64, 0},
        {40 + 8 * 255, 0, 64, 255},   {32, 0, 64, 255},
        {40 + 8 * 100, 256, 96, 100}, {40 + 8 * 3, 1792, 31, 3},
    };
    for (const auto& c : cases) {
        Screen s;
        g.yaw = c.yaw;
        g.pitch = c.pitch;
        g.draw(s.surface);
        EXPECT_EQ(s.at(60 + 59, 45 + 59), coded(c.row, c.column)) << c.yaw << " " << c.pitch;
        // Outside the disc the screen is untouched.
        EXPECT_EQ(s.at(60, 45), 0x1234);
        EXPECT_EQ(s.at(59, 45 + 59), 0x1234);
    }
}

TEST(EarthGlobeDraw, TheRimFadesToItsColourThenToTheScreen) {
    constexpr uint16_t kLand = 0x07E0;
    const auto earth = testEarth([](int, int) { return kLand; });
    EarthGlobe g(earth.get());
    g.buildSphereMap();
    g.buildTextureMap();
    place(g);
    Screen s;
    g.draw(s.surface);
    const int cx = 60 + 59, cy = 45 + 59;
    EXPECT_EQ(s.at(cx + 56, cy), kLand);      // 4 pixels in: inside the rim
    EXPECT_EQ(s.at(cx + 56, cy + 1), kLand);  // k 0
    EXPECT_EQ(s.at(cx + 57, cy), blend565::blend(EarthGlobe::kRimColour, kLand, 3));    // k 3
    EXPECT_EQ(s.at(cx + 58, cy), blend565::blend(EarthGlobe::kRimColour, kLand, 7));    // k 7
    EXPECT_EQ(s.at(cx - 59, cy), blend565::blend(0x1234, EarthGlobe::kRimColour, 12));  // k 11
}

TEST(EarthGlobeDraw, AMapOfAnotherSizeOrOffsetsOutsideDrawNothing) {
    const auto small = testEarth(coded, 128, 128);
    EarthGlobe g(small.get());
    g.buildSphereMap();
    g.buildTextureMap();
    place(g);
    Screen s;
    g.draw(s.surface);
    EXPECT_EQ(std::count(s.px.begin(), s.px.end(), uint16_t{0x1234}), 240 * 320);
    const auto earth = testEarth(coded);
    EarthGlobe h(earth.get());
    h.buildSphereMap();
    h.buildTextureMap();
    place(h);
    for (auto [x, y] :
         {std::pair{200, 0}, {-200, 0}, {0, 1 << 30}, {INT32_MIN / 2, INT32_MAX / 2}}) {
        h.srcX = x;
        h.srcY = y;
        Screen t;
        h.draw(t.surface);
        EXPECT_EQ(std::count(t.px.begin(), t.px.end(), uint16_t{0x1234}), 240 * 320)
            << x << "," << y;
    }
}

TEST(EarthGlobeTurn, TheShortWayInTimeAndExactAtTheEnd) {
    SpriteBank none;
    const struct {
        int from, to;
        uint32_t start;
        int32_t yawHalfWay;
    } cases[] = {
        {5, 0, 1000, (1762 + 215) & 2047},             // right across the seam
        {0, 5, 1000, (144 - 215) & 2047},              // left across it
        {0, 5, 0, (144 - 215) & 2047},                 // a turn that starts at 0 ms still runs
        {5, 0, 0xFFFFFFu - 300, (1762 + 215) & 2047},  // across the clock's wrap
    };
    for (const auto& c : cases) {
        EarthGlobe g(&none);
        g.turnToCity(c.from, false);
        g.turnToCity(c.to, true, c.start);
        ASSERT_TRUE(g.turning);
        // 430 units apart the short way: 300 ms + 430 x 1200 / 1024.
        EXPECT_EQ(g.animDuration, 300 + 430 * 1200 / 1024);
        g.animate(c.start + static_cast<uint32_t>(g.animDuration) / 2);
        EXPECT_NEAR(g.yaw, c.yawHalfWay, 2) << c.from << " to " << c.to;
        g.animate(c.start + static_cast<uint32_t>(g.animDuration) + 1);
        EXPECT_FALSE(g.turning);
        EXPECT_EQ(g.yaw, (kSelectCities[c.to].longitude - 28) & 2047);
        EXPECT_EQ(g.pitch, (kSelectCities[c.to].latitude - 302) & 2047);
    }
    // A half turn of yaw takes 1.5 s.
    EarthGlobe g(&none);
    g.yaw = (kSelectCities[3].longitude - 28 + 1024) & 2047;
    g.turnToCity(3, true, 5);
    EXPECT_EQ(g.animDuration, 1500);
}

TEST(EarthGlobeCities, EachCityIsSeenOnLandAfterATurnToIt) {
    TestDataFolder data;
    EarthGlobe g;
    ASSERT_NE(g.mapPixels(), nullptr);
    g.buildSphereMap();
    g.buildTextureMap();
    place(g);
    auto land = [](uint16_t p) {
        const int r = (p >> 11) << 3, gr = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
        return std::max(r, gr) > b;
    };
    for (int c = 0; c < kSelectCityCount; ++c) {
        g.turnToCity(c, false);
        const EarthGlobe::Projection p = g.projectCity(c);
        ASSERT_TRUE(p.visible) << c;
        const int dx = p.x - (60 + 59), dy = p.y - (45 + 59);
        EXPECT_LE(dx * dx + dy * dy, 57 * 57) << c;
        Screen s;
        g.draw(s.surface);
        // On land or its coast: the point or a neighbour shows land.
        bool found = false;
        for (auto [ox, oy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            found = found || land(s.at(p.x + ox, p.y + oy));
        EXPECT_TRUE(found) << "city " << c << " at " << p.x << "," << p.y;
    }
    // Turned to the old world, the Pacific island is on the far side.
    g.turnToCity(3, false);
    EXPECT_FALSE(g.projectCity(0).visible);
}

}  // namespace

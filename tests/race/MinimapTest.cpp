// The minimap over a small hand-made ring: the walks stop where the road leaves the
// box, the dot's mask, the tint and the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gfx/FixedMath.h"
#include "gfx/LineWalk.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SurfaceBlend.h"
#include "race/Minimap.h"

namespace {

constexpr int kW = 240, kH = 320;
constexpr uint16_t kBackground = 0x8410;
constexpr uint16_t kTinted = ((kBackground & ~0x0820u) + 0x03CFu) >> 1;

// A ring of road whose centre line runs from the car (segment 0, heading 0, so the
// map's up is -z) straight out of the top of the box, back down through the box on a
// parallel leg (map x about 16) and out of its bottom, and round below to the car.
// A map pixel is 640 world units; the car sits at map (30, 77).
std::vector<Minimap::Edges> ring() {
    std::vector<Vec3> centre;
    for (int i = 0; i <= 15; ++i) centre.push_back({0, 0, -2560 * i});           // up
    for (int i = 1; i <= 3; ++i) centre.push_back({-2987 * i, 0, -2560 * 15});   // across
    for (int i = 14; i >= -3; --i) centre.push_back({-8960, 0, -2560 * i});      // down
    for (int i = 1; i <= 3; ++i) centre.push_back({-8960 + 2987 * i, 0, 7680});  // across
    for (int i = 2; i >= 1; --i) centre.push_back({0, 0, 2560 * i});             // up to the car
    std::vector<Minimap::Edges> edges;
    for (size_t i = 0; i < centre.size(); ++i) {
        const Vec3& c = centre[i];
        const Vec3& n = centre[(i + 1) % centre.size()];
        const bool alongZ = std::abs(n.z - c.z) >= std::abs(n.x - c.x);
        const Vec3 side = alongZ ? Vec3(1280, 0, 0) : Vec3(0, 0, 1280);
        edges.push_back(
            {Vec3(c.x - side.x, c.y, c.z - side.z), Vec3(c.x + side.x, c.y, c.z + side.z)});
    }
    return edges;
}

RawImage dotMask(std::vector<uint16_t>& px) {
    px.assign(64, 0);
    px[0] = 31;  // v 15: the full colour
    px[1] = 26;  // v 13: weight 14
    px[2] = 12;  // v 6: black
    px[3] = 1;   // v 0: left alone
    return RawImage(px.data(), 8, 8);
}

TEST(Minimap, WalksStopAtTheFirstStepOutsideTheBoxBothWays) {
    std::vector<uint16_t> mask;
    Minimap map(dotMask(mask));
    map.setRoad(ring());
    std::vector<uint16_t> px(kW * kH, kBackground);
    RawImage screen(px.data(), kW, kH);
    map.draw(screen, Vec3(0, 0, 0), 0, 0);
    auto at = [&](int x, int y) { return px[y * kW + x]; };
    // The car's own leg: both edges (map x 28 and 32) from the top of the box to the car.
    for (int y = 47; y <= 76; ++y) {
        EXPECT_NE(at(28, y), kTinted) << y;
        EXPECT_NE(at(32, y), kTinted) << y;
    }
    // The way behind the car down to the bottom edge is drawn too.
    EXPECT_NE(at(28, 82), kTinted);
    // The parallel leg lies inside the box but beyond where both walks stopped.
    for (int y = 46; y <= 85; ++y)
        for (int x = 12; x <= 20; ++x) ASSERT_EQ(at(x, y), kTinted) << x << "," << y;
    // Nothing outside the box.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (x < 9 || x > 50 || y < 45 || y > 86) {
                ASSERT_EQ(at(x, y), kBackground) << x << "," << y;
            }
}

TEST(Minimap, DotMaskTintAndFrame) {
    std::vector<uint16_t> mask;
    Minimap map(dotMask(mask));
    EXPECT_EQ(map.dotColour, 0x07E0);
    map.dotColour = 0xF800;
    std::vector<uint16_t> px(kW * kH, kBackground);
    RawImage screen(px.data(), kW, kH);
    map.draw(screen, Vec3(0, 0, 0), 0, 0);  // no road yet: tint, dot and frame only
    auto at = [&](int x, int y) { return px[y * kW + x]; };
    EXPECT_EQ(at(26, 72), 0xF800);
    EXPECT_EQ(at(27, 72), blend565::blend(0xF800, kTinted, 14));
    EXPECT_EQ(at(28, 72), 0);
    EXPECT_EQ(at(29, 72), kTinted);
    EXPECT_EQ(at(20, 60), kTinted);
    for (auto [x, y] :
         {std::pair{9, 45}, {50, 45}, {9, 86}, {50, 86}, {30, 45}, {30, 86}, {9, 66}, {50, 66}})
        EXPECT_EQ(at(x, y), Minimap::kFrameColour) << x << "," << y;
    EXPECT_EQ(at(8, 45), kBackground);
    EXPECT_EQ(at(51, 66), kBackground);
    EXPECT_EQ(at(30, 87), kBackground);
}

TEST(Minimap, TurnsWithTheHeading) {
    // A quarter turn puts the road ahead (-z) to the right of the car.
    std::vector<uint16_t> mask;
    Minimap map(dotMask(mask));
    map.setRoad(ring());
    std::vector<uint16_t> px(kW * kH, kBackground);
    RawImage screen(px.data(), kW, kH);
    map.draw(screen, Vec3(0, 0, 0), kQuarterTurn, 0);
    // The edges (1280 either side) now run along rows 75 and 79, and nothing runs
    // straight up from the car.
    int ahead = 0, right = 0;
    for (int y = 46; y < 60; ++y) ahead += px[y * kW + 30] != kTinted;
    for (int x = 34; x < 50; ++x)
        right += (px[75 * kW + x] != kTinted) + (px[79 * kW + x] != kTinted);
    EXPECT_EQ(ahead, 0);
    EXPECT_EQ(right, 32);
}

// The box is tinted sixteen pixels a step with the AVX2 forms: the whole map over a
// background that differs at every pixel is the same with either form.
// The map as drawTrackStep draws it step by step (the plain form), over the tint and
// under the frame, with a dot mask that leaves every pixel alone.
void referenceMap(const Minimap& map, RawImage& screen, const Vec3& position, int32_t heading,
                  int32_t segment) {
    Minimap bare(RawImage{});
    bare.draw(screen, position, heading, segment);  // the tint (and a frame drawn again below)
    const Matrix34 m = Minimap::mapMatrix(heading);
    const int32_t n = map.segmentCount();
    for (int32_t step : {1, -1})
        for (int32_t k = 0; k < n; ++k)
            if (!map.drawTrackStep(screen, segment + step * k, step, position, m)) break;
    for (int32_t x = Minimap::kLeft; x <= Minimap::kRight; ++x)
        screen.pixels[Minimap::kTop * screen.width + x] =
            screen.pixels[Minimap::kBottom * screen.width + x] = Minimap::kFrameColour;
    for (int32_t y = Minimap::kTop; y <= Minimap::kBottom; ++y)
        screen.pixels[y * screen.width + Minimap::kLeft] =
            screen.pixels[y * screen.width + Minimap::kRight] = Minimap::kFrameColour;
}

// Random roads of mostly short steps (many shorter than a map pixel, some long jumps),
// random places and headings: the map draws what the step-by-step walk draws, and its
// walks stop at the same steps.
TEST(Minimap, DrawsWhatTheStepByStepWalkDraws) {
    std::vector<uint16_t> mask(64, 0);
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int trial = 0; trial < 60; ++trial) {
        Minimap map(RawImage(mask.data(), 8, 8));
        std::vector<Minimap::Edges> road;
        Vec3 c(next(20000) - 10000, next(200), next(20000) - 10000);
        const int32_t count = 20 + next(200);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t reach = next(10) == 0 ? 9000 : 900;
            c = Vec3(c.x + next(2 * reach + 1) - reach, c.y + next(41) - 20,
                     c.z + next(2 * reach + 1) - reach);
            const int32_t half = 200 + next(2000);
            road.push_back({Vec3(c.x - half, c.y, c.z + next(401) - 200),
                            Vec3(c.x + half, c.y, c.z + next(401) - 200)});
        }
        map.setRoad(road);
        const int32_t segment = next(count);
        const Vec3 at(road[segment][0].x + next(3000), road[segment][0].y,
                      road[segment][0].z + next(3000) - 1500);
        const int32_t heading = next(4096);
        std::vector<uint16_t> px(kW * kH), want;
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<uint16_t>((i + trial) * 2654435761u >> 9);
        want = px;
        RawImage screen(px.data(), kW, kH), reference(want.data(), kW, kH);
        map.draw(screen, at, heading, segment);
        referenceMap(map, reference, at, heading, segment);
        ASSERT_EQ(px, want) << "trial " << trial;
    }
}

TEST(Minimap, BothFormsDrawTheSameMap) {
    std::vector<uint16_t> mask;
    Minimap map(dotMask(mask));
    map.setRoad(ring());
    std::vector<uint16_t> want;
    const SpanIsa before = spanIsaInUse();
    for (SpanIsa isa : {SpanIsa::Sse2, SpanIsa::Avx2}) {
        if (!useSpanIsa(isa)) continue;
        std::vector<uint16_t> px(kW * kH);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        RawImage screen(px.data(), kW, kH);
        map.draw(screen, Vec3(300, 0, -900), 200, 0);
        if (want.empty()) {
            want = px;
        } else {
            EXPECT_EQ(px, want);
        }
    }
    useSpanIsa(before);
}

}  // namespace

namespace {

// The edges placed in double lanes are the 64-bit integer places: every place within
// about 150,000 units of the car along each axis for a few headings (every rounding
// step of the shift and of the division by 400, on both sides of 0), and random points
// and cars across the whole 32-bit range at random headings.
TEST(Minimap, EdgeLanesPlaceAsTheIntegers) {
    const SpanIsa before = spanIsaInUse();
    if (!useSpanIsa(SpanIsa::Avx2)) GTEST_SKIP() << "no AVX2 here";
    Minimap map(RawImage{});
    map.setRoad({{Vec3(0, 0, 0), Vec3(0, 0, 0)}});
    ASSERT_TRUE(map.edgeLanes());
    auto samePlaces = [&map](const Vec3& position, const Matrix34& m) {
        const Minimap::MapEdges lanes = map.mapEdges(0, position, m, true);
        const Minimap::MapEdges plain = map.mapEdges(0, position, m, false);
        for (int i = 0; i < 2; ++i)
            if (lanes.p[i].x != plain.p[i].x || lanes.p[i].y != plain.p[i].y ||
                lanes.code[i] != plain.code[i] ||
                plain.code[i] != lineaa::outcode(plain.p[i], {Minimap::kLeft, Minimap::kTop},
                                                 {Minimap::kRight, Minimap::kBottom}))
                return false;
        return true;
    };
    for (int32_t heading : {0, 301, 1024 + 77, 2900}) {
        const Matrix34 m = Minimap::mapMatrix(heading);
        for (int32_t d = -150000; d <= 150000; ++d) {
            map.edges[0] = {Vec3(d, 0, 7 - d / 3), Vec3(-d / 5, 0, d)};
            ASSERT_TRUE(samePlaces(Vec3(0, 0, 0), m)) << "heading " << heading << " d " << d;
        }
    }
    uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&seed] {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return static_cast<int32_t>(static_cast<uint32_t>(seed));
    };
    for (int trial = 0; trial < 200000; ++trial) {
        const Matrix34 m = Minimap::mapMatrix(next() & 4095);
        map.edges[0] = {Vec3(next(), 0, next()), Vec3(next(), 0, next())};
        const Vec3 at(next() >> (trial & 15), next(), next() >> (trial & 15));
        ASSERT_TRUE(samePlaces(at, m)) << "trial " << trial;
    }
    map.referenceEdges = true;
    EXPECT_FALSE(map.edgeLanes());
    useSpanIsa(before);
}

}  // namespace

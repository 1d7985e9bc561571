// The track geometry queries over small rings built in memory: the segment search,
// the zones and wall pushes of the border pass, the road heights (hand-worked on a
// sloped, banked stretch), the lane index, the pushes that keep a point inside and
// the camera clamp; the same answers with everything moved to the coordinate limits;
// and the border pass over the fixture circuit read through the loader.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/GeometryFixture.h"
#include "tests/world/HandRing.h"
#include "tests/world/TestWorldObject.h"
#include "tests/world/TrackFixture.h"
#include "world/Track.h"

namespace {

using geometryfixture::straightPoint;
constexpr int32_t kMid = 2048;  // halfway along a stretch

// An object of the given half width at p, moving by v.
void put(TestWorldObject& o, const Vec3& p, int32_t halfWidth, const Vec3& v = Vec3()) {
    o.model.reset(new Mesh);
    o.model->bounds[2] = halfWidth;
    o.position = p;
    o.velocity = v;
}

// Every section line through the origin: a fan of 24 sections, each on its own ray.
std::unique_ptr<Track> fan() {
    static const int8_t kRays[24][2] = {
        {10, 0},   {10, 3},   {10, 6},  {10, 10}, {6, 10},  {3, 10},   {0, 10},   {-3, 10},
        {-6, 10},  {-10, 10}, {-10, 6}, {-10, 3}, {-10, 0}, {-10, -3}, {-10, -6}, {-10, -10},
        {-6, -10}, {-3, -10}, {0, -10}, {3, -10}, {6, -10}, {10, -10}, {10, -6},  {10, -3}};
    return handring::make(24, [](int32_t s, int p) {
        const int32_t r = 100 + 10 * p;  // point 0 nearest the middle
        return Vec3(kRays[s][0] * r, 0, kRays[s][1] * r);
    });
}

}  // namespace

TEST(TrackGeometry, FindSegmentWalksToTheEnclosingSections) {
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t start;
        Vec3 p;
        int32_t want;
    };
    const Case cases[] = {
        {4, straightPoint(4, kMid, 0), 4},
        {1, straightPoint(4, kMid, 300), 4},    // forward
        {7, straightPoint(4, kMid, -600), 4},  // back
        {-20, straightPoint(4, kMid, 0), 4},    // wrapped first
        {1900, straightPoint(4, kMid, 0), 4},
        {4, straightPoint(4, 4096, 0), 5},  // on its own section line: moves on
        {4, straightPoint(4, 0, 0), 4},     // on the previous one: stays
        {2, straightPoint(1, kMid, 0), 1},
        {1, Vec3(0, 0, -300), 0},  // across the ring's start
        {23, Vec3(0, 0, 100), 1},
    };
    for (const Case& c : cases) {
        int32_t s = c.start;
        t->findSegment(c.p, s);
        EXPECT_EQ(s, c.want) << c.start << " " << c.p.x << " " << c.p.z;
    }
    Track empty;
    int32_t s = 7;
    empty.findSegment(Vec3(), s);
    EXPECT_EQ(s, 7);
}

TEST(TrackGeometry, FindSegmentEndsWhereTheSectionLinesCross) {
    const auto t = fan();
    // On every section line at once: the walk would never end; it keeps its start.
    for (int32_t start : {0, 5, 23, -1, 99}) {
        int32_t s = start;
        t->findSegment(Vec3(), s);
        EXPECT_EQ(s, t->wrapSegment(start)) << start;
    }
    // Elsewhere it ends, wherever it ends.
    for (int k = 0; k < 50; ++k) {
        int32_t s = k % 24;
        t->findSegment(Vec3(k * 37 - 900, 0, 1100 - k * 53), s);
        EXPECT_GE(s, 0);
        EXPECT_LT(s, 24);
    }
}

TEST(TrackGeometry, ZonesSidesAndWallPushes) {
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t across;  // x on stretch 4, an object of half width 40
        int32_t zone, side, depth;
        int32_t endX;  // after any wall push
    };
    const Case cases[] = {
        {0, 0x200, 0, 0, 0},        {-188, 0x200, 0, 0, -188},  // the box edge on the road edge: e
                                                                // = 0
        {-189, 0x400, 1, 0, -189},                              // e = 1
        {-204, 0x400, 1, 1, -204},  {188, 0x200, 0, 0, 188},     {189, 0x400, -1, 0, 189},
        {-468, 0x800, 1, 16, -468},  // e = 280 on the road edge, past the band edge too
        {300, 0x800, -1, 7, 300},   {-600, 0x1000, 1, 16, -480},  // past lines 2 and 1: back by
                                                                  // exactly the overlap
        {560, 0x1000, -1, 16, 480},
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        put(o, straightPoint(4, kMid, c.across), 40, Vec3(-30, 5, 10));
        o.segment = 4;
        o.contactWord = 0x21;  // the box contacts' bits stay
        o.collideWithTrackBorders(*t);
        SCOPED_TRACE(c.across);
        EXPECT_EQ(o.segment, 4);
        EXPECT_EQ(o.contactWord, 0x21 | c.zone);
        EXPECT_EQ(o.borderSide, c.side);
        EXPECT_EQ(o.borderDepth, c.depth);
        EXPECT_EQ(o.position, Vec3(c.endX, 0, straightPoint(4, kMid, 0).z));
        if (c.zone == 0x1000) {
            // The push takes the part of the velocity across the wall, reversed.
            EXPECT_EQ(o.contactDirection, Vec3(c.side * 640, 0, 0));
            EXPECT_EQ(o.pushA, Vec3(30, 0, 0));
        } else {
            EXPECT_EQ(o.pushA, Vec3());
            EXPECT_EQ(o.contactDirection, Vec3());
        }
    }
}

TEST(TrackGeometry, RoadHeightsOnASlopedBankedStretch) {
    // Section 3 is banked (y = offset / 10), section 4 the same 64 higher. Points of
    // no width; the figures are worked by hand from the interpolation rules.
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t across;
        int32_t height, along, acrossFraction, nearSide, zone;
    };
    const Case cases[] = {
        {0, 32, 2048, -7, 1, 0x200},         // the centre: halfway up; across not written
        {-260, 5, 2048, 1890, 1, 0x400},     // between lines 3 (height 10) and 2 (0)
        {400, 75, 2048, 2304, -1, 0x800},    // between lines 6 (64) and 7 (84)
        {-600, -19, 2048, 4095, 1, 0x1000},  // pushed onto the wall line: its height
    };
    for (const Case& c : cases) {
        TestWorldObject o;
        put(o, straightPoint(4, kMid, c.across), 0);
        o.segment = 4;
        o.acrossFraction = -7;
        EXPECT_EQ(o.collideWithTrackBorders(*t), c.height) << c.across;
        EXPECT_EQ(o.roadHeight, c.height) << c.across;
        EXPECT_EQ(o.alongFraction, c.along) << c.across;
        EXPECT_EQ(o.acrossFraction, c.acrossFraction) << c.across;
        EXPECT_EQ(o.nearSide, c.nearSide) << c.across;
        EXPECT_EQ(o.contactWord, c.zone) << c.across;
    }
}

TEST(TrackGeometry, AlongFractionsAreHeldToTheStretch) {
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t offsetZ;  // from the previous centre point
        int32_t along, height;
    };
    const Case cases[] = {
        {-100, 0, 0}, {0, 0, 0}, {320, 2048, 32}, {640, 4095, 63}, {700, 4095, 63}};
    for (const Case& c : cases) {
        int32_t along = -1, across = -1;
        const Vec3 p(0, 0, 1920 + c.offsetZ);
        EXPECT_EQ(t->roadHeightAt(p, 4, 3, 0, 0, Vec3(0, 0, c.offsetZ), along, across), c.height)
            << c.offsetZ;
        EXPECT_EQ(along, c.along) << c.offsetZ;
        EXPECT_EQ(across, -1);
    }
    // Indices outside the ring are wrapped: 28 is 4, -21 is 3.
    int32_t along = 0, across = 0;
    EXPECT_EQ(t->roadHeightAt(Vec3(0, 0, 2240), 28, -21, 0, 0, Vec3(0, 0, 320), along, across), 32);
}

TEST(TrackGeometry, LaneIndexCountsTheLinesPassed) {
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t across, lane;
    };
    const Case cases[] = {{0, 5},    {-1, 4},   {1, 5},   {-228, 4}, {-229, 3},
                          {-700, 1}, {-701, 0}, {699, 8}, {700, 9},  {5000, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(t->laneIndex(4, straightPoint(4, kMid, c.across)), c.lane) << c.across;
    EXPECT_EQ(t->laneIndex(28, straightPoint(4, kMid, 0)), 5);  // wrapped
}

TEST(TrackGeometry, KeepInsideBordersAndTheCameraClamp) {
    const auto t = geometryfixture::ring();
    struct Case {
        int32_t across, margin;
        int32_t result, endX;
        Vec3 normal;
    };
    const Case cases[] = {
        {0, 100, 0, 0, Vec3(9, 9, 9)},
        {-420, 100, 0, -420, Vec3(9, 9, 9)},  // e = 0
        {-421, 100, 1, -420, Vec3(4096, 0, 0)},
        {-450, 100, 1, -420, Vec3(4096, 0, 0)},
        {440, 100, 1, 420, Vec3(-4096, 0, 0)},
        {0, 600, 1, -80, Vec3(-4096, 0, 0)},  // both walls push; the last normal stands
    };
    for (const Case& c : cases) {
        Vec3 p = straightPoint(4, kMid, c.across), n(9, 9, 9);
        EXPECT_EQ(t->keepInsideBorders(p, c.margin, 4, 3, n), c.result) << c.across;
        EXPECT_EQ(p, straightPoint(4, kMid, c.endX)) << c.across;
        EXPECT_EQ(n, c.normal) << c.across;
    }
    // The camera: inside by the margin and the clearance above the road.
    Vec3 eye(-450, -50, 2240);
    t->clampToRoad(eye, 100, 40, 1);
    EXPECT_EQ(eye, Vec3(-420, 72, 2240));  // road height 32 at the middle of the slope
    eye.set(100, 500, 2240);
    t->clampToRoad(eye, 100, 40, 6);
    EXPECT_EQ(eye, Vec3(100, 500, 2240));
    eye.set(0, 71, 1920 + 640);
    t->clampToRoad(eye, 100, 40, 4);  // on section 4's line: segment 5, height 64
    EXPECT_EQ(eye.y, 104);
}

TEST(TrackGeometry, SameAnswersWithEverythingAtTheCoordinateLimits) {
    const Vec3 shifts[] = {Vec3(INT32_MAX - 20000, 0, INT32_MIN + 20000),
                           Vec3(INT32_MIN + 20000, 0, INT32_MAX - 20000)};
    const auto near = geometryfixture::ring();
    for (const Vec3& s : shifts) {
        const auto far = geometryfixture::ring(s);
        for (int32_t across : {0, -189, -260, 300, 400, -600, 560, -701, 699}) {
            for (int seg : {4, 9, 16, 23}) {
                // A point inside stretch seg (whatever its shape): halfway between the
                // centre points, moved across.
                const Vec3& a = near->segments[seg - 1].points[4];
                const Vec3& b = near->segments[seg].points[4];
                const Vec3 p((a.x + b.x) / 2 + across, 0, (a.z + b.z) / 2);
                TestWorldObject o, q;
                put(o, p, 40, Vec3(-30, 5, 10));
                put(q, Vec3(p.x + s.x, 0, p.z + s.z), 40, Vec3(-30, 5, 10));
                o.segment = q.segment = seg + 3;
                const int32_t h = o.collideWithTrackBorders(*near);
                EXPECT_EQ(q.collideWithTrackBorders(*far), h);
                SCOPED_TRACE(testing::Message() << across << " " << seg);
                EXPECT_EQ(q.segment, o.segment);
                EXPECT_EQ(q.position.x - s.x, o.position.x);
                EXPECT_EQ(q.position.z - s.z, o.position.z);
                EXPECT_EQ(q.contactWord, o.contactWord);
                EXPECT_EQ(q.borderSide, o.borderSide);
                EXPECT_EQ(q.borderDepth, o.borderDepth);
                EXPECT_EQ(q.nearSide, o.nearSide);
                EXPECT_EQ(q.alongFraction, o.alongFraction);
                EXPECT_EQ(q.acrossFraction, o.acrossFraction);
                EXPECT_EQ(q.pushA, o.pushA);
                EXPECT_EQ(far->laneIndex(seg, q.position), near->laneIndex(seg, o.position));
            }
        }
    }
    // Points as far from the ring as they can be: every query finishes, defined.
    const auto t = geometryfixture::ring();
    for (const Vec3& p :
         {Vec3(INT32_MAX, INT32_MAX, INT32_MIN), Vec3(INT32_MIN, INT32_MIN, INT32_MAX)}) {
        TestWorldObject o;
        put(o, p, 40, Vec3(INT32_MIN, INT32_MAX, INT32_MIN));
        o.collideWithTrackBorders(*t);
        EXPECT_GE(o.segment, 0);
        EXPECT_LT(o.segment, geometryfixture::kSegments);
        Vec3 eye = p, n;
        t->clampToRoad(eye, 100, 40, 3);
        t->keepInsideBorders(eye, INT32_MAX, 3, 2, n);
        t->laneIndex(-5, p);
    }
}

TEST(TrackGeometry, KeptLineLengthsFollowThePoints) {
    trackfixture::DataFolder data(trackfixture::files(false));
    ASSERT_TRUE(data.ok());
    const Track loaded(0, 8, 0, false);
    ASSERT_TRUE(loaded.loaded());
    EXPECT_TRUE(loaded.lineLengthsCurrent());
    EXPECT_TRUE(Track().lineLengthsCurrent());

    const auto t = geometryfixture::ring();
    EXPECT_TRUE(t->lineLengthsCurrent());
    TestWorldObject o;
    put(o, straightPoint(4, kMid, 0), 40);
    o.segment = 4;
    const int32_t height = o.collideWithTrackBorders(*t);
    // A wall point moved behind the track's back leaves its lines' lengths stale;
    // a debug build stops at the next query that reads them.
    t->segments[4].points[7].x += 200;
    EXPECT_FALSE(t->lineLengthsCurrent());
    EXPECT_DEBUG_DEATH(o.collideWithTrackBorders(*t), "linesHold");
    EXPECT_DEBUG_DEATH(t->laneIndex(5, straightPoint(5, kMid, 0)), "linesHold");
    t->storeLineLengths();
    EXPECT_TRUE(t->lineLengthsCurrent());
    Vec3 back = t->segments[4].points[7];
    back.x -= 200;
    handring::movePoint(*t, 4, 7, back);
    EXPECT_TRUE(t->lineLengthsCurrent());
    put(o, straightPoint(4, kMid, 0), 40);
    o.segment = 4;
    EXPECT_EQ(o.collideWithTrackBorders(*t), height);
    // Segments added without keeping their lengths: stale as a whole.
    auto bare = std::make_unique<Track>();
    bare->segmentCount = 3;
    bare->segments.reset(new TrackSegment[3]);
    EXPECT_FALSE(bare->lineLengthsCurrent());
    EXPECT_DEBUG_DEATH(o.collideWithTrackBorders(*bare), "segmentLineCount");
}

TEST(TrackGeometry, BorderPassOverTheLoadedFixtureCircuit) {
    // The fixture circuit, read by the loader.
    trackfixture::DataFolder data(trackfixture::files(false));
    ASSERT_TRUE(data.ok());
    Track t(0, 8, 0, false);
    ASSERT_TRUE(t.loaded());
    const int32_t n = t.segmentCount;
    TestWorldObject o;
    put(o, Vec3(), 40);
    // Round the circuit twice along the centre line, a step a quarter stretch long.
    for (int lap = 0; lap < 2; ++lap) {
        for (int32_t j = 0; j < n; ++j) {
            const Vec3& a = t.segments[t.wrapSegment(j - 1)].points[4];
            const Vec3& b = t.segments[j].points[4];
            for (int k = 1; k <= 3; ++k) {
                o.position.set(a.x + (b.x - a.x) * k / 4, 0, a.z + (b.z - a.z) * k / 4);
                o.contactWord = 0;
                o.collideWithTrackBorders(t);
                SCOPED_TRACE(testing::Message() << j << " " << k);
                EXPECT_EQ(o.segment, j);
                EXPECT_EQ(o.contactWord, 0x200);
                EXPECT_EQ(o.borderSide, 0);
                EXPECT_EQ(t.laneIndex(j, o.position), 5);
                // On the centre line the height follows the centre points.
                const int32_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
                EXPECT_GE(o.roadHeight, lo);
                EXPECT_LE(o.roadHeight, hi);
            }
        }
    }
}

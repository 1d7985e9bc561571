// The box test and the border pass run in every simulation step, so they are kept
// lean; these pin their answers over many drawn cases (boxes touching and apart,
// still and moving, garbage axes and far motions; objects all over the road and
// past the walls of a ring with slopes, banks and turns), so a leaner form must
// answer exactly as the plain one did. The figures are hashes of every output.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/world/GeometryFixture.h"
#include "tests/world/TestWorldObject.h"
#include "world/CollisionBox.h"
#include "world/Track.h"

namespace {

// The seed alone fixes the sequence, so a failing hash can be reproduced. An extra or dropped draw
// anywhere shifts every later case and so changes the pinned hash.
struct Draw {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly (the lowest just alternates), and the
        // callers take remainders, so the bottom eight are dropped.
        return state >> 8;
    }
    // Needs lo <= hi and a span of at most 2^24, the number of values next() can give; the widest
    // span used here is 6000001.
    int32_t range(int32_t lo, int32_t hi) {  // lo..hi
        return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1));
    }
    bool oneIn(int n) { return next() % static_cast<uint32_t>(n) == 0; }
};

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(int64_t v) {
        // Every value goes in as eight bytes, lowest first, so the result doesn't depend on the
        // machine's byte order. A negative int32_t is widened with its sign: -1 adds eight 0xff
        // bytes.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    void add(const Vec3& v) { add(v.x), add(v.y), add(v.z); }
};

Vec3 unitAxis(int32_t angle) {
    return Vec3(fixSin(angle) / 4, 0, fixCos(angle) / 4);
}

CollisionBox drawBox(Draw& d, const Vec3& near) {
    CollisionBox b;
    const int32_t h = d.range(0, 4095);
    b.axisA = unitAxis(h);
    b.axisB = unitAxis(h + 1024);
    // Only axis A is spoiled, so such a box also loses the right angle between its axes.
    if (d.oneIn(40)) b.axisA = Vec3(d.range(-70000, 70000), d.range(-9, 9), d.range(-70000, 70000));
    b.halfA = d.range(1, 300);
    b.halfB = d.range(1, 300);
    // With unit axes this is never less than the distance to a corner: halves of 300 and 300 put
    // the corner at about 424, within 600.
    b.radius = b.halfA + b.halfB;
    b.centre =
        Vec3(near.x + d.range(-700, 700), near.y + d.range(-50, 50), near.z + d.range(-700, 700));
    return b;
}

Vec3 drawMotion(Draw& d) {
    // Standing still is drawn often because the box test compares plain depths when one box is
    // still and weighted ones only when both move.
    if (d.oneIn(3)) return Vec3();
    if (d.oneIn(50))
        return Vec3(d.range(-3000000, 3000000), d.range(-100, 100), d.range(-3000000, 3000000));
    return Vec3(d.range(-120, 120), d.range(-4, 4), d.range(-120, 120));
}

}  // namespace

TEST(ContactAnswers, BoxTestOverDrawnPairs) {
    Draw d{12345};
    Hash hash;
    int touching = 0;
    for (int i = 0; i < 200000; ++i) {
        // Box a lies at most 700 and box b at most 1400 from here on each axis, so a margin of
        // 3000 keeps the centres themselves from overflowing.
        const Vec3 at = d.oneIn(20) ? Vec3(INT32_MAX - 3000, 0, INT32_MIN + 3000)
                                    : Vec3(d.range(-40000, 40000), 0, d.range(-40000, 40000));
        const CollisionBox a = drawBox(d, at), b = drawBox(d, a.centre);
        const Vec3 ma = drawMotion(d), mb = drawMotion(d);
        const int32_t sa = d.oneIn(10) ? d.range(-5000, 9000) : d.range(0, 4096);
        // Usually the shares add up to 4096 even when sa is out of range: sa = 9000 gives sb =
        // -4904.
        const int32_t sb = d.oneIn(10) ? d.range(-5000, 9000) : 4096 - sa;
        Vec3 pushA, pushB, point, normal;
        int32_t sideA = 0, sideB = 0;
        const int32_t r = CollisionBox::intersect(a, ma, sa, b, mb, sb, pushA, pushB, point, sideA,
                                                  sideB, normal);
        touching += r;
        hash.add(r), hash.add(pushA), hash.add(pushB), hash.add(point), hash.add(sideA),
            hash.add(sideB), hash.add(normal);
    }
    // The hash can't show whether the draws are a useful mix, so the touching pairs must also stay
    // between a fifth and four fifths.
    EXPECT_GT(touching, 40000);
    EXPECT_LT(touching, 160000);
    EXPECT_EQ(hash.h, 896296774330713399ull);
}

// Boxes at both sides of every range edge a leaner form may rely on: axis
// components, half sizes, centre distances and motions just inside and just outside
// 8192, 16384, 32768 and 65536, heights of the axes included.
TEST(ContactAnswers, BoxTestAtTheEdgesOfTheUsualRanges) {
    static const int32_t kEdges[] = {8191, 8192, 16383, 16384, 32767, 32768, 65535, 65536, 4096, 0};
    Draw d{4242};
    auto edge = [&d]() {
        // The index range must match the ten entries of kEdges. An entry of 8192 yields 8191, 8192
        // or 8193, then either sign.
        const int32_t e = kEdges[d.range(0, 9)] + d.range(-1, 1);
        return d.oneIn(2) ? -e : e;
    };
    auto component = [&](int32_t unit) { return d.oneIn(3) ? edge() : unit; };
    // Hides the function of the same name above. Half sizes can come out zero or negative here,
    // and the radius stays 1 whatever they are.
    auto drawBox = [&](const Vec3& near) {
        CollisionBox b;
        const Vec3 a = unitAxis(d.range(0, 4095));
        b.axisA = Vec3(component(a.x), d.oneIn(3) ? edge() : 0, component(a.z));
        // Before any replacement this is axis A turned a quarter: (x, z) becomes (z, -x), whose
        // dot product with A is zero.
        b.axisB = Vec3(component(a.z), d.oneIn(3) ? edge() : 0, component(-a.x));
        b.halfA = d.oneIn(3) ? edge() : d.range(1, 300);
        b.halfB = d.oneIn(3) ? edge() : d.range(1, 300);
        b.radius = 1;
        b.centre = Vec3(near.x + (d.oneIn(3) ? edge() : d.range(-400, 400)), d.range(-50, 50),
                        near.z + (d.oneIn(3) ? edge() : d.range(-400, 400)));
        return b;
    };
    auto drawMotion = [&]() {
        if (d.oneIn(3)) return Vec3();
        return Vec3(d.oneIn(4) ? edge() : d.range(-120, 120), d.range(-4, 4),
                    d.oneIn(4) ? edge() : d.range(-120, 120));
    };
    Hash hash;
    int touching = 0;
    for (int i = 0; i < 100000; ++i) {
        const CollisionBox a = drawBox(Vec3(d.range(-40000, 40000), 0, d.range(-40000, 40000)));
        const CollisionBox b = drawBox(a.centre);
        const Vec3 ma = drawMotion(), mb = drawMotion();
        const int32_t sa = d.range(0, 4096), sb = 4096 - sa;
        Vec3 pushA, pushB, point, normal;
        int32_t sideA = 0, sideB = 0;
        const int32_t r = CollisionBox::intersect(a, ma, sa, b, mb, sb, pushA, pushB, point, sideA,
                                                  sideB, normal);
        touching += r;
        hash.add(r), hash.add(pushA), hash.add(pushB), hash.add(point), hash.add(sideA),
            hash.add(sideB), hash.add(normal);
    }
    EXPECT_GT(touching, 20000);
    EXPECT_LT(touching, 80000);
    EXPECT_EQ(hash.h, 18126292452041949224ull);
}

TEST(ContactAnswers, BorderPassOverDrawnPositions) {
    const auto ring = geometryfixture::ring();
    Draw d{777};
    Hash hash;
    int zones[4] = {};
    for (int i = 0; i < 100000; ++i) {
        const int seg = d.range(0, geometryfixture::kSegments - 1);
        const Vec3& a = ring->segments[ring->wrapSegment(seg - 1)].points[4];
        const Vec3& b = ring->segments[seg].points[4];
        const int32_t f = d.range(0, 4096);
        TestWorldObject o;
        o.model.reset(new Mesh);
        o.model->bounds[2] = d.range(10, 90);
        // Multiplying before dividing keeps the fraction: f = 2048 gives the midpoint. The product
        // fits 32 bits only while neighbouring points are less than 524288 apart on each axis.
        o.position = Vec3(a.x + (b.x - a.x) * f / 4096 + d.range(-900, 900), d.range(-50, 100),
                          a.z + (b.z - a.z) * f / 4096 + d.range(-900, 900));
        o.velocity = Vec3(d.range(-300, 300), d.range(-20, 20), d.range(-300, 300));
        // A quarter of the objects start from a segment up to three off, deliberately not wrapped:
        // seg 0 can become -3.
        o.segment = d.oneIn(4) ? seg + d.range(-3, 3) : seg;
        const int32_t h = o.collideWithTrackBorders(*ring);
        // The bits are tested in this order, so a word with several set counts under the first;
        // index 3 means none of them.
        zones[(o.contactWord & 0x200)   ? 0
              : (o.contactWord & 0x400) ? 1
              : (o.contactWord & 0x800) ? 2
                                        : 3]++;
        hash.add(h), hash.add(o.segment), hash.add(o.position), hash.add(o.contactWord),
            hash.add(o.borderSide), hash.add(o.borderDepth), hash.add(o.nearSide),
            hash.add(o.alongFraction), hash.add(o.acrossFraction), hash.add(o.pushA),
            hash.add(o.contactDirection), hash.add(o.roadHeight);
    }
    // Each outcome needs over a twentieth of the draws, or the hash would barely cover it.
    for (int z : zones) EXPECT_GT(z, 5000);
    EXPECT_EQ(hash.h, 9959043892398263344ull);
}

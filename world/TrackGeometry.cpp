// The geometric queries everything moving on the track shares: the segment of a
// point, the border pass that keeps an object between the walls and classifies how
// far off the road it is, the road height under a point, and the pushes that keep
// a point (the camera) inside the walls.
//
// Line k of segment j runs from point k of section j - 1 to point k of section j.
// A point's side value for it is positive toward point 0: lines 1, 2, 3 are passed
// by s, lines 5, 6, 7 by -s.
#include <algorithm>

#include "world/Track.h"
#include "world/WorldObject.h"

namespace {

struct Line {
    int64_t x, z;    // its start: point k of the previous section
    int64_t dx, dz;  // to point k of the current section
    int64_t length;  // table root, 0 for a degenerate line
};

Line lineOf(const TrackSegment& previous, const TrackSegment& current, int k) {
    const Vec3& a = previous.points[k];
    const Vec3& b = current.points[k];
    Line l;
    l.x = a.x;
    l.z = a.z;
    l.dx = int64_t{b.x} - a.x;
    l.dz = int64_t{b.z} - a.z;
    l.length =
        tableSqrtOfSum(static_cast<uint64_t>(l.dx * l.dx) + static_cast<uint64_t>(l.dz * l.dz));
    return l;
}

// The signed distance of (x, z) from the line, positive toward point 0.
int64_t sideOf(const Line& l, int64_t x, int64_t z) {
    if (l.length == 0) return 0;
    return (l.dx * (z - l.z) - l.dz * (x - l.x)) / l.length;
}

// The along fraction (0..4095) of offset (ox, oz) on the stretch (dx, dz).
int32_t alongFractionOf(int64_t ox, int64_t oz, int64_t dx, int64_t dz) {
    const int64_t den = (dx * dx + dz * dz) / 256;
    if (den == 0) return 0;
    const int64_t f = ((ox * dx + oz * dz) / 256) * kFracOne / den;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(f, 0), kFracOne - 1));
}

int32_t lerpHeight(int32_t y0, int32_t y1, int64_t f) {
    return static_cast<int32_t>(y0 + ((int64_t{y1} - y0) * f) / kFracOne);
}

// The across fraction on one section from point a toward point b: 4096 two thirds
// of the way, limited to 0..4095.
int64_t acrossFractionOf(const Vec3& p, const Vec3& a, const Vec3& b) {
    const int64_t ex = int64_t{b.x} - a.x, ez = int64_t{b.z} - a.z;
    const int64_t num = ((int64_t{p.x} - a.x) * ex + (int64_t{p.z} - a.z) * ez) / 256;
    const int64_t den = std::max<int64_t>((ex * ex + ez * ez) / 256, 1) * 2;
    return std::min<int64_t>(std::max<int64_t>(num * 3 * kFracOne / den, 0), kFracOne - 1);
}

// The cross product of (p - p7) with the section line from point 7 to point 1:
// negative when p lies behind the section.
int64_t sectionSide(const TrackSegment& s, const Vec3& p) {
    const Vec3& p1 = s.points[1];
    const Vec3& p7 = s.points[7];
    return (int64_t{p1.z} - p7.z) * (int64_t{p.x} - p7.x) -
           (int64_t{p.z} - p7.z) * (int64_t{p1.x} - p7.x);
}

// Moves (x, z) back across a wall line by e (toward the inside).
void pushBack(Vec3& p, const Line& l, int64_t e, int32_t sign) {
    p.x = wrapAdd(p.x, saturate32(sign * (e * l.dz) / l.length));
    p.z = wrapAdd(p.z, saturate32(sign * (-l.dx * e) / l.length));
}

Vec3 wallNormal(const Line& l, int32_t sign) {
    return Vec3(static_cast<int32_t>(sign * l.dz * kFracOne / l.length), 0,
                static_cast<int32_t>(sign * -l.dx * kFracOne / l.length));
}

uint64_t groundSquared(const Vec3& p, const Vec3& q) {
    // Differences of track points and 32-bit points stay below 2^32 in size; each
    // is held to 2^31 so that the sum of the two squares fits 64 unsigned bits.
    auto held = [](int64_t d) {
        const int64_t m = d < 0 ? -d : d;
        return static_cast<uint64_t>(std::min<int64_t>(m, int64_t{1} << 31));
    };
    const uint64_t dx = held(int64_t{p.x} - q.x), dz = held(int64_t{p.z} - q.z);
    return dx * dx + dz * dz;
}

Vec3 offsetFrom(const Vec3& p, const Vec3& q) {
    return Vec3(wrapSub(p.x, q.x), wrapSub(p.y, q.y), wrapSub(p.z, q.z));
}

}  // namespace

int32_t Track::wrapSegment(int64_t s) const {
    const int32_t n = segmentCount;
    if (n <= 0) return 0;
    if (s >= 0 && s < n) return static_cast<int32_t>(s);
    const int64_t r = s % n;
    return static_cast<int32_t>(r < 0 ? r + n : r);
}

void Track::findSegment(const Vec3& p, int32_t& segment) const {
    const int32_t n = segmentCount;
    if (n <= 0) return;
    int32_t j = wrapSegment(segment);
    const int32_t start = j;
    for (int32_t moves = 0; moves <= n; ++moves) {
        if (sectionSide(segments[j == 0 ? n - 1 : j - 1], p) < 0) {
            j = j == 0 ? n - 1 : j - 1;  // behind the previous section line
        } else if (sectionSide(segments[j], p) < 0) {
            segment = j;
            return;
        } else {
            j = j + 1 == n ? 0 : j + 1;
        }
    }
    segment = start;  // section lines that cross: no segment holds the point
}

int32_t Track::heightBetweenPoints(const Vec3& p, int a, int b, int32_t previous, int32_t current,
                                   int32_t along, int32_t& across) const {
    if (segmentCount <= 0) return 0;
    const TrackSegment& ps = segments[wrapSegment(previous)];
    const TrackSegment& cs = segments[wrapSegment(current)];
    const int32_t yA = lerpHeight(ps.points[a].y, cs.points[a].y, along);
    const Vec3& pb = ps.points[b];
    const Vec3& cb = cs.points[b];
    const int32_t fB = alongFractionOf(int64_t{p.x} - pb.x, int64_t{p.z} - pb.z,
                                       int64_t{cb.x} - pb.x, int64_t{cb.z} - pb.z);
    const int32_t yB = lerpHeight(pb.y, cb.y, fB);
    const int64_t ap = acrossFractionOf(p, ps.points[a], pb);
    const int64_t ac = acrossFractionOf(p, cs.points[a], cb);
    across = static_cast<int32_t>(ap);
    const int64_t t = std::min<int64_t>(
        std::max<int64_t>(((kFracOne - fB) * ap + fB * ac) / kFracOne, 0), kFracOne - 1);
    return static_cast<int32_t>(((kFracOne - t) * yA + t * yB) / kFracOne);
}

int32_t Track::roadHeightAt(const Vec3& p, int32_t current, int32_t previous, int32_t zoneBits,
                            int32_t borderSide, const Vec3& offset, int32_t& along,
                            int32_t& across) const {
    if (segmentCount <= 0) return 0;
    const Vec3& p4 = segments[wrapSegment(previous)].points[kCentrePoint];
    const Vec3& c4 = segments[wrapSegment(current)].points[kCentrePoint];
    along = alongFractionOf(offset.x, offset.z, int64_t{c4.x} - p4.x, int64_t{c4.z} - p4.z);
    if (!(zoneBits &
          (WorldObject::kPastRoadEdge | WorldObject::kPastBandEdge | WorldObject::kAtWall)))
        return lerpHeight(p4.y, c4.y, along);
    const bool high = borderSide == -1;
    if (zoneBits & WorldObject::kPastRoadEdge)
        return high ? heightBetweenPoints(p, 5, 6, previous, current, along, across)
                    : heightBetweenPoints(p, 3, 2, previous, current, along, across);
    return high ? heightBetweenPoints(p, 6, 7, previous, current, along, across)
                : heightBetweenPoints(p, 2, 1, previous, current, along, across);
}

int32_t Track::keepInsideBorders(Vec3& p, int32_t margin, int32_t current, int32_t previous,
                                 Vec3& normal) const {
    if (segmentCount <= 0) return 0;
    const TrackSegment& ps = segments[wrapSegment(previous)];
    const TrackSegment& cs = segments[wrapSegment(current)];
    int32_t pushed = 0;
    const Line l1 = lineOf(ps, cs, 1);
    if (l1.length != 0) {
        const int64_t e = sideOf(l1, p.x, p.z) + margin;
        if (e >= 1) {
            pushBack(p, l1, e, 1);
            normal = wallNormal(l1, 1);
            pushed = 1;
        }
    }
    const Line l7 = lineOf(ps, cs, 7);
    if (l7.length != 0) {
        const int64_t e = -sideOf(l7, p.x, p.z) + margin;
        if (e >= 1) {
            pushBack(p, l7, e, -1);
            normal = wallNormal(l7, -1);
            pushed = 1;
        }
    }
    return pushed;
}

void Track::clampToRoad(Vec3& p, int32_t margin, int32_t clearance, int32_t startSegment) const {
    if (segmentCount <= 0) return;
    int32_t j = wrapSegment(startSegment);
    findSegment(p, j);
    Vec3 normal;
    keepInsideBorders(p, margin, j, j - 1, normal);
    int32_t along = 0, across = 0;
    const Vec3 offset = offsetFrom(p, segments[wrapSegment(int64_t{j} - 1)].points[kCentrePoint]);
    const int64_t floor =
        int64_t{clearance} + roadHeightAt(p, j, j - 1, 0, 0, offset, along, across);
    if (p.y < floor) p.y = saturate32(floor);
}

int32_t Track::laneIndex(int32_t segment, const Vec3& p) const {
    if (segmentCount <= 0) return 0;
    const TrackSegment& cs = segments[wrapSegment(segment)];
    const TrackSegment& ps = segments[wrapSegment(int64_t{segment} - 1)];
    for (int k = 0; k < kSectionPoints; ++k) {
        if (sideOf(lineOf(ps, cs, k), p.x, p.z) > 0) return k;
    }
    return kSectionPoints;
}

void WorldObject::pushOffBorder(const TrackSegment& current, const TrackSegment& previous) {
    const int64_t h = halfWidth();
    int32_t zone = kOnRoad;
    borderSide = 0;
    borderDepth = 0;
    auto past = [&](int k, int32_t sign) {
        return sign * sideOf(lineOf(previous, current, k), position.x, position.z) + h;
    };
    auto depth = [](int64_t e) { return static_cast<int32_t>(std::min<int64_t>(e / 16, 16)); };
    int64_t e = past(3, 1);
    if (e > 0) {
        borderDepth = depth(e);
        borderSide = 1;
        zone = kPastRoadEdge;
    }
    e = past(5, -1);
    if (e > 0) {
        borderDepth = depth(e);
        borderSide = -1;
        zone = kPastRoadEdge;
    }
    if (past(2, 1) > 0) {
        borderSide = 1;
        zone = kPastBandEdge;
    }
    if (past(6, -1) > 0) {
        borderSide = -1;
        zone = kPastBandEdge;
    }
    // At a wall: back by exactly the overlap, and the push of the wall on the object.
    const Vec3 against(wrapSub(0, velocity.x), wrapSub(0, velocity.y), wrapSub(0, velocity.z));
    for (int32_t sign = 1; sign >= -1; sign -= 2) {
        const Line l = lineOf(previous, current, sign == 1 ? 1 : 7);
        if (l.length == 0) continue;
        e = sign * sideOf(l, position.x, position.z) + h;
        if (e <= 0) continue;
        borderSide = sign;
        pushBack(position, l, e, sign);
        contactDirection.set(static_cast<int32_t>(sign * l.dz), 0,
                             static_cast<int32_t>(-sign * l.dx));
        addImpulseA(against, wallNormal(l, sign));
        zone = kAtWall;
    }
    contactWord |= zone;
}

int32_t WorldObject::collideWithTrackBorders(const Track& track) {
    if (track.segmentCount <= 0) return roadHeight;
    track.findSegment(position, segment);
    const TrackSegment& c = track.segments[segment];
    const int32_t previous = track.wrapSegment(int64_t{segment} - 1);
    const TrackSegment& p = track.segments[previous];
    pushOffBorder(c, p);
    const Vec3& p7 = p.points[7];
    const Vec3& p1 = p.points[1];
    const Vec3& p4 = p.points[kCentrePoint];
    const uint64_t d7 = groundSquared(position, p7), d1 = groundSquared(position, p1),
                   d4 = groundSquared(position, p4);
    Vec3 offset;
    if (d7 < d1) {
        nearSide = -1;
        offset = offsetFrom(position, d7 < d4 ? p7 : p4);
    } else {
        nearSide = 1;
        offset = offsetFrom(position, d1 < d4 ? p1 : p4);
    }
    roadHeight = track.roadHeightAt(position, segment, previous, contactWord, borderSide, offset,
                                    alongFraction, acrossFraction);
    return roadHeight;
}

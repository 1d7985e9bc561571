// The geometric queries everything moving on the track shares: the segment of a
// point, the border pass that keeps an object between the walls and classifies how
// far off the road it is, the road height under a point, and the pushes that keep
// a point (the camera) inside the walls.
//
// Line k of segment j runs from point k of section j - 1 to point k of section j.
// A point's side value for it is positive toward point 0: lines 1, 2, 3 are passed
// by s, lines 5, 6, 7 by -s.
#include <algorithm>
#include <cassert>

#include "world/Track.h"
#include "world/WorldObject.h"

namespace {

struct Line {
    int64_t x, z;    // its start: point k of the previous section
    int64_t dx, dz;  // to point k of the current section
    int64_t length;  // table root, 0 for a degenerate line
};

// Squares of differences below 2^32 in size, wrapping (never undefined) beyond.
inline uint64_t square(int64_t d) {
    const uint64_t u = static_cast<uint64_t>(d);
    return u * u;
}

// tableSqrtOfSum with the usual range of line lengths (256 to 4095) tested first:
// the same table entry and shift. A zero length counts as 1 (a degenerate line's
// side values and pushes are then 0).
inline int64_t lineLength(uint64_t sum) {
    if (sum - 65536 < (uint64_t{1} << 24) - 65536) return sqrtTable[sum >> 12] >> 4;
    const int32_t root = tableSqrtOfSum(sum);
    return root == 0 ? 1 : root;
}

inline int32_t measuredLength(const TrackSegment& previous, const TrackSegment& current, int k) {
    const Vec3& a = previous.points[k];
    const Vec3& b = current.points[k];
    return static_cast<int32_t>(
        lineLength(square(int64_t{b.x} - a.x) + square(int64_t{b.z} - a.z)));
}

// Line k measured now (sections that need not be neighbours).
inline Line lineOf(const TrackSegment& previous, const TrackSegment& current, int k) {
    const Vec3& a = previous.points[k];
    const Vec3& b = current.points[k];
    Line l;
    l.x = a.x;
    l.z = a.z;
    l.dx = int64_t{b.x} - a.x;
    l.dz = int64_t{b.z} - a.z;
    l.length = measuredLength(previous, current, k);
    return l;
}

// Line k as the track keeps it; previous is the section it starts from.
inline Line keptLine(const TrackSegment& previous, const SegmentLines& lines, int k) {
    Line l;
    l.x = previous.points[k].x;
    l.z = previous.points[k].z;
    l.dx = lines.dx[k];
    l.dz = lines.dz[k];
    l.length = lines.length[k];
    return l;
}

// The signed distance of (x, z) from the line, positive toward point 0.
inline int64_t sideOf(const Line& l, int64_t x, int64_t z) {
    return (l.dx * (z - l.z) - l.dz * (x - l.x)) / l.length;
}

inline int64_t sideOf(const TrackSegment& previous, const SegmentLines& lines, int k, int64_t x,
                      int64_t z) {
    return sideOf(keptLine(previous, lines, k), x, z);
}

inline int64_t clampFraction(int64_t f) {
    return f < 0 ? 0 : (f > kFracOne - 1 ? kFracOne - 1 : f);
}

// The scale of the along fractions of a stretch (dx, dz): its squared length / 256.
inline int64_t alongScaleOf(int64_t dx, int64_t dz) {
    return static_cast<int64_t>((square(dx) + square(dz)) >> 8);
}

// The along fraction (0..4095) of offset (ox, oz) on the stretch (dx, dz) of scale den.
inline int32_t alongFractionOf(int64_t ox, int64_t oz, int64_t dx, int64_t dz, int64_t den) {
    if (den == 0) return 0;
    return static_cast<int32_t>(clampFraction(((ox * dx + oz * dz) / 256) * kFracOne / den));
}

inline int32_t lerpHeight(int32_t y0, int32_t y1, int64_t f) {
    return static_cast<int32_t>(y0 + ((int64_t{y1} - y0) * f) / kFracOne);
}

// The divisor of the across fractions from point a toward point b of a section.
inline int64_t acrossDivisorOf(const Vec3& a, const Vec3& b) {
    const int64_t den = alongScaleOf(int64_t{b.x} - a.x, int64_t{b.z} - a.z);
    return (den > 1 ? den : 1) * 2;
}

// The across fraction on one section from point a toward point b: 4096 two thirds
// of the way, limited to 0..4095.
inline int64_t acrossFractionOf(const Vec3& p, const Vec3& a, const Vec3& b, int64_t divisor) {
    const int64_t ex = int64_t{b.x} - a.x, ez = int64_t{b.z} - a.z;
    const int64_t num = ((int64_t{p.x} - a.x) * ex + (int64_t{p.z} - a.z) * ez) / 256;
    return clampFraction(num * 3 * kFracOne / divisor);
}

// The band pairs (a, b) of the across fractions, as kept on the track.
constexpr int kBandPairs[4][2] = {{3, 2}, {2, 1}, {5, 6}, {6, 7}};

// The lines and bands of two sections, measured from the points.
struct MeasuredLines {
    const TrackSegment& ps;
    const TrackSegment& cs;
    int64_t dx(int k) const { return int64_t{cs.points[k].x} - ps.points[k].x; }
    int64_t dz(int k) const { return int64_t{cs.points[k].z} - ps.points[k].z; }
    int64_t alongScale(int k) const { return alongScaleOf(dx(k), dz(k)); }
    int64_t acrossPrevious(int, int a, int b) const {
        return acrossDivisorOf(ps.points[a], ps.points[b]);
    }
    int64_t acrossCurrent(int, int a, int b) const {
        return acrossDivisorOf(cs.points[a], cs.points[b]);
    }
};

// The same as the track keeps them for a segment and the section before it.
struct KeptLines {
    const SegmentLines& previous;
    const SegmentLines& current;
    int64_t dx(int k) const { return current.dx[k]; }
    int64_t dz(int k) const { return current.dz[k]; }
    int64_t alongScale(int k) const { return current.alongScale[k]; }
    int64_t acrossPrevious(int pair, int, int) const { return previous.acrossDivisor[pair]; }
    int64_t acrossCurrent(int pair, int, int) const { return current.acrossDivisor[pair]; }
};

// What the track keeps of the lines from section p to section c and of section c.
void keepLines(const TrackSegment& p, const TrackSegment& c, SegmentLines& lines) {
    const MeasuredLines m{p, c};
    for (int k = 0; k < kSectionPoints; ++k) {
        lines.dx[k] = m.dx(k);
        lines.dz[k] = m.dz(k);
        lines.length[k] = measuredLength(p, c, k);
        lines.alongScale[k] = m.alongScale(k);
    }
    for (int i = 0; i < 4; ++i) {
        const int a = kBandPairs[i][0], b = kBandPairs[i][1];
        lines.acrossDivisor[i] = m.acrossCurrent(i, a, b);
    }
}

// Whether that is what the lines and section measure.
bool linesAre(const TrackSegment& p, const TrackSegment& c, const SegmentLines& lines) {
    SegmentLines m;
    keepLines(p, c, m);
    for (int k = 0; k < kSectionPoints; ++k) {
        if (lines.dx[k] != m.dx[k] || lines.dz[k] != m.dz[k] || lines.length[k] != m.length[k] ||
            lines.alongScale[k] != m.alongScale[k])
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (lines.acrossDivisor[i] != m.acrossDivisor[i]) return false;
    }
    return true;
}

#ifndef NDEBUG
// Whether what is kept of segment j and the section before it is what the points
// measure: a stale value would give other answers than the points do.
bool linesHold(const Track& t, int32_t j) {
    if (t.segmentLineCount != t.segmentCount || !t.segmentLines) return false;
    const int32_t n = t.segmentCount;
    const int32_t i = j == 0 ? n - 1 : j - 1;
    return linesAre(t.segments[i == 0 ? n - 1 : i - 1], t.segments[i], t.segmentLines[i]) &&
           linesAre(t.segments[i], t.segments[j], t.segmentLines[j]);
}
#endif

// The cross product of (p - p7) with the section line from point 7 to point 1:
// negative when p lies behind the section.
inline int64_t sectionSide(const TrackSegment& s, const Vec3& p) {
    const Vec3& p1 = s.points[1];
    const Vec3& p7 = s.points[7];
    return (int64_t{p1.z} - p7.z) * (int64_t{p.x} - p7.x) -
           (int64_t{p.z} - p7.z) * (int64_t{p1.x} - p7.x);
}

// Moves (x, z) back across a wall line by e (toward the inside); sign +1 for line 1,
// -1 for line 7.
inline void pushBack(Vec3& p, const Line& l, int64_t e, int32_t sign) {
    p.x = wrapAdd(p.x, saturate32(sign * (e * l.dz) / l.length));
    p.z = wrapAdd(p.z, saturate32(sign * (-l.dx * e) / l.length));
}

inline Vec3 wallNormal(const Line& l, int32_t sign) {
    return Vec3(static_cast<int32_t>(sign * l.dz * kFracOne / l.length), 0,
                static_cast<int32_t>(sign * -l.dx * kFracOne / l.length));
}

// Track points come from 16-bit file values, so differences with a 32-bit point stay
// below 2^32 in size and two squares fit 64 unsigned bits.
inline uint64_t groundSquared(const Vec3& p, const Vec3& q) {
    return square(int64_t{p.x} - q.x) + square(int64_t{p.z} - q.z);
}

// The ground offset of p from q (the height is not used).
inline Vec3 offsetFrom(const Vec3& p, const Vec3& q) {
    return Vec3(wrapSub(p.x, q.x), 0, wrapSub(p.z, q.z));
}

// pair: the index of (a, b) in kBandPairs (read by kept lines only).
template <class Lines>
__attribute__((always_inline)) inline int32_t heightAcross(const Vec3& p, int a, int b, int pair,
                                                           const TrackSegment& ps,
                                                           const TrackSegment& cs,
                                                           const Lines& lines, int32_t along,
                                                           int32_t& across) {
    const int32_t yA = lerpHeight(ps.points[a].y, cs.points[a].y, along);
    const Vec3& pb = ps.points[b];
    const Vec3& cb = cs.points[b];
    const int32_t fB = alongFractionOf(int64_t{p.x} - pb.x, int64_t{p.z} - pb.z, lines.dx(b),
                                       lines.dz(b), lines.alongScale(b));
    const int32_t yB = lerpHeight(pb.y, cb.y, fB);
    const int64_t ap = acrossFractionOf(p, ps.points[a], pb, lines.acrossPrevious(pair, a, b));
    const int64_t ac = acrossFractionOf(p, cs.points[a], cb, lines.acrossCurrent(pair, a, b));
    across = static_cast<int32_t>(ap);
    const int64_t t = clampFraction(((kFracOne - fB) * ap + fB * ac) / kFracOne);
    return static_cast<int32_t>(((kFracOne - t) * yA + t * yB) / kFracOne);
}

template <class Lines>
inline int32_t heightAt(const Vec3& p, const TrackSegment& cs, const TrackSegment& ps,
                        const Lines& lines, int32_t zoneBits, int32_t borderSide,
                        const Vec3& offset, int32_t& along, int32_t& across) {
    along = alongFractionOf(offset.x, offset.z, lines.dx(kCentrePoint), lines.dz(kCentrePoint),
                            lines.alongScale(kCentrePoint));
    if (!(zoneBits &
          (WorldObject::kPastRoadEdge | WorldObject::kPastBandEdge | WorldObject::kAtWall)))
        return lerpHeight(ps.points[kCentrePoint].y, cs.points[kCentrePoint].y, along);
    const bool high = borderSide == -1;
    if (zoneBits & WorldObject::kPastRoadEdge)
        return high ? heightAcross(p, 5, 6, 2, ps, cs, lines, along, across)
                    : heightAcross(p, 3, 2, 0, ps, cs, lines, along, across);
    return high ? heightAcross(p, 6, 7, 3, ps, cs, lines, along, across)
                : heightAcross(p, 2, 1, 1, ps, cs, lines, along, across);
}

}  // namespace

int32_t Track::wrapSegment(int64_t s) const {
    const int32_t n = segmentCount;
    if (n <= 0) return 0;
    if (s >= 0 && s < n) return static_cast<int32_t>(s);
    const int64_t r = s % n;
    return static_cast<int32_t>(r < 0 ? r + n : r);
}

namespace {

// The walk of the segment search from j, which does not hold the point.
__attribute__((noinline)) int32_t walkToSegment(const TrackSegment* seg, int32_t n, int32_t j,
                                                const Vec3& p) {
    const int32_t start = j;
    // A side value known from the move before: moving on, the point is not behind
    // the section it passed; moving back, it is behind the one it left.
    bool knownAhead = false, knownBehind = false;
    for (int32_t moves = 0; moves <= n; ++moves) {
        const int32_t back = j == 0 ? n - 1 : j - 1;
        if (!knownAhead && sectionSide(seg[back], p) < 0) {
            j = back;  // behind the previous section line
            knownAhead = false;
            knownBehind = true;
        } else if (knownBehind || sectionSide(seg[j], p) < 0) {
            return j;
        } else {
            j = j + 1 == n ? 0 : j + 1;
            knownAhead = true;
            knownBehind = false;
        }
    }
    return start;  // section lines that cross: no segment holds the point
}

}  // namespace

namespace {

// The segment search from segment (already in the ring).
inline int32_t segmentOf(const TrackSegment* seg, int32_t n, int32_t j, const Vec3& p) {
    // Most calls find the point where it was.
    if (sectionSide(seg[j == 0 ? n - 1 : j - 1], p) >= 0 && sectionSide(seg[j], p) < 0) return j;
    return walkToSegment(seg, n, j, p);
}

}  // namespace

void Track::findSegment(const Vec3& p, int32_t& segment) const {
    const int32_t n = segmentCount;
    if (n <= 0) return;
    segment = segmentOf(segments.get(), n, wrapSegment(segment), p);
}

int32_t Track::heightBetweenPoints(const Vec3& p, int a, int b, int32_t previous, int32_t current,
                                   int32_t along, int32_t& across) const {
    if (segmentCount <= 0 || a < 0 || a >= kSectionPoints || b < 0 || b >= kSectionPoints) return 0;
    const TrackSegment& ps = segments[wrapSegment(previous)];
    const TrackSegment& cs = segments[wrapSegment(current)];
    return heightAcross(p, a, b, -1, ps, cs, MeasuredLines{ps, cs}, along, across);
}

int32_t Track::roadHeightAt(const Vec3& p, int32_t current, int32_t previous, int32_t zoneBits,
                            int32_t borderSide, const Vec3& offset, int32_t& along,
                            int32_t& across) const {
    if (segmentCount <= 0) return 0;
    const TrackSegment& cs = segments[wrapSegment(current)];
    const TrackSegment& ps = segments[wrapSegment(previous)];
    return heightAt(p, cs, ps, MeasuredLines{ps, cs}, zoneBits, borderSide, offset, along, across);
}

int32_t Track::keepInsideBorders(Vec3& p, int32_t margin, int32_t current, int32_t previous,
                                 Vec3& normal) const {
    if (segmentCount <= 0) return 0;
    const TrackSegment& ps = segments[wrapSegment(previous)];
    const TrackSegment& cs = segments[wrapSegment(current)];
    int32_t pushed = 0;
    const Line l1 = lineOf(ps, cs, 1);
    int64_t e = sideOf(l1, p.x, p.z) + margin;
    if (e >= 1) {
        pushBack(p, l1, e, 1);
        normal = wallNormal(l1, 1);
        pushed = 1;
    }
    const Line l7 = lineOf(ps, cs, 7);
    e = -sideOf(l7, p.x, p.z) + margin;
    if (e >= 1) {
        pushBack(p, l7, e, -1);
        normal = wallNormal(l7, -1);
        pushed = 1;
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
    assert(segmentLineCount == segmentCount);
    if (segmentLineCount != segmentCount) return 0;
    const int32_t j = wrapSegment(segment);
    assert(linesHold(*this, j));
    const TrackSegment& ps = segments[j == 0 ? segmentCount - 1 : j - 1];
    for (int k = 0; k < kSectionPoints; ++k) {
        if (sideOf(ps, segmentLines[j], k, p.x, p.z) > 0) return k;
    }
    return kSectionPoints;
}

void Track::storeLineLengths() {
    const int32_t n = segments ? segmentCount : 0;
    segmentLines.reset(n > 0 ? new SegmentLines[n] : nullptr);
    segmentLineCount = n;
    for (int32_t j = 0; j < n; ++j) {
        const TrackSegment& c = segments[j];
        const TrackSegment& p = segments[j == 0 ? n - 1 : j - 1];
        keepLines(p, c, segmentLines[j]);
    }
}

bool Track::lineLengthsCurrent() const {
    if (segmentCount <= 0) return true;
    if (segmentLineCount != segmentCount || !segments || !segmentLines) return false;
    for (int32_t j = 0; j < segmentCount; ++j) {
        if (!linesAre(segments[j == 0 ? segmentCount - 1 : j - 1], segments[j], segmentLines[j]))
            return false;
    }
    return true;
}

namespace {

// The contact direction and the wall's push on the object (line 1: sign +1, line 7: -1).
void wallContact(WorldObject& o, const Line& l, int32_t sign) {
    o.contactDirection.set(static_cast<int32_t>(sign * l.dz), 0,
                           static_cast<int32_t>(-sign * l.dx));
    const Vec3& v = o.velocity;
    o.addImpulseA(Vec3(wrapSub(0, v.x), wrapSub(0, v.y), wrapSub(0, v.z)), wallNormal(l, sign));
}

}  // namespace

void WorldObject::pushOffBorder(const TrackSegment&, const TrackSegment& previous,
                                const SegmentLines& lines) {
    const int64_t h = halfWidth();
    const int64_t x = position.x, z = position.z;
    int32_t zone = kOnRoad, side = 0, depth = 0;
    // Each test that fires overwrites the side and zone of the earlier ones.
    int64_t e = sideOf(previous, lines, 3, x, z) + h;
    if (e > 0) {
        depth = static_cast<int32_t>(e / 16 < 16 ? e / 16 : 16);
        side = 1;
        zone = kPastRoadEdge;
    }
    e = h - sideOf(previous, lines, 5, x, z);
    if (e > 0) {
        depth = static_cast<int32_t>(e / 16 < 16 ? e / 16 : 16);
        side = -1;
        zone = kPastRoadEdge;
    }
    if (sideOf(previous, lines, 2, x, z) + h > 0) {
        side = 1;
        zone = kPastBandEdge;
    }
    if (h - sideOf(previous, lines, 6, x, z) > 0) {
        side = -1;
        zone = kPastBandEdge;
    }
    // At a wall: back by exactly the overlap, and the push of the wall on the object.
    const Line l1 = keptLine(previous, lines, 1);
    e = sideOf(l1, position.x, position.z) + h;
    if (e > 0) {
        side = 1;
        pushBack(position, l1, e, 1);
        wallContact(*this, l1, 1);
        zone = kAtWall;
    }
    const Line l7 = keptLine(previous, lines, 7);
    e = h - sideOf(l7, position.x, position.z);
    if (e > 0) {
        side = -1;
        pushBack(position, l7, e, -1);
        wallContact(*this, l7, -1);
        zone = kAtWall;
    }
    borderSide = side;
    borderDepth = depth;
    contactWord |= zone;
}

int32_t WorldObject::collideWithTrackBorders(const Track& track) {
    const int32_t n = track.segmentCount;
    if (n <= 0) return roadHeight;
    assert(track.segmentLineCount == n);  // storeLineLengths after the points were set
    if (track.segmentLineCount != n) return roadHeight;
    const TrackSegment* seg = track.segments.get();
    const SegmentLines* lines = track.segmentLines.get();
    const int32_t j = segmentOf(seg, n, track.wrapSegment(segment), position);
    segment = j;
    assert(linesHold(track, j));
    const int32_t previous = j == 0 ? n - 1 : j - 1;
    const TrackSegment& c = seg[j];
    const TrackSegment& p = seg[previous];
    const SegmentLines& cl = lines[j];
    const SegmentLines& pl = lines[previous];
    pushOffBorder(c, p, cl);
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
    roadHeight = heightAt(position, c, p, KeptLines{pl, cl}, contactWord, borderSide, offset,
                          alongFraction, acrossFraction);
    return roadHeight;
}

#include "tools/gen/CarBody.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vehicle {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFields = 11;  // BodyKey values after z

float field(const BodyKey& k, int i) {
    const float* f = &k.bottom;
    return f[i];
}
void setField(BodyKey& k, int i, float v) {
    float* f = &k.bottom;
    f[i] = v;
}

// Monotone cubic (Fritsch-Carlson) through (xs, ys) at x.
float monotone(const std::vector<float>& xs, const std::vector<float>& ys, float x) {
    const size_t n = xs.size();
    if (n == 1 || x <= xs[0]) return ys[0];
    if (x >= xs[n - 1]) return ys[n - 1];
    size_t i = 0;
    while (i + 1 < n && x > xs[i + 1]) ++i;
    auto slope = [&](size_t k) { return (ys[k + 1] - ys[k]) / std::max(1e-3f, xs[k + 1] - xs[k]); };
    auto tangent = [&](size_t k) {
        if (k == 0) return slope(0);
        if (k == n - 1) return slope(n - 2);
        const float a = slope(k - 1), b = slope(k);
        if (a * b <= 0) return 0.0f;
        return 2 * a * b / (a + b);  // harmonic mean keeps it monotone
    };
    const float h = xs[i + 1] - xs[i];
    if (h < 1e-3f) return ys[i + 1];  // keys at one z: a step
    const float t = (x - xs[i]) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h * tangent(i) +
           (-2 * t3 + 3 * t2) * ys[i + 1] + (t3 - t2) * h * tangent(i + 1);
}

float archTop(const BodyShape& s, float z) {
    float top = -1;
    for (const WheelSpot* w : {&s.front, &s.rear}) {
        const float r = w->radius + s.archGap, dz = z - w->z;
        if (std::fabs(dz) < r) top = std::max(top, w->radius + std::sqrt(r * r - dz * dz));
    }
    return top;
}

// The nine section points of a station, from the bottom centre round to the top centre,
// and low detail's slab flank point.
std::vector<V3> section(const BodyShape& s, float z, float& cabinOut) {
    const BodyKey k = bodyAt(s, z);
    float yb = k.bottom;
    const float arch = archTop(s, z);
    const bool inArch = arch > yb;
    if (inArch) yb = arch;
    std::vector<V3> p(10);
    const float w = k.width;
    p[0] = {0, yb, z};
    p[1] = {0.84f * w, yb, z};
    float y2 = std::max(yb + 0.6f, k.bottom + 0.42f * (k.widest - k.bottom));
    p[2] = {0.975f * w, y2, z};
    p[3] = {w, std::max(k.widest, y2 + 0.6f), z};
    p[4] = {k.beltWidth, std::max(k.belt, p[3].y + 0.6f), z};
    p[5] = {k.deckWidth, std::max(k.deck, p[4].y + 0.4f), z};
    const float c = std::clamp(k.cabin, 0.0f, 1.0f);
    const float top = std::max(k.top, p[5].y);
    const V3 d6{0.62f * k.deckWidth, p[5].y + (top - p[5].y) * 0.68f, z};
    const V3 d7{0.30f * k.deckWidth, p[5].y + (top - p[5].y) * 0.94f, z};
    const V3 d8{0, top, z};
    const float roof = std::max(k.roof, top);
    const float rw = std::min(k.roofWidth, k.deckWidth);
    const V3 r6{rw, roof - 0.09f * rw, z};
    const V3 r7{0.52f * rw, roof - 0.02f * rw, z};
    const V3 r8{0, roof, z};
    p[6] = lerp(d6, r6, c);
    p[7] = lerp(d7, r7, c);
    p[8] = lerp(d8, r8, c);
    // Low detail's flank runs straight from the underside edge, as wide as the
    // widest point, up to the deck.
    p[9] = {w, yb, z};
    cabinOut = c;
    return p;
}

int stripTag(int j, float c0, float c1) {
    const float lo = std::min(c0, c1), hi = std::max(c0, c1);
    switch (j) {
        case 0:
            return kTagUnder;
        case 1:
            return kTagSill;
        case 2:
        case 3:
            return kTagSide;
        case 4:
            return kTagShoulder;
        case 5:
            if (lo > 0.9f) return kTagSideGlass;
            if (hi < 0.1f) return kTagDeck;
            return kTagPillar;
        default:
            if (lo > 0.9f) return kTagRoof;
            if (hi < 0.1f) return kTagDeck;
            return c1 > c0 ? kTagWindscreen : kTagRearGlass;
    }
}

struct Station {
    float z = 0, cabin = 0;
    std::vector<V3> p;  // the section points
};

// How far station b's points lie off the straight line between a's and c's.
float stationError(const Station& a, const Station& b, const Station& c) {
    const float t = (b.z - a.z) / std::max(1e-3f, c.z - a.z);
    float e = std::fabs(b.cabin - (a.cabin + (c.cabin - a.cabin) * t)) * 4;
    for (size_t j = 0; j < b.p.size(); ++j) {
        const V3 d = b.p[j] - lerp(a.p[j], c.p[j], t);
        e = std::max(e, std::sqrt(dot(d, d)));
    }
    return e;
}

// Stations the shell would look the same without are dropped, the flattest first,
// while the error stays under the tolerance. The ends and the stations holding the
// highest or widest point stay, so the model's bounds (the contacts' box) hold.
constexpr float kHighTolerance = 2.5f;
constexpr float kLowTolerance = 5.0f;
// The upper strips over the stations the arches add: no further off than this.
constexpr float kHighUpperTolerance = 1.0f;
constexpr float kLowUpperTolerance = 2.0f;
constexpr float kFanEdgeTolerance = 0.2f;
void dropFlatStations(std::vector<Station>& st, float tolerance) {
    float top = -1e9f, wide = -1e9f;
    for (const Station& s : st)
        for (const V3& p : s.p) top = std::max(top, p.y), wide = std::max(wide, p.x);
    auto holds = [](const Station& s, float bound, bool height) {
        for (const V3& p : s.p)
            if ((height ? p.y : p.x) == bound) return true;
        return false;
    };
    auto lastHolder = [&](size_t i) {
        for (bool height : {true, false}) {
            const float bound = height ? top : wide;
            if (!holds(st[i], bound, height)) continue;
            int others = 0;
            for (size_t k = 0; k < st.size(); ++k) others += k != i && holds(st[k], bound, height);
            if (others == 0) return true;
        }
        return false;
    };
    // The error of a span is taken over every first station inside it, so the
    // shape never drifts further than the tolerance however many go.
    const std::vector<Station> all = st;
    auto spanError = [&](const Station& a, const Station& c) {
        float e = 0;
        for (const Station& b : all)
            if (b.z > a.z && b.z < c.z) e = std::max(e, stationError(a, b, c));
        return e;
    };
    // The strips' paint follows the stations' glasshouse class: a deck or roof station
    // goes only between two of its kind, or the glass would spread over it.
    auto kind = [](const Station& s) { return s.cabin > 0.9f ? 2 : s.cabin < 0.1f ? 0 : 1; };
    auto keepsPaint = [&](size_t i) {
        const int k = kind(st[i]);
        return k == 1 || (kind(st[i - 1]) == k && kind(st[i + 1]) == k);
    };
    for (;;) {
        size_t best = 0;
        float bestError = tolerance;
        for (size_t i = 1; i + 1 < st.size(); ++i) {
            if (!keepsPaint(i)) continue;
            const float e = spanError(st[i - 1], st[i + 1]);
            if (e < bestError && !lastHolder(i)) bestError = e, best = i;
        }
        if (best == 0) return;
        st.erase(st.begin() + static_cast<long>(best));
    }
}

// Of the stations left, those the upper strips (from the given section points up)
// need: a station whose upper points lie within the tolerance of the line between
// its neighbours' is there for the arches alone (they cut the lower points), so the
// upper strips span it and the strip below them fans from its lower points. The ends,
// the glasshouse class boundaries and the stations holding the highest point stay;
// with oneTop only the last of those (a flat roof's middle stations go).
std::vector<char> upperStations(const std::vector<Station>& st, int edge,
                                const std::vector<int>& points, float tolerance, bool oneTop) {
    std::vector<char> keep(st.size(), 1);
    float top = -1e9f;
    for (const Station& s : st)
        for (const V3& p : s.p) top = std::max(top, p.y);
    auto holdsTop = [&](const Station& s) {
        for (int j : points)
            if (s.p[j].y == top) return true;
        return false;
    };
    auto kind = [](const Station& s) { return s.cabin > 0.9f ? 2 : s.cabin < 0.1f ? 0 : 1; };
    auto error = [&](size_t a, size_t c) {
        float e = 0;
        for (size_t b = a + 1; b < c; ++b) {
            const float t = (st[b].z - st[a].z) / std::max(1e-3f, st[c].z - st[a].z);
            e = std::max(
                e, std::fabs(st[b].cabin - (st[a].cabin + (st[c].cabin - st[a].cabin) * t)) * 4);
            for (int j : points) {
                const V3 d = st[b].p[j] - lerp(st[a].p[j], st[c].p[j], t);
                e = std::max(e, std::sqrt(dot(d, d)));
            }
            // The fan's lower edge must be straight there, or its faces are slivers
            // between the edge and the chord.
            const V3 d = st[b].p[edge] - lerp(st[a].p[edge], st[c].p[edge], t);
            if (dot(d, d) > kFanEdgeTolerance * kFanEdgeTolerance) return tolerance;
        }
        return e;
    };
    for (;;) {
        size_t best = 0;
        float bestError = tolerance;
        for (size_t i = 1; i + 1 < st.size(); ++i) {
            if (!keep[i]) continue;
            if (holdsTop(st[i])) {
                int others = 0;
                for (size_t k = 0; k < st.size(); ++k)
                    others += k != i && keep[k] && holdsTop(st[k]);
                if (!oneTop || others == 0) continue;
            }
            size_t a = i - 1, c = i + 1;
            while (!keep[a]) --a;
            while (!keep[c]) ++c;
            const int k = kind(st[i]);
            if (k == 1 || kind(st[a]) != k || kind(st[c]) != k) continue;
            const float e = error(a, c);
            if (e < bestError) bestError = e, best = i;
        }
        if (best == 0) return keep;
        keep[best] = 0;
    }
}

// Low detail's flank, from the underside edge (point 9) to the deck edge (point 5),
// where the underside edge runs straight along several stations (the doors, between
// the arches) zips from its few points there to the deck edge's at every station: each
// face joins two neighbouring points of one line to a point of the other, the shorter
// diagonal first (where both lines step to one station, the quad's two faces in the
// quad's order), so no T-junction.
struct ZipCorner {
    size_t station;
    bool upper;
};
using ZipFace = std::array<ZipCorner, 3>;  // counter-clockwise from outside

std::vector<ZipFace> zipFlank(const std::vector<Station>& st, const std::vector<char>& lowerKeep) {
    std::vector<size_t> lo;
    for (size_t i = 0; i < st.size(); ++i)
        if (lowerKeep[i]) lo.push_back(i);
    std::vector<ZipFace> out;
    size_t i = 0, j = 0;
    while (i + 1 < lo.size() || j + 1 < st.size()) {
        bool lower = j + 1 >= st.size();
        if (i + 1 < lo.size() && j + 1 < st.size())
            lower = std::fabs(st[lo[i + 1]].z - st[j].z) < std::fabs(st[j + 1].z - st[lo[i]].z);
        if (lower) {
            out.push_back({{{lo[i], false}, {j, true}, {lo[i + 1], false}}});
            ++i;
        } else {
            out.push_back({{{lo[i], false}, {j, true}, {j + 1, true}}});
            ++j;
        }
    }
    return out;
}

// A zipped face over stations i0..i1 must lie within a degree or two of the flank's
// own faces there and take their chart, so the flank keeps its shape and its light.
constexpr float kFlankBend = 0.999f;  // the cosine of the bend allowed (2.6 degrees)

bool flankFits(const std::vector<Station>& st, const std::vector<char>& lowerKeep) {
    for (const ZipFace& f : zipFlank(st, lowerKeep)) {
        size_t i0 = f[0].station, i1 = f[0].station;
        V3 p[3];
        for (int k = 0; k < 3; ++k) {
            i0 = std::min(i0, f[k].station), i1 = std::max(i1, f[k].station);
            p[k] = st[f[k].station].p[f[k].upper ? 5 : 9];
        }
        const V3 n = cross(p[1] - p[0], p[2] - p[0]);
        if (dot(n, n) < 1e-8f || i1 == i0 + 1) continue;  // dropped, or the strip's own
        const V3 u = normalized(n);
        for (size_t i = i0; i < i1; ++i) {
            const V3 a = st[i].p[9], b = st[i].p[5], c = st[i + 1].p[5], d = st[i + 1].p[9];
            for (const V3& o : {cross(b - a, c - a), cross(c - a, d - a)})
                if (dot(o, o) > 1e-8f && dot(normalized(o), u) < kFlankBend) return false;
        }
    }
    return true;
}

// The stations low detail's underside edge needs: those where it bends (the arches,
// the nose and tail), the ends, and the last one holding the widest point; the others
// are dropped while the flank still fits.
std::vector<char> flankLowerStations(const std::vector<Station>& st) {
    std::vector<char> keep(st.size(), 1);
    float wide = -1e9f;
    for (const Station& s : st) wide = std::max(wide, s.p[9].x);
    for (;;) {
        size_t best = 0;
        float bestError = kFanEdgeTolerance;
        for (size_t i = 1; i + 1 < st.size(); ++i) {
            if (!keep[i]) continue;
            int holders = 0;
            for (size_t k = 0; k < st.size(); ++k) holders += keep[k] && st[k].p[9].x == wide;
            if (st[i].p[9].x == wide && holders == 1) continue;
            size_t a = i - 1, c = i + 1;
            while (!keep[a]) --a;
            while (!keep[c]) ++c;
            float e = 0;
            for (size_t b = a + 1; b < c; ++b) {
                const float t = (st[b].z - st[a].z) / std::max(1e-3f, st[c].z - st[a].z);
                for (int j : {0, 9}) {
                    const V3 d = st[b].p[j] - lerp(st[a].p[j], st[c].p[j], t);
                    e = std::max(e, std::sqrt(dot(d, d)));
                }
            }
            if (e >= bestError) continue;
            std::vector<char> trial = keep;
            trial[i] = 0;
            if (!flankFits(st, trial)) continue;
            bestError = e, best = i;
        }
        if (best == 0) return keep;
        keep[best] = 0;
    }
}

}  // namespace

BodyKey bodyAt(const BodyShape& s, float z) {
    std::vector<float> xs;
    for (const BodyKey& k : s.keys) xs.push_back(k.z);
    BodyKey out{};
    out.z = z;
    for (int f = 0; f < kFields; ++f) {
        std::vector<float> ys;
        for (const BodyKey& k : s.keys) ys.push_back(field(k, f));
        setField(out, f, monotone(xs, ys, z));
    }
    return out;
}

BuiltBody buildBody(const BodyShape& s, bool low) {
    BuiltBody b;
    // Candidate stations: the keys, steps between them, and the arches' own.
    std::vector<float> zs;
    const int steps = low ? std::max(0, s.steps - 2) : s.steps;
    for (size_t i = 0; i < s.keys.size(); ++i) {
        zs.push_back(s.keys[i].z);
        if (i + 1 < s.keys.size())
            for (int k = 1; k <= steps; ++k)
                zs.push_back(s.keys[i].z + (s.keys[i + 1].z - s.keys[i].z) * k / (steps + 1));
    }
    const int arch = low ? 3 : s.archStations;
    for (const WheelSpot* w : {&s.front, &s.rear}) {
        const float r = w->radius + s.archGap;
        for (int k = 0; k <= arch; ++k) {
            const float a = kPi * k / arch;
            zs.push_back(w->z - r * std::cos(a) * (k == 0 || k == arch ? 1.0f : 0.999f));
        }
    }
    std::sort(zs.begin(), zs.end());
    std::vector<float> kept;
    for (float z : zs) {
        if (z < s.keys.front().z || z > s.keys.back().z) continue;
        if (!kept.empty() && z - kept.back() < (low ? 3.0f : 1.2f)) continue;
        kept.push_back(z);
    }
    if (kept.back() < s.keys.back().z) kept.push_back(s.keys.back().z);

    std::vector<Station> stations;
    for (float z : kept) {
        Station st;
        st.z = z;
        st.p = section(s, z, st.cabin);
        if (!low) st.p.resize(9);  // the slab flank's point is low detail's alone
        stations.push_back(st);
    }
    dropFlatStations(stations, low ? kLowTolerance : kHighTolerance);

    // No crown between roof edge and middle (the baked light gives the roof and the
    // bonnet their curve). Low detail is also a slab flank from the underside edge to
    // the deck (no sill bevel, widest point or shoulder line): none of them shows at
    // the size opponents are seen.
    static const int kHighPoints[] = {0, 1, 2, 3, 4, 5, 6, 8};
    static const int kLowPoints[] = {0, 9, 5, 6, 8};
    const int* use = low ? kLowPoints : kHighPoints;
    const int count = low ? 5 : 8;
    // The strip that fans: from the deck edge (straight over the arches) to the crown;
    // the points above it are the upper ones.
    const int fan = low ? 2 : 5;
    std::vector<int> upperPoints;
    for (int j = fan + 1; j < count; ++j) upperPoints.push_back(use[j]);
    const std::vector<char> whole = upperStations(
        stations, use[fan], upperPoints, low ? kLowUpperTolerance : kHighUpperTolerance, low);
    const std::vector<char> lower =
        low ? flankLowerStations(stations) : std::vector<char>(stations.size(), 1);

    HalfMesh& m = b.mesh;
    for (size_t si = 0; si < stations.size(); ++si) {
        const Station& st = stations[si];
        std::vector<int> idx;
        for (int j = 0; j < count; ++j) {
            if (j > fan ? !whole[si] : (j < 2 && !lower[si])) {
                idx.push_back(-1);
                continue;
            }
            // Low detail's bonnet and boot run straight from the deck edge to the middle
            // (the crown is within a unit or so of that): their crown point is the deck
            // edge's, and the strips' faces that fold to nothing drop out.
            if (low && use[j] == 6 && st.cabin < 0.1f) {
                idx.push_back(idx.back());
                continue;
            }
            // Low detail's underside keeps its middle line down under the arches: each
            // arch is closed by faces sloping from the middle line up to its edge. Of
            // the arch's rise one face a side faces the chase camera (hidden behind the
            // tail), where the full-width tunnel had two.
            if (low && use[j] == 0) {
                const float bottom = bodyAt(s, st.z).bottom;
                if (st.p[0].y > bottom + 1e-3f) {
                    idx.push_back(m.add({0, bottom, st.z}));
                    continue;
                }
            }
            idx.push_back(m.add(st.p[use[j]]));
        }
        b.z.push_back(st.z);
        b.cabin.push_back(st.cabin);
        b.section.push_back(idx);
    }
    const size_t n = b.section.size();
    // The underside, flat between the arches: fans from the first middle point of each
    // run of stations at one height, so the middle line adds no faces. (It shows when
    // a car tumbles; the arches stay open over the wheels.)
    std::vector<size_t> under;  // the underside edge's stations
    for (size_t i = 0; i < n; ++i)
        if (lower[i]) under.push_back(i);
    // With wells (high detail) the underside stays flat between them over the arches
    // too: the tunnel over the axle there shows from nowhere (the wells close it from
    // the sides), yet faces the chase camera and was drawn whole under the tail. Each
    // well rises from the flat part to the arch at the shell's own stations and the
    // arch's roof spans from its top to the flank, so the edges meet. An arch's
    // stations: those the arch lifts and their neighbours.
    std::vector<const WheelSpot*> wheelOf(n, nullptr);
    std::vector<int> mid(n, -1), foot(n, -1), head(n, -1);
    if (!low && s.wells) {
        for (size_t i = 0; i < n; ++i) {
            if (m.points[b.section[i][0]].y <= bodyAt(s, b.z[i]).bottom + 1e-3f) continue;
            const WheelSpot* w =
                std::fabs(b.z[i] - s.front.z) < std::fabs(b.z[i] - s.rear.z) ? &s.front : &s.rear;
            for (size_t k = i > 0 ? i - 1 : i; k <= i + 1 && k < n; ++k) wheelOf[k] = w;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!wheelOf[i]) continue;
            const float bottom = bodyAt(s, b.z[i]).bottom;
            const float x = wheelOf[i]->x - wheelOf[i]->width - 1.5f;
            const V3 p0 = m.points[b.section[i][0]];
            const bool lifted = p0.y > bottom + 1e-3f;
            // An arch's end stations are the flat underside's: the well and the roof
            // start at its edge there, so no edge of the underside ends on another.
            mid[i] = lifted ? m.add({0, bottom, b.z[i]}) : b.section[i][0];
            foot[i] = lifted ? m.add({x, bottom, b.z[i]}) : b.section[i][1];
            head[i] = lifted ? m.add({x, p0.y, b.z[i]}) : foot[i];
        }
    }
    // The flat part's middle and edge points of a station.
    auto middle = [&](size_t k) {
        const size_t i = under[k];
        return mid[i] >= 0 ? mid[i] : b.section[i][0];
    };
    auto edge = [&](size_t k) {
        const size_t i = under[k];
        return foot[i] >= 0 ? foot[i] : b.section[i][1];
    };
    auto height = [&](size_t k) { return m.points[middle(k)].y; };
    // A run's fan goes on to the next edge point while its face turns the right way
    // (not where the edge steps out again at an arch's end).
    auto turns = [&](size_t run, size_t k) {
        const V3 a = m.points[middle(run)], p = m.points[edge(k)], q = m.points[edge(k + 1)];
        return p.x * (q.z - a.z) - q.x * (p.z - a.z) > 1e-3f;
    };
    size_t run = 0;
    for (size_t k = 0; k + 1 < under.size(); ++k) {
        const size_t i = under[k], j = under[k + 1];
        if (wheelOf[i] && wheelOf[i] == wheelOf[j]) {
            const int p1 = b.section[i][1], q1 = b.section[j][1];
            m.quad(foot[i], head[i], head[j], foot[j], kTagWell);
            m.quad(head[i], p1, q1, head[j], kTagUnder);
        }
        m.tri(middle(run), edge(k), edge(k + 1), kTagUnder);
        // A run's fan stops at an edge point an arch lifts (one fan over the arch would
        // stand as a wall from the run's first point up to it).
        const bool lifted = m.points[edge(k + 1)].y > height(run) + 0.05f;
        if (k + 2 < under.size() && std::fabs(height(k + 1) - height(run)) < 0.05f &&
            std::fabs(height(k + 2) - height(run)) < 0.05f && !lifted && turns(run, k + 1))
            continue;
        m.tri(middle(run), edge(k + 1), middle(k + 1), kTagUnder);
        run = k + 1;
    }
    // The arches' sloping closures are painted as the underside they belong to.
    if (low)
        for (Tri& t : m.tris)
            if (t.tag == kTagUnder) t.view = static_cast<int>(View::Bottom);
    auto tagOf = [&](int j, size_t i0, size_t i1) {
        return stripTag((use[j] == 1 && use[j + 1] != 2) || use[j] == 9 ? 2 : use[j], b.cabin[i0],
                        b.cabin[i1]);
    };
    if (low)
        for (const ZipFace& z : zipFlank(stations, lower)) {
            int v[3];
            for (int k = 0; k < 3; ++k) v[k] = b.section[z[k].station][z[k].upper ? 2 : 1];
            m.tri(v[0], v[1], v[2], tagOf(1, z[0].station, z[2].station));
        }
    for (size_t i = 0; i + 1 < n && !low; ++i)
        for (int j = 1; j < fan; ++j) {
            const int a = b.section[i][j], bb = b.section[i][j + 1];
            const int c = b.section[i + 1][j + 1], d = b.section[i + 1][j];
            m.quad(a, bb, c, d, tagOf(j, i, i + 1));
        }
    for (size_t i0 = 0; i0 + 1 < n;) {
        size_t i1 = i0 + 1;
        while (!whole[i1]) ++i1;
        // The fan strip: its lower points at every station of the span, its upper
        // points at the span's ends; the lower half fans to the first, the rest to
        // the last, with one face between them from the lower point nearest the middle
        // (over a single step the quad's two faces, in the quad's order).
        const float middle = (b.z[i0] + b.z[i1]) / 2;
        size_t mid = i0;
        for (size_t i = i0; i <= i1; ++i)
            if (std::fabs(b.z[i] - middle) < std::fabs(b.z[mid] - middle)) mid = i;
        const int ua = b.section[i0][fan + 1], ub = b.section[i1][fan + 1];
        const int tag = tagOf(fan, i0, i1);
        for (size_t i = i0; i < mid; ++i) m.tri(b.section[i][fan], ua, b.section[i + 1][fan], tag);
        m.tri(b.section[mid][fan], ua, ub, tag);
        for (size_t i = mid; i < i1; ++i) m.tri(b.section[i][fan], ub, b.section[i + 1][fan], tag);
        for (int j = fan + 1; j + 1 < count; ++j) {
            const int a = b.section[i0][j], bb = b.section[i0][j + 1];
            const int c = b.section[i1][j + 1], d = b.section[i1][j];
            m.quad(a, bb, c, d, tagOf(j, i0, i1));
        }
        i0 = i1;
    }
    // Nose and tail caps: fans from a point on the middle line. Low detail fans a cap
    // from its underside's middle point where every face of that fan turns the same
    // way: a face fewer a side, on the faces the chase camera sees on every car ahead.
    const std::vector<int>& f = b.section.front();
    const std::vector<int>& r = b.section.back();
    auto fansFromFoot = [&](const std::vector<int>& c) {
        float turn = 0;
        for (int j = 1; j + 1 < count; ++j) {
            const V3 p = m.points[c[0]], q = m.points[c[j]], t = m.points[c[j + 1]];
            const float k = (q.x - p.x) * (t.y - p.y) - (q.y - p.y) * (t.x - p.x);
            if (std::fabs(k) < 1e-3f) continue;
            if (k * turn < 0) return false;
            turn = k;
        }
        return true;
    };
    const bool noseFoot = low && fansFromFoot(f), tailFoot = low && fansFromFoot(r);
    const V3 fc{0, (m.points[f[0]].y + m.points[f[count - 1]].y) / 2, b.z.front()};
    const V3 rc{0, (m.points[r[0]].y + m.points[r[count - 1]].y) / 2, b.z.back()};
    const int fi = noseFoot ? f[0] : m.add(fc), ri = tailFoot ? r[0] : m.add(rc);
    // From the foot, the first face folds to nothing and drops out.
    for (int j = 0; j + 1 < count; ++j) {
        m.tri(fi, f[j + 1], f[j], kTagNose);
        m.tri(ri, r[j], r[j + 1], kTagTail);
    }
    return b;
}

namespace {

// The wheel texture's rows run 1..64 over the disc from top to bottom.
uint8_t wheelU(float t) {  // t 0..1 across the disc along z
    return static_cast<uint8_t>(std::clamp<long>(std::lround(2 + t * 252), 0, 255));
}
uint8_t wheelV(float t) {                      // t 0 top .. 1 bottom
    const long row = std::lround(1 + t * 63);  // texture row coordinate 65..128
    return static_cast<uint8_t>(std::clamp<long>(4 * (64 - row), 0, 252));
}

}  // namespace

void addWheels(HalfMesh& m, const BodyShape& s, bool low, int lowWheelChart) {
    const float c30 = std::cos(kPi / 6);
    int contact[2] = {-1, -1};
    int wi = 0;
    for (const WheelSpot* w : {&s.front, &s.rear}) {
        const float R = w->radius / c30;  // the hexagon round the tyre
        const float yc = w->radius;
        // Top, rear top, rear bottom, bottom, front bottom, front top (counter-clockwise
        // seen from outside, where the front is on the right).
        const float dz[6] = {0, R * c30, R * c30, 0, -R * c30, -R * c30};
        const float dy[6] = {R, R / 2, -R / 2, -R, -R / 2, R / 2};
        int outer[6], inner[6];
        for (int k = 0; k < 6; ++k) {
            outer[k] = m.add({w->x, yc + dy[k], w->z + dz[k]});
            inner[k] = m.add({w->x - w->width, yc + dy[k] * 0.96f, w->z + dz[k] * 0.96f});
        }
        const int fan[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}};
        for (const auto& f : fan) {
            if (low) {
                m.tri(outer[f[0]], outer[f[1]], outer[f[2]], kTagWheel, lowWheelChart);
                continue;
            }
            const int t = m.tri(outer[f[0]], outer[f[1]], outer[f[2]], kTagWheel, -1, kModeWheel);
            if (t < 0) continue;
            Tri& tr = m.tris[t];
            tr.fixedUv = true;
            for (int c = 0; c < 3; ++c) {
                const int k = f[c];
                tr.uv[c][0] = wheelU((dz[k] / R + 1) / 2);
                tr.uv[c][1] = wheelV((1 - dy[k] / R) / 2);
            }
        }
        // Tread: six quads from the outer hexagon to the inner one.
        for (int k = 0; k < 6; ++k) {
            const int k2 = (k + 1) % 6;
            if (low) {
                // Only the tread's front and back show at low detail: the two sides
                // toward the road show from below alone, the two upper ones stand
                // inside the arch. Under a car's body only the front wheel's front and the
                // rear wheel's back: the other two face each other under it, hidden behind
                // the other wheel (the arch's dark underside behind them looks the same).
                if ((k == 4 && (wi == 0 || !s.wells)) || (k == 1 && (wi == 1 || !s.wells)))
                    m.quad(outer[k], inner[k], inner[k2], outer[k2], kTagTyre, lowWheelChart);
                continue;
            }
            const int t1 = m.tri(outer[k], inner[k], inner[k2], kTagTyre, -1, kModeTyre);
            const int t2 = m.tri(outer[k], inner[k2], outer[k2], kTagTyre, -1, kModeTyre);
            for (int t : {t1, t2}) {
                if (t < 0) continue;
                m.tris[t].fixedUv = true;  // all corners on the dark texel (0, 0)
                for (auto& uv : m.tris[t].uv) uv[0] = 1, uv[1] = 2;
            }
        }
        contact[wi++] = m.add({w->x - w->width / 2, 0, w->z});
    }
    m.extras[6] = contact[0];
    m.extras[8] = contact[1];
}

float lightAt(V3 n) {
    // Light from high above, a little from the side and behind: the race sees the
    // cars mostly from behind, so the tails must not fall into shadow.
    const V3 l = normalized({0.5f, 1.0f, 0.15f});
    const float lam = std::max(0.0f, std::fabs(n.x) * l.x + n.y * l.y + n.z * l.z);
    const float sky = 0.5f + 0.5f * n.y;
    return std::clamp(0.24f + 0.48f * lam + 0.28f * sky, 0.0f, 1.0f);
}

int swatchRow(Material m) {
    switch (m) {
        case Material::Paint:
            return 0;
        case Material::Trim:
            return 1;
        case Material::Chrome:
            return 2;
        case Material::Glass:
            return 3;
        case Material::Grille:
            return 4;
        case Material::TailLamp:
            return 5;
        case Material::HeadLamp:
            return 6;
        default:
            return 7;  // Accent
    }
}

void swatchFace(HalfMesh& m, int a, int b, int c, Material mat, float bias) {
    const int t = m.tri(a, b, c, kTagPart);
    if (t < 0) return;
    Tri& tr = m.tris[t];
    const float shade = std::clamp(lightAt(m.normal(tr)) + bias, 0.0f, 1.0f);
    tr.solid = true;
    tr.solidU = kSwatchU0 + 0.5f + std::round(shade * (kSwatchShades - 1));
    tr.solidRho = kSwatchRho0 + 0.5f + swatchRow(mat);
}

void paintSwatches(std::vector<uint8_t>& indices, int width, int rowsPerSide) {
    const Material rows[kSwatchRows] = {Material::Paint,    Material::Trim,   Material::Chrome,
                                        Material::Glass,    Material::Grille, Material::TailLamp,
                                        Material::HeadLamp, Material::Accent};
    const float uScale = width / 256.0f;
    for (int r = 0; r < kSwatchRows; ++r)
        for (int k = 0; k < kSwatchShades; ++k) {
            const int x0 = static_cast<int>((kSwatchU0 + k) * uScale);
            const int x1 = std::max(x0 + 1, static_cast<int>((kSwatchU0 + k + 1) * uScale));
            const int rho = static_cast<int>(kSwatchRho0) + r;
            const uint8_t idx = shadeIndex(rows[r], float(k) / (kSwatchShades - 1), 0.5f);
            for (int x = x0; x < x1 && x < width; ++x) {
                indices[static_cast<size_t>(rowsPerSide - 1 - rho) * width + x] = idx;
                indices[static_cast<size_t>(rowsPerSide + rho) * width + x] = idx;
            }
        }
}

void boxPart(HalfMesh& m, V3 lo, V3 hi, Material mat, bool top) {
    const bool onMiddle = lo.x <= 0;
    if (onMiddle) lo.x = 0;
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = m.add({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // Faces as (a, b, c, d) counter-clockwise from outside.
    const int faces[6][4] = {
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (int f = 0; f < 6; ++f) {
        if (f == 1 && onMiddle) continue;
        if (f == 3) continue;  // the bottom: cameras stay above the road
        if (f == 2 && !top) continue;
        swatchFace(m, v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], mat);
        swatchFace(m, v[faces[f][0]], v[faces[f][2]], v[faces[f][3]], mat);
    }
}

void prismPart(HalfMesh& m, const std::vector<V3>& front, const std::vector<V3>& back, Material mat,
               bool capFront, bool capBack, int coveredSide) {
    const size_t n = front.size();
    std::vector<int> a, b;
    for (size_t i = 0; i < n; ++i) a.push_back(m.add(front[i])), b.push_back(m.add(back[i]));
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (static_cast<int>(i) == coveredSide) continue;
        // A side on the middle line is inside the mirrored part.
        if (front[i].x <= 0 && front[j].x <= 0 && back[i].x <= 0 && back[j].x <= 0) continue;
        swatchFace(m, a[i], a[j], b[j], mat);
        swatchFace(m, a[i], b[j], b[i], mat);
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        if (capFront) swatchFace(m, a[0], a[i + 1], a[i], mat);
        if (capBack) swatchFace(m, b[0], b[i], b[i + 1], mat);
    }
}

namespace {

// A tube along the middle line: only its x >= 0 half, the loader's mirror makes the
// rest (a whole tube there would be drawn twice over).
void halfTube(HalfMesh& m, V3 a, V3 b, float radius, int sides, Material mat, float bias, bool capA,
              bool capB) {
    a.x = b.x = 0;
    const V3 axis = normalized(b - a);
    const V3 u{1, 0, 0};
    const V3 v = cross(u, axis);
    const int half = std::max(2, sides / 2);
    std::vector<int> ra, rb;
    for (int k = 0; k <= half; ++k) {
        const float t = -kPi / 2 + kPi * k / half;
        V3 o = u * (radius * std::cos(t)) + v * (radius * std::sin(t));
        if (k == 0 || k == half) o.x = 0;
        ra.push_back(m.add(a + o));
        rb.push_back(m.add(b + o));
    }
    for (int k = 0; k < half; ++k) {
        swatchFace(m, ra[k], rb[k], rb[k + 1], mat, bias);
        swatchFace(m, ra[k], rb[k + 1], ra[k + 1], mat, bias);
    }
    for (int k = 1; k < half; ++k) {
        if (capA) swatchFace(m, ra[0], ra[k], ra[k + 1], mat, bias);
        if (capB) swatchFace(m, rb[0], rb[k + 1], rb[k], mat, bias);
    }
}

}  // namespace

void tubePart(HalfMesh& m, V3 a, V3 b, float radius, int sides, Material mat, float bias, bool capA,
              bool capB) {
    if (std::fabs(a.x) < 0.5f && std::fabs(b.x) < 0.5f) {
        halfTube(m, a, b, radius, sides, mat, bias, capA, capB);
        return;
    }
    const V3 axis = normalized(b - a);
    V3 helper = std::fabs(axis.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    const V3 u = normalized(cross(axis, helper));
    const V3 v = cross(u, axis);
    std::vector<int> ra, rb;
    for (int k = 0; k < sides; ++k) {
        const float t = 2 * kPi * k / sides;
        const V3 o = u * (radius * std::cos(t)) + v * (radius * std::sin(t));
        ra.push_back(m.add(a + o));
        rb.push_back(m.add(b + o));
    }
    for (int k = 0; k < sides; ++k) {
        const int k2 = (k + 1) % sides;
        // Outward: (rb[k] - ra[k]) along the axis, ra[k2] - ra[k] round it.
        swatchFace(m, ra[k], rb[k], rb[k2], mat, bias);
        swatchFace(m, ra[k], rb[k2], ra[k2], mat, bias);
    }
    for (int k = 1; k + 1 < sides; ++k) {
        if (capA) swatchFace(m, ra[0], ra[k], ra[k + 1], mat, bias);
        if (capB) swatchFace(m, rb[0], rb[k + 1], rb[k], mat, bias);
    }
}

void loftPart(HalfMesh& m, const std::vector<std::vector<V3>>& sections, int tag) {
    std::vector<std::vector<int>> idx;
    for (const auto& s : sections) {
        std::vector<int> row;
        for (const V3& p : s) row.push_back(m.add(p));
        idx.push_back(row);
    }
    const size_t n = idx.size(), k = idx[0].size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = 0; j + 1 < k; ++j)
            m.quad(idx[i][j], idx[i][j + 1], idx[i + 1][j + 1], idx[i + 1][j], tag);
    const auto centre = [&](const std::vector<V3>& s) {
        return V3{0, (s.front().y + s.back().y) / 2, s.front().z};
    };
    const int f = m.add(centre(sections.front())), r = m.add(centre(sections.back()));
    for (size_t j = 0; j + 1 < k; ++j) {
        m.tri(f, idx[0][j + 1], idx[0][j], tag);
        m.tri(r, idx[n - 1][j], idx[n - 1][j + 1], tag);
    }
}

void exhaustTip(HalfMesh& m, float x, float y, float zEnd, float radius, float length, int sides) {
    std::vector<V3> f, b;
    // A polygon in the (x, y) plane, counter-clockwise seen from behind (+z).
    for (int k = 0; k < sides; ++k) {
        const float a = kPi / sides + 2 * kPi * k / sides;
        f.push_back({x + radius * std::cos(a), y + radius * std::sin(a), zEnd - length});
        b.push_back({x + radius * std::cos(a), y + radius * std::sin(a), zEnd});
    }
    if (x == 0) {
        // On the middle line only the x >= 0 half is built: a half pipe.
        for (V3& p : f) p.x = std::max(0.0f, p.x);
        for (V3& p : b) p.x = std::max(0.0f, p.x);
    }
    std::vector<int> fa, ba;
    if (sides <= 4) {
        // Low detail: the dark mouth alone, a pixel at the size opponents are seen.
        for (int k = 0; k < sides; ++k) ba.push_back(m.add(b[k]));
        for (int k = 1; k + 1 < sides; ++k)
            swatchFace(m, ba[0], ba[k], ba[k + 1], Material::Grille, -0.5f);
        return;
    }
    for (int k = 0; k < sides; ++k) fa.push_back(m.add(f[k])), ba.push_back(m.add(b[k]));
    for (int k = 0; k < sides; ++k) {
        const int k2 = (k + 1) % sides;
        if (f[k].x <= 0 && f[k2].x <= 0) continue;  // inside the mirrored pipe
        swatchFace(m, fa[k], fa[k2], ba[k2], Material::Chrome);
        swatchFace(m, fa[k], ba[k2], ba[k], Material::Chrome);
    }
    // The dark mouth across the rim's end (set a little inside it, its faces took the
    // darkest shades alike); on the middle line the ring's points inside the middle
    // edge drop out.
    std::vector<int> mouth;
    for (int k = 0; k < sides; ++k) {
        const bool inside =
            b[k].x <= 0 && b[(k + 1) % sides].x <= 0 && b[(k + sides - 1) % sides].x <= 0;
        if (!inside) mouth.push_back(ba[k]);
    }
    for (size_t k = 1; k + 1 < mouth.size(); ++k)
        swatchFace(m, mouth[0], mouth[k], mouth[k + 1], Material::Grille, -0.5f);
}

}  // namespace vehicle

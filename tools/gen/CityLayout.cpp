#include "tools/gen/CityLayout.h"

#include <algorithm>
#include <cmath>

namespace city {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Chord {
    double heading;  // radians: direction (sin h, cos h) in (x, z)
    double length;   // world units
    int piece;
    int index;  // within its piece
    int count;  // chords of its piece
};

int chordsOf(const Piece& p) {
    return std::max(1, static_cast<int>(std::lround(p.length / p.segment)));
}

// The chords of every piece, each arc cut into equal chords.
std::vector<Chord> chordsOf(const std::vector<Piece>& pieces) {
    std::vector<Chord> out;
    double heading = 0;
    for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
        const Piece& piece = pieces[p];
        const int k = chordsOf(piece);
        const double turn = piece.turn * kPi / 180;
        const double arc = piece.length * kMetre;
        const double step = turn / k;
        // A chord of an arc is a little shorter than the arc.
        const double chord =
            std::fabs(step) < 1e-9 ? arc / k : 2 * (arc / turn) * std::sin(step / 2);
        for (int i = 0; i < k; ++i) {
            out.push_back({heading + step * (i + 0.5), std::fabs(chord), p, i, k});
        }
        heading += turn;
    }
    return out;
}

void endOf(const std::vector<Chord>& chords, double& x, double& z) {
    x = z = 0;
    for (const Chord& c : chords) {
        x += c.length * std::sin(c.heading);
        z += c.length * std::cos(c.heading);
    }
}

// Lengthens the two closing straights so that the centre line returns to its start.
std::vector<Piece> closed(const Description& d) {
    std::vector<Piece> pieces = d.pieces;
    for (int pass = 0; pass < 3; ++pass) {
        double ex = 0, ez = 0;
        endOf(chordsOf(pieces), ex, ez);
        double ha = 0, hb = 0, h = 0;
        for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
            if (p == d.closeA) ha = h;
            if (p == d.closeB) hb = h;
            h += pieces[p].turn * kPi / 180;
        }
        // a (sin ha, cos ha) + b (sin hb, cos hb) = -(ex, ez)
        const double ax = std::sin(ha), az = std::cos(ha), bx = std::sin(hb), bz = std::cos(hb);
        const double det = ax * bz - az * bx;
        if (std::fabs(det) < 1e-6) break;
        const double a = (-ex * bz + ez * bx) / det;
        const double b = (-ez * ax + ex * az) / det;
        pieces[d.closeA].length += a / kMetre;
        pieces[d.closeB].length += b / kMetre;
    }
    return pieces;
}

double ease(double t) {
    return t * t * (3 - 2 * t);
}

// The widest band that keeps the traffic's outer lane, three quarters of the way
// from the centre line to the band edge, a car's half width inside the road.
double bandFor(double halfRoad, double band) {
    return std::min(band, (halfRoad - 48) / 0.75 - halfRoad);
}

// Offsets across the section of points 0..8, toward point 8.
void offsetsOf(const Profile& p, double o[9]) {
    o[4] = 0;
    o[3] = -p.halfRoad;
    o[2] = o[3] - bandFor(p.halfRoad, p.right.band);
    o[1] = o[2] - p.right.pavement;
    o[0] = o[1] - p.right.outer;
    o[5] = p.halfRoad;
    o[6] = o[5] + bandFor(p.halfRoad, p.left.band);
    o[7] = o[6] + p.left.pavement;
    o[8] = o[7] + p.left.outer;
}

void risesOf(const Profile& p, double r[9]) {
    r[4] = r[3] = r[5] = 0;
    r[2] = p.right.bandRise, r[1] = p.right.wallRise, r[0] = p.right.outerRise;
    r[6] = p.left.bandRise, r[7] = p.left.wallRise, r[8] = p.left.outerRise;
}

// Where the line through (cx, cz) along (lx, lz) meets the line through (dx, dz)
// along (mx, mz): the distance along the first, or 0 when they are parallel.
double meeting(double cx, double cz, double lx, double lz, double dx, double dz, double mx,
               double mz) {
    const double det = lx * (-mz) - lz * (-mx);
    if (std::fabs(det) < 1e-9) return 0;
    const double rx = dx - cx, rz = dz - cz;
    return (rx * (-mz) - rz * (-mx)) / det;
}

// Offsets beyond half the limit are drawn in smoothly so none reaches it.
double squeezed(double o, double limit) {
    const double a = std::fabs(o), h = limit / 2;
    if (a <= h) return o;
    const double s = h + h * std::tanh((a - h) / h);
    return o < 0 ? -s : s;
}

}  // namespace

Road buildRoad(const Description& d) {
    Road road;
    const std::vector<Piece> pieces = closed(d);
    const std::vector<Chord> chords = chordsOf(pieces);
    const int n = static_cast<int>(chords.size());
    if (n < 3) return road;

    // Centre points, then the ring turned so that the first piece starts at kStartSegment.
    std::vector<double> cx(n), cz(n), cy(n);
    std::vector<const Chord*> chordOf(n);
    double x = 0, z = 0;
    for (int j = 0; j < n; ++j) {
        const int at = (j + kStartSegment) % n;
        cx[at] = x;
        cz[at] = z;
        chordOf[at] = &chords[j];
        x += chords[j].length * std::sin(chords[j].heading);
        z += chords[j].length * std::cos(chords[j].heading);
    }
    double startHeight = pieces.back().height;
    std::vector<double> pieceStart(pieces.size());
    for (size_t p = 0; p < pieces.size(); ++p) {
        pieceStart[p] = startHeight;
        startHeight = pieces[p].height;
    }
    for (int j = 0; j < n; ++j) {
        const Chord& c = *chordOf[j];
        const Piece& p = pieces[c.piece];
        const double t = static_cast<double>(c.index) / c.count;
        const double h0 = pieceStart[c.piece], h1 = p.height;
        cy[j] = (h0 + (h1 - h0) * (p.linear ? t : ease(t))) * kMetre;
    }

    // Each section lies across the mean of the stretches before and after it.
    std::vector<double> lx(n), lz(n);
    for (int j = 0; j < n; ++j) {
        const Chord& before = *chordOf[(j + n - 1) % n];
        const Chord& after = *chordOf[j];
        const double dx = std::sin(before.heading) + std::sin(after.heading);
        const double dz = std::cos(before.heading) + std::cos(after.heading);
        const double l = std::sqrt(dx * dx + dz * dz);
        lx[j] = dz / l;
        lz[j] = -dx / l;
    }

    road.sections.resize(n);
    road.piece.resize(n);
    road.profile.resize(n);
    road.indexInPiece.resize(n);
    road.distance.resize(n);
    double travelled = 0;
    for (int j = 0; j < n; ++j) {
        const Chord& c = *chordOf[j];
        const Profile& profile = d.profiles[pieces[c.piece].profile];
        road.piece[j] = c.piece;
        road.profile[j] = pieces[c.piece].profile;
        road.indexInPiece[j] = c.index;
        double o[9], r[9];
        offsetsOf(profile, o);
        risesOf(profile, r);
        // Points on the inside of a bend stay short of where this section line
        // meets its neighbours', so no stretch folds.
        double limitLow = 1e9, limitHigh = 1e9;
        for (int k : {(j + n - 1) % n, (j + 1) % n}) {
            const double t = meeting(cx[j], cz[j], lx[j], lz[j], cx[k], cz[k], lx[k], lz[k]);
            if (t > 0) limitHigh = std::min(limitHigh, 0.8 * t);
            if (t < 0) limitLow = std::min(limitLow, -0.8 * t);
        }
        Section& s = road.sections[j];
        for (int p = 0; p < 9; ++p) {
            const double off = squeezed(o[p], o[p] < 0 ? limitLow : limitHigh);
            s.x[p] = cx[j] + off * lx[j];
            s.z[p] = cz[j] + off * lz[j];
            s.y[p] = cy[j] + r[p];
        }
        s.heading = c.heading;
        road.distance[j] = travelled;
        travelled += c.length;
    }
    road.length = travelled;
    road.startSegment = kStartSegment;
    road.startStraightSegments = chordsOf(pieces.front());
    road.reverseStartSegment = n - 1 - (kStartSegment + road.startStraightSegments);
    return road;
}

Place placeOn(const Road& road, int segment, double f, double across) {
    const int n = road.segmentCount();
    const Section& a = road.sections[((segment - 1) % n + n) % n];
    const Section& b = road.sections[((segment % n) + n) % n];
    auto lerp = [f](double u, double v) { return u + (v - u) * f; };
    // The point `across` along each section, at the height of its points there.
    auto at = [across](const Section& s, double& x, double& y, double& z) {
        double ux = s.x[8] - s.x[0], uz = s.z[8] - s.z[0];
        const double l = std::sqrt(ux * ux + uz * uz);
        if (l > 0) ux /= l, uz /= l;
        x = s.x[4] + across * ux;
        z = s.z[4] + across * uz;
        double o[9];
        for (int k = 0; k < 9; ++k) o[k] = (s.x[k] - s.x[4]) * ux + (s.z[k] - s.z[4]) * uz;
        y = across <= o[0] ? s.y[0] : s.y[8];
        for (int k = 0; k < 8; ++k) {
            if (across >= o[k] && across <= o[k + 1] && o[k + 1] > o[k]) {
                y = s.y[k] + (s.y[k + 1] - s.y[k]) * (across - o[k]) / (o[k + 1] - o[k]);
                break;
            }
        }
    };
    double x0, y0, z0, x1, y1, z1;
    at(a, x0, y0, z0);
    at(b, x1, y1, z1);
    Place p;
    p.x = lerp(x0, x1);
    p.y = lerp(y0, y1);
    p.z = lerp(z0, z1);
    p.heading = a.heading;
    return p;
}

const Description* cityDescription(int city) {
    switch (city) {
        case 0:
            return &honoluluDescription();
        case 1:
            return &sanFranciscoDescription();
        case 2:
            return &lasVegasDescription();
        case 3:
            return &romeDescription();
        case 4:
            return &saintPetersburgDescription();
        case 5:
            return &tokyoDescription();
        default:
            return nullptr;
    }
}

}  // namespace city

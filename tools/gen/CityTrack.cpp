#include "tools/gen/CityTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/TextureWriter.h"
#include "tools/TrackWriter.h"
#include "tools/gen/SkyArt.h"
#include "tools/gen/TrafficTable.h"

namespace city {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCheckpoints = 6;

int16_t quarter(double v) {
    const double q = std::round(v / trackfile::kUnitScale);
    return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, q)));
}

// The strip texture list: names in order of first use.
class StripList {
  public:
    uint8_t index(const char* name) {
        if (!name) return kNone;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return static_cast<uint8_t>(i);
        }
        names.push_back(name);
        return static_cast<uint8_t>(names.size() - 1);
    }
    static constexpr uint8_t kNone = 255;
    std::vector<std::string> names;
};

template <class T>
const T* pick(const std::vector<T>& list, int j, int salt) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(j + salt) % list.size()];
}

uint8_t heightByte(int32_t units) {
    return static_cast<uint8_t>(std::max(0, std::min(255, (units + 16) / 32)));
}

bool shown(const Roadside& r, int j) {
    return r.texture && r.every > 0 && (j + r.phase) % r.every == 0;
}

// Slot 0 is the point-8 side (left), slot 1 the point-0 side (right).
void setRoadside(trackfile::LookRecord& l, int slot, const Side& side, int j, StripList& strips) {
    const Roadside& b = side.billboard;
    if (shown(b, j)) {
        l.billboardTexture[slot] = strips.index(b.texture);
        l.billboardPlacement[slot] = b.placement;
        l.billboardHeight[slot] =
            static_cast<uint8_t>(std::max(0, std::min(255, 128 + b.lift / 4)));
    }
    const Roadside& s = side.stretched;
    if (shown(s, j)) {
        l.stretchedTexture[slot] = strips.index(s.texture);
        l.stretchedPlacement[slot] = s.placement;
        l.stretchedHeight[slot] = static_cast<uint8_t>(std::max(0, std::min(255, s.height / 4)));
        l.stretchedU0[slot] = s.u0;
        l.stretchedU1[slot] = s.u1;
    }
}

// Fronts at least this high hide the ground behind them from every camera but the
// police helicopter's (the crash shots' crane rises 520 above the car).
constexpr int32_t kHidingFront = 576;
// Segments kept drawn at each end of a run of such fronts: past the end of a run the
// ground behind its first panels shows at a slant.
constexpr int kRunMargin = 4;
// A strip no wider than this behind the fronts shows past an end only in the run's
// first pair: a look in through the end passes its outer edge within a few of its
// widths along, as long as it is wider than a pixel.
constexpr int32_t kNarrowStrip = 60;
constexpr int kNarrowMargin = 1;

const Side& sideOf(const Profile& p, int side) {
    return side == 0 ? p.left : p.right;
}

// Whether every front on segment j's side (0 left, 1 right) from `margin` segments
// before to `margin` after is there and at least `height` high.
bool frontsUnbroken(const Description& d, const Road& road, int j, int side, int32_t height,
                    int margin = kRunMargin) {
    const int n = road.segmentCount();
    for (int k = j - margin; k <= j + margin; ++k) {
        const int s = ((k % n) + n) % n;
        const Wall* w = pick(sideOf(d.profiles[road.profile[s]], side).walls, s, side);
        if (!w || !w->texture || w->height < height) return false;
    }
    return true;
}

// What the fronts hide on one side of segment j (the pair of sections j and j + 1):
// the outer strip, and how high its edge may be raised (0: not at all).
struct Behind {
    bool stripHidden = false;
    int32_t raise = 0;
};
// The margin at the ends of a run of hiding fronts for segment j's strip on a side.
int hidingMargin(const Description& d, const Road& road, int j, int side) {
    return sideOf(d.profiles[road.profile[j]], side).outer <= kNarrowStrip ? kNarrowMargin
                                                                            : kRunMargin;
}

Behind behindFronts(const Description& d, const Road& road, int j, int side) {
    const int32_t raise = sideOf(d.profiles[road.profile[j]], side).raisedEdge;
    Behind b;
    if (raise > 0 && frontsUnbroken(d, road, j, side, raise)) b.stripHidden = true, b.raise = raise;
    if (!b.stripHidden) {
        b.stripHidden =
            frontsUnbroken(d, road, j, side, kHidingFront, hidingMargin(d, road, j, side));
    }
    return b;
}

// The outer edges of each section (points 8 and 0) above the centre line where they
// are raised, else -1: a section is raised when both pairs it belongs to may be.
struct Raised {
    std::vector<int32_t> edge[2];
};
Raised raisedEdges(const std::vector<Behind> (&behind)[2], int n) {
    Raised r;
    for (int side = 0; side < 2; ++side) {
        r.edge[side].assign(n, -1);
        for (int j = 0; j < n; ++j) {
            const int32_t a = behind[side][(j + n - 1) % n].raise, b = behind[side][j].raise;
            if (a > 0 && b > 0) r.edge[side][j] = std::min(a, b);
        }
    }
    return r;
}

// Lowers raised edges until no pair with a back wall on that side stands on edges
// raised unevenly (its top would slant): a raised run ends over a gap in the back
// walls, or the run is not raised at all.
void endRunsAtGaps(const Description& d, const Road& road, Raised& r) {
    const int n = road.segmentCount();
    for (int side = 0; side < 2; ++side) {
        std::vector<int32_t>& e = r.edge[side];
        for (bool lowered = true; lowered;) {
            lowered = false;
            for (int j = 0; j < n; ++j) {
                const int next = (j + 1) % n;
                if (e[j] == e[next]) continue;
                const Wall* w = pick(sideOf(d.profiles[road.profile[j]], side).backWalls, j, side);
                if (!w || !w->texture) continue;
                int32_t& higher = e[j] > e[next] ? e[j] : e[next];
                higher = std::min(e[j], e[next]);
                lowered = true;
            }
        }
    }
}

// A back wall standing on outer edges raised by `from` and `to` (-1: not raised): as
// high as before at its top (endRunsAtGaps leaves none on uneven edges; one that
// stood there would be left out).
const Wall* backWallOver(const Wall* w, int32_t from, int32_t to, Wall& lowered) {
    if (!w || !w->texture || (from < 0 && to < 0)) return w;
    if (from != to) return nullptr;
    lowered = *w;
    lowered.height = w->height - from;
    return &lowered;
}

trackfile::LookRecord lookOf(const Profile& p, int j, StripList& strips, const Behind (&behind)[2],
                             const int32_t (&from)[2], const int32_t (&to)[2]) {
    trackfile::LookRecord l;
    const uint8_t road = strips.index(p.roadTexture);
    const char* order[8] = {behind[0].stripHidden ? nullptr : p.left.outerTexture,
                            p.left.pavementTexture,
                            p.left.bandTexture,
                            nullptr,
                            nullptr,
                            p.right.bandTexture,
                            p.right.pavementTexture,
                            behind[1].stripHidden ? nullptr : p.right.outerTexture};
    for (int k = 0; k < 8; ++k) l.strip[k] = k == 3 || k == 4 ? road : strips.index(order[k]);
    for (int k = 0; k < 4; ++k) l.wallTexture[k] = StripList::kNone;
    auto wall = [&](int slot, const Wall* w) {
        if (!w || !w->texture) return;
        l.wallTexture[slot] = strips.index(w->texture);
        l.wallHeight[slot] = heightByte(w->height);
    };
    Wall lowered[2];
    wall(0, backWallOver(pick(p.left.backWalls, j, 0), from[0], to[0], lowered[0]));
    wall(1, pick(p.left.walls, j, 0));
    wall(2, pick(p.right.walls, j, 1));
    wall(3, backWallOver(pick(p.right.backWalls, j, 1), from[1], to[1], lowered[1]));
    l.billboardTexture[0] = l.billboardTexture[1] = StripList::kNone;
    l.stretchedTexture[0] = l.stretchedTexture[1] = StripList::kNone;
    l.billboardHeight[0] = l.billboardHeight[1] = 128;
    setRoadside(l, 0, p.left, j, strips);
    setRoadside(l, 1, p.right, j, strips);
    l.cover = strips.index(p.cover);
    return l;
}

std::vector<uint8_t> lookBytes(const trackfile::LookRecord& l) {
    std::vector<uint8_t> b(trackfile::kLookSize);
    trackfile::encodeLook(l, b.data());
    return b;
}

// Section s's points, its outer edges raised where `left` (point 8) or `right`
// (point 0) is 0 or more.
trackfile::SegmentRecord segmentRecord(const Section& s, uint16_t look, int32_t left,
                                       int32_t right) {
    trackfile::SegmentRecord r;
    r.look = look;
    for (int p = 0; p < 9; ++p) {
        const int32_t raise = p == 8 ? left : p == 0 ? right : -1;
        r.points[p][0] = quarter(s.x[p]);
        r.points[p][1] = quarter(raise >= 0 ? s.y[4] + raise : s.y[p]);
        r.points[p][2] = quarter(s.z[p]);
    }
    return r;
}

// Turn at each section in radians (positive toward point 8).
std::vector<double> turnsOf(const Road& road) {
    const int n = road.segmentCount();
    std::vector<double> t(n);
    for (int j = 0; j < n; ++j) {
        double d = road.sections[j].heading - road.sections[(j + n - 1) % n].heading;
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        t[j] = d;
    }
    return t;
}

// Segments at even distances between `from` and `to` (exclusive), in increasing order.
std::vector<uint16_t> checkpointsBetween(int from, int to) {
    std::vector<uint16_t> out;
    for (int i = 1; i <= kCheckpoints; ++i) {
        out.push_back(static_cast<uint16_t>(from + (to - from) * i / (kCheckpoints + 1)));
    }
    return out;
}

// The fog is the sky's colour just above its horizon, averaged round the turn.
void horizonColour(const Picture& p, uint8_t fog[3]) {
    int64_t sum[3] = {};
    int count = 0;
    for (int y = skyart::kCityHorizonRow - 3; y < skyart::kCityHorizonRow; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint16_t t = p.texels[static_cast<size_t>(y) * p.width + x];
            sum[0] += ((t >> 11) & 31) * 255 / 31;
            sum[1] += ((t >> 5) & 63) * 255 / 63;
            sum[2] += (t & 31) * 255 / 31;
            ++count;
        }
    }
    for (int c = 0; c < 3; ++c) fog[c] = static_cast<uint8_t>(sum[c] / std::max(count, 1));
}

trackfile::Config configOf(const Description& d, const Road& road, bool reverse,
                           const StripList& strips, const std::vector<trackfile::LookRecord>& looks,
                           const Props& props, const uint8_t fog[3]) {
    trackfile::Config c;
    const Settings& s = d.settings;
    c.lightingMode = s.lighting;
    c.sky = "sky";
    c.flare = "flare";
    c.secondFlare = "flare";
    c.sunAzimuth = s.sunAzimuth;
    c.sunElevation = s.sunElevation;
    std::copy(fog, fog + 3, c.fog);
    c.stripTextures = strips.names;
    for (const std::string& name : strips.names) {
        uint8_t repeat = 1;
        for (const Art& a : d.textures) {
            if (a.name == name) repeat = a.repeat;
        }
        c.stripRepeat.push_back(repeat);
    }
    c.stripUnused.assign(strips.names.size(), 0);
    for (const trackfile::LookRecord& l : looks) c.looks.push_back(reverse ? mirroredLook(l) : l);
    c.objectTextures = props.textures;
    std::copy(s.surface, s.surface + 4, c.surface);
    c.driftZones = driftZonesOf(road);
    c.helicopterLight = s.helicopterLight;
    const CityTraffic traffic = cityTraffic(d.city, reverse);
    c.trafficModels = traffic.models;
    c.traffic = {traffic.settings};
    const int n = road.segmentCount();
    if (!reverse) {
        c.startSegment = static_cast<uint8_t>(road.startSegment);
        c.checkpoints = checkpointsBetween(road.startSegment, n);
    } else {
        // The reverse lap wraps soon after its start: its checkpoints lie after the wrap.
        c.startSegment = static_cast<uint8_t>(road.reverseStartSegment);
        c.checkpoints = checkpointsBetween(0, road.reverseStartSegment);
    }
    return c;
}

}  // namespace

trackfile::LookRecord mirroredLook(const trackfile::LookRecord& l) {
    trackfile::LookRecord m = l;
    for (int k = 0; k < 8; ++k) m.strip[k] = l.strip[7 - k];
    for (int k = 0; k < 4; ++k) {
        m.wallTexture[k] = l.wallTexture[3 - k];
        m.wallHeight[k] = l.wallHeight[3 - k];
    }
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        m.billboardTexture[k] = l.billboardTexture[o];
        m.billboardPlacement[k] = l.billboardPlacement[o];
        m.billboardHeight[k] = l.billboardHeight[o];
        m.stretchedTexture[k] = l.stretchedTexture[o];
        m.stretchedPlacement[k] = l.stretchedPlacement[o];
        m.stretchedHeight[k] = l.stretchedHeight[o];
        m.stretchedU0[k] = l.stretchedU0[o];
        m.stretchedU1[k] = l.stretchedU1[o];
    }
    return m;
}

std::vector<trackfile::DriftZoneRecord> driftZonesOf(const Road& road) {
    const int n = road.segmentCount();
    // Runs of sections where the road turns; a car is in segment j between sections
    // j - 1 and j, so a bend at sections p..q is driven in segments p..q + 1.
    const std::vector<double> turn = turnsOf(road);
    struct Bend {
        int first, last;
        double total;
    };
    // Runs of segments turning one way by 4 degrees or more, away from the start.
    std::vector<Bend> bends;
    const double minimum = 4 * kPi / 180;
    for (int j = road.startSegment + road.startStraightSegments; j < n - 1; ++j) {
        if (std::fabs(turn[j]) < minimum) continue;
        Bend b{j, j, 0};
        while (b.last + 1 < n - 1 && std::fabs(turn[b.last + 1]) >= minimum &&
               (turn[b.last + 1] > 0) == (turn[j] > 0)) {
            ++b.last;
        }
        for (int k = b.first; k <= b.last; ++k) b.total += std::fabs(turn[k]);
        bends.push_back(b);
        j = b.last;
    }
    std::stable_sort(bends.begin(), bends.end(),
                     [](const Bend& a, const Bend& b) { return a.total > b.total; });
    std::vector<trackfile::DriftZoneRecord> zones;
    for (const Bend& b : bends) {
        if (zones.size() == 4) break;
        if (b.last - b.first < 2 && zones.size() >= 2) continue;
        zones.push_back({static_cast<uint8_t>(b.first), static_cast<uint8_t>(b.last + 1)});
    }
    std::sort(zones.begin(), zones.end(),
              [](const trackfile::DriftZoneRecord& a, const trackfile::DriftZoneRecord& b) {
                  return a.first < b.first;
              });
    return zones;
}

TrackFiles buildTrackFiles(const Description& d, const Road& road, const Props& props,
                           const Picture* sky) {
    uint8_t fog[3];
    std::copy(d.settings.fog, d.settings.fog + 3, fog);
    if (sky) horizonColour(*sky, fog);
    TrackFiles files;
    const int n = road.segmentCount();
    StripList strips;
    std::vector<trackfile::LookRecord> looks;
    std::map<std::vector<uint8_t>, uint16_t> known;
    std::vector<uint16_t> lookOfSegment(n);
    std::vector<Behind> behind[2];
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < n; ++j) behind[side].push_back(behindFronts(d, road, j, side));
    }
    Raised raised = raisedEdges(behind, n);
    endRunsAtGaps(d, road, raised);
    for (int j = 0; j < n; ++j) {
        const int next = (j + 1) % n;
        Behind here[2] = {behind[0][j], behind[1][j]};
        const int32_t from[2] = {raised.edge[0][j], raised.edge[1][j]};
        const int32_t to[2] = {raised.edge[0][next], raised.edge[1][next]};
        // A pair whose edges endRunsAtGaps lowered stands on the ground again: only
        // fronts high enough to hide it from there leave its strip out.
        for (int side = 0; side < 2; ++side) {
            if (here[side].raise > 0 && from[side] < 0 && to[side] < 0) {
                here[side].stripHidden = frontsUnbroken(d, road, j, side, kHidingFront,
                                                        hidingMargin(d, road, j, side));
            }
        }
        const trackfile::LookRecord l =
            lookOf(d.profiles[road.profile[j]], j, strips, here, from, to);
        const std::vector<uint8_t> key = lookBytes(l);
        auto it = known.find(key);
        if (it == known.end()) {
            it = known.emplace(key, static_cast<uint16_t>(looks.size())).first;
            looks.push_back(l);
        }
        lookOfSegment[j] = it->second;
    }
    for (int dir = 0; dir < 2; ++dir) {
        files.config[dir] = configOf(d, road, dir == 1, strips, looks, props, fog);
    }
    trackfile::Road& forward = files.road[0];
    forward.kind = 0;
    forward.pointCount = static_cast<uint16_t>(n * trackfile::kPointsPerSegment);
    for (int j = 0; j < n; ++j) {
        forward.segments.push_back(segmentRecord(road.sections[j], lookOfSegment[j],
                                                 raised.edge[0][j], raised.edge[1][j]));
    }
    trackfile::Road& reverse = files.road[1];
    reverse.kind = trackfile::kReversedKind;
    reverse.pointCount = forward.pointCount;
    reverse.segments.resize(n);
    for (int r = 0; r < n; ++r) {
        const trackfile::SegmentRecord& src = forward.segments[n - 1 - r];
        trackfile::SegmentRecord& dst = reverse.segments[r];
        for (int p = 0; p < 9; ++p) {
            for (int c = 0; c < 3; ++c) dst.points[p][c] = src.points[8 - p][c];
        }
        dst.look = lookOfSegment[((n - 2 - r) % n + n) % n];
    }
    files.objects = props.objects;
    return files;
}

std::string trackFilePath(int trackNumber, const std::string& suffix) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tracks\\track%02d\\track%02d%s", trackNumber, trackNumber,
                  suffix.c_str());
    return buf;
}

void writeCity(const Description& d, DataSink& out) {
    const Road road = buildRoad(d);
    Props props;
    if (d.props) d.props(road, props);
    std::vector<Picture> pictures;
    const Picture* sky = nullptr;
    for (const Art& a : d.textures) pictures.push_back(a.paint());
    for (size_t i = 0; i < d.textures.size(); ++i) {
        if (d.textures[i].name == "sky") sky = &pictures[i];
    }
    const TrackFiles files = buildTrackFiles(d, road, props, sky);
    out.add(trackFilePath(d.trackNumber, ".cfg"), writeTrackConfig(files.config[0]));
    out.add(trackFilePath(d.trackNumber, "r.cfg"), writeTrackConfig(files.config[1]));
    out.add(trackFilePath(d.trackNumber, ".trk"), writeTrackRoad(files.road[0]));
    out.add(trackFilePath(d.trackNumber, "r.trk"), writeTrackRoad(files.road[1]));
    out.add(trackFilePath(d.trackNumber, ".bg"), writeTrackObjects(files.objects));
    char folder[32];
    std::snprintf(folder, sizeof folder, "tracks\\track%02d\\", d.trackNumber);
    for (size_t i = 0; i < d.textures.size(); ++i) {
        const Picture& p = pictures[i];
        out.add(folder + d.textures[i].name + ".rle",
                writeRleTexels(p.texels, p.width, p.height, p.mirroredSquare));
    }
}

}  // namespace city

#pragma once
// A small circuit for the track tests and the benchmark, written with the data
// builder's writers into a temporary data folder under city 0's track number:
// 40 segments with straights, left and right bends, a crest and a covered
// stretch; every wall slot, every roadside sprite mode and every object kind;
// animated and arrow textures. Test helper only.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/ArchiveIndex.h"
#include "gfx/FixedMath.h"
#include "platform/HostFiles.h"
#include "tools/BarWriter.h"
#include "tools/TextureWriter.h"
#include "tools/TrackWriter.h"
#include "tools/gen/SkyArt.h"

namespace trackfixture {

constexpr int kTrackNumber = 16;  // city 0
constexpr int kSegments = 40;
constexpr int kHalf = 20;
constexpr int32_t kStretch = 160;  // quarter units between centre points
// Offsets across the road of points 0..8, quarter units.
constexpr int16_t kAcross[9] = {-175, -130, -82, -57, 0, 57, 82, 130, 175};
constexpr int kCoveredFirst = 20, kCoveredLast = 24;  // the second straight
constexpr int kCrestFirst = 3, kCrestLast = 8;  // on the first
constexpr int16_t kCrestHeights[6] = {10, 30, 45, 30, 10, 0};
constexpr int16_t kTunnelHeight = 70;  // outer points raised under the cover

// Strip texture indices of the fixture.
enum Strip : uint8_t {
    kAsphalt,
    kKerb,
    kGrass,
    kPavement,
    kBrick,
    kCeiling,
    kTree,
    kGlow,
    kShadow,
    kSign,
    kArrowStrip,
    kStripCount
};

// Turns between stretches of one half (1/2048 turn; a heading growing from +z
// toward +x turns left): a straight, a left bend, a right bend and a long left
// bend; the second half repeats it, which closes the ring.
inline int32_t turnBefore(int i) {
    const int h = i % kHalf;
    if (h >= 8 && h <= 11) return 128;
    if (h == 12 || h == 13) return -128;
    if (h >= 14) return 128;
    return 0;
}

inline int lookOf(int s) {
    if (s >= kCoveredFirst && s <= kCoveredLast) return 2;
    if (s >= kCrestFirst && s <= kCrestLast) return 3;
    if (turnBefore(s) != 0 || turnBefore(s + 1) != 0) return 1;
    return 0;
}

inline trackfile::Road road() {
    trackfile::Road r;
    r.pointCount = kSegments * 9;
    int64_t x = 0, z = 0;
    int32_t heading = 0;
    for (int s = 0; s < kSegments; ++s) {
        trackfile::SegmentRecord rec;
        rec.look = static_cast<uint16_t>(lookOf(s));
        // Across the road toward point 8: (cos h, -sin h) is the left of travel
        // along (sin h, cos h), so point 0 lies on the right, as the geometry needs.
        const int32_t across = heading + (turnBefore(s + 1) / 2);
        const int64_t rx = fixCos(across), rz = -fixSin(across);
        int16_t y = 0;
        if (s >= kCrestFirst && s <= kCrestLast) y = kCrestHeights[s - kCrestFirst];
        for (int p = 0; p < 9; ++p) {
            rec.points[p][0] = static_cast<int16_t>(x + (kAcross[p] * rx) / kUnit);
            rec.points[p][1] = y;
            rec.points[p][2] = static_cast<int16_t>(z + (kAcross[p] * rz) / kUnit);
        }
        if (s >= kCoveredFirst && s <= kCoveredLast) {
            rec.points[0][1] = rec.points[8][1] = kTunnelHeight;
        }
        r.segments.push_back(rec);
        heading += turnBefore(s + 1);
        x += (int64_t{kStretch} * fixSin(heading)) / kUnit;
        z += (int64_t{kStretch} * fixCos(heading)) / kUnit;
    }
    return r;
}

// Section r of the reverse road is forward section n - 1 - r with its points
// swapped across; it takes the look of forward segment n - 2 - r.
inline trackfile::Road reverseRoad(const trackfile::Road& f) {
    trackfile::Road r = f;
    r.kind = trackfile::kReversedKind;
    const int n = static_cast<int>(f.segments.size());
    for (int i = 0; i < n; ++i) {
        const trackfile::SegmentRecord& src = f.segments[n - 1 - i];
        trackfile::SegmentRecord& dst = r.segments[i];
        for (int p = 0; p < 9; ++p) {
            for (int c = 0; c < 3; ++c) dst.points[p][c] = src.points[8 - p][c];
        }
        dst.look = f.segments[((n - 2 - i) % n + n) % n].look;
    }
    return r;
}

inline trackfile::LookRecord look(int which) {
    trackfile::LookRecord l;
    const uint8_t strips[8] = {kGrass,   kPavement, kKerb,     kAsphalt,
                               kAsphalt, kKerb,     kPavement, kGrass};
    for (int k = 0; k < 8; ++k) l.strip[k] = strips[k];
    for (int k = 0; k < 4; ++k) l.wallTexture[k] = 255;
    l.billboardTexture[0] = l.billboardTexture[1] = 255;
    l.stretchedTexture[0] = l.stretchedTexture[1] = 255;
    l.billboardHeight[0] = l.billboardHeight[1] = 128;
    switch (which) {
        case 0:  // a straight: outer walls, trees (outer and midway), a glow
            l.wallTexture[0] = kBrick, l.wallHeight[0] = 4;
            l.wallTexture[3] = kBrick, l.wallHeight[3] = 4;
            l.billboardTexture[0] = kTree, l.billboardPlacement[0] = 0x02;
            l.billboardTexture[1] = kTree, l.billboardPlacement[1] = 0x01;
            l.strip[3] = kArrowStrip;
            break;
        case 1:  // bends: low barriers on the wall lines, additive and dithered sprites
            l.wallTexture[1] = kKerb, l.wallHeight[1] = 1;
            l.wallTexture[2] = kKerb, l.wallHeight[2] = 1;
            l.billboardTexture[0] = kShadow, l.billboardPlacement[0] = 0x12;
            l.billboardTexture[1] = kGlow, l.billboardPlacement[1] = 0x20;
            l.billboardHeight[1] = 138;
            break;
        case 2:  // the covered stretch
            l.wallTexture[1] = kBrick, l.wallHeight[1] = 3;
            l.wallTexture[2] = kBrick, l.wallHeight[2] = 3;
            l.cover = kCeiling;
            break;
        default:  // the crest: stretched signs on both sides, outer walls
            l.wallTexture[0] = kBrick, l.wallHeight[0] = 2;
            l.wallTexture[3] = kBrick, l.wallHeight[3] = 2;
            for (int k = 0; k < 2; ++k) {
                l.stretchedTexture[k] = kSign;
                l.stretchedPlacement[k] = 0x02;
                l.stretchedHeight[k] = 40;
                l.stretchedU0[k] = 0;
                l.stretchedU1[k] = 63;
            }
            break;
    }
    return l;
}

inline trackfile::Config config(bool reverse) {
    trackfile::Config c;
    c.lightingMode = 1;
    c.sky = "fx_sky";
    c.flare = "fx_flare";
    c.secondFlare = "fx_flare";
    c.sunAzimuth = 20;
    c.sunElevation = 30;
    c.fog[0] = 200, c.fog[1] = 220, c.fog[2] = 255;
    c.stripTextures = {"fx_asphalt", "fx_kerb",    "fx_grass", "fx_pavement",
                       "fx_brick",   "fx_ceiling", "fx_tree",  "fx_glow",
                       "fx_shadow",  "fx_sign",    "bigarrow"};
    c.stripRepeat = {2, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1};
    c.stripUnused.assign(c.stripTextures.size(), 0);
    for (int i = 0; i < 4; ++i) c.looks.push_back(look(i));
    c.objectTextures = {"fx_box", "fx_chaise", "fx_plot", "fx_lamp", "bigarrow", "Haw_waterfall1"};
    c.surface[0] = 10, c.surface[1] = 20, c.surface[2] = 30, c.surface[3] = 40;
    c.spareWord = -7;
    c.driftZones = {{6, 9}, {22, 30}};
    c.helicopterLight = 200;
    c.trafficModels = {"van", "taxi"};
    trackfile::TrafficSettings t;
    t.seed = 1234, t.spacing = 5, t.speed = 40, t.direction = 6;
    c.traffic = {t};
    c.startSegment = reverse ? 30 : 2;
    c.checkpoints = reverse ? std::vector<uint16_t>{8, 20} : std::vector<uint16_t>{10, 24};
    return c;
}

// A box mesh of half sides (hx, hy, hz) standing on the ground, textured with t.
inline void addBox(trackfile::ObjectRecord& o, int16_t hx, int16_t hy, int16_t hz, uint8_t t) {
    const uint8_t base = static_cast<uint8_t>(o.vertices.size() / 3);
    // Vertices 0..3 are the footprint (a corner, its two neighbours, the opposite
    // corner): obstacles and ramps take their boxes from them.
    for (int i = 0; i < 8; ++i) {
        o.vertices.push_back((i & 1) ? hx : static_cast<int16_t>(-hx));
        o.vertices.push_back((i & 4) ? static_cast<int16_t>(2 * hy) : 0);
        o.vertices.push_back((i & 2) ? hz : static_cast<int16_t>(-hz));
    }
    auto at = [base](int i) {  // the quads below name x = 1, y = 2, z = 4
        return static_cast<uint8_t>(base + ((i & 1) | ((i & 2) ? 4 : 0) | ((i & 4) ? 2 : 0)));
    };
    static const int kQuads[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7},
                                     {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    for (const auto& q : kQuads) {
        trackfile::ObjectFace a, b;
        a.a = at(q[0]), a.b = at(q[1]), a.c = at(q[2]);
        b.a = at(q[0]), b.b = at(q[2]), b.c = at(q[3]);
        a.texture = b.texture = t;
        a.uv[0][0] = 0, a.uv[0][1] = 0, a.uv[1][0] = 31, a.uv[1][1] = 0, a.uv[2][0] = 31,
        a.uv[2][1] = 31;
        b.uv[0][0] = 0, b.uv[0][1] = 0, b.uv[1][0] = 31, b.uv[1][1] = 31, b.uv[2][0] = 0,
        b.uv[2][1] = 31;
        o.faces.push_back(a);
        o.faces.push_back(b);
    }
}

// One object at segment s, `across` quarter units from the centre line toward
// point 8 (the left of travel; negative: toward point 0, the right).
inline trackfile::ObjectRecord object(const trackfile::Road& r, int s, int across, char type,
                                      uint16_t segment) {
    trackfile::ObjectRecord o;
    const auto& c = r.segments[s].points[4];
    const auto& e = r.segments[s].points[8];
    const int64_t dx = e[0] - c[0], dz = e[2] - c[2];
    o.position[0] = static_cast<int16_t>(c[0] + dx * across / kAcross[8]);
    o.position[1] = c[1];
    o.position[2] = static_cast<int16_t>(c[2] + dz * across / kAcross[8]);
    o.radius = 20;
    o.type = static_cast<int8_t>(type);
    o.segment = segment;
    return o;
}

inline trackfile::Objects objects(const trackfile::Road& r) {
    trackfile::Objects out;
    auto add = [&](int s, int across, char type, bool every = false) -> trackfile::ObjectRecord& {
        out.objects.push_back(
            object(r, s, across, type, every ? 0xffff : static_cast<uint16_t>(s)));
        return out.objects.back();
    };
    addBox(add(3, 0, 'I'), 20, 8, 12, 0);              // an obstacle on the centre line
    trackfile::ObjectRecord& ramp = add(26, 40, 'J');  // a ramp beside the lanes
    addBox(ramp, 18, 4, 30, 0);
    add(2, -40, 'N'), add(4, 40, 'Q'), add(6, -40, 'K');  // pickups on the lanes
    addBox(add(8, 110, 'D'), 6, 6, 6, 1);                 // a breakable chair on the pavement
    addBox(add(14, -110, 'D'), 5, 8, 5, 2);               // a planter
    trackfile::ObjectRecord& lamp = add(10, 150, 'A');
    addBox(lamp, 2, 40, 2, 3);
    while (lamp.vertices.size() < 35 * 3) {  // lamp heads at vertices 31 and 34
        lamp.vertices.push_back(-20);
        lamp.vertices.push_back(80);
        lamp.vertices.push_back(0);
    }
    addBox(add(12, -165, 'S'), 30, 30, 25, 0);      // a house on the outside
    addBox(add(0, 165, 'S', true), 10, 60, 10, 4);  // an arrow board in every window
    addBox(add(20, 0, 'S'), 40, 2, 4, 5);           // a waterfall curtain in the covered stretch
    return out;
}

// Plain procedural textures, row 0 at the inner point / the ground.
inline std::vector<uint16_t> texels(int w, int h, uint32_t seed, uint16_t a, uint16_t b,
                                    int pattern) {
    std::vector<uint16_t> t(static_cast<size_t>(w) * h);
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            seed = seed * 1664525u + 1013904223u;
            bool alt = false;
            switch (pattern) {
                case 0:
                    alt = (seed >> 28) == 0;
                    break;  // speckle
                case 1:
                    alt = ((u / 8) & 1) != 0;
                    break;  // stripes along
                case 2:
                    alt = ((v / 8 + ((u / 16) & 1)) & 1) != 0 || v % 8 == 0;
                    break;  // bricks
                case 3:
                    alt = (u % 16) < 2 || (v % 16) < 2;
                    break;  // tiles
                default:
                    alt = ((u ^ v) & 8) != 0;
                    break;
            }
            t[static_cast<size_t>(v) * w + u] = alt ? b : a;
        }
    }
    return t;
}

// A keyed disc sprite (the tree), an additive glow, a dithered shadow.
inline std::vector<uint16_t> disc(int side, uint16_t inside, uint16_t rim, bool glow) {
    std::vector<uint16_t> t(static_cast<size_t>(side) * side, 0);
    for (int v = 0; v < side; ++v) {
        for (int u = 0; u < side; ++u) {
            const int dx = 2 * u - (side - 1), dy = 2 * v - (side - 1);
            const int r2 = dx * dx + dy * dy, R = side - 1;
            if (r2 >= R * R) continue;
            if (glow) {
                const int k = 31 - 31 * r2 / (R * R);
                t[static_cast<size_t>(v) * side + u] =
                    static_cast<uint16_t>((k << 11) | ((2 * k) << 5) | (k / 2));
            } else {
                t[static_cast<size_t>(v) * side + u] = r2 > (R - 6) * (R - 6) ? rim : inside;
            }
        }
    }
    return t;
}

struct File {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<File> files(bool withReverse = true) {
    std::vector<File> out;
    const std::string folder = "tracks\\track16\\";
    auto tex = [&](const std::string& name, const std::vector<uint16_t>& t, int w, int h) {
        out.push_back({name, writeRleTexels(t, w, h)});
    };
    tex(folder + "fx_asphalt.rle", texels(64, 64, 1, 0x4208, 0x52AA, 0), 64, 64);
    {
        // The centre line is at v = 0 of the road strips: a dashed white line there.
        std::vector<uint16_t> a = texels(64, 64, 1, 0x4208, 0x52AA, 0);
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 32; ++u) a[static_cast<size_t>(v) * 64 + u] = 0xFFFF;
        out.back().bytes = writeRleTexels(a, 64, 64);
    }
    tex(folder + "fx_kerb.rle", texels(32, 32, 2, 0xF800, 0xFFFF, 1), 32, 32);
    tex(folder + "fx_grass.rle", texels(64, 64, 3, 0x2C43, 0x3D05, 0), 64, 64);
    tex(folder + "fx_pavement.rle", texels(64, 64, 4, 0x9CD3, 0x7BCF, 3), 64, 64);
    tex(folder + "fx_brick.rle", texels(64, 64, 5, 0xA286, 0x6A04, 2), 64, 64);
    tex(folder + "fx_ceiling.rle", texels(64, 64, 6, 0x3186, 0x6B4D, 3), 64, 64);
    tex(folder + "fx_tree.rle", disc(64, 0x2BE4, 0x1A62, false), 64, 64);
    tex(folder + "fx_glow.rle", disc(32, 0, 0, true), 32, 32);
    tex(folder + "fx_shadow.rle", disc(32, 0x0841, 0x0841, false), 32, 32);
    tex(folder + "fx_sign.rle", texels(64, 32, 7, 0x001F, 0xFFE0, 4), 64, 32);
    tex(folder + "fx_box.rle", texels(64, 64, 8, 0xC618, 0x8410, 3), 64, 64);
    tex(folder + "fx_chaise.rle", texels(32, 32, 9, 0x8A22, 0x5100, 1), 32, 32);
    tex(folder + "fx_plot.rle", texels(32, 32, 10, 0xFC00, 0xFFFF, 1), 32, 32);
    tex(folder + "fx_lamp.rle", texels(32, 64, 11, 0x6B6D, 0x4A49, 1), 32, 64);
    tex(folder + "Haw_waterfall1.rle", texels(64, 32, 12, 0x5DDF, 0xFFFF, 0), 64, 32);
    tex(folder + "Haw_waterfall1_2.rle", texels(64, 32, 13, 0x5DDF, 0xFFFF, 0), 64, 32);
    tex(folder + "Haw_waterfall1_3.rle", texels(32, 32, 14, 0x5DDF, 0xFFFF, 0), 32,
        32);  // wrong size
    tex(folder + "Haw_waterfall1_4.rle", texels(64, 32, 15, 0x5DDF, 0xFFFF, 0), 64, 32);
    // The arrow boards: an arrow pointing to the right (so a mirror shows).
    for (int f = 0; f < 4; ++f) {
        std::vector<uint16_t> a(64 * 32, 0x0010);
        for (int v = 0; v < 32; ++v)
            for (int u = 0; u < 64; ++u)
                if (u < 8 + f * 4 || (u > 40 && std::abs(v - 16) < 64 - u)) a[v * 64 + u] = 0xFFE0;
        const std::string name = f == 0 ? "bigarrow" : "bigarrow" + std::to_string(f + 1);
        tex("tracks\\track10\\" + name + ".rle", a, 64, 32);
    }
    out.push_back({folder + "fx_sky.rle", skyart::skyFile(skyart::Look::Day)});
    out.push_back({folder + "fx_flare.rle", skyart::flareFile()});
    const trackfile::Road r = road();
    out.push_back({folder + "track16.cfg", writeTrackConfig(config(false))});
    out.push_back({folder + "track16.trk", writeTrackRoad(r)});
    out.push_back({folder + "track16.bg", writeTrackObjects(objects(r))});
    if (withReverse) {
        out.push_back({folder + "track16r.cfg", writeTrackConfig(config(true))});
        out.push_back({folder + "track16r.trk", writeTrackRoad(reverseRoad(r))});
    }
    return out;
}

// A temporary data folder holding one archive with the given files; the game's data
// root points at it while the folder lives.
class DataFolder {
  public:
    explicit DataFolder(const std::vector<File>& list) {
        char tmpl[] = "/tmp/korvane-track-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        root_ = tmpl;
        std::vector<BarInput> inputs;
        for (const File& f : list) inputs.push_back({f.name, f.bytes, BarStorage::Stored});
        const std::vector<uint8_t> bar = writeBar(inputs);
        if (std::FILE* f = std::fopen((root_ + "/main.bar").c_str(), "wb")) {
            ok_ = std::fwrite(bar.data(), 1, bar.size(), f) == bar.size();
            std::fclose(f);
        }
        host::setDataRoot(root_);
        ArchiveIndex::discard();
    }
    ~DataFolder() {
        ArchiveIndex::discard();
        host::setDataRoot("");
        if (!root_.empty()) {
            const std::string cmd = "rm -rf '" + root_ + "'";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", root_.c_str());
        }
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    bool ok() const { return ok_; }

  private:
    std::string root_;
    bool ok_ = false;
};

}  // namespace trackfixture

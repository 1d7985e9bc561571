/*
 * Paints a Track from above into a buffer of 16-bit 565 pixels. draw takes one scale and offset
 * from placement, maps world x to picture x and world z to picture y with them, and paints in
 * layers, so a later layer hides what lies under it: strips and covers, walls, drift zones,
 * checkpoints, the start line, objects and last the numbers. The track must have its segments
 * loaded, because the extents come from their points and section indices are taken modulo their
 * count. The caller gets the finished Image by value and saves it with writePng.
 */
#pragma once
// An overhead map of a loaded track for a person to look at: every strip filled
// in its texture's first texel (the colour the far road shows), the walls as dark
// lines, the start line in white, checkpoints in yellow, drift zones in orange
// along the centre line, objects as dots by kind and the segment number every ten
// segments. Test helper only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Texture.h"
#include "tests/gfx/TestPng.h"
#include "world/Track.h"

namespace citymap {

class Image {
  public:
    Image(int w, int h, uint16_t fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Drops a pixel outside the picture, so dot, line and number can run over the border without
    // checks of their own.
    void put(int x, int y, uint16_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c;
    }
    // The limit r * r + r rounds the disc outward: r = 0 sets one pixel, r = 1 a full 3 x 3 block
    // (limit 2), r = 2 a 5 x 5 block without its corners (limit 6, corners at 8).
    void dot(double x, double y, int r, uint16_t c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + r)
                    put(static_cast<int>(x) + dx, static_cast<int>(y) + dy, c);
    }
    void line(double x0, double y0, double x1, double y1, uint16_t c, int r = 0) {
        // About two steps per pixel of the longer axis leave no gaps between the dots; the minimum
        // of one keeps the division by steps defined for a line of no length.
        const int steps =
            std::max(1, static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, c);
        }
    }
    // A convex polygon by scanlines.
    void fill(const double* xs, const double* ys, int n, uint16_t c) {
        double top = ys[0], bottom = ys[0];
        for (int i = 1; i < n; ++i) top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
        for (int y = std::max(0, static_cast<int>(std::floor(top)));
             y <= std::min(h_ - 1, static_cast<int>(std::ceil(bottom))); ++y) {
            const double cy = y + 0.5;
            double lo = 1e18, hi = -1e18;
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                const double ya = ys[i], yb = ys[j];
                // An edge counts when its ends lie on different sides of the row's centre. A level
                // edge is skipped here, so yb - ya below is not zero, and an outline passing
                // through a corner exactly on the row is counted once.
                if ((cy < ya) == (cy < yb)) continue;
                const double x = xs[i] + (xs[j] - xs[i]) * (cy - ya) / (yb - ya);
                lo = std::min(lo, x), hi = std::max(hi, x);
            }
            // A pixel is filled when its centre lies between the outermost crossings: lo = 2.3 and
            // hi = 5.6 give pixels 2 to 5, whose centres are 2.5 to 5.5.
            for (int x = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
                 x <= std::min(w_ - 1, static_cast<int>(std::floor(hi - 0.5))); ++x)
                px_[static_cast<size_t>(y) * w_ + x] = c;
        }
    }
    // Digits in a 3 x 5 font, scale 2, centred at (x, y), on a dark box.
    void number(double x, double y, int v, uint16_t c) {
        static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                          "111001111001111", "101101111001001", "111100111001111",
                                          "111100111101111", "111001001001001", "111101111101111",
                                          "111101111001111"};
        const std::string s = std::to_string(v);
        // Eight pixels per digit: three columns of two pixels and a gap of two. The number 120 is
        // 24 wide and so starts 12 left of x.
        const int w = static_cast<int>(s.size()) * 8;
        const int x0 = static_cast<int>(x) - w / 2, y0 = static_cast<int>(y) - 5;
        for (int yy = -1; yy < 11; ++yy)
            for (int xx = -1; xx < w + 1; ++xx) put(x0 + xx, y0 + yy, 0x0000);
        for (size_t k = 0; k < s.size(); ++k) {
            // v must not be negative, since a minus sign would index outside the table; draw
            // passes segment numbers from 0 up.
            const char* g = kDigits[s[k] - '0'];
            for (int r = 0; r < 5; ++r)
                for (int q = 0; q < 3; ++q)
                    if (g[r * 3 + q] == '1')
                        for (int a = 0; a < 2; ++a)
                            for (int b = 0; b < 2; ++b)
                                put(x0 + static_cast<int>(k) * 8 + q * 2 + a, y0 + r * 2 + b, c);
        }
    }
    bool writePng(const std::string& path) const {
        return testpng::write565(path, px_.data(), w_, h_);
    }
    const std::vector<uint16_t>& pixels() const { return px_; }

  private:
    int w_, h_;
    std::vector<uint16_t> px_;
};

inline uint16_t firstTexel(const Texture* t, uint16_t otherwise) {
    return t && t->pixels ? t->pixels[0] : otherwise;
}

// Where the map of a track `size` pixels on its longer side puts a world point.
struct Placement {
    // The extents start inside out so that the first point sets both ends of each range. scale is
    // in pixels per world unit.
    double minX = 1e18, maxX = -1e18, minZ = 1e18, maxZ = -1e18, scale = 0;
    double x(double worldX) const { return 20 + (worldX - minX) * scale; }
    double y(double worldZ) const { return 20 + (worldZ - minZ) * scale; }
};

inline Placement placement(const Track& t, int size = 1024) {
    Placement at;
    for (int j = 0; j < t.segmentCount; ++j)
        for (int p = 0; p < 9; ++p) {
            const Vec3& v = t.segments[j].points[p];
            at.minX = std::min(at.minX, double(v.x)), at.maxX = std::max(at.maxX, double(v.x));
            at.minZ = std::min(at.minZ, double(v.z)), at.maxZ = std::max(at.maxZ, double(v.z));
        }
    const double margin = 400;
    // The longer extent sets one scale for both axes, which keeps angles and proportions true.
    at.scale = (size - 2 * margin / 40) / std::max(at.maxX - at.minX, at.maxZ - at.minZ);
    return at;
}

// The map of the track, `size` pixels on its longer side.
inline Image draw(const Track& t, int size = 1024) {
    const int n = t.segmentCount;
    const Placement at = placement(t, size);
    // The 40 pixels are the 20 that Placement leaves at the left and top and as many again at the
    // right and bottom.
    const int w = static_cast<int>((at.maxX - at.minX) * at.scale) + 40,
              h = static_cast<int>((at.maxZ - at.minZ) * at.scale) + 40;
    Image img(w, h, 0x18E3);
    auto X = [&](double x) { return at.x(x); };
    auto Y = [&](double z) { return at.y(z); };
    // Wraps the section number, so that j + 1 on the last segment closes the ring at section 0.
    auto pt = [&](int j, int p) -> const Vec3& { return t.segments[((j % n) + n) % n].points[p]; };
    for (int j = 0; j < n; ++j) {
        const SegmentType& look = t.segmentTypes[t.segments[j].type];
        for (int k = 0; k < 8; ++k) {
            const int a = 7 - k;  // strip k lies between points 7 - k and 8 - k
            // The corners go round the outline, along section j and back along j + 1, because fill
            // joins each corner to the next.
            const double xs[4] = {X(pt(j, a).x), X(pt(j, a + 1).x), X(pt(j + 1, a + 1).x),
                                  X(pt(j + 1, a).x)};
            const double ys[4] = {Y(pt(j, a).z), Y(pt(j, a + 1).z), Y(pt(j + 1, a + 1).z),
                                  Y(pt(j + 1, a).z)};
            if (look.stripTextures[k])
                img.fill(xs, ys, 4, firstTexel(look.stripTextures[k], 0x4208));
        }
        // A covered segment gets a cross from corner to corner and a dot in the middle, which
        // leaves its strips visible underneath.
        if (look.coverTexture) {
            const double xs[4] = {X(pt(j, 0).x), X(pt(j, 8).x), X(pt(j + 1, 8).x),
                                  X(pt(j + 1, 0).x)};
            const double ys[4] = {Y(pt(j, 0).z), Y(pt(j, 8).z), Y(pt(j + 1, 8).z),
                                  Y(pt(j + 1, 0).z)};
            const double cx = (xs[0] + xs[1] + xs[2] + xs[3]) / 4,
                         cy = (ys[0] + ys[1] + ys[2] + ys[3]) / 4;
            img.line(xs[0], ys[0], xs[2], ys[2], 0x4A69);
            img.line(xs[1], ys[1], xs[3], ys[3], 0x4A69);
            img.dot(cx, cy, 1, 0x4A69);
        }
    }
    // The walls wait for a pass of their own; drawn in the loop above, they would be painted over
    // by the strips of the next segment.
    for (int j = 0; j < n; ++j) {
        const SegmentType& look = t.segmentTypes[t.segments[j].type];
        const int wallPoint[4] = {8, 7, 1, 0};
        for (int k = 0; k < 4; ++k) {
            if (!look.wallTextures[k]) continue;
            const Vec3 &a = pt(j, wallPoint[k]), &b = pt(j + 1, wallPoint[k]);
            // Walls of height 256 or more are drawn three pixels thick, lower ones one pixel.
            img.line(X(a.x), Y(a.z), X(b.x), Y(b.z), 0x0000, look.wallHeights[k] >= 256 ? 1 : 0);
        }
    }
    for (int z = 0; z < t.driftZoneCount; ++z) {
        for (int j = t.driftZones[z].first; j <= t.driftZones[z].last && j < n; ++j) {
            const Vec3 &a = pt(j, 4), &b = pt(j + 1, 4);
            img.line(X(a.x), Y(a.z), X(b.x), Y(b.z), 0xFC00, 1);
        }
    }
    auto across = [&](int j, uint16_t c, int r) {
        img.line(X(pt(j, 3).x), Y(pt(j, 3).z), X(pt(j, 5).x), Y(pt(j, 5).z), c, r);
    };
    for (int k = 0; k < t.checkpointCount; ++k) across(t.checkpoints[k], 0xFFE0, 1);
    across(t.startSegment, 0xFFFF, 2);
    for (int i = 0; i < t.objectCount; ++i) {
        const TrackObject& o = t.objects[i];
        uint16_t c = 0x8410;
        int r = 1;
        // CityTracksTest.cpp treats 'I' as obstacles, 'J' as ramps, 'N', 'Q' and 'K' as pickups,
        // 'D' as breakables and 'A' as lamps.
        switch (o.type) {
            case 'I':
                c = 0xF800, r = 3;
                break;
            case 'J':
                c = 0xFD20, r = 3;
                break;
            case 'N':
                c = 0x07FF, r = 3;
                break;
            case 'Q':
            case 'K':
                c = 0xFFE0, r = 3;
                break;
            case 'D':
                c = 0xF81F, r = 2;
                break;
            case 'A':
                c = 0xFFFF, r = 1;
                break;
            default:
                c = 0xA514, r = 2;
                break;
        }
        img.dot(X(o.x), Y(o.z), r, c);
    }
    for (int j = 0; j < n; j += 10) {
        const Vec3& p = pt(j, 8);
        const Vec3& c = pt(j, 4);
        // The added 1 avoids a division by zero should points 4 and 8 coincide. The number then
        // stands about 900 units from the centre line on point 8's side.
        const double dx = p.x - c.x, dz = p.z - c.z, l = std::sqrt(dx * dx + dz * dz) + 1;
        img.number(X(c.x + dx / l * 900), Y(c.z + dz / l * 900), j, 0xFFFF);
    }
    return img;
}

}  // namespace citymap

// The race select's turning track maps: for each city a ribbon along the centre
// line of the very road the track generator builds (the same description), centred
// on the ring and scaled so that, loaded with shift 5 and seen by the map's camera
// (7000 units away, tilted 26 degrees, focal length 260), the track fills the map's
// window at every angle of its turn. A chequered band marks the start line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/EarthGlobe.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"
#include "tools/gen/CityLayout.h"

namespace {

constexpr int kShift = 5;
// The farthest point of the ring from its centre after loading (object units): the
// window reaches 79 pixels right of the projection's centre, and a point this far
// out, on the near side where the perspective widens it, comes to about 77.
constexpr double kMaxRadius = 1990;
constexpr double kHalfWidth = 62;     // object units: a ribbon about five pixels wide
constexpr double kHeightScale = 1.5;  // hills a little higher than true, so they read
constexpr int kTexW = 64, kTexH = 32;

// u (1/16 texel of a 256-wide texture) of the ribbon's look: its left half is the
// road (dark edges, amber body, light centre), the right half the chequers.
constexpr int32_t kRoadU0 = 0, kRoadU1 = 128 * 16 - 8, kFlagU0 = 128 * 16 + 8,
                  kFlagU1 = 256 * 16 - 8;

std::vector<uint16_t> ribbonTexture() {
    Canvas c(kTexW, kTexH, Rgba::rgb(0, 0, 0));
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW / 2; ++x) {
            const float t = std::fabs((x + 0.5f) / (kTexW / 2) * 2 - 1);  // 0 centre, 1 edge
            Rgba col =
                mix(Rgba::rgb(255, 236, 170), Rgba::rgb(248, 164, 30), std::min(1.0f, t * 2.2f));
            if (t > 0.72f) col = mix(col, Rgba::rgb(70, 30, 4), std::min(1.0f, (t - 0.72f) * 4));
            c.at(x, y) = col;
        }
    for (int y = 0; y < kTexH; ++y)
        for (int x = kTexW / 2; x < kTexW; ++x) {
            const bool white = (((x - kTexW / 2) / 8) + (y / 8)) % 2 == 0;
            c.at(x, y) = white ? Rgba::rgb(250, 250, 250) : Rgba::rgb(20, 20, 24);
        }
    return c.toTexels();
}

struct P3 {
    double x, y, z;
};

vobj::File ribbon(const city::Road& road) {
    const int n = road.segmentCount();
    std::vector<P3> centre(static_cast<size_t>(n));
    double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30, sumY = 0;
    for (int i = 0; i < n; ++i) {
        const city::Section& s = road.sections[static_cast<size_t>(i)];
        centre[static_cast<size_t>(i)] = {s.x[4], s.y[4], s.z[4]};
        minX = std::min(minX, s.x[4]);
        maxX = std::max(maxX, s.x[4]);
        minZ = std::min(minZ, s.z[4]);
        maxZ = std::max(maxZ, s.z[4]);
        sumY += s.y[4];
    }
    const double cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2, cy = n ? sumY / n : 0;
    double far = 1;
    for (const P3& p : centre) far = std::max(far, std::hypot(p.x - cx, p.z - cz));
    const double scale = (kMaxRadius - kHalfWidth) / far;  // object units per world unit
    const double toFile = double(1 << kShift);
    vobj::File f;
    auto vertex = [&](double x, double y, double z) {
        f.coords.push_back(static_cast<int32_t>(std::lround(x * toFile)));
        f.coords.push_back(static_cast<int32_t>(std::lround(y * toFile)));
        f.coords.push_back(static_cast<int32_t>(std::lround(z * toFile)));
        return static_cast<int32_t>(f.coords.size() / 3 - 1);
    };
    // Two vertices per section, left and right of the centre line.
    for (int i = 0; i < n; ++i) {
        const P3& prev = centre[static_cast<size_t>((i + n - 1) % n)];
        const P3& next = centre[static_cast<size_t>((i + 1) % n)];
        double dx = next.x - prev.x, dz = next.z - prev.z;
        const double len = std::hypot(dx, dz);
        dx /= len > 0 ? len : 1;
        dz /= len > 0 ? len : 1;
        const P3& p = centre[static_cast<size_t>(i)];
        const double mx = (p.x - cx) * scale, mz = (p.z - cz) * scale;
        const double my = (p.y - cy) * scale * kHeightScale;
        vertex(mx - dz * kHalfWidth, my, mz + dx * kHalfWidth);
        vertex(mx + dz * kHalfWidth, my, mz - dx * kHalfWidth);
    }
    const int32_t v0 = 0, v1 = 32 * 16 - 8;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const bool start = i == road.startSegment;
        const int32_t u0 = start ? kFlagU0 : kRoadU0, u1 = start ? kFlagU1 : kRoadU1;
        const int32_t a = 2 * i, b = 2 * i + 1, c = 2 * j + 1, d = 2 * j;
        const vobj::Corner quad[4] = {{a, u0, v0}, {b, u1, v0}, {c, u1, v1}, {d, u0, v1}};
        // Faces turned up, toward the map's camera.
        const auto& pa = f.coords;
        const double ux = pa[3 * b] - pa[3 * a], uz = pa[3 * b + 2] - pa[3 * a + 2];
        const double wx = pa[3 * c] - pa[3 * a], wz = pa[3 * c + 2] - pa[3 * a + 2];
        const bool up = uz * wx - ux * wz > 0;  // y of (b - a) x (c - a)
        const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : order) {
            f.corners.push_back(quad[t[0]]);
            f.corners.push_back(up ? quad[t[1]] : quad[t[2]]);
            f.corners.push_back(up ? quad[t[2]] : quad[t[1]]);
        }
    }
    return f;
}

}  // namespace

KORVANE_GENERATOR(trackMaps) {
    out.add("objects\\trackspline_texture.rle", writeRleTexels(ribbonTexture(), kTexW, kTexH));
    for (int c = 0; c < kSelectCityCount; ++c) {
        const city::Description* d = city::cityDescription(c);
        if (!d) continue;
        out.add(std::string("objects\\trackspline_") + kSelectCities[c].fileName + ".vobj",
                writeVobj(ribbon(city::buildRoad(*d))));
    }
}

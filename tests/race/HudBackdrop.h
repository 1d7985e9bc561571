#pragma once
// Fixed race-like backdrops for the HUD's pictures: the builder's sky above a road
// running to the horizon, by day, at dusk, at night and in snow. The same calls give
// the same pixels, so frames drawn over them can be kept as hashes. Test helper only.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/gen/SkyArt.h"

namespace hudtest {

enum class Backdrop { Day, Dusk, Night, Snow };

constexpr int kW = 240, kH = 320;

inline uint16_t pack(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return static_cast<uint16_t>((c(r) >> 3) << 11 | (c(g) >> 2) << 5 | (c(b) >> 3));
}

inline void unpack(uint16_t p, int& r, int& g, int& b) {
    r = ((p >> 11) & 31) * 255 / 31;
    g = ((p >> 5) & 63) * 255 / 63;
    b = (p & 31) * 255 / 31;
}

// Deterministic grain for the asphalt and the snow.
inline int grain(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h = h * 1664525u + 1013904223u;
    return static_cast<int>((h >> 24) % 17) - 8;
}

inline void drawBackdrop(uint16_t* px, Backdrop look) {
    const skyart::Look sky = look == Backdrop::Dusk    ? skyart::Look::Dusk
                             : look == Backdrop::Night ? skyart::Look::Night
                                                       : skyart::Look::Day;
    static std::vector<uint16_t> skies[3];
    std::vector<uint16_t>& texels = skies[static_cast<int>(sky)];
    if (texels.empty()) texels = skyart::skyTexels(sky);
    const int horizon = 150;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint16_t c;
            if (y < horizon) {
                const int row = skyart::kHorizonRow - (horizon - y);
                c = texels[static_cast<size_t>(row) * skyart::kSkyWidth +
                           (x + 40) % skyart::kSkyWidth];
                if (look == Backdrop::Snow) {  // an overcast, whitened sky
                    int r, g, b;
                    unpack(c, r, g, b);
                    const int l = (r + g + b) / 3;
                    c = pack(170 + l / 3, 176 + l / 3, 186 + l / 3);
                }
            } else {
                const int d = y - horizon;
                const int half = 4 + d * 115 / 100;
                const int off = x - 120 + (d * d) / 900;  // the road bends gently right
                const bool road = std::abs(off) < half;
                const bool edge = road && std::abs(off) > half - 2 - d / 40;
                const bool lane = road && std::abs(off) < 1 + d / 60 && ((d * d / 40) % 24) < 12;
                const int n = grain(x, y);
                int r, g, b;
                switch (look) {
                    case Backdrop::Day:
                        r = 96, g = 98, b = 100;
                        if (!road) r = 82, g = 118, b = 64;
                        break;
                    case Backdrop::Dusk:
                        r = 78, g = 66, b = 72;
                        if (!road) r = 70, g = 52, b = 50;
                        break;
                    case Backdrop::Night:
                        r = 30, g = 32, b = 40;
                        if (!road) r = 14, g = 16, b = 22;
                        // Light pools of the street lamps along the road.
                        if (road && ((d / 14) % 3 == 0)) r += 40, g += 34, b += 20;
                        break;
                    default:
                        r = 150, g = 156, b = 166;
                        if (!road) r = 236, g = 240, b = 248;
                        if (road && (x * 7 + y * 3) % 23 == 0) r = g = b = 240;
                        break;
                }
                if (edge) r = 220, g = 220, b = 210;
                if (lane) r = 240, g = 236, b = 200;
                c = pack(r + n, g + n, b + n);
            }
            px[y * kW + x] = c;
        }
}

inline const char* backdropName(Backdrop b) {
    switch (b) {
        case Backdrop::Day:
            return "day";
        case Backdrop::Dusk:
            return "dusk";
        case Backdrop::Night:
            return "night";
        default:
            return "snow";
    }
}

}  // namespace hudtest

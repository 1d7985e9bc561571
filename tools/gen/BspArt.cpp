/*
 * Turns float canvases into packed sprite frames and builds the 16-colour ramps that indexed
 * frames can be drawn with. Both converters walk the canvas row by row from the top, so pixels,
 * indices and alpha stay parallel arrays with one entry per canvas pixel. The three functions
 * share no mutable state and can be called in any order.
 */
#include "tools/gen/BspArt.h"

#include <algorithm>
#include <cmath>

BspFrame frameFromCanvas(const Canvas& canvas, bool withAlpha) {
    static const float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    BspFrame f;
    f.width = static_cast<uint16_t>(canvas.width());
    f.height = static_cast<uint16_t>(canvas.height());
    bool anyClear = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba& c = canvas.at(x, y);
            const float d = (kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f;
            // Since d lies strictly between 0 and 1, exact 0 and full values never dither. For
            // example, 0.5 at top 31 gives 15.5 + d: 15 in half of the 4x4 cells, 16 in the rest.
            auto q = [d](float v, int top) {
                return std::clamp(static_cast<int>(std::floor(v * top + d)), 0, top);
            };
            const int a = std::clamp(static_cast<int>(std::lround(c.a * 15)), 0, 15);
            anyClear |= a < 15;
            f.pixels.push_back(a == 0 ? 0
                                      : static_cast<uint16_t>((q(c.r, 31) << 11) |
                                                              (q(c.g, 63) << 5) | q(c.b, 31)));
            f.alpha.push_back(static_cast<uint8_t>(a));
        }
    // Alpha that rounds to 15 counts as opaque, so 0.98 (14.7) alone does not bring in a plane.
    if (withAlpha && anyClear) {
        f.flags = bsp::kFrameAlpha;
    } else {
        f.alpha.clear();
    }
    return f;
}

BspFrame indexedFrameFromShade(const Canvas& shade) {
    static const float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    BspFrame f;
    f.width = static_cast<uint16_t>(shade.width());
    f.height = static_cast<uint16_t>(shade.height());
    f.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
    for (int y = 0; y < shade.height(); ++y)
        for (int x = 0; x < shade.width(); ++x) {
            const Rgba& c = shade.at(x, y);
            const float d = (kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f;
            const int a = std::clamp(static_cast<int>(std::lround(c.a * 15)), 0, 15);
            const int i = std::clamp(static_cast<int>(std::floor(c.r * 15 + d)), 0, 15);
            // Clear pixels take index 0 whatever their shade.
            f.indices.push_back(static_cast<uint8_t>(a == 0 ? 0 : i));
            f.alpha.push_back(static_cast<uint8_t>(a));
        }
    return f;
}

BspPalette rampPalette(const std::vector<ColourStop>& stops) {
    BspPalette p;
    for (int i = 0; i < 16; ++i) {
        const float t = i / 15.0f;
        Rgba c = stops.empty() ? Rgba{} : stops.front().colour;
        // Stops must be in ascending order. With stops at 0 and 0.5, entry 3 has t = 0.2 and u =
        // 0.4; past the last stop its colour holds.
        for (size_t k = 1; k < stops.size(); ++k) {
            if (t <= stops[k].at) {
                const float span = stops[k].at - stops[k - 1].at;
                // Avoids dividing by zero when the first two stops share a position.
                const float u = span > 0 ? (t - stops[k - 1].at) / span : 1.0f;
                c = mix(stops[k - 1].colour, stops[k].colour, std::clamp(u, 0.0f, 1.0f));
                break;
            }
            c = stops[k].colour;
        }
        auto five = [](float v) {
            return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * 31)), 0, 31));
        };
        p.entries.push_back({five(c.r), five(c.g), five(c.b)});
    }
    return p;
}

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
    if (withAlpha && anyClear) {
        f.flags = bsp::kFrameAlpha;
    } else {
        f.alpha.clear();
    }
    return f;
}

/*
 * Paints shapes and masks onto a float canvas that starts fully clear, then quantises it to a
 * sprite frame. Both fills and paintMask turn their input into a coverage per pixel and hand it to
 * blend, which does the clipping and changes the pixels. Later paint lies over earlier paint, so
 * the order of calls matters.
 */
#include "tools/gen/ArtCanvas.h"

#include <algorithm>
#include <cmath>

Colour mix(const Colour& a, const Colour& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Colour rgb8(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

ArtCanvas::ArtCanvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, Colour{0, 0, 0, 0}) {}

void ArtCanvas::blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // Leaving here also keeps oa above zero for the divisions below.
    if (sa <= 0) return;
    Colour& d = px_[y * w_ + x];
    // Colours are weighted by alpha, then divided by the resulting alpha. Half-covered white over
    // opaque black gives 0.5 grey at alpha 1; over a clear pixel it stays white at alpha 0.5,
    // without a dark fringe.
    const float da = d.a * (1 - sa);
    const float oa = sa + da;
    d.r = (c.r * sa + d.r * da) / oa;
    d.g = (c.g * sa + d.g * da) / oa;
    d.b = (c.b * sa + d.b * da) / oa;
    d.a = oa;
}

void ArtCanvas::fill(const std::function<bool(float, float)>& inside,
                     const std::function<Colour(float, float)>& colour) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
            // The colour is taken once, at the pixel's centre, even if the shape misses that
            // point; 6 samples of 16 give coverage 0.375.
            if (n) blend(x, y, colour(x + 0.5f, y + 0.5f), n / 16.0f);
        }
}

void ArtCanvas::fill(const std::function<bool(float, float)>& inside, const Colour& c) {
    fill(inside, [&](float, float) { return c; });
}

void ArtCanvas::paintMask(const std::vector<uint8_t>& mask, int mw, int mh, int x, int y,
                          const std::function<Colour(float, float)>& colour) {
    for (int my = 0; my < mh; ++my)
        for (int mx = 0; mx < mw; ++mx) {
            const uint8_t m = mask[my * mw + mx];
            // The colour function gets canvas coordinates, so a gradient can run on across
            // separately placed masks.
            if (m) blend(x + mx, y + my, colour(x + mx + 0.5f, y + my + 0.5f), m / 255.0f);
        }
}

BspFrame ArtCanvas::toFrame(bool withAlpha) const {
    // 4 x 4 ordered dither, in units of one step of the 5- or 6-bit channel.
    static const float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    BspFrame f;
    f.width = static_cast<uint16_t>(w_);
    f.height = static_cast<uint16_t>(h_);
    bool anyClear = false;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Colour& c = px_[y * w_ + x];
            // Runs from 1/32 to 31/32: a level of 10.5 becomes 11 on 8 of 16 pixels and 10 on the
            // others, which averages 10.5.
            const float d = (kBayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f;
            auto q = [d](float v, int levels) {
                return std::clamp(static_cast<int>(std::floor(v * levels + d)), 0, levels);
            };
            const int r = q(c.r, 31), g = q(c.g, 63), b = q(c.b, 31);
            const int a = std::clamp(static_cast<int>(std::lround(c.a * 15)), 0, 15);
            anyClear |= a < 15;
            // Pixels whose alpha rounds to 0 are stored as 0 whatever their colour, even when the
            // alpha plane is dropped.
            f.pixels.push_back(a == 0 ? 0 : static_cast<uint16_t>((r << 11) | (g << 5) | b));
            f.alpha.push_back(static_cast<uint8_t>(a));
        }
    if (withAlpha && anyClear) {
        f.flags = bsp::kFrameAlpha;
    } else {
        f.alpha.clear();
    }
    return f;
}

std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, int radius) {
    std::vector<uint8_t> out(mask.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Full weight up to radius - 0.5, then a fade over one pixel: with radius 2, a
                    // 255 pixel gives 255 at distance 1 and 128 at distance 2.
                    const float weight = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
                    best = std::max(best, mask[sy * w + sx] * weight);
                }
            out[y * w + x] = static_cast<uint8_t>(std::lround(best));
        }
    return out;
}

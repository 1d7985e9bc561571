#pragma once
// Draws a crash animation as a film strip a person can look at: a car-sized box
// with its front in red and its roof in yellow, seen from the side (driving to the
// right) and from above (driving up), every fourth frame, with the path seen from
// above and the height over time in a header. Integer drawing only, so the picture
// hashes the same everywhere. Test helper.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/CrashAnimation.h"

namespace filmstrip {

constexpr int kCellW = 64;
constexpr int kSideH = 88;
constexpr int kTopH = 60;
constexpr int kCellH = kSideH + kTopH;
constexpr int kCellsPerRow = 10;
constexpr int kHeaderH = 72;
constexpr int kScale = 4;  // world units per pixel

constexpr uint16_t rgb(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Picture {
    int w, h;
    std::vector<uint16_t> px;
    int clipX0 = 0, clipY0 = 0, clipX1, clipY1;  // drawing stays inside [clip0, clip1)
    Picture(int w_, int h_, uint16_t fill)
        : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, fill), clipX1(w_), clipY1(h_) {}

    void clip(int x0, int y0, int x1, int y1) {
        clipX0 = std::max(x0, 0);
        clipY0 = std::max(y0, 0);
        clipX1 = std::min(x1, w);
        clipY1 = std::min(y1, h);
    }
    void put(int x, int y, uint16_t c) {
        if (x >= clipX0 && y >= clipY0 && x < clipX1 && y < clipY1)
            px[static_cast<size_t>(y) * w + x] = c;
    }
    void rect(int x0, int y0, int x1, int y1, uint16_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, uint16_t c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            put(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // Convex polygon, corners in 1/16 pixel; a pixel is filled when its centre is inside.
    void polygon(const int32_t* xs, const int32_t* ys, int n, uint16_t c) {
        int32_t ymin = ys[0], ymax = ys[0];
        for (int i = 1; i < n; ++i) {
            ymin = std::min(ymin, ys[i]);
            ymax = std::max(ymax, ys[i]);
        }
        for (int py = ymin >> 4; py <= (ymax >> 4); ++py) {
            const int32_t sy = py * 16 + 8;
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                const int32_t ya = ys[i], yb = ys[j];
                if ((sy < ya) == (sy < yb)) continue;
                const int32_t x =
                    xs[i] + static_cast<int32_t>(int64_t{xs[j] - xs[i]} * (sy - ya) / (yb - ya));
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            if (lo > hi) continue;
            for (int px_ = (lo + 8) >> 4; px_ * 16 + 8 < hi + 1 && px_ < w; ++px_) put(px_, py, c);
        }
    }
};

// A face of the box: corners in model units (the box spans x -1..1, y 0..1, z -1..1
// in these units), outward normal and colour. The four long faces carry a red band
// at the front end so the front shows from any side.
struct BoxFace {
    int8_t corners[4][3];
    int8_t normal[3];
    uint16_t colour;
};
const BoxFace kFaces[6] = {
    {{{-1, 0, -8}, {-1, 1, -8}, {-1, 1, 8}, {-1, 0, 8}}, {-1, 0, 0}, rgb(70, 110, 200)},
    {{{1, 0, -8}, {1, 0, 8}, {1, 1, 8}, {1, 1, -8}}, {1, 0, 0}, rgb(90, 140, 230)},
    {{{-1, 0, -8}, {-1, 0, 8}, {1, 0, 8}, {1, 0, -8}}, {0, -1, 0}, rgb(60, 60, 60)},
    {{{-1, 1, -8}, {1, 1, -8}, {1, 1, 8}, {-1, 1, 8}}, {0, 1, 0}, rgb(240, 210, 60)},
    {{{-1, 0, -8}, {1, 0, -8}, {1, 1, -8}, {-1, 1, -8}}, {0, 0, -1}, rgb(230, 40, 40)},
    {{{-1, 0, 8}, {-1, 1, 8}, {1, 1, 8}, {1, 0, 8}}, {0, 0, 1}, rgb(150, 150, 170)},
};
constexpr uint16_t kBandColour = rgb(200, 30, 30);
constexpr int8_t kBandEnd = -5;  // eighths of the half length: the front band's rear edge

inline Vec3 boxPoint(int x, int y, int z8) {
    return Vec3(x * kCrashBoxHalfWidth, y * kCrashBoxHeight, z8 * kCrashBoxHalfLength / 8);
}

// The box rotated by r and raised by lift; view 0 from the +x side (screen right =
// -z, up = +y), view 1 from above (screen right = +x, down = +z). (ox, oy) is the
// screen point of the model origin at height 0.
inline void drawBox(Picture& p, const Matrix34& r, int32_t lift, int view, int ox, int oy) {
    auto face = [&](const Vec3* m, int32_t toward, uint16_t col, bool outline) {
        int32_t xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            Vec3 v = r.rotate(m[k]);
            v.y += lift;
            xs[k] = ox * 16 + (view == 0 ? -v.z : v.x) * 16 / kScale;
            ys[k] = oy * 16 + (view == 0 ? -v.y : v.z) * 16 / kScale;
        }
        // Shade by how squarely the face looks at the viewer.
        const int shade = 160 + static_cast<int>((int64_t{toward} * 96) / kUnit);
        const int rr = ((col >> 11) & 31) * shade / 256, gg = ((col >> 5) & 63) * shade / 256,
                  bb = (col & 31) * shade / 256;
        p.polygon(xs, ys, 4, static_cast<uint16_t>((rr << 11) | (gg << 5) | bb));
        if (!outline) return;
        for (int k = 0; k < 4; ++k) {
            const int j = (k + 1) % 4;
            p.line((xs[k] + 8) >> 4, (ys[k] + 8) >> 4, (xs[j] + 8) >> 4, (ys[j] + 8) >> 4,
                   rgb(20, 20, 30));
        }
    };
    for (const BoxFace& f : kFaces) {
        const Vec3 n =
            r.rotate(Vec3(f.normal[0] * kUnit, f.normal[1] * kUnit, f.normal[2] * kUnit));
        const int32_t toward = view == 0 ? n.x : n.y;
        if (toward <= 0) continue;
        Vec3 m[4];
        for (int k = 0; k < 4; ++k)
            m[k] = boxPoint(f.corners[k][0], f.corners[k][1], f.corners[k][2]);
        face(m, toward, f.colour, true);
        if (f.normal[2] != 0) continue;
        Vec3 band[4];
        for (int k = 0; k < 4; ++k) {
            const int z8 = f.corners[k][2] < 0 ? -8 : kBandEnd;
            band[k] = boxPoint(f.corners[k][0], f.corners[k][1], z8);
        }
        face(band, toward, kBandColour, false);
    }
}

inline Picture draw(const CrashAnimation& a) {
    const int cells = (a.frameCount + 3) / 4;
    const int rows = (cells + kCellsPerRow - 1) / kCellsPerRow;
    Picture p(kCellW * kCellsPerRow, kHeaderH + rows * kCellH, rgb(236, 236, 228));
    // Header, left: the path from above (object driving up), every frame a dot.
    int32_t minX = 0, maxX = 0, minZ = 0, maxZ = 0, maxY = 1, minY = 0;
    for (int f = 0; f < a.frameCount; ++f) {
        const Vec3& o = a.frames[f].offset;
        minX = std::min(minX, o.x);
        maxX = std::max(maxX, o.x);
        minZ = std::min(minZ, o.z);
        maxZ = std::max(maxZ, o.z);
        minY = std::min(minY, o.y);
        maxY = std::max(maxY, o.y);
    }
    const int32_t span = std::max({maxX - minX, maxZ - minZ, int32_t{1}});
    const int box = kHeaderH - 8;
    p.rect(4, 4, 4 + box, 4 + box, rgb(255, 255, 255));
    for (int f = 0; f < a.frameCount; ++f) {
        const Vec3& o = a.frames[f].offset;
        const int x = 4 + static_cast<int>(int64_t{o.x - minX} * (box - 1) / span);
        const int y = 4 + static_cast<int>(int64_t{o.z - minZ} * (box - 1) / span);
        p.put(x, y, (f & 3) ? rgb(120, 120, 200) : rgb(200, 30, 30));
    }
    // Header, right: height over time, the road as a grey line.
    const int gx = 16 + box, gw = p.w - gx - 4;
    p.rect(gx, 4, gx + gw, 4 + box, rgb(255, 255, 255));
    const int32_t yr = maxY - minY;
    const int road = 4 + box - 1 - static_cast<int>(int64_t{-minY} * (box - 1) / yr);
    p.line(gx, road, gx + gw - 1, road, rgb(150, 150, 150));
    for (int f = 0; f < a.frameCount; ++f) {
        const int x = gx + f * (gw - 1) / std::max(1, kCrashFrameLimit - 1);
        const int y =
            4 + box - 1 - static_cast<int>(int64_t{a.frames[f].offset.y - minY} * (box - 1) / yr);
        p.put(x, y, rgb(30, 90, 30));
        p.put(x, y + 1, rgb(30, 90, 30));
    }
    for (int k = 0; k < cells; ++k) {
        const CrashFrame& fr = a.frames[k * 4];
        const int cx = (k % kCellsPerRow) * kCellW;
        const int cy = kHeaderH + (k / kCellsPerRow) * kCellH;
        p.rect(cx + 1, cy + 1, cx + kCellW - 1, cy + kSideH - 1, rgb(200, 220, 240));
        p.rect(cx + 1, cy + kSideH, cx + kCellW - 1, cy + kCellH - 1, rgb(205, 205, 200));
        const int ground = cy + kSideH - 8;
        p.rect(cx + 1, ground, cx + kCellW - 1, cy + kSideH - 1, rgb(110, 110, 110));
        p.clip(cx + 1, cy + 1, cx + kCellW - 1, cy + kSideH - 1);
        drawBox(p, fr.rotation, fr.offset.y, 0, cx + kCellW / 2, ground);
        p.clip(cx + 1, cy + kSideH, cx + kCellW - 1, cy + kCellH - 1);
        drawBox(p, fr.rotation, fr.offset.y, 1, cx + kCellW / 2, cy + kSideH + kTopH / 2);
        p.clip(0, 0, p.w, p.h);
    }
    return p;
}

inline uint64_t hash(const Picture& p) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t v : p.px) {
        h = (h ^ (v & 0xFF)) * 1099511628211ull;
        h = (h ^ (v >> 8)) * 1099511628211ull;
    }
    return h;
}

}  // namespace filmstrip

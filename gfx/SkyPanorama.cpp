#include <cstring>

#include "gfx/Matrix34.h"
#include "gfx/PixelBlock.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Sky.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Texture.h"

namespace {

// Floor division by 2^n: an arithmetic shift that stays defined for negative values.
int64_t shiftDown(int64_t v, int n) {
    const int64_t d = int64_t{1} << n;
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

bool gSkyAvx2 = machineHasAvx2();

void fillSkyPixels(uint16_t* p, size_t n, uint16_t colour) {
    if (gSkyAvx2) return fillPixelsAvx2(p, n, colour);
    fillPixels(p, n, colour);
}

void copySkyPixels(uint16_t* dst, const uint16_t* src, size_t n) {
    if (gSkyAvx2) return copyPixelsAvx2(dst, src, n);
    copyPixels(dst, src, n);
}

void fillRows(uint16_t* buffer, int width, int from, int to, uint16_t colour) {
    if (to > from)
        fillSkyPixels(buffer + static_cast<size_t>(from) * width,
                      static_cast<size_t>(to - from) * width, colour);
}

}  // namespace

bool useSkyAvx2(bool on) {
    gSkyAvx2 = on && machineHasAvx2();
    return gSkyAvx2 == on;
}

void drawSkyPanorama(const Texture* sky, RenderQueue& queue, Rasterizer& rasterizer, int32_t pitch,
                     int32_t heading, int32_t roll, bool fillGround, bool clearRest) {
    (void)pitch;  // the pitch arrives as the top matrix
    const int w = rasterizer.width(), h = rasterizer.height();
    // Where the form's cover is not worked out: the clear comes first, as without clearRest.
    auto clearAll = [&rasterizer, clearRest] {
        if (clearRest) rasterizer.clear(0);
    };
    if (!sky || !sky->pixels || !rasterizer.colourBuffer) return clearAll();
    const int sw = sky->width, sh = sky->height;
    // Too small for the band, or not a power of two wide: skipped.
    if (sw < w || (sw & (sw - 1)) != 0 || sh < kSkyMinRows) return clearAll();
    if (static_cast<size_t>(sw) * static_cast<size_t>(sh) > sky->capacity()) return clearAll();
    uint16_t* buffer = rasterizer.colourBuffer;
    const uint16_t* texels = sky->pixels;
    const uint16_t top = texels[sw / 2];
    const uint16_t ground = texels[static_cast<size_t>(sh - 1) * sw + sw / 2];

    const Matrix34& m = queue.top();
    const int64_t f = queue.focal;
    const int32_t base = kSkyTopRow + h / 2;
    const int64_t t = base - shiftDown(160 * int64_t{m.r[1][1]} - f * m.r[2][1], kUnitShift);
    const int64_t g = base - shiftDown(-f * m.r[2][1], kUnitShift);
    const int64_t travel = int64_t{heading} * -50;

    // The roll as a signed angle, so a small turn to either side stays small.
    const int32_t ro = ((roll & kAngleMask) ^ kHalfTurn) - kHalfTurn;
    const int32_t c = ro * 30 / 64;
    if (c >= -1 && c <= 1) {
        if (g < 0) {
            if (fillGround) return fillRows(buffer, w, 0, h, ground);
            return clearAll();
        }
        const int topEnd = static_cast<int>(t < 0 ? 0 : (t > h ? h : t));
        const int bandEnd = static_cast<int>(g < topEnd ? topEnd : (g > h ? h : g));
        fillRows(buffer, w, 0, topEnd, top);
        // Copied in pixel pairs: the scroll is a whole number of pairs.
        const int pairs = static_cast<int>((travel / 256) & (sw / 2 - 1));
        const int first = pairs * 2;
        // Every row above y is drawn whole.
        int y = topEnd;
        for (; y < bandEnd; ++y) {
            const int64_t texRow = y - t;
            if (texRow >= sh) break;
            const uint16_t* src = texels + static_cast<size_t>(texRow) * sw;
            uint16_t* dst = buffer + static_cast<size_t>(y) * w;
            const int run = sw - first < w ? sw - first : w;
            copySkyPixels(dst, src + first, static_cast<size_t>(run));
            if (run < w) copySkyPixels(dst + run, src, static_cast<size_t>(w - run));
        }
        if (clearRest) fillRows(buffer, w, y, fillGround ? bandEnd : h, 0);
        if (fillGround) fillRows(buffer, w, bandEnd, h, ground);
        return;
    }

    // Tilted: groups of four columns, each with its own top row.
    clearAll();
    const int groups = w / 4;
    int s = static_cast<int>((travel / 128) & (sw - 1)) & ~1;
    for (int i = 0; i < groups; ++i, s = (s + 4) & (sw - 1)) {
        const int64_t a = t + int64_t{ro} * (i - groups / 2) / 64;
        const int x0 = 4 * i;
        const int topEnd = static_cast<int>(a < 0 ? 0 : (a > h ? h : a));
        for (int y = 0; y < topEnd; ++y) {
            uint16_t* dst = buffer + static_cast<size_t>(y) * w + x0;
            dst[0] = dst[1] = dst[2] = dst[3] = top;
        }
        int64_t end = a + sh;
        if (end >= h) end = h - 1;  // the last row keeps what it had
        for (int64_t y = topEnd; y < end; ++y) {
            const uint16_t* src = texels + static_cast<size_t>(y - a) * sw;
            uint16_t* dst = buffer + static_cast<size_t>(y) * w + x0;
            for (int k = 0; k < 4; ++k) dst[k] = src[(s + k) & (sw - 1)];
        }
    }
}

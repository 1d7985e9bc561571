#include "race/Minimap.h"

#include <algorithm>
#include <cstring>

#include "gfx/FixedMath.h"
#include "gfx/LeadingLanes.h"
#include "gfx/LineWalk.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SurfaceBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_MINIMAP_AVX2 1
#endif

namespace {

constexpr const char* kDotPath = "Textures\\interf\\hud\\minimapdot.rle";
constexpr int32_t kScale = 10240;  // 0.625 in 2.14
constexpr int64_t kMapUnit = 400;  // world units per map pixel, before the scale
constexpr int32_t kCentreX = 30, kCentreY = 77;

uint16_t* pixelAt(RawImage& screen, int32_t x, int32_t y) {
    if (screen.empty() || x < 0 || y < 0 || x >= screen.width || y >= screen.height) return nullptr;
    return screen.pixels + static_cast<int64_t>(y) * screen.width + x;
}

// A turned and scaled point's place on the screen.
int32_t mapX(int64_t x) {
    return saturate32(x / kMapUnit + kCentreX);
}
int32_t mapY(int64_t z) {
    return saturate32(z / kMapUnit + kCentreY);
}

#ifdef KORVANE_MINIMAP_AVX2
int32_t roundUp16(int32_t n) {
    return (n + 15) & ~15;
}

inline __attribute__((always_inline, target("avx2"))) __m256i tint16(__m256i v, __m256i keepBits,
                                                                     __m256i add) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(v, keepBits), add), 1);
}

// The tint sixteen pixels a step where the span forms in use are the AVX2 ones: the
// last block of a row reaches past it (the caller leaves room) and keeps the pixels
// there as they were.
__attribute__((target("avx2"))) void tintRows16(uint16_t* p, int32_t stride, int32_t n,
                                                int32_t rows) {
    const __m256i keepBits = _mm256_set1_epi16(static_cast<short>(~0x0820u));
    const __m256i add = _mm256_set1_epi16(0x03CF);
    const int32_t whole = n & ~15;
    const __m256i last = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(lanemask::kLeading16 + 16 - (n - whole)));
    for (int32_t y = 0; y < rows; ++y, p += stride) {
        for (int32_t x = 0; x < whole; x += 16) {
            __m256i* q = reinterpret_cast<__m256i*>(p + x);
            _mm256_storeu_si256(q, tint16(_mm256_loadu_si256(q), keepBits, add));
        }
        if (whole == n) continue;
        __m256i* q = reinterpret_cast<__m256i*>(p + whole);
        const __m256i v = _mm256_loadu_si256(q);
        _mm256_storeu_si256(q, _mm256_blendv_epi8(v, tint16(v, keepBits, add), last));
    }
}
#endif

#ifdef KORVANE_MINIMAP_AVX2
// mapEdges in double lanes (x and z of both edges): for 32-bit points and a map
// matrix's entries (below 2^14) every product and sum lies below 2^48, so they are
// exact; the floor of a division by 2^14 is exact; and a quotient by 400 of a whole
// number below 2^35 rounds by less than 2^-17, while one that is not whole lies at
// least 1/400 from a whole number, so its truncation is the integer division's.
// An outcode from a place's bits: x past the box, y past it, x before it, y before it.
constexpr int kOutcodes[16] = {0,
                               kOutRight,
                               kOutBelow,
                               kOutRight | kOutBelow,
                               kOutLeft,
                               kOutLeft | kOutRight,
                               kOutLeft | kOutBelow,
                               kOutLeft | kOutRight | kOutBelow,
                               kOutAbove,
                               kOutAbove | kOutRight,
                               kOutAbove | kOutBelow,
                               kOutAbove | kOutRight | kOutBelow,
                               kOutAbove | kOutLeft,
                               kOutAbove | kOutLeft | kOutRight,
                               kOutAbove | kOutLeft | kOutBelow,
                               kOutAbove | kOutLeft | kOutRight | kOutBelow};
// The car's place and the matrix, in the lanes' order, set once a map.
struct EdgeLanes {
    alignas(32) double x[4], z[4], a[4], b[4];
    EdgeLanes(const Vec3& position, const Matrix34& m) {
        for (int i = 0; i < 4; ++i) {
            x[i] = position.x;
            z[i] = position.z;
            a[i] = (i & 1) ? m.r[0][2] : m.r[0][0];
            b[i] = (i & 1) ? m.r[2][2] : m.r[2][0];
        }
    }
};
__attribute__((target("avx2"), noinline)) Minimap::MapEdges mapEdgesLanes(const EdgeLanes& l,
                                                                          const Minimap::Edges& e) {
    // The two points' x0 y0 z0 x1 and z0 x1 y1 z1: lanes x0 x0 x1 x1 and z0 z0 z1 z1.
    static_assert(sizeof(Minimap::Edges) == 6 * sizeof(int32_t) && sizeof(Point2D) == 8,
                  "two packed points");
    const __m128i xyzx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&e[0].x));
    const __m128i zxyz = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&e[0].z));
    const __m256d dx =
        _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_shuffle_epi32(xyzx, 0xF0)), _mm256_load_pd(l.x));
    const __m256d dz =
        _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_shuffle_epi32(zxyz, 0xF0)), _mm256_load_pd(l.z));
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, _mm256_load_pd(l.a)),
                                                    _mm256_mul_pd(dz, _mm256_load_pd(l.b))),
                                      _mm256_set1_pd(8192.0));
    const __m256d whole = _mm256_floor_pd(_mm256_mul_pd(sum, _mm256_set1_pd(1.0 / 16384.0)));
    const __m256d q = _mm256_round_pd(_mm256_div_pd(whole, _mm256_set1_pd(400.0)),
                                      _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d placed = _mm256_add_pd(q, _mm256_setr_pd(kCentreX, kCentreY, kCentreX, kCentreY));
    Minimap::MapEdges t;
    const __m128i xy = _mm256_cvttpd_epi32(placed);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t.p), xy);
    // lineaa::outcode of both places: past the box's far corner, before its near one.
    const int past = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(
        xy, _mm_setr_epi32(Minimap::kRight, Minimap::kBottom, Minimap::kRight, Minimap::kBottom))));
    const int before = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(
        xy, _mm_setr_epi32(Minimap::kLeft, Minimap::kTop, Minimap::kLeft, Minimap::kTop))));
    t.code[0] = kOutcodes[(past & 3) | (before & 3) << 2];
    t.code[1] = kOutcodes[past >> 2 | (before & 12)];
    return t;
}
#endif

int32_t wrapSegment(int64_t s, int32_t count) {
    const int64_t r = s % count;
    return static_cast<int32_t>(r < 0 ? r + count : r);
}

}  // namespace

Minimap::Minimap() {
    const RawImage mask(kDotPath);
    copyDot(mask);
}

Minimap::Minimap(const RawImage& dotMask) {
    copyDot(dotMask);
}

void Minimap::copyDot(const RawImage& mask) {
    dot.assign(kDotSide * kDotSide, 0);
    if (mask.empty()) return;
    for (int32_t y = 0; y < std::min(kDotSide, mask.height); ++y)
        for (int32_t x = 0; x < std::min(kDotSide, mask.width); ++x)
            dot[y * kDotSide + x] = mask.pixels[static_cast<int64_t>(y) * mask.width + x];
}

Matrix34 Minimap::mapMatrix(int32_t heading) {
    const int32_t s = static_cast<int16_t>(fixSin(wrapSub(0, heading)));
    const int32_t c = static_cast<int16_t>(fixSin(wrapSub(kQuarterTurn, heading)));
    Matrix34 m;
    m.r[0][0] = c;
    m.r[0][2] = -s;
    m.r[1][1] = kUnit;
    m.r[2][0] = s;
    m.r[2][2] = c;
    Matrix34 scale;
    for (int i = 0; i < 3; ++i) scale.r[i][i] = kScale;
    m.multiply(scale);
    return m;
}

void Minimap::draw(RawImage& screen, const Vec3& position, int32_t heading, int32_t segment) const {
    tintBox(screen);

    const Matrix34 m = mapMatrix(heading);
    const int32_t n = segmentCount();
    // The box and the pixel past it lie inside any screen of the game: the lines are
    // drawn straight into its rows (a smaller screen goes the general way).
    const bool roomy = !screen.empty() && kRight + 1 < screen.width && kBottom + 1 < screen.height;
    auto line = [&](Point2D a, int codeA, Point2D b, int codeB) __attribute__((always_inline)) {
        const Point2D lo{kLeft, kTop}, hi{kRight, kBottom};
        return (roomy ? lineaa::drawCodedInBox(screen.pixels, screen.width, a, codeA, b, codeB, lo,
                                               hi, kRoadColour)
                      : drawLineAA(screen, a, b, lo, hi, kRoadColour)) != 0;
    };
    if (n > 0) {
        // drawTrackStep's walks, each segment's edges turned and placed on the map once.
        const int32_t start = wrapSegment(segment, n);
#ifdef KORVANE_MINIMAP_AVX2
        const bool lanes = edgeLanes();
        const EdgeLanes carLanes(position, m);
        auto place = [&](int32_t s) {
            return lanes ? mapEdgesLanes(carLanes, edges[static_cast<size_t>(s)])
                         : mapEdges(s, position, m, false);
        };
#else
        auto place = [&](int32_t s) { return mapEdges(s, position, m, false); };
#endif
        for (int32_t step : {1, -1}) {
            MapEdges a = place(start);
            // Segment start + step * (k + 1), wrapped: one step from the last.
            int32_t next = start;
            for (int32_t k = 0; k < n; ++k) {
                next += step;
                if (next == n) next = 0;
                if (next < 0) next = n - 1;
                const MapEdges b = place(next);
                const bool outer = line(a.p[0], a.code[0], b.p[0], b.code[0]);
                const bool inner = line(a.p[1], a.code[1], b.p[1], b.code[1]);
                if (!outer && !inner) break;
                a = b;
            }
        }
    }

    // The box lies inside any screen of the game: its rows are written straight there.
    static_assert(kDotX >= kLeft && kDotY >= kTop && kDotX + kDotSide <= kRight &&
                      kDotY + kDotSide <= kBottom,
                  "the dot lies inside the box");
    const bool inside = !screen.empty() && kLeft >= 0 && kTop >= 0 && kRight < screen.width &&
                        kBottom < screen.height;
    for (int32_t j = 0; j < kDotSide; ++j) {
        uint16_t* row =
            inside ? screen.pixels + int64_t{kDotY + j} * screen.width + kDotX : nullptr;
        for (int32_t i = 0; i < kDotSide; ++i) {
            const int v = (dot[j * kDotSide + i] >> 1) & 15;
            if (v == 0) continue;
            uint16_t* p = row ? row + i : pixelAt(screen, kDotX + i, kDotY + j);
            if (!p) continue;
            *p = v <= 12 ? 0 : blend565::blend(dotColour, *p, blend565::weightOf(v));
        }
    }

    if (inside) {
        uint16_t* top = screen.pixels + int64_t{kTop} * screen.width;
        uint16_t* bottom = screen.pixels + int64_t{kBottom} * screen.width;
        std::fill(top + kLeft, top + kRight + 1, kFrameColour);
        std::fill(bottom + kLeft, bottom + kRight + 1, kFrameColour);
        for (uint16_t* p = top + screen.width; p < bottom; p += screen.width)
            p[kLeft] = p[kRight] = kFrameColour;
        return;
    }
    for (int32_t x = kLeft; x <= kRight; ++x) {
        if (uint16_t* p = pixelAt(screen, x, kTop)) *p = kFrameColour;
        if (uint16_t* p = pixelAt(screen, x, kBottom)) *p = kFrameColour;
    }
    for (int32_t y = kTop + 1; y < kBottom; ++y) {
        if (uint16_t* p = pixelAt(screen, kLeft, y)) *p = kFrameColour;
        if (uint16_t* p = pixelAt(screen, kRight, y)) *p = kFrameColour;
    }
}

void Minimap::tintBox(RawImage& screen) {
    if (screen.empty()) return;
    const int32_t x0 = std::max(kLeft, 0), x1 = std::min(kRight, screen.width - 1);
    const int32_t y0 = std::max(kTop, 0), y1 = std::min(kBottom, screen.height - 1);
#ifdef KORVANE_MINIMAP_AVX2
    if (x0 <= x1 && y0 <= y1 && spanIsaInUse() == SpanIsa::Avx2 &&
        x0 + roundUp16(x1 - x0 + 1) <= screen.width) {
        tintRows16(screen.pixels + static_cast<int64_t>(y0) * screen.width + x0, screen.width,
                   x1 - x0 + 1, y1 - y0 + 1);
        return;
    }
#endif
    // Eight pixels at a time: the tint stays inside 16 bits, so the lanes never mix.
    using Lanes = uint16_t __attribute__((vector_size(16)));
    for (int32_t y = y0; y <= y1; ++y) {
        uint16_t* p = screen.pixels + static_cast<int64_t>(y) * screen.width;
        int32_t x = x0;
        for (; x + 8 <= x1 + 1; x += 8) {
            Lanes v;
            std::memcpy(&v, p + x, sizeof v);
            v = ((v & static_cast<uint16_t>(~0x0820u)) + static_cast<uint16_t>(0x03CFu)) >> 1;
            std::memcpy(p + x, &v, sizeof v);
        }
        for (; x <= x1; ++x) p[x] = static_cast<uint16_t>(((p[x] & ~0x0820u) + 0x03CFu) >> 1);
    }
}

bool Minimap::edgeLanes() const {
#ifdef KORVANE_MINIMAP_AVX2
    return !referenceEdges && spanIsaInUse() == SpanIsa::Avx2;
#else
    return false;
#endif
}

Minimap::MapEdges Minimap::mapEdges(int32_t segment, const Vec3& position, const Matrix34& m,
                                    bool lanes) const {
#ifdef KORVANE_MINIMAP_AVX2
    if (lanes) return mapEdgesLanes(EdgeLanes(position, m), edges[static_cast<size_t>(segment)]);
#else
    (void)lanes;
#endif
    // m is a map matrix: it turns about y and moves nothing, so y and the translation
    // drop out; its entries are below 2^14, so for any 32-bit points the places lie far
    // inside 32 bits (about 2^24) and need no saturation.
    const int64_t xx = m.r[0][0], zx = m.r[2][0], xz = m.r[0][2], zz = m.r[2][2];
    MapEdges t;
    const Edges& e = edges[static_cast<size_t>(segment)];
    for (int i = 0; i < 2; ++i) {
        const int64_t dx = int64_t{e[i].x} - position.x, dz = int64_t{e[i].z} - position.z;
        t.p[i] = {static_cast<int32_t>(floorShift(dx * xx + dz * zx + 8192, kUnitShift) / kMapUnit +
                                       kCentreX),
                  static_cast<int32_t>(floorShift(dx * xz + dz * zz + 8192, kUnitShift) / kMapUnit +
                                       kCentreY)};
        t.code[i] = lineaa::outcode(t.p[i], {kLeft, kTop}, {kRight, kBottom});
    }
    return t;
}

bool Minimap::drawTrackStep(RawImage& screen, int32_t segment, int32_t step, const Vec3& position,
                            const Matrix34& m) const {
    const int32_t n = segmentCount();
    if (n <= 0) return false;
    const Edges& a = edges[wrapSegment(segment, n)];
    const Edges& b = edges[wrapSegment(int64_t{segment} + step, n)];
    // Relative to the car, turned and scaled, rounded.
    auto turnX = [&](const Vec3& p) {
        const int64_t dx = int64_t{p.x} - position.x, dy = int64_t{p.y} - position.y,
                      dz = int64_t{p.z} - position.z;
        return m.tx +
               floorShift(dx * m.r[0][0] + dy * m.r[1][0] + dz * m.r[2][0] + 8192, kUnitShift);
    };
    auto turnZ = [&](const Vec3& p) {
        const int64_t dx = int64_t{p.x} - position.x, dy = int64_t{p.y} - position.y,
                      dz = int64_t{p.z} - position.z;
        return m.tz +
               floorShift(dx * m.r[0][2] + dy * m.r[1][2] + dz * m.r[2][2] + 8192, kUnitShift);
    };
    const bool outer = drawLine(screen, turnX(a[0]), turnZ(a[0]), turnX(b[0]), turnZ(b[0]));
    const bool inner = drawLine(screen, turnX(a[1]), turnZ(a[1]), turnX(b[1]), turnZ(b[1]));
    return outer || inner;
}

bool Minimap::drawLine(RawImage& screen, int64_t ax, int64_t az, int64_t bx, int64_t bz) const {
    return drawLineAA(screen, {mapX(ax), mapY(az)}, {mapX(bx), mapY(bz)}, {kLeft, kTop},
                      {kRight, kBottom}, kRoadColour) != 0;
}

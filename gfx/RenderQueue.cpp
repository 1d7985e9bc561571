#include "gfx/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "gfx/Rasterizer.h"
#include "gfx/ScreenProjection.h"
#include "gfx/SpanFillCommon.h"

namespace {

__extension__ typedef __int128 Wide;

constexpr uint32_t kKeptShadeBits = FaceFlag::kReflection | FaceFlag::kEnvironment;

// One plane test of the outcodes: outside when the signed distance (16.16)
// exceeds the slack. Done in 64 bits: far vertices overflow 32.
bool outside(int64_t a, int64_t na, int64_t z, int64_t nz) {
    return a * na + z * nz > RenderQueue::kPlaneSlack;
}

// Transform of one component without the translation, as Matrix34 does it.
int32_t rotated(const Matrix34& m, int32_t x, int32_t y, int32_t z, int column, int64_t round) {
    const int64_t s = int64_t{x} * m.r[0][column] + int64_t{y} * m.r[1][column] +
                      int64_t{z} * m.r[2][column] + round;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s >> kUnitShift)));
}

// p0 . ((p1 - p0) x (p2 - p0)) < 0: the face turns toward the eye. That product is
// p0 . (p1 x p2), the determinant of the three corners, taken so. In 64 bits while
// every coordinate is below 2^20 (the usual case: each term then stays below 2^61),
// else in 128.
template <class T>
inline __attribute__((always_inline)) T windingOf(const Vertex& a, const Vertex& b,
                                                  const Vertex& c) {
    const T x1 = b.cameraX, y1 = b.cameraY, z1 = b.cameraZ;
    const T x2 = c.cameraX, y2 = c.cameraY, z2 = c.cameraZ;
    return T(a.cameraX) * (y1 * z2 - z1 * y2) + T(a.cameraY) * (z1 * x2 - x1 * z2) +
           T(a.cameraZ) * (x1 * y2 - y1 * x2);
}

constexpr uint32_t kSmall = 1u << 20;
static_assert(-RenderQueue::kFarLimit < int32_t{kSmall} &&
                  RenderQueue::kBehindLimit < int32_t{kSmall},
              "camera z within the depth range is small");

// Bits at or above 2 x kSmall once kSmall is added: v is not small. The OR of such
// sums over many values is below 2 x kSmall only when every value is small.
inline uint32_t smallBits(int32_t v) {
    return static_cast<uint32_t>(v) + kSmall;
}

// Out of line: the usual faces take the 64-bit winding inline.
__attribute__((noinline)) bool facesEye(const Vertex& a, const Vertex& b, const Vertex& c) {
    const uint32_t bits = smallBits(a.cameraX) | smallBits(a.cameraY) | smallBits(a.cameraZ) |
                          smallBits(b.cameraX) | smallBits(b.cameraY) | smallBits(b.cameraZ) |
                          smallBits(c.cameraX) | smallBits(c.cameraY) | smallBits(c.cameraZ);
    if (bits < 2 * kSmall) return windingOf<int64_t>(a, b, c) < 0;
    return windingOf<Wide>(a, b, c) < 0;
}

}  // namespace

const MeshFaceStyle meshFaceStyles[RenderQueue::kMeshStyleCount] = {
    {0x1100, 0x2100},       {0x1100, 0x2000}, {0x101100, 0x102000},   {0x1100, 0x2000},
    {0x1001100, 0x1002000}, {0, 0},           {0x4001100, 0x4003000},
};

RenderQueue::RenderQueue(int w, int h)
    : width(w),
      height(h),
      facePool(new Face[kStripFaceCount]),
      vertexBlock(new Vertex[kStripVertexCount]),
      billboardPool(new Billboard[kStripBillboardCount]),
      avx2MeshForms(machineHasAvx2()) {
    for (int k = 0; k < kClipFaceCount; ++k) {
        for (int i = 0; i < 3; ++i) clipFaces[k].corners[i].vertex = &clipVertices[3 * k + i];
    }
    setFocalLength(kDefaultFocal);
}

void RenderQueue::setFocalLength(int32_t f) {
    if (f == focal) return;
    focal = f;
    // The one place the renderer uses floating point: a focal length change.
    auto normal = [](float t, int32_t& a, int32_t& b) {
        const float d = static_cast<float>(1.0 / std::sqrt(static_cast<double>(t * t + 1.0f)));
        a = static_cast<int32_t>(t * 65536.0f * d + 0.5f);
        b = static_cast<int32_t>(d * 65536.0f + 0.5f);
    };
    int32_t a = 0, b = 0;
    normal(static_cast<float>(f - 1) / static_cast<float>(height / 2), a, b);
    planes[kBottom][0] = 0, planes[kBottom][1] = -a, planes[kBottom][2] = b;
    planes[kTop][0] = 0, planes[kTop][1] = a, planes[kTop][2] = b;
    normal(static_cast<float>(f - 1) / static_cast<float>(width / 2), a, b);
    planes[kLeft][0] = -a, planes[kLeft][1] = 0, planes[kLeft][2] = b;
    planes[kRight][0] = a, planes[kRight][1] = 0, planes[kRight][2] = b;
}

bool RenderQueue::pushMatrix() {
    if (stackTop + 1 >= kStackDepth || stackOverflow > 0) {
        ++stackOverflow;
        return false;
    }
    matrixStack[stackTop + 1] = matrixStack[stackTop];
    ++stackTop;
    return true;
}

void RenderQueue::popMatrix() {
    if (stackOverflow > 0) {
        --stackOverflow;
    } else if (stackTop > 0) {
        --stackTop;
    }
}

void RenderQueue::resetStack(const Matrix34& base) {
    stackTop = 0;
    stackOverflow = 0;
    matrixStack[0] = Matrix34::identity();
    matrixStack[0].multiply(base);
}

void RenderQueue::clearBuckets() {
    // Every filing marks its bucket's group: only marked groups hold anything.
    for (int g = 0; g < kGroupCount; ++g) {
        if (!groups[g]) continue;
        std::memset(&buckets[g << kGroupShift], 0, sizeof(Drawable*) << kGroupShift);
        groups[g] = 0;
    }
    if (++frame == 0) frame = 1;  // 0 is the stamp of a drawable never filed
}

namespace {

// Transforms one vertex with m, given its camera z, and computes all its outcode bits.
inline int32_t transformWithZ(const Matrix34& m, const int32_t (&planes)[4][3], Vertex& v,
                              int32_t z) {
    const int32_t x = wrapAdd(m.tx, rotated(m, v.objectX, v.objectY, v.objectZ, 0, 0));
    const int32_t y = wrapAdd(m.ty, rotated(m, v.objectX, v.objectY, v.objectZ, 1, 0));
    v.cameraX = x;
    v.cameraY = y;
    v.cameraZ = z;
    v.depth = 0;
    using RQ = RenderQueue;
    int32_t o = 0;
    if (outside(y, planes[RQ::kBottom][1], z, planes[RQ::kBottom][2])) o |= VertexOutcode::kBelow;
    if (outside(y, planes[RQ::kTop][1], z, planes[RQ::kTop][2])) o |= VertexOutcode::kAbove;
    if (outside(x, planes[RQ::kLeft][0], z, planes[RQ::kLeft][2])) o |= VertexOutcode::kLeft;
    if (outside(x, planes[RQ::kRight][0], z, planes[RQ::kRight][2])) o |= VertexOutcode::kRight;
    if (z >= RQ::kNearLimit) o |= VertexOutcode::kNear;
    if (z > RQ::kBehindLimit || z < RQ::kFarLimit) o |= VertexOutcode::kOutOfDepth;
    v.outcode = o;
    return o;
}

inline int32_t transformOne(const Matrix34& m, const int32_t (&planes)[4][3], Vertex& v) {
    return transformWithZ(m, planes, v,
                          wrapAdd(m.tz, rotated(m, v.objectX, v.objectY, v.objectZ, 2, 0)));
}

}  // namespace

int32_t RenderQueue::transformVertices(Vertex* vertices, int count) {
    const Matrix34& m = top();
    int32_t all = 0;
    for (int i = 0; i < count; ++i) all |= transformOne(m, planes, vertices[i]);
    return all;
}

namespace {

bool mirroredPlanes(const int32_t (&p)[4][3]) {
    using RQ = RenderQueue;
    return p[RQ::kBottom][1] == -p[RQ::kTop][1] && p[RQ::kBottom][2] == p[RQ::kTop][2] &&
           p[RQ::kLeft][0] == -p[RQ::kRight][0] && p[RQ::kLeft][2] == p[RQ::kRight][2];
}

// transformPoints for planes that mirror each other: below and above share their
// products (y n and z n), so do left and right. With kMesh (submitMesh's form) it
// gives the points out of depth their camera x and y too, and ORs the smallBits of
// the camera x and y of every point within the depth range into small (no face of
// the others is drawn; z within the range is small).
// Without the straight-line vectoriser: it packs x and y into vector lanes and back
// for two additions, more instructions than it saves.
template <bool kMesh>
KORVANE_NO_SLP_VECTORIZE int32_t transformMirrored(
    const Matrix34& top, const int32_t (&planes)[4][3], Vertex* vertices, int count,
    uint32_t& small) {
    using RQ = RenderQueue;
    // Two passes, each with few enough constants to stay in registers (copies: the
    // stores into the vertices cannot alias them): camera z first, then x, y and the
    // outcodes of the points within the depth range.
    const Matrix34 m = top;
    auto narrow = [](int64_t s) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s >> kUnitShift)));
    };
    {
        const int64_t r02 = m.r[0][2], r12 = m.r[1][2], r22 = m.r[2][2];
        const int32_t tz = m.tz;
        for (int i = 0; i < count; ++i) {
            Vertex& v = vertices[i];
            v.cameraZ = wrapAdd(tz, narrow(v.objectX * r02 + v.objectY * r12 + v.objectZ * r22));
            v.depth = 0;
        }
    }
    const int64_t r00 = m.r[0][0], r10 = m.r[1][0], r20 = m.r[2][0];
    const int64_t r01 = m.r[0][1], r11 = m.r[1][1], r21 = m.r[2][1];
    const int32_t tx = m.tx, ty = m.ty;
    const int64_t ny = planes[RQ::kTop][1], nyz = planes[RQ::kTop][2];
    const int64_t nx = planes[RQ::kRight][0], nxz = planes[RQ::kRight][2];
    int32_t all = 0;
    for (int i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        const int32_t z = v.cameraZ;
        const bool inDepth = z <= RQ::kBehindLimit && z >= RQ::kFarLimit;
        if (!kMesh && !inDepth) {
            // Far points skip the x and y work; they are never drawn.
            v.outcode = VertexOutcode::kOutOfDepth;
            all |= VertexOutcode::kOutOfDepth;
            continue;
        }
        const int64_t ox = v.objectX, oy = v.objectY, oz = v.objectZ;
        const int32_t x = wrapAdd(tx, narrow(ox * r00 + oy * r10 + oz * r20));
        const int32_t y = wrapAdd(ty, narrow(ox * r01 + oy * r11 + oz * r21));
        v.cameraX = x;
        v.cameraY = y;
        if (kMesh && !inDepth) {
            v.outcode = VertexOutcode::kOutOfDepth;
            all |= VertexOutcode::kOutOfDepth;
            continue;
        }
        // Each test as the sign of slack - distance (1 when the distance exceeds it),
        // the distances zy -/+ yn and zx -/+ xn: slack - zy is shared by both of a pair.
        const int64_t yn = y * ny, xn = x * nx;
        const int64_t ay = RQ::kPlaneSlack - z * nyz, ax = RQ::kPlaneSlack - z * nxz;
        auto sign = [](int64_t d) { return static_cast<int32_t>(static_cast<uint64_t>(d) >> 63); };
        // The bits are 0 or 1: the sums are address arithmetic (lea), not shifts and ORs.
        const int32_t o =
            sign(ay + yn) + 2 * sign(ay - yn) + 4 * sign(ax + xn) + 8 * sign(ax - xn) +
            16 * static_cast<int32_t>(static_cast<uint32_t>(RQ::kNearLimit - 1 - z) >> 31);
        v.outcode = o;
        all |= o;
        // z is small within the depth range.
        if (kMesh) small |= smallBits(x) | smallBits(y);
    }
    return all;
}

#ifdef __SSE2__
// The lanes load and store the vertex's fields from depth to outcode four at a time.
static_assert(offsetof(Vertex, cameraX) == offsetof(Vertex, depth) + 4 &&
                  offsetof(Vertex, cameraY) == offsetof(Vertex, depth) + 8 &&
                  offsetof(Vertex, cameraZ) == offsetof(Vertex, depth) + 12 &&
                  offsetof(Vertex, objectX) == offsetof(Vertex, depth) + 16 &&
                  offsetof(Vertex, objectY) == offsetof(Vertex, depth) + 20 &&
                  offsetof(Vertex, objectZ) == offsetof(Vertex, depth) + 24 &&
                  offsetof(Vertex, outcode) == offsetof(Vertex, depth) + 28,
              "vertex fields in the order the lanes read them");

// The side bits of a point from the signs of (ax + xn, ay + yn) in bits 0 and 1 and of
// (ax - xn, ay - yn) in bits 2 and 3.
constexpr uint8_t kSideBits[16] = {0, 4, 1, 5, 8, 12, 9, 13, 2, 6, 3, 7, 10, 14, 11, 15};

// The first pass of transformMeshLanes: every point's camera side stored; range gets the
// OR of the biased object coordinates, extent the camera box (see below).
struct MeshLaneSetup {
    __m128i mxy, mz, t;
};

void transformPointLanes(const MeshLaneSetup& l, Vertex* vertices, int count, __m128i& rangeOut,
                         __m128i& extentOut) {
    const __m128i mxy = l.mxy, mz = l.mz, t = l.t;
    const __m128i half16 = _mm_set1_epi32(0x8000);
    __m128i range = _mm_setzero_si128();
    // The camera box in 16-bit lanes of the saturated pack: lanes 1..3 the largest x, y,
    // z, lanes 5..7 the largest of their complements (~v = -v - 1: the smallest).
    const __m128i complementHigh = _mm_setr_epi32(0, 0, -1, -1);
    __m128i extent = _mm_set1_epi16(-32768);
    // One point: its camera side stored, its lanes for the box returned.
    auto point = [&](Vertex& v) {
        // objectX, objectY, objectZ (and the outcode, multiplied by 0).
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v.objectX));
        range = _mm_or_si128(range, _mm_add_epi32(o, half16));
        const __m128i p = _mm_packs_epi32(o, o);  // x y z o as 16 bits
        const __m128i s = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(p, 0x00), mxy),
                                        _mm_madd_epi16(_mm_shuffle_epi32(p, 0x55), mz));
        const __m128i c = _mm_add_epi32(_mm_srai_epi32(s, kUnitShift), t);  // 0 x y z
        // depth 0 and camera x, y, z in one store.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&v.depth), c);
        v.outcode = 0;
        return c;
    };
    // Two points a step: one loop test for both.
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const __m128i a = point(vertices[i]), b = point(vertices[i + 1]);
        extent = _mm_max_epi16(extent, _mm_xor_si128(_mm_packs_epi32(a, b), complementHigh));
        extent = _mm_max_epi16(extent, _mm_xor_si128(_mm_packs_epi32(b, a), complementHigh));
    }
    if (i < count) {
        const __m128i a = point(vertices[i]);
        extent = _mm_max_epi16(extent, _mm_xor_si128(_mm_packs_epi32(a, a), complementHigh));
    }
    rangeOut = range;
    extentOut = extent;
}

#ifdef __x86_64__
struct PointLanesAvx2 {
    __m256i mxy, mz, t, range, extent;
};

// Points a and b (a twice for a last odd one) in the two halves.
inline __attribute__((always_inline, target("avx2"))) void pointPairAvx2(PointLanesAvx2& l,
                                                                        Vertex& a, Vertex& b) {
    const __m256i o = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&a.objectX))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.objectX)), 1);
    l.range = _mm256_or_si256(l.range, _mm256_add_epi32(o, _mm256_set1_epi32(0x8000)));
    const __m256i p = _mm256_packs_epi32(o, o);
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(p, 0x00), l.mxy),
                                         _mm256_madd_epi16(_mm256_shuffle_epi32(p, 0x55), l.mz));
    const __m256i c = _mm256_add_epi32(_mm256_srai_epi32(sum, kUnitShift), l.t);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&a.depth), _mm256_castsi256_si128(c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&b.depth), _mm256_extracti128_si256(c, 1));
    a.outcode = 0;
    b.outcode = 0;
    const __m256i complementHigh = _mm256_setr_epi32(0, 0, -1, -1, 0, 0, -1, -1);
    l.extent = _mm256_max_epi16(l.extent, _mm256_xor_si256(_mm256_packs_epi32(c, c), complementHigh));
}

// Eight 32-bit fields 'step' bytes apart from f, in the lanes of the mask (0 elsewhere:
// the others are not read).
inline __attribute__((always_inline, target("avx2"))) __m256i gatherMasked(const int32_t* f,
                                                                           __m256i step,
                                                                           __m256i mask) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), f, step, mask, 1);
}

// The camera positions of the (at most eight) vertices from v on, `left` of them
// there: valid marks their lanes, the others are 0.
struct CameraLanes {
    __m256i x, y, z, valid;
};
inline __attribute__((always_inline, target("avx2"))) CameraLanes cameraLanes(Vertex* v,
                                                                              int left) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step =
        _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(sizeof(Vertex))));
    const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane);
    return {gatherMasked(&v->cameraX, step, valid), gatherMasked(&v->cameraY, step, valid),
            gatherMasked(&v->cameraZ, step, valid), valid};
}

// Lanes 0..3 (h 0) or 4..7 (h 1) of p as doubles.
inline __attribute__((always_inline, target("avx2"))) __m256d halfLanes(__m256i p, int h) {
    return _mm256_cvtepi32_pd(h ? _mm256_extracti128_si256(p, 1) : _mm256_castsi256_si128(p));
}

// The sign of each double as 0 or 1, shifted up by bit, in 64-bit lanes.
inline __attribute__((always_inline, target("avx2"))) __m256i signBit(__m256d d, int bit) {
    return _mm256_slli_epi64(_mm256_srli_epi64(_mm256_castpd_si256(d), 63), bit);
}

// The OR of the eight 32-bit lanes.
inline __attribute__((always_inline, target("avx2"))) uint32_t orOfLanes(__m256i a) {
    __m128i b = _mm_or_si128(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    b = _mm_or_si128(b, _mm_shuffle_epi32(b, 0x4E));
    b = _mm_or_si128(b, _mm_shuffle_epi32(b, 0xB1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(b));
}

// The second pass of transformMeshLanes eight points a step in AVX2 lanes: the same
// double products and sums (exact: the same signs), outcodes and small bits; the last
// step's lanes past the points masked off. Returns the OR of the outcodes.
__attribute__((target("avx2"))) int32_t pointSidesAvx2(const int64_t (&n)[4], Vertex* vertices,
                                                       int count, uint32_t& small) {
    using RQ = RenderQueue;
    const __m256i behind = _mm256_set1_epi32(RQ::kBehindLimit);
    const __m256i far = _mm256_set1_epi32(RQ::kFarLimit);
    const __m256i nearEdge = _mm256_set1_epi32(RQ::kNearLimit - 1);
    const __m256i smallBias = _mm256_set1_epi32(static_cast<int>(kSmall));
    const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256d nx = _mm256_set1_pd(static_cast<double>(n[0]));
    const __m256d ny = _mm256_set1_pd(static_cast<double>(n[1]));
    const __m256d nxz = _mm256_set1_pd(static_cast<double>(n[2]));
    const __m256d nyz = _mm256_set1_pd(static_cast<double>(n[3]));
    const __m256d slack = _mm256_set1_pd(static_cast<double>(RQ::kPlaneSlack));
    __m256i smallLanes = _mm256_setzero_si256(), any = _mm256_setzero_si256();
    for (int i = 0; i < count; i += 8) {
        Vertex* const v = vertices + i;
        const CameraLanes c = cameraLanes(v, count - i);
        const __m256i x = c.x, y = c.y, z = c.z, valid = c.valid;
        const __m256i out =
            _mm256_or_si256(_mm256_cmpgt_epi32(z, behind), _mm256_cmpgt_epi32(far, z));
        // Only the points within the depth range add their small bits.
        const __m256i bits = _mm256_or_si256(
            _mm256_or_si256(_mm256_add_epi32(x, smallBias), _mm256_add_epi32(y, smallBias)),
            _mm256_add_epi32(z, smallBias));
        smallLanes =
            _mm256_or_si256(smallLanes, _mm256_andnot_si256(out, _mm256_and_si256(bits, valid)));
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m256d xs = halfLanes(x, h), ys = halfLanes(y, h), zs = halfLanes(z, h);
            const __m256d ax = _mm256_sub_pd(slack, _mm256_mul_pd(zs, nxz));
            const __m256d ay = _mm256_sub_pd(slack, _mm256_mul_pd(zs, nyz));
            const __m256d dx = _mm256_mul_pd(xs, nx), dy = _mm256_mul_pd(ys, ny);
            // Below, above, left, right: as kSideBits reads the signs.
            const __m256i sides =
                _mm256_or_si256(_mm256_or_si256(signBit(_mm256_add_pd(ay, dy), 0),
                                                signBit(_mm256_sub_pd(ay, dy), 1)),
                                _mm256_or_si256(signBit(_mm256_add_pd(ax, dx), 2),
                                                signBit(_mm256_sub_pd(ax, dx), 3)));
            half[h] = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(sides, lows));
        }
        const __m256i near = _mm256_and_si256(_mm256_cmpgt_epi32(z, nearEdge),
                                              _mm256_set1_epi32(VertexOutcode::kNear));
        const __m256i code =
            _mm256_blendv_epi8(_mm256_or_si256(_mm256_set_m128i(half[1], half[0]), near),
                               _mm256_set1_epi32(VertexOutcode::kOutOfDepth), out);
        any = _mm256_or_si256(any, _mm256_and_si256(code, valid));
        alignas(32) int32_t codes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(codes), code);
        const int last = count - i < 8 ? count - i : 8;
        for (int k = 0; k < last; ++k) v[k].outcode = codes[k];
    }
    small |= orOfLanes(smallLanes);
    return static_cast<int32_t>(orOfLanes(any));
}

// transformPointLanes two points a step in AVX2 lanes: the same stores, range and extent.
__attribute__((target("avx2"))) void transformPointLanesAvx2(const MeshLaneSetup& setup,
                                                             Vertex* vertices, int count,
                                                             __m128i& rangeOut,
                                                             __m128i& extentOut) {
    PointLanesAvx2 l;
    l.mxy = _mm256_broadcastsi128_si256(setup.mxy);
    l.mz = _mm256_broadcastsi128_si256(setup.mz);
    l.t = _mm256_broadcastsi128_si256(setup.t);
    l.range = _mm256_setzero_si256();
    l.extent = _mm256_set1_epi16(-32768);
    int i = 0;
    for (; i + 1 < count; i += 2) pointPairAvx2(l, vertices[i], vertices[i + 1]);
    if (i < count) pointPairAvx2(l, vertices[i], vertices[i]);
    rangeOut = _mm_or_si128(_mm256_castsi256_si128(l.range), _mm256_extracti128_si256(l.range, 1));
    extentOut =
        _mm_max_epi16(_mm256_castsi256_si128(l.extent), _mm256_extracti128_si256(l.extent, 1));
}
#endif

// transformMirrored<true> in vector lanes for the usual mesh: every object coordinate
// within 16 bits and the entries of each matrix column summing below 2^16 in size, so
// that every sum of products is exact in 32 bits (two pmaddwd). The points' camera box
// is kept on the way (16-bit lanes; a side at a 16-bit limit may be cut short and is
// not trusted): when it lies inside every plane and the depth range and is not near,
// every outcode is 0 and no point needs its own tests (depths then gets the box's
// farthest and nearest camera z). Otherwise a second pass takes them, the plane
// distances exact in doubles (below 2^50), so their signs are the 64-bit sums' signs. False when an
// object coordinate does not fit: the mesh is then transformed again in the scalar form, which
// writes every field this one writes.
bool transformMeshLanes(const Matrix34& m, const int32_t (&planes)[4][3], Vertex* vertices,
                        int count, bool avx2, uint32_t& small, int32_t& outcodes,
                        int32_t (&depths)[2], bool& within16) {
    using RQ = RenderQueue;
    for (int c = 0; c < 3; ++c) {
        int64_t sum = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t r = m.r[k][c];
            if (r > 32767 || r < -32767) return false;
            sum += r < 0 ? -r : r;
        }
        if (sum > 65535) return false;
    }
    auto w = [](int32_t r) { return static_cast<short>(r); };
    // The sums land in lanes 1..3 (camera x, y, z); lane 0 stays 0, the depth.
    MeshLaneSetup setup;
    setup.mxy = _mm_setr_epi16(0, 0, w(m.r[0][0]), w(m.r[1][0]), w(m.r[0][1]), w(m.r[1][1]),
                               w(m.r[0][2]), w(m.r[1][2]));
    setup.mz = _mm_setr_epi16(0, 0, w(m.r[2][0]), 0, w(m.r[2][1]), 0, w(m.r[2][2]), 0);
    setup.t = _mm_setr_epi32(0, m.tx, m.ty, m.tz);
    __m128i range, extent;
#ifdef __x86_64__
    if (avx2) {
        transformPointLanesAvx2(setup, vertices, count, range, extent);
    } else
#endif
    {
        (void)avx2;
        transformPointLanes(setup, vertices, count, range, extent);
    }
    // Lanes x, y, z: a coordinate outside 16 bits leaves a bit at 16 or above.
    const __m128i over = _mm_srli_epi32(range, 16);
    if ((_mm_cvtsi128_si32(over) | _mm_cvtsi128_si32(_mm_shuffle_epi32(over, 0x55)) |
         _mm_cvtsi128_si32(_mm_shuffle_epi32(over, 0xAA))) != 0)
        return false;
    if (count <= 0) {
        outcodes = 0;
        return true;
    }
    const int32_t box[2][3] = {{~static_cast<int16_t>(_mm_extract_epi16(extent, 5)),
                                ~static_cast<int16_t>(_mm_extract_epi16(extent, 6)),
                                ~static_cast<int16_t>(_mm_extract_epi16(extent, 7))},
                               {static_cast<int16_t>(_mm_extract_epi16(extent, 1)),
                                static_cast<int16_t>(_mm_extract_epi16(extent, 2)),
                                static_cast<int16_t>(_mm_extract_epi16(extent, 3))}};
    within16 = true;
    for (int k = 0; k < 3; ++k) within16 = within16 && box[0][k] > -32768 && box[1][k] < 32767;
    bool inside = within16 && box[1][2] < RQ::kNearLimit && box[0][2] >= RQ::kFarLimit;
    // Each side test at the box's four corners in x (or y) and z, as the points take it.
    const int64_t nx = planes[RQ::kRight][0], nxz = planes[RQ::kRight][2];
    const int64_t ny = planes[RQ::kTop][1], nyz = planes[RQ::kTop][2];
    for (int i = 0; i < 2 && inside; ++i) {
        const int64_t ax = RQ::kPlaneSlack - box[i][2] * nxz;
        const int64_t ay = RQ::kPlaneSlack - box[i][2] * nyz;
        for (int j = 0; j < 2 && inside; ++j) {
            const int64_t xn = box[j][0] * nx, yn = box[j][1] * ny;
            inside = ax + xn >= 0 && ax - xn >= 0 && ay + yn >= 0 && ay - yn >= 0;
        }
    }
    if (inside) {
        // Every camera coordinate is within 16 bits: small.
        outcodes = 0;
        depths[0] = box[0][2];
        depths[1] = box[1][2];
        return true;
    }
#ifdef __x86_64__
    if (avx2) {
        const int64_t n4[4] = {nx, ny, nxz, nyz};
        outcodes = pointSidesAvx2(n4, vertices, count, small);
        return true;
    }
#endif
    const __m128i smallBias = _mm_set1_epi32(static_cast<int>(kSmall));
    const __m128d n = _mm_setr_pd(static_cast<double>(nx), static_cast<double>(ny));
    const __m128d nz = _mm_setr_pd(static_cast<double>(nxz), static_cast<double>(nyz));
    const __m128d slack = _mm_set1_pd(static_cast<double>(RQ::kPlaneSlack));
    __m128i smallLanes = _mm_setzero_si128();
    int32_t all = 0;
    for (int i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        // camera x, y, z (and objectX, unused).
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v.cameraX));
        const __m128i zs = _mm_shuffle_epi32(c, 0xAA);
        const int32_t z = _mm_cvtsi128_si32(zs);
        if (z > RQ::kBehindLimit || z < RQ::kFarLimit) {
            v.outcode = VertexOutcode::kOutOfDepth;
            all |= VertexOutcode::kOutOfDepth;
            continue;
        }
        smallLanes = _mm_or_si128(smallLanes, _mm_add_epi32(c, smallBias));
        const __m128d a = _mm_sub_pd(slack, _mm_mul_pd(_mm_cvtepi32_pd(zs), nz));
        const __m128d d = _mm_mul_pd(_mm_cvtepi32_pd(c), n);
        const int signs =
            _mm_movemask_pd(_mm_add_pd(a, d)) | (_mm_movemask_pd(_mm_sub_pd(a, d)) << 2);
        const int32_t oc = kSideBits[signs] | (z >= RQ::kNearLimit ? VertexOutcode::kNear : 0);
        v.outcode = oc;
        all |= oc;
    }
    // Lanes x, y and z (small within the depth range).
    small |= static_cast<uint32_t>(_mm_cvtsi128_si32(smallLanes)) |
             static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(smallLanes, 0x55))) |
             static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(smallLanes, 0xAA)));
    outcodes = all;
    return true;
}
#endif

}  // namespace

int32_t RenderQueue::transformPoints(Vertex* vertices, int count) {
    // The planes setFocalLength makes mirror each other; anything else takes the plain
    // path.
    if (!mirroredPlanes(planes)) {
        const Matrix34& m = top();
        int32_t all = 0;
        for (int i = 0; i < count; ++i) {
            Vertex& v = vertices[i];
            const int32_t z = wrapAdd(m.tz, rotated(m, v.objectX, v.objectY, v.objectZ, 2, 0));
            if (z > kBehindLimit || z < kFarLimit) {
                v.cameraZ = z;
                v.depth = 0;
                v.outcode = VertexOutcode::kOutOfDepth;
                all |= v.outcode;
            } else {
                all |= transformWithZ(m, planes, v, z);
            }
        }
        return all;
    }
    uint32_t unused = 0;
    return transformMirrored<false>(top(), planes, vertices, count, unused);
}

int32_t RenderQueue::transformVertexRefs(Vertex* const refs[kVertexRefCount]) {
    int32_t all = 0;
    for (int i = 0; i < kVertexRefCount; ++i) {
        if (refs[i]) all |= transformPoints(refs[i], 1);
    }
    return all;
}

void RenderQueue::transformNoOutcode(Vertex* vertices, int count) {
    const Matrix34& m = top();
    constexpr int64_t kHalf = 1 << (kUnitShift - 1);
    for (int i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        v.cameraX = wrapAdd(m.tx, rotated(m, v.objectX, v.objectY, v.objectZ, 0, kHalf));
        v.cameraY = wrapAdd(m.ty, rotated(m, v.objectX, v.objectY, v.objectZ, 1, kHalf));
        v.cameraZ = wrapAdd(m.tz, rotated(m, v.objectX, v.objectY, v.objectZ, 2, kHalf));
        v.depth = 0;
    }
}

int32_t RenderQueue::transformToCamera(Vertex* vertices, int count) {
    int32_t all = 0;
    for (int i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        int64_t s[3];
        columnSums(v.objectX, v.objectY, v.objectZ, s);
        all |= cameraFromSums(v, s[0], s[1], s[2]);
    }
    return all;
}

bool RenderQueue::sphereVisible(const Vec3& c, int32_t radius) const {
    const int64_t r = radius;
    if (c.z + r < kFarLimit - 1 || c.z - r > kNearLimit - 1) return false;
    static const int kOrder[4] = {kLeft, kRight, kBottom, kTop};
    for (int p : kOrder) {
        const int32_t* n = planes[p];
        // The sphere's point nearest the inside of the plane.
        const int64_t px = c.x - ((r * n[0]) >> 16);
        const int64_t py = c.y - ((r * n[1]) >> 16);
        const int64_t pz = c.z - ((r * n[2]) >> 16);
        if (px * n[0] + py * n[1] + pz * n[2] > kPlaneSlack) return false;
    }
    return true;
}

namespace {

// What the face loop of submitMesh reads, copied so that the face stores cannot
// change it: the faces, the mesh's vertex range, the style's flags, the stamp and
// the buckets.
struct MeshFaces {
    Face* faces;
    int count;
    uintptr_t first, size;
    uint32_t nearFlags, plainFlags;
    uint32_t stamp;
    Drawable** lists;
    uint8_t* marks;
    // The screen tests of faces whose corners are neither near nor out of depth (the
    // flags without a near corner are then the plain ones): null when they are not
    // taken. The rasteriser that draws the faces, with the queue's focal length.
    const Rasterizer* screen;
    int32_t focal;
    // The plain flags cull back faces on screen before any cutting; a face across a
    // side plane is drawn uncut (no perspective clipping), so its corners decide too.
    bool screenCull, emptyAcross;
};

// The flags fileFace gives a face with the OR of its corners' outcodes.
inline uint32_t filedFlags(const MeshFaces& m, const Face& f, int32_t any) {
    uint32_t flags = (any & VertexOutcode::kNear) ? m.nearFlags : m.plainFlags;
    if (!(f.flags & kKeptShadeBits)) flags &= ~kKeptShadeBits;
    return flags;
}

// A projected triangle that gives no pixel whatever its flags, as the rasteriser
// rejects it: wholly left or right of the screen, above or below it, no height, or
// one row high under a pointed top (both edges start that row at the top corner).
inline bool drawsNothing(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int width, int height) {
    const int32_t top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
    if (std::max({x0, x1, x2}) < 0 || std::min({x0, x1, x2}) >= width) return true;
    if (top >= height || bottom < 0 || top == bottom) return true;
    // The middle corner is the bottom one: only one corner on the top row.
    return bottom - top == 1 && y0 + y1 + y2 == top + 2 * bottom;
}

// False when a face that passed the camera tests would draw nothing once projected
// (what Face::draw would find: back-facing on screen, or drawsNothing), for the
// faces of screen tests; true for the others. The corners are projected as the draw
// projects them, on copies: the vertices are not changed.
inline bool screenKeeps(const MeshFaces& m, const Vertex& a, const Vertex& b, const Vertex& c,
                        int32_t any) {
    if (any & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth)) return true;
    const Rasterizer& r = *m.screen;
    Vertex p[3];
    if (!screenprojection::project(r, a.cameraX, a.cameraY, a.cameraZ, p[0], m.focal) ||
        !screenprojection::project(r, b.cameraX, b.cameraY, b.cameraZ, p[1], m.focal) ||
        !screenprojection::project(r, c.cameraX, c.cameraY, c.cameraZ, p[2], m.focal))
        return true;
    const int64_t x0 = p[0].screenX, y0 = p[0].screenY, x1 = p[1].screenX, y1 = p[1].screenY;
    const int64_t x2 = p[2].screenX, y2 = p[2].screenY;
    if (m.screenCull && (x0 - x1) * (y0 - y2) - (y0 - y1) * (x0 - x2) >= 0) return false;
    if (any != 0 && !m.emptyAcross) return true;
    return !drawsNothing(p[0].screenX, p[0].screenY, p[1].screenX, p[1].screenY, p[2].screenX,
                         p[2].screenY, r.width(), r.height());
}

static_assert((-RenderQueue::kFarLimit >> RenderQueue::kBucketShift) < RenderQueue::kBucketCount &&
                  -(RenderQueue::kNearLimit - 1) > 0,
              "a face inside the view files into a bucket without a clamp");

// The face loop of submitMesh, one copy per set of the loop's fixed choices: double-
// sided, every own vertex small, every own vertex inside (outcode 0: a face of them is
// neither rejected nor near, so their outcodes are not read), every corner promised to
// be an own vertex.
// Files a face of fileMeshFaces that passed its tests, with the flags of its outcodes
// (any): enqueueFace without its null tests (the corners are there), filed as fileAt
// files. kFree: own corners inside the view (z within kFarLimit..kNearLimit - 1, flags
// without the nearer or farther bits, so the key needs no clamp; submitMesh marked
// their groups).
// z is the smallest camera z of its corners.
template <bool kFree>
inline __attribute__((always_inline)) void fileFace(const MeshFaces& m, Face& f, int32_t z,
                                                    int32_t any) {
    const uint32_t flags = filedFlags(m, f, any);
    f.flags = flags;
    if (f.filedFrame == m.stamp) return;
    int bucket;
    if (kFree) {
        bucket = (-z) >> RenderQueue::kBucketShift;
    } else {
        bucket = RenderQueue::bucketFor(z == INT32_MIN ? INT32_MAX : -z, flags);
        if (bucket < 0) return;
    }
    f.filedFrame = m.stamp;
    f.next = m.lists[bucket];
    m.lists[bucket] = &f;
    if (!kFree) m.marks[bucket >> RenderQueue::kGroupShift] = 1;
}

template <bool kDoubleSided, bool kAllSmall, bool kInside, bool kOwn>
void fileMeshFaces(const MeshFaces m) {
    auto offset = [&m](const Vertex* v) { return reinterpret_cast<uintptr_t>(v) - m.first; };
    for (int i = 0; i < m.count; ++i) {
        Face& f = m.faces[i];
        const Vertex* a = f.corners[0].vertex;
        const Vertex* b = f.corners[1].vertex;
        const Vertex* c = f.corners[2].vertex;
        // Corners among the mesh's own vertices are there (not null) and were just
        // transformed. One test of the farthest offset (a null corner's is huge).
        const bool mine = kOwn || std::max(std::max(offset(a), offset(b)), offset(c)) < m.size;
        int32_t any = 0;
        if (!kInside || !mine) {
            if (!mine && (!a || !b || !c)) continue;
            const int32_t o0 = a->outcode, o1 = b->outcode, o2 = c->outcode;
            any = o0 | o1 | o2;
            if ((any & VertexOutcode::kOutOfDepth) || (o0 & o1 & o2)) continue;
        }
        if (!kDoubleSided) {
            const bool turned =
                kAllSmall && mine ? windingOf<int64_t>(*a, *b, *c) < 0 : facesEye(*a, *b, *c);
            if (!turned) continue;
        }
        if (m.screen && mine && !screenKeeps(m, *a, *b, *c, any)) {
            // Not filed; its flags are set as for a filed face.
            f.flags = filedFlags(m, f, any);
            continue;
        }
        int32_t z = a->cameraZ < b->cameraZ ? a->cameraZ : b->cameraZ;
        if (c->cameraZ < z) z = c->cameraZ;
        if (kInside && mine) {
            fileFace<true>(m, f, z, any);
        } else {
            fileFace<false>(m, f, z, any);
        }
    }
}

#ifdef __x86_64__
// Eight 32-bit values at byte offsets o from base; with kMasked only in the lanes of the
// mask (0 elsewhere: the others are not read).
template <bool kMasked>
inline __attribute__((always_inline, target("avx2"))) __m256i gatherLanes(const int* base,
                                                                          __m256i o, __m256i mask) {
    if (!kMasked) return _mm256_i32gather_epi32(base, o, 1);
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, o, mask, 1);
}

// The 64-bit products of the signed 32-bit lanes 0, 2, 4, 6 (even) or 1, 3, 5, 7.
inline __attribute__((always_inline, target("avx2"))) __m256i evenProducts(__m256i a, __m256i b) {
    return _mm256_mul_epi32(a, b);
}
inline __attribute__((always_inline, target("avx2"))) __m256i oddProducts(__m256i a, __m256i b) {
    return _mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
}

// The 32-bit lanes of (a b + 0x8000) >> 16, the products of signed 32-bit lanes taken
// in 64 bits (the results fit 32).
inline __attribute__((always_inline, target("avx2"))) __m256i roundedProducts16(__m256i a,
                                                                               __m256i b) {
    const __m256i half = _mm256_set1_epi64x(0x8000);
    const __m256i even = _mm256_srli_epi64(_mm256_add_epi64(evenProducts(a, b), half), 16);
    const __m256i odd = _mm256_slli_epi64(_mm256_add_epi64(oddProducts(a, b), half), 16);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// screenprojection::project's usual case in lanes, for points within the depth range
// and 16 bits: the shift by depth, the reciprocal of depth << shift, k = focal r >> 6
// and the rounded products of k with x << shift and y << shift (64-bit products, each
// below 2^45). Other lanes get some screen position (their table index is clamped).
// What the lanes read of the rasteriser, copied (the vertex stores cannot change it).
struct ProjectionLanes {
    const int32_t* recip22;
    int32_t focal, halfWidth, halfHeight;
    explicit ProjectionLanes(const MeshFaces& m)
        : recip22(m.screen->recip22.get()),
          focal(m.focal),
          halfWidth(m.screen->width() >> 1),
          halfHeight(m.screen->height() >> 1) {}
};

inline __attribute__((always_inline, target("avx2"))) void projectLanes(
    const ProjectionLanes& p, __m256i x, __m256i y, __m256i z, __m256i& sx, __m256i& sy) {
    const __m256i d = _mm256_sub_epi32(_mm256_setzero_si256(), z);
    // 6 below 128 deep, 5 below 256, 4 below 512, else 0 (the far form).
    const __m256i shift = _mm256_sub_epi32(
        _mm256_sub_epi32(
            _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(512), d), _mm256_set1_epi32(4)),
            _mm256_cmpgt_epi32(_mm256_set1_epi32(256), d)),
        _mm256_cmpgt_epi32(_mm256_set1_epi32(128), d));
    const __m256i index = _mm256_min_epu32(_mm256_sllv_epi32(d, shift),
                                           _mm256_set1_epi32(Rasterizer::kRecip22Size - 1));
    const __m256i rd = _mm256_i32gather_epi32(p.recip22, index, 4);
    const __m256i scale =
        _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(p.focal), rd), 6);
    sx = _mm256_add_epi32(_mm256_set1_epi32(p.halfWidth),
                          roundedProducts16(_mm256_sllv_epi32(x, shift), scale));
    sy = _mm256_sub_epi32(_mm256_set1_epi32(p.halfHeight),
                          roundedProducts16(scale, _mm256_sllv_epi32(y, shift)));
}

// screenKeeps for eight faces, a bit a kept face: the corners' screen positions in
// lanes, either the OR of their outcodes (0 with kInside). Lanes whose corners may be
// near or out of depth are kept.
template <bool kInside>
inline __attribute__((always_inline, target("avx2"))) unsigned screenKeepsLanes(
    const MeshFaces& m, const __m256i (&sx)[3], const __m256i (&sy)[3], __m256i either) {
    const Rasterizer& r = *m.screen;
    const __m256i zero = _mm256_setzero_si256();
    __m256i eligible = _mm256_set1_epi32(-1), uncut = eligible;
    if (!kInside) {
        eligible = _mm256_cmpeq_epi32(
            _mm256_and_si256(either,
                             _mm256_set1_epi32(VertexOutcode::kNear | VertexOutcode::kOutOfDepth)),
            zero);
        uncut = m.emptyAcross ? eligible : _mm256_cmpeq_epi32(either, zero);
    }
    __m256i drop = zero;
    if (m.screenCull) {
        // The screen winding, as the draw takes it: (x0 - x1)(y0 - y2) - (y0 - y1)(x0 - x2)
        // in 64 bits; its sign into the dword of its face (set: it faces the eye).
        const __m256i dx01 = _mm256_sub_epi32(sx[0], sx[1]), dy02 = _mm256_sub_epi32(sy[0], sy[2]);
        const __m256i dy01 = _mm256_sub_epi32(sy[0], sy[1]), dx02 = _mm256_sub_epi32(sx[0], sx[2]);
        const __m256i even =
            _mm256_sub_epi64(evenProducts(dx01, dy02), evenProducts(dy01, dx02));
        const __m256i odd = _mm256_sub_epi64(oddProducts(dx01, dy02), oddProducts(dy01, dx02));
        const __m256i facing = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
        drop = _mm256_andnot_si256(_mm256_srai_epi32(facing, 31), eligible);
    }
    const __m256i minX = _mm256_min_epi32(_mm256_min_epi32(sx[0], sx[1]), sx[2]);
    const __m256i maxX = _mm256_max_epi32(_mm256_max_epi32(sx[0], sx[1]), sx[2]);
    const __m256i top = _mm256_min_epi32(_mm256_min_epi32(sy[0], sy[1]), sy[2]);
    const __m256i bottom = _mm256_max_epi32(_mm256_max_epi32(sy[0], sy[1]), sy[2]);
    const __m256i off = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(zero, maxX),
                        _mm256_cmpgt_epi32(minX, _mm256_set1_epi32(r.width() - 1))),
        _mm256_or_si256(_mm256_cmpgt_epi32(top, _mm256_set1_epi32(r.height() - 1)),
                        _mm256_cmpgt_epi32(zero, bottom)));
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(sy[0], sy[1]), sy[2]);
    const __m256i pointed = _mm256_and_si256(
        _mm256_cmpeq_epi32(_mm256_sub_epi32(bottom, top), _mm256_set1_epi32(1)),
        _mm256_cmpeq_epi32(sum, _mm256_add_epi32(top, _mm256_add_epi32(bottom, bottom))));
    const __m256i empty =
        _mm256_or_si256(_mm256_or_si256(off, pointed), _mm256_cmpeq_epi32(top, bottom));
    drop = _mm256_or_si256(drop, _mm256_and_si256(empty, uncut));
    return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(drop))) & 0xFFu;
}

// The vertices of a mesh inside the view projected as the draw projects them (depth
// set: the draw takes their screen positions), eight a step: screen x, y, depth and
// camera x stored together.
__attribute__((target("avx2"))) void projectVerticesAvx2(const ProjectionLanes p,
                                                         Vertex* vertices, int count) {
    for (int i = 0; i < count; i += 8) {
        Vertex* const v = vertices + i;
        const CameraLanes c = cameraLanes(v, count - i);
        const __m256i x = c.x, y = c.y, z = c.z;
        __m256i sx, sy;
        projectLanes(p, x, y, z, sx, sy);
        const __m256i d = _mm256_sub_epi32(_mm256_setzero_si256(), z);
        // Rows (screen x, y, depth, camera x) of points k and k + 4 in the two halves.
        const __m256i t0 = _mm256_unpacklo_epi32(sx, sy), t1 = _mm256_unpackhi_epi32(sx, sy);
        const __m256i t2 = _mm256_unpacklo_epi32(d, x), t3 = _mm256_unpackhi_epi32(d, x);
        const __m256i rows[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                                 _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
        const __m128i row[8] = {
            _mm256_castsi256_si128(rows[0]),       _mm256_castsi256_si128(rows[1]),
            _mm256_castsi256_si128(rows[2]),       _mm256_castsi256_si128(rows[3]),
            _mm256_extracti128_si256(rows[0], 1), _mm256_extracti128_si256(rows[1], 1),
            _mm256_extracti128_si256(rows[2], 1), _mm256_extracti128_si256(rows[3], 1)};
        const int last = count - i < 8 ? count - i : 8;
        if (last == 8) {
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&v[k].screenX), row[k]);
        } else {
            for (int k = 0; k < last; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&v[k].screenX), row[k]);
        }
    }
}

// What every step of fileMeshFaces16 shares.
struct Lanes16 {
    __m256i step, first;
    const int *xs, *ys, *zs, *os, *sxs, *sys;
    uint32_t plainLess;
};

// One step of fileMeshFaces16: faces f[0..7], or with kMasked those of the mask's lanes.
// Double-sided faces take no winding. With kScreen the faces that pass take the screen
// tests (m.screen): those that fail get their flags but are not filed.
template <bool kDoubleSided, bool kInside, bool kMasked, bool kScreen>
inline __attribute__((always_inline, target("avx2"))) void fileEightFaces(const MeshFaces& m,
                                                                          const Lanes16& l, Face* f,
                                                                          __m256i mask) {
    __m256i off[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        // The low half of each corner pointer.
        const __m256i p =
            gatherLanes<kMasked>(reinterpret_cast<const int*>(&f->corners[k].vertex), l.step, mask);
        off[k] = _mm256_sub_epi32(p, l.first);
    }
    const __m256i az = gatherLanes<kMasked>(l.zs, off[0], mask);
    const __m256i bz = gatherLanes<kMasked>(l.zs, off[1], mask);
    const __m256i cz = gatherLanes<kMasked>(l.zs, off[2], mask);
    unsigned pass = 0xFF;
    __m256i xs[3], ys[3];
    if (!kDoubleSided || (kScreen && !kInside)) {
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            xs[k] = gatherLanes<kMasked>(l.xs, off[k], mask);
            ys[k] = gatherLanes<kMasked>(l.ys, off[k], mask);
        }
    }
    if (!kDoubleSided) {
        const __m256i ax = xs[0], ay = ys[0], bx = xs[1], by = ys[1], cx = xs[2], cy = ys[2];
        // b x c in 32 bits, then a . (b x c) in 64, as windingOf.
        const __m256i wx = _mm256_sub_epi32(_mm256_mullo_epi32(by, cz), _mm256_mullo_epi32(bz, cy));
        const __m256i wy = _mm256_sub_epi32(_mm256_mullo_epi32(bz, cx), _mm256_mullo_epi32(bx, cz));
        const __m256i wz = _mm256_sub_epi32(_mm256_mullo_epi32(bx, cy), _mm256_mullo_epi32(by, cx));
        const __m256i even = _mm256_add_epi64(
            _mm256_add_epi64(evenProducts(ax, wx), evenProducts(ay, wy)), evenProducts(az, wz));
        const __m256i odd = _mm256_add_epi64(
            _mm256_add_epi64(oddProducts(ax, wx), oddProducts(ay, wy)), oddProducts(az, wz));
        // Each sum's sign (its top bit) into the dword of its face, then one bit a face.
        const __m256i signs = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
        pass = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(signs)));
    }
    alignas(32) int32_t any[8];
    __m256i either = _mm256_setzero_si256();
    if (!kInside) {
        const __m256i o0 = gatherLanes<kMasked>(l.os, off[0], mask),
                      o1 = gatherLanes<kMasked>(l.os, off[1], mask),
                      o2 = gatherLanes<kMasked>(l.os, off[2], mask);
        either = _mm256_or_si256(_mm256_or_si256(o0, o1), o2);
        const __m256i out =
            _mm256_or_si256(_mm256_and_si256(either, _mm256_set1_epi32(VertexOutcode::kOutOfDepth)),
                            _mm256_and_si256(_mm256_and_si256(o0, o1), o2));
        pass &= static_cast<unsigned>(_mm256_movemask_ps(
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(out, _mm256_setzero_si256()))));
        _mm256_store_si256(reinterpret_cast<__m256i*>(any), either);
    }
    if (kMasked) pass &= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
    if (!pass) return;
    unsigned keep = 0xFF;
    if (kScreen) {
        __m256i sx[3], sy[3];
        if (kInside) {
            // Projected with the mesh (projectVerticesAvx2).
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) {
                sx[k] = gatherLanes<kMasked>(l.sxs, off[k], mask);
                sy[k] = gatherLanes<kMasked>(l.sys, off[k], mask);
            }
        } else {
            const __m256i zs[3] = {az, bz, cz};
            const ProjectionLanes p(m);
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k) projectLanes(p, xs[k], ys[k], zs[k], sx[k], sy[k]);
        }
        keep = screenKeepsLanes<kInside>(m, sx, sy, either);
    }
    const __m256i low = _mm256_min_epi32(_mm256_min_epi32(az, bz), cz);
    if (kInside) {
        // The buckets the faces file into, as fileFace<true> finds them.
        alignas(32) int32_t bucket[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(bucket),
                           _mm256_srai_epi32(_mm256_sub_epi32(_mm256_setzero_si256(), low),
                                             RenderQueue::kBucketShift));
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            if (!(pass & (1u << j))) continue;
            Face& face = f[j];
            face.flags = face.flags & kKeptShadeBits ? m.plainFlags : l.plainLess;
            if (kScreen && !(keep & (1u << j))) continue;
            if (face.filedFrame == m.stamp) continue;
            face.filedFrame = m.stamp;
            // Its corners were projected in place (projectVerticesAvx2) and tested.
            if (kScreen) face.keptFrame = m.stamp;
            face.next = m.lists[bucket[j]];
            m.lists[bucket[j]] = &face;
        }
    } else {
        alignas(32) int32_t z[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(z), low);
        do {
            const int j = __builtin_ctz(pass);
            pass &= pass - 1;
            if (kScreen && !(keep & (1u << j))) {
                f[j].flags = filedFlags(m, f[j], any[j]);
            } else {
                fileFace<false>(m, f[j], z[j], any[j]);
            }
        } while (pass);
    }
}

// fileMeshFaces<false, kAllSmall, kInside, true> for a mesh whose camera coordinates all
// lie within 16 bits (transformMeshLanes' box: each below 2^15 in size), or with
// kDoubleSided fileMeshFaces<true, kAllSmall, kInside, true> for any mesh, eight faces a
// step: their corners and the corners' fields gathered one lane per face, the windings
// and smallest camera z of all eight at once, then the faces that pass filed in their
// order, as one at a time. The winding is windingOf's 64-bit sum, exact: each product
// of two coordinates is below 2^30 and their difference below 2^31 (32-bit lanes), each
// term below 2^47 (64-bit lanes). The last step's lanes past the faces are masked off
// (their fields read as 0: a winding of 0, not filed).
template <bool kDoubleSided, bool kInside, bool kScreen>
__attribute__((target("avx2"))) void fileMeshFaces16(const MeshFaces m) {
    Lanes16 l;
    // The corners' low 32 bits less the first vertex's: the offsets of own corners (the
    // mesh is far smaller than 2^31 bytes).
    l.step = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                _mm256_set1_epi32(static_cast<int>(sizeof(Face))));
    l.first = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(m.first)));
    auto field = [&m](size_t offset) { return reinterpret_cast<const int*>(m.first + offset); };
    l.xs = field(offsetof(Vertex, cameraX));
    l.ys = field(offsetof(Vertex, cameraY));
    l.zs = field(offsetof(Vertex, cameraZ));
    l.os = field(offsetof(Vertex, outcode));
    l.sxs = field(offsetof(Vertex, screenX));
    l.sys = field(offsetof(Vertex, screenY));
    // fileFace's flags without a near corner, for faces without a kept shade bit.
    l.plainLess = m.plainFlags & ~kKeptShadeBits;
    int i = 0;
    for (; i + 8 <= m.count; i += 8)
        fileEightFaces<kDoubleSided, kInside, false, kScreen>(m, l, m.faces + i,
                                                              _mm256_setzero_si256());
    if (i < m.count) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(m.count - i),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        fileEightFaces<kDoubleSided, kInside, true, kScreen>(m, l, m.faces + i, mask);
    }
}
#endif

}  // namespace

void RenderQueue::submitMesh(Vertex* vertices, int count, Face* faces, int faceCount,
                             Rasterizer* rasterizer, int style, bool doubleSided, bool ownCorners) {
    if (style < 0 || style >= kMeshStyleCount || !faces) return;
    // When every camera coordinate of the mesh's own vertices is small, the winding
    // of each face is taken in 64 bits without testing its corners one by one (faces
    // may name other vertices too: those are tested).
    uint32_t bits = 0;
    int32_t outcodes = -1;
    // The farthest and nearest camera z of the vertices, once known.
    int32_t depths[2] = {1, 0};
    // Every camera coordinate of the vertices within 16 bits, once known.
    bool within16 = false;
    if (vertices && count > 0) {
        if (mirroredPlanes(planes)) {
#ifdef __SSE2__
            if (!transformMeshLanes(top(), planes, vertices, count, avx2MeshForms, bits, outcodes,
                                    depths, within16))
#endif
                outcodes = transformMirrored<true>(top(), planes, vertices, count, bits);
        } else {
            outcodes = transformPoints(vertices, count);
            for (int i = 0; i < count; ++i) {
                const Vertex& v = vertices[i];
                bits |= smallBits(v.cameraX) | smallBits(v.cameraY) | smallBits(v.cameraZ);
            }
        }
    }
    const bool allSmall = vertices && bits < 2 * kSmall;
    MeshFaces m;
    m.faces = faces;
    m.count = faceCount;
    m.first = reinterpret_cast<uintptr_t>(vertices);
    m.size = sizeof(Vertex) * static_cast<uintptr_t>(count > 0 ? count : 0);
    m.nearFlags = meshFaceStyles[style].nearFlags;
    m.plainFlags = meshFaceStyles[style].flags;
    m.stamp = frame;
    m.lists = buckets;
    m.marks = groups;
    // The promise means nothing without the vertices it is about.
    const bool own = ownCorners && vertices && count > 0;
    // Faces that would draw nothing are not filed, where their corners project in the
    // usual case (own corners within 16 bits) and every path of the plain flags rejects
    // such a face before it cuts it (no near clipping of faces wholly beyond the near
    // limit).
    m.screen = screenDrops && rasterizer && within16 && own && focal >= 0 && focal < 32768 &&
                       !(m.plainFlags & FaceFlag::kNearClip)
                   ? rasterizer
                   : nullptr;
    m.focal = focal;
    m.screenCull = (m.plainFlags & FaceFlag::kCullBack) != 0;
    m.emptyAcross = !(m.plainFlags & FaceFlag::kPerspective);
    static void (*const kFilers[16])(MeshFaces) = {
        fileMeshFaces<false, false, false, false>, fileMeshFaces<false, false, true, false>,
        fileMeshFaces<false, true, false, false>,  fileMeshFaces<false, true, true, false>,
        fileMeshFaces<true, false, false, false>,  fileMeshFaces<true, false, true, false>,
        fileMeshFaces<true, true, false, false>,   fileMeshFaces<true, true, true, false>,
        fileMeshFaces<false, false, false, true>,  fileMeshFaces<false, false, true, true>,
        fileMeshFaces<false, true, false, true>,   fileMeshFaces<false, true, true, true>,
        fileMeshFaces<true, false, false, true>,   fileMeshFaces<true, false, true, true>,
        fileMeshFaces<true, true, false, true>,    fileMeshFaces<true, true, true, true>,
    };
    // The inside form files by the plain bucket rule (no style has the nearer or farther bits).
    const bool inside = outcodes == 0 && !(m.plainFlags & (FaceFlag::kNearer | FaceFlag::kFarther));
    if (inside) {
        // Faces of own corners file into buckets of these depths: their groups are
        // marked here, once, not by each face.
        if (depths[0] > depths[1]) {
            depths[0] = depths[1] = vertices[0].cameraZ;
            for (int i = 1; i < count; ++i) {
                depths[0] = std::min(depths[0], vertices[i].cameraZ);
                depths[1] = std::max(depths[1], vertices[i].cameraZ);
            }
        }
        const int from = (-depths[1]) >> (kBucketShift + kGroupShift);
        const int to = (-depths[0]) >> (kBucketShift + kGroupShift);
        for (int g = from; g <= to; ++g) groups[g] = 1;
    }
#ifdef __x86_64__
    if (m.screen && inside && avx2MeshForms) projectVerticesAvx2(ProjectionLanes(m), vertices, count);
    if (within16 && own && !doubleSided && avx2MeshForms) {
        static void (*const kLanes[4])(MeshFaces) = {
            fileMeshFaces16<false, false, false>, fileMeshFaces16<false, true, false>,
            fileMeshFaces16<false, false, true>, fileMeshFaces16<false, true, true>};
        kLanes[2 * (m.screen != nullptr) + inside](m);
        return;
    }
    // Double-sided faces need no winding, so no bound on the coordinates (but the
    // screen tests need them within 16 bits: m.screen).
    if (own && doubleSided && avx2MeshForms) {
        static void (*const kLanes[4])(MeshFaces) = {
            fileMeshFaces16<true, false, false>, fileMeshFaces16<true, true, false>,
            fileMeshFaces16<true, false, true>, fileMeshFaces16<true, true, true>};
        kLanes[2 * (m.screen != nullptr) + inside](m);
        return;
    }
#endif
    kFilers[8 * own + 4 * doubleSided + 2 * allSmall + inside](m);
}

bool RenderQueue::enqueue(Drawable* d) {
    if (!d || d->filedFrame == frame) return false;
    return fileAt(*d, bucketFor(d->sortKey(), d->flags));
}

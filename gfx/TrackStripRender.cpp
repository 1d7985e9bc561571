// The road of one frame: the window of cross-sections around the camera becomes
// ground strips, wall panels, cover quads and roadside sprites, filed straight
// into the depth buckets from the queue's own pools (nothing is allocated).
// The three farthest pairs are flat and tinted toward the fog, the five nearest
// perspective-correct, the rest affine.
#include <algorithm>
#include <cstring>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/ScreenProjection.h"
#include "gfx/Texture.h"
#include "gfx/TrackStrip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kFirstFaces =
    RenderQueue::kStripFaceCount / 2;  // first faces of quads; then the second
constexpr int kFarPairs = 3;
// The largest window's quads and sprites fit the pools, so the pass never checks them.
static_assert((kStripSections - 1) * (kSectionStrips + kWallSlots + 1) <= kFirstFaces,
              "a half of the face pool holds a face of every quad of the largest window");
static_assert((kStripSections - 1) * 2 * kRoadsideSlots <= RenderQueue::kStripBillboardCount,
              "the billboard pool holds every roadside sprite of the largest window");
constexpr int kNearPairs = 5;
constexpr int32_t kSpriteNearZ = -65;
constexpr int32_t kSpriteFarZ = -32767;
constexpr int32_t kBillboardSize = 256;

constexpr uint32_t kFarStrip = FaceFlag::kFarther | FaceFlag::kFlat;
constexpr uint32_t kNearStrip = FaceFlag::kFarther | FaceFlag::kPerspective;
constexpr uint32_t kNearEdgeStrip = FaceFlag::kPerspective;
constexpr uint32_t kMiddleStrip = FaceFlag::kFarther;
constexpr uint32_t kWall = FaceFlag::kNearer;

// The low 32 bits of a 64-bit sum of products, as Matrix34 keeps them.
int32_t low32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

bool usable(const Texture* t) {
    // The sides tested together: one branch fewer on the look data's path.
    return t && t->pixels && ((t->width > 0) & (t->height > 0));
}

// The first texel mixed toward the fog, q of 4 parts fog: (q fog + (4 - q) texel) / 4
// per channel, the three channels at once in 10-bit fields (blue, green, red from
// bit 0, 10, 20; no field passes 252). add holds q x the fog's channels so placed.
__attribute__((always_inline)) inline uint16_t fogged(uint16_t texel, uint32_t add,
                                                      uint32_t scale) {
    const uint32_t t = texel;
    const uint32_t s = ((t & 0x1F) | ((t & 0x7E0) << 5) | ((t & 0xF800) << 9)) * scale + add;
    const uint32_t u = s >> 2;
    return static_cast<uint16_t>((u & 0x1F) | ((u >> 5) & 0x7E0) | ((u >> 9) & 0xF800));
}

// The fog's channels (5, 6 and 5 bits) q times in fogged's fields.
inline uint32_t fogAdd(const uint8_t fog[3], uint32_t q) {
    const uint32_t r = fog[0] >> 3, g = fog[1] >> 2, b = fog[2] >> 3;
    return q * b | (q * g) << 10 | (q * r) << 20;
}

// The view transform of transformPoints, kept here in pieces so the pass can
// transform straight from the sections and make each wall top from its base's
// sums of products (the same sums a transform of the top would form).
struct ViewTransform {
    explicit ViewTransform(const RenderQueue& q) {
        const Matrix34& m = q.top();
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c) r[row][c] = m.r[row][c];
        tx = m.tx, ty = m.ty, tz = m.tz;
        using RQ = RenderQueue;
        const int32_t(&p)[4][3] = q.planes;
        // The planes setFocalLength makes mirror each other: below and above share
        // their products, so do left and right.
        mirrored = p[RQ::kBottom][1] == -p[RQ::kTop][1] && p[RQ::kBottom][2] == p[RQ::kTop][2] &&
                   p[RQ::kLeft][0] == -p[RQ::kRight][0] && p[RQ::kLeft][2] == p[RQ::kRight][2];
        ny = p[RQ::kTop][1], nyz = p[RQ::kTop][2], nx = p[RQ::kRight][0], nxz = p[RQ::kRight][2];
    }

    int64_t r[3][3];
    int32_t tx, ty, tz;
    bool mirrored;
    int64_t ny, nyz, nx, nxz;

    static int32_t narrow(int64_t s) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s >> kUnitShift)));
    }

    // Camera coordinates, depth and outcode from the sums of column 0, 1 and 2, for
    // mirrored planes; a point out of the depth range keeps its old camera x and y.
    __attribute__((always_inline)) int32_t finish(Vertex& v, int64_t sx, int64_t sy,
                                                  int64_t sz) const {
        using RQ = RenderQueue;
        const int32_t z = wrapAdd(tz, narrow(sz));
        v.cameraZ = z;
        v.depth = 0;
        if (static_cast<uint32_t>(z) - static_cast<uint32_t>(RQ::kFarLimit) >
            static_cast<uint32_t>(RQ::kBehindLimit - RQ::kFarLimit)) {
            v.outcode = VertexOutcode::kOutOfDepth;
            return VertexOutcode::kOutOfDepth;
        }
        const int32_t x = wrapAdd(tx, narrow(sx));
        const int32_t y = wrapAdd(ty, narrow(sy));
        v.cameraX = x;
        v.cameraY = y;
        // Each side test as the sign of slack - distance: 1 when the distance exceeds
        // it (below, above, left, right).
        const int64_t yn = y * ny, xn = x * nx;
        const int64_t ay = RQ::kPlaneSlack - z * nyz, ax = RQ::kPlaneSlack - z * nxz;
        auto sign = [](int64_t d) { return static_cast<int32_t>(static_cast<uint64_t>(d) >> 63); };
        // The bits are 0 or 1: the sums are address arithmetic (lea), not shifts and ORs.
        const int32_t o =
            sign(ay + yn) + 2 * sign(ay - yn) + 4 * sign(ax + xn) + 8 * sign(ax - xn) +
            16 * static_cast<int32_t>(static_cast<uint32_t>(RQ::kNearLimit - 1 - z) >> 31);
        v.outcode = o;
        return o;
    }
};

// The strips' part of a look: the usable textures (null otherwise) and their
// texture coordinate extents. Not initialised: an extent is only read with its
// texture.
struct StripLook {
    Texture* strip[kSectionStrips];
    // u on the pair's first and second section: 0 and r (w - 1) x 16 along the road,
    // the other way round on a reversed layout
    int32_t stripU0[kSectionStrips];
    int32_t stripU1[kSectionStrips];
    int32_t stripV1[kSectionStrips];  // (h - 1) x 16 across
};

// What the pass needs of a look, worked out once for each run of pairs that share
// it: the usable textures (null otherwise) and their texture coordinate extents.
struct LookData {
    // Not initialised: fill sets every texture and flag, and an extent is only read
    // with its texture.
    int32_t type;
    // Made when a pair of the look first files strips (null until then); looks with
    // the same strip textures and indices share one.
    const StripLook* strips;
    Texture* wall[kWallSlots];
    int32_t wallU1[kWallSlots];
    int32_t wallV1[kWallSlots];
    int32_t wallHeight[kWallSlots];
    Texture* cover;
    int32_t coverU1, coverV1;
    bool billboard[kRoadsideSlots];
    bool stretched[kRoadsideSlots];
};

// What every face of one pair shares.
struct PairFlags {
    bool far, near;
    // No corner of the pair's ground is near or out of depth: its strips and cover
    // skip those tests.
    bool clean;
    // The far pairs' fog: fogged's add and the texel's scale (4 - parts of fog).
    uint32_t fogAdd, fogScale;
};

// The two triangles of each strip of a clean pair, worked out four strips at a
// time: strip a's first face (a, a + 1 on the near section, a on the far one) and
// second face (a + 1 near, a + 1 and a far) go in bucket first[a] and second[a];
// bit a of `seen` says the first passes the filing rule and fits the buckets, bit
// 8 + a the second.
struct StripKeys {
    alignas(16) int32_t first[kSectionStrips];
    alignas(16) int32_t second[kSectionStrips];
    uint32_t seen;
};

#if defined(__SSE2__)
inline __m128i min32(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}
#endif

// zp, op: camera z and outcodes of the pair's first section by point; zq, oq of its
// second. Every corner of a clean pair is in depth and not near, so a key (minus the
// smallest z) is at least 64 and no bucket needs raising to 0; the strips' bias is
// the farther flag's but for the near pairs' edge strips, which have none.
inline void stripKeys(const int32_t* zp, const int32_t* zq, const int32_t* op, const int32_t* oq,
                      bool nearPair, StripKeys& k) {
    constexpr int32_t bias = RenderQueue::kBucketBias;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i last = _mm_set1_epi32(RenderQueue::kBucketCount - 1);
    uint32_t seen = 0;
    for (int h = 0; h < 2; ++h) {
        const int a = 4 * h;
        const __m128i edge =
            nearPair ? (h ? _mm_set_epi32(0, bias, bias, bias) : _mm_set_epi32(bias, bias, bias, 0))
                     : _mm_set1_epi32(bias);
        const __m128i zpa = _mm_load_si128(reinterpret_cast<const __m128i*>(zp + a));
        const __m128i zpb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp + a + 1));
        const __m128i zqa = _mm_load_si128(reinterpret_cast<const __m128i*>(zq + a));
        const __m128i zqb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zq + a + 1));
        const __m128i shared = min32(zpb, zqa);
        const __m128i b1 = _mm_add_epi32(
            _mm_srai_epi32(_mm_sub_epi32(zero, min32(shared, zpa)), RenderQueue::kBucketShift),
            edge);
        const __m128i b2 = _mm_add_epi32(
            _mm_srai_epi32(_mm_sub_epi32(zero, min32(shared, zqb)), RenderQueue::kBucketShift),
            edge);
        _mm_store_si128(reinterpret_cast<__m128i*>(k.first + a), b1);
        _mm_store_si128(reinterpret_cast<__m128i*>(k.second + a), b2);
        const __m128i opb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(op + a + 1));
        const __m128i oqa = _mm_load_si128(reinterpret_cast<const __m128i*>(oq + a));
        const __m128i both = _mm_and_si128(opb, oqa);
        const __m128i o1 =
            _mm_and_si128(both, _mm_load_si128(reinterpret_cast<const __m128i*>(op + a)));
        const __m128i o2 =
            _mm_and_si128(both, _mm_loadu_si128(reinterpret_cast<const __m128i*>(oq + a + 1)));
        // Seen: no outcode bit shared and the bucket within the last one.
        const __m128i s1 = _mm_or_si128(o1, _mm_cmpgt_epi32(b1, last));
        const __m128i s2 = _mm_or_si128(o2, _mm_cmpgt_epi32(b2, last));
        const uint32_t m1 =
            static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(s1, zero))));
        const uint32_t m2 =
            static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(s2, zero))));
        seen |= (m1 << a) | (m2 << (8 + a));
    }
    k.seen = seen;
#else
    auto min3 = [](int32_t x, int32_t y, int32_t z) {
        const int32_t m = x < y ? x : y;
        return m < z ? m : z;
    };
    uint32_t seen = 0;
    for (int a = 0; a < kSectionStrips; ++a) {
        const int32_t edge = nearPair && (a == 0 || a == 7) ? 0 : bias;
        k.first[a] = (-min3(zp[a], zp[a + 1], zq[a]) >> RenderQueue::kBucketShift) + edge;
        k.second[a] = (-min3(zp[a + 1], zq[a + 1], zq[a]) >> RenderQueue::kBucketShift) + edge;
        if (!(op[a] & op[a + 1] & oq[a]) && k.first[a] < RenderQueue::kBucketCount) seen |= 1u << a;
        if (!(op[a + 1] & oq[a + 1] & oq[a]) && k.second[a] < RenderQueue::kBucketCount)
            seen |= 1u << (8 + a);
    }
    k.seen = seen;
#endif
}

struct StripPass {
    StripPass(RenderQueue& q, const TrackStripView& t, Rasterizer& r, bool b)
        : queue(q), track(t), rasterizer(r), view(q), backward(b) {
        std::memset(lookSlot, -1, sizeof lookSlot);
    }

    RenderQueue& queue;
    const TrackStripView& track;
    Rasterizer& rasterizer;
    const ViewTransform view;
    const bool backward;
    // What topsKeep needs of the view: the y row's reach into camera x and z, and the
    // side planes' sizes.
    const int64_t topReachX = view.r[1][0] < 0 ? -view.r[1][0] : view.r[1][0];
    const int64_t topReachZ = view.r[1][2] < 0 ? -view.r[1][2] : view.r[1][2];
    const int64_t planeX = view.nx < 0 ? -view.nx : view.nx;
    const int64_t planeXZ = view.nxz < 0 ? -view.nxz : view.nxz;
    Face* const faces = queue.facePool.get();
    Vertex* const block = queue.vertexBlock.get();
    const uint32_t frame = queue.frame;
    // The next free face of each half of the pool.
    Face* firstFree = faces;
    Face* secondFree = faces + kFirstFaces;
    int tops = 0;
    int sprites = 0;
    // A sprite's projection (its screen position and depth; a local would be cleared
    // for every sprite).
    Vertex spriteAt;

    static constexpr int kWallPoint[kWallSlots] = {8, 7, 1, 0};
    // The sums of products of each section's wall points (by slot), for the tops.
    int64_t wallSums[kStripSections][kWallSlots][3];
    // The AND and the OR of each section's outcodes.
    int32_t sectionAll[kStripSections];
    int32_t sectionAny[kStripSections];
    // Each section's camera z and outcodes by point, in rows of 12 so that four
    // strips' corners load as one vector (the last three of a row are not read).
    alignas(16) int32_t sectionZ[kStripSections][12];
    alignas(16) int32_t sectionCode[kStripSections][12];
    // The top of slot w the pair walked next can share: its section (-1 none),
    // height and vertex. Neighbouring panels of one height share the top between
    // them.
    int32_t shareSection[kWallSlots] = {-1, -1, -1, -1};
    int32_t shareHeight[kWallSlots] = {};
    Vertex* shareTop[kWallSlots] = {};
    // The look data of the pairs walked so far, made once for each look (by its
    // slot in lookSlot, -1 until made; looks past the table once per run of pairs).
    static constexpr int kLookTable = 128;
    LookData looks[kStripSections];
    int lookCount = 0;
    int8_t lookSlot[kLookTable];
    // The strips' parts made so far (at most one a look) and the look the last was
    // made from.
    StripLook stripLooks[kStripSections];
    int stripLookCount = 0;
    const SegmentType* stripSource = nullptr;

    // The window's points transformed into the strip vertices (their camera side: the
    // tops and sprites take the sections' own points and the sums).
    KORVANE_NO_SLP_VECTORIZE void transformSections(Vertex* v, int sections, int32_t first) {
        const int32_t n = track.segmentCount;
        if (!view.mirrored) {
            // Planes set by hand: the queue's own transform (the tops take it too).
            for (int i = 0; i < sections; ++i) {
                const TrackSegment& s = track.segments[(first + i) % n];
                for (int p = 0; p < kSectionPoints; ++p) {
                    Vertex& x = v[i * kSectionPoints + p];
                    x.objectX = s.points[p].x;
                    x.objectY = s.points[p].y;
                    x.objectZ = s.points[p].z;
                }
                for (int w = 0; w < kWallSlots; ++w) {
                    const int64_t x = s.points[kWallPoint[w]].x, y = s.points[kWallPoint[w]].y,
                                  z = s.points[kWallPoint[w]].z;
                    for (int c = 0; c < 3; ++c)
                        wallSums[i][w][c] = x * view.r[0][c] + y * view.r[1][c] + z * view.r[2][c];
                }
            }
            queue.transformPoints(v, sections * kSectionPoints);
            for (int i = 0; i < sections; ++i) {
                int32_t all = ~0, any = 0;
                for (int p = 0; p < kSectionPoints; ++p) {
                    all &= v[i * kSectionPoints + p].outcode;
                    any |= v[i * kSectionPoints + p].outcode;
                    sectionZ[i][p] = v[i * kSectionPoints + p].cameraZ;
                    sectionCode[i][p] = v[i * kSectionPoints + p].outcode;
                }
                sectionAll[i] = all;
                sectionAny[i] = any;
            }
            return;
        }
#if defined(__x86_64__)
        if (queue.avx2MeshForms) {
            transformSectionsAvx2(v, sections, first);
            return;
        }
#endif
        for (int i = 0, at = first; i < sections; ++i, at = at + 1 == n ? 0 : at + 1) {
            const Vec3* points = track.segments[at].points;
            Vertex* out = &v[i * kSectionPoints];
            int32_t all = ~0, any = 0;
#pragma GCC unroll 9
            for (int p = 0; p < kSectionPoints; ++p) point(points, out, i, p, all, any);
            sectionAll[i] = all;
            sectionAny[i] = any;
        }
    }

    // Point p of section i (the mirrored planes' form): its vertex, its camera z and
    // outcode in the section's rows, its sums for a wall slot standing on it.
    __attribute__((always_inline)) void point(const Vec3* points, Vertex* out, int i, int p,
                                              int32_t& all, int32_t& any) {
        const int64_t(&r)[3][3] = view.r;
        const int64_t x = points[p].x, y = points[p].y, z = points[p].z;
        Vertex& o = out[p];
        const int64_t sx = x * r[0][0] + y * r[1][0] + z * r[2][0];
        const int64_t sy = x * r[0][1] + y * r[1][1] + z * r[2][1];
        const int64_t sz = x * r[0][2] + y * r[1][2] + z * r[2][2];
        const int32_t code = view.finish(o, sx, sy, sz);
        sectionZ[i][p] = o.cameraZ;
        sectionCode[i][p] = code;
        all &= code;
        any |= code;
        const int w = p == 8 ? 0 : p == 7 ? 1 : p == 1 ? 2 : p == 0 ? 3 : -1;
        if (w >= 0) {
            wallSums[i][w][0] = sx;
            wallSums[i][w][1] = sy;
            wallSums[i][w][2] = sz;
        }
    }

#if defined(__x86_64__)
    // The mirrored form with points 0..3 and 4..7 of a section four at a time in 64-bit
    // lanes (each coordinate in a lane's low half, as the signed 32-bit products read
    // it): the same 64-bit sums, camera coordinates, plane sums and signs, so the same
    // stores. Point 8, and four points of which one is out of depth (its camera x and y
    // stay as they were), go one at a time.
    __attribute__((target("avx2"))) void transformSectionsAvx2(Vertex* v, int sections,
                                                               int32_t first) {
        using RQ = RenderQueue;
        const int32_t n = track.segmentCount;
        const int64_t(&r)[3][3] = view.r;
        const __m256i r00 = _mm256_set1_epi64x(r[0][0]), r10 = _mm256_set1_epi64x(r[1][0]),
                      r20 = _mm256_set1_epi64x(r[2][0]), r01 = _mm256_set1_epi64x(r[0][1]),
                      r11 = _mm256_set1_epi64x(r[1][1]), r21 = _mm256_set1_epi64x(r[2][1]),
                      r02 = _mm256_set1_epi64x(r[0][2]), r12 = _mm256_set1_epi64x(r[1][2]),
                      r22 = _mm256_set1_epi64x(r[2][2]);
        const __m256i tx = _mm256_set1_epi64x(view.tx), ty = _mm256_set1_epi64x(view.ty),
                      tz = _mm256_set1_epi64x(view.tz);
        const __m256i ny = _mm256_set1_epi64x(view.ny), nyz = _mm256_set1_epi64x(view.nyz);
        const __m256i nx = _mm256_set1_epi64x(view.nx), nxz = _mm256_set1_epi64x(view.nxz);
        const __m256i slack = _mm256_set1_epi64x(RQ::kPlaneSlack);
        const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        const __m128i behind = _mm_set1_epi32(RQ::kBehindLimit);
        const __m128i far = _mm_set1_epi32(RQ::kFarLimit);
        const __m128i nearEdge = _mm_set1_epi32(RQ::kNearLimit - 1);
        const __m128i nearBit = _mm_set1_epi32(VertexOutcode::kNear);
        // Byte offsets of four points' coordinates: 8 bytes read from each, the
        // coordinate in the low half (a z with the next point's x: within the section).
        const __m128i step = _mm_setr_epi32(0, 12, 24, 36);
        static_assert(sizeof(Vec3) == 12, "points 12 bytes apart");
        for (int i = 0, at = first; i < sections; ++i, at = at + 1 == n ? 0 : at + 1) {
            const Vec3* points = track.segments[at].points;
            Vertex* out = &v[i * kSectionPoints];
            int32_t all = ~0, any = 0;
            __m128i all4 = _mm_set1_epi32(-1), any4 = _mm_setzero_si128();
#pragma GCC unroll 2
            for (int g = 0; g < 8; g += 4) {
                auto coordinate = [&](const int32_t* c) {
                    return reinterpret_cast<const long long*>(c);
                };
                const __m256i X = _mm256_i32gather_epi64(coordinate(&points[g].x), step, 1);
                const __m256i Y = _mm256_i32gather_epi64(coordinate(&points[g].y), step, 1);
                const __m256i Z = _mm256_i32gather_epi64(coordinate(&points[g].z), step, 1);
                const __m256i sx = _mm256_add_epi64(
                    _mm256_add_epi64(_mm256_mul_epi32(X, r00), _mm256_mul_epi32(Y, r10)),
                    _mm256_mul_epi32(Z, r20));
                const __m256i sy = _mm256_add_epi64(
                    _mm256_add_epi64(_mm256_mul_epi32(X, r01), _mm256_mul_epi32(Y, r11)),
                    _mm256_mul_epi32(Z, r21));
                const __m256i sz = _mm256_add_epi64(
                    _mm256_add_epi64(_mm256_mul_epi32(X, r02), _mm256_mul_epi32(Y, r12)),
                    _mm256_mul_epi32(Z, r22));
                // The low halves of (sum >> 14) + t, as narrow and wrapAdd give them.
                const __m256i cz = _mm256_add_epi32(_mm256_srli_epi64(sz, kUnitShift), tz);
                const __m128i z4 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(cz, lows));
                const __m128i out4 =
                    _mm_or_si128(_mm_cmpgt_epi32(z4, behind), _mm_cmpgt_epi32(far, z4));
                if (_mm_movemask_epi8(out4)) {
                    for (int p = g; p < g + 4; ++p) point(points, out, i, p, all, any);
                    continue;
                }
                const __m256i cx = _mm256_add_epi32(_mm256_srli_epi64(sx, kUnitShift), tx);
                const __m256i cy = _mm256_add_epi32(_mm256_srli_epi64(sy, kUnitShift), ty);
                // finish's side tests: the signs of slack - z n -/+ (x or y) n.
                const __m256i yn = _mm256_mul_epi32(cy, ny), xn = _mm256_mul_epi32(cx, nx);
                const __m256i ay = _mm256_sub_epi64(slack, _mm256_mul_epi32(cz, nyz));
                const __m256i ax = _mm256_sub_epi64(slack, _mm256_mul_epi32(cz, nxz));
                const __m256i sides = _mm256_or_si256(
                    _mm256_or_si256(
                        _mm256_srli_epi64(_mm256_add_epi64(ay, yn), 63),
                        _mm256_slli_epi64(_mm256_srli_epi64(_mm256_sub_epi64(ay, yn), 63), 1)),
                    _mm256_or_si256(
                        _mm256_slli_epi64(_mm256_srli_epi64(_mm256_add_epi64(ax, xn), 63), 2),
                        _mm256_slli_epi64(_mm256_srli_epi64(_mm256_sub_epi64(ax, xn), 63), 3)));
                const __m128i code4 =
                    _mm_or_si128(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(sides, lows)),
                                 _mm_and_si128(_mm_cmpgt_epi32(z4, nearEdge), nearBit));
                _mm_store_si128(reinterpret_cast<__m128i*>(&sectionZ[i][g]), z4);
                _mm_store_si128(reinterpret_cast<__m128i*>(&sectionCode[i][g]), code4);
                all4 = _mm_and_si128(all4, code4);
                any4 = _mm_or_si128(any4, code4);
                // Depth 0 and camera x, y, z of each point in one store.
                const __m128i x4 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(cx, lows));
                const __m128i y4 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(cy, lows));
                const __m128i zero = _mm_setzero_si128();
                const __m128i x01 = _mm_unpacklo_epi32(zero, x4),
                              x23 = _mm_unpackhi_epi32(zero, x4);
                const __m128i yz01 = _mm_unpacklo_epi32(y4, z4), yz23 = _mm_unpackhi_epi32(y4, z4);
                Vertex* o = &out[g];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[0].depth),
                                 _mm_unpacklo_epi64(x01, yz01));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[1].depth),
                                 _mm_unpackhi_epi64(x01, yz01));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[2].depth),
                                 _mm_unpacklo_epi64(x23, yz23));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[3].depth),
                                 _mm_unpackhi_epi64(x23, yz23));
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) o[k].outcode = sectionCode[i][g + k];
                // The wall slots on points 0, 1 (slots 3, 2: lanes 0 and 1) and 7 (slot 1:
                // lane 3).
                const __m256i lanes[3] = {sx, sy, sz};
                for (int c = 0; c < 3; ++c) {
                    if (g == 0) {
                        const __m128i low = _mm256_castsi256_si128(lanes[c]);
                        wallSums[i][3][c] = _mm_cvtsi128_si64(low);
                        wallSums[i][2][c] = _mm_extract_epi64(low, 1);
                    } else {
                        wallSums[i][1][c] = _mm256_extract_epi64(lanes[c], 3);
                    }
                }
            }
            point(points, out, i, 8, all, any);
            const __m128i a2 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, 0x4E));
            const __m128i o2 = _mm_or_si128(any4, _mm_shuffle_epi32(any4, 0x4E));
            sectionAll[i] = all & _mm_cvtsi128_si32(_mm_and_si128(a2, _mm_shuffle_epi32(a2, 0xB1)));
            sectionAny[i] = any | _mm_cvtsi128_si32(_mm_or_si128(o2, _mm_shuffle_epi32(o2, 0xB1)));
        }
    }
#endif

    // Whether two looks have the same strip textures and indices: within a pass their
    // strips' parts are then the same.
    static bool sameStrips(const SegmentType& a, const SegmentType& b) {
        static_assert(sizeof a.stripTextures == 64 && sizeof a.stripTextureIndex == 8, "");
#if defined(__SSE2__)
        auto at = [](const void* p, int i) {
            return _mm_loadu_si128(static_cast<const __m128i*>(p) + i);
        };
        const __m128i e = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(at(a.stripTextures, 0), at(b.stripTextures, 0)),
                          _mm_cmpeq_epi8(at(a.stripTextures, 1), at(b.stripTextures, 1))),
            _mm_and_si128(_mm_cmpeq_epi8(at(a.stripTextures, 2), at(b.stripTextures, 2)),
                          _mm_cmpeq_epi8(at(a.stripTextures, 3), at(b.stripTextures, 3))));
        uint64_t ia, ib;
        std::memcpy(&ia, a.stripTextureIndex, 8);
        std::memcpy(&ib, b.stripTextureIndex, 8);
        return _mm_movemask_epi8(e) == 0xffff && ia == ib;
#else
        for (int k = 0; k < kSectionStrips; ++k) {
            if (a.stripTextures[k] != b.stripTextures[k] ||
                a.stripTextureIndex[k] != b.stripTextureIndex[k]) {
                return false;
            }
        }
        return true;
#endif
    }

    const StripLook* stripsOf(const SegmentType& look) {
        if (stripLookCount && sameStrips(*stripSource, look))
            return &stripLooks[stripLookCount - 1];
        stripSource = &look;
        StripLook& data = stripLooks[stripLookCount++];
        // In locals: the look data's stores could otherwise be the view's fields.
        const bool reversed = track.reversedLayout;
        const uint8_t* const repeat = track.stripUvRepeat;
        for (int k = 0; k < kSectionStrips; ++k) {
            Texture* t = look.stripTextures[k];
            data.strip[k] = usable(t) ? t : nullptr;
            if (!data.strip[k]) continue;
            const uint8_t index = look.stripTextureIndex[k];
            const int32_t u =
                (index < kStripUvRepeatCount ? repeat[index] : 0) * (t->width - 1) * 16;
            data.stripU0[k] = reversed ? u : 0;
            data.stripU1[k] = reversed ? 0 : u;
            data.stripV1[k] = (t->height - 1) * 16;
        }
        return &data;
    }

    LookData& lookFor(int32_t type, const SegmentType& look) {
        if (type < kLookTable) {
            if (lookSlot[type] >= 0) return looks[lookSlot[type]];
            lookSlot[type] = static_cast<int8_t>(lookCount);
        } else if (lookCount && looks[lookCount - 1].type == type) {
            return looks[lookCount - 1];
        }
        LookData& data = looks[lookCount++];
        data.type = type;
        data.strips = nullptr;
        const uint8_t* const repeat = track.stripUvRepeat;
        auto repeatOf = [repeat](uint8_t index) {
            return index < kStripUvRepeatCount ? repeat[index] : 0;
        };
        for (int w = 0; w < kWallSlots; ++w) {
            Texture* t = look.wallTextures[w];
            data.wall[w] = usable(t) ? t : nullptr;
            if (!data.wall[w]) continue;
            data.wallU1[w] = repeatOf(look.wallTextureIndex[w]) * (t->width - 1) * 16;
            data.wallV1[w] = (t->height - 1) * 16;
            data.wallHeight[w] = look.wallHeights[w];
        }
        Texture* c = look.coverTexture;
        data.cover = usable(c) ? c : nullptr;
        if (data.cover) data.coverU1 = (c->width - 1) * 16, data.coverV1 = (c->height - 1) * 16;
        for (int k = 0; k < kRoadsideSlots; ++k) {
            data.billboard[k] = usable(look.billboardTextures[k]);
            data.stretched[k] = usable(look.stretchedTextures[k]);
        }
        return data;
    }

    static bool farPair(int k, int sections) {
        return k >= sections - 1 - kFarPairs;
    }

    // Whether the tops h above two bases (in depth) both keep one of the bits `both`
    // (side or near) of the bases' outcodes. A top's sums are its base's plus h times
    // the matrix's y row, so its camera x and z lie within dx and dz of the base's (the
    // narrowing adds at most 1); a bit a base has with that margin to spare is the
    // top's too, as long as the top stays in depth and no coordinate wraps.
    bool topsKeep(const Vertex& a, const Vertex& b, int32_t both, int32_t h) const {
        using RQ = RenderQueue;
        const int64_t ah = h < 0 ? -int64_t{h} : int64_t{h};
        const int64_t dx = ((ah * topReachX) >> kUnitShift) + 1;
        const int64_t dz = ((ah * topReachZ) >> kUnitShift) + 1;
        constexpr int64_t kMaxSpread = int64_t{1} << 20, kMaxX = int64_t{1} << 30;
        if (dx > kMaxSpread || dz > kMaxSpread) return false;
        const int64_t xa = a.cameraX, za = a.cameraZ, xb = b.cameraX, zb = b.cameraZ;
        auto fits = [dz](int64_t x, int64_t z) {
            return x <= kMaxX && x >= -kMaxX && z - dz >= RQ::kFarLimit &&
                   z + dz <= RQ::kBehindLimit;
        };
        if (!fits(xa, za) || !fits(xb, zb)) return false;
        // Only the bits the bases share are tested, the near one (z alone) first.
        if ((both & VertexOutcode::kNear) && za - dz > RQ::kNearLimit - 1 &&
            zb - dz > RQ::kNearLimit - 1) {
            return true;
        }
        const int64_t slack = RQ::kPlaneSlack + dz * planeXZ + dx * planeX;
        const int64_t aa = slack - za * view.nxz, ab = slack - zb * view.nxz;
        const int64_t na = xa * view.nx, nb = xb * view.nx;
        if ((both & VertexOutcode::kLeft) && aa + na < 0 && ab + nb < 0) return true;
        return (both & VertexOutcode::kRight) && aa - na < 0 && ab - nb < 0;
    }

    // A wall top of slot w on a section, h above its base point: the base's sums
    // plus h times the matrix's y row, as a transform of the raised point gives.
    __attribute__((always_inline)) Vertex* makeTop(const Vec3& base, int section, int w,
                                                   int32_t h) {
        Vertex* t = &block[tops++];
        t->objectX = base.x;
        t->objectY = base.y + h;
        t->objectZ = base.z;
        if (!view.mirrored) {
            queue.transformPoints(t, 1);
            return t;
        }
        const int64_t(&s)[3] = wallSums[section][w];
        const int64_t h64 = h;
        view.finish(*t, s[0] + h64 * view.r[1][0], s[1] + h64 * view.r[1][1],
                    s[2] + h64 * view.r[1][2]);
        return t;
    }

    // Files a face by its sort key, as RenderQueue::enqueue does, without the call
    // through the drawable: the key of a face is minus its smallest camera z, its
    // bucket moved by the bias of its nearer or farther flag.
    __attribute__((always_inline)) bool enqueueFace(Face& f, int32_t z0, int32_t z1, int32_t z2,
                                                    int32_t bias) {
        // Each pool face is filled once a pass (the halves move on past filed faces
        // only) and a pass runs once a frame, so the face is not filed yet.
        // Corners out of depth were refused, so minus the camera z fits.
        const int32_t key = -std::min(z0, std::min(z1, z2));
        int32_t bucket = (key >> RenderQueue::kBucketShift) + bias;
        if (bucket < 0) bucket = 0;
        if (bucket >= RenderQueue::kBucketCount) return false;
        link(f, bucket);
        return true;
    }

    // The face into the front of its bucket's list, marked filed this frame.
    __attribute__((always_inline)) void link(Face& f, int32_t bucket) {
        f.filedFrame = frame;
        f.next = queue.buckets[bucket];
        queue.buckets[bucket] = &f;
        queue.groups[bucket >> RenderQueue::kGroupShift] = 1;
    }

    // A triangle's corners, texture, colour and flags.
    static __attribute__((always_inline)) void fill(Face& f, Vertex* a, int32_t au, int32_t av,
                                                    Vertex* b, int32_t bu, int32_t bv, Vertex* c,
                                                    int32_t cu, int32_t cv, Texture* t,
                                                    uint32_t flags, uint16_t colour) {
        f.corners[0] = {a, au, av};
        f.corners[1] = {b, bu, bv};
        f.corners[2] = {c, cu, cv};
        f.texture = t;
        f.colour = colour;
        f.flags = flags;
    }

    // A face of a clean strip into its bucket, worked out already (stripKeys).
    __attribute__((always_inline)) void fileKeyed(Face*& free, int32_t bucket, Vertex* a,
                                                  int32_t au, int32_t av, Vertex* b, int32_t bu,
                                                  int32_t bv, Vertex* c, int32_t cu, int32_t cv,
                                                  Texture* t, uint32_t flags, uint16_t colour) {
        Face& f = *free++;
        fill(f, a, au, av, b, bu, bv, c, cu, cv, t, flags, colour);
        link(f, bucket);
    }

    static int32_t biasOf(uint32_t flags) {
        return (flags & FaceFlag::kNearer)    ? -RenderQueue::kBucketBias
               : (flags & FaceFlag::kFarther) ? RenderQueue::kBucketBias
                                              : 0;
    }

    // One triangle from the next free face of a half of the pool; the half moves on
    // only when the face was filed. The filing rule comes first, from the corners'
    // outcodes: a face no corner of which can be seen is not filled at all. A far
    // ground face (not a wall) cut by the near plane is skipped; near corners get the
    // clipped path. A clean face has no corner near or out of depth.
    template <bool kClean>
    __attribute__((always_inline)) bool triangle(Face*& free, Vertex* a, int32_t au, int32_t av,
                                                 Vertex* b, int32_t bu, int32_t bv, Vertex* c,
                                                 int32_t cu, int32_t cv, Texture* t, uint32_t flags,
                                                 int32_t bias, uint16_t colour, bool far,
                                                 bool wall) {
        const int32_t o0 = a->outcode, o1 = b->outcode, o2 = c->outcode;
        if (o0 & o1 & o2) return false;
        if (!kClean) {
            const int32_t any = o0 | o1 | o2;
            if (any & VertexOutcode::kOutOfDepth) return false;
            if (any & VertexOutcode::kNear) {
                if (far && !wall) return false;
                flags |= FaceFlag::kNearClip;
            }
        }
        Face& f = *free;
        fill(f, a, au, av, b, bu, bv, c, cu, cv, t, flags, colour);
        if (!enqueueFace(f, a->cameraZ, b->cameraZ, c->cameraZ, bias)) return false;
        ++free;
        return true;
    }

    // One quad as two faces from the two halves of the face pool.
    template <bool kClean>
    __attribute__((always_inline)) bool quad(Vertex* a0, int32_t au, int32_t av, Vertex* a1,
                                             int32_t bu, int32_t bv, Vertex* a2, int32_t cu,
                                             int32_t cv, Vertex* b0, int32_t du, int32_t dv,
                                             Vertex* b1, int32_t eu, int32_t ev, Vertex* b2,
                                             int32_t fu, int32_t fv, Texture* t, uint32_t flags,
                                             uint16_t colour, bool far, bool wall) {
        const int32_t bias = biasOf(flags);
        const bool first = triangle<kClean>(firstFree, a0, au, av, a1, bu, bv, a2, cu, cv, t, flags,
                                            bias, colour, far, wall);
        const bool second = triangle<kClean>(secondFree, b0, du, dv, b1, eu, ev, b2, fu, fv, t,
                                             flags, bias, colour, far, wall);
        return first || second;
    }

    // Strip a between points a and a + 1 (texture 7 - a), of a pair that is not clean
    // (a clean pair's strips go through stripKeyed).
    __attribute__((always_inline)) void strip(const StripLook& d, Vertex* p, Vertex* q, int a,
                                              const PairFlags& pf) {
        Texture* t = d.strip[7 - a];
        if (!t) return;
        // A bit all four corners share rejects both faces: skip filling them.
        if (p[a].outcode & p[a + 1].outcode & q[a].outcode & q[a + 1].outcode) return;
        const int32_t u0 = d.stripU0[7 - a], u1 = d.stripU1[7 - a];
        const int32_t vOuter = d.stripV1[7 - a];
        // v is 0 at the inner point, so the texture is mirrored about the centre line.
        const int32_t va = a <= 3 ? vOuter : 0, vb = a <= 3 ? 0 : vOuter;
        uint32_t flags = kMiddleStrip;
        uint16_t colour = 0;
        if (pf.far) {
            flags = kFarStrip;
            colour = fogged(t->pixels[0], pf.fogAdd, pf.fogScale);
        } else if (pf.near) {
            flags = (a == 0 || a == 7) ? kNearEdgeStrip : kNearStrip;
        }
        quad<false>(&p[a], u0, va, &p[a + 1], u0, vb, &q[a], u1, va,  //
                    &p[a + 1], u0, vb, &q[a + 1], u1, vb, &q[a], u1, va, t, flags, colour, pf.far,
                    false);
    }

    // Strip a of a clean pair, its faces' filing rule and buckets from k; flags are the
    // pair's for the edge strips (0 and 7) and for the others.
    __attribute__((always_inline)) void stripKeyed(const StripLook& d, Vertex* p, Vertex* q, int a,
                                                   const PairFlags& pf, const StripKeys& k,
                                                   uint32_t edgeFlags, uint32_t innerFlags) {
        Texture* t = d.strip[7 - a];
        if (!t) return;
        const uint32_t seen = k.seen >> a;
        if (!(seen & 0x101)) return;
        const int32_t u0 = d.stripU0[7 - a], u1 = d.stripU1[7 - a];
        const int32_t vOuter = d.stripV1[7 - a];
        const int32_t va = a <= 3 ? vOuter : 0, vb = a <= 3 ? 0 : vOuter;
        const uint32_t flags = (a == 0 || a == 7) ? edgeFlags : innerFlags;
        const uint16_t colour = pf.far ? fogged(t->pixels[0], pf.fogAdd, pf.fogScale) : 0;
        if (seen & 1) {
            fileKeyed(firstFree, k.first[a], &p[a], u0, va, &p[a + 1], u0, vb, &q[a], u1, va, t,
                      flags, colour);
        }
        if (seen & 0x100) {
            fileKeyed(secondFree, k.second[a], &p[a + 1], u0, vb, &q[a + 1], u1, vb, &q[a], u1, va,
                      t, flags, colour);
        }
    }

    // The wall of slot w standing on point j of pair `local`. Its top on the
    // section the walk meets again is kept for the next pair's panel in the slot.
    template <bool kClean>
    __attribute__((always_inline)) void wall(const LookData& d, Vertex* p, Vertex* q,
                                             const Vec3* sp, const Vec3* sq, int local, int w,
                                             int j, bool near) {
        Texture* t = d.wall[w];
        if (!t) return;
        // Both faces have the base corner on this section (in depth on a clean pair).
        if (!kClean && (p[j].outcode & VertexOutcode::kOutOfDepth)) return;
        const int32_t h = d.wallHeight[w];
        // Walking far to near the next pair is the one before; looking back, after.
        const int32_t reused = backward ? local : local + 1;
        Vertex* old = shareSection[w] == reused && shareHeight[w] == h ? shareTop[w] : nullptr;
        const int made = old ? 1 : 2;
        if (tops + made > RenderQueue::kStripVertexCount) return;
        // Bases beside the view or behind the camera: when both tops keep a side or near
        // bit both bases have, neither face can be filed and no top is needed.
        const int32_t both = p[j].outcode & q[j].outcode &
                             (VertexOutcode::kLeft | VertexOutcode::kRight | VertexOutcode::kNear);
        if (both && view.mirrored && topsKeep(p[j], q[j], both, h)) {
            shareSection[w] = -1;
            return;
        }
        Vertex* topNext;
        Vertex* topThis;
        if (backward) {
            topThis = old ? old : makeTop(sp[j], local, w, h);
            topNext = makeTop(sq[j], local + 1, w, h);
        } else {
            topNext = old ? old : makeTop(sq[j], local + 1, w, h);
            topThis = makeTop(sp[j], local, w, h);
        }
        const int32_t u1 = d.wallU1[w];
        const int32_t v1 = d.wallV1[w];
        const uint32_t flags = near ? kWall | FaceFlag::kPerspective : kWall;
        // On a clean pair a panel whose tops are neither near nor out of depth is clean.
        const bool clean = kClean && !((topNext->outcode | topThis->outcode) &
                                       (VertexOutcode::kNear | VertexOutcode::kOutOfDepth));
        const bool filed = clean ? quad<true>(&p[j], 0, 0, &q[j], u1, 0, topNext, u1, v1,  //
                                              &p[j], 0, 0, topNext, u1, v1, topThis, 0, v1, t,
                                              flags, 0, false, true)
                                 : quad<false>(&p[j], 0, 0, &q[j], u1, 0, topNext, u1, v1,  //
                                               &p[j], 0, 0, topNext, u1, v1, topThis, 0, v1, t,
                                               flags, 0, false, true);
        if (filed) {
            shareSection[w] = backward ? local + 1 : local;
            shareHeight[w] = h;
            shareTop[w] = backward ? topNext : topThis;
        } else {
            // Tops of a panel that was not filed go back to the block.
            tops -= made;
            shareSection[w] = -1;
        }
    }

    template <bool kClean>
    __attribute__((always_inline)) void cover(const LookData& d, Vertex* p, Vertex* q,
                                              const PairFlags& pf) {
        Texture* t = d.cover;
        if (!t) return;
        if (p[0].outcode & p[8].outcode & q[0].outcode & q[8].outcode) return;
        const int32_t u1 = d.coverU1, v1 = d.coverV1;
        uint32_t flags = kMiddleStrip;
        uint16_t colour = 0;
        if (pf.far) {
            flags = kFarStrip;
            colour = fogged(t->pixels[0], pf.fogAdd, pf.fogScale);
        } else if (pf.near) {
            flags = kNearStrip;
        }
        quad<kClean>(&p[8], 0, v1, &p[0], 0, 0, &q[8], u1, v1,  //
                     &p[0], 0, 0, &q[0], u1, 0, &q[8], u1, v1, t, flags, colour, pf.far, false);
    }
    // A roadside sprite anchored between an outer and an inner point of this section
    // (their sums of products: slots w of wallSums).
    __attribute__((always_inline)) void sprite(const Vec3& outer, const Vec3& inner,
                                               const int64_t (&outerSums)[3],
                                               const int64_t (&innerSums)[3], uint8_t placement,
                                               const Texture* t, int32_t lift, uint32_t flags,
                                               int32_t size, int32_t u0, int32_t u1) {
        // Matrix34::transform, with z first: a sprite out of depth needs no x and y. On
        // a point the sums are the point's plus lift times the y row.
        const int64_t(&r)[3][3] = view.r;
        const int64_t l = lift;
        int64_t sx, sy, sz;
        const int64_t(*sums)[3] = nullptr;
        if (placement & RoadsidePlacement::kMidway) {
            const int64_t ax = (int64_t{outer.x} + inner.x) / 2;
            const int64_t ay =
                wrapAdd(static_cast<int32_t>((int64_t{outer.y} + inner.y) / 2), lift);
            const int64_t az = (int64_t{outer.z} + inner.z) / 2;
            sz = ax * r[0][2] + ay * r[1][2] + az * r[2][2];
            sx = ax * r[0][0] + ay * r[1][0] + az * r[2][0];
            sy = ax * r[0][1] + ay * r[1][1] + az * r[2][1];
        } else {
            sums = (placement & RoadsidePlacement::kOuter) ? &outerSums : &innerSums;
            sz = (*sums)[2] + l * r[1][2];
            sx = (*sums)[0] + l * r[1][0];
            sy = (*sums)[1] + l * r[1][1];
        }
        const int32_t cz = wrapAdd(view.tz, low32(sz >> kUnitShift));
        if (cz < kSpriteFarZ || cz > kSpriteNearZ) return;
        const int32_t cx = wrapAdd(view.tx, low32(sx >> kUnitShift));
        const int32_t cy = wrapAdd(view.ty, low32(sy >> kUnitShift));
        Vertex& v = spriteAt;
        if (!screenprojection::project(rasterizer, cx, cy, cz, v, queue.focal))
            rasterizer.projectPoint(cx, cy, cz, v, queue.focal);
        Billboard& b = queue.billboardPool[sprites];
        b.screenX = v.screenX;
        b.screenY = v.screenY;
        b.depth = v.depth;
        if (placement & RoadsidePlacement::kDither) {
            flags |= BillboardFlag::kDither;
        } else if (placement & RoadsidePlacement::kAdditive) {
            flags |= BillboardFlag::kAdditive;
        }
        b.flags = flags;
        b.size = size;
        b.texture = t;
        b.u0 = u0;
        b.u1 = u1;
        // RenderQueue::enqueue with the billboard's own key: additive ones 32 nearer. The
        // pool moves on past filed billboards only and the road is filed once a frame, so
        // this one is not filed yet.
        const int32_t key = (flags & BillboardFlag::kAdditive) ? wrapSub(b.depth, 32) : b.depth;
        int32_t bucket = key >> RenderQueue::kBucketShift;
        if (flags & BillboardFlag::kNearer) {
            bucket -= RenderQueue::kBucketBias;
        } else if (flags & BillboardFlag::kFarther) {
            bucket += RenderQueue::kBucketBias;
        }
        if (bucket < 0) bucket = 0;
        if (bucket >= RenderQueue::kBucketCount) return;
        b.filedFrame = frame;
        b.next = queue.buckets[bucket];
        queue.buckets[bucket] = &b;
        queue.groups[bucket >> RenderQueue::kGroupShift] = 1;
        ++sprites;
    }

    // Slot 0 stands between points 8 and 7 (wall slots 0 and 1), slot 1 between
    // points 0 and 1 (wall slots 3 and 2).
    __attribute__((always_inline)) void sprites4(const SegmentType& look, const LookData& d,
                                                 const Vec3* p, int local) {
        const int64_t(&sums)[kWallSlots][3] = wallSums[local];
        for (int slot = 1; slot >= 0; --slot) {
            const Texture* t = look.billboardTextures[slot];
            if (!d.billboard[slot]) continue;
            const int outer = slot == 1 ? 3 : 0, inner = slot == 1 ? 2 : 1;
            sprite(p[kWallPoint[outer]], p[kWallPoint[inner]], sums[outer], sums[inner],
                   look.billboardPlacement[slot], t, look.billboardHeight[slot] + t->height,
                   BillboardFlag::kNearer, kBillboardSize, 0, 0);
        }
        for (int slot = 1; slot >= 0; --slot) {
            const Texture* t = look.stretchedTextures[slot];
            if (!d.stretched[slot]) continue;
            const int outer = slot == 1 ? 3 : 0, inner = slot == 1 ? 2 : 1;
            const int32_t h = look.stretchedHeight[slot];
            sprite(p[kWallPoint[outer]], p[kWallPoint[inner]], sums[outer], sums[inner],
                   look.stretchedPlacement[slot], t, h * (t->height - 2) / 128,
                   BillboardFlag::kStretched, h, look.stretchedWindow[slot][0],
                   look.stretchedWindow[slot][1]);
        }
    }

    // Pair `local` between sections p and q (their points sp and sq).
    void pair(int32_t type, const SegmentType& look, Vertex* p, Vertex* q, const Vec3* sp,
              const Vec3* sq, int local, int k, int sections) {
        PairFlags pf;
        pf.far = farPair(k, sections);
        pf.near = k < kNearPairs;
        // The farthest pair 3 parts of 4 fog, the next 2, then 1.
        const uint32_t fogQuarters = pf.far ? k - (sections - 2 - kFarPairs) : 0;
        pf.fogAdd = pf.far ? fogAdd(track.fogColour, fogQuarters) : 0;
        pf.fogScale = 4 - fogQuarters;
        // A bit every point of the pair shares rejects every strip and the cover; the
        // walls rise off the ground and are tested on their own.
        const int32_t shared = sectionAll[local] & sectionAll[local + 1];
        const int32_t any = sectionAny[local] | sectionAny[local + 1];
        pf.clean = !(any & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth));
        LookData& d = lookFor(type, look);
        // A pair whose strips all share a bit files none: its look's strips' part is not
        // needed.
        if (!shared && !d.strips) d.strips = stripsOf(look);
        // The strips from the point-0 edge to the point-8 edge, the point-0 walls right
        // after the first strip, the point-8 walls right after the last.
        if (pf.clean) {
            pairFaces<true>(d, look, p, q, sp, sq, local, shared, pf);
        } else {
            pairFaces<false>(d, look, p, q, sp, sq, local, shared, pf);
        }
    }

    template <bool kClean>
    __attribute__((always_inline)) void pairFaces(const LookData& d, const SegmentType& look,
                                                  Vertex* p, Vertex* q, const Vec3* sp,
                                                  const Vec3* sq, int local, int32_t shared,
                                                  const PairFlags& pf) {
        StripKeys keys;
        keys.seen = 0;
        const StripLook* const st = d.strips;  // made unless shared
        const uint32_t innerFlags = pf.far ? kFarStrip : pf.near ? kNearStrip : kMiddleStrip;
        const uint32_t edgeFlags = pf.far ? kFarStrip : pf.near ? kNearEdgeStrip : kMiddleStrip;
        if constexpr (kClean) {
            if (!shared)
                stripKeys(sectionZ[local], sectionZ[local + 1], sectionCode[local],
                          sectionCode[local + 1], pf.near, keys);
        }
        if (!shared) {
            if constexpr (kClean) {
                stripKeyed(*st, p, q, 0, pf, keys, edgeFlags, innerFlags);
            } else {
                strip(*st, p, q, 0, pf);
            }
        }
        if (!pf.far) {
            wall<kClean>(d, p, q, sp, sq, local, 3, 0, pf.near);
            wall<kClean>(d, p, q, sp, sq, local, 2, 1, pf.near);
        }
        if (!shared) {
#pragma GCC unroll 7
            for (int a = 1; a < kSectionStrips; ++a) {
                if constexpr (kClean) {
                    stripKeyed(*st, p, q, a, pf, keys, edgeFlags, innerFlags);
                } else {
                    strip(*st, p, q, a, pf);
                }
            }
        }
        wall<kClean>(d, p, q, sp, sq, local, 0, 8, pf.near);
        wall<kClean>(d, p, q, sp, sq, local, 1, 7, pf.near);
        if (!shared) cover<kClean>(d, p, q, pf);
        if (!pf.far) sprites4(look, d, sp, local);
    }
};

}  // namespace

void RenderQueue::submitTrack(const TrackStripView& track, int32_t from, int32_t to,
                              const Vec3& /*cameraPosition*/, Rasterizer* rasterizer,
                              Scene* /*scene*/, bool backward) {
    const int32_t n = track.segmentCount;
    if (!rasterizer || !track.segments || !track.segmentTypes || !track.stripUvRepeat ||
        !track.stripVertices || n < 2) {
        return;
    }
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    int32_t first = from - 1;
    if (first < 0) first += n;
    int32_t sections = first < to ? to - first : to + n - first;
    if (sections > kStripSections) sections = kStripSections;
    if (sections < 2) return;

    // The road is filed once a frame: a second call would refill pool faces that are
    // in the buckets already. A half of the pool that filed anything filed its first
    // face.
    if (facePool[0].filedFrame == frame || facePool[kFirstFaces].filedFrame == frame) return;
    Vertex* v = track.stripVertices;
    StripPass pass(*this, track, *rasterizer, backward);
    pass.transformSections(v, sections, first);
    for (int32_t step = 0; step < sections - 1; ++step) {
        const int32_t k = sections - 2 - step;  // pair index: sections - 2 is the farthest
        const int32_t local = backward ? step : k;
        int32_t at = first + local;  // first < n and local + 1 < sections <= n
        if (at >= n) at -= n;
        const TrackSegment& s = track.segments[at];
        if (s.type < 0 || s.type >= track.segmentTypeCount) continue;
        const Vec3* next = track.segments[at + 1 == n ? 0 : at + 1].points;
        pass.pair(s.type, track.segmentTypes[s.type], &v[local * kSectionPoints],
                  &v[(local + 1) * kSectionPoints], s.points, next, local, k, sections);
    }
}

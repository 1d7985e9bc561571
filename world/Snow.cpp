#include "world/Snow.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteBlit.h"
#include "gfx/Surface.h"
#include "world/Car.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVANE_SNOW_AVX2 __attribute__((target("avx2")))
#endif

namespace {
constexpr int32_t kMargin = 16;
constexpr int32_t kDriftSpeed = 5;

// Every flake drifts at speed 5: its step by angle, made once.
struct DriftSteps {
    int32_t x[kAngleMask + 1];
    int32_t y[kAngleMask + 1];
};
const DriftSteps& driftSteps() {
    static const DriftSteps steps = [] {
        DriftSteps d{};
        for (int32_t a = 0; a <= kAngleMask; ++a) {
            d.x[a] = static_cast<int32_t>(floorShift(int64_t{kDriftSpeed} * fixCos(a), 14));
            d.y[a] = static_cast<int32_t>(floorShift(int64_t{kDriftSpeed} * fixSin(a), 14));
        }
        return d;
    }();
    return steps;
}

#ifdef KORVANE_SNOW_AVX2
// Eight flakes a step where the machine has AVX2: the same arithmetic as the plain
// loop, lane by lane. The quotients are taken in double, which holds every 32-bit
// product and whose correctly rounded quotient truncates to the integer one.
constexpr int kBlock = 8;

// Where the eight flakes from f on show, and which of them lie near enough the
// surface to draw (bit j for flake j).
struct ProjectedBlock {
    alignas(32) int32_t sx[kBlock];
    alignas(32) int32_t sy[kBlock];
    alignas(32) int32_t alpha[kBlock];
    alignas(32) int32_t sprite[kBlock];
    alignas(32) int32_t at[kBlock];  // where a stamp blitted straight starts on the surface
    uint32_t near;
    uint32_t direct;  // the flakes whose stamp is blitted straight (Snow::drawFlake's test)
};

// Each sprite's flake positions that blit its stamp straight and the stamp's offset
// from the flake (Snow::Direct), lane k for sprite k.
struct DirectLanes {
    alignas(32) int32_t x0[kBlock], x1[kBlock], y0[kBlock], y1[kBlock], dx[kBlock], dy[kBlock];
};

KORVANE_SNOW_AVX2 inline __m256i bySprite(const int32_t* table, __m256i sprite) {
    return _mm256_permutevar8x32_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(table)),
                                       sprite);
}

KORVANE_SNOW_AVX2 inline __m256i fieldOf(const SnowFlake* f, int field) {
    const __m256i index = _mm256_setr_epi32(0, 5, 10, 15, 20, 25, 30, 35);
    static_assert(sizeof(SnowFlake) == 5 * sizeof(int32_t), "flakes are five 32-bit fields");
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(f) + field, index, 4);
}

// (a * m) / d + m / 2 in 32-bit integers, the division truncated.
KORVANE_SNOW_AVX2 inline __m256i screenAt(__m256i a, int32_t m, __m256d dLow, __m256d dHigh) {
    const __m256i p = _mm256_mullo_epi32(a, _mm256_set1_epi32(m));
    const __m128i low =
        _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(p)), dLow));
    const __m128i high = _mm256_cvttpd_epi32(
        _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(p, 1)), dHigh));
    return _mm256_add_epi32(_mm256_set_m128i(high, low), _mm256_set1_epi32(m / 2));
}

KORVANE_SNOW_AVX2 void projectBlock(const SnowFlake* f, int32_t w, int32_t h, int32_t margin,
                                    const DirectLanes& d, ProjectedBlock& out) {
    const __m256i x = fieldOf(f, 0), y = fieldOf(f, 1), depth = fieldOf(f, 2);
    const __m256d dLow = _mm256_cvtepi32_pd(_mm256_castsi256_si128(depth));
    const __m256d dHigh = _mm256_cvtepi32_pd(_mm256_extracti128_si256(depth, 1));
    const __m256i sx = screenAt(x, w, dLow, dHigh);
    const __m256i sy = screenAt(y, h, dLow, dHigh);
    // 14 - (depth * 8) / 1024, the division truncated as in C.
    const __m256i t = _mm256_slli_epi32(depth, 3);
    const __m256i q = _mm256_srai_epi32(
        _mm256_add_epi32(t, _mm256_and_si256(_mm256_srai_epi32(t, 31), _mm256_set1_epi32(1023))),
        10);
    const __m256i alpha = _mm256_sub_epi32(_mm256_set1_epi32(14), q);
    // Snow::spriteFor.
    const __m256i sprite = _mm256_blendv_epi8(
        _mm256_set1_epi32(6), _mm256_srai_epi32(_mm256_mullo_epi32(depth, _mm256_set1_epi32(7)), 9),
        _mm256_cmpgt_epi32(_mm256_set1_epi32(512), depth));
    const __m256i lo = _mm256_set1_epi32(-margin);
    const __m256i near =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(sx, lo),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(w + margin), sx)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(sy, lo),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(h + margin), sy)));
    __m256i direct = _mm256_and_si256(_mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(-1)),
                                      _mm256_cmpgt_epi32(_mm256_set1_epi32(16), alpha));
    direct = _mm256_andnot_si256(_mm256_cmpgt_epi32(bySprite(d.x0, sprite), sx), direct);
    direct = _mm256_andnot_si256(_mm256_cmpgt_epi32(sx, bySprite(d.x1, sprite)), direct);
    direct = _mm256_andnot_si256(_mm256_cmpgt_epi32(bySprite(d.y0, sprite), sy), direct);
    direct = _mm256_andnot_si256(_mm256_cmpgt_epi32(sy, bySprite(d.y1, sprite)), direct);
    const __m256i at = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_add_epi32(sy, bySprite(d.dy, sprite)), _mm256_set1_epi32(w)),
        _mm256_add_epi32(sx, bySprite(d.dx, sprite)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.at), at);
    out.direct = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(direct)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.sx), sx);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.sy), sy);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.alpha), alpha);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.sprite), sprite);
    out.near = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(near)));
}

// Returned by moveBlock when a flake of the block drifts at a speed of its own:
// nothing was moved, the block goes through the plain loop.
constexpr uint32_t kPlainMove = 1u << kBlock;

KORVANE_SNOW_AVX2 inline void storeField(SnowFlake* f, int32_t SnowFlake::*field, __m256i v) {
    const __m128i low = _mm256_castsi256_si128(v), high = _mm256_extracti128_si256(v, 1);
    f[0].*field = _mm_cvtsi128_si32(low);
    f[1].*field = _mm_extract_epi32(low, 1);
    f[2].*field = _mm_extract_epi32(low, 2);
    f[3].*field = _mm_extract_epi32(low, 3);
    f[4].*field = _mm_cvtsi128_si32(high);
    f[5].*field = _mm_extract_epi32(high, 1);
    f[6].*field = _mm_extract_epi32(high, 2);
    f[7].*field = _mm_extract_epi32(high, 3);
}

// Drifts and rushes the eight flakes from f on; the flakes to renew (bit j for
// flake j), or kPlainMove.
KORVANE_SNOW_AVX2 uint32_t moveBlock(SnowFlake* f, const DriftSteps& drift, int32_t rush) {
    const __m256i speed = fieldOf(f, 4);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(speed, _mm256_set1_epi32(kDriftSpeed))) != -1)
        return kPlainMove;
    const __m256i angle = _mm256_and_si256(fieldOf(f, 3), _mm256_set1_epi32(kAngleMask));
    const __m256i x = _mm256_add_epi32(fieldOf(f, 0), _mm256_i32gather_epi32(drift.x, angle, 4));
    const __m256i y = _mm256_add_epi32(fieldOf(f, 1), _mm256_i32gather_epi32(drift.y, angle, 4));
    const __m256i depth = _mm256_sub_epi32(fieldOf(f, 2), _mm256_set1_epi32(rush));
    const __m256i out = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(-512), x),
                        _mm256_cmpgt_epi32(x, _mm256_set1_epi32(512))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(-512), y),
                                        _mm256_cmpgt_epi32(y, _mm256_set1_epi32(128))),
                        _mm256_cmpgt_epi32(_mm256_set1_epi32(1), depth)));
    storeField(f, &SnowFlake::x, x);
    storeField(f, &SnowFlake::y, y);
    storeField(f, &SnowFlake::depth, depth);
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(out)));
}
#endif

}  // namespace

Snow::Snow(uint32_t seed) : random(seed) {
    for (SnowFlake& f : flakes) renew(f);
    sprites.reset(new SpriteBank("textures\\snow.bsp"));
}

Snow::~Snow() = default;

void Snow::renew(SnowFlake& f) {
    f.x = static_cast<int32_t>(random.nextBelow(1024)) - 512;
    f.y = static_cast<int32_t>(random.nextBelow(1024)) - 512;
    f.depth = static_cast<int32_t>(random.nextBelow(1023)) + 1;
    f.driftSpeed = kDriftSpeed;
    f.driftAngle = (static_cast<int32_t>(random.nextBelow(60)) + 60) * 2048 / 360;
}

__attribute__((always_inline)) inline void Snow::stampFlake(Surface& surface, const Direct& d,
                                                            const Window& window, ptrdiff_t at,
                                                            int32_t alpha) {
    if (window.setClip)
        surface.spriteClip = {0, 0, static_cast<int16_t>(surface.width),
                              static_cast<int16_t>(surface.height)};
    // spriteblit::blitStamp's pixels: a weight of 16 leaves nothing of the pixel under it.
    WeightedStamp& stamp = d.cache->byAlpha[alpha];
    if (stamp.count < 0) makeWeighted(d.cache->stamp, alpha, stamp);
    uint16_t* const out = surface.pixels + at;
    for (const WeightedPixel *p = stamp.pixels, *end = p + stamp.count; p < end; ++p) {
        uint16_t& px = out[p->offset];
        const uint32_t r = p->scaled + blend565::spread(px) * p->keep;
        px = static_cast<uint16_t>(((r >> 4) & 0xF81Fu) | ((r >> 20) & 0x07E0u));
    }
}

__attribute__((always_inline)) inline void Snow::drawFlake(Surface& surface, const Direct* direct,
                                                           const Window& window, int32_t sx,
                                                           int32_t sy, int32_t alpha, int k) {
    const int32_t W = surface.width, H = surface.height;
    const Direct& d = direct[k];
    if (sx >= d.x0 && sx <= d.x1 && sy >= d.y0 && sy <= d.y1 &&
        static_cast<uint32_t>(alpha) <= 15) {
        stampFlake(surface, d, window, static_cast<ptrdiff_t>(sy + d.dy) * W + sx + d.dx, alpha);
    } else if (sx > -kMargin && sx < W + kMargin && sy > -kMargin && sy < H + kMargin) {
        // A flake's sprite is at most 7 pixels: one off the surface draws nothing.
        SpriteBank* bank = sprites.get();
        bank->alpha = static_cast<int16_t>(alpha);
        for (const SpritePart& part : bank->sprites[k].parts) {
            if (part.frame < 0) continue;
            bank->drawFrame(surface, sx + part.x, sy + part.y, part.frame, part.flags);
        }
    }
}

inline void Snow::moveFlake(SnowFlake& f, int32_t rush) {
    if (f.driftSpeed == kDriftSpeed) {
        const DriftSteps& drift = driftSteps();
        f.x += drift.x[f.driftAngle & kAngleMask];
        f.y += drift.y[f.driftAngle & kAngleMask];
    } else {
        f.x += static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixCos(f.driftAngle), 14));
        f.y += static_cast<int32_t>(floorShift(int64_t{f.driftSpeed} * fixSin(f.driftAngle), 14));
    }
    f.depth -= rush;
    if (f.x < -512 || f.x > 512 || f.y < -512 || f.y > 128 || f.depth < 1) renew(f);
}

void Snow::updateAndDraw(Surface& surface, const Car* player) {
    const int32_t v = player ? player->speed : 0;
    // A car without a top speed does not rush the flakes.
    const int32_t p = player && player->topSpeed != 0
                          ? static_cast<int32_t>(int64_t{v} * 100 / player->topSpeed)
                          : 0;
    const int32_t rush = static_cast<int32_t>(int64_t{p} * 128 / 100);
    const int32_t W = surface.width, H = surface.height;
    SpriteBank* bank = sprites.get();
    const bool canDraw = bank && static_cast<int>(bank->sprites.size()) >= kSpriteCount;
    // Most flakes are a pixel or a few: a sprite of one small frame in source order is
    // blitted straight where it lies wholly inside the bank's window (drawFrame's own
    // window), the rest go through drawFrame.
    Direct direct[kSpriteCount];
    Window window;
    if (canDraw) prepareDirect(surface, direct, window);
    // A car standing still does not rush them.
    const int32_t rushNow = v != 0 ? rush : 0;
    int i = 0;
#ifdef KORVANE_SNOW_AVX2
    if (!referenceLoop && machineHasAvx2()) {
        const DriftSteps& drift = driftSteps();
        ProjectedBlock b;
        DirectLanes lanes{};
        for (int k = 0; k < kBlock; ++k) {
            const bool has = k < kSpriteCount;
            lanes.x0[k] = has ? direct[k].x0 : 0;
            lanes.x1[k] = has ? direct[k].x1 : -1;
            lanes.y0[k] = has ? direct[k].y0 : 0;
            lanes.y1[k] = has ? direct[k].y1 : -1;
            lanes.dx[k] = has ? direct[k].dx : 0;
            lanes.dy[k] = has ? direct[k].dy : 0;
        }
        for (; i + kBlock <= kFlakeCount; i += kBlock) {
            if (canDraw) {
                projectBlock(flakes + i, W, H, kMargin, lanes, b);
                for (uint32_t m = b.near; m != 0; m &= m - 1) {
                    const int j = __builtin_ctz(m);
                    if (b.direct >> j & 1) {
                        stampFlake(surface, direct[b.sprite[j]], window, b.at[j], b.alpha[j]);
                    } else {
                        drawFlake(surface, direct, window, b.sx[j], b.sy[j], b.alpha[j],
                                  b.sprite[j]);
                    }
                }
            }
            const uint32_t renewed = moveBlock(flakes + i, drift, rushNow);
            if (renewed == kPlainMove) {
                for (int j = 0; j < kBlock; ++j) moveFlake(flakes[i + j], rushNow);
                continue;
            }
            for (uint32_t m = renewed; m != 0; m &= m - 1) renew(flakes[i + __builtin_ctz(m)]);
        }
    }
#endif
    for (; i < kFlakeCount; ++i) {
        SnowFlake& f = flakes[i];
        if (canDraw) {
            const int32_t alpha = 14 - (f.depth * 8) / 1024;
            const int32_t sx = (f.x * W) / f.depth + W / 2;
            const int32_t sy = (f.y * H) / f.depth + H / 2;
            drawFlake(surface, direct, window, sx, sy, alpha, spriteFor(f.depth));
        }
        moveFlake(f, rushNow);
    }
    if (bank) bank->alpha = 15;
}

void Snow::makeWeighted(const spriteblit::Stamp& stamp, int alpha, WeightedStamp& out) {
    const spriteblit::detail::WeightRow& w = spriteblit::detail::kWeights[alpha & 15];
    out.count = 0;
    for (int i = 0; i < stamp.count; ++i) {
        const spriteblit::StampPixel& p = stamp.pixels[i];
        const uint32_t weight = w[p.alpha];
        if (weight) out.pixels[out.count++] = {p.offset, p.spread * weight, 16 - weight};
    }
}

void Snow::prepareDirect(const Surface& surface, Direct* direct, Window& window) {
    const SpriteBank& bank = *sprites;
    if (!surface.pixels || bank.referenceBlit || bank.colourEffect != kEffectNone) return;
    // drawFrame's window: the sprite clip (the whole surface while it is not set, which
    // the first draw then sets), the surface and its clip rectangle.
    SpriteClip clip = surface.spriteClip;
    window.setClip = clip.x == -1;
    if (window.setClip)
        clip = {0, 0, static_cast<int16_t>(surface.width), static_cast<int16_t>(surface.height)};
    const ClipRect& cr = surface.clipRect();
    window.x0 = std::max({int{clip.x}, 0, int{cr.x0}});
    window.y0 = std::max({int{clip.y}, 0, int{cr.y0}});
    window.x1 = std::min({clip.x + clip.w, int{surface.width}, int{cr.x1}});
    window.y1 = std::min({clip.y + clip.h, int{surface.height}, int{cr.y1}});
    const bool palette =
        bank.currentPalette >= 0 && bank.currentPalette < static_cast<int>(bank.palettes.size());
    const uint16_t* lut = palette ? bank.palettes[bank.currentPalette].colours.data() : nullptr;
    for (int k = 0; k < kSpriteCount; ++k) {
        const SpriteDef& s = bank.sprites[k];
        if (s.parts.size() != 1) continue;
        const SpritePart& part = s.parts[0];
        const SpriteFrame* f = bank.frameOf(part);
        if (!f || part.flags != 0) continue;
        Direct& d = direct[k];
        StampCache& c = stamps_[k];
        if (!c.made || c.frame != f || c.lut != lut || c.stride != surface.width) {
            c.made = true;
            c.frame = f;
            c.lut = lut;
            c.stride = surface.width;
            spriteblit::makeStamp(*f, lut, surface.width, c.stamp);
            for (WeightedStamp& ws : c.byAlpha) ws.count = -1;
        }
        if (c.stamp.count == 0) continue;
        d.cache = &c;
        // The flake positions whose stamp lies inside the window and that are on the
        // surface as the general path sees it.
        d.dx = part.x;
        d.dy = part.y;
        d.x0 = std::max(window.x0 - d.dx, -kMargin + 1);
        d.x1 = std::min(window.x1 - c.stamp.width - d.dx, surface.width + kMargin - 1);
        d.y0 = std::max(window.y0 - d.dy, -kMargin + 1);
        d.y1 = std::min(window.y1 - c.stamp.height - d.dy, surface.height + kMargin - 1);
    }
}

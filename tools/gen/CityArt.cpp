/*
 * Paints road, wall, sprite and object textures from style values and a seed. A painter typically
 * fills a Sheet whose canvas is two or four times the texture size, draws shapes over one another
 * in texel units, and ends by reducing the canvas to a Picture. Smooth variation comes from
 * tiledNoise and single random choices from hash01; both are pure integer hashes, so equal
 * arguments give equal pixels. Order matters, because later shapes cover earlier ones and grain
 * changes what is already on the canvas. Painters of walls and standing sprites work with y
 * downward and flip at the end.
 */
#include "tools/gen/CityArt.h"

#include <algorithm>
#include <cmath>

namespace city {
namespace {

constexpr float kPi = 3.14159265f;

// Xor-shifts and odd multiplications are each reversible on 32 bits, so two different inputs
// cannot collide here. Unsigned overflow wraps by definition, which keeps the result the same on
// every platform.
uint32_t mixBits(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// Noise value at one lattice point. The top 24 bits of the hash fit a float exactly; divided by
// 2^23 they span 0 to just under 2, so the result is -1 to just under 1. A hash of 0x80000000
// gives 2^23 / 2^23 - 1 = 0.
float lattice(uint32_t seed, int x, int y) {
    const uint32_t h = mixBits(seed ^ mixBits(static_cast<uint32_t>(x) * 0x9E3779B1u) ^
                               (static_cast<uint32_t>(y) * 0x85EBCA77u));
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// Cubic ease for t in 0..1 with zero slope at both ends, so neighbouring noise cells meet without
// a visible crease. For example 0.25 becomes 0.0625 * 2.5 = 0.156.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// C++ % keeps the sign of v, hence the second step: for v = -1, p = 4 it goes -1, 3, 3. A period
// of zero or less leaves v unwrapped and avoids a division by zero.
int wrap(int v, int p) {
    return p > 0 ? ((v % p) + p) % p : v;
}

// Brightens or darkens, keeping alpha. The cap applies at 1 only, so k must not be negative.
Rgba scaled(const Rgba& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

}  // namespace

// Sums octaves of interpolated lattice values, each at half the weight of the one before, and
// divides by the total weight so the result stays in -1..1. With no octaves it returns 0.
float tiledNoise(uint32_t seed, float x, float y, int px, int py, int octaves) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = smooth(x - x0), fy = smooth(y - y0);
        // A different seed per octave, so the finer layers do not repeat the pattern of the coarse
        // one.
        const uint32_t s = seed + static_cast<uint32_t>(o) * 7919u;
        // Wrapping the corner indices is what makes the noise tile: with px = 4, x = 3.5 blends
        // column 3 with column 4, which wraps to column 0.
        auto l = [&](int a, int b) { return lattice(s, wrap(a, px), wrap(b, py)); };
        const float top = l(x0, y0) + (l(x0 + 1, y0) - l(x0, y0)) * fx;
        const float bottom = l(x0, y0 + 1) + (l(x0 + 1, y0 + 1) - l(x0, y0 + 1)) * fx;
        sum += (top + (bottom - top) * fy) * weight;
        total += weight;
        weight *= 0.5f;
        // Periods double along with the coordinates, so each octave repeats over the same distance
        // as the first.
        x *= 2, y *= 2, px *= 2, py *= 2;
    }
    return total > 0 ? sum / total : 0;
}

// Keeps 24 bits and divides by 2^24, so the result can be 0 but stays below 1. A test such as
// hash01(...) < share therefore fails throughout for share 0 and passes throughout for share 1.
// Callers change b or the seed to get independent draws for the same a.
float hash01(uint32_t seed, int a, int b) {
    return static_cast<float>(mixBits(seed * 0x27d4eb2du ^ mixBits(static_cast<uint32_t>(a)) ^
                                      (static_cast<uint32_t>(b) * 0x165667b1u)) >>
                              8) /
           16777216.0f;
}

// The canvas is scale times larger each way, while w and h stay in texels. Painters that loop over
// canvas pixels directly must divide by the scale themselves.
Sheet::Sheet(int w_, int h_, int scale, Rgba fill)
    : w(w_), h(h_), s(scale), c(w_ * scale, h_ * scale, fill) {}

// Applies one noise factor to each s x s block of canvas pixels. Alpha is untouched, so
// transparent gaps stay transparent, and shapes drawn after this call get no grain.
void Sheet::grain(uint32_t seed, float cell, float amount, int octaves) {
    // At the texture's own resolution: the grain is coarser than a texel anyway.
    const int pw = std::max(1, static_cast<int>(std::lround(w / cell)));
    // Rounding to a whole number of cells makes the noise period match the texture. A size of 64
    // with cells of 1.5 gives 43 cells of about 1.49 texels; the minimum of 1 covers cells larger
    // than the texture.
    const int ph = std::max(1, static_cast<int>(std::lround(h / cell)));
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            const float n =
                tiledNoise(seed, (tx + 0.5f) * pw / w, (ty + 0.5f) * ph / h, pw, ph, octaves);
            const float k = 1 + amount * n;
            for (int y = ty * s; y < (ty + 1) * s; ++y) {
                for (int x = tx * s; x < (tx + 1) * s; ++x) {
                    Rgba& p = c.at(x, y);
                    p.r = std::clamp(p.r * k, 0.0f, 1.0f);
                    p.g = std::clamp(p.g * k, 0.0f, 1.0f);
                    p.b = std::clamp(p.b * k, 0.0f, 1.0f);
                }
            }
        }
    }
}

// Reduces a copy, so the sheet itself is unchanged. The flip comes after the reduction and before
// the conversion to texels, where the alpha threshold is applied.
Picture Sheet::picture(bool flip, float alphaThreshold) const {
    Canvas small = c.downsample(s);
    if (flip) small.flipVertical();
    Picture p;
    p.width = w;
    p.height = h;
    p.texels = small.toTexels(alphaThreshold);
    return p;
}

// Ground ------------------------------------------------------------------------------

Picture asphalt(const AsphaltStyle& st) {
    const int n = 64;
    Sheet sh(n, n, 2, st.base);
    // Coarse aggregate and darker patches.
    sh.grain(st.seed, 1.5f, 0.10f, 2);
    // Works on canvas pixels, two per texel. Here u / 16 over 64 texels gives 4 cells, equal to
    // the period passed to tiledNoise; changing a divisor means changing its period too.
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f, v = y / 2.0f;
            const float patch = tiledNoise(st.seed + 11, u / 16, v / 16, 4, 4, 2);
            Rgba& p = sh.c.at(x, y);
            float k = 1 - st.wear * 0.12f * std::max(0.0f, patch);
            // Tyre tracks along the road, darker and smoother, a third and two thirds across.
            const float t1 = std::exp(-std::pow((v - 22) / 5.0f, 2)),
                        t2 = std::exp(-std::pow((v - 44) / 5.0f, 2));
            // Each track is a bell curve 5 texels wide: full strength on its centre row and about
            // 0.37 five rows away. With wear 0.5 the centre of a track is darkened by 5 percent.
            k *= 1 - st.wear * 0.10f * (t1 + t2);
            // Sheen cells are 32 texels along the road and 4 across, which gives long streaks.
            // Only the positive half of the noise counts, so wet brightens and never darkens.
            k *= 1 +
                 st.wet * 0.25f * std::max(0.0f, tiledNoise(st.seed + 5, u / 32, v / 4, 2, 16, 2));
            p = scaled(p, k);
        }
    }
    // Slightly translucent paint lets some of the asphalt's grain show through the lines.
    const Rgba paint = st.paint.withAlpha(0.92f), centre = st.centrePaint.withAlpha(0.92f);
    // Rows 0.. are the centre line (texel (0, 0) stays asphalt: dashes start at u 8).
    switch (st.centre) {
        case CentreLine::Dashed:
            // One dash per texture: 28 painted texels, then 36 bare ones before the next repeat.
            sh.rect(8, 0.6f, 36, 2.2f, centre);
            break;
        case CentreLine::Solid:
            sh.rect(0, 0.6f, 64, 2.2f, centre);
            break;
        case CentreLine::Double:
            sh.rect(0, 1.0f, 64, 2.2f, centre);
            sh.rect(0, 3.4f, 64, 4.6f, centre);
            break;
        case CentreLine::None:
            break;
    }
    // laneLine is a fraction of the strip's width: 0.5 gives v = 32 and a line from 31.2 to 32.8.
    if (st.laneLine > 0) {
        const float v = st.laneLine * n;
        sh.rect(12, v - 0.8f, 40, v + 0.8f, paint);
    }
    if (st.edgeLine) sh.rect(0, n - 5.5f, n, n - 3.8f, paint);
    // Paint wears too.
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            Rgba& p = sh.c.at(x, y);
            const float worn =
                tiledNoise(st.seed + 23, x / 6.0f, y / 6.0f, 128 / 6 + 1, 128 / 6 + 1, 2);
            // Pulls worn spots a little toward the base colour, at most a quarter of the way at
            // wear 1. It runs over bare asphalt as well as paint.
            if (worn > 0.35f) p = mix(p, scaled(st.base, 1.0f), 0.25f * st.wear);
        }
    }
    // These four canvas pixels make up texel (0, 0), which must show the plain road colour. Solid
    // lines start at u 0 and reach into this texel, and grain has altered it too, so the reset has
    // to follow all other painting.
    sh.c.at(0, 0) = sh.c.at(1, 1) = sh.c.at(0, 1) = sh.c.at(1, 0) = st.base;
    return sh.picture();
}

// The joint colour is the background and the stones are laid over it, 0.6 texels in from each
// side, which leaves joints 1.2 texels wide. Block sizes must be non-zero, and should divide w and
// h, since the row and column counts are whole-number divisions.
Picture paving(const PavingStyle& st, int w, int h) {
    Sheet sh(w, h, 2, st.joint);
    const int rows = h / st.blockV, cols = w / st.blockU;
    for (int r = 0; r < rows; ++r) {
        const float shift = st.staggered && (r & 1) ? st.blockU / 2.0f : 0;
        // Starting at column -1 covers the gap at the left edge that a staggered row leaves.
        for (int c = -1; c <= cols; ++c) {
            const float x0 = c * st.blockU + shift, y0 = static_cast<float>(r * st.blockV);
            // Variation 0.12 gives a brightness of 0.88 to 1.12. Wrapping the column gives both
            // halves of a stone cut by the seam the same shade: column -1 uses the hash of the
            // last column.
            const float k = 1 + st.variation * (2 * hash01(st.seed, wrap(c, cols), r) - 1);
            const Rgba stone = scaled(st.stone, k);
            // The second pass draws the stone one texture width to the left, so a part that runs
            // past the right edge reappears at the left.
            for (float dx : {0.0f, static_cast<float>(w)}) {
                sh.rect(x0 + 0.6f - dx, y0 + 0.6f, x0 + st.blockU - 0.6f - dx,
                        y0 + st.blockV - 0.6f, stone);
            }
            // Light top-left bevel.
            sh.rect(x0 + 0.6f, y0 + 0.6f, x0 + st.blockU - 0.6f, y0 + 1.2f,
                    scaled(stone, 1.08f).withAlpha(0.6f));
        }
    }
    sh.grain(st.seed + 3, 2, 0.10f, 2);
    Picture p = sh.picture();
    return p;
}

Picture kerb(const Rgba& gutter, const Rgba& stone, const Rgba& stripe, bool painted,
             uint32_t seed) {
    const int n = 32;
    Sheet sh(n, n, 2, stone);
    sh.rect(0, 0, n, 9, gutter);
    sh.rect(0, 9, n, 11, scaled(stone, 0.7f));  // the kerb's face in shadow
    // The stripe covers half of the 32 texels, so repeating the texture alternates stripe and bare
    // stone. Unpainted kerbs get a dark joint every 16 texels instead.
    if (painted) {
        sh.rect(0, 11, 16, n, stripe);
    } else {
        for (int i = 0; i < 2; ++i)
            sh.rect(i * 16 + 15.4f, 11, i * 16 + 16.6f, n, scaled(stone, 0.8f));
    }
    sh.grain(seed, 2, 0.12f, 2);
    return sh.picture();
}

// Blends from a to b by four octaves of noise around an even mix. Contrast scales the swing: with
// contrast 1, noise of -0.3 gives a weight of 0.2, and results outside 0..1 are clamped.
Picture ground(const Rgba& a, const Rgba& b, float cell, float contrast, uint32_t seed, int w,
               int h) {
    Sheet sh(w, h, 2, a);
    // Whole cell counts let the noise wrap at the edges. A width of 64 with cells of 5 gives 12
    // cells, which the loop below stretches to about 5.33 texels each.
    const int px = std::max(1, static_cast<int>(w / cell)),
              py = std::max(1, static_cast<int>(h / cell));
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float nx = x * px / static_cast<float>(sh.c.width());
            const float ny = y * py / static_cast<float>(sh.c.height());
            const float n = tiledNoise(seed, nx, ny, px, py, 4);
            sh.c.at(x, y) = mix(a, b, std::clamp(0.5f + n * contrast, 0.0f, 1.0f));
        }
    }
    sh.grain(seed + 9, 1.0f, 0.08f, 1);
    Picture p = sh.picture();
    // Forces the first texel to plain a, after reduction so that neither noise nor grain can shift
    // it. The channels must lie in 0..1. Setting the low bit keeps the value from being 0, which
    // padToSquare uses for transparent texels.
    p.texels[0] = rgb565(static_cast<int>(a.r * 255), static_cast<int>(a.g * 255),
                         static_cast<int>(a.b * 255)) |
                  1;
    return p;
}

Picture water(const Rgba& deep, const Rgba& light, const Rgba& foam, float foamRows,
              uint32_t seed) {
    const int n = 64;
    Sheet sh(n, n, 2, deep);
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f, v = y / 2.0f;
            // Six whole waves fit the 64 rows, so the pattern meets itself at the edge. The noise
            // shifts the phase by up to 1.5 radians, which bends the crests as they run along u.
            const float wave =
                std::sin((v / n) * 2 * kPi * 6 + 1.5f * tiledNoise(seed, u / 16, v / 8, 4, 8, 2));
            const float glint = std::max(0.0f, tiledNoise(seed + 7, u / 8, v / 2, 8, 32, 2));
            // Waves alone move the weight between 0.10 and 0.60. Squaring the glint suppresses
            // weak noise and leaves scattered bright spots.
            Rgba c = mix(deep, light, 0.35f + 0.25f * wave + 0.5f * glint * glint);
            // Foam fades linearly from the shore to nothing at foamRows, broken up by noise. The
            // test also keeps foamRows = 0 away from the division.
            if (v < foamRows) {
                const float f = (1 - v / foamRows) *
                                (0.6f + 0.4f * tiledNoise(seed + 3, u / 4, v / 2, 16, 32, 2));
                c = mix(c, foam, std::clamp(f, 0.0f, 1.0f));
            }
            sh.c.at(x, y) = c;
        }
    }
    Picture p = sh.picture();
    return p;
}

// Walls ---------------------------------------------------------------------------------

Picture facade(const FacadeStyle& st) {
    const int w = st.width, h = st.height;
    Sheet sh(w, h, 2, st.wall);
    sh.grain(st.seed, 8, st.grainAmount, 3);
    const float storey = static_cast<float>(h) / st.floors;
    const float bay = static_cast<float>(w) / st.bays;
    // Drawn top down: floor 0 (the ground floor) is the lowest band.
    for (int f = 0; f < st.floors; ++f) {
        // y runs downward here. With height 128 and four floors, floor 0 spans 96 to 128 and floor
        // 3 spans 0 to 32.
        const float top = h - (f + 1) * storey, bottom = h - f * storey;
        const bool shop = f < st.shopFloor;
        if (st.cornice && f + 1 == st.floors) {
            sh.rect(0, 0, w, std::max(2.0f, storey * 0.12f), st.trim);
            sh.rect(0, std::max(2.0f, storey * 0.12f), w, std::max(2.0f, storey * 0.12f) + 1,
                    scaled(st.wall, 0.7f));
        }
        // A string course between floors.
        if (f > 0) sh.rect(0, bottom - 1.0f, w, bottom, scaled(st.trim, 0.95f));
        for (int b = 0; b < st.bays; ++b) {
            const float cx = (b + 0.5f) * bay;
            // Hashed by bay and floor, so each window keeps its state for a given seed. With
            // litShare 0 no window is lit.
            const bool lit = hash01(st.seed + 17, b, f) < st.litShare;
            if (st.curtainWall) {
                const Rgba g = lit ? mix(st.glass, st.lit, 0.7f) : st.glass;
                // The glass stops short of its cell on every side; the wall colour left between
                // panes forms the mullions.
                sh.rect(b * bay + 0.5f, top + 1, (b + 1) * bay - 0.5f, bottom - 1, g);
                // The sky reflected in the upper part, by day.
                if (st.litShare <= 0) {
                    sh.rect(b * bay + 0.5f, top + 1, (b + 1) * bay - 0.5f, top + 1 + storey * 0.3f,
                            mix(g, Rgba::rgb(255, 255, 255), 0.15f));
                }
                continue;
            }
            if (shop) {
                const float x0 = b * bay + bay * 0.08f, x1 = (b + 1) * bay - bay * 0.08f;
                const float y0 = top + storey * 0.28f;
                sh.rect(x0 - 1, y0 - 1, x1 + 1, bottom, st.frame);
                // Shops ignore the per-window draw: as soon as litShare is above 0, every shop
                // front is lit.
                const Rgba g = st.litShare > 0 ? mix(st.glass, st.lit, 0.85f) : st.glass;
                sh.rect(x0, y0, x1, bottom - 0.5f, g);
                // A reflection across the shop window.
                sh.polygon({{x0, y0 + (bottom - y0) * 0.6f},
                            {x0 + (x1 - x0) * 0.4f, y0},
                            {x0 + (x1 - x0) * 0.55f, y0},
                            {x0, y0 + (bottom - y0) * 0.9f}},
                           Rgba{1, 1, 1, 0.12f});
                if (st.awnings) {
                    const float ay = y0 - 1, ah = storey * 0.18f;
                    // Six slanted strips of alternating shade, reaching 2 texels past the glass on
                    // both sides. The scaling by 1.6 saturates at 1, so bright awning colours lose
                    // some of their hue in the light strips.
                    for (int k = 0; k < 6; ++k) {
                        const float sx0 = x0 - 2 + (x1 - x0 + 4) * k / 6.0f,
                                    sx1 = x0 - 2 + (x1 - x0 + 4) * (k + 1) / 6.0f;
                        sh.polygon({{sx0, ay - ah}, {sx1, ay - ah}, {sx1 + 1, ay}, {sx0 + 1, ay}},
                                   (k & 1) ? st.awning : scaled(st.awning, 1.6f));
                    }
                }
                continue;
            }
            const float ww = bay * st.windowWidth, wh = storey * st.windowHeight;
            const float x0 = cx - ww / 2, x1 = cx + ww / 2;
            // The window is placed from the bottom of its storey up. In a 32-texel storey with
            // windowHeight 0.55, the glass is 17.6 high and ends 7.04 above the floor line; a
            // windowHeight above 0.78 would run into the storey above.
            const float y1 = bottom - storey * 0.22f, y0 = y1 - wh;
            if (st.pilasters)
                sh.rect(b * bay - bay * 0.06f, top, b * bay + bay * 0.06f, bottom,
                        scaled(st.trim, 0.97f));
            // Frame, glass, sill.
            sh.rect(x0 - 1.2f, y0 - 1.2f, x1 + 1.2f, y1 + 1.2f, st.frame);
            const Rgba g = lit ? st.lit : st.glass;
            // The half-width is also the arch radius, so the arch just touches y0. This needs a
            // window at least half as tall as it is wide.
            if (st.arched) {
                sh.rect(x0, y0 + ww / 2, x1, y1, g);
                sh.ellipse(cx, y0 + ww / 2, ww / 2, ww / 2, g);
            } else {
                sh.rect(x0, y0, x1, y1, g);
            }
            if (!lit) {
                // Sky reflected in the upper panes.
                sh.rect(x0, y0, x1, y0 + wh * 0.35f, mix(g, Rgba::rgb(200, 220, 240), 0.25f));
            }
            sh.rect(cx - 0.5f, y0, cx + 0.5f, y1, st.frame);  // mullion
            sh.rect(x0, y0 + wh * 0.4f, x1, y0 + wh * 0.4f + 0.8f, st.frame);
            sh.rect(x0 - 2, y1 + 1.2f, x1 + 2, y1 + 2.6f, scaled(st.trim, 0.9f));  // sill
            if (st.shutters) {
                sh.rect(x0 - ww * 0.45f, y0, x0 - 1.2f, y1, st.shutter);
                sh.rect(x1 + 1.2f, y0, x1 + ww * 0.45f, y1, st.shutter);
            }
            // The balcony is drawn last so that its bars cross the lower glass. The ground floor
            // gets none.
            if (st.balconies && f >= 1) {
                const float by = y1 + 1.5f;
                sh.rect(x0 - 3, by, x1 + 3, by + 1.2f, scaled(st.trim, 0.6f));
                for (float bx = x0 - 3; bx <= x1 + 3; bx += 2)
                    sh.rect(bx, by - storey * 0.18f, bx + 0.6f, by, scaled(st.trim, 0.5f));
                sh.rect(x0 - 3, by - storey * 0.18f, x1 + 3, by - storey * 0.18f + 0.7f,
                        scaled(st.trim, 0.5f));
            }
        }
        // Black means no neon. Drawn after the bays, the band lies over the tops of any awnings.
        if (shop && st.neon.r + st.neon.g + st.neon.b > 0) {
            sh.rect(0, top + storey * 0.08f, w, top + storey * 0.16f, st.neon);
        }
    }
    // Weathering darkens toward the ground.
    for (int y = 0; y < sh.c.height(); ++y) {
        // t is 0 at the top and nearly 1 at the ground, because the sheet is not flipped yet.
        // Squaring it keeps the upper wall fresh: 2 percent darker halfway down and 8 percent at
        // the foot.
        const float t = static_cast<float>(y) / sh.c.height();
        for (int x = 0; x < sh.c.width(); ++x)
            sh.c.at(x, y) = scaled(sh.c.at(x, y), 1.0f - 0.08f * t * t);
    }
    return sh.picture(true);
}

Picture stoneWall(const Rgba& stone, const Rgba& joint, const Rgba& coping, int courses,
                  uint32_t seed, int w, int h) {
    Sheet sh(w, h, 2, joint);
    const float top = h * 0.18f;
    sh.rect(0, 0, w, top, coping);
    sh.rect(0, top, w, top + 1, scaled(coping, 0.6f));
    // The rows share what the coping and its shadow line leave over. For height 32 and 4 courses
    // that is (32 - 5.76 - 1) / 4 = 6.31 texels each; courses must not be 0.
    const float course = (h - top - 1) / courses;
    for (int r = 0; r < courses; ++r) {
        const float y0 = top + 1 + r * course;
        const int blocks = 4;
        const float bw = static_cast<float>(w) / blocks;
        const float shift = (r & 1) ? bw / 2 : 0;
        // Odd rows move by half a block. As in paving, the extra block at -1 fills the left edge
        // and takes the shade of the last block, so the stone matches across the seam.
        for (int b = -1; b <= blocks; ++b) {
            const float k = 1 + 0.12f * (2 * hash01(seed, wrap(b, blocks), r) - 1);
            sh.rect(b * bw + shift + 0.5f, y0 + 0.5f, (b + 1) * bw + shift - 0.5f,
                    y0 + course - 0.5f, scaled(stone, k));
        }
    }
    sh.grain(seed + 1, 4, 0.10f, 3);
    return sh.picture(true);
}

Picture railing(const Rgba& metal, const Rgba& base, float baseShare, int posts, bool balusters,
                uint32_t seed) {
    const int w = 64, h = 32;
    Sheet sh(w, h, 2, Rgba{0, 0, 0, 0});
    // With no base, baseTop equals h and the posts reach the ground. A share of 0.25 puts it at
    // 24, leaving the lower 8 rows for stone.
    const float baseTop = h * (1 - baseShare);
    if (baseShare > 0) {
        sh.rect(0, baseTop, w, h, base);
        sh.rect(0, baseTop, w, baseTop + 1, scaled(base, 1.15f));
    }
    // Top rail, middle rail and posts.
    sh.rect(0, 1, w, 3.2f, metal);
    sh.rect(0, 3.2f, w, 3.8f, scaled(metal, 0.6f));
    // Balusters replace the middle rail, which otherwise sits about halfway between the top rail
    // and the base.
    if (!balusters) sh.rect(0, (baseTop + 3) / 2, w, (baseTop + 3) / 2 + 1.2f, metal);
    const float gap = static_cast<float>(w) / posts;
    // No post is drawn at the right edge, since the one at u 0 follows there when the texture
    // repeats. Posts must be at least 1.
    for (int i = 0; i < posts; ++i) sh.rect(i * gap, 1, i * gap + 1.6f, baseTop, metal);
    if (balusters) {
        for (float x = 0; x < w; x += 4)
            sh.rect(x + 1.5f, 3.5f, x + 2.3f, baseTop, scaled(metal, 0.85f));
    }
    sh.grain(seed, 4, 0.08f, 2);
    return sh.picture(true);
}

Picture rock(const Rgba& a, const Rgba& b, const Rgba& moss, float mossShare, uint32_t seed, int w,
             int h) {
    Sheet sh(w, h, 2, a);
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f, v = y / 2.0f;
            // Strata with cracks: a ridged noise stretched along u.
            const float n = tiledNoise(seed, u / 24, v / 10, w / 24, std::max(1, h / 10), 4);
            // Taking 1 minus the absolute value turns each zero crossing of the noise into a
            // narrow ridge. Squared, it scales the brightness from 0.75 up to 1.10 along those
            // lines.
            const float ridge =
                1 - std::fabs(tiledNoise(seed + 5, u / 12, v / 6, w / 12, std::max(1, h / 6), 3));
            Rgba c = mix(a, b, std::clamp(0.5f + 0.8f * n, 0.0f, 1.0f));
            c = scaled(c, 0.75f + 0.35f * ridge * ridge);
            const float m = tiledNoise(seed + 9, u / 10, v / 10, w / 10, std::max(1, h / 10), 3);
            // Noise must exceed a threshold that falls as the share grows: share 0 sets it at 1,
            // so no moss appears, and 0.5 sets it at 0, about half the face. The weight rises from
            // zero to soften the edge and stops at 0.8 so rock still shows.
            if (m > 1 - 2 * mossShare)
                c = mix(c, moss, std::clamp((m - (1 - 2 * mossShare)) * 3, 0.0f, 0.8f));
            sh.c.at(x, y) = c;
        }
    }
    return sh.picture(true);
}

Picture guardRail(const Rgba& rail, const Rgba& post, uint32_t seed) {
    const int w = 64, h = 32;
    Sheet sh(w, h, 2, Rgba{0, 0, 0, 0});
    // Posts go first, so the rail covers their upper part and they show only below it.
    for (int i = 0; i < 2; ++i) sh.rect(i * 32 + 14, 6, i * 32 + 17, h, post);
    sh.rect(0, 6, w, 16, rail);
    sh.rect(0, 8, w, 9.2f, scaled(rail, 1.25f));
    sh.rect(0, 12, w, 13, scaled(rail, 0.7f));
    sh.rect(0, 15, w, 16, scaled(rail, 0.5f));
    sh.grain(seed, 4, 0.08f, 2);
    return sh.picture(true);
}

Picture concrete(const Rgba& base, const Rgba& joint, int panels, bool lamps, const Rgba& lamp,
                 uint32_t seed, int w, int h) {
    Sheet sh(w, h, 2, base);
    sh.grain(seed, 6, 0.10f, 3);
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float stain = tiledNoise(seed + 3, x / 8.0f, y / 24.0f, w * 2 / 8, h * 2 / 24, 2);
            // Darkening starts from zero at the threshold, so stains have no hard outline, and
            // reaches 20 percent at noise 1. Joints and lamps come later and stay unstained.
            if (stain > 0.2f) sh.c.at(x, y) = scaled(sh.c.at(x, y), 1 - 0.25f * (stain - 0.2f));
        }
    }
    const float pw = static_cast<float>(w) / panels;
    for (int i = 0; i < panels; ++i) sh.rect(i * pw, 0, i * pw + 0.8f, h, joint);
    sh.rect(0, h / 2.0f - 0.4f, w, h / 2.0f + 0.4f, joint);
    if (lamps) {
        for (int i = 0; i < panels; ++i) {
            const float cx = (i + 0.5f) * pw;
            sh.rect(cx - pw * 0.3f, h * 0.1f, cx + pw * 0.3f, h * 0.18f, lamp);
            // A larger translucent rectangle over the lamp spreads its colour onto the concrete
            // around it.
            sh.rect(cx - pw * 0.33f, h * 0.08f, cx + pw * 0.33f, h * 0.2f, lamp.withAlpha(0.35f));
        }
    }
    return sh.picture(true);
}

// Sprites ----------------------------------------------------------------------------------

Picture palm(const Rgba& leaf, const Rgba& trunk, float lean, uint32_t seed) {
    const int n = 64;
    Sheet sh(n, n, 4, Rgba{0, 0, 0, 0});
    // Trunk: a curved tapering line from the bottom centre to the crown.
    const float baseX = 32, topX = 32 + lean * 10, topY = 14;
    Point prev{baseX, 64};
    for (int i = 1; i <= 24; ++i) {
        const float t = i / 24.0f;
        // The squared t bends the trunk mostly near the crown: with lean 1 it has moved 2.5 of its
        // 10 texels halfway up. Alternating shades on the 24 segments read as rings.
        const Point p{baseX + (topX - baseX) * t * t, 64 - (64 - topY) * t};
        const float thick = 3.2f - 1.6f * t;
        sh.line(prev.x, prev.y, p.x, p.y, thick, (i & 1) ? trunk : scaled(trunk, 0.8f));
        prev = p;
    }
    // Fronds: arching curves out of the crown.
    const int fronds = 9;
    for (int f = 0; f < fronds; ++f) {
        // Fronds are spaced 0.70 radians apart and the jitter stays below 0.4, so they keep their
        // order around the crown.
        const float a = (f / static_cast<float>(fronds)) * 2 * kPi + hash01(seed, f) * 0.4f;
        const float len = 16 + 6 * hash01(seed, f, 1);
        const float dx = std::cos(a), up = std::sin(a) * 0.5f + 0.35f;
        Point q{topX, topY};
        for (int i = 1; i <= 12; ++i) {
            const float t = i / 12.0f;
            // A straight shot plus a quadratic drop. For length 20 and up 0.85, the frond rises
            // about 5 texels near t = 0.6 and ends 3 above the crown.
            const Point p{topX + dx * len * t, topY - up * len * t + 14 * t * t};
            // Narrow at both ends, 3.6 texels wide in the middle.
            const float width = 3.0f * std::sin(kPi * t) + 0.6f;
            const Rgba col = mix(scaled(leaf, 1.15f), scaled(leaf, 0.7f), t);
            sh.line(q.x, q.y, p.x, p.y, width, col);
            // Leaflets hanging off each side.
            sh.line(p.x, p.y, p.x + dx * 1.5f, p.y + 3.5f, 0.8f, scaled(leaf, 0.8f));
            q = p;
        }
    }
    sh.ellipse(topX, topY + 1, 2.6f, 2.0f, scaled(trunk, 0.7f));  // coconuts
    return sh.picture(true);
}

Picture tree(const Rgba& leaf, const Rgba& dark, const Rgba& trunk, float crownShare,
             uint32_t seed) {
    const int n = 64;
    Sheet sh(n, n, 4, Rgba{0, 0, 0, 0});
    // With crownShare 0.8 this is 38.4, and the trunk starts 6 texels higher, so the blobs drawn
    // afterwards hide its top.
    const float crownBottom = 64 * (1 - crownShare * 0.5f);
    sh.rect(30, crownBottom - 6, 34, 64, trunk);
    // Crown: overlapping blobs, shaded from the top left.
    for (int i = 0; i < 26; ++i) {
        const float a = hash01(seed, i) * 2 * kPi, r = hash01(seed, i, 1);
        // The radius is drawn evenly from 0 to 1, which gathers blobs toward the crown's centre.
        // The vertical spread grows with crownShare.
        const float cx = 32 + std::cos(a) * r * 18, cy = crownBottom - 64 * crownShare * 0.45f +
                                                         std::sin(a) * r * 14 * crownShare * 1.6f;
        const float rad = 7 + 5 * hash01(seed, i, 2);
        // Blobs up and to the left score higher. The clamp keeps the mix between 0.25 and 0.75, so
        // neither leaf colour appears pure.
        const float light =
            0.5f +
            0.5f * std::clamp(((32 - cx) + (crownBottom - 30 - cy)) / 40.0f + 0.2f, -0.5f, 0.5f);
        sh.ellipse(cx, cy, rad, rad * 0.9f, mix(dark, leaf, light));
    }
    return sh.picture(true);
}

Picture glowSprite(int side, const Rgba& core, const Rgba& halo, float spread) {
    Sheet sh(side, side, 2, Rgba{0, 0, 0, 1});
    // The canvas is twice side wide, so its centre lies at side. Distances are then 1 at the
    // middle of each edge.
    const float mid = side;  // canvas units
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float dx = (x + 0.5f - mid) / mid, dy = (y + 0.5f - mid) / mid;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Leaves the corners black and keeps the base of the power below from going negative.
            if (d >= 1) continue;
            // Spread 1 gives a linear falloff; spread 0 cubes it and draws the halo in toward the
            // centre.
            sh.c.add(x, y, halo, std::pow(1 - d, 1.0f + 2 * (1 - spread)));
            if (d < 0.3f) sh.c.add(x, y, core, std::pow(1 - d / 0.3f, 1.5f));
        }
    }
    // Bypasses Sheet::picture because clearDark has to run on the reduced canvas, before the
    // texels are made. No flip is needed, as the glow is symmetric.
    Canvas small = sh.c.downsample(2);
    small.clearDark(1.5f / 32);
    Picture p;
    p.width = p.height = side;
    p.texels = small.toTexels();
    return p;
}

Picture shadowSprite(int side, float width, float height) {
    Sheet sh(side, side, 2, Rgba{0, 0, 0, 0});
    // Low in the picture (row 0 is the sprite's bottom): the shadow lies on the ground.
    sh.ellipse(side / 2.0f, side - side * height * 0.5f - 1, side * width * 0.5f,
               side * height * 0.5f, Rgba::rgb(8, 8, 8));
    return sh.picture(true);
}

Picture cityLights(const Rgba& ground, const Rgba& light, float density, uint32_t seed) {
    const int n = 64;
    Sheet sh(n, n, 2, ground);
    sh.grain(seed, 8, 0.3f, 3);
    // Streets as faint lines of lamps, blocks of lit windows between them.
    for (int i = 0; i < 4; ++i) {
        // Lines every 16 texels, the first centred on 8, keep their spacing across the texture's
        // edges.
        sh.rect(0, i * 16 + 7.5f, n, i * 16 + 8.5f, light.withAlpha(0.35f));
        sh.rect(i * 16 + 7.5f, 0, i * 16 + 8.5f, n, light.withAlpha(0.25f));
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (hash01(seed, x, y) < density) {
                // Brightness uses another seed on purpose. The hash that passed the density test
                // is below density, so reusing it would make sparse lights uniformly dim.
                const float k = 0.5f + 0.5f * hash01(seed + 1, x, y);
                sh.rect(x + 0.2f, y + 0.2f, x + 0.8f, y + 0.8f, scaled(light, k));
            }
        }
    }
    Picture p = sh.picture();
    return p;
}

Picture chainLink(const Rgba& wire, const Rgba& post, uint32_t seed) {
    const int w = 64, h = 32;
    Sheet sh(w, h, 4, Rgba{0, 0, 0, 0});
    // Wires run at 45 degrees. Starting at -32 fills the left side, and a step of 4 divides 64, so
    // the mesh carries on across the repeat.
    for (float d = -32; d < 64; d += 4) {
        sh.line(d, 2, d + 28, 30, 0.35f, wire);
        sh.line(d + 28, 2, d, 30, 0.35f, wire);
    }
    sh.rect(0, 1, w, 2.2f, post);
    sh.rect(0, 29.8f, w, 31, post);
    for (int i = 0; i < 2; ++i) sh.rect(i * 32 + 15, 0, i * 32 + 17, h, post);
    sh.grain(seed, 4, 0.05f, 1);
    // The wires are much thinner than a texel and cover only part of it, so the threshold is below
    // the default 0.5 to keep them from dropping out.
    return sh.picture(true, 0.3f);
}

Picture neonSign(const Rgba& a, const Rgba& b, int w, int h, uint32_t seed) {
    Sheet sh(w, h, 2, Rgba{0, 0, 0, 1});
    // A frame of bulbs, then glowing blocks and bars.
    for (float x = 2; x < w - 1; x += 3) {
        sh.ellipse(x, 1.5f, 0.8f, 0.8f, b);
        sh.ellipse(x, h - 1.5f, 0.8f, 0.8f, b);
    }
    for (float y = 2; y < h - 1; y += 3) {
        sh.ellipse(1.5f, y, 0.8f, 0.8f, b);
        sh.ellipse(w - 1.5f, y, 0.8f, 0.8f, b);
    }
    // hash01 stays below 1, so this gives 2, 3 or 4 blocks.
    const int blocks = 2 + static_cast<int>(hash01(seed, 1) * 3);
    for (int i = 0; i < blocks; ++i) {
        // The blocks share the height inside a 4-texel margin with gaps of 2. For height 32 and
        // three blocks they span 4 to 10, 12 to 18 and 20 to 26.
        const float y0 = 4 + (h - 8) * i / static_cast<float>(blocks),
                    y1 = 4 + (h - 8) * (i + 1) / static_cast<float>(blocks) - 2;
        const Rgba c = (i & 1) ? a : mix(a, b, 0.5f);
        // Each side is inset by up to a quarter of the width beyond its margin, so a 64-wide sign
        // keeps blocks more than 24 wide. Narrow signs of 16 or less could end up with none.
        const float x0 = 4 + hash01(seed, i, 2) * (w / 4.0f),
                    x1 = w - 4 - hash01(seed, i, 3) * (w / 4.0f);
        // A translucent fill under full-strength edges makes each block look outlined by tubes.
        sh.rect(x0, y0, x1, y1, c.withAlpha(0.45f));
        sh.rect(x0, y0, x1, y0 + 1, c);
        sh.rect(x0, y1 - 1, x1, y1, c);
        sh.rect(x0, y0, x0 + 1, y1, c);
        sh.rect(x1 - 1, y0, x1, y1, c);
    }
    Canvas small = sh.c.downsample(2);
    small.clearDark(1.5f / 32);
    Picture p;
    p.width = w, p.height = h;
    small.flipVertical();
    p.texels = small.toTexels();
    return p;
}

// Adds columns only: pictures that are square or wider come back unchanged. An odd difference puts
// the extra column on the right, for example 16 left and 17 right for 31 x 64.
Picture padToSquare(const Picture& p) {
    if (p.width >= p.height) return p;
    Picture q;
    q.width = q.height = p.height;
    q.texels.assign(static_cast<size_t>(q.width) * q.height, 0);
    const int x0 = (q.width - p.width) / 2;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            q.texels[static_cast<size_t>(y) * q.width + x0 + x] =
                p.texels[static_cast<size_t>(y) * p.width + x];
    return q;
}

Picture cactus(const Rgba& body, uint32_t seed) {
    Sheet sh(64, 64, 4, Rgba{0, 0, 0, 0});
    const Rgba dark = scaled(body, 0.7f);
    sh.rect(28, 10, 36, 64, body);
    sh.ellipse(32, 10, 4, 4, body);
    sh.rect(33.5f, 10, 35, 64, dark);
    // The seed moves both arms together between rows 30 and 40. The right arm joins 8 rows lower
    // than the left, and each upright ends in a round cap of half its width.
    const float armY = 30 + hash01(seed, 1) * 10;
    sh.rect(18, armY, 28, armY + 5, body);
    sh.rect(18, armY - 14, 23, armY + 5, body);
    sh.ellipse(20.5f, armY - 14, 2.5f, 2.5f, body);
    sh.rect(36, armY + 8, 46, armY + 13, body);
    sh.rect(41, armY - 4, 46, armY + 13, body);
    sh.ellipse(43.5f, armY - 4, 2.5f, 2.5f, body);
    return sh.picture(true);
}

Picture cypress(const Rgba& leaf, const Rgba& dark, uint32_t seed) {
    Sheet sh(64, 64, 4, Rgba{0, 0, 0, 0});
    sh.rect(31, 56, 33, 64, Rgba::rgb(80, 60, 40));
    for (int i = 0; i < 40; ++i) {
        const float t = i / 40.0f;
        const float y = 58 - t * 54;
        // Half-width along the height. The angle runs from about 2.93 at the foot down toward 0.1,
        // inside 0..pi, so the value stays positive: about 1.5 at the foot, 7 a little above the
        // middle and under 2 at the tip.
        const float half = 7 * std::sin(kPi * std::pow(1 - t, 0.8f) * 0.9f + 0.1f);
        const float x = 32 + (hash01(seed, i) - 0.5f) * half;
        sh.ellipse(x, y, half * 0.8f + 0.5f, 3, mix(dark, leaf, hash01(seed, i, 1)));
    }
    return sh.picture(true);
}

// Object textures ----------------------------------------------------------------------------

Picture surface(const Rgba& a, const Rgba& b, float cell, float contrast, uint32_t seed, int w,
                int h) {
    // Shares ground's rules too, including the first texel being set to plain a.
    return ground(a, b, cell, contrast, seed, w, h);
}

Picture stripes(const Rgba& a, const Rgba& b, int count, bool alongV, int w, int h) {
    Sheet sh(w, h, 2, a);
    // Odd bands are painted over the background, so a count of 0 or 1 leaves plain a. An even
    // count keeps the alternation across the repeat; an odd one puts two bands of a side by side
    // there.
    for (int i = 0; i < count; ++i) {
        if (i & 1) {
            if (alongV) {
                sh.rect(0, h * i / static_cast<float>(count), w,
                        h * (i + 1) / static_cast<float>(count), b);
            } else {
                sh.rect(w * i / static_cast<float>(count), 0,
                        w * (i + 1) / static_cast<float>(count), h, b);
            }
        }
    }
    // The fixed seed gives striped textures of equal size the same grain.
    sh.grain(7, 4, 0.05f, 2);
    return sh.picture();
}

Picture arrowBoard(int frame) {
    const int w = 64, h = 32;
    Sheet sh(w, h, 4, Rgba::rgb(20, 20, 60));
    sh.rect(0, 0, w, 2, Rgba::rgb(240, 240, 240));
    sh.rect(0, h - 2, w, h, Rgba::rgb(240, 240, 240));
    // Three chevrons pointing to +u; the lit one runs with the frame.
    for (int i = 0; i < 3; ++i) {
        const float x = 10 + i * 18;
        // Lighting accumulates: frame 0 lights the first chevron, frame 1 two, and frames 2 and 3
        // all three.
        const bool lit = i <= frame;
        const Rgba col = lit ? Rgba::rgb(255, 220, 40) : Rgba::rgb(120, 100, 30);
        // The last chevron starts at 46, so its tip lands exactly on the right edge at 64. The
        // shape mirrors around row 16, which is why no flip is needed.
        sh.polygon({{x, 5}, {x + 8, 5}, {x + 18, 16}, {x + 8, 27}, {x, 27}, {x + 10, 16}}, col);
    }
    return sh.picture();
}

}  // namespace city

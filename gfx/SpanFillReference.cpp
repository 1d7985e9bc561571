// Plain per-pixel forms of the span fillers: the definition the fast forms in
// SpanFill.cpp are tested against, pixel for pixel.
#include "gfx/RasterMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/SpanFillCommon.h"

using namespace rastermath;

// Fills from the whole part of left.x up to, but not including, end, with both held inside
// 0..width_. The fraction is dropped, so a left.x of 0x1C000 (1.75) starts at pixel 1, where the
// forms that add 0x7FFF first start at 2. The row is not checked here and must lie inside target.
void Rasterizer::spanFlatReference(int row, const SpanEdge& left, int64_t end) {
    int64_t start = left.x >> 16;
    if (start < 0) start = 0;
    if (end > width_) end = width_;
    uint16_t* p = target + static_cast<size_t>(row) * width_;
    for (int64_t x = start; x < end; ++x) p[x] = currentColour;
}

// Steps u and v by a constant amount a pixel and combines each non-zero texel in the one mode
// chosen for the whole span. The coordinates are unsigned, so stepping and skipping wrap modulo
// 2^32 instead of overflowing.
void Rasterizer::spanAffineReference(int row, const SpanEdge& left, int64_t end) {
    const uint32_t du = static_cast<uint32_t>(gradientU), dv = static_cast<uint32_t>(gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    int64_t start = left.x >> 16;
    if (start < 0) {
        // Moves u and v past the pixels cut off at the left, so the texture does not slide as the
        // edge leaves the picture: a start of -3 adds three steps.
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    if (end > width_) end = width_;
    if (start >= end) return;
    const TexelSource& t = texels;
    uint16_t* p = target + static_cast<size_t>(row) * width_;
    const AffineMode mode = affineModeFor(shadeMode, t, envTexels);
    if (mode == AffineMode::None) return;
    const uint16_t* colours = reflectionColours;
    // In a picture taller than it is wide the colours are read kReflectionRowOffset rows further
    // on; the bound test below includes this base.
    const size_t colourBase =
        width_ < height_ ? static_cast<size_t>(kReflectionRowOffset) * width_ : 0;
    const uint32_t envBase = envOffsetFor(envOffset, envTexels);
    const uint32_t envMask = envTexels.texelMask & 0x3FFF;
    for (int64_t x = start; x < end; ++x, u += du, v += dv) {
        const uint32_t i = t.index(u, v);
        const uint16_t texel = t.texels[i];
        if (texel == 0) continue;
        switch (mode) {
            case AffineMode::Reflection: {
                // A missing map or an index past its end counts as 0, which draws the texel
                // unchanged.
                const uint32_t m = (reflectionMap && i < reflectionMapSize) ? reflectionMap[i] : 0;
                if (m != 0 && colours && colourBase + m < reflectionColourCount) {
                    p[x] = looseAdd565(texel, quarter565(colours[colourBase + m]));
                } else {
                    p[x] = texel;
                }
                break;
            }
            case AffineMode::Environment:
                p[x] = looseAdd565(texel, envTexels.texels[(i + envBase) & envMask]);
                break;
            case AffineMode::ColourAdd:
                p[x] = looseAdd565(texel, static_cast<uint16_t>(addColour));
                break;
            default:
                p[x] = texel;
                break;
        }
    }
}

void Rasterizer::spanPerspectiveReference(int row, const SpanEdge& left, int64_t end) {
    int64_t dU = gradientU, dV = gradientV, dI = gradientI;
    int64_t U = left.u, V = left.v, I = left.i;
    int64_t start = addw(left.x, 0x7FFF) >> 16;
    if (start < 0) {
        // start is negative here, so subtracting moves forward: -3 gives U + 3 * dU.
        U = subw(U, mulw(start, dU));
        V = subw(V, mulw(start, dV));
        I = subw(I, mulw(start, dI));
        start = 0;
    }
    if (end > width_) end = width_;
    if (start >= end) return;
    // Tested after the left clip, so on the first visible pixel. Clearing dI as well keeps the
    // reciprocal the same along the whole span.
    if (I < 0 || I > 0x801FFFF) I = dI = 0;
    const TexelSource& t = texels;
    uint16_t* p = target + static_cast<size_t>(row) * width_ + start;
    int64_t count = end - start;
    // p is captured by reference and advanced here, so each stretch carries on where the one
    // before ended.
    auto run = [&](int n, uint32_t u, uint32_t du, uint32_t v, uint32_t dv) {
        for (int k = 0; k < n; ++k, ++p, u += du, v += dv) {
            const uint16_t texel = t.texels[t.index(u, v)];
            if (texel != 0) *p = texel;
        }
    };
    for (; count >= 16; count -= 16) {
        const int64_t z0 = recip22At(I >> 12);
        I = addw(I, mulw(16, dI));
        const int64_t z1 = recip22At(I >> 12);
        const int64_t us = mulw(z0, U >> 10), vs = mulw(z0, V >> 10);
        U = addw(U, mulw(16, dU));
        V = addw(V, mulw(16, dV));
        const int64_t ue = mulw(z1, U >> 10), ve = mulw(z1, V >> 10);
        // The step is a sixteenth of the difference: us 0x10000 and ue 0x50000 give 0x4000. Each
        // stretch starts from a freshly computed value, so what the shift loses does not build up.
        run(16, static_cast<uint32_t>(us), static_cast<uint32_t>(subw(ue, us) >> 4),
            static_cast<uint32_t>(vs), static_cast<uint32_t>(subw(ve, vs) >> 4));
    }
    const int64_t z0 = recip22At(I >> 12);
    if (count >= 2) {
        // The 2 to 15 pixels left take one run; the table entry and the shift by 8 stand in for a
        // division by count.
        const int64_t k = div256[count];
        const int64_t z1 = recip22At(addw(I, mulw(count, dI)) >> 12);
        const int64_t us = mulw(U >> 10, z0), vs = mulw(V >> 10, z0);
        const int64_t ue = mulw(z1, addw(U, mulw(count, dU)) >> 10);
        const int64_t ve = mulw(z1, addw(V, mulw(count, dV)) >> 10);
        run(static_cast<int>(count), static_cast<uint32_t>(us),
            static_cast<uint32_t>(mulw(subw(ue, us), k) >> 8), static_cast<uint32_t>(vs),
            static_cast<uint32_t>(mulw(subw(ve, vs), k) >> 8));
    } else if (count == 1 && t.width >= 32 && t.width <= 256) {
        run(1, static_cast<uint32_t>(mulw(U >> 10, z0)), 0,
            static_cast<uint32_t>(mulw(V >> 10, z0)), 0);
    }
}

void Rasterizer::spanAdditiveReference(int row, const SpanEdge& left, int64_t end) {
    const uint32_t du = static_cast<uint32_t>(gradientU), dv = static_cast<uint32_t>(gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    int64_t start = addw(left.x, 0x7FFF) >> 16;
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    if (end > width_) end = width_;
    const TexelSource& t = texels;
    uint16_t* p = target + static_cast<size_t>(row) * width_;
    for (int64_t x = start; x < end; ++x, u += du, v += dv)
        p[x] = addSaturate565(p[x], t.texels[t.index(u, v)]);
}

// Darkens by the low four bits of the texel: strength 0 passes 16 to darken565, strength 15 passes
// 1. Textures 16 wide darken at every visit; others go through the marks, one byte a pixel laid
// out like target.
void Rasterizer::spanShadowReference(int row, const SpanEdge& left, int64_t end) {
    const uint32_t du = static_cast<uint32_t>(gradientU), dv = static_cast<uint32_t>(gradientV);
    uint32_t u = static_cast<uint32_t>(left.u), v = static_cast<uint32_t>(left.v);
    int64_t start = addw(left.x, 0x7FFF) >> 16;
    if (start < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-start);
        u += skipped * du;
        v += skipped * dv;
        start = 0;
    }
    if (end > width_) end = width_;
    const TexelSource& t = texels;
    const size_t rowStart = static_cast<size_t>(row) * width_;
    uint16_t* p = target + rowStart;
    uint8_t* marks = shadowMarks_.get() + rowStart;
    const bool everyPixel = t.widthMask == 15;
    if (!everyPixel) shadowMarksUsed_ = true;
    for (int64_t x = start; x < end; ++x, u += du, v += dv) {
        const uint32_t strength = t.texels[t.index(u, v)] & 15;
        if (everyPixel) {
            p[x] = darken565(p[x], 16 - strength);
        } else if (marks[x] == 0) {
            p[x] = darken565(p[x], 16 - strength);
            // Set whatever the strength, 0 included, so the first span to reach a pixel settles it
            // and overlapping ones do not darken it twice.
            marks[x] = 1;
        }
    }
}

#pragma once
// Choices shared by the fast and the reference affine spans.
#include <cstdint>

#include "gfx/Rasterizer.h"
#include "gfx/SpanFill.h"

enum class AffineMode { None, Plain, Reflection, Environment, ColourAdd };

inline bool plainWidth(int width) {
    return width == 32 || width == 64 || width == 128 || width == 256;
}

// What the affine span does with this texture in this shade mode. The
// reflection and environment modes address 256-wide textures only; any other
// width (or a missing environment texture) is drawn plain.
inline AffineMode affineModeFor(int32_t shadeMode, const TexelSource& t, const TexelSource& env) {
    switch (shadeMode) {
        case 1:
            if (t.width == 256) return AffineMode::Reflection;
            break;
        case 2:
            if (t.width == 256 && env.texels) return AffineMode::Environment;
            break;
        case 3:
            return (t.width == 64 || t.width == 256) ? AffineMode::ColourAdd : AffineMode::None;
        default:
            break;
    }
    return plainWidth(t.width) ? AffineMode::Plain : AffineMode::None;
}

// Texel offset into the environment texture, once per span.
inline uint32_t envOffsetFor(const int32_t offset[2], const TexelSource& env) {
    return (static_cast<uint32_t>(offset[0]) & env.widthMask) +
           (static_cast<uint32_t>(offset[1]) << env.widthLog2);
}

// The fast span forms of one instruction set, as the choosers hand them out.
struct SpanForms {
    Rasterizer::RowSpan plain[4];               // square, 32..256 wide, by log2 - 5
    Rasterizer::RowSpan plainRect[4][2];        // 32..256 wide, half or a quarter as high
    Rasterizer::RowSpan perspective[9];         // square, 2..256 wide, by log2 ([0] unused)
    Rasterizer::RowSpan perspectiveRect[4][2];  // as plainRect
    Rasterizer::RowSpan reflection;             // shade mode 1, 256 wide
    size_t reflectionReach;                     // the last colour entry reflection reads
    // The same forms over runs of rows, entry for entry.
    Rasterizer::RowsSpan plainRows[4];
    Rasterizer::RowsSpan plainRectRows[4][2];
    Rasterizer::RowsSpan perspectiveRows[9];
    Rasterizer::RowsSpan perspectiveRectRows[4][2];
    Rasterizer::RowsSpan reflectionRows;
    void (*fill)(uint16_t* p, size_t n, uint16_t colour);  // fillPixels
};

enum class SpanIsa { Sse2, Avx2 };
// The AVX2 forms (gfx/SpanFillAvx2.cpp), or null where they are not built.
const SpanForms* avx2SpanForms();
// True when the processor and the system run AVX2.
bool machineHasAvx2();
// The forms every rasteriser draws with: AVX2 where the machine has it, chosen
// once at start. Tests choose the SSE2 forms too; false (nothing changed) when
// the machine lacks the set.
bool useSpanIsa(SpanIsa isa);
SpanIsa spanIsaInUse();
// fillPixels in the chosen instruction set (the colour buffer's clear).
void fillSpanPixels(uint16_t* p, size_t n, uint16_t colour);

#pragma once
// Choices shared by the fast and the reference affine spans.
#include <cstdint>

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

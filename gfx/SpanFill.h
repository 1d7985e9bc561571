#pragma once
// RGB565 colour operations and the records the span fillers work on.
#include <cstdint>

// Saturating add of two RGB565 colours: a channel that overflows keeps its
// wrapped low bits and gets its top four bits set.
inline uint16_t addSaturate565(uint32_t a, uint32_t b) {
    uint32_t s = a + b;
    const uint32_t c5 = (a ^ b ^ s) & 0x20;
    s -= c5;
    const uint32_t c11 = (a ^ b ^ s) & 0x800;
    s -= c11;
    const uint32_t c = c5 | c11 | (s & 0x10000);
    return static_cast<uint16_t>(s | (c - (c >> 4)));
}

// The cheaper add of the shade modes: carries are left in, so an overflowing
// channel also bumps the channel above it.
inline uint16_t looseAdd565(uint32_t a, uint32_t b) {
    const uint32_t s = a + b;
    const uint32_t c = (a ^ b ^ s) & 0x10820;
    return static_cast<uint16_t>(s | (c - (c >> 4)));
}

// Every channel times k / 16 (k = 0..16), truncated; one multiply for all three.
inline uint16_t darken565(uint32_t p, uint32_t k) {
    const uint32_t t = k * ((p & 0xF81F) | ((p & 0x07E0) << 16));
    return static_cast<uint16_t>(((t >> 4) & 0xF81F) | ((t >> 20) & 0x07E0));
}

// Every channel divided by 4.
inline uint16_t quarter565(uint32_t c) {
    return static_cast<uint16_t>((c >> 2) & 0x39E7);
}

// The texels of the bound texture in the form the spans address them:
// index = ((V << widthLog2) & rowMask) | (U & widthMask). rowMask wraps V inside
// the rows the texture has, so a texture shorter than it is wide is never read
// past its end.
struct TexelSource {
    const uint16_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthLog2 = 0;
    uint32_t widthMask = 0;
    uint32_t rowMask = 0;
    uint32_t texelMask = 0;  // texel count - 1
    int32_t squareLog2 = 0;  // widthLog2 when V wraps like U and the width is 2 to 256, else 0

    uint32_t index(uint32_t u, uint32_t v) const {
        return (((v >> 16) << widthLog2) & rowMask) | ((u >> 16) & widthMask);
    }
    // True when V wraps exactly like U (square or taller): the fixed-width forms apply.
    bool wrapsSquare() const { return rowMask == widthMask << widthLog2; }
};

// The left edge record handed to a span: x in 16.16 pixels; u, v in 16.16
// texels for the affine spans, U, V and the inverse depth i for the perspective span.
// No initialisers: the walkers set every field they hand on (a zero-filled record
// per face costs more than it saves).
struct SpanEdge {
    int64_t x;
    int64_t u;
    int64_t v;
    int64_t i;
};

// A run of a triangle's rows for the row-batched span fillers: rows y .. until - 1
// between the left edge (x, u, v, i as SpanEdge, stepped by step each row) and the
// right edge's x (stepped by rightStep). A row is drawn when its rounded left x is
// inside the screen's width, its rounded right x at least 1 and past the left one,
// to the right x. When end > until the rows until .. end - 1 follow (the triangle's
// part below its middle corner, in the same call): from row until on, the left edge
// is nextLeft stepped by nextStep when leftTurns, else the right edge is nextRight
// stepped by nextRightStep; the other edge goes on. The filler leaves y and until at
// the last run's end, the edges (left, step, right, rightStep) as the last run left
// them, stepped past its rows (i where it reads it: the affine fillers' callers step
// no i).
// No initialisers: the walkers set every field before a filler reads it (the next
// edge only when end > until).
struct SpanRows {
    int64_t y;
    int64_t until;
    SpanEdge left;
    SpanEdge step;
    int64_t right;
    int64_t rightStep;
    // Set when every rounded x of both edges is known to be on the screen: then the
    // row test is the left x below the right x alone.
    bool inside;
    bool leftTurns;
    int64_t end;
    SpanEdge nextLeft;
    SpanEdge nextStep;
    int64_t nextRight;
    int64_t nextRightStep;

    // The next run's edge in place of the one it replaces, until moved to end.
    void turn() {
        if (leftTurns) {
            left = nextLeft;
            step = nextStep;
        } else {
            right = nextRight;
            rightStep = nextRightStep;
        }
        until = end;
    }
};

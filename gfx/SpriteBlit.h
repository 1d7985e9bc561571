#pragma once
// The fast form of the sprite bank's frame blit for rows read in source order without
// a colour effect (text, logos, icons and pictures): frames are prepared once at load
// (alpha and 4-bit indices one byte a pixel, and the alpha plane as runs where they
// are long), and each row is then one specialised loop. The pixels are those of the
// general per-pixel loop in SpriteBank::drawFrame.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/SurfaceBlend.h"

struct SpriteFrame;

namespace spriteblit {

namespace detail {
// The blend weight (0..16; 16 a plain copy) of an alpha nibble under a bank alpha,
// by the rule of the general loop: opacity a, times bankAlpha >> 4 unless it is 15.
constexpr int weightAt(int bankAlpha, int a) {
    int opacity = bankAlpha != 15 ? (a * bankAlpha) >> 4 : a;
    if (opacity > 15) opacity = 15;
    return opacity <= 0 ? 0 : opacity == 15 ? 16 : blend565::weightOf(opacity);
}
using WeightRow = std::array<uint8_t, 16>;
constexpr std::array<WeightRow, 16> makeWeights() {
    std::array<WeightRow, 16> t{};
    for (int b = 0; b < 16; ++b)
        for (int a = 0; a < 16; ++a) t[b][a] = static_cast<uint8_t>(weightAt(b, a));
    return t;
}
// [bank alpha][alpha nibble]
inline constexpr std::array<WeightRow, 16> kWeights = makeWeights();
}  // namespace detail

// Fills the prepared forms of a frame that has its pixels, indices and alpha plane.
void prepareFrame(SpriteFrame& f);
// Whether the frame was prepared (frames built by hand are drawn pixel by pixel).
bool prepared(const SpriteFrame& f);

// Source columns [skip, skip + n) of `rows` source rows from firstRow on (rowStep +1,
// or -1 for a frame mirrored top to bottom), written from out on, outStride pixels a
// row. lut is the palette of an indexed frame (null for RGB565 frames) and spreadLut
// the same spread (or null); bankAlpha 0..15. outEnd and outBegin, where given, are the
// end and the start of the buffer out lies in: pixels between them past a row's ends may
// be read and written back as they were.
void blitFrame(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, const uint32_t* spreadLut,
               int bankAlpha, const uint16_t* outEnd = nullptr, const uint16_t* outBegin = nullptr);

// blitFrame's rows in source order under a bank alpha of 15 for a prepared frame of its
// own colours with blocks, straight to its block rows, where the AVX2 forms are in use
// and every block of a drawn row lies inside [outBegin, outEnd); false, drawing nothing,
// where blitFrame would take another way (or blitSmall would serve).
bool blitBlocks(const SpriteFrame& f, int firstRow, int rows, int skip, int n, uint16_t* out,
                ptrdiff_t outStride, const uint16_t* outBegin, const uint16_t* outEnd);

// Frames no wider and no taller than this (the snow's flakes, small marks) are drawn by
// blitSmall: a row is too short for the row loops to pay for their set-up.
constexpr int kSmallFrameSide = 7;
constexpr bool small(int width, int height) {
    return width <= kSmallFrameSide && height <= kSmallFrameSide;
}
// blitFrame's contract, pixel by pixel through one weight table.
void blitSmall(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, int bankAlpha);

// blitSmall's pixels for a frame mirrored left to right: source columns lastCol,
// lastCol - 1, ... of each row, n of them; sixteen a step for frames of their own colours
// with alpha where the AVX2 forms are in use (outEnd, where given, the end of the buffer
// out lies in: a short row's sixteen may be read and written back before it).
void blitMirrored(const SpriteFrame& f, int firstRow, int rowStep, int rows, int lastCol, int n,
                  uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, int bankAlpha,
                  const uint16_t* outEnd = nullptr);

// A small frame laid out for one surface width, to be drawn whole many times (the snow's
// flakes): the pixels that can show (alpha not 0), each with its offset from the frame's
// top left, its colour (through the palette of an indexed frame) and its alpha nibble
// (15 without an alpha plane).
struct StampPixel {
    int32_t offset;
    uint32_t spread;  // the colour spread for the one-multiply blend
    uint16_t colour;
    uint8_t alpha;
};
struct Stamp {
    int width = 0;
    int height = 0;
    int count = 0;
    StampPixel pixels[kSmallFrameSide * kSmallFrameSide];
};
// False, and an empty stamp, for a frame that is not prepared, is not small or is
// empty, or an indexed frame without lut.
bool makeStamp(const SpriteFrame& f, const uint16_t* lut, ptrdiff_t outStride, Stamp& stamp);
// The whole frame with its top left at out, rows in source order, bankAlpha 0..15: the
// pixels drawFrame draws there.
inline void blitStamp(const Stamp& stamp, uint16_t* out, int bankAlpha) {
    const detail::WeightRow& w = detail::kWeights[static_cast<size_t>(bankAlpha & 15)];
    for (const StampPixel *p = stamp.pixels, *end = p + stamp.count; p < end; ++p) {
        const uint32_t weight = w[p->alpha];
        if (!weight) continue;
        uint16_t& d = out[p->offset];
        if (weight == 16) {
            d = p->colour;
            continue;
        }
        // blend565::blend with the colour spread beforehand.
        const uint32_t r = p->spread * weight + blend565::spread(d) * (16 - weight);
        d = static_cast<uint16_t>(((r >> 4) & 0xF81Fu) | ((r >> 20) & 0x07E0u));
    }
}

}  // namespace spriteblit

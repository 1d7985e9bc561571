#pragma once
// The fast form of the sprite bank's frame blit for rows read in source order without
// a colour effect (text, logos, icons and pictures): frames are prepared once at load
// (alpha and 4-bit indices one byte a pixel, and the alpha plane as runs where they
// are long), and each row is then one specialised loop. The pixels are those of the
// general per-pixel loop in SpriteBank::drawFrame.
#include <cstddef>
#include <cstdint>

struct SpriteFrame;

namespace spriteblit {

// Fills the prepared forms of a frame that has its pixels, indices and alpha plane.
void prepareFrame(SpriteFrame& f);
// Whether the frame was prepared (frames built by hand are drawn pixel by pixel).
bool prepared(const SpriteFrame& f);

// Source columns [skip, skip + n) of `rows` source rows from firstRow on (rowStep +1,
// or -1 for a frame mirrored top to bottom), written from out on, outStride pixels a
// row. lut is the palette of an indexed frame (null for RGB565 frames) and spreadLut
// the same spread (or null); bankAlpha 0..15.
void blitFrame(const SpriteFrame& f, int firstRow, int rowStep, int rows, int skip, int n,
               uint16_t* out, ptrdiff_t outStride, const uint16_t* lut, const uint32_t* spreadLut,
               int bankAlpha);

}  // namespace spriteblit

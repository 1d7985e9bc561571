#pragma once
// Writers of the two menu image files (layouts in gfx/ImageBmpFormat.h and
// gfx/ImageTgaFormat.h), and their making from a Canvas.
#include <cstdint>
#include <vector>

#include "gfx/ImageBmpFormat.h"
#include "gfx/ImageTgaFormat.h"
#include "tools/Canvas.h"

// A paletted picture: one palette index per pixel, palette entries in ARGB4444
// (the alpha nibble is not used by the game).
struct BmpImageData {
    uint8_t bits = 8;  // 8 or 4
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> palette;
    int16_t transparentIndex = bmpimage::kNoTransparentIndex;
    std::vector<uint8_t> indices;  // width x height, row by row
};

// The file bytes; empty when the picture cannot be written: another bit depth, sides
// out of range, indices that do not match the size, more palette entries than the
// depth can index or an index beyond the palette.
std::vector<uint8_t> writeBmpImage(const BmpImageData& image);

// A run-coded picture: ARGB4444 per pixel, 0 = empty.
struct TgaImageData {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;  // width x height, row by row
};

// The file bytes: one run per row from the first non-empty row to the last, each from
// the row's first non-empty pixel to its last (empty rows between get a run of length
// 0). Empty when the sides are out of range or the pixels do not match them.
std::vector<uint8_t> writeTgaImage(const TgaImageData& image);

// The canvas as a paletted picture of at most 2^bits colours. Pixels of alpha below
// 0.5 become the transparent index (when there are any); the others are composed over
// matte (the colour the image is expected to lie on) so their soft edges keep their look.
BmpImageData bmpFromCanvas(const Canvas& canvas, int bits, Rgba matte = Rgba::rgb(0, 0, 0));

// The canvas in ARGB4444 with its own alpha; fully transparent pixels are empty.
TgaImageData tgaFromCanvas(const Canvas& canvas);

#pragma once
// Writers of the ".rle" texture file and of the ".p" palette file (layout in
// gfx/RleFormat.h), and the reduction of a picture to a palette.
#include <cstdint>
#include <vector>

#include "gfx/RleFormat.h"

// A picture as palette indices; palette entries are in the file form, with
// rle::kTransparentEntry for the transparent key.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> palette;
    std::vector<uint8_t> indices;  // width x height, row by row
};

// Reduces game texels (0 transparent, otherwise RGB565) to at most maxColours palette
// entries (2..256; the transparent key takes one when the picture has transparent
// texels). Exact when the picture has that few colours, else a median cut.
IndexedImage toPalette(const std::vector<uint16_t>& texels, int width, int height,
                       int maxColours = 256);

// The ".rle" bytes of the picture, in whichever packing its palette allows gives the
// smallest file. mirroredSquare writes a square, top-to-bottom symmetric picture as
// its upper half with the mirrored-square flag. Empty when the picture cannot be
// written: no or oversized sides, indices that do not match, more than 256 colours,
// or a mirrored picture that is not square and symmetric.
std::vector<uint8_t> writeRle(const IndexedImage& image, bool mirroredSquare = false);

// toPalette then writeRle.
std::vector<uint8_t> writeRleTexels(const std::vector<uint16_t>& texels, int width, int height,
                                    bool mirroredSquare = false, int maxColours = 256);

// The packed index data of one packing (writeRle picks among these); empty when the
// palette is too large for it or, for packing 0, the texel count is odd.
std::vector<uint8_t> packIndices(const std::vector<uint8_t>& indices, size_t paletteEntries,
                                 uint32_t packing);

// ".p" palette file: the raw entries, little-endian.
std::vector<uint8_t> writePaletteFile(const std::vector<uint16_t>& entries);

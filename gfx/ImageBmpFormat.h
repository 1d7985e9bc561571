#pragma once
// Layout of the paletted menu image file (".bmp", little-endian; the game's own
// form): a 13-byte header, the palette in ARGB4444, then the palette indices,
// rows top first, 4-bit pairs high nibble first. Shared by the game's loader and
// the data builder's writer.
#include <cstddef>
#include <cstdint>

#include "core/ByteReader.h"
#include "gfx/SurfaceBlend.h"

namespace bmpimage {

constexpr size_t kHeaderSize = 13;
constexpr size_t kPaletteOffset = kHeaderSize;
constexpr size_t kPaletteEntrySize = 2;
// Larger sides are refused, so width x height always fits 32 bits.
constexpr int32_t kMaxSide = 32767;

// Transparent index value for "none".
constexpr int16_t kNoTransparentIndex = -1;

// The palette entry of magenta that stands for colour 0, and the one of black (colour 1).
constexpr uint16_t kBlackKeyEntry = 0x0F0F;

// Bytes of index data for a picture; 0 for a bit depth that does not exist.
constexpr uint64_t indexBytes(uint32_t bits, int64_t width, int64_t height) {
    const uint64_t n = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    return bits == 8 ? n : bits == 4 ? (n + 1) / 2 : 0;
}

// A palette entry as drawn, alpha ignored: 0xF0F is colour 0 and 0x000 colour 1, so
// that black stays apart from the value 0; every other entry is widened to RGB565.
constexpr uint16_t paletteColour(uint16_t entry) {
    return (entry & 0x0FFFu) == 0x0F0Fu ? 0
           : (entry & 0x0FFFu) == 0     ? 1
                                        : blend565::widen4444(entry);
}

struct BmpImageHeader {
    uint8_t bits = 0;  // 8 or 4
    int32_t width = 0;
    int32_t height = 0;
    uint16_t paletteCount = 0;
    int16_t transparentIndex = kNoTransparentIndex;

    // Reads the header; false when it is cut off.
    bool read(ByteReader& in) {
        *this = BmpImageHeader();
        if (!in.fits(in.pos(), kHeaderSize)) return in.fail();
        bits = in.u8();
        width = in.i32();
        height = in.i32();
        paletteCount = in.u16();
        transparentIndex = in.i16();
        return in.ok();
    }
    void write(ByteWriter& out) const {
        out.u8(bits);
        out.i32(width);
        out.i32(height);
        out.u16(paletteCount);
        out.i16(transparentIndex);
    }
    // Sides the game accepts: not negative, not beyond kMaxSide.
    bool sizeOk() const {
        return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
    }
    uint64_t indexBytes() const { return bmpimage::indexBytes(bits, width, height); }
    uint64_t fileSize() const {
        return kHeaderSize + kPaletteEntrySize * uint64_t{paletteCount} + indexBytes();
    }
};

}  // namespace bmpimage

#pragma once
// Layout of the ".rle" texture file, shared by the game's loader and the data
// builder's writer: a 12-byte header, a palette of 16, 64 or 256 entries in a
// packed 15-bit form, then the packed palette indices.
#include <cstddef>
#include <cstdint>

#include "core/ByteReader.h"

namespace rle {

constexpr size_t kHeaderSize = 12;
// type: the packing in the low bits, plus the mirrored-square flag.
constexpr uint16_t kMirroredSquareFlag = 0x80;
constexpr uint16_t kPackingMask = 0xff7f;

enum Packing : uint16_t {
    kNibblePairs = 0,  // two texels per byte: low nibble, then high nibble
    kNibbleRuns = 1,   // (b >> 4) + 1 texels of palette[b & 15]
    kSixBitRuns = 2,   // (b >> 6) + 1 texels of palette[b & 63]
    kByteIndices = 3,  // one texel of palette[b]
};
constexpr uint16_t kPackingCount = 4;

// Palette entries in the packing's palette; 0 for a packing that does not exist.
constexpr int paletteSize(uint32_t packing) {
    return packing <= kNibbleRuns    ? 16
           : packing == kSixBitRuns  ? 64
           : packing == kByteIndices ? 256
                                     : 0;
}

struct RleHeader {
    uint16_t type = 0;
    uint16_t width = 0;
    uint16_t height = 0;  // rows as stored
    uint16_t unused = 0;
    int32_t packedLength = 0;  // bytes of packed index data after the palette

    uint32_t packing() const { return type & kPackingMask; }
    bool mirroredSquare() const { return (type & kMirroredSquareFlag) != 0; }

    // Reads the header; false (with zero fields, as a short read leaves them) when it is cut off.
    bool read(ByteReader& in) {
        *this = RleHeader();
        if (!in.fits(in.pos(), kHeaderSize)) return in.fail();
        type = in.u16();
        width = in.u16();
        height = in.u16();
        unused = in.u16();
        packedLength = in.i32();
        return in.ok();
    }
    void write(ByteWriter& out) const {
        out.u16(type);
        out.u16(width);
        out.u16(height);
        out.u16(unused);
        out.i32(packedLength);
    }
};

// The palette entry that stands for the transparent texel 0.
constexpr uint16_t kTransparentEntry = 0xFF0F;
// Texel value of pure black, kept apart from the transparent 0.
constexpr uint16_t kBlackTexel = 1;

// File form: bits 0-3 blue, 4-7 green, 8-11 red (high 4 bits of each), 12 the
// low blue bit, 13 the second-lowest green bit, 14 the low red bit, 15 unused.
constexpr uint16_t paletteEntryToTexel(uint16_t e) {
    if (e == kTransparentEntry) return 0;
    const uint32_t red5 = ((e >> 8) & 15u) << 1 | ((e >> 14) & 1u);
    const uint32_t green6 = ((e >> 4) & 15u) << 2 | ((e >> 13) & 1u) << 1;
    const uint32_t blue5 = (e & 15u) << 1 | ((e >> 12) & 1u);
    const uint32_t texel = red5 << 11 | green6 << 5 | blue5;
    return texel == 0 ? kBlackTexel : static_cast<uint16_t>(texel);
}

// The file form of an RGB565 colour; its lowest green bit has no place and is dropped.
// Bit 15 stays clear, so no opaque colour can collide with the transparent entry.
constexpr uint16_t texelToPaletteEntry(uint16_t t) {
    const uint32_t red5 = t >> 11;
    const uint32_t green6 = (t >> 5) & 63u;
    const uint32_t blue5 = t & 31u;
    return static_cast<uint16_t>((red5 >> 1) << 8 | (red5 & 1u) << 14 | (green6 >> 2) << 4 |
                                 ((green6 >> 1) & 1u) << 13 | (blue5 >> 1) | (blue5 & 1u) << 12);
}

}  // namespace rle

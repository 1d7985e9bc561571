#pragma once
// Layout of the sprite bank file (".bsp", little-endian, no header or magic), shared
// by the game's loader and the data builder's writer:
//   u16 paletteCount; per palette: u16 n, n entries of R, G, B bytes (5-bit values);
//   u16 frameCount; u16 spriteCount;
//   per frame: u16 width, u16 height, u8 flags, pixel data, then the alpha plane;
//   per sprite: u16 partCount, per part: u16 frame, i16 x, i16 y, u16 flags.
// Counts are signed 16-bit: 0 or less means none.
#include <cstddef>
#include <cstdint>

namespace bsp {

// Frame flag bits.
constexpr uint8_t kFrameIndexed = 0x01;  // pixels are palette indices (else RGB565 words)
constexpr uint8_t kFrameAlpha = 0x02;    // a 4-bit alpha plane follows the pixels
constexpr uint8_t kFrameFourBit = 0x04;  // indices are 4-bit, two a byte (only with indexed)

// Part flag bits.
constexpr uint16_t kPartMirrorX = 0x01;  // mirror left-right
constexpr uint16_t kPartMirrorY = 0x02;  // mirror top-bottom
constexpr uint16_t kPartRotate = 0x04;   // a quarter turn clockwise

constexpr size_t kPaletteEntryBytes = 3;
constexpr size_t kFrameHeaderBytes = 5;
constexpr size_t kPartBytes = 8;

// Frame sides are signed 16-bit in the game: larger ones are refused.
constexpr int kMaxFrameSide = 0x7FFF;

// 4-bit planes (indices and alpha): pixel pos in byte pos / 2, the high nibble when even.
constexpr size_t nibbleBytes(size_t pixelCount) {
    return (pixelCount + 1) / 2;
}
constexpr uint8_t nibbleAt(const uint8_t* plane, size_t pos) {
    return (pos & 1) ? (plane[pos >> 1] & 0x0F) : (plane[pos >> 1] >> 4);
}

// Bytes of a frame's pixel data (without its alpha plane).
constexpr size_t pixelBytes(size_t width, size_t height, uint8_t flags) {
    const size_t n = width * height;
    if (!(flags & kFrameIndexed)) return n * 2;
    return (flags & kFrameFourBit) ? nibbleBytes(n) : n;
}

// A palette entry (5-bit R, G, B) as RGB565: green fills the top five bits of its field.
constexpr uint16_t entryColour(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r & 31u) << 11) | ((g & 31u) << 6) | (b & 31u));
}

}  // namespace bsp

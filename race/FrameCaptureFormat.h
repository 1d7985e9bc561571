#pragma once
// The frame recorder's capture files: uncompressed 24-bit true-colour TGA, the
// bottom row first, named "T%02dC%06d.TGA" from the track and a running number.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace framecapture {

constexpr int kHeaderSize = 18;
constexpr int kImageTypeOffset = 2;
constexpr uint8_t kTrueColour = 2;
constexpr int kWidthOffset = 12;   // 16-bit little-endian
constexpr int kHeightOffset = 14;  // 16-bit little-endian
constexpr int kBitsOffset = 16;
constexpr uint8_t kBitsPerPixel = 24;
constexpr int kDescriptorOffset = 17;  // 0: no alpha bits, rows bottom to top
constexpr int kBytesPerPixel = 3;
constexpr int kNameSize = 16;  // "T03C000012.TGA" and its NUL, with room

constexpr size_t fileSize(int width, int height) {
    return kHeaderSize + static_cast<size_t>(width) * height * kBytesPerPixel;
}

inline void writeHeader(uint8_t* out, int width, int height) {
    for (int i = 0; i < kHeaderSize; ++i) out[i] = 0;
    out[kImageTypeOffset] = kTrueColour;
    out[kWidthOffset] = static_cast<uint8_t>(width & 0xFF);
    out[kWidthOffset + 1] = static_cast<uint8_t>((width >> 8) & 0xFF);
    out[kHeightOffset] = static_cast<uint8_t>(height & 0xFF);
    out[kHeightOffset + 1] = static_cast<uint8_t>((height >> 8) & 0xFF);
    out[kBitsOffset] = kBitsPerPixel;
}

// One RGB565 pixel as its three bytes: blue, green, red, each channel's bits at the top.
inline void writePixel(uint8_t* out, uint16_t p) {
    out[0] = static_cast<uint8_t>((p << 3) & 0xFF);
    out[1] = static_cast<uint8_t>((p >> 3) & 0xFC);
    out[2] = static_cast<uint8_t>((p >> 8) & 0xF8);
}

// The header and the pixels of a width x height picture into out (fileSize bytes).
inline void encode(const uint16_t* pixels, int width, int height, uint8_t* out) {
    writeHeader(out, width, height);
    uint8_t* o = out + kHeaderSize;
    for (int y = height - 1; y >= 0; --y) {
        const uint16_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, o += kBytesPerPixel) writePixel(o, row[x]);
    }
}

// The file name of capture number counter on track; numbers outside the fields'
// widths are reduced into them, so the name always has its 14 characters.
inline void fileName(int track, int counter, char (&out)[kNameSize]) {
    const unsigned t = static_cast<unsigned>(track) % 100u;
    const unsigned c = static_cast<unsigned>(counter) % 1000000u;
    std::snprintf(out, sizeof out, "T%02uC%06u.TGA", t, c);
}

}  // namespace framecapture

#pragma once
// Layout of the run-coded menu image file (".tga", little-endian; the game's own
// form): a 24-byte header, one 8-byte run per row from firstRow, then the pixels
// in ARGB4444 (0 = empty, top nibble = opacity). Shared by the game's loader and
// the data builder's writer.
#include <cstddef>
#include <cstdint>

#include "core/ByteReader.h"

namespace tgaimage {

constexpr int32_t kTag = 100;
constexpr size_t kHeaderSize = 24;
constexpr size_t kRunSize = 8;
constexpr size_t kPixelSize = 2;
constexpr int32_t kMaxSide = 32767;

}  // namespace tgaimage

struct ImageFileHeader {
    int32_t tag = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t firstRow = 0;    // image row of the first run
    int32_t rowCount = 0;    // runs, one per row from firstRow
    int32_t pixelCount = 0;  // pixels after the runs

    // Reads the header; false when it is cut off.
    bool read(ByteReader& in) {
        *this = ImageFileHeader();
        if (!in.fits(in.pos(), tgaimage::kHeaderSize)) return in.fail();
        tag = in.i32();
        width = in.i32();
        height = in.i32();
        firstRow = in.i32();
        rowCount = in.i32();
        pixelCount = in.i32();
        return in.ok();
    }
    void write(ByteWriter& out) const {
        out.i32(tag);
        out.i32(width);
        out.i32(height);
        out.i32(firstRow);
        out.i32(rowCount);
        out.i32(pixelCount);
    }
    bool countsOk() const {
        return width >= 0 && height >= 0 && width <= tgaimage::kMaxSide &&
               height <= tgaimage::kMaxSide && rowCount >= 0 && pixelCount >= 0;
    }
    // Bytes of the whole file: header, runs and pixels.
    uint64_t fileSize() const {
        return tgaimage::kHeaderSize + tgaimage::kRunSize * static_cast<uint64_t>(rowCount) +
               tgaimage::kPixelSize * static_cast<uint64_t>(pixelCount);
    }
};

// One row's pixels: columns x .. x + length - 1 from pixels[firstPixel]; a length of 0
// or less is an empty row.
struct ImageRun {
    int32_t firstPixel = 0;
    int16_t x = 0;
    int16_t length = 0;

    void read(ByteReader& in) {
        firstPixel = in.i32();
        x = in.i16();
        length = in.i16();
    }
    void write(ByteWriter& out) const {
        out.i32(firstPixel);
        out.i16(x);
        out.i16(length);
    }
};

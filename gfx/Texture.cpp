/*
 * Turns a packed palette image into a block of 16-bit texels. The constructor loads the file and
 * hands its bytes to decode, which checks the header, builds the palette, allocates the block and
 * unpacks into it, then doubles or mirrors rows in place. A failure on that path leaves the
 * texture without texels. measureLitSpans is a separate step that reads the finished texels.
 */
#include "gfx/Texture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/DataFiles.h"
#include "gfx/RleFormat.h"

namespace {

// This is the base-2 logarithm only for a power of two: 64 gives 6. Zero gives 0.
int trailingZeros(uint32_t v) {
    int n = 0;
    while (v && !(v & 1u)) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Writes the packed indices into texels [0, limit); false when they would run past it.
bool unpack(const uint8_t* packed, size_t length, uint32_t packing, const uint16_t* palette,
            uint16_t* texels, size_t limit) {
    size_t at = 0;
    auto run = [&](size_t count, uint16_t colour) {
        // at never exceeds limit, so the subtraction cannot wrap.
        if (count > limit - at) return false;
        std::fill(texels + at, texels + at + count, colour);
        at += count;
        return true;
    };
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = packed[i];
        bool ok = false;
        switch (packing) {
            case rle::kNibblePairs:
                // The low nibble comes first: 0x21 writes entry 1, then entry 2.
                ok = run(1, palette[b & 15]) && run(1, palette[b >> 4]);
                break;
            case rle::kNibbleRuns:
                // The high nibble is the run length less one: 0x3A writes four texels of entry 10.
                ok = run((b >> 4) + 1u, palette[b & 15]);
                break;
            case rle::kSixBitRuns:
                // The top two bits are the run length less one: 0xC5 writes four texels of entry
                // 5.
                ok = run((b >> 6) + 1u, palette[b & 63]);
                break;
            case rle::kByteIndices:
                ok = run(1, palette[b]);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void copyRow(Texture& t, int from, int to) {
    // memcpy must not be given overlapping blocks, and row doubling does ask for row 0 onto
    // itself.
    if (from == to) return;
    std::memcpy(t.pixels + static_cast<size_t>(to) * t.width,
                t.pixels + static_cast<size_t>(from) * t.width, t.width * sizeof(uint16_t));
}

}  // namespace

Texture::Texture(const char* path, bool allowMirror, const char* palettePath, bool doubleHeight) {
    name = path ? path : "";
    if (!path) return;
    std::unique_ptr<Stream> file(openStream(path, kOpenDataFile));
    if (!file || !file->loadIntoMemory()) return;
    // Declared outside the branch so that the palette stream lives until decode has finished
    // reading from it.
    std::unique_ptr<Stream> paletteFile;
    ByteReader palette;
    if (palettePath) {
        paletteFile.reset(openStream(palettePath, kOpenDataFile));
        if (paletteFile && paletteFile->loadIntoMemory()) palette = paletteFile->contentReader();
    }
    decode(file->contentReader(), palettePath ? &palette : nullptr, allowMirror, doubleHeight);
}

Texture::~Texture() {
    release();
}

bool Texture::allocate(int w, int h) {
    delete[] pixels;
    pixels = nullptr;
    litSpans.reset();
    capacity_ = 0;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        width = height = 0;
        widthMask = heightMask = widthLog2 = 0;
        return false;
    }
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    // The masks and the shift address texels properly only when the sides are powers of two: width
    // 64 gives mask 63 and shift 6.
    widthMask = w - 1;
    heightMask = h - 1;
    widthLog2 = trailingZeros(static_cast<uint32_t>(w));
    const size_t side = static_cast<size_t>(std::max(w, h));
    capacity_ = side * side;
    // The parentheses zero the block, so texels that short packed data never reaches stay
    // transparent.
    pixels = new uint16_t[capacity_]();
    return true;
}

// The sides and masks keep their values here, so users must test pixels, not width.
void Texture::release() {
    delete[] pixels;
    pixels = nullptr;
    capacity_ = 0;
    litSpans.reset();
    name.clear();
}

void Texture::measureLitSpans() {
    litSpans.reset();
    // The limit of 256 keeps every column number within one byte.
    if (!pixels || width != height || width < 2 || width > 256) return;
    litSpans.reset(new uint8_t[2 * static_cast<size_t>(height)]);
    for (int r = 0; r < height; ++r) {
        const uint16_t* row = pixels + (static_cast<size_t>(r) << widthLog2);
        int first = 0, last = width - 1;
        while (first < width && row[first] == 0) ++first;
        while (last > first && row[last] == 0) --last;
        // Without this, an empty row of width 256 would store first as 0 and last as 255, and look
        // fully lit.
        if (first == width) first = 1, last = 0;  // an empty row
        litSpans[2 * r] = static_cast<uint8_t>(first);
        litSpans[2 * r + 1] = static_cast<uint8_t>(last);
    }
}

// Keeps the name, unlike release, so decode can start afresh without losing the path.
void Texture::clear() {
    delete[] pixels;
    pixels = nullptr;
    capacity_ = 0;
    litSpans.reset();
    width = height = 0;
    widthMask = heightMask = widthLog2 = 0;
}

bool Texture::decode(ByteReader in, const ByteReader* paletteFile, bool allowMirror,
                     bool doubleHeight) {
    // Emptied first, so that each early return below leaves no old texels behind.
    clear();
    rle::RleHeader header;
    if (!header.read(in)) return false;
    const bool mirror = header.mirroredSquare() && allowMirror;
    const int w = header.width;
    int h = doubleHeight ? 2 * header.height : header.height;
    // The file supplies the upper rows of the square; the lower half is filled from them at the
    // end.
    if (mirror) h = w;
    const uint32_t packing = header.packing();
    const int entries = rle::paletteSize(packing);
    if (entries == 0 || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;

    uint16_t palette[256];
    for (int i = 0; i < entries; ++i) palette[i] = in.u16();
    if (!in.ok()) return false;
    if (paletteFile) {
        // A palette file too short for the packing leaves the file's palette in place.
        ByteReader p = *paletteFile;
        if (p.ok() && p.remaining() >= static_cast<size_t>(entries) * 2) {
            for (int i = 0; i < entries; ++i) palette[i] = p.u16();
        }
    }
    // Converted after any replacement, so both palette sources hold the same raw format.
    for (int i = 0; i < entries; ++i) palette[i] = rle::paletteEntryToTexel(palette[i]);

    // The sign is tested first, as a negative length would turn into a huge size_t.
    if (header.packedLength < 0 || static_cast<size_t>(header.packedLength) > in.remaining()) {
        return false;
    }
    const size_t length = static_cast<size_t>(header.packedLength);
    const uint8_t* packed = in.view(length);
    if (!packed && length) return false;
    allocate(w, h);
    // The limit is the picture's own area, which is less than the block's capacity when the sides
    // differ.
    if (!unpack(packed, length, packing, palette, pixels, static_cast<size_t>(w) * h)) {
        clear();
        return false;
    }
    if (doubleHeight) {
        // Goes from the last row up, because going down would overwrite rows not yet copied. With
        // h 8, row 3 fills 7 and 6, then row 2 fills 5 and 4.
        for (int i = h / 2 - 1; i >= 0; --i) {
            copyRow(*this, i, 2 * i + 1);
            copyRow(*this, i, 2 * i);
        }
    }
    if (mirror) {
        // Works outwards from the middle: with w 8, row 3 goes to 4, 2 to 5, 1 to 6 and 0 to 7.
        for (int i = 0; i < w / 2; ++i) copyRow(*this, (w - 1) / 2 - i, w / 2 + i);
    }
    return true;
}

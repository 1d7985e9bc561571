/*
 * Loads paletted menu pictures and copies clipped parts of them to a Surface, plain or blended.
 * Loading picks the class by bit depth, checks the header against the bytes held and converts the
 * palette once, so a draw only looks colours up. Both draws first reduce their rectangles with
 * clipImageBlit, which lets the pixel loop run without bounds tests on image or surface, then make
 * one virtual call to the blit for the index width.
 */
#include "gfx/ImagePaletted.h"

#include <algorithm>

#include "core/AppContext.h"
#include "core/DataFiles.h"
#include "gfx/ImageBmpFormat.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"

// Right and bottom edges are exclusive and nothing is scaled, so a cut at the left or top shifts
// source and destination equally. out is written only when the result is true.
bool clipImageBlit(const ClipRect& src, const ClipRect& dst, const ClipRect& clip,
                   int32_t imageWidth, int32_t imageHeight, ImageBlitArea& out) {
    // Nothing when dst and the clip area do not touch.
    if (dst.x0 > clip.x1 || clip.x0 > dst.x1 || dst.y0 > clip.y1 || clip.y0 > dst.y1) return false;
    // 64 bits: callers may pass any rectangle.
    int64_t sx0 = src.x0, sy0 = src.y0, sx1 = src.x1, sy1 = src.y1;
    int64_t dx0 = dst.x0, dy0 = dst.y0, dx1 = dst.x1, dy1 = dst.y1;
    // With src columns 0..10, dst columns -3..7 and a clip from 0, the source start becomes 3, the
    // destination start 0, and 7 columns remain.
    if (dx0 < clip.x0) {
        sx0 += clip.x0 - dx0;
        dx0 = clip.x0;
    }
    if (dy0 < clip.y0) {
        sy0 += clip.y0 - dy0;
        dy0 = clip.y0;
    }
    if (dx1 >= clip.x1) {
        sx1 -= dx1 - clip.x1;
        dx1 = clip.x1;
    }
    if (dy1 >= clip.y1) {
        sy1 -= dy1 - clip.y1;
        dy1 = clip.y1;
    }
    // The source never reaches outside the image, nor the copy outside dst.
    if (sx0 < 0) {
        // sx0 is negative here, so subtracting it moves the copy right: source start -2 at column
        // 5 becomes 0 at column 7.
        dx0 -= sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        dy0 -= sy0;
        sy0 = 0;
    }
    sx1 = std::min<int64_t>(sx1, imageWidth);
    sy1 = std::min<int64_t>(sy1, imageHeight);
    const int64_t w = std::min(sx1 - sx0, dx1 - dx0);
    const int64_t h = std::min(sy1 - sy0, dy1 - dy0);
    // Rectangles that merely share an edge pass the first test and end here with a size of 0.
    if (w <= 0 || h <= 0) return false;
    out.sx = static_cast<int32_t>(sx0);
    out.sy = static_cast<int32_t>(sy0);
    out.dx = static_cast<int32_t>(dx0);
    out.dy = static_cast<int32_t>(dy0);
    out.w = static_cast<int32_t>(w);
    out.h = static_cast<int32_t>(h);
    return true;
}

PalettedImage::PalettedImage() : NamedImage(kSlotBmpImages) {}

PalettedImage* PalettedImage::load(const char* path) {
    Stream* s = openStream(path, kOpenDataWhole);
    if (!s) return nullptr;
    ByteReader in = s->contentReader();
    PalettedImage* image = in.ok() ? loadFromBytes(in.data(), in.size()) : nullptr;
    // Closed only after the image has copied its palette and indices out of the stream's content.
    closeStream(&s);
    return image;
}

PalettedImage* PalettedImage::loadFromBytes(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t bits = in.u8();
    if (!in.ok()) return nullptr;
    PalettedImage* image = nullptr;
    if (bits == 8)
        image = new PalettedImage8;
    else if (bits == 4)
        image = new PalettedImage4;
    else
        return nullptr;
    // The depth byte is also the header's first field, so readBody must start from the beginning
    // again.
    in.seek(0);
    if (!image->readBody(in)) {
        delete image;  // never entered into a registry: its name is empty
        return nullptr;
    }
    return image;
}

bool PalettedImage::readBody(ByteReader& in) {
    bmpimage::BmpImageHeader h;
    if (!h.read(in) || !h.sizeOk()) return false;
    // Everything must be in the file before anything is allocated.
    if (!in.fits(0, h.fileSize())) return false;
    width = h.width;
    height = h.height;
    paletteCount = h.paletteCount;
    transparentIndex = h.transparentIndex;
    palette.resize(paletteCount);
    for (uint16_t& c : palette) c = bmpimage::paletteColour(in.u16());
    // An odd 4-bit pixel count rounds up: 3 x 3 pixels take (9 + 1) / 2 = 5 bytes.
    indices.resize(static_cast<size_t>(h.indexBytes()));
    return in.bytes(indices.data(), indices.size());
}

void PalettedImage::draw(const ClipRect& src, const ClipRect& dst, Surface* surface) {
    if (!surface) return;
    ImageBlitArea area;
    if (clipImageBlit(src, dst, imageDrawArea(*surface), width, height, area)) blit(area, *surface);
}

void PalettedImage::drawBlended(const ClipRect& src, const ClipRect& dst, int opacity,
                                Surface* surface) {
    const int weight = blend565::weightOf(imageOpacity(opacity));
    if (!surface || weight == 0) return;
    ImageBlitArea area;
    if (clipImageBlit(src, dst, imageDrawArea(*surface), width, height, area))
        blitBlended(area, weight, *surface);
}

namespace {

// One walk for both index widths and both draws; an index beyond the palette is
// drawn as nothing, like the transparent one.
template <typename Image, typename Put>
void walk(const Image& image, const ImageBlitArea& a, Surface& s, Put put) {
    // Held as an int so that -1 stays negative and equals no 8-bit index.
    const int transparent = image.transparentIndex;
    const size_t count = image.palette.size();
    const size_t step = static_cast<size_t>(image.width);
    // Counted in pixels, not bytes, for both widths: in a 4-bit image 5 wide, row 1 starts at
    // position 5, the low nibble of byte 2.
    size_t pos = static_cast<size_t>(a.sy) * step + static_cast<size_t>(a.sx);
    for (int32_t row = 0; row < a.h; ++row, pos += step) {
        uint16_t* out = s.pixels + static_cast<size_t>(a.dy + row) * s.width + a.dx;
        for (int32_t col = 0; col < a.w; ++col) {
            const uint8_t index = image.indexAtPos(pos + static_cast<size_t>(col));
            if (index == transparent || index >= count) continue;
            put(out[col], image.palette[index]);
        }
    }
}

void copyPixel(uint16_t& d, uint16_t c) {
    d = c;
}

}  // namespace

void PalettedImage8::blit(const ImageBlitArea& a, Surface& s) const {
    walk(*this, a, s, copyPixel);
}

void PalettedImage8::blitBlended(const ImageBlitArea& a, int weight, Surface& s) const {
    walk(*this, a, s, [weight](uint16_t& d, uint16_t c) { d = blend565::blend(c, d, weight); });
}

void PalettedImage4::blit(const ImageBlitArea& a, Surface& s) const {
    walk(*this, a, s, copyPixel);
}

void PalettedImage4::blitBlended(const ImageBlitArea& a, int weight, Surface& s) const {
    walk(*this, a, s, [weight](uint16_t& d, uint16_t c) { d = blend565::blend(c, d, weight); });
}

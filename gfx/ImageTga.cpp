#include "gfx/ImageTga.h"

#include <algorithm>

#include "core/AppContext.h"
#include "core/DataFiles.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"

ImageFile::ImageFile(const char* path) {
    Stream* s = openStream(path, kOpenDataWhole);
    if (!s) return;
    ByteReader in = s->contentReader();
    if (in.ok()) loadFromBytes(in.data(), in.size());
    closeStream(&s);
}

bool ImageFile::loadFromBytes(const uint8_t* data, size_t size) {
    block.clear();
    header = ImageFileHeader();
    pixelOffset_ = 0;
    ByteReader in(data, size);
    ImageFileHeader h;
    if (!h.read(in) || h.tag != tgaimage::kTag || !h.countsOk()) return false;
    if (!in.fits(0, h.fileSize())) return false;
    // Every run must lie inside the pixels, so that a draw never reads past them.
    for (int32_t k = 0; k < h.rowCount; ++k) {
        ImageRun r;
        r.read(in);
        if (r.length > 0 && (r.firstPixel < 0 || int64_t{r.firstPixel} + r.length > h.pixelCount))
            return false;
    }
    block.assign(data, data + h.fileSize());
    header = h;
    pixelOffset_ = tgaimage::kHeaderSize + tgaimage::kRunSize * static_cast<size_t>(h.rowCount);
    return true;
}

ImageRun ImageFile::run(int32_t k) const {
    ByteReader in(
        block.data() + tgaimage::kHeaderSize + static_cast<size_t>(k) * tgaimage::kRunSize,
        tgaimage::kRunSize);
    ImageRun r;
    r.read(in);
    return r;
}

TgaImage::TgaImage() : NamedImage(kSlotTgaImages) {}

TgaImage::TgaImage(const char* path) : NamedImage(kSlotTgaImages), file(path) {
    takeSize();
}

bool TgaImage::loadFromBytes(const uint8_t* data, size_t size) {
    const bool ok = file.loadFromBytes(data, size);
    takeSize();
    return ok;
}

void TgaImage::takeSize() {
    width = file.loaded() ? file.header.width : 0;
    height = file.loaded() ? file.header.height : 0;
}

void TgaImage::drawBlended(const ClipRect&, const ClipRect& dst, int opacity, Surface* surface) {
    if (!surface || !file.loaded()) return;
    const int o = imageOpacity(opacity);
    const ClipRect clip = imageDrawArea(*surface);
    if (dst.x0 > clip.x1 || clip.x0 > dst.x1 || dst.y0 > clip.y1 || clip.y0 > dst.y1) return;
    const ClipRect k = intersectRects(dst, clip);
    if (k.width <= 0 || k.height <= 0) return;
    // Only the runs whose rows fall inside k, and of each only the pixels inside it.
    const int64_t rowBase = int64_t{dst.y0} + file.header.firstRow;
    const int64_t first = std::max<int64_t>(0, k.y0 - rowBase);
    const int64_t last = std::min<int64_t>(file.header.rowCount, k.y1 - rowBase);
    for (int64_t run = first; run < last; ++run) {
        const ImageRun r = file.run(static_cast<int32_t>(run));
        if (r.length <= 0) continue;
        const int64_t colBase = int64_t{dst.x0} + r.x;
        const int64_t j0 = std::max<int64_t>(0, k.x0 - colBase);
        const int64_t j1 = std::min<int64_t>(r.length, k.x1 - colBase);
        uint16_t* out = surface->pixels + static_cast<size_t>(rowBase + run) * surface->width;
        for (int64_t j = j0; j < j1; ++j) {
            const uint16_t w = file.pixel(static_cast<int32_t>(r.firstPixel + j));
            if (w == 0) continue;
            const int level = ((w >> 12) * o) >> 4;  // 0..14
            if (level == 0) continue;
            uint16_t& d = out[colBase + j];
            d = blend565::blend(blend565::widen4444(w), d, blend565::weightOf(level));
        }
    }
}

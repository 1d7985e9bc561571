/*
 * Loads run-coded pictures and blends them onto a Surface with each pixel's own opacity scaled by
 * that of the draw. ImageFile keeps a checked copy of the file; TgaImage derives from it a table
 * of pre-multiplied channels for one opacity at a time. A draw clips, makes sure the table matches
 * its opacity, then blends the visible piece of each run. TgaImage overrides only drawBlended, so
 * a plain draw keeps the base behaviour.
 */
#include "gfx/ImageTga.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Emptied first, so that a refused file leaves nothing loaded rather than the previous
    // picture.
    block.clear();
    header = ImageFileHeader();
    pixelOffset_ = 0;
    ByteReader in(data, size);
    ImageFileHeader h;
    // countsOk must come before fileSize, which casts the counts to unsigned and would turn a
    // negative one into a huge size.
    if (!h.read(in) || h.tag != tgaimage::kTag || !h.countsOk()) return false;
    if (!in.fits(0, h.fileSize())) return false;
    // Every run must lie inside the pixels, so that a draw never reads past them.
    for (int32_t k = 0; k < h.rowCount; ++k) {
        ImageRun r;
        r.read(in);
        // Added in 64 bits so that a large firstPixel cannot wrap. With 10 pixels, a run of 3 from
        // pixel 8 would end at 11 and is refused.
        if (r.length > 0 && (r.firstPixel < 0 || int64_t{r.firstPixel} + r.length > h.pixelCount))
            return false;
    }
    // Bytes beyond the size given by the header are not kept.
    block.assign(data, data + h.fileSize());
    header = h;
    pixelOffset_ = tgaimage::kHeaderSize + tgaimage::kRunSize * static_cast<size_t>(h.rowCount);
    return true;
}

// Decodes the run from the block at each call; k must lie in 0..rowCount - 1.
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
    // The table belongs to the old pixels. Draw opacities are 0..15, so -1 matches none and the
    // next blend rebuilds it.
    preparedOpacity_ = -1;
    return ok;
}

void TgaImage::prepareBlend(int o) {
    // Only one opacity is kept: a draw at another one recomputes every pixel of the image, even if
    // little of it is visible.
    if (preparedOpacity_ == o) return;
    const size_t n = static_cast<size_t>(std::max<int32_t>(0, file.header.pixelCount));
    weighted_.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t w = file.pixel(static_cast<int32_t>(i));
        // A pixel of opacity 8 drawn at 15 gets level 120 >> 4 = 7; the highest is 225 >> 4 = 14.
        const int level = ((w >> 12) * o) >> 4;  // 0..14; 0 (and an empty pixel) leave d
        const uint16_t weight = static_cast<uint16_t>(w == 0 ? 0 : blend565::weightOf(level));
        const uint16_t c = blend565::widen4444(w);
        uint16_t* p = &weighted_[i * 4];
        p[0] = static_cast<uint16_t>((c >> 11) * weight);
        p[1] = static_cast<uint16_t>(((c >> 5) & 63) * weight);
        p[2] = static_cast<uint16_t>((c & 31) * weight);
        p[3] = static_cast<uint16_t>(16 - weight);
    }
    preparedOpacity_ = o;
}

// Per channel (s w + d (16 - w)) / 16, truncated: what blend565::blend gives, with
// s w made ahead for the whole image.
void TgaImage::blendRow(uint16_t* d, size_t first, int32_t count) const {
    const uint16_t* p = weighted_.data() + first * 4;
    int32_t i = 0;
#if defined(__SSE2__)
    // The widest sum, green, is at most 63 x 16 = 1008, so 16-bit lanes hold it without overflow.
    const __m128i low6 = _mm_set1_epi16(63), low5 = _mm_set1_epi16(31);
    for (; i + 8 <= count; i += 8, p += 32) {
        // Eight pixels' four values, taken apart into one register per value.
        __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        __m128i q2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        __m128i q3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24));
        // 4x4 transpose of 64-bit groups: r0 g0 b0 k0 r1 g1 b1 k1 ... -> rrrr gggg bbbb kkkk
        __m128i t0 = _mm_unpacklo_epi16(q0, q1), t1 = _mm_unpackhi_epi16(q0, q1);
        __m128i t2 = _mm_unpacklo_epi16(q2, q3), t3 = _mm_unpackhi_epi16(q2, q3);
        __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
        __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
        // u0 holds r0..r3 g0..g3 and u2 holds r4..r7 g4..g7, so joining their halves gives one
        // channel of eight pixels in order; u1 and u3 do the same for blue and the surface's
        // weight.
        const __m128i red = _mm_unpacklo_epi64(u0, u2), green = _mm_unpackhi_epi64(u0, u2);
        const __m128i blue = _mm_unpacklo_epi64(u1, u3), rest = _mm_unpackhi_epi64(u1, u3);
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i dr = _mm_srli_epi16(px, 11);
        const __m128i dg = _mm_and_si128(_mm_srli_epi16(px, 5), low6);
        const __m128i db = _mm_and_si128(px, low5);
        const __m128i r = _mm_srli_epi16(_mm_add_epi16(red, _mm_mullo_epi16(dr, rest)), 4);
        const __m128i g = _mm_srli_epi16(_mm_add_epi16(green, _mm_mullo_epi16(dg, rest)), 4);
        const __m128i b = _mm_srli_epi16(_mm_add_epi16(blue, _mm_mullo_epi16(db, rest)), 4);
        const __m128i out =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    // Takes the last 0 to 7 pixels, or the whole row without SSE2. Source red 31 at weight 8 over
    // red 10 gives (248 + 80) >> 4 = 20.
    for (; i < count; ++i, p += 4) {
        const uint16_t px = d[i];
        const uint32_t rest = p[3];
        const uint32_t r = (p[0] + (px >> 11) * rest) >> 4;
        const uint32_t g = (p[1] + ((px >> 5) & 63) * rest) >> 4;
        const uint32_t b = (p[2] + (px & 31) * rest) >> 4;
        d[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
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
    // Must precede blendRow, which reads the table; after the clip tests, so a picture out of view
    // costs no rebuild.
    prepareBlend(o);
    // Only the runs whose rows fall inside k, and of each only the pixels inside it.
    const int64_t rowBase = int64_t{dst.y0} + file.header.firstRow;
    // With dst.y0 10 and firstRow 4, run 0 lies on row 14; for k rows 20..30 the loop takes runs 6
    // to 15.
    const int64_t first = std::max<int64_t>(0, k.y0 - rowBase);
    const int64_t last = std::min<int64_t>(file.header.rowCount, k.y1 - rowBase);
    for (int64_t run = first; run < last; ++run) {
        const ImageRun r = file.run(static_cast<int32_t>(run));
        if (r.length <= 0) continue;
        const int64_t colBase = int64_t{dst.x0} + r.x;
        // A run of 20 pixels starting at column 105, cut to columns 110..120, gives j0 = 5 and j1
        // = 15, so 10 pixels are blended.
        const int64_t j0 = std::max<int64_t>(0, k.x0 - colBase);
        const int64_t j1 = std::min<int64_t>(r.length, k.x1 - colBase);
        uint16_t* out = surface->pixels + static_cast<size_t>(rowBase + run) * surface->width;
        if (j1 <= j0) continue;
        const size_t at = static_cast<size_t>(r.firstPixel + j0);
        blendRow(out + colBase + j0, at, static_cast<int32_t>(j1 - j0));
    }
}

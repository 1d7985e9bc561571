// Menu image files are outside input: any bytes give a paletted image or none, and a
// run-coded image or an empty one, and drawing either anywhere on a small surface
// stays inside it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/ImagePaletted.h"
#include "gfx/ImageTga.h"
#include "gfx/Surface.h"

namespace {

ClipRect rectFrom(const uint8_t* p) {
    const int32_t x0 = static_cast<int8_t>(p[0]), y0 = static_cast<int8_t>(p[1]);
    const int32_t x1 = x0 + p[2] - 64, y1 = y0 + p[3] - 64;
    return {x0, y0, x1, y1, x1 - x0, y1 - y0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    // The first byte picks the loader and the opacity; the next eight the rectangles.
    const uint8_t options = data[0];
    const ClipRect src = rectFrom(data + 1);
    const ClipRect dst = rectFrom(data + 5);
    data += 9;
    size -= 9;

    constexpr int kW = 40, kH = 30, kGuard = 64;
    std::vector<uint16_t> mem(kW * kH + 2 * kGuard, 0xA5A5);
    Surface surface(mem.data() + kGuard, kW, kH);
    if (options & 0x80) surface.clipStack.push_back(ClipRect{-50, 5, 90, 20, 140, 15});
    const int opacity = (options >> 1) & 31;

    if (options & 1) {
        TgaImage image;
        const bool ok = image.loadFromBytes(data, size);
        if (ok != image.file.loaded() || (!ok && (image.width || image.height))) __builtin_trap();
        image.drawBlended(src, dst, opacity, &surface);
    } else {
        std::unique_ptr<PalettedImage> image(PalettedImage::loadFromBytes(data, size));
        if (!image) return 0;
        if (image->width < 0 || image->height < 0 ||
            image->indices.size() != static_cast<size_t>(image->dataSize()))
            __builtin_trap();
        image->draw(src, dst, &surface);
        image->drawBlended(src, dst, opacity, &surface);
    }
    for (int i = 0; i < kGuard; ++i)
        if (mem[i] != 0xA5A5 || mem[kGuard + kW * kH + i] != 0xA5A5) __builtin_trap();
    return 0;
}

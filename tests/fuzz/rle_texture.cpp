// Texture files are outside input: any bytes decode to a texture or to an empty
// one, and every texel a square reader can address lies inside the block.
#include <cstddef>
#include <cstdint>

#include "gfx/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the options and how much of the tail is a palette file.
    const uint8_t options = data[0];
    const bool allowMirror = options & 1;
    const bool doubleHeight = options & 2;
    ++data;
    --size;
    size_t paletteBytes = (options & 4) ? ((options >> 3) * 32u) : 0;
    if (paletteBytes > size) paletteBytes = size;
    const ByteReader palette(data + size - paletteBytes, paletteBytes);

    Texture t;
    const bool ok = t.decode(ByteReader(data, size - paletteBytes),
                             (options & 4) ? &palette : nullptr, allowMirror, doubleHeight);
    if (ok != (t.pixels != nullptr)) __builtin_trap();
    if (!ok) return 0;
    if (t.width == 0 || t.height == 0 || t.width > Texture::kMaxSide ||
        t.height > Texture::kMaxSide)
        __builtin_trap();
    const size_t side = t.width > t.height ? t.width : t.height;
    if (t.capacity() < side * side) __builtin_trap();
    uint32_t sum = 0;
    for (int v = 0; v < t.height; ++v) {
        for (int u = 0; u < t.width; ++u) sum += t.texel(u, v);
    }
    // A square reader wraps v with the width mask.
    sum += t.pixels[(t.widthMask << t.widthLog2) + t.widthMask];
    return static_cast<int>(sum & 0);
}

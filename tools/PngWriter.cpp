/*
 * Passes PNG encoding on to the host functions and expands 16-bit texels into RGBA bytes.
 */
#include "tools/PngWriter.h"

#include "platform/PixelWiden.h"
#include "platform/PngWriter.h"

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    return host::encodePngRgba(width, height, rgba);
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    return host::writePngRgba(path, width, height, rgba);
}

std::vector<uint8_t> texelsToRgba8(const uint16_t* texels, size_t count) {
    std::vector<uint8_t> out;
    out.reserve(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t t = texels[i];
        const uint32_t c = host::widenRgb565(t);
        // The widened colour holds red in bits 16 to 23, with green and blue below.
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
        // Tests the texel itself, so a near-black one such as 0x0001 stays opaque.
        out.push_back(t == 0 ? 0 : 255);
    }
    return out;
}

#include "tools/PngWriter.h"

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
        const int r = t >> 11, g = (t >> 5) & 63, b = t & 31;
        out.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
        out.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
        out.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
        out.push_back(t == 0 ? 0 : 255);
    }
    return out;
}

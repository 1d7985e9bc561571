/*
 * Encodes pixels as PNG in memory with libpng's simplified API, then writes the bytes to a file in
 * one go. Both public writers check the picture's size and go through encode and writeFile. An
 * empty byte vector stands for failure all the way, so writeFile refuses it before it would create
 * or truncate a file.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <cstdio>

#include "platform/PixelWiden.h"

namespace host {
namespace {

std::vector<uint8_t> encode(int width, int height, const uint8_t* pixels, uint32_t format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // A libpng macro that takes image and size by name and sets size to the bytes needed. Row
    // stride 0 means rows without padding.
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) return {};
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr)) return {};
    png.resize(size);
    return png;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& png) {
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors in flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::vector<uint8_t> encodePngRgba(int width, int height, const std::vector<uint8_t>& rgba) {
    // The cast makes the product size_t, not int. A 2x2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return {};
    return encode(width, height, rgba.data(), PNG_FORMAT_RGBA);
}

bool writePngRgba(const std::string& path, int width, int height,
                  const std::vector<uint8_t>& rgba) {
    return writeFile(path, encodePngRgba(width, height, rgba));
}

bool writePng565(const std::string& path, const uint16_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // The widened value is 0xAARRGGBB, so shifts give R, G, B in order: 0xF800 becomes 255, 0,
        // 0.
        const uint32_t c = widenRgb565(pixels[i]);
        rgb.push_back(static_cast<uint8_t>(c >> 16));
        rgb.push_back(static_cast<uint8_t>(c >> 8));
        rgb.push_back(static_cast<uint8_t>(c));
    }
    return writeFile(path, encode(width, height, rgb.data(), PNG_FORMAT_RGB));
}

}  // namespace host

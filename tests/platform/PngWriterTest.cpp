// PNG files through libpng: what is written reads back pixel for pixel, compressed.
#include "platform/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

// Decodes PNG bytes to RGBA with libpng; empty on failure.
std::vector<uint8_t> decodeRgba(const std::vector<uint8_t>& png, int& width, int& height) {
    png_image image{};
    // libpng refuses the structure unless its version is set and the rest starts zeroed.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // Set between the two calls: the first reads the dimensions from the header, and
    // PNG_IMAGE_SIZE needs both them and the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgba;
}

TEST(PngWriter, RgbaReadsBackExactlyAndCompressed) {
    const int w = 240, h = 320;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // Pixel 5 becomes 5, 6, 7, 8, so swapped channels or altered alpha would show. The largest
    // value is 239 + 3 = 242, which fits a byte, and all rows are equal, so the picture compresses
    // well.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i / 4) % 240 + i % 4);
    const std::vector<uint8_t> png = host::encodePngRgba(w, h, rgba);
    ASSERT_FALSE(png.empty());
    EXPECT_LT(png.size(), rgba.size() / 10);  // deflate, not stored blocks
    int rw = 0, rh = 0;
    EXPECT_EQ(decodeRgba(png, rw, rh), rgba);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);

    // A 2 x 2 picture needs 16 bytes, so 15 are refused; an empty picture is refused even though
    // its size agrees.
    EXPECT_TRUE(host::encodePngRgba(2, 2, std::vector<uint8_t>(15)).empty());
    EXPECT_TRUE(host::encodePngRgba(0, 0, {}).empty());
}

TEST(PngWriter, Rgb565IsWidenedToEightBitsAndOpaque) {
    // The last pixel has channels 16, 32, 16, widened to 132, 130, 132 by repeating the top bits:
    // 16 x 8 + 4 and 32 x 4 + 2.
    const uint16_t px[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    const std::string path = ::testing::TempDir() + "korvane-png-writer.png";
    ASSERT_TRUE(host::writePng565(path, px, 2, 2));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> png;
    // The int keeps a 0xFF byte distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) png.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    std::remove(path.c_str());
    int w = 0, h = 0;
    EXPECT_EQ(decodeRgba(png, w, h), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255,  //
                                                           0, 0, 255, 255, 132, 130, 132, 255}));
    EXPECT_FALSE(host::writePng565(path, nullptr, 2, 2));
}

}  // namespace

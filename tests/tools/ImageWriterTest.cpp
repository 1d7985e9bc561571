// The builder's menu image writers, read back through the game's loaders.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "gfx/ImagePaletted.h"
#include "gfx/ImageTga.h"
#include "tools/ImageWriter.h"

namespace {

// A linear congruential generator that gives the same numbers for the same seed on every run. The
// unsigned product wraps at 32 bits by design, and the upper half is returned because the low bits
// of such a generator repeat after short periods. The results lie between 0 and 65535.
uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
}

// The pixels of a loaded run-coded image, rebuilt from its runs.
std::vector<uint16_t> unpack(const TgaImage& image) {
    // Starts from zeros, so whatever no run covers reads as empty. Runs are counted from the first
    // stored row: with firstRow 1, run 2 fills picture row 3.
    std::vector<uint16_t> px(static_cast<size_t>(image.width) * image.height, 0);
    const ImageFileHeader& h = image.file.header;
    for (int32_t k = 0; k < h.rowCount; ++k) {
        ImageRun r = image.file.run(k);
        for (int j = 0; j < r.length; ++j)
            px[static_cast<size_t>(h.firstRow + k) * image.width + r.x + j] =
                image.file.pixel(r.firstPixel + j);
    }
    return px;
}

}  // namespace

// Writes and reloads random images at both depths. The sizes take in an odd width, a single pixel
// and an image with no pixels at all, for which only the header and palette remain.
TEST(ImageWriter, PalettedImagesRoundTripInBothDepths) {
    for (uint8_t bits : {uint8_t{8}, uint8_t{4}}) {
        for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{16, 3}, std::pair{0, 0}}) {
            SCOPED_TRACE(testing::Message() << int(bits) << " bits " << w << "x" << h);
            // Each case gets a seed from its own size and depth, so a failure can be repeated. For
            // 7 by 5 at 8 bits it is 217 + 5 + 8 = 230.
            uint32_t seed = static_cast<uint32_t>(w * 31 + h + bits);
            BmpImageData d;
            d.bits = bits;
            d.width = w;
            d.height = h;
            // 200 colours leave the 8-bit palette partly filled, while 16 fill the 4-bit one
            // completely.
            const int colours = bits == 8 ? 200 : 16;
            for (int i = 0; i < colours; ++i)
                d.palette.push_back(static_cast<uint16_t>(nextRandom(seed)));
            d.transparentIndex = 3;
            for (int i = 0; i < w * h; ++i)
                d.indices.push_back(static_cast<uint8_t>(nextRandom(seed) % colours));
            auto bytes = writeBmpImage(d);
            // The file is exactly the header, two bytes for each colour and the index bytes for
            // this depth, with nothing after them.
            ASSERT_EQ(bytes.size(),
                      bmpimage::kHeaderSize + 2 * colours + bmpimage::indexBytes(bits, w, h));
            std::unique_ptr<PalettedImage> image(
                PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
            ASSERT_TRUE(image);
            EXPECT_EQ(image->bitsPerPixel(), bits);
            EXPECT_EQ(image->width, w);
            EXPECT_EQ(image->height, h);
            EXPECT_EQ(image->transparentIndex, 3);
            ASSERT_EQ(image->paletteCount, colours);
            // The loaded palette is compared through paletteColour, because the loader's colours
            // are the converted ones and not the raw values given to the writer.
            for (int i = 0; i < colours; ++i)
                EXPECT_EQ(image->palette[i], bmpimage::paletteColour(d.palette[i]));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) EXPECT_EQ(image->indexAt(x, y), d.indices[y * w + x]);
        }
    }
}

TEST(ImageWriter, RunCodedImagesRoundTripWithTrimmedRows) {
    const int w = 9, h = 7;
    uint32_t seed = 5;
    // Zero marks an empty pixel here. Drawn pixels have 0x1000 set so that a random zero cannot
    // pass for an empty one, and every fourth position along a row is left empty to put holes
    // between them. Row 1, for example, has pixels at 1, 2, 4, 5 and 6.
    std::vector<uint16_t> px(w * h, 0);
    // Rows 0 and 6 empty, row 3 empty inside, other rows with pixels between empty ends.
    for (int y : {1, 2, 4, 5})
        for (int x = y % 3; x < w - 1 - y % 2; ++x)
            px[y * w + x] = (x + y) % 4 == 0 ? 0 : static_cast<uint16_t>(nextRandom(seed) | 0x1000);
    auto bytes = writeTgaImage({w, h, px});
    TgaImage image;
    ASSERT_TRUE(image.loadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    // The empty rows 0 and 6 are cut off, leaving rows 1 to 5. Row 3 lies between filled rows, so
    // it stays as a run of length 0.
    EXPECT_EQ(image.file.header.firstRow, 1);
    EXPECT_EQ(image.file.header.rowCount, 5);
    EXPECT_EQ(image.file.run(2).length, 0);  // row 3
    EXPECT_EQ(unpack(image), px);

    // A picture with no drawn pixel stores no rows but still keeps its size.
    auto empty = writeTgaImage({3, 2, std::vector<uint16_t>(6, 0)});
    TgaImage none;
    ASSERT_TRUE(none.loadFromBytes(empty.data(), empty.size()));
    EXPECT_EQ(none.file.header.rowCount, 0);
    EXPECT_EQ(none.width, 3);
}

TEST(ImageWriter, RefusesWhatTheLoadersWouldNotRead) {
    BmpImageData good;
    good.width = 2;
    good.height = 1;
    good.palette = {1, 2};
    good.indices = {0, 1};
    // The base image has to be accepted first, otherwise the refusals below would prove nothing
    // about the single change each one makes.
    ASSERT_FALSE(writeBmpImage(good).empty());
    // Applies one change to a copy, so the cases do not affect each other, and tells whether the
    // writer refused it by returning no bytes.
    auto bad = [&](auto change) {
        BmpImageData d = good;
        change(d);
        return writeBmpImage(d).empty();
    };
    EXPECT_TRUE(bad([](BmpImageData& d) { d.bits = 2; }));
    EXPECT_TRUE(bad([](BmpImageData& d) { d.width = -2; }));
    // Three indices for an image of two pixels.
    EXPECT_TRUE(bad([](BmpImageData& d) { d.indices.push_back(0); }));
    // The palette has two colours, so 1 is the highest valid index.
    EXPECT_TRUE(bad([](BmpImageData& d) { d.indices[1] = 2; }));
    // One colour more than four bits can address.
    EXPECT_TRUE(bad([](BmpImageData& d) {
        d.bits = 4;
        d.palette.resize(17);
    }));
    EXPECT_TRUE(writeTgaImage({2, 2, {1, 2, 3}}).empty());
    EXPECT_TRUE(writeTgaImage({-1, 0, {}}).empty());
}

// Turns a gradient with a clear left band into paletted images at both depths and reads them back.
// Index 0 is kept for transparent pixels, so the colours of the gradient share the remaining
// entries.
TEST(ImageWriter, CanvasesBecomePalettesWithinTheDepth) {
    Canvas c(20, 10);
    c.linearGradient({0, 0}, {20, 0}, Rgba::rgb(255, 0, 0), Rgba::rgb(0, 0, 255));
    // A transparent band on the left.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) c.at(x, y) = Rgba{};
    for (int bits : {4, 8}) {
        BmpImageData d = bmpFromCanvas(c, bits);
        ASSERT_LE(d.palette.size(), bits == 4 ? 16u : 256u);
        EXPECT_EQ(d.transparentIndex, 0);
        // Pixel 0 lies in the clear band of columns 0 to 4, and pixel 5 is the first opaque one.
        EXPECT_EQ(d.indices[0], 0);
        EXPECT_NE(d.indices[5], 0);
        std::set<uint8_t> used(d.indices.begin(), d.indices.end());
        EXPECT_GT(used.size(), bits == 4 ? 8u : 12u);  // the gradient keeps its steps
        auto bytes = writeBmpImage(d);
        std::unique_ptr<PalettedImage> image(
            PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
        ASSERT_TRUE(image);
        // The left end of the gradient is red, the right end blue.
        EXPECT_GT(image->palette[image->indexAt(5, 5)] >> 11, 20);
        EXPECT_GT(image->palette[image->indexAt(19, 5)] & 31, 20);
    }
    Canvas soft(3, 1);
    soft.at(0, 0) = Rgba{1, 1, 1, 1};
    soft.at(1, 0) = Rgba{1, 0, 0, 0.5f};
    soft.at(2, 0) = Rgba{1, 1, 1, 0.01f};
    // Each channel is rounded to four bits, alpha first. Half alpha is 7.5 of 15 and becomes 8, so
    // the red pixel is 0x8F00. An alpha of 0.01 rounds to 0, and that pixel is stored as plain
    // zero with its white dropped, which makes it an empty one.
    TgaImageData t = tgaFromCanvas(soft);
    EXPECT_EQ(t.pixels[0], 0xFFFF);
    EXPECT_EQ(t.pixels[1], 0x8F00);
    EXPECT_EQ(t.pixels[2], 0);
}

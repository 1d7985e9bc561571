/*
 * Checks the drawing tools on small inputs whose results can be worked out by hand. Shapes and
 * text go into a Canvas of float colour and alpha, which is then read pixel by pixel, shrunk with
 * downsample or turned into 16-bit texels. The PNG encoder is checked on raw bytes, apart from any
 * canvas. The tests share no state, but the font test needs DejaVu installed.
 */
#include "tools/Canvas.h"

#include <gtest/gtest.h>

#include "tools/FontFace.h"
#include "tools/PngWriter.h"

TEST(Canvas, TexelsKeepTransparentAndBlackApart) {
    Canvas c(4, 1);
    // Texel 0 means transparent, so opaque black comes out as 1, the darkest blue.
    c.at(0, 0) = {0, 0, 0, 1};      // opaque black
    c.at(1, 0) = {1, 0, 0, 0.49f};  // mostly transparent
    c.at(2, 0) = {1, 1, 1, 1};
    c.at(3, 0) = {0, 0.5f, 1, 0.5f};  // at the threshold: opaque
    EXPECT_EQ(c.toTexels(), (std::vector<uint16_t>{1, 0, 0xFFFF, rgb565(0, 128, 255)}));
}

TEST(Canvas, ShapesCoverPixelsByArea) {
    Canvas c(4, 4);
    // The rectangle ends at y 2.5, so row 2 is covered from 2 to 2.5 and gets alpha 0.5.
    c.fillRect(1, 1, 3, 2.5f, {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(c.at(0, 1).a, 0);
    EXPECT_FLOAT_EQ(c.at(1, 1).a, 1);
    EXPECT_FLOAT_EQ(c.at(2, 2).a, 0.5f);  // half of the row is covered
    EXPECT_FLOAT_EQ(c.at(2, 3).a, 0);

    Canvas disc(9, 9);
    disc.fillCircle(4.5f, 4.5f, 3, {0, 1, 0, 1});
    EXPECT_FLOAT_EQ(disc.at(4, 4).a, 1);
    EXPECT_FLOAT_EQ(disc.at(0, 0).a, 0);
    // The disc's left edge is at 4.5 - 3 = 1.5, about the middle of pixel 1.
    EXPECT_GT(disc.at(1, 4).a, 0.2f);  // the edge pixel is partly covered
    EXPECT_LT(disc.at(1, 4).a, 0.8f);
}

TEST(Canvas, DownsampleAveragesWithoutDarkeningEdges) {
    Canvas c(2, 2);
    c.at(0, 0) = {1, 1, 0, 1};  // one yellow pixel among transparent ones
    // Alpha averages to 1/4, while colour is weighted by alpha: a plain average would give red
    // 0.25, a dark fringe.
    const Canvas small = c.downsample(2);
    ASSERT_EQ(small.width(), 1);
    EXPECT_FLOAT_EQ(small.at(0, 0).r, 1);
    EXPECT_FLOAT_EQ(small.at(0, 0).g, 1);
    EXPECT_FLOAT_EQ(small.at(0, 0).a, 0.25f);
}

TEST(Canvas, NoiseIsDeterministicAndBounded) {
    for (float x = -3; x < 3; x += 0.37f) {
        const float n = valueNoise(5, x, x * 0.5f, 3);
        EXPECT_GE(n, -1);
        EXPECT_LE(n, 1);
        EXPECT_EQ(n, valueNoise(5, x, x * 0.5f, 3));
    }
    EXPECT_NE(valueNoise(1, 0.5f, 0.5f), valueNoise(2, 0.5f, 0.5f));
}

TEST(FontFace, RendersTextFromTheSystemFont) {
    const std::string path = findFontFile("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(path.empty()) << "fonts-dejavu-core is not installed";
    FontFace font(path, 16);
    ASSERT_TRUE(font.ok());
    EXPECT_GT(font.textWidth("$500"), font.textWidth("$5"));
    Canvas c(64, 24);
    const int end = font.draw(c, 2, 18, "$500", {1, 1, 1, 1});
    EXPECT_EQ(end, 2 + font.textWidth("$500"));
    int ink = 0, inkOutside = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const bool lit = c.at(x, y).a > 0;
            ink += lit;
            inkOutside += lit && (x < 2 || x > end);
        }
    }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_FALSE(FontFace("/nonexistent.ttf", 12).ok());
}

TEST(PngWriter, WritesAWellFormedFile) {
    const std::vector<uint8_t> png = encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 0});
    // Signature 8, header chunk 25 and end chunk 12; the image data must add more.
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    // A 2 by 2 image needs 16 bytes, so three are refused.
    EXPECT_TRUE(encodePng(2, 2, {1, 2, 3}).empty());
    const uint16_t texels[] = {0, 0xFFFF};
    EXPECT_EQ(texelsToRgba8(texels, 2), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
}
